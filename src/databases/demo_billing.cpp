/*
 * Turns the laboratory request lines of one slip into bill lines, one line at a time in RequestNum
 * order. Each pass writes the line through writeBillLines, reads back its BillLineID and moves its
 * posting date to the time of the charge. A line with status R or C is then reversed through
 * reverseLine and the reversal is redated. The id ties these steps together, so their order within
 * a pass must stay.
 */
#include "databases/demo_billing.h"

#include "databases/billreversal.h"
#include "databases/postingrows.h"
#include "databases/postingwrites.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"

namespace lab::databases {

using namespace lab::db;

void billDemoSlip(Connection& c, const QString& refNum, const QDateTime& reversedAt)
{
    const auto L = [](const char* s) { return QString::fromLatin1(s); };
    const Recordset lines = c.query(L("SELECT HospNum, IdNum, ItemID, Quantity, Amount, UserID, RoomID, PatientType, DoctorID, TransDate, ORNum, "
                                      "RequestStatus FROM LABORATORY..tbLabMaster WHERE RefNum = ? ORDER BY RequestNum"),
                                    {refNum});
    for (const Row r : lines) {
        BillRow bill;
        bill.hospNum = r.text(L("HospNum")).trimmed();
        bill.idNum = r.text(L("IdNum")).trimmed();
        bill.transDate = r.dateTime(L("TransDate"));
        bill.revenueId = L("LB");
        bill.itemId = r.text(L("ItemID")).trimmed();
        // Money serves as the two-decimal parser here: a quantity of 2.5 reads as 250 cents and so
        // becomes 250 hundredths.
        bill.quantity = Quantity::hundredths(Money::fromVariant(r.value(L("Quantity"))).cents());
        bill.refNum = refNum;
        bill.amount = r.money(L("Amount"));
        bill.userId = r.text(L("UserID")).trimmed();
        bill.roomId = r.text(L("RoomID")).trimmed();
        bill.patientType = r.text(L("PatientType")).trimmed();
        bill.doctorId = r.text(L("DoctorID")).trimmed();
        bill.specialFlag = r.text(L("ORNum")).trimmed().isEmpty() ? L("False") : L("0");
        writeBillLines(c, {bill});
        const QString table = billTableFor(bill.idNum);
        // Takes the newest line for this admission, slip and exam that is not itself a reversal.
        // An exam that stands twice on the slip therefore gets its own line on each pass, provided
        // later lines get higher ids.
        const qint64 id = c.scalar(L("SELECT MAX(BillLineID) FROM %1 WHERE IdNum = ? AND RefNum = ? AND ItemID = ? AND ReversesLineID IS NULL").arg(table),
                                   {bill.idNum, refNum, bill.itemId})
                              .toLongLong();
        // Posted when charged, not when the demo was written.
        c.execute(L("UPDATE %1 SET PostedDate = ? WHERE BillLineID = ?").arg(table), {bill.transDate, id});
        const QString status = r.text(L("RequestStatus")).trimmed().toUpper();
        if (status != L("R") && status != L("C"))
            continue;
        reverseLine(c, bill.idNum, refNum, id, BillLineKind::Exam, bill.itemId);
        // A line charged at 08:00 is taken back at 09:00 when no valid reversedAt is given.
        const QDateTime back = reversedAt.isValid() ? reversedAt : bill.transDate.addSecs(3600);
        c.execute(L("UPDATE %1 SET TransDate = ?, PostedDate = ? WHERE ReversesLineID = ?").arg(table), {back, back, id});
    }
}

} // namespace lab::databases
