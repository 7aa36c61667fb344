// Demo requests to acknowledge by printing: the walk-in paid three days ago
// already printed (the one paid today waits); an out-patient who paid at the
// cashier before the exams were charged (prepaid); two exams charged to the
// cholecystectomy package admission.
#include "databases/databases.h"
#include "platform/core/money.h"

#include <QDateTime>

namespace lab::databases {

using namespace lab::db;

void loadCashCommunicationDemoData(Connection& c)
{
    const QDateTime now = c.serverNow();
    c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET Printed = 'Y' WHERE RefNum = 'C1180L'"));

    const QDateTime paid = now.addDays(-1).addSecs(-3600);
    c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, DoctorID, "
                             "HospNum, RefNum, IdNum, RevenueID, Service, ORNumber, Posted) "
                             "VALUES ('GARCIA, ANA DIZON', '22', 120, '1001', ?, 0, 1, 'D015', '100234', 'C1196L', '26-0501B', 'LB', 0, "
                             "'778950', 0)"),
              {paid});

    struct Line { const char* hospNum; const char* idNum; const char* item; const char* amount; const char* refNum; int hoursAgo; };
    const Line lines[] = {
        {"100234", "26-0501B", "22", "120.00", "C1196L", 20},
        {"100235", "26001203", "1", "250.00", "LB2600951", 5},
        {"100235", "26001203", "27", "150.00", "LB2600951", 5},
    };
    for (const Line& l : lines) {
        const QDateTime when = now.addSecs(-3600 * l.hoursAgo);
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RequestDate, RevenueID, UserID, "
                                 "RefNum, TransDate) VALUES (?, ?, ?, ?, 1, ?, 'LB', '1001', ?, ?)"),
                  {QLatin1String(l.hospNum), QLatin1String(l.idNum), QLatin1String(l.item), QVariant::fromValue(Money::fromText(QLatin1String(l.amount))), when,
                   QLatin1String(l.refNum), when});
        // The package admission's charges stand on its bill and in the
        // laboratory, a bill line for every request line; the prepaid
        // request's slip is its assessment until the posting.
        if (QLatin1String(l.refNum) != QLatin1String("C1196L"))
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, DoctorID, "
                                     "Stat, RefNum, Quantity, RequestDate, RequestStatus, TransDate, PrintStatus, OPService) "
                                     "VALUES (?, ?, ?, ?, '1001', 'I', '205', 'D010', 'N', ?, 1, ?, 'X', ?, '', 'N')"),
                      {QLatin1String(l.hospNum), QLatin1String(l.idNum), QLatin1String(l.item),
                       QVariant::fromValue(Money::fromText(QLatin1String(l.amount))), QLatin1String(l.refNum), when, when});
        if (QLatin1String(l.refNum) != QLatin1String("C1196L"))
            c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, "
                                     "UserID, RoomID, PatientType, DoctorID, PostedDate) VALUES (?, ?, ?, 'LB', ?, 1, ?, ?, '1001', '205', 'I', "
                                     "'D010', ?)"),
                      {QLatin1String(l.hospNum), QLatin1String(l.idNum), when, QLatin1String(l.item), QLatin1String(l.refNum),
                       QVariant::fromValue(Money::fromText(QLatin1String(l.amount))), when});
    }
}

} // namespace lab::databases
