// The demo hospital's charge slips to take back: one slip with pending,
// unpaid, reader's-fee and cancelled lines, a reader's fee, a counter charge and a lipid profile; a slip
// of a billed admission whose billed charges may be cancelled, one whose may
// not, one of a closed account; a cash patient's slip with its assessment,
// and one paid against an official receipt (with a profile) for a refund.
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// One request line of a slip. The lines of a slip share refNum, idNum and hospNum, and the loop
// carries nothing from one line to the next except the station count and the profiles already
// billed.
struct Charge {
    const char* refNum;
    const char* idNum;
    const char* hospNum;
    const char* type;
    const char* exam;
    // Profile members have "0" here, because the price of 900.00 is charged once under the
    // profile's own code.
    const char* amount;
    const char* quantity;
    // Mostly stored as it stands. R does more: it marks the station request as revoked, adds a
    // negative bill line, and leads to the cancellation row after the loop.
    const char* status;
    const char* profile;   // the profile a member belongs to, billed once
    const char* reader;
    const char* fee;
    bool station;          // from a station request, else charged at the counter
};

} // namespace

// Each line passes through up to three steps: its laboratory row, its station request or logbook
// entry, and its bill line or cash assessment. The statements after the loop select or update rows
// it has written, so they must stay behind it. The exam catalogue has to be loaded first, since
// the station requests take their section from it.
void loadCorrectionDemoData(Connection& c)
{
    // Yesterday by the server's date at a fixed time, so the slips look the same at whatever hour
    // the demo is loaded.
    const QDateTime when(c.serverNow().date().addDays(-1), QTime(11, 20));
    // The order of the rows has effects: it sets the station request numbers, and the first member
    // of a profile on a slip is the one that brings in the profile's charge.
    const Charge charges[] = {
        {"LB2600901", "26001204", "100236", "I", "26", "150.00", "1", "X", "", "", "0", true},
        {"LB2600901", "26001204", "100236", "I", "28", "150.00", "2", "X", "", "", "0", true},
        {"LB2600901", "26001204", "100236", "I", "57", "80.00", "1", "P", "", "D013", "200.00", true},
        {"LB2600901", "26001204", "100236", "I", "58", "80.00", "1", "", "", "", "0", false},
        {"LB2600901", "26001204", "100236", "I", "27", "150.00", "1", "R", "", "", "0", true},
        {"LB2600901", "26001204", "100236", "I", "29", "0", "1", "X", "33", "", "0", true},
        {"LB2600901", "26001204", "100236", "I", "30", "0", "1", "X", "33", "", "0", true},
        {"LB2600901", "26001204", "100236", "I", "31", "0", "1", "X", "33", "", "0", true},
        {"LB2600901", "26001204", "100236", "I", "32", "0", "1", "X", "33", "", "0", true},
        {"LB2600902", "26001205", "100237", "I", "26", "150.00", "1", "X", "", "", "0", true},
        {"LB2600902", "26001205", "100237", "I", "28", "150.00", "1", "X", "", "", "0", true},
        {"LB2600903", "26001108", "100232", "I", "22", "120.00", "1", "X", "", "", "0", true},
        {"LB2600904", "26001210", "100249", "I", "26", "150.00", "1", "X", "", "", "0", true},
        {"LB2600905", "TW1C", "W1", "Cash Patient", "26", "150.00", "1", "X", "", "", "0", false},
        {"LB2600905", "TW1C", "W1", "Cash Patient", "57", "80.00", "1", "X", "", "", "0", false},
        // Paid at the cashier against an official receipt: for a refund.
        {"LB2600906", "TW1C", "W1", "Cash Patient", "26", "150.00", "1", "1", "", "", "0", false},
        {"LB2600906", "TW1C", "W1", "Cash Patient", "28", "300.00", "2", "1", "", "", "0", false},
        {"LB2600906", "TW1C", "W1", "Cash Patient", "29", "0", "1", "1", "33", "", "0", false},
        {"LB2600906", "TW1C", "W1", "Cash Patient", "30", "0", "1", "1", "33", "", "0", false},
        {"LB2600906", "TW1C", "W1", "Cash Patient", "31", "0", "1", "1", "33", "", "0", false},
        {"LB2600906", "TW1C", "W1", "Cash Patient", "32", "0", "1", "1", "33", "", "0", false},
    };
    // Holds slip number and profile code joined together, such as LB2600901 with 33. Profile 33
    // can thus be charged once on that slip and again on LB2600906.
    QStringList billedProfiles;
    int station = 0;
    for (const Charge& l : charges) {
        const QString refNum = QLatin1String(l.refNum);
        const QString idNum = QLatin1String(l.idNum);
        // The count runs on across slips, so numbers do not repeat, and counter lines do not use
        // one up. On the first slip exam 57 gets NR303, exam 58 gets none and exam 27 gets NR304.
        const QString stationLine = l.station ? QStringLiteral("NR3%1").arg(++station, 2, 10, QLatin1Char('0')) : QString();
        const QVariant amount = QVariant::fromValue(Money::fromText(QLatin1String(l.amount)));
        // NurseRequestNum takes the same number as the station request written next, which is what
        // ties the two rows together.
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, DoctorID, Stat, "
                                 "RefNum, Quantity, RequestDate, SpecimenID, NurseRequestNum, ProfileID, ReaderID, ReaderFee, RequestStatus, "
                                 "TransDate, PrintStatus, OPService) "
                                 "VALUES (?, ?, ?, ?, '1001', ?, '310', 'D012', 'N', ?, ?, ?, '1', ?, ?, ?, ?, ?, ?, '', 'N')"),
                  {QLatin1String(l.hospNum), idNum, QLatin1String(l.exam), amount, QLatin1String(l.type), refNum, QLatin1String(l.quantity),
                   when, stationLine, QLatin1String(l.profile), QLatin1String(l.reader),
                   QVariant::fromValue(Money::fromText(QLatin1String(l.fee))), QLatin1String(l.status), when});
        // There are three cases: a line from the station gets a station request, a counter charge
        // of an admission gets a logbook entry, and a cash patient's line gets neither.
        if (l.station) {
            // The station sends each line with its exam's section, which the
            // section-bound lists and the release look-up go by.
            const QString section = c.scalar(QStringLiteral("SELECT SectionID FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"),
                                             {QLatin1String(l.exam)})
                                        .toString()
                                        .trimmed();
            // The patient type is a fixed I, which fits only while no cash patient's line in the
            // table is marked as coming from the station.
            c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, StationID, "
                                     "RevenueID, ItemID, SectionID, Quantity, Amount, RequestDate, RecordStatus, ReferenceNum) "
                                     "VALUES (?, ?, ?, 'I', '310', '3A', 'LB', ?, ?, ?, ?, ?, ?, ?)"),
                      {stationLine, idNum, QLatin1String(l.hospNum), QLatin1String(l.exam), section, QLatin1String(l.quantity), amount, when,
                       QLatin1String(l.status) == QLatin1String("R") ? stationRevokedStatus() : stationProcessedStatus(), refNum});
        } else if (QLatin1String(l.type) != QLatin1String("Cash Patient"))
            c.execute(QStringLiteral("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RequestDate, RevenueID, UserID, RefNum) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 'LB', '1001', ?)"),
                      {QLatin1String(l.hospNum), idNum, QLatin1String(l.exam), amount, QLatin1String(l.quantity), when, refNum});

        // Works on the current line, whose slip, patient and table it takes from the loop by
        // reference. Patient type, room and doctor are fixed to those of an admission, which holds
        // because cash lines leave the pass before the first call. The amount comes in ready
        // signed, so a reversal is simply a call with negative quantity and money.
        const auto bill = [&](const QString& revenue, const QString& item, const QString& quantity, const QVariant& money) {
            c.execute(QStringLiteral("INSERT INTO %1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, RoomID, "
                                     "PatientType, DoctorID, PostedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1001', '310', 'I', 'D012', ?)")
                          .arg(billTableFor(idNum)),
                      {QLatin1String(l.hospNum), idNum, when, revenue, item, quantity, refNum, money, when});
        };
        if (QLatin1String(l.type) == QLatin1String("Cash Patient")) {
            // A profile is one assessment item at its price.
            const bool member = *l.profile;
            // Exam 29 on LB2600906 writes item 33 at 900.00, and exams 30 to 32 then find the key
            // and write nothing. The slip ends up with six laboratory rows but three assessment
            // rows.
            if (!member || !billedProfiles.contains(refNum + QLatin1String(l.profile))) {
                if (member)
                    billedProfiles << refNum + QLatin1String(l.profile);
                c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, Quantity, HospNum, "
                                         "RefNum, IdNum, RevenueID, Posted) VALUES ('BALTAZAR, NORMA', ?, ?, '1001', ?, ?, ?, ?, ?, 'LB', 1)"),
                          {QLatin1String(member ? l.profile : l.exam),
                           member ? QVariant::fromValue(Money::fromText(QStringLiteral("900.00"))) : amount, when,
                           member ? QStringLiteral("1") : QLatin1String(l.quantity), QLatin1String(l.hospNum), refNum, idNum});
            }
            // Cash charges stand on the assessment alone, so the bill lines, reversals and
            // reader's fees below are never reached for them.
            continue;
        }
        if (*l.profile) {
            // On LB2600901 the four members of profile 33 together leave one bill line of 900.00.
            if (!billedProfiles.contains(refNum + QLatin1String(l.profile))) {
                billedProfiles << refNum + QLatin1String(l.profile);
                bill(QStringLiteral("LB"), QLatin1String(l.profile), QStringLiteral("1"), QVariant::fromValue(Money::fromText(QStringLiteral("900.00"))));
            }
        } else {
            bill(QStringLiteral("LB"), QLatin1String(l.exam), QLatin1String(l.quantity), amount);
            // A cancelled charge keeps its bill line and gets an opposite one beside it: exam 27
            // has 1 at 150.00 and -1 at -150.00, which add up to nothing. The minus is put in
            // front of the quantity text, so that text must not have a sign already. Profile
            // members do not come this way and would not be reversed.
            if (QLatin1String(l.status) == QLatin1String("R"))
                bill(QStringLiteral("LB"), QLatin1String(l.exam), QStringLiteral("-") + QLatin1String(l.quantity),
                     QVariant::fromValue(-Money::fromText(QLatin1String(l.amount))));
        }
        // The fee is billed apart from the exam, with the reader's code as the item: exam 57
        // leaves 80.00 under LB and 200.00 under PF for D013.
        if (*l.reader)
            bill(QStringLiteral("PF"), QLatin1String(l.reader), QStringLiteral("1"), QVariant::fromValue(Money::fromText(QLatin1String(l.fee))));
    }
    // Selecting from the laboratory table picks up the RequestNum that the row has there. One line
    // matches, exam 27, and its cancellation is dated the same as its charge.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, EmployeeCode, Reason) "
                             "SELECT RequestNum, RefNum, TransDate, '1001', '1002', 'WRONG PATIENT' FROM LABORATORY..tbLabMaster "
                             "WHERE RefNum = 'LB2600901' AND RequestStatus = 'R'"));
    // The paid cash slip's official receipt, and the next credit-memo advice
    // number (LB57).
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-7741' WHERE RefNum = 'LB2600906'"));
    // Must be the same number as on the laboratory rows just above, so that the slip shows one
    // receipt on both sides.
    c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR-7741' WHERE RefNum = 'LB2600906'"));
    // Has no WHERE, so it sets every row of the table, and it does nothing if the table is still
    // empty.
    c.execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET CMAdvisenum = 57"));
    // The billed admission 26001205 may still have charges cancelled; the
    // discharged 26001108 may not, and its account is closed.
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillCancelPermission (IdNum, GrantedBy, GrantedDate) VALUES ('26001205', '1001', ?)"), {when});
    // This is the admission of slip LB2600903. DepartmentID is left blank, so the row names no
    // single department.
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillAccountClosed (IdNum, DepartmentID, ClosedDate, ClosedBy) VALUES ('26001108', '', ?, '1001')"),
              {when});
}

} // namespace lab::databases
