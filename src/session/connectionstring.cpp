/*
 * Reads the workstation's stored connection settings, gives them out singly or as one connection
 * string, and tries such a string against the database. buildConnStr reads the settings afresh at
 * each call, so a changed setting shows at the next one. testConnStr takes the string apart again
 * and lays its user, password and server over the configured settings before connecting.
 */
#include "session/connectionstring.h"
#include "platform/db/connection.h"
#include "platform/settings/settingsstore.h"
#include "session/crypttext.h"

#include <stdexcept>

namespace lab {

namespace {
const QString kApp = QStringLiteral("HALVIX Current User");
const QString kSection = QStringLiteral("Connection");
} // namespace

StoredConnection readStoredConnection()
{
    StoredConnection s;
    s.user = settings::GetSetting(kApp, kSection, QStringLiteral("User"));
    s.password = decodeStoredPassword(settings::GetSetting(kApp, kSection, QStringLiteral("Password")));
    s.server = settings::GetSetting(kApp, kSection, QStringLiteral("Server"));
    s.database = settings::GetSetting(kApp, kSection, QStringLiteral("Database"));
    return s;
}

QString buildConnStr(int regType, const QString& regSQLdb)
{
    const StoredConnection s = readStoredConnection();
    switch (regType) {
    case 1: return s.user;
    case 2: return s.password;
    case 3: return s.server;
    // The database comes from the caller, not from the stored setting. With user "u1", server "S1"
    // and regSQLdb "Lab" the text names User ID=u1, Initial Catalog=Lab and Data Source=S1; with
    // no user, Integrated Security=SSPI stands in place of user and password.
    case 4: {
        QString out = QStringLiteral("Provider=SQLOLEDB.8");
        if (!s.user.isEmpty())
            out += QStringLiteral(";User ID=") + s.user + QStringLiteral(";Password =") + s.password;
        else
            out += QStringLiteral(";Integrated Security=SSPI");
        return out + QStringLiteral(";Persist Security Info=False;Initial Catalog=") + regSQLdb + QStringLiteral(";Data Source=") + s.server;
    }
    case 5: return QString();
    default: throw std::out_of_range("Subscript out of range");
    }
}

bool testConnStr(const QString& connectionString)
{
    try {
        // Whatever the string leaves out keeps its configured value. Its Initial Catalog is read
        // past, so it does not change which database is tried.
        db::ConnectionSettings settings = db::ConnectionSettings::configured();
        for (const QString& part : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            // The trim matters: buildConnStr writes "Password =" with a blank before the sign,
            // which would otherwise not match "password".
            const QString name = part.left(eq).trimmed().toLower();
            const QString value = part.mid(eq + 1);
            if (name == QLatin1String("user id"))
                settings.user = value;
            else if (name == QLatin1String("password"))
                settings.password = value;
            else if (name == QLatin1String("data source") && !value.trimmed().isEmpty() && settings.engine == db::Engine::PostgreSQL)
                settings.host = value.trimmed();
        }
        db::ConnectionPtr c = db::Connection::open(settings, db::OpenMode::Existing);
        // A round trip to the server, so that true means a statement ran and not just that open
        // returned.
        c->scalar(QStringLiteral("SELECT 1"));
        return true;
    } catch (...) {
        return false;
    }
}

bool HasNumeric(const QString& s)
{
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

QString clsGetSettings::GetServerSettings(int strSettings) const
{
    const QString app = QStringLiteral("Halvix Current User");
    switch (strSettings) {
    case 1: return settings::GetSetting(app, kSection, QStringLiteral("Server"));
    case 2: return settings::GetSetting(app, kSection, QStringLiteral("Password"));
    case 3: return settings::GetSetting(app, kSection, QStringLiteral("User"));
    case 4: return settings::GetSetting(app, kSection, QStringLiteral("Database"));
    default: return QString();
    }
}

} // namespace lab
