/*
 * Turns rows returned by the server into texts, flags and prices. Text lookups go through
 * firstText, so a missing row reads as an empty string and not as an error. Both markup paths end
 * in withMarkup but load the exam into different records. Only IsSurchargeExempted catches errors
 * here; the other functions let them reach the caller.
 */
#include "catalogue/pricing.h"
#include "catalogue/clsloadexam.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

namespace lab {

namespace {

QString firstText(const db::Recordset& rs, const QString& field)
{
    return rs.isEmpty() ? QString(QLatin1String("")) : rs.first().text(field);
}

// Adds the percentage to the price: 200.00 with a markup of 15 gives 230.00. The exam must have
// been loaded by the caller first.
Money withMarkup(Money price, const clsLoadExam& exam)
{
    if (!exam.Found())
        return price;
    return price + price.percentOf(exam.MarkupPercentage());
}

} // namespace

QString clsDateSettings::GetDatePart(int partCode)
{
    return firstText(moduleConnection().call(QStringLiteral("Lab_GetDatePart"), {QString::number(partCode)}), QStringLiteral("DatePart"));
}

QString clsDateSettings::IsStat(const QString& examCode)
{
    return firstText(moduleConnection().call(QStringLiteral("Lab_GetExamType"), {examCode}), QStringLiteral("Stat"));
}

bool clsDateSettings::WithSurcharge(const QString& examCode, const QString& patientType)
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Lab_WithSurcharge"), {examCode.trimmed(), patientType.trimmed()});
    // Only an exact "Y" counts, so a missing row or any other text means no surcharge.
    return firstText(rs, QStringLiteral("WithSurcharge")) == QLatin1String("Y");
}

clsDateSettings& SharedDateSettings()
{
    ModMain& m = modMain();
    if (!m.DateSettings)
        m.DateSettings = std::make_shared<clsDateSettings>();
    return *m.DateSettings;
}

SurchargeOutcome ApplySurcharge(const QString& examCode, Money price, const QString& patientType)
{
    if (!SharedDateSettings().WithSurcharge(examCode, patientType))
        return {price, false};
    clsLoadExam& exam = SharedSurchargeExam();
    exam.LoadExam(examCode);
    // withMarkup would also leave the price alone, but the check is needed here so that applied
    // comes back false. A found exam with a markup of zero still reports true.
    if (!exam.Found())
        return {price, false};
    return {withMarkup(price, exam), true};
}

Money ApplyExamMarkup(Money price, const QString& examCode)
{
    clsLoadExam& exam = SharedLoadExam();
    exam.LoadExam(examCode);
    return withMarkup(price, exam);
}

QString IsSpecialHMO(const QString& idNum)
{
    // An id such as "AB12" returns here without a call to the server.
    if (EndsWithDigits(idNum))
        return QString(QLatin1String(""));
    return firstText(moduleConnection().call(QStringLiteral("Radiology.dbo.fn_Radio_CheckIfSpecialHMO"), {idNum.trimmed()}), QStringLiteral("HMO"));
}

Money GetSpecialHMORate(const QString& examCode, const QString& hmoCode)
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Radiology..Radio_SpecialHMORates"), {examCode, QStringLiteral("LB"), hmoCode});
    return rs.isEmpty() ? Money() : rs.first().money(QStringLiteral("Rate"));
}

Money SpecialHMOPrice(const QString& examCode, const QString& idNum, Money listPrice)
{
    // The tests run from cheapest to dearest, and each early exit spares the calls after it. With
    // a list price of 500.00, a special rate of 350.00 gives 350.00, while a zero rate, which also
    // stands for a missing row, gives 500.00.
    if (!IsClientSite(QStringLiteral("TALUN")))
        return listPrice;
    const QString hmo = IsSpecialHMO(idNum.trimmed());
    if (hmo.isEmpty())
        return listPrice;
    const Money special = GetSpecialHMORate(examCode, hmo);
    return special.isZero() ? listPrice : special;
}

bool IsSurchargeExempted(const QString& examCode)
{
    try {
        // A NULL in the column reads as 0, so it counts as not exempted.
        const db::Recordset rs = moduleConnection().query(
            QStringLiteral("SELECT isnull(hemosurchargeexempted, 0) AS SurchargeExempted FROM Build_file..tbcolabexam WHERE LabexamId = ?"),
            {examCode});
        return !rs.isEmpty() && rs.first().flag(QStringLiteral("SurchargeExempted"));
    } catch (...) {
        return false;
    }
}

QString FalseText(const QString&, const QString&) { return QStringLiteral("False"); }

QString GetBarcodePrefix(const QString& sectionCode)
{
    return firstText(moduleConnection().call(QStringLiteral("Laboratory..Lab_Barcode_GetPrefix"), {sectionCode}), QStringLiteral("BarcodeID"));
}

} // namespace lab
