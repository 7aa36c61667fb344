#include "corrections/refund.h"

#include "corrections/cancellation.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::corrections {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

PanelRules refundRules()
{
    PanelRules r{{L("1"), L("X"), L("P"), QString()}, false, false, false, false};
    r.creditMemoStatus = true;
    return r;
}

QString drawAdviceNumber(db::Connection& c)
{
    // A counter without value counts 0: give it one before the advance, so
    // that the advance itself stays one atomic statement.
    c.execute(L("UPDATE BILLING..tbAssessmentNum SET CMAdvisenum = 0 WHERE CMAdvisenum IS NULL"));
    return L("LB") + QString::number(db::advanceCounter(c, L("BILLING..tbAssessmentNum"), L("CMAdvisenum")) - 1);
}

RefundOutcome refundRequests(db::Connection& c, const RefundRun& run)
{
    RefundOutcome out;
    try {
        out.adviceNumber = drawAdviceNumber(c);
        db::Transaction tx(c);
        c.execute(L("DELETE FROM LABORATORY..tbLabCreditMemo WHERE UserID = ?"), {run.employee});
        for (const QString& request : run.requests) {
            const db::Recordset line = c.call(L("Laboratory..Lab_Cancel_ForRefund"), {request.trimmed(), run.employee, out.adviceNumber});
            const db::Row l = line.first();
            // The refund of a line is the stored line's amount, never a
            // price times a quantity or the grid's text.
            c.call(L("BILLING..spCash_SaveCMAdvise"),
                   {L("LB"), out.adviceNumber, run.orNumber.trimmed() + L(" "), run.patientName.trimmed(), l.text(L("ItemID")),
                    l.value(L("Amount")), l.text(L("Quantity")), l.value(L("Amount")), run.employee + L(" ")});
        }
        tx.commit();
    } catch (const db::DbError& e) {
        out.error = e.description();
        return out;
    }
    LogUserUpdate(c, run.employee, L("CANCEL REQUESTS ") + run.chargeSlip);
    return out;
}

QVariantList refundFormParameters(const QString& patientName, const QString& employeeName, const QString& accountNum,
                                  const QString& employeeCode, const QString& chargeSlip)
{
    return {patientName, employeeName, accountNum, employeeCode, L("CASHIER"), L("LABORATORY RECEPTION AREA"), chargeSlip};
}

} // namespace lab::corrections
