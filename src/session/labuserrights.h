#pragma once

// The laboratory's numbered rights per employee (Laboratory..tbLabPasswordMain)
// without their window.

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <optional>

namespace lab {

struct LabRight {
    QString code;         // as the list shows it
    QString description;
};

struct LabEmployee {
    QString id;
    QString name;
};

struct EmployeeRight {
    QString code;
    bool active = false;
};

QList<LabRight> labRightsList(db::Connection& c);                              // Lab_GetLabUsers '3'
std::optional<LabEmployee> lookUpLabEmployee(db::Connection& c, const QString& id);  // '2'; none when not found
QList<EmployeeRight> employeeRights(db::Connection& c, const QString& id);     // '0'

// The log text of a save: "USER RIGHTS <id> (<code>,<code>,)".
QString userRightsLogText(const QString& id, const QStringList& codes);

// Replaces the employee's rights with `codes` (each saved active) in one
// transaction on the module's connection, with the log line inside it.
// Refuses, writing nothing, an employee that does not exist or a code that
// is not a whole number.
void saveEmployeeRights(db::Connection& c, const QString& id, const QStringList& codes, const QString& savedBy);

// True when no character of the text is a digit.
bool IsLastName(const QString& s);

} // namespace lab
