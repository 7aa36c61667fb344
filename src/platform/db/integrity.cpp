/*
 * Looks for damage in the hospital databases and returns one result for each, with the problems
 * found. The engine picks the path: SQLite is asked for its own integrity check, while on
 * PostgreSQL the program first settles whether amcheck can be used and from which schema, then
 * goes through the tables and B-tree indexes of each schema. Without amcheck the tables are only
 * read, the indexes are left out, and a note carries the reason. On PostgreSQL a failing check of
 * one table or index becomes a problem in the result and the run goes on.
 */
#include "platform/db/integrity.h"

#include <QRegularExpression>

namespace lab::db {

namespace {

QList<IntegrityResult> checkSqlite(Connection& c)
{
    QList<IntegrityResult> out;
    for (const QString& name : hospitalDatabases()) {
        IntegrityResult r{name, {}};
        // SQLite calls the database a connection was opened with "main"; the others answer to the
        // names they were attached under.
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

// The schema amcheck's functions are in, creating the extension where the
// account may; empty (with the reason in note) where the deeper check cannot
// be had. Asked of the catalogue first, so that an account that may not
// create it is not made to fail a statement (and log an error) at every check.
QString amcheckSchema(Connection& c, QString& note)
{
    // Asked twice: before anything is created, and again after CREATE EXTENSION to learn where the
    // extension really is.
    const auto installed = [&] {
        return c.scalar(QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'amcheck'"))
            .toString();
    };
    const QString skipped = QStringLiteral("the deeper check of pages and indexes (amcheck) was skipped: %1; every table was read through instead.");
    // Its functions are called by their schema's name, which the catalogue
    // gives; a name that would need quoting is not used.
    const auto usable = [&](const QString& schema) {
        // The name is joined into the SQL text unquoted, because an identifier cannot be bound as
        // a parameter. So "public" passes, while "Check-Tools" is turned down with a note.
        if (!QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]*$")).match(schema).hasMatch()) {
            note = skipped.arg(QStringLiteral("the amcheck extension is installed in the schema \"%1\", whose name is not used").arg(schema));
            return QString();
        }
        // Counts the functions the account may not execute, so 0 means that none is barred.
        // Finding this out here gives one note instead of the same refusal for each table and
        // index.
        const qint64 denied = c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                                      "WHERE n.nspname = ? AND p.proname IN ('verify_heapam', 'bt_index_check') "
                                                      "AND NOT has_function_privilege(p.oid, 'EXECUTE')"),
                                       {schema})
                                  .toLongLong();
        if (denied > 0) {
            note = skipped.arg(QStringLiteral("the program's database account may not run the amcheck functions"));
            return QString();
        }
        return schema;
    };
    // An extension that is already there is used without asking for superuser rights; those matter
    // only for creating it.
    if (const QString schema = installed(); !schema.isEmpty())
        return usable(schema);
    if (c.query(QStringLiteral("SELECT 1 FROM pg_available_extensions WHERE name = 'amcheck'")).isEmpty()) {
        note = skipped.arg(QStringLiteral("the server has no amcheck extension (postgresql-contrib)"));
        return {};
    }
    const bool superuser = c.scalar(QStringLiteral("SELECT CASE WHEN rolsuper THEN 1 ELSE 0 END FROM pg_roles WHERE rolname = current_user")).toInt() == 1;
    if (!superuser) {
        note = skipped.arg(QStringLiteral("the program's database account may not create the amcheck extension (a superuser may: "
                                          "CREATE EXTENSION amcheck)"));
        return {};
    }
    // A failed creation only costs the deeper check: the reason goes into the note and the caller
    // falls back to reading the tables.
    try {
        c.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck WITH SCHEMA public"));
    } catch (const DbError& e) {
        note = skipped.arg(QStringLiteral("the amcheck extension could not be created (%1)").arg(e.description()));
        return {};
    }
    // IF NOT EXISTS leaves an extension created meanwhile in its own schema, so the name is looked
    // up again rather than taken to be public.
    return usable(installed());
}

QList<IntegrityResult> checkPostgres(Connection& c, QStringList* notes)
{
    QString note;
    const QString amcheckAt = amcheckSchema(c, note);
    const bool amcheck = !amcheckAt.isEmpty();
    if (!note.isEmpty() && notes)
        *notes << note;
    // Prefix for the function calls, such as "public."; it is used only where amcheck is true.
    const QString fn = amcheckAt + QLatin1Char('.');
    QList<IntegrityResult> out;
    for (const QString& name : hospitalDatabases()) {
        IntegrityResult r{name, {}};
        // The schemas carry lower-case names and the comparison with nspname is exact:
        // PATIENT_DATA is looked up as patient_data.
        const QString schema = name.toLower();
        const Recordset tables = c.query(QStringLiteral("SELECT c.oid::bigint AS id, c.relname AS name FROM pg_class c "
                                                        "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                        "WHERE n.nspname = ? AND c.relkind = 'r' ORDER BY c.relname"),
                                         {schema});
        for (const Row t : tables) {
            const QString table = t.text(QStringLiteral("name"));
            // Caught table by table, so that one unreadable table is listed as a problem and the
            // following ones are still checked.
            try {
                if (amcheck) {
                    // verify_heapam returns a row for each fault it finds, so no rows means the
                    // table passed. The oid travels as a bigint and is cast back in the statement.
                    for (const Row p : c.query(QStringLiteral("SELECT blkno, msg FROM ") + fn + QStringLiteral("verify_heapam(CAST(? AS bigint)::oid)"),
                                               {t.integer(QStringLiteral("id"))}))
                        r.problems << QStringLiteral("%1, page %2: %3").arg(table, p.text(0), p.text(1));
                } else {
                    // The count is thrown away: what matters is whether the statement succeeds, as
                    // a failure throws and is recorded below.
                    c.query(QStringLiteral("SELECT COUNT(*) FROM %1.%2").arg(schema, table));
                }
            } catch (const DbError& e) {
                r.problems << QStringLiteral("%1: %2").arg(table, e.description());
            }
        }
        if (amcheck) {
            // Limited to B-tree indexes, the only kind that bt_index_check accepts.
            const Recordset indexes = c.query(QStringLiteral("SELECT c.oid::bigint AS id, c.relname AS name FROM pg_class c "
                                                             "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                             "JOIN pg_am am ON am.oid = c.relam "
                                                             "WHERE n.nspname = ? AND c.relkind = 'i' AND am.amname = 'btree' ORDER BY c.relname"),
                                              {schema});
            for (const Row ix : indexes) {
                try {
                    // bt_index_check reports damage by raising an error, not by returning rows, so
                    // the catch below is where a problem is recorded. The argument true also has
                    // it check that the table's rows have their entries in the index.
                    c.query(QStringLiteral("SELECT ") + fn + QStringLiteral("bt_index_check(CAST(? AS bigint)::oid, true)"), {ix.integer(QStringLiteral("id"))});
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

QList<IntegrityResult> checkIntegrity(Connection& c, QStringList* notes)
{
    // The notes are filled only on PostgreSQL; on SQLite the list is left untouched.
    return c.engine() == Engine::SQLite ? checkSqlite(c) : checkPostgres(c, notes);
}

} // namespace lab::db
