/*
 * Turns the printable lines of a charge slip into the user's work rows and into the value lists of
 * the slip layouts. Both forms of writeWorkTableSlip() end in writeSlip() and differ in where the
 * lines and the patient come from. Rows reach the work table through writeRows() alone, which
 * writeWorkRows() uses too. The value lists are positional, so their order must match the report
 * templates.
 */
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

namespace {

// Replaces the user's work rows by the printable lines (one transaction).
void writeRows(db::Connection& c, const db::Recordset& lines, const QString& employeeCode)
{
    QList<posting::WorkSlipLine> rows;
    // The quantity is read as money, whose cents serve as hundredths of a unit: 2.00 gives 200
    // cents and so a quantity of 2.
    for (const db::Row l : lines)
        rows << posting::WorkSlipLine{l.text(L("Code")), l.text(L("Examination")) + L(" "),
                                      databases::Quantity::hundredths(l.money(L("Quantity")).cents()), l.money(L("Amount")),
                                      l.text(L("Remarks"))};
    posting::writeChargeSlipWorkRows(c, employeeCode, rows);
}

QVariantList writeSlip(db::Connection& c, const db::Recordset& lines, const WorkSlipContext& context, const WorkSlipPatient* patient)
{
    // Writing comes before the empty check, so that a slip with nothing left still removes the
    // user's old rows.
    writeRows(c, lines, context.employeeCode);
    if (lines.isEmpty())
        return {};
    // Values that belong to the slip, such as room, doctor and date, are taken from its last line.
    const db::Row last = lines.row(lines.rowCount() - 1);
    WorkSlipPatient p;
    bool opService = false;
    if (patient) {
        p = *patient;
    } else {
        // Only without a given patient is the slip's header read, so the out-patient mark can be
        // set on this path alone.
        const db::Recordset header = c.call(L("Laboratory..Lab_Cancel_GetRequestInfo"), {last.text(L("charge slip no.")).trimmed()});
        // A missing header gives empty strings instead of reading the first row of an empty
        // result.
        const auto h = [&](const char* field) { return header.isEmpty() ? QString() : header.first().text(L(field)); };
        p = {h("PatientName"), h("AccountNum"), h("Age"), h("Sex"), h("CivilStatus")};
        opService = !header.isEmpty() && header.first().flag(L("OpService"));
    }
    const QDateTime when = last.dateTime(L("trans. date"));
    // One timestamp fills two places, the date as tenth value and the time as sixteenth: 15:04:05
    // prints as 03:04:05 PM. The two empty strings hold the seventeenth and eighteenth places, so
    // leaving them out would shift the employee code and what follows.
    return {p.name, p.account, last.text(L("HospNum")), last.text(L("charge slip no.")), last.text(L("Room")),
            last.text(L("Doctor")), p.age, last.text(L("IdNum")), context.medTechName, when.toString(L("MM/dd/yyyy")),
            context.hospitalTitle, context.hospitalAddress, L("Duplicate Copy"), p.sex, p.civilStatus, when.toString(L("hh:mm:ss AP")),
            QString(), QString(), context.employeeCode, context.hospitalTin, opService ? L("OP-SERVICE") : QString()};
}

} // namespace

db::Recordset writeWorkRows(db::Connection& c, const QString& chargeSlip, const QString& employeeCode)
{
    const db::Recordset lines = printableLines(c, chargeSlip);
    writeRows(c, lines, employeeCode);
    return lines;
}

QVariantList writeWorkTableSlip(db::Connection& c, const QString& chargeSlip, const WorkSlipContext& context)
{
    // The null patient tells writeSlip() to look the patient up in the slip's header.
    return writeSlip(c, printableLines(c, chargeSlip), context, nullptr);
}

QVariantList writeWorkTableSlip(db::Connection& c, const db::Recordset& lines, const WorkSlipContext& context,
                                const WorkSlipPatient& patient)
{
    return writeSlip(c, lines, context, &patient);
}

QString olderSlipTemplate(const QString& hospNum, const QString& admission)
{
    bool numeric = false;
    // Only the success flag matters here, not the number. "12345" passes, while an empty text or
    // "A12" fails and leads to the plain layout whatever the admission is.
    hospNum.trimmed().toDouble(&numeric);
    return numeric && text::EndsWithDigits(admission) ? L("ChargeSlip_Formatted.RPT") : L("Chargeslip.RPT");
}

QVariantList olderSlipParameters(const QString& chargeSlip, const QString& admission)
{
    return {L("LABORATORY CHARGE SLIP") + chargeSlip.trimmed(), admission.trimmed(), chargeSlip.trimmed()};
}

} // namespace lab::corrections
