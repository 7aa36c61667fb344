#pragma once

#include <QString>

namespace lab {

// The workstation's connection settings as the suite stores them
// (application "Halvix Current User", section "Connection").
struct StoredConnection {
    QString user;      // empty: integrated security
    QString password;  // deciphered, markers removed
    QString server;
    QString database;
};
StoredConnection readStoredConnection();

// ConnStr of the charge-slip number search: 1 the user, 2 the password,
// 3 the server, 4 the connection string for database `regSQLdb`, 5 the empty
// text. Any other type throws std::out_of_range ("Subscript out of range").
QString buildConnStr(int regType, const QString& regSQLdb);

// Whether a connection string of that form reaches the workstation's
// databases: its user, password and server replace the configured ones.
// Every failure answers false.
bool testConnStr(const QString& connectionString);

// True when at least one character of the text is a digit.
bool HasNumeric(const QString& s);

// The older reader of the same settings, one value at a time: 1 "Server",
// 2 "Password" (as stored, enciphered), 3 "User", 4 "Database"; any other
// number the empty text.
class clsGetSettings {
public:
    QString GetServerSettings(int strSettings) const;
};

} // namespace lab
