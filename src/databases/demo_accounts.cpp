// Demo discharge notices: the wards have asked the laboratory to clear a few
// admissions, one of them with laboratory requests still waiting, and one
// notice was cleared yesterday.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void loadAccountDemoData(Connection& c)
{
    // Daily room rates by room class, for the statement of account; the
    // suite above the private rooms of its class.
    c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoRoom SET RoomRate = CASE RoomClassID WHEN 'A' THEN 3500 WHEN 'B' THEN 2200 "
                             "WHEN 'C' THEN 1200 WHEN 'D' THEN 6000 ELSE 800 END"));
    c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoRoom SET RoomRate = 5000 WHERE RoomID = '301'"));
    const QDateTime now = c.serverNow();
    struct Notice { const char* id; const char* nurse; const char* remarks; int minutesAgo; bool cleared; };
    const Notice notices[] = {
        // 26001201 still has station lines waiting: the clearance refuses it.
        {"26001201", "REYES, ANA", "MAY GO HOME AFTER LUNCH", 25, false},
        {"26001204", "SORIANO, LIZA", "FOR DISCHARGE TODAY", 50, false},
        {"26001206", "TAN, CARLO", "MGH; FOLLOW-UP IN 1 WEEK", 80, false},
        {"26001205", "REYES, ANA", "BILLED; FOR DISCHARGE", 26 * 60, true},
    };
    for (const Notice& n : notices) {
        const QDateTime issued = now.addSecs(-60 * n.minutesAgo);
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDischargeNotice (IdNum, DepartmentID, Addressee, NoticeDate, OrderedDate, "
                                 "DischargeNurse, Remarks, ClearDate, UserID, ClearRemarks, ClearedAt) VALUES (?, 'LB', '', ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QLatin1String(n.id), issued, issued.addSecs(-30 * 60), QLatin1String(n.nurse), QLatin1String(n.remarks),
                   n.cleared ? QVariant(issued.addSecs(45 * 60)) : QVariant(), n.cleared ? QVariant(QStringLiteral("1001")) : QVariant(),
                   n.cleared ? QVariant(QStringLiteral("NO PENDING REQUEST")) : QVariant(),
                   n.cleared ? QVariant(QStringLiteral("labtech")) : QVariant()});
    }
}

} // namespace lab::databases
