#include "platform/db/integrity.h"

namespace lab::db {

namespace {

QList<IntegrityResult> checkSqlite(Connection& c)
{
    QList<IntegrityResult> out;
    for (const QString& name : hospitalDatabases()) {
        IntegrityResult r{name, {}};
        const QString schema = name == QLatin1String("LABORATORY") ? QStringLiteral("main") : name;
        for (const Row row : c.query(QStringLiteral("PRAGMA %1.integrity_check").arg(schema))) {
            const QString line = row.text(0);
            if (line != QLatin1String("ok"))
                r.problems << line;
        }
        out << r;
    }
    return out;
}

QList<IntegrityResult> checkPostgres(Connection& c)
{
    bool amcheck = true;
    try {
        c.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck WITH SCHEMA public"));
    } catch (const DbError&) {
        amcheck = false;
    }
    QList<IntegrityResult> out;
    for (const QString& name : hospitalDatabases()) {
        IntegrityResult r{name, {}};
        const QString schema = name.toLower();
        const Recordset tables = c.query(QStringLiteral("SELECT c.oid::bigint AS id, c.relname AS name FROM pg_class c "
                                                        "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                        "WHERE n.nspname = ? AND c.relkind = 'r' ORDER BY c.relname"),
                                         {schema});
        for (const Row t : tables) {
            const QString table = t.text(QStringLiteral("name"));
            try {
                if (amcheck) {
                    for (const Row p : c.query(QStringLiteral("SELECT blkno, msg FROM public.verify_heapam(CAST(? AS bigint)::oid)"),
                                               {t.integer(QStringLiteral("id"))}))
                        r.problems << QStringLiteral("%1, page %2: %3").arg(table, p.text(0), p.text(1));
                } else {
                    c.query(QStringLiteral("SELECT COUNT(*) FROM %1.%2").arg(schema, table));
                }
            } catch (const DbError& e) {
                r.problems << QStringLiteral("%1: %2").arg(table, e.description());
            }
        }
        if (amcheck) {
            const Recordset indexes = c.query(QStringLiteral("SELECT c.oid::bigint AS id, c.relname AS name FROM pg_class c "
                                                             "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                             "JOIN pg_am am ON am.oid = c.relam "
                                                             "WHERE n.nspname = ? AND c.relkind = 'i' AND am.amname = 'btree' ORDER BY c.relname"),
                                              {schema});
            for (const Row ix : indexes) {
                try {
                    c.query(QStringLiteral("SELECT public.bt_index_check(CAST(? AS bigint)::oid, true)"), {ix.integer(QStringLiteral("id"))});
                } catch (const DbError& e) {
                    r.problems << QStringLiteral("%1: %2").arg(ix.text(QStringLiteral("name")), e.description());
                }
            }
        }
        out << r;
    }
    return out;
}

} // namespace

QList<IntegrityResult> checkIntegrity(Connection& c)
{
    return c.engine() == Engine::SQLite ? checkSqlite(c) : checkPostgres(c);
}

} // namespace lab::db
