/*
 * Turns database counters into printed charge-slip numbers and reserves each one so that it is
 * handed out once. Both ways in check the preconditions, advance the scheme's counter and format
 * the value. drawChargeSlipNumber then reserves at once and loops past taken numbers, while
 * advanceChargeSlipCounter leaves the reserving to the caller's save, which goes through
 * reserveDrawnNumber and, when that answers false, rolls back and calls drawAgain. The reservation
 * table is shared by the schemes and keyed by the printed text, so two counters that print alike
 * cannot both keep a number.
 */
#include "charging/posting/chargeslipnumbers.h"
#include "databases/requestrules.h"
#include "platform/db/transaction.h"

namespace lab::posting {

namespace {
// Numbers are used by hand-entered series and by other schemes of the same
// form; a run of used numbers longer than this means a counter set wrong,
// which drawing on would not mend.
constexpr int kMaxDraws = 1000;

// The text stored in the reservation row's Scheme column; it records where a number came from and
// takes no part in deciding whether the number is free.
QString schemeName(ChargeSlipScheme scheme)
{
    switch (scheme) {
    case ChargeSlipScheme::PerUserSeries: return QStringLiteral("SERIES");
    case ChargeSlipScheme::InvoiceFormat: return QStringLiteral("INVOICE");
    case ChargeSlipScheme::PlainCounter: return QStringLiteral("COUNTER");
    case ChargeSlipScheme::AssessmentNumber: return QStringLiteral("ASSESSMENT");
    case ChargeSlipScheme::RefundAdvice: return QStringLiteral("ADVICE");
    case ChargeSlipScheme::ReagentCreditMemo: return QStringLiteral("REAGENTCM");
    }
    return QString();
}

// Takes the number for this draw in one statement, a short transaction of
// its own or one of the save's statements: refused when it stands on a
// posting already or another draw reserved it first, under this scheme or
// another that prints the same text.
bool reserveNumber(db::Connection& c, const QString& number, ChargeSlipScheme scheme, const QString& employeeCode)
{
    QVariantList values{number, schemeName(scheme), employeeCode.trimmed()};
    // The values follow the order of the question marks: three for the selected columns, then the
    // number once for each place the used condition looks in. Both come from the same databases
    // helpers and must stay in step.
    values << QVariantList(databases::chargeSlipUsePlaces(), number);
    // No row is inserted when the number is in use or when its reservation exists, so a row count
    // of 1 is the only success and the caller cannot tell the two refusals apart.
    return c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabNumberReservation (Number, Scheme, EmployeeCode, ReservedOn) "
                                    "SELECT ?, ?, ?, getdate() WHERE NOT ")
                         + databases::chargeSlipUsedCondition() + QStringLiteral(" ON CONFLICT (Number) DO NOTHING"),
                     values)
           == 1;
}
} // namespace

QString perUserSeriesNumber(qint64 value) { return QStringLiteral("C%1L").arg(value); }

QString invoiceNumber(qint64 value, bool numericPatientId)
{
    // Twelve is a minimum width: 42 with a numeric id gives LB2000000000042, and a longer value is
    // printed whole, not cut.
    return (numericPatientId ? QStringLiteral("LB2") : QStringLiteral("LB1")) + QStringLiteral("%1").arg(value, 12, 10, QLatin1Char('0'));
}

// Prints the same form as the per-user series, so value 7 of either counter is C7L; the shared
// reservation lets only one of them have it.
QString plainCounterNumber(qint64 value) { return QStringLiteral("C%1L").arg(value); }

QString assessmentNumber(qint64 value) { return QStringLiteral("LB%1").arg(value); }

bool isNumericPatientId(const QString& patientId)
{
    bool ok = false;
    const QString t = patientId.trimmed();
    t.toDouble(&ok);
    return ok && !t.isEmpty();
}

bool isChargeSlipUsed(db::Connection& c, const QString& number)
{
    return !c.call(QStringLiteral("Laboratory..Verifiy_Chargeslip"), {number.trimmed()}).isEmpty();
}

