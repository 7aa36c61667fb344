/*
 * Works out which database the workstation uses and how to reach it. An override set beforehand is
 * returned whole; otherwise configured() fills each field from the environment, then the settings
 * store, then a default. Whether a PostgreSQL service is named decides which defaults apply. The
 * override and the password decoder are process-wide state, so both must be set before the
 * configured() call they are meant to affect.
 */
#include "platform/db/connectionsettings.h"
#include "platform/settings/settingsstore.h"

#include <QDir>
#include <QStandardPaths>

namespace lab::db {

namespace {
// A function-local static is built on first use, so the slot is ready even for a call made while
// other static objects are being set up. setConfigured() writes through the reference;
// std::nullopt clears the override.
std::optional<ConnectionSettings>& overrideSlot()
{
    static std::optional<ConnectionSettings> s;
    return s;
}
QString (*g_decoder)(const QString&) = nullptr;
} // namespace

const QStringList& hospitalDatabases()
{
    static const QStringList names = {
        QStringLiteral("LABORATORY"), QStringLiteral("BUILD_FILE"), QStringLiteral("PATIENT_DATA"),
        QStringLiteral("STATION"),    QStringLiteral("BILLING"),    QStringLiteral("RADIOLOGY"),
        QStringLiteral("HEMODIALYSIS"), QStringLiteral("REGISTER"), QStringLiteral("INVENTORY"),
        QStringLiteral("PASSWORD"),
    };
    return names;
}

QString ConnectionSettings::defaultDataDir()
{
    return QDir::homePath() + QStringLiteral("/.local/share/halvix-lab");
}

QString ConnectionSettings::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("SQLite data folder %1").arg(dataDir);
    // Only the parts that were given are added, since the service file supplies the rest: service
    // "lab" with port 0 and no host or database gives just the service name.
    if (!service.isEmpty())
        return QStringLiteral("PostgreSQL service \"%1\"").arg(service)
            + (database.isEmpty() ? QString() : QStringLiteral(" database \"%1\"").arg(database))
            + (host.isEmpty() ? QString() : QStringLiteral(" on %1").arg(host)) + (port > 0 ? QStringLiteral(" port %1").arg(port) : QString());
    return QStringLiteral("PostgreSQL database \"%1\" on %2 port %3").arg(database, host).arg(port);
}

void ConnectionSettings::setConfigured(const std::optional<ConnectionSettings>& s) { overrideSlot() = s; }
void ConnectionSettings::setPasswordDecoder(QString (*decoder)(const QString&)) { g_decoder = decoder; }

ConnectionSettings ConnectionSettings::configured()
{
    if (overrideSlot())
        return *overrideSlot();

    const QString app = QStringLiteral("Halvix Current User");
    const QString section = QStringLiteral("Connection");
    // A variable that is set but empty counts as not given, so it cannot blank out a stored value.
    auto pick = [&](const char* env, const char* key) {
        const QString e = qEnvironmentVariable(env);
        if (!e.isEmpty())
            return e;
        return settings::GetSetting(app, section, QLatin1String(key));
    };

    ConnectionSettings s;
    const QString engine = pick("LAB_DB_ENGINE", "Engine").trimmed().toLower();
    // Whatever is not one of these three spellings, an empty text included, selects SQLite.
    s.engine = (engine == QLatin1String("postgres") || engine == QLatin1String("postgresql") || engine == QLatin1String("pg"))
        ? Engine::PostgreSQL : Engine::SQLite;
    s.dataDir = pick("LAB_DATA_DIR", "DataFolder");
    if (s.dataDir.isEmpty())
        s.dataDir = defaultDataDir();
    s.service = pick("LAB_PG_SERVICE", "Service").trimmed();
    if (s.service.isEmpty())
        s.service = qEnvironmentVariable("PGSERVICE").trimmed();
    // With a service, what is not given comes from the service file.
    const bool defaults = s.service.isEmpty();
    s.host = pick("LAB_PG_HOST", "Server");
    if (s.host.isEmpty() && defaults)
        s.host = QStringLiteral("localhost");
    const QString port = pick("LAB_PG_PORT", "Port");
    // A given port wins; without one it is 5432, or 0 when a service is named, which describe()
    // leaves out.
    s.port = !port.isEmpty() ? port.toInt() : defaults ? 5432 : 0;
    s.database = pick("LAB_PG_DATABASE", "Database");
    if (s.database.isEmpty() && defaults)
        s.database = QStringLiteral("halvix");
    s.user = pick("LAB_PG_USER", "User");
    const QString envPassword = qEnvironmentVariable("LAB_PG_PASSWORD");
    if (!envPassword.isEmpty()) {
        s.password = envPassword;
    } else {
        const QString stored = settings::GetSetting(app, section, QStringLiteral("Password"));
        if (!stored.isEmpty() && s.engine == Engine::PostgreSQL) {
            // Kept across calls, so that repeated calls of configured() log the warning once per
            // process.
            static bool warned = false;
            if (!warned) {
                warned = true;
                qWarning("The database password is read from the settings file %s, where whoever reads the file can read it. "
                         "Keep it in PostgreSQL's password file (~/.pgpass) or service file instead and remove it from the settings.",
                         qPrintable(settings::storePath()));
            }
        }
        // Only the stored password goes through the decoder; one from the environment is used as
        // it stands, and so is the stored one while no decoder is installed.
        s.password = (g_decoder && !stored.isEmpty()) ? g_decoder(stored) : stored;
    }
    return s;
}

} // namespace lab::db
