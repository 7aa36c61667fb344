#include "corrections/duplicateslip.h"

#include "charging/posting/workslip.h"
#include "platform/core/money.h"
#include "platform/core/text.h"

namespace lab::corrections {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

db::Recordset printableLines(db::Connection& c, const QString& chargeSlip)
{
    return c.call(L("laboratory..Lab_Cancel_GetCharges"), {chargeSlip.trimmed()});
}

QVariantList newFormatParameters(const QString& hospitalAddress, const QString& admission, const QString& chargeSlip)
{
    return {hospitalAddress, L("Duplicate Copy"), admission.trimmed(), chargeSlip.trimmed()};
}

db::Recordset writeWorkRows(db::Connection& c, const QString& chargeSlip, const QString& employeeCode)
{
    const db::Recordset lines = printableLines(c, chargeSlip);
    QList<posting::WorkSlipLine> rows;
    for (const db::Row l : lines)
        rows << posting::WorkSlipLine{l.text(L("Code")), l.text(L("Examination")) + L(" "), l.text(L("Quantity")), l.money(L("Amount")),
                                      l.text(L("Remarks"))};
    posting::writeChargeSlipWorkRows(c, employeeCode, rows);
    return lines;
}

QVariantList writeWorkTableSlip(db::Connection& c, const QString& chargeSlip, const WorkSlipContext& context)
{
    const db::Recordset lines = writeWorkRows(c, chargeSlip, context.employeeCode);
    if (lines.isEmpty())
        return {};
    const db::Row last = lines.row(lines.rowCount() - 1);
    const db::Recordset header = c.call(L("Laboratory..Lab_Cancel_GetRequestInfo"), {chargeSlip.trimmed()});
    const auto h = [&](const char* field) { return header.isEmpty() ? QString() : header.first().text(L(field)); };
    const QDateTime when = last.dateTime(L("trans. date"));
    return {h("PatientName"), h("AccountNum"), last.text(L("HospNum")), last.text(L("charge slip no.")), last.text(L("Room")),
            last.text(L("Doctor")), h("Age"), last.text(L("IdNum")), context.medTechName, when.toString(L("MM/dd/yyyy")),
            context.hospitalTitle, context.hospitalAddress, L("Duplicate Copy"), h("Sex"), h("CivilStatus"), when.toString(L("hh:mm:ss AP")),
            QString(), QString(), context.employeeCode, context.hospitalTin,
            !header.isEmpty() && header.first().flag(L("OpService")) ? L("OP-SERVICE") : QString()};
}

QString olderSlipTemplate(const QString& hospNum, const QString& admission)
{
    bool numeric = false;
    hospNum.trimmed().toDouble(&numeric);
    return numeric && text::EndsWithDigits(admission) ? L("ChargeSlip_Formatted.RPT") : L("Chargeslip.RPT");
}

QVariantList olderSlipParameters(const QString& chargeSlip, const QString& admission)
{
    return {L("LABORATORY CHARGE SLIP") + chargeSlip.trimmed(), admission.trimmed(), chargeSlip.trimmed()};
}

} // namespace lab::corrections
