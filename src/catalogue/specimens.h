#pragma once

// Specimens, the specimens each exam may be taken on, and profiles with
// their members: the writes of their editors, each in one transaction.

#include "platform/db/connection.h"

#include <QList>
#include <QString>

namespace lab {

// The code the next specimen would take (shown while it is being added).
QString NextSpecimenCode(db::Connection& c);

struct SpecimenSave {
    QString saveMode;      // "1" add a specimen, "2" change one, "0" link a specimen to an exam
    QString examCode;      // mode "0"
    QString specimenCode;  // ignored for "1": the code is taken inside the save
    QString description;
    QString active;        // "1" or "0"
    QString specimenClass; // "A", "B", "C"
    QString reportGroup;
};
// Saves through Lab_SaveSpecimen with its log line ("BUILD SPECIMEN <code>",
// "BUILD EXAM SPECIMEN <exam>") in one transaction; answers the specimen code.
QString SaveSpecimen(db::Connection& c, const SpecimenSave& s, const QString& employeeCode);
// Removes an exam's specimen link and logs it.
void DeleteSpecimenExam(db::Connection& c, const QString& examCode, const QString& specimenCode, const QString& employeeCode);

// One member of a profile.
struct ProfileMember {
    QString Counter;
    QString ExamID;
    QString ExamName;
    QString SpecimenID;
    QString Specimen;
    QString FixedSpecimen = QStringLiteral("0");  // "1": a charge keeps the member's own specimen
};

// Every member of a profile, in order.
QList<ProfileMember> LoadProfileMembers(db::Connection& c, const QString& profileCode);
// Replaces the members of a profile in one transaction: the stored members
// are removed and every member with an exam code is added again, numbered
// 1, 2, ... in order, keeping its FixedSpecimen. Answers how many were saved.
int SaveProfileMembers(db::Connection& c, const QString& profileCode, const QList<ProfileMember>& members,
                       const QString& employeeCode);
// Adds or replaces a profile's header.
void SaveProfileHeader(db::Connection& c, const QString& examCode, const QString& classLetter, bool active);

} // namespace lab
