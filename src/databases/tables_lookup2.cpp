// Tables of the request form and the census: the per-user request-form work
// table, the admitting diagnoses read by the request form, and the census
// rows that the two census procedures prepare for their print-outs.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addLookup2Tables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // One row per exam line of the request form a user prints; the rows of a
    // user (EmployeeCode) are replaced by that user's next print.
    // RequestNum is the request number of the line (the station line's, for
    // a ward request); UserID2 the employee who charged, where the charging
    // window passes one.
    t << Table{s("LABORATORY"), s("tbLabRequestForm"),
               {identity(s("LineID")), text(s("DepartmentID")), text(s("ItemID")), text(s("SpecimenID")),
                text(s("EmployeeCode")), text(s("SectionID")), text(s("RequestingNurse")), text(s("RequestType")),
                text(s("AccountName")), text(s("RequestNum")), text(s("Remarks")), text(s("Extra11")),
                text(s("UserID2")), text(s("RefNum")), datetime(s("TransDate"))},
               {},
               {Index{{s("EmployeeCode"), s("RefNum")}}}};

    // The chief complaint and admitting diagnosis of a registration.
    t << Table{s("PATIENT_DATA"), s("tbPatientDiagnosis"),
               {text(s("IdNum")), text(s("ChiefComplaint")), text(s("AdmDiagnosis"))},
               {s("IdNum")}, {}};

    // The in-patient census of a day, prepared by sp_adm_censusbystation
    // (Kind "S") and sp_adm_censusallpatient (Kind "A"); each preparation
    // replaces the rows of its kind and date.
    t << Table{s("PATIENT_DATA"), s("tbAdmCensus"),
               {identity(s("CensusLineID")), text(s("Kind")), text(s("CensusDate")), text(s("StationID")),
                text(s("IdNum")), text(s("HospNum")), text(s("PatientName")), text(s("Sex")), text(s("Age")),
                text(s("RoomID")), text(s("RoomClass")), datetime(s("AdmDate")), text(s("Doctor")), text(s("Company")),
                integer(s("DaysAdmitted"), s("0")), flag(s("AdmittedToday")), flag(s("DischargedToday"))},
               {},
               {Index{{s("Kind"), s("CensusDate"), s("StationID")}}}};
}

} // namespace lab::databases
