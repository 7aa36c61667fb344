#include "platform/db/codes.h"

namespace lab::db {

namespace {
// Each clash means another workstation added a row meanwhile; this many in a
// row means something else is wrong.
constexpr int kMaxDraws = 50;
} // namespace

QString nextNumericCode(Connection& c, const QString& table, const QString& column)
{
    // Only codes of 1 to 18 digits are read as numbers, so that the cast
    // never fails on either engine; the CASE keeps it off the others.
    const QString code = QStringLiteral("TRIM(CAST(%1 AS TEXT))").arg(column);
    const QVariant max = c.scalar(QStringLiteral("SELECT MAX(CASE WHEN LENGTH(%1) BETWEEN 1 AND 18 AND TRIM(%1, '0123456789') = '' "
                                                 "THEN CAST(%1 AS BIGINT) END) FROM %2")
                                      .arg(code, table));
    return QString::number((max.isNull() ? 0 : max.toLongLong()) + 1);
}

bool insertKey(Connection& c, const QString& table, const QString& column, const QString& code)
{
    return c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?) ON CONFLICT (%2) DO NOTHING").arg(table, column), {code.trimmed()}) == 1;
}

QString insertUnderNextCode(Connection& c, const QString& table, const QString& column)
{
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        const QString code = nextNumericCode(c, table, column);
        if (insertKey(c, table, column, code))
            return code;
    }
    throw DbError(QStringLiteral("No free code was found in %1; try the save again.").arg(table));
}

void lockListForAdding(Connection& c, const QString& table)
{
    // Readers go on; writers of the table wait until this transaction ends.
    if (c.engine() == Engine::PostgreSQL)
        c.execute(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
}

} // namespace lab::db
