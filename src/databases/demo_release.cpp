// The demo hospital's request-status lines: two charge slips of ward
// requests, today's and yesterday's, with lines tagged for release, lines
// with a result waiting to be tagged, a cancelled line and lines without a
// result; reagents issued for one resulted line; the reagent credit-memo
// counter.
#include "databases/databases.h"
#include "databases/demo_billing.h"
#include "platform/core/money.h"

#include <algorithm>
#include <tuple>

namespace lab::databases {

using namespace lab::db;

// Takes each line along the path of a real request: the ward's row, the laboratory's row, then a
// result, a cancellation, a release tag or reagents as its fields say. Billing waits until the
// loop is over, because it works by slip and a slip's lines must all be on file.
void loadReleaseDemoData(Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO INVENTORY..tbinvchargeslip (CreditMemo) VALUES (700)"));

    struct Line {
        int daysAgo;
        const char* refNum; const char* idNum; const char* hospNum; const char* room; const char* doctor;
        const char* stationNum; const char* exam; const char* description; const char* section; const char* amount;
        const char* result;  // empty: no result yet
        // verified counts only when there is a result, but tagged and cancelled are applied
        // regardless, so the rows themselves must be consistent.
        bool verified; bool tagged; bool cancelled;
    };
    // stationNum must differ in each row, since the lookup and the release update below find their
    // record by it. Rows with the same refNum form one slip and share its day.
    const Line lines[] = {
        {0, "LB2600301", "26001202", "100233", "310", "D012", "NR260050", "22", "FASTING BLOOD SUGAR", "2", "120.00", "5.4", true, true, false},
        {0, "LB2600301", "26001202", "100233", "310", "D012", "NR260051", "27", "CREATININE", "2", "150.00", "88", true, false, false},
        {0, "LB2600301", "26001202", "100233", "310", "D012", "NR260052", "43", "POTASSIUM", "2", "220.00", "4.1", false, false, false},
        {0, "LB2600301", "26001202", "100233", "310", "D012", "NR260053", "26", "BLOOD UREA NITROGEN", "2", "150.00", "", false, false, false},
        {1, "LB2600302", "26001202", "100233", "310", "D012", "NR260060", "1", "COMPLETE BLOOD COUNT", "1", "250.00", "", false, false, true},
        {1, "LB2600302", "26001202", "100233", "310", "D012", "NR260061", "74", "C-REACTIVE PROTEIN", "4", "450.00", "12", false, false, false},
        {1, "LB2600302", "26001202", "100233", "310", "D012", "NR260062", "52", "TROPONIN I", "2", "1500.00", "", false, false, false},
    };
    // At noon today's lines are dated 07:40, at 08:15 they are dated 07:15, and at 00:20 they fall
    // on 23:20 of the evening before.
    const QDateTime now = c.serverNow();
    const QDate today = now.date();
    for (const Line& l : lines) {
        // Today's requests came in at twenty to eight, or an hour ago when
        // the demo is written earlier in the morning: never after the clock.
        const QDateTime when = std::min(QDateTime(today.addDays(-l.daysAgo), QTime(7, 40)), now.addSecs(-3600));
        const Money amount = Money::fromText(QLatin1String(l.amount));
        // The ward asked half an hour before the laboratory processed the line, so 07:40 here goes
        // with a request at 07:10. The release flag starts at 0 and is raised further down for
        // tagged lines.
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, StationID, "
                                 "RevenueID, DoctorID, RequestDate, ItemID, Description, SectionID, Quantity, Amount, RecordStatus, "
                                 "ProcessedDate, ProcessedBy, ReferenceNum, forLabRelease) "
                                 "VALUES (?, ?, ?, 'I', ?, '3E', 'LB', ?, ?, ?, ?, ?, 1, ?, ?, ?, '1001', ?, 0)"),
                  {QLatin1String(l.stationNum), QLatin1String(l.idNum), QLatin1String(l.hospNum), QLatin1String(l.room), QLatin1String(l.doctor),
                   when.addSecs(-1800), QLatin1String(l.exam), QLatin1String(l.description), QLatin1String(l.section),
                   QVariant::fromValue(amount), QLatin1String(l.cancelled ? "R" : "X"), when, QLatin1String(l.refNum)});
        // RequestNum is not among the columns because the database assigns it. Even the cancelled
        // line goes in with status 'X' and is changed later.
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, DoctorID, Stat, "
                                 "RefNum, Quantity, RequestDate, SpecimenID, NurseRequestNum, RequestStatus, TransDate, PrintStatus, OPService) "
                                 "VALUES (?, ?, ?, ?, '1001', 'I', ?, ?, 'N', ?, 1, ?, '2', ?, 'X', ?, '', 'N')"),
                  {QLatin1String(l.hospNum), QLatin1String(l.idNum), QLatin1String(l.exam), QVariant::fromValue(amount), QLatin1String(l.room),
                   QLatin1String(l.doctor), QLatin1String(l.refNum), when, QLatin1String(l.stationNum), when});
        // Reads the assigned number back through the ward's number; MAX takes the newest row
        // should an older one carry the same ward number.
        const qint64 requestNum = c.scalar(QStringLiteral("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE NurseRequestNum = ?"),
                                           {QLatin1String(l.stationNum)})
                                      .toLongLong();
        // Tests the first character, so an empty string skips both calls. The result is saved
        // before it is verified, and under another user: 1002 enters, 1001 verifies. Potassium and
        // C-reactive protein stop after the save.
        if (*l.result) {
            c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"), {requestNum, QStringLiteral("1002"), QLatin1String(l.result)});
            if (l.verified)
                c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Verify"), {requestNum, QStringLiteral("1001")});
        }
        // Only the laboratory's row needs changing, as the ward's row was already inserted with
        // 'R'.
        if (l.cancelled)
            c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {requestNum});
        // RequestNum in this table is the ward's number, so the update binds stationNum; the local
        // requestNum is the laboratory's and would not match.
        if (l.tagged)
            c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET forLabRelease = 1, LabReleaseDate = getdate(), "
                                     "LabReleaseUser = '1001' WHERE RequestNum = ?"),
                      {QLatin1String(l.stationNum)});
        // The potassium was run with two reagents from the laboratory's stock.
        if (QLatin1String(l.exam) == QLatin1String("43")) {
            // Amount is stored as written and not multiplied by the quantity: half a unit of
            // RG-CAL-STD costs 12.50, and the two issues come to 47.50. They hang on the exam
            // code, so a second line for exam 43 would get them too.
            for (const auto& [item, qty, cost] : {std::tuple{"RG-K-ISE", "1", "35.00"}, std::tuple{"RG-CAL-STD", "0.5", "12.50"}})
                c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabReagentIssue (RefNum, IdNum, HospNum, RequestNum, ItemID, Quantity, Amount, "
                                         "LocationID, IssueDate) VALUES (?, ?, ?, ?, ?, ?, ?, 'LAB-STOCK', ?)"),
                          {QLatin1String(l.refNum), QLatin1String(l.idNum), QLatin1String(l.hospNum), requestNum, QLatin1String(item),
                           QLatin1String(qty), QVariant::fromValue(Money::fromText(QLatin1String(cost))), when});
        }
    }
    // Each line on the admission's bill, the cancelled one taken back.
    for (const char* slip : {"LB2600301", "LB2600302"})
        billDemoSlip(c, QLatin1String(slip));
}

} // namespace lab::databases
