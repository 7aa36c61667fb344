#include "platform/db/transaction.h"
#include "platform/db/dberror.h"
#include "platform/db/opentransactions.h"
#include "platform/db/textlimits.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace lab::db {

namespace {
// The connections of this thread whose outermost Transaction object lives
// (a connection is used in the thread that opened it).
thread_local QList<const Connection*> t_saving;
} // namespace

int openTransactions()
{
    QSet<const Connection*> open;
    for (const Connection* c : t_saving)
        if (c->inTransaction())
            open.insert(c);
    return int(open.size());
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.begin();
    m_level = m_connection.m_depth;
    if (m_level == 1)
        t_saving.append(&m_connection);
}

Transaction::~Transaction()
{
    if (m_active) {
        try {
            rollback();
        } catch (...) {
            // A rollback that fails leaves nothing more to do; the engine
            // discards the work when the connection closes.
        }
    }
    if (m_level == 1)
        t_saving.removeOne(&m_connection);
}

void Transaction::commit()
{
    if (!m_active)
        throw DbError(QStringLiteral("The transaction has already ended."));
    if (m_connection.m_depth != m_level)
        throw DbError(QStringLiteral("An inner transaction is still open."));
    m_active = false;
    try {
        m_connection.commit();
    } catch (...) {
        m_connection.removeSuperJournalsAfterSave();
        throw;
    }
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // Inner savepoints still open are rolled back with this one.
    while (m_connection.m_depth > m_level)
        m_connection.rollback();
    m_connection.rollback();
    m_connection.removeSuperJournalsAfterSave();
}

qint64 advanceCounter(Connection& connection, const QString& table, const QString& column,
                      const QString& whereSql, const QVariantList& params)
{
    if (connection.inTransaction())
        throw DbError(QStringLiteral("A counter is advanced before the save's transaction begins (%1.%2).").arg(table, column));
    QString sql = QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + 1").arg(table, column);
    if (!whereSql.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + whereSql;
    sql += QStringLiteral(" RETURNING %1").arg(column);
    // One statement outside any transaction is a transaction of its own on
    // both engines: the counter's row is locked only while it runs, which
    // keeps workstations that draw at once from queuing behind each other.
    const Recordset rs = connection.query(sql, params);
    if (rs.isEmpty())
        throw DbError(QStringLiteral("The counter %1.%2 has no row to advance.").arg(table, column));
    return rs.first().integer(column);
}

void writeTogether(Connection& connection, const QList<Write>& writes)
{
    if (connection.engine() != Engine::PostgreSQL || writes.size() < 2) {
        for (const Write& w : writes)
            connection.execute(w.sql, w.values);
        return;
    }
    for (const Write& w : writes)
        if (const QString refused = refusedValues(w.sql, w.values); !refused.isEmpty())
            throw DbError(refused);
    // WITH w0 AS (INSERT ... RETURNING 1), w1 AS (UPDATE ... RETURNING 1),
    // ... <the last statement>: the server runs every statement of a chain
    // exactly once, in an order of its own. Rows of one table keep the order
    // they were given in (a form lists them by their ids): a statement on a
    // table the chain writes already starts the next chain.
    static const QRegularExpression target(QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE)\\s+([^\\s(]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<Write> chain;
    QSet<QString> tables;
    const auto send = [&] {
        if (chain.size() == 1) {
            connection.execute(chain.first().sql, chain.first().values);
        } else if (!chain.isEmpty()) {
            QString sql;
            QVariantList values;
            for (qsizetype n = 0; n < chain.size(); ++n) {
                if (n + 1 < chain.size())
                    sql += (n == 0 ? QStringLiteral("WITH ") : QStringLiteral(", ")) + QStringLiteral("w%1 AS (").arg(n) + chain.at(n).sql
                           + QStringLiteral(" RETURNING 1)");
                else
                    sql += QLatin1Char(' ') + chain.at(n).sql;
                values += chain.at(n).values;
            }
            connection.execute(sql, values);
        }
        chain.clear();
        tables.clear();
    };
    for (const Write& w : writes) {
        const QString table = target.match(w.sql).captured(1).toLower();
        if (tables.contains(table))
            send();
        tables.insert(table);
        chain << w;
    }
    send();
}

namespace {

// Sends the rows a statement at a time; with returning, each statement
// answers the ids of its rows, sorted upwards.
QList<qint64> sendRows(Connection& connection, const QString& head, const QString& rowMarks, int valuesPerRow, const QList<QVariantList>& rows,
                       const QString& returning)
{
    QList<qint64> ids;
    const qsizetype perStatement = qMax(1, 900 / qMax(1, valuesPerRow));
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype n = qMin(perStatement, rows.size() - from);
        QStringList marks;
        QVariantList values;
        for (qsizetype i = from; i < from + n; ++i) {
            marks << rowMarks;
            values << rows.at(i);
        }
        const QString sql = head + marks.join(QStringLiteral(", "));
        if (returning.isEmpty()) {
            connection.execute(sql, values);
            continue;
        }
        QList<qint64> part;
        for (const Row r : connection.query(sql + QStringLiteral(" RETURNING ") + returning, values))
            part << r.value(0).toLongLong();
        if (part.size() != n)
            throw DbError(QStringLiteral("%1 rows were written where %2 were given.").arg(part.size()).arg(n));
        std::sort(part.begin(), part.end());
        ids << part;
    }
    return ids;
}

} // namespace

void insertRows(Connection& connection, const QString& head, const QString& rowMarks, int valuesPerRow, const QList<QVariantList>& rows)
{
    sendRows(connection, head, rowMarks, valuesPerRow, rows, QString());
}

QList<qint64> insertRowsReturning(Connection& connection, const QString& head, const QString& rowMarks, int valuesPerRow,
                                  const QList<QVariantList>& rows, const QString& identityColumn)
{
    return sendRows(connection, head, rowMarks, valuesPerRow, rows, identityColumn);
}

QString placeholderRow(int count, const QString& tail)
{
    QStringList m(count, QStringLiteral("?"));
    return QStringLiteral("(") + m.join(QStringLiteral(", ")) + tail + QStringLiteral(")");
}

} // namespace lab::db
