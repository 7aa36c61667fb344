// Tables of the patients: the patient master, in-patient admissions and
// out-patient (and ER) registrations, the accounts that pay for them, the
// package deals of admissions, walk-in (cash) patients with their number
// counter, and the code tables the look-ups read (rooms, zip codes).
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addPatientTables(QList<Table>& t)
{
    // One row per patient for life. CivilStatus holds the code "0".."5"
    // (child, single, married, widow, separated, divorced); Sex "M" or "F".
    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbMaster"),
               {text(QStringLiteral("HospNum")), text(QStringLiteral("LastName")), text(QStringLiteral("FirstName")),
                text(QStringLiteral("MiddleName")), text(QStringLiteral("Sex")), datetime(QStringLiteral("BirthDate")),
                text(QStringLiteral("CivilStatus")), text(QStringLiteral("HouseStreet")), text(QStringLiteral("Barangay")),
                text(QStringLiteral("ZipCode")), text(QStringLiteral("BloodType")), text(QStringLiteral("MSSClassification"))},
               {QStringLiteral("HospNum")},
               {Index{{QStringLiteral("LastName"), QStringLiteral("FirstName")}}}};

    // In-patient admissions. An admission number ends in two digits.
    // BillingDate is set when the account is billed; DcrDate on discharge.
    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbPatient"),
               {text(QStringLiteral("IdNum")), text(QStringLiteral("HospNum")), datetime(QStringLiteral("AdmDate")),
                datetime(QStringLiteral("DcrDate")), datetime(QStringLiteral("BillingDate")), text(QStringLiteral("RoomID")),
                text(QStringLiteral("AccountNum")), text(QStringLiteral("DoctorID")), flag(QStringLiteral("OkeyLab"), QStringLiteral("1"))},
               {QStringLiteral("IdNum")},
               {Index{{QStringLiteral("HospNum")}}, Index{{QStringLiteral("DcrDate")}}}};

    // Out-patient registrations, the emergency room's among them (ER = 1).
    // PatientType "P" is a pay patient, anything else a service patient.
    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbOutPatient"),
               {text(QStringLiteral("IdNum")), text(QStringLiteral("HospNum")), datetime(QStringLiteral("AdmDate")),
                datetime(QStringLiteral("DcrDate")), datetime(QStringLiteral("BillingDate")), text(QStringLiteral("AccountNum")),
                text(QStringLiteral("PatientType"), QStringLiteral("'P'")), flag(QStringLiteral("ER")), text(QStringLiteral("DoctorID"))},
               {QStringLiteral("IdNum")},
               {Index{{QStringLiteral("HospNum"), QStringLiteral("AdmDate")}}, Index{{QStringLiteral("DcrDate")}}}};

    // The accounts that pay for registrations; the company "PERSONAL" marks
    // a personal account.
    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbAccount"),
               {text(QStringLiteral("AccountNum")), text(QStringLiteral("Company"))},
               {QStringLiteral("AccountNum")}, {}};

    // The package deal of an admission, when it has one.
    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbPatientPackage"),
               {text(QStringLiteral("IdNum")), text(QStringLiteral("PackageID")), text(QStringLiteral("Package"))},
               {QStringLiteral("IdNum")}, {}};

    // Walk-in (cash) patients: they have no registration of their own.
    // Barangay holds the purok typed at registration; Age is kept as typed
    // ("34", "2D", "1M").
    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbCashPatient"),
               {text(QStringLiteral("HospNum")), text(QStringLiteral("LastName")), text(QStringLiteral("FirstName")),
                text(QStringLiteral("MiddleName")), text(QStringLiteral("HouseStreet")), text(QStringLiteral("Barangay")),
                text(QStringLiteral("ZipCode")), datetime(QStringLiteral("BirthDate")), text(QStringLiteral("Age")),
                text(QStringLiteral("Sex")), text(QStringLiteral("CivilStatus")), datetime(QStringLiteral("TransDate")),
                text(QStringLiteral("UserID"))},
               {QStringLiteral("HospNum")},
               {Index{{QStringLiteral("LastName"), QStringLiteral("FirstName")}}}};

    // The walk-in number counter, one row: lastopd is the last number given
    // (a prefix letter and the number), transnum its number part.
    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbLastWalkInNum"),
               {text(QStringLiteral("lastopd")), bigint(QStringLiteral("transnum"), QStringLiteral("0"))},
               {}, {}};

    // RoomRate is the room's daily rate, printed on the statement of account.
    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbCoRoom"),
               {text(QStringLiteral("RoomID")), text(QStringLiteral("RoomDescription")), text(QStringLiteral("RoomClassID")),
                text(QStringLiteral("StationID")), money(QStringLiteral("RoomRate"))},
               {QStringLiteral("RoomID")}, {}};

    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbCoZipCode"),
               {text(QStringLiteral("ZipCode")), text(QStringLiteral("Town")), text(QStringLiteral("Province"))},
               {QStringLiteral("ZipCode")},
               {Index{{QStringLiteral("Town")}}}};
}

} // namespace lab::databases
