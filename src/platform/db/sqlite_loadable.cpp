// The program's SQL functions and its collation LABCI as a loadable SQLite
// extension, so that the standard sqlite3 shell can query, check and copy the
// data files, whose text columns are declared with LABCI:
//   sqlite3 LABORATORY.db -cmd ".load /path/to/liblabsqlite" "PRAGMA integrity_check"
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/db/sqlite_ext.h"

extern "C" __attribute__((visibility("default"))) int sqlite3_labsqlite_init(sqlite3* db, char** error,
                                                                             const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    // The shell's clock is never pinned.
    static lab::db::SqliteClock clock;
    const QString e = lab::db::registerSqliteExtensions(db, &clock);
    if (!e.isEmpty()) {
        *error = sqlite3_mprintf("%s", e.toUtf8().constData());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}
