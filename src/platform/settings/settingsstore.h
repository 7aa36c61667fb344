#pragma once

#include <QString>

namespace lab::settings {

// The per-user settings store: texts addressed by application, section and
// key. A missing value reads as the given default (the empty text without
// one). Application, section and key names are compared without regard to
// letter case, so "HALVIX Current User" and "Halvix Current User" name the
// same entry.
//
// The store is an INI file: $LAB_SETTINGS_FILE, else
// ~/.config/halvix-lab/settings.ini.
QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);
void DeleteSetting(const QString& application, const QString& section, const QString& key);

QString storePath();

} // namespace lab::settings
