#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lab::db {

// Column kinds, each mapped once for both engines.
enum class ColType {
    Text,      // citext on PostgreSQL, TEXT COLLATE LABCI on SQLite: compared without regard to case or trailing blanks
    Int,       // 32-bit whole number
    BigInt,    // 64-bit whole number
    Flag,      // 0/1 (SMALLINT on both engines, so "col = 1" reads alike)
    Money,     // NUMERIC(14,2); on SQLite a number rounded to the cent
    Decimal,   // NUMERIC(precision, scale): rates, per cents, quantities
    DateTime,  // timestamp without time zone; on SQLite "yyyy-MM-dd hh:mm:ss"
    Blob,      // pictures
    Identity,  // a 64-bit key the engine numbers (one per table, the primary key)
};

struct Column {
    QString name;
    ColType type = ColType::Text;
    int precision = 0;     // Decimal only
    int scale = 0;         // Decimal only
    bool notNull = false;
    QString defaultValue;  // a literal: "0", "''", "'N'"
};

struct Index {
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString database;      // "LABORATORY", "BUILD_FILE", ...
    QString name;          // "tbLabSetUp"
    QList<Column> columns;
    QStringList primaryKey;
    QList<Index> indexes;
};

// Short-hands that keep table descriptions readable.
inline Column text(const QString& n, const QString& def = QString()) { return {n, ColType::Text, 0, 0, false, def}; }
inline Column integer(const QString& n, const QString& def = QString()) { return {n, ColType::Int, 0, 0, false, def}; }
inline Column bigint(const QString& n, const QString& def = QString()) { return {n, ColType::BigInt, 0, 0, false, def}; }
inline Column flag(const QString& n, const QString& def = QStringLiteral("0")) { return {n, ColType::Flag, 0, 0, false, def}; }
inline Column money(const QString& n, const QString& def = QStringLiteral("0")) { return {n, ColType::Money, 0, 0, false, def}; }
inline Column decimal(const QString& n, int p, int s, const QString& def = QString()) { return {n, ColType::Decimal, p, s, false, def}; }
inline Column datetime(const QString& n) { return {n, ColType::DateTime, 0, 0, false, QString()}; }
inline Column blob(const QString& n) { return {n, ColType::Blob, 0, 0, false, QString()}; }
inline Column identity(const QString& n) { return {n, ColType::Identity, 0, 0, true, QString()}; }

// The money columns of the schema, by name without regard to letter case:
// list grids show their amounts as money whatever window fills them. A name
// that is money in one table and anything else in another is left out (its
// values could be counts or codes). Opening or creating the databases
// declares them; the last declaration holds.
void declareMoneyColumns(const QList<Table>& tables);
bool isMoneyColumn(const QString& name);

// Creates what is missing of a schema description: databases (schemas on
// PostgreSQL), tables, columns added since, and indexes. Idempotent: running
// it on an up-to-date database changes nothing. Existing data is kept.
class SchemaBuilder {
public:
    explicit SchemaBuilder(Connection& connection) : m_c(connection) {}
    void ensure(const QList<Table>& tables);
    // The SQL type text of a column on this engine.
    QString columnType(const Column& c) const;

    // A text that changes whenever the description changes: stored with the
    // databases so that a program never runs on a schema it was not made for.
    static QString fingerprint(const QList<Table>& tables);

private:
    void ensurePostgresBasics();
    void ensureTable(const Table& t);
    QString columnDefinition(const Column& c) const;
    QStringList existingColumns(const Table& t);

    Connection& m_c;
};

} // namespace lab::db
