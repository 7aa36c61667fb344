#pragma once

#include "platform/db/connection.h"

namespace lab::db {

// One save, one transaction: begins when made, rolls back when it goes out of
// scope uncommitted, commits only when told. A Transaction made while another
// is open on the same connection is a savepoint inside it: its rollback undoes
// only its own work (the user-action log line of a save runs so, so that its
// failure cannot abort the save).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    explicit Transaction(const ConnectionPtr& connection) : Transaction(*connection) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const { return m_active; }
    bool isSavepoint() const { return m_level > 1; }

private:
    Connection& m_connection;
    int m_level;
    bool m_active = true;
};

// Advances a counter and answers its new value in one atomic statement, a
// short transaction of its own: "UPDATE <table> SET <column> = <column> + 1
// WHERE <where> RETURNING <column>". Call it before the save's transaction
// begins; numbers are never given back. Throws DbError when called inside a
// transaction or when no counter row matches.
qint64 advanceCounter(Connection& connection, const QString& table, const QString& column,
                      const QString& whereSql = QString(), const QVariantList& params = {});

// Inserts and updates of one save, none reading what another writes and
// none needing to know how many rows it changed: on PostgreSQL sent as one
// statement (a round trip for all, not one each; a table written twice
// starts another, so that its rows keep their order), on SQLite run in turn.
// Their texts are held to their columns before anything is sent, as each
// statement alone would hold them.
struct Write {
    QString sql;
    QVariantList values;
};
void writeTogether(Connection& connection, const QList<Write>& writes);

// Rows of one table in as few statements as the engines take, in their
// order: head is "INSERT INTO <table> (<columns>) VALUES ", rowMarks one
// row's placeholders ("(?, ?, getdate())", see placeholderRow). A statement
// binds at most 900 values (SQLite refuses more than 999).
void insertRows(Connection& connection, const QString& head, const QString& rowMarks, int valuesPerRow, const QList<QVariantList>& rows);
// The same, answering the ids the identity column gave the rows, in the
// order of the rows (both engines number the rows of one statement upwards
// in the order they are given).
QList<qint64> insertRowsReturning(Connection& connection, const QString& head, const QString& rowMarks, int valuesPerRow,
                                  const QList<QVariantList>& rows, const QString& identityColumn);
// "(?, ?, ... ?" + tail + ")" with count placeholders.
QString placeholderRow(int count, const QString& tail = QString());

} // namespace lab::db
