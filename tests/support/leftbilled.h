#pragma once

// A walk-in's paid slip as an older program left it: a profile charged twice
// and paid on one receipt, taken up at the counter; its F8, cancelling one
// charge as if unpaid, cancelled the members of both charges but reversed
// only one of them. The other charge stays billed under cancelled requests,
// its money neither billed rightly nor given back.

#include "databases/requestrules.h"
#include "platform/db/connection.h"

#include <QStringList>

namespace lab::test {

struct LeftBilledSlip {
    QString slip, idNum, receipt;
    qint64 firstLine = 0, secondLine = 0;   // the two charges, in the order billed
    QStringList firstUnit, secondUnit;      // their members' requests
};

// LIPID (four members, 1,248.00 a charge) charged twice on the slip and
// paid on the receipt (the two paid rows of assessment A-79, patient "CRUZ,
// LEA"): every member cancelled ("R", no cash cancellation), no refund, and
// one reversal of 1,248.00, of the first charge (naming its line, or none as
// the older program wrote it). The master lines name no bill line.
inline LeftBilledSlip writePaidProfileTwiceLeftBilled(db::Connection& c, bool reversalNamesLine, const QString& slip = QStringLiteral("LB5406"),
                                                      const QString& idNum = QStringLiteral("W1236C"), const QString& receipt = QStringLiteral("OR-D2"))
{
    LeftBilledSlip out;
    out.slip = slip;
    out.idNum = idNum;
    out.receipt = receipt;
    const QString bill = databases::billTableFor(idNum);
    const auto billLine = [&](int quantity, const char* amount, const QVariant& reverses) {
        c.execute(QStringLiteral("INSERT INTO ") + bill
                      + QStringLiteral(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID) "
                                       "VALUES ('H0906', ?, getdate(), 'LB', 'LIPID', ?, ?, ?, '1002', ?)"),
                  {idNum, quantity, slip, QString::fromLatin1(amount), reverses});
        return c.scalar(QStringLiteral("SELECT MAX(BillLineID) FROM ") + bill).toLongLong();
    };
    out.firstLine = billLine(1, "1248.00", QVariant());
    out.secondLine = billLine(1, "1248.00", QVariant());
    for (QStringList* unit : {&out.firstUnit, &out.secondUnit})
        for (const char* member : {"TG", "CHOL", "HDL", "LDL"}) {
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, ProfileID, RequestStatus, "
                                     "ORNum, TransDate, RequestDate) VALUES ('H0906', ?, ?, 312, ?, 1, 'LIPID', 'R', ?, getdate(), getdate())"),
                      {idNum, QString::fromLatin1(member), slip, receipt});
            *unit << c.scalar(QStringLiteral("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, CashFlag) "
                                     "VALUES (?, ?, getdate(), '1001', '')"),
                      {unit->last(), slip});
        }
    billLine(-1, "-1248.00", reversalNamesLine ? QVariant(out.firstLine) : QVariant());
    for (int row = 0; row < 2; ++row)
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, Quantity, RefNum, IdNum, RevenueID, ORNumber, "
                                 "Status) VALUES ('CRUZ, LEA', 'LIPID', 1248, 1, 'A-79', ?, 'LB', ?, '')"),
                  {idNum, receipt});
    return out;
}

} // namespace lab::test
