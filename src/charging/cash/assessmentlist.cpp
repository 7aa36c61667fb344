/*
 * Serves the assessment list's actions: it reads the payment state from the status text, revokes
 * an assessment, and prepares a reprint by filling the employee's work rows and building the
 * slip's values. A revoke first tries the stored procedure and looks at the rows only if that
 * fails.
 */
#include "charging/cash/assessmentlist.h"
#include "charging/posting/workslip.h"
#include "platform/db/transaction.h"

namespace lab::cash {

PaymentState paymentStateOf(const QString& status)
{
    const QString s = status.trimmed();
    // Only the first two letters count here, so "or 123" is paid, whereas "REVOKED" below must be
    // the whole text.
    if (s.startsWith(QLatin1String("OR"), Qt::CaseInsensitive))
        return PaymentState::Paid;
    if (s.compare(QLatin1String("REVOKED"), Qt::CaseInsensitive) == 0)
        return PaymentState::Revoked;
    return PaymentState::Open;
}

RevokeOutcome revokeAssessment(db::Connection& c, const QString& number, const QString& patientNumber)
{
    try {
        // When the call throws, this transaction is already gone before the handler runs, so the
        // query there works outside it.
        db::Transaction tx(c);
        c.call(QStringLiteral("laboratory..Lab_CancelAssessment"), {number.trimmed(), patientNumber.trimmed()});
        tx.commit();
        return RevokeOutcome::Revoked;
    } catch (const db::DbError&) {
        // The refusal says why in words; the rows say it for sure.
        const db::Recordset rs = c.query(QStringLiteral("SELECT MAX(COALESCE(ORNumber, '')) AS ORNumber, "
                                                        "MIN(CASE WHEN Status = 'R' THEN 1 ELSE 0 END) AS Revoked, COUNT(*) AS Items "
                                                        "FROM BILLING..tbCashAssessment WHERE RefNum = ?"),
                                         {number.trimmed()});
        // An aggregate query answers one row even when nothing matches, so the item count tells
        // whether the assessment exists.
        if (!rs.isEmpty() && rs.first().integer(QStringLiteral("Items")) > 0) {
            // MAX finds a receipt number on any row, and payment is tested before revocation.
            if (!rs.first().text(QStringLiteral("ORNumber")).isEmpty())
                return RevokeOutcome::AlreadyPaid;
            // MIN gives 1 only if every row has status R; one row with another status makes it 0,
            // and the original error is thrown on.
            if (rs.first().integer(QStringLiteral("Revoked")) == 1)
                return RevokeOutcome::AlreadyRevoked;
        }
        throw;
    }
}

QString fillReprintWorkRows(db::Connection& c, const QString& number, const QString& employeeCode)
{
    const db::Recordset rs = c.call(QStringLiteral("Lab_GetAssessment_Reprint"), {number.trimmed()});
    QList<posting::WorkSlipLine> lines;
    QString package;
    for (const db::Row r : rs) {
        posting::WorkSlipLine l;
        l.code = r.text(QStringLiteral("Code"));
        l.description = r.text(QStringLiteral("Exam"));
        // Read as money to keep the decimals: 1.50 becomes 150 cents, taken as 150 hundredths.
        l.quantity = databases::Quantity::hundredths(r.money(QStringLiteral("Quantity")).cents());
        l.amount = r.money(QStringLiteral("Amount"));
        lines << l;
        package = r.text(QStringLiteral("Package"));
    }
    posting::writeChargeSlipWorkRows(c, employeeCode, lines);
    return package;
}

QVariantList assessSlipParameters(const AssessSlipValues& v)
{
    const QString empty;
    // The values are matched by position, so the empty ones must stay to hold their places.
    return {v.patientName, empty, empty, v.number, empty, empty, empty, empty, v.medTechName,
            QVariant(v.serverNow.date()), v.hospitalTitle, v.hospitalAddress, QStringLiteral("Duplicate Copy"),
            QVariant(v.serverNow), v.package, v.employeeCode, v.hospitalTin};
}

} // namespace lab::cash
