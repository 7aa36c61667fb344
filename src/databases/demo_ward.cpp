// Ward requests that show how the laboratory prices a station's lines: a
// package admission's station asks for a STAT exam as STAT, STAT requests of
// routine exams with and without a surcharge, a morning pick-up, a
// zero-priced class "3" exam and an exam the catalogue does not know; a
// station's request for cancellation; the VIP mark of one admission.
#include "databases/databases.h"
#include "platform/core/money.h"

namespace lab::databases {

using namespace lab::db;

void loadWardDemoData(Connection& c)
{
    // The fecal occult blood test is done routinely and carries a 25 %
    // surcharge when asked for STAT.
    c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET WithSurcharge = 'Y', MarkupPercentage = '25' WHERE LabExamID = '60'"));

    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP, AdmissionTypeID) VALUES ('26001201', 1, '1')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP, AdmissionTypeID) VALUES ('26001202', 0, '1')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP, AdmissionTypeID) VALUES ('26001203', 0, '2')"));

    struct Line {
        const char* idNum; const char* hospNum; const char* last; const char* first; const char* middle;
        const char* room; const char* roomDescription; const char* station;
        const char* requestNum; const char* item; const char* description; const char* section; const char* sclass;
        const char* stat; const char* amount; int amPickup; const char* remarks;
    };
    const Line lines[] = {
        {"26001203", "100235", "MENDOZA", "RAFAEL", "TORRES", "205", "ROOM 205 - PRIVATE", "2W",
         "NR260150", "51", "CK-MB", "2", "1", "Y", "900.00", 0, "STAT EXAM REQUESTED STAT"},
        {"26001203", "100235", "MENDOZA", "RAFAEL", "TORRES", "205", "ROOM 205 - PRIVATE", "2W",
         "NR260151", "60", "FECAL OCCULT BLOOD", "3", "1", "Y", "200.00", 0, "ROUTINE EXAM, SURCHARGED"},
        {"26001203", "100235", "MENDOZA", "RAFAEL", "TORRES", "205", "ROOM 205 - PRIVATE", "2W",
         "NR260152", "55", "SERUM IRON", "2", "1", "Y", "600.00", 0, "ROUTINE EXAM, NO SURCHARGE"},
        {"26001203", "100235", "MENDOZA", "RAFAEL", "TORRES", "205", "ROOM 205 - PRIVATE", "2W",
         "NR260153", "12", "ERYTHROCYTE SEDIMENTATION RATE", "1", "1", "N", "120.00", 1, "MORNING PICK-UP"},
        {"26001203", "100235", "MENDOZA", "RAFAEL", "TORRES", "205", "ROOM 205 - PRIVATE", "2W",
         "NR260154", "6", "LYMPHOCYTES", "1", "3", "N", "0.00", 0, ""},
        {"26001203", "100235", "MENDOZA", "RAFAEL", "TORRES", "205", "ROOM 205 - PRIVATE", "2W",
         "NR260155", "998", "SEND-OUT GENETIC PANEL", "2", "1", "N", "5000.00", 0, "NOT IN THE CATALOGUE"},
        {"26001202", "100233", "REYES", "PEDRO", "GARCIA", "310", "ROOM 310 - WARD", "3E",
         "NR260156", "00", "REQUEST FOR CANCELLATION: C-REACTIVE PROTEIN", "4", "1", "N", "0.00", 0, "CANCEL NR260011"},
    };
    const QDateTime now = c.serverNow();
    for (const Line& l : lines) {
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, FirstName, MiddleName, "
                                 "PatientType, RoomID, RoomDescription, StationID, RevenueID, DoctorID, RequestingNurse, RequestDate, ItemID, "
                                 "Description, SectionID, ExamSClass, Stat, SpecimenID, Specimen, Quantity, Amount, Remarks, AmPickup) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 'I', ?, ?, ?, 'LB', 'D010', 'CRUZ, MAY', ?, ?, ?, ?, ?, ?, '2', 'SERUM', 1, ?, ?, ?)"),
                  {QLatin1String(l.requestNum), QLatin1String(l.idNum), QLatin1String(l.hospNum), QLatin1String(l.last),
                   QLatin1String(l.first), QLatin1String(l.middle), QLatin1String(l.room), QLatin1String(l.roomDescription),
                   QLatin1String(l.station), now.addSecs(-600), QLatin1String(l.item), QLatin1String(l.description),
                   QLatin1String(l.section), QLatin1String(l.sclass), QLatin1String(l.stat),
                   QVariant::fromValue(Money::fromText(QLatin1String(l.amount))), QLatin1String(l.remarks), l.amPickup});
    }
}

} // namespace lab::databases
