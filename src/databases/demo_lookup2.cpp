// The demo hospital's charged laboratory lines for the request form, its
// search and print list and the corrections: charge slips of in-patients,
// of an out-patient and of a walk-in, one of them already with a result and
// one already printed, each line on its bill; and the admitting diagnoses of two admissions.
#include "databases/databases.h"
#include "databases/demo_billing.h"
#include "platform/core/money.h"

namespace lab::databases {

using namespace lab::db;

// Loads the laboratory charge lines first, then puts each slip on its bill, then adds diagnoses
// keyed by admission number. Rows that share a refNum make up one slip, and billing starts only
// after the whole insert loop, so every line of a slip is in tbLabMaster by then. Nothing here
// looks for rows already present, so a second run would attempt the same inserts again.
void loadLookup2DemoData(Connection& c)
{
    // Read once, so every slip is dated from the same day even if midnight passes during the load.
    const QDateTime now = c.serverNow();
    const QDate today = now.date();
    // Counts back in whole days and sets the clock time outright: at(1, 8, 15) is yesterday at
    // 08:15, whatever the time is now.
    const auto at = [&](int daysAgo, int hour, int minute) { return QDateTime(today.addDays(-daysAgo), QTime(hour, minute)); };

    // One row is one exam, so the patient, room, doctor and orNum are repeated on each row of a
    // slip and have to agree. Everything is text except the two date offsets; only amount is
    // converted, to Money, on insert.
    struct Line { const char* refNum; const char* idNum; const char* hospNum; const char* type; const char* room; const char* exam;
                  const char* specimen; const char* amount; const char* stat; const char* status; const char* printed;
                  const char* doctor; const char* orNum; int daysAgo; int hour; };
    // LB2600101 has three rows, 250.00 + 120.00 + 150.00, so 520.00 in all. In-patient rows (type
    // I) leave orNum empty; the O and C rows carry one.
    const Line lines[] = {
        {"LB2600101", "26001201", "100231", "I", "201", "1", "1", "250.00", "N", "X", "", "D010", "", 1, 8},
        {"LB2600101", "26001201", "100231", "I", "201", "22", "2", "120.00", "N", "X", "", "D010", "", 1, 8},
        {"LB2600101", "26001201", "100231", "I", "201", "27", "2", "150.00", "Y", "X", "", "D010", "", 1, 8},
        {"LB2600102", "26001201", "100231", "I", "201", "57", "4", "80.00", "N", "W", "Y", "D010", "", 2, 14},
        {"LB2600103", "26001203", "100235", "I", "205", "33", "2", "800.00", "N", "X", "Y", "D010", "", 1, 9},
        {"LB2600103", "26001203", "100235", "I", "205", "58", "5", "80.00", "N", "X", "Y", "D010", "", 1, 9},
        {"LB2600104", "26-0501B", "100234", "O", "OPD", "1", "1", "250.00", "N", "1", "", "D015", "OR-551201", 0, 0},
        {"LB2600104", "26-0501B", "100234", "O", "OPD", "57", "4", "80.00", "N", "1", "", "D015", "OR-551201", 0, 0},
        {"LB2600105", "TW1C", "W1", "C", "OPD", "22", "2", "120.00", "N", "1", "", "", "OR-551202", 0, 0},
    };
    for (const Line& l : lines) {
        // The same moment serves as both RequestDate and TransDate.
        const QDateTime when = at(l.daysAgo, l.hour, 15);
        // Values bind by position, and their order differs from the struct's: hospNum comes before
        // idNum. UserID, Quantity and OPService are literals and take no value from the list.
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, DoctorID, "
                                 "Stat, RefNum, Quantity, RequestDate, SpecimenID, ORNum, RequestStatus, TransDate, PrintStatus, OPService) "
                                 "VALUES (?, ?, ?, ?, '1001', ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 'N')"),
                  {QLatin1String(l.hospNum), QLatin1String(l.idNum), QLatin1String(l.exam), QVariant::fromValue(Money::fromText(QLatin1String(l.amount))),
                   QLatin1String(l.type), QLatin1String(l.room), QLatin1String(l.doctor), QLatin1String(l.stat), QLatin1String(l.refNum),
                   when, QLatin1String(l.specimen), QLatin1String(l.orNum), QLatin1String(l.status), when, QLatin1String(l.printed)});
    }
    // Each slip number is listed once, although most have several lines. A slip added to the rows
    // above must be added here too, or it stays unbilled.
    for (const char* slip : {"LB2600101", "LB2600102", "LB2600103", "LB2600104", "LB2600105"})
        billDemoSlip(c, QLatin1String(slip));

    struct Diagnosis { const char* idNum; const char* complaint; const char* diagnosis; };
    // These match the lines above by idNum alone; 26001202 has a diagnosis but no charge line
    // here.
    const Diagnosis diagnoses[] = {
        {"26001201", "FEVER AND COUGH FOR 3 DAYS", "COMMUNITY-ACQUIRED PNEUMONIA, MODERATE RISK"},
        {"26001203", "RIGHT UPPER QUADRANT PAIN", "CHOLELITHIASIS"},
        {"26001202", "DIFFICULTY OF BREATHING", "BRONCHIAL ASTHMA IN ACUTE EXACERBATION"},
    };
    for (const Diagnosis& d : diagnoses)
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatientDiagnosis (IdNum, ChiefComplaint, AdmDiagnosis) VALUES (?, ?, ?)"),
                  {QLatin1String(d.idNum), QLatin1String(d.complaint), QLatin1String(d.diagnosis)});
}

} // namespace lab::databases
