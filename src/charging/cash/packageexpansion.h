#pragma once

// The expansion of an executive package into exam lines, for every window
// that enters a package by its code (the cash assessment, the backlog
// entry). The header must stand in BUILD_FILE..tbCoLabProfile; the members
// come from LAB_Get_ExamProfiles in entry order, each with the specimen the
// member list gives it and the values of its own exam record. A member whose
// exam is not in the catalogue is left out and named, the others are
// expanded. The caller prices the members (the rate of the room class when
// there is one) and appends them after its own lines.

#include "charging/cash/assessmententry.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lab::cash {

struct PackageMemberLine {
    QString code;
    QString specimenId;              // as the member list gives it
    QString specimen;
    std::optional<Money> classRate;  // the exam record's rate of the room class; none without a class
};

struct PackageExpansion {
    enum class Outcome { Expanded, NoProfile, NoMembers };
    Outcome outcome = Outcome::NoProfile;
    QList<PackageMemberLine> members;  // in the member list's order
    QStringList missing;               // member codes not in the catalogue
};

// The package a user names in a package box: the exam search's pick of the
// typed code, refused when nothing is picked or the exam is not an
// executive package (form "K"). Keeps the pick in modMain().CodeSearchResult.
struct PackagePick {
    enum class Outcome { Picked, NotFound, NotAPackage };
    Outcome outcome = Outcome::NotFound;
    QString code;
    QString name;
    // The refusal's message and title ("Invalid Package Code!" / "Invalid
    // Code", "You can only choose for Packaged exams." / "Package Entry").
    QString message() const;
    QString title() const;
};
PackagePick pickPackage(const QString& typed);

// The messages of a refused expansion and of left-out members.
QString noProfileMessage();   // "Profile does not exists!"
QString noMembersMessage();   // "There are no exams included in the package!"
QString missingMembersMessage(const QStringList& codes);

// Reads the package's members. roomClass is the patient's rate class (trimmed,
// any case); empty gives members without a class rate.
PackageExpansion expandPackage(const db::ConnectionPtr& c, const QString& packageCode, const QString& roomClass);

// Appends the members to the entry, priced by the pricer (with the class
// rate as base price when there is one), each with its listed specimen,
// skipping those already on it; the lines are recomputed once. Answers the
// number of lines added.
int appendPackage(AssessmentEntry& entry, const PackageExpansion& expansion, const ExamLinePricer& pricer);

} // namespace lab::cash
