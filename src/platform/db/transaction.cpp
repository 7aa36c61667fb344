#include "platform/db/transaction.h"
#include "platform/db/textlimits.h"

namespace lab::db {

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.begin();
    m_level = m_connection.m_depth;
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

void insertTogether(Connection& connection, const QList<Insert>& inserts)
{
    if (connection.engine() != Engine::PostgreSQL || inserts.size() < 2) {
        for (const Insert& i : inserts)
            connection.execute(i.sql, i.values);
        return;
    }
    // WITH a1 AS (INSERT ... RETURNING 1), ... <the last INSERT>: the
    // server runs every insert of the chain exactly once.
    QString sql;
    QVariantList values;
    for (qsizetype n = 0; n < inserts.size(); ++n) {
        const Insert& i = inserts.at(n);
        if (const QString refused = refusedValues(i.sql, i.values); !refused.isEmpty())
            throw DbError(refused);
        if (n + 1 < inserts.size())
            sql += (n == 0 ? QStringLiteral("WITH ") : QStringLiteral(", ")) + QStringLiteral("a%1 AS (").arg(n) + i.sql + QStringLiteral(" RETURNING 1)");
        else
            sql += QLatin1Char(' ') + i.sql;
        values += i.values;
    }
    connection.execute(sql, values);
}

} // namespace lab::db
