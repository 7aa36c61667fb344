#pragma once

#include "platform/db/connection.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace lab::mastertables {

// The name search's pattern: "?" any one character, "*" any run (also
// none), "#" any one digit, "[abc]" one character of the list, "[!abc]" one
// not in it, "[a-c]" a range; every other character stands for itself. A
// text that is no valid pattern (an unclosed "[") is matched as plain text.
bool likeMatches(const QString& text, const QString& pattern);

// The first of the name texts ("LAST, FIRST") that begins with the search
// text, letter case aside; -1 when none does.
int findNameRow(const QStringList& nameTexts, const QString& searchText);

struct MedTechValues {
    QString code;
    QString lastName;
    QString firstName;
    QString middleName;
    QString licenseNo;
    QString initials;
    QString sectionName;
    QString sectionCode;
};

// Initials are unique among technologists: empty when the initials are free
// or the technologist's own (same names, case and blanks aside), otherwise
// the names of the technologist who holds them ("FIRST MIDDLE LAST").
std::optional<QString> initialsHolder(db::Connection& c, const QString& initials, const QString& lastName,
                                      const QString& firstName, const QString& middleName);

enum class MedTechSaveResult { Saved, EmptyCode, Duplicate, InitialsTaken };

// Adds (adding) or changes a technologist and, when a picture is given, its
// signature, in one transaction. Adding needs a code that no technologist
// holds, changing one that a technologist does; the initials are checked
// again. Throws DbError when the database refuses.
MedTechSaveResult saveMedTech(db::Connection& c, bool adding, const MedTechValues& v,
                              const std::optional<QByteArray>& signature);

// The stored signature picture; empty when there is no row or no picture.
QByteArray medTechSignature(db::Connection& c, const QString& code);

// Removes the technologist's row; answers the rows removed (0 or 1).
int deactivateMedTech(db::Connection& c, const QString& code);

struct EmployeeNames {
    QString lastName;
    QString firstName;
    QString middleName;
};
// The employee of that code, or nothing.
std::optional<EmployeeNames> findEmployee(db::Connection& c, const QString& code);

} // namespace lab::mastertables
