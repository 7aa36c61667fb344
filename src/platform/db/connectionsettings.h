#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lab::db {

enum class Engine { SQLite, PostgreSQL };

// Where the hospital's ten databases live. On SQLite they are ten files in
// one data folder; on PostgreSQL ten schemas of one database.
struct ConnectionSettings {
    Engine engine = Engine::SQLite;
    QString dataDir;       // SQLite: the folder holding LABORATORY.db, BILLING.db, ...
    QString host;          // PostgreSQL: host name or Unix-socket folder
    int port = 5432;
    QString database;      // PostgreSQL database name
    QString user;
    QString password;      // empty: PostgreSQL's own password file (~/.pgpass) answers
    QString service;       // a service of PostgreSQL's service file (~/.pg_service.conf):
                           // host, port, database and user come from it unless given

    QString describe() const;  // for messages: never holds the password

    // The workstation's configured settings: the environment (LAB_DB_ENGINE,
    // LAB_DATA_DIR, LAB_PG_HOST, LAB_PG_PORT, LAB_PG_DATABASE, LAB_PG_USER,
    // LAB_PG_PASSWORD, LAB_PG_SERVICE or PGSERVICE) over the per-user
    // settings store (application "Halvix Current User", section
    // "Connection"), over the defaults (SQLite in ~/.local/share/halvix-lab).
    // The program keeps no password of its own: one comes from the
    // environment or from PostgreSQL's password or service file. A password
    // still found in the settings store (the suite's enciphered one, or one
    // written there by hand) is read with a warning. A test or a tool may
    // override the whole with setConfigured().
    static ConnectionSettings configured();
    static void setConfigured(const std::optional<ConnectionSettings>& s);

    // How an old stored password is turned into the clear one. The suite
    // stored it enciphered; the session services install the decipher at
    // start-up.
    static void setPasswordDecoder(QString (*decoder)(const QString&));

    static QString defaultDataDir();
};

// The ten hospital databases, in the order they are attached. LABORATORY is
// the default: unqualified names resolve to it.
const QStringList& hospitalDatabases();

} // namespace lab::db
