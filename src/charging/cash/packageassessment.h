#pragma once

// The package-deal assessment without its window: the members of an
// executive package priced by the patient's room class, the checks before a
// save, the save under a plain-counter number, and the slip's work rows and
// values.

#include "platform/core/money.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "session/sharedroutines.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace lab::cash {

struct PackageMember {
    QString code;
    QString exam;
    QString specimenId;
    QString specimen;
    Money rate;
};

// The rate of an exam record (RateA to RateD) for a room class "A" to "D"
// (trimmed, any letter case); 0 for any other class. A NULL rate reads 0.
Money packageRate(const db::Row& examRecord, const QString& roomClass);

Money grossAmount(const QList<PackageMember>& members);

// What a save writes: one assessment item per member with an amount above 0.
struct PackageAssessment {
    QString patientName;   // the name box, trimmed
    QString hospNum;
    QString idNum;
    QString doctorCode;
    QString doctorName;    // as typed
    int transplant = 0;    // list positions
    int dialysis = 0;
    int service = 0;       // 0 or 1
    QString packageCode;
    QList<PackageMember> members;  // in grid order, row 1 first
    QString discountType;  // nothing sets a discount yet
    Money discount;
};

enum class PackageRefusal { None, NoPatient, NoEntries };

// Why the entry cannot be saved, checked before any number is drawn.
PackageRefusal checkPackageSave(const PackageAssessment& a);

// The item rows of the save: line numbers are grid positions from 0, so a
// member left out (amount 0) leaves a gap; the date is the server's.
QList<AssessmentEntryValues> packageRows(const PackageAssessment& a, const QString& number, const QString& employeeCode,
                                                const QDate& serverDate);

// Draws the next plain-counter number ("C" + number + "L") and writes the
// rows and the log line "SAVE ASSESSMENT PACKAGE <number>" in one
// transaction; answers the number. checkPackageSave must have passed.
QString savePackageAssessment(db::Connection& c, const PackageAssessment& a, const QString& employeeCode);

// The slip: the employee's work rows, one per member (rows at 0 too), in
// one transaction; then the template's three values.
void fillPackageSlipWorkRows(db::Connection& c, const PackageAssessment& a, const QString& employeeCode);
QVariantList packageSlipParameters(const QString& number, const QString& idNum);

} // namespace lab::cash
