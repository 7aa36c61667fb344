// Work waiting for the laboratory in the demo hospital: ward requests of
// three admitted patients (routine and STAT, several sections, a profile),
// an emergency-room request, an out-patient clinic's request and a blood-bank
// request; the charge-slip and assessment counters.
#include "databases/databases.h"
#include "platform/core/money.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// One patient's identity, place and attending staff, repeated on the row of each request made for
// that patient. The pointers refer to string literals, so nothing here owns or frees them, and the
// text is read as Latin-1 when it is bound.
struct Patient {
    const char* idNum;
    const char* hospNum;
    const char* last;
    const char* first;
    const char* middle;
    const char* type;      // "I" admitted, "O" otherwise
    const char* room;
    const char* roomDescription;
    const char* station;
    const char* doctor;
    const char* nurse;
};

// One requested exam, which becomes one row of tbNurseCommunicationFile. The patient's details are
// not repeated here but joined in through the index when the row is written.
struct Line {
    int patient;            // index into the patients
    const char* requestNum;
    const char* item;
    const char* description;
    const char* section;
    // "Y" or "N", written to the row as it stands.
    const char* stat;
    const char* specimenId;
    const char* specimen;
    // Kept as decimal text and turned into Money only when the row is bound, so the amount does
    // not pass through a floating-point literal.
    const char* amount;
    const char* remarks;
    const char* department;  // "LB" or "BBK"
    // Age of the request when the data is loaded; it is subtracted from the server's time, so the
    // requests look recent whenever the demo is built.
    int minutesAgo;
};

} // namespace

// Seeds the counters first, then writes one request row for each entry of lines. The function only
// inserts and does not look for rows already there, so it expects tables that do not yet hold this
// data.
void loadRequestDemoData(Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabSlip (ChargeSlip, ChargeSlipIn) VALUES (1200, 300)"));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum) VALUES (5400)"));
    // The supervisor charges under a series of her own.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbChargeslip (EmployeeID, ChargeSlip) VALUES ('1001', 25000)"));

    // Three of the demo admissions, an ER and a clinic registration of the
    // demo patients (their own rooms, stations and doctors).
    const Patient patients[] = {
        {"26001201", "100231", "DELA CRUZ", "JUAN", "PASCUAL", "I", "201", "ROOM 201 - PRIVATE", "2W", "D010", "REYES, ANA"},
        {"26001202", "100233", "REYES", "PEDRO", "GARCIA", "I", "310", "ROOM 310 - WARD", "3E", "D012", "SORIANO, LIZA"},
        {"26001207", "100245", "MORALES", "ERNESTO", "AGUSTIN", "I", "311", "ROOM 311 - WARD", "3E", "D012", "TAN, CARLO"},
        {"26-0505B", "100243", "FLORES", "DANILO", "NAVARRO", "O", "ER", "EMERGENCY ROOM", "ER", "D014", "DE LEON, MARK"},
        {"26-0501B", "100234", "GARCIA", "ANA", "DIZON", "O", "OPD", "OUT-PATIENT", "OPD", "D015", "PASCUAL, JOY"},
    };
    // Exams by their catalogue codes; "33" (lipid profile) is a charging profile.
    const Line lines[] = {
        {0, "NR260001", "1", "COMPLETE BLOOD COUNT", "1", "N", "1", "WHOLE BLOOD (EDTA)", "250.00", "", "LB", 95},
        {0, "NR260002", "22", "FASTING BLOOD SUGAR", "2", "N", "2", "SERUM", "120.00", "PATIENT ON NPO", "LB", 95},
        {0, "NR260003", "33", "LIPID PROFILE", "2", "N", "2", "SERUM", "800.00", "", "LB", 95},
        {0, "NR260004", "57", "URINALYSIS", "3", "N", "4", "URINE", "80.00", "", "LB", 94},
        {1, "NR260010", "1", "COMPLETE BLOOD COUNT", "1", "Y", "1", "WHOLE BLOOD (EDTA)", "250.00", "FEVER 39.5", "LB", 20},
        {1, "NR260011", "74", "C-REACTIVE PROTEIN", "4", "Y", "2", "SERUM", "450.00", "", "LB", 20},
        {1, "NR260012", "85", "BLOOD CULTURE AND SENSITIVITY", "5", "Y", "1", "WHOLE BLOOD (EDTA)", "1800.00", "BEFORE ANTIBIOTICS", "LB", 20},
        {2, "NR260020", "27", "CREATININE", "2", "N", "2", "SERUM", "150.00", "", "LB", 40},
        {2, "NR260021", "43", "POTASSIUM", "2", "N", "2", "SERUM", "220.00", "", "LB", 40},
        {2, "NR260022", "92", "CROSSMATCHING", "6", "Y", "1", "WHOLE BLOOD (EDTA)", "450.00", "FOR OR AT 2PM", "BBK", 35},
        {3, "NR260030", "52", "TROPONIN I", "2", "Y", "2", "SERUM", "1500.00", "CHEST PAIN", "LB", 10},
        {3, "NR260031", "1", "COMPLETE BLOOD COUNT", "1", "Y", "1", "WHOLE BLOOD (EDTA)", "250.00", "", "LB", 10},
        {4, "NR260040", "24", "GLYCOSYLATED HEMOGLOBIN", "2", "N", "1", "WHOLE BLOOD (EDTA)", "850.00", "", "LB", 60},
    };
    // Read once, so that lines with the same age get exactly the same request time. With a load at
    // 14:00 the first three lines are dated 12:25 (95 minutes earlier) and the urinalysis 12:26.
    const QDateTime now = c.serverNow();
    for (const Line& l : lines) {
        // The index is not checked: it must stay within 0 to 4, and reordering patients without
        // renumbering the lines would move requests to another patient.
        const Patient& p = patients[l.patient];
        // Values are bound by position. The text has 25 columns but 22 placeholders, because
        // ExamSClass, Quantity and AmPickup are fixed in the statement; a new column must go into
        // the list, the VALUES and the bound values at the same place.
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, FirstName, MiddleName, "
                                 "PatientType, RoomID, RoomDescription, StationID, RevenueID, DoctorID, RequestingNurse, RequestDate, ItemID, "
                                 "Description, SectionID, ExamSClass, Stat, SpecimenID, Specimen, Quantity, Amount, Remarks, AmPickup) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?, ?, ?, 1, ?, ?, 0)"),
                  {QLatin1String(l.requestNum), QLatin1String(p.idNum), QLatin1String(p.hospNum), QLatin1String(p.last),
                   QLatin1String(p.first), QLatin1String(p.middle), QLatin1String(p.type), QLatin1String(p.room),
                   QLatin1String(p.roomDescription), QLatin1String(p.station), QLatin1String(l.department), QLatin1String(p.doctor),
                   QLatin1String(p.nurse), now.addSecs(-60 * l.minutesAgo), QLatin1String(l.item), QLatin1String(l.description),
                   QLatin1String(l.section), QLatin1String(l.stat), QLatin1String(l.specimenId), QLatin1String(l.specimen),
                   QVariant::fromValue(Money::fromText(QLatin1String(l.amount))), QLatin1String(l.remarks)});
    }
}

} // namespace lab::databases