namespace {
void checkDraw(db::Connection& c, ChargeSlipScheme scheme, const QString& employeeCode)
{
    // Inside a transaction the counter's advance would be undone by a rollback, and the same
    // number could come out again.
    if (c.inTransaction())
        throw db::DbError(QStringLiteral("A charge slip number is drawn before the save's transaction begins."));
    if (scheme == ChargeSlipScheme::PerUserSeries) {
        const QString employee = employeeCode.trimmed();
        // The code is trimmed here as it is in nextNumber, so the row checked is the row advanced.
        if (employee.isEmpty()
            || c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbChargeslip WHERE EmployeeID = ?"), {employee}).toInt() == 0)
            throw db::DbError(QStringLiteral("No charge slip series is set for employee %1. Set the series first.").arg(employee));
    }
}

// The scheme's counter advanced once, in the number's printed form.
QString nextNumber(db::Connection& c, ChargeSlipScheme scheme, const QString& employeeCode, const QString& patientId, InvoiceSeries series)
{
    switch (scheme) {
    case ChargeSlipScheme::PerUserSeries:
        return perUserSeriesNumber(db::advanceCounter(c, QStringLiteral("LABORATORY..tbChargeslip"), QStringLiteral("ChargeSlip"),
                                                      QStringLiteral("EmployeeID = ?"), {employeeCode.trimmed()}));
    case ChargeSlipScheme::InvoiceFormat: {
        // A named series overrides the id's shape: Outpatient gives LB1 even for a numeric id. The
        // flag picks both the counter column and the prefix, which must agree.
        const bool numeric = series == InvoiceSeries::ByPatientId ? isNumericPatientId(patientId) : series == InvoiceSeries::Confined;
        return invoiceNumber(db::advanceCounter(c, QStringLiteral("LABORATORY..tbLabSlip"),
                                                numeric ? QStringLiteral("ChargeSlipIn") : QStringLiteral("ChargeSlip")),
                             numeric);
    }
    case ChargeSlipScheme::PlainCounter:
        return plainCounterNumber(db::advanceCounter(c, QStringLiteral("LABORATORY..tbLabSlip"), QStringLiteral("ChargeSlip")));
    case ChargeSlipScheme::AssessmentNumber:
        return assessmentNumber(db::advanceCounter(c, QStringLiteral("BILLING..tbAssessmentNum"), QStringLiteral("AssessmentNum")));
    case ChargeSlipScheme::RefundAdvice:
        // The advance answers the new value and the advice carries the one before it: a counter
        // going from 500 to 501 prints LB500.
        return assessmentNumber(db::advanceCounter(c, QStringLiteral("BILLING..tbAssessmentNum"), QStringLiteral("CMAdvisenum")) - 1);
    case ChargeSlipScheme::ReagentCreditMemo:
        return QStringLiteral("CR%1").arg(db::advanceCounter(c, QStringLiteral("INVENTORY..tbinvchargeslip"), QStringLiteral("CreditMemo")));
    }
    return QString();
}

QString noFreeNumberMessage()
{
    return QStringLiteral("No free charge slip number was found after %1 draws; check the counters.").arg(kMaxDraws);
}
} // namespace

QString drawChargeSlipNumber(db::Connection& c, ChargeSlipScheme scheme, const QString& employeeCode, const QString& patientId,
                             InvoiceSeries series)
{
    checkDraw(c, scheme, employeeCode);
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        const QString number = nextNumber(c, scheme, employeeCode, patientId, series);
        // A refused number stays spent, as the next pass advances the counter again: with C41L
        // taken and C42L free, the answer is C42L.
        if (reserveNumber(c, number, scheme, employeeCode))
            return number;
    }
    throw db::DbError(noFreeNumberMessage());
}

DrawnNumber advanceChargeSlipCounter(db::Connection& c, ChargeSlipScheme scheme, const QString& employeeCode, const QString& patientId,
                                     InvoiceSeries series)
{
    checkDraw(c, scheme, employeeCode);
    // The inputs travel with the number so that drawAgain can repeat the draw on the same counter;
    // the count starts at 1 for this draw.
    return DrawnNumber{nextNumber(c, scheme, employeeCode, patientId, series), scheme, employeeCode, patientId, series, 1};
}

bool reserveDrawnNumber(db::Connection& c, const DrawnNumber& drawn) { return reserveNumber(c, drawn.number, drawn.scheme, drawn.employeeCode); }

DrawnNumber drawAgain(db::Connection& c, const DrawnNumber& taken)
{
    // The limit spans the whole chain of retries, since each result carries its count: the
    // thousandth number may still be tried, and asking for another after it throws.
    if (taken.draws >= kMaxDraws)
        throw db::DbError(noFreeNumberMessage());
    DrawnNumber next = advanceChargeSlipCounter(c, taken.scheme, taken.employeeCode, taken.patientId, taken.series);
    // Replaces the 1 that a fresh advance sets; without this the limit would never be reached.
    next.draws = taken.draws + 1;
    return next;
}

} // namespace lab::posting
