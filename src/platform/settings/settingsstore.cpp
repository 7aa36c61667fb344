#include "platform/settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace lab::settings {

namespace {
QString groupKey(const QString& application, const QString& section, const QString& key)
{
    // QSettings treats '/' and '\' as separators; fold them so that a name
    // holding one cannot reach another entry.
    auto clean = [](QString s) {
        s = s.trimmed().toLower();
        s.replace(QLatin1Char('/'), QLatin1Char('_'));
        s.replace(QLatin1Char('\\'), QLatin1Char('_'));
        return s;
    };
    return clean(application) + QLatin1Char('/') + clean(section) + QLatin1Char('/') + clean(key);
}
// The file names the databases and may hold what opens them: it is the
// user's alone.
void ownerOnly()
{
    QFile::setPermissions(storePath(), QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

QString storePath()
{
    const QString env = qEnvironmentVariable("LAB_SETTINGS_FILE");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.config/halvix-lab/settings.ini");
}

QString GetSetting(const QString& application, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(storePath(), QSettings::IniFormat);
    const QVariant v = s.value(groupKey(application, section, key));
    if (!v.isValid())
        return defaultValue.isNull() ? QString(QLatin1String("")) : defaultValue;
    return v.toString();
}

void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    QSettings s(storePath(), QSettings::IniFormat);
    s.setValue(groupKey(application, section, key), value);
    s.sync();
    ownerOnly();
}

void DeleteSetting(const QString& application, const QString& section, const QString& key)
{
    QSettings s(storePath(), QSettings::IniFormat);
    s.remove(groupKey(application, section, key));
    s.sync();
    ownerOnly();
}

} // namespace lab::settings
