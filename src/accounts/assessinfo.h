#pragma once

// The cash-patient look-up of the out-patient and walk-in ledger: the
// radiology module's RADIOLOGY..Radio_CashAssessmentInfo, as a list for the
// patient pickers or as the look-up of one patient.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <memory>
#include <optional>

namespace lab {

class clsAssessInfo {
public:
    // Option 2 of the statement: a list, or the look-up of one patient.
    static constexpr int ListForm = 1;
    static constexpr int LookUpForm = 2;

    // The patients of the list option for the text; nothing when no row
    // came back. Runs on the module's connection.
    std::optional<db::Recordset> PatientList(int listOption, int form, const QString& text);
    // Fills the fields from the first row and answers true when the
    // statement found a patient; otherwise answers false with every field
    // emptied, so that no earlier patient is taken for the one asked about.
    bool PatientInformationFound(int listOption, int form, const QString& text);

    QString Idnumber;  // a walk-in's: "T", its hospital number and "C"
    QString HospNumber;
    QString LastName;
    QString FirstName;
    QString MiddleName;
    QString ZipCode;
    QString Barangay;
    QString HouseStreet;
    QString Address;
    QString Sex;
    QString BirthDate;  // "MM/dd/yyyy", empty when not on file
    QString CivilStatus;
    QString Age;
};

// The one shared instance, created on first use; it keeps the patient found
// last for the whole run.
clsAssessInfo& AssessInfo();

} // namespace lab
