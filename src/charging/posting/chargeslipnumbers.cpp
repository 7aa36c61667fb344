#include "charging/posting/chargeslipnumbers.h"
#include "platform/db/transaction.h"

namespace lab::posting {

namespace {
// Numbers are used by hand-entered series and by other schemes of the same
// form; a run of used numbers longer than this means a counter set wrong,
// which drawing on would not mend.
constexpr int kMaxDraws = 1000;
} // namespace

QString perUserSeriesNumber(qint64 value) { return QStringLiteral("C%1L").arg(value); }

QString invoiceNumber(qint64 value, bool numericPatientId)
{
    return (numericPatientId ? QStringLiteral("LB2") : QStringLiteral("LB1")) + QStringLiteral("%1").arg(value, 12, 10, QLatin1Char('0'));
}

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

QString drawChargeSlipNumber(db::Connection& c, ChargeSlipScheme scheme, const QString& employeeCode, const QString& patientId)
{
    if (c.inTransaction())
        throw db::DbError(QStringLiteral("A charge slip number is drawn before the save's transaction begins."));
    if (scheme == ChargeSlipScheme::PerUserSeries) {
        const QString employee = employeeCode.trimmed();
        if (employee.isEmpty()
            || c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbChargeslip WHERE EmployeeID = ?"), {employee}).toInt() == 0)
            throw db::DbError(QStringLiteral("No charge slip series is set for employee %1. Set the series first.").arg(employee));
    }
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        QString number;
        switch (scheme) {
        case ChargeSlipScheme::PerUserSeries:
            number = perUserSeriesNumber(db::advanceCounter(c, QStringLiteral("LABORATORY..tbChargeslip"), QStringLiteral("ChargeSlip"),
                                                            QStringLiteral("EmployeeID = ?"), {employeeCode.trimmed()}));
            break;
        case ChargeSlipScheme::InvoiceFormat: {
            const bool numeric = isNumericPatientId(patientId);
            number = invoiceNumber(db::advanceCounter(c, QStringLiteral("LABORATORY..tbLabSlip"),
                                                      numeric ? QStringLiteral("ChargeSlipIn") : QStringLiteral("ChargeSlip")),
                                   numeric);
            break;
        }
        case ChargeSlipScheme::PlainCounter:
            number = plainCounterNumber(db::advanceCounter(c, QStringLiteral("LABORATORY..tbLabSlip"), QStringLiteral("ChargeSlip")));
            break;
        case ChargeSlipScheme::AssessmentNumber:
            number = assessmentNumber(db::advanceCounter(c, QStringLiteral("BILLING..tbAssessmentNum"), QStringLiteral("AssessmentNum")));
            break;
        }
        if (!isChargeSlipUsed(c, number))
            return number;
    }
    throw db::DbError(QStringLiteral("No free charge slip number was found after %1 draws; check the counters.").arg(kMaxDraws));
}

} // namespace lab::posting
