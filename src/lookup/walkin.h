#pragma once

// Walk-in (cash) patients: registration, the older entry that numbers the
// patient itself, and upkeep of the walk-in file.

#include "platform/db/recordset.h"

#include <QDate>
#include <QString>
#include <optional>

namespace lab::db {
class Connection;
}

namespace lab::lookup {

// "3106 SAN ISIDRO, NUEVA ECIJA": how the registration windows show an address.
QString addressDisplay(const QString& zipCode, const QString& town, const QString& province);

// What the walk-in registration sends, in the order the procedure takes it.
struct NewWalkIn {
    QString LastName, FirstName, MiddleName, HouseStreet, Purok, ZipCode;
    QString BirthDate;  // as typed ("01/01/2003"), or empty
    QString Age;        // as typed ("34", "2D", "1M")
    QString Sex;        // "M" or "F"
    int CivilStatus = 0;  // 0 child .. 5 divorced
};
// The message that refuses a registration without a last name.
QString walkInLastNameMissing();
// Files the walk-in patient (LAB_AddNewCashPatient, then LAB_Get_LastOPDNum)
// and answers the hospital number given. Throws DbError when refused: a
// missing last name (before anything is sent) or a birth date that is not a
// date.
QString AddNewCashPatient(const NewWalkIn& w);

// The walk-in file, searched by last name (kind 0) or hospital number (1).
db::Recordset ListWalkIn(int kind, const QString& text);

struct WalkInFile {
    QString HospNum, LastName, FirstName, MiddleName;
    QDate BirthDate;  // invalid when none is on file
    QString Age, Sex, CivilStatusId, address1, Address2, Address3, ZipCode;
};
std::optional<WalkInFile> LoadWalkIn(const QString& hospNum);

struct WalkInUpdate {
    QString HospNum, LastName, FirstName, MiddleName;
    QDate BirthDate;  // invalid: no birth date
    QString Age, Sex;
    int CivilStatus = 1;
    QString HouseStreet, Barangay, ZipCode;
};
// Throws DbError when the patient is not on file.
void UpdateWalkIn(const WalkInUpdate& w);

// The older walk-in entry: draws the next walk-in number from
// Patient_Data..tbLastWalkInNum (in one statement of its own, repeated until
// no walk-in holds the number; numbers are never given back), then files the
// patient in one transaction. Answers the hospital number.
struct OlderWalkIn {
    QString LastName, FirstName, MiddleName, House, Barangay, ZipCode;
    QString Sex;          // "M" or "F"
    QDate BirthDate;      // invalid: none
    QString CivilStatus;  // "0".."5"
    QString Age;
};
QString DrawWalkInNumber(db::Connection& c);
QString SaveOlderWalkIn(const OlderWalkIn& w);

} // namespace lab::lookup
