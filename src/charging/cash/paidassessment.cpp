/*
 * Reads what a receipt paid for and decides whether those items still wait to be taken up. One
 * query feeds both the assessment and the taken-up test, so the two agree on which rows are
 * waiting. The remaining functions choose the slip number to print under and build the texts shown
 * to the user.
 */
#include "charging/cash/paidassessment.h"
#include "databases/postingrows.h"
#include "lookup/requestform.h"

namespace lab::cash {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

// The posted slip wins only when the receipt is given, a request form is found and its slip number
// differs from the assessment's. In the other cases the caller's own numbers are returned,
// trimmed.
PaidRequestSlip paidRequestSlip(db::Connection& c, const QString& assessmentNum, const QString& hospNum, const QString& orNumber)
{
    // The slip a receipt paid: the request form finds it the same way.
    if (!orNumber.trimmed().isEmpty())
        if (const auto posted = lookup::findRequestForm(c, QString(), orNumber);
            posted && posted->chargeSlip.trimmed() != assessmentNum.trimmed())
            return {posted->chargeSlip.trimmed(), posted->idNumber.trimmed()};
    return {assessmentNum.trimmed(), hospNum.trimmed()};
}

PaidAssessment readPaidAssessment(db::Connection& c, const QString& orNumber)
{
    PaidAssessment p;
    p.orNumber = orNumber.trimmed();
    if (p.orNumber.isEmpty())
        return p;
    // Kind is cast straight to PatientKind, so the numbers 2, 1 and 0 must match that enum's
    // values. An IdNum present in both patient tables counts as 2, because tbPatient is tested
    // first. NULL in Status or RevenueID does not exclude a row.
    const db::Recordset rs = c.query(
        L("SELECT a.RefNum, a.HospNum, a.IdNum, a.PatientName, a.DoctorID, a.DoctorName, a.ItemID, a.Quantity, a.Amount, a.SpecimenID, a.Stat, "
          "a.Extra20, a.Fee, "
          "CASE WHEN EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient x WHERE x.IdNum = a.IdNum) THEN 2 "
          "WHEN EXISTS (SELECT 1 FROM PATIENT_DATA..tbOutPatient o WHERE o.IdNum = a.IdNum) THEN 1 ELSE 0 END AS Kind "
          "FROM BILLING..tbCashAssessment a WHERE a.ORNumber = ? AND a.Posted = 0 AND COALESCE(a.Status, '') <> 'R' "
          "AND COALESCE(a.RevenueID, 'LB') = 'LB' ORDER BY a.RefNum, a.LineNo, a.AssessmentID"),
        {p.orNumber});
    for (const db::Row r : rs) {
        // True for the first row only, since each turn appends an item; the patient and doctor
        // therefore come from the row with the lowest RefNum.
        if (p.items.isEmpty()) {
            p.refNum = r.text(L("RefNum")).trimmed();
            p.hospNum = r.text(L("HospNum")).trimmed();
            p.idNum = r.text(L("IdNum")).trimmed();
            p.patientName = r.text(L("PatientName")).trimmed();
            p.doctorId = r.text(L("DoctorID")).trimmed();
            p.doctorName = r.text(L("DoctorName")).trimmed();
            p.kind = PatientKind(r.integer(L("Kind")));
        }
        PaidItem i;
        i.code = r.text(L("ItemID")).trimmed();
        // Whole units only: 2.00 is 200 hundredths and gives 2, 1.50 gives 1, and 0.50 or
        // NULL-like zero falls back to 1.
        const qint64 quantity = r.money(L("Quantity")).cents() / 100;
        i.quantity = quantity > 0 ? quantity : 1;
        i.amount = r.money(L("Amount"));
        i.specimenId = r.text(L("SpecimenID")).trimmed();
        i.stat = r.text(L("Stat")).trimmed().compare(L("Y"), Qt::CaseInsensitive) == 0;
        i.readerCode = r.text(L("Extra20")).trimmed();
        // A fee counts only with a reader named on the same row; otherwise it is 0 whatever the
        // column holds.
        i.fee = i.readerCode.isEmpty() ? Money() : r.money(L("Fee"));
        p.items << i;
    }
    return p;
}

// Money serves as a carrier of hundredths here: a quantity of 1.5 becomes 150 and is shown as
// "1.50".
QString paidQuantityText(const QVariant& quantity)
{
    return databases::Quantity::hundredths(Money::fromVariant(quantity).cents()).text();
}

QString alreadyTakenUpMessage(const QString& orNumber)
{
    return L("The paid items of OR %1 have been taken up already.").arg(orNumber.trimmed());
}

// Two conditions must hold: no row still waits, and at least one was posted. With one of two rows
// posted the answer is false, and an unknown receipt also gives false because its count is 0.
bool receiptTakenUp(db::Connection& c, const QString& orNumber)
{
    const QString n = orNumber.trimmed();
    if (n.isEmpty() || !readPaidAssessment(c, n).empty())
        return false;
    return c.scalar(L("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE ORNumber = ? AND Posted <> 0 AND COALESCE(RevenueID, 'LB') = 'LB'"),
                    {n}).toInt() > 0;
}

QString walkInCounterNeededMessage(const PaidAssessment& p)
{
    return L("%1 (OR %2) is a walk-in, and this workstation is not set up as a walk-in counter: its paid items can be taken up "
             "only at a walk-in counter.")
        .arg(p.patientName, p.orNumber);
}

QString patientNotFoundMessage(const PaidAssessment& p)
{
    return L("The patient of OR %1 (%2, %3) was not found; the paid items cannot be taken up.").arg(p.orNumber, p.patientName, p.lookUpText());
}

} // namespace lab::cash
