// The print command of the cancel windows; the work rows and values come
// from duplicateslip.cpp.
#include "corrections/duplicateslip.h"

#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"

namespace lab::corrections {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

void refuse(QWidget* parent)
{
    ui::message(L("Sorry, but you cannot print cancelled requests."), L("Cancelled Request"), ui::Icon::Information, parent);
}
} // namespace

// Database errors are not caught here but pass to the calling window. A refusal returns before the
// report is opened, so it is neither shown nor logged.
void printDuplicateChargeSlip(db::Connection& c, const QString& chargeSlip, const QString& employeeCode, DuplicateKind kind,
                              QWidget* parent, bool logReprint)
{
    const ModMain& m = modMain();
    if (kind == DuplicateKind::WorkTable) {
        // The work rows must be written before the report opens, because this layout prints them
        // from the table. An empty list of values means the slip has no line left.
        const QVariantList values =
            writeWorkTableSlip(c, chargeSlip, {GetMedTechName(), m.HospitalTitle, m.HospitalAddress, m.HospitalTin, employeeCode});
        if (values.isEmpty()) {
            refuse(parent);
            return;
        }
        OpenReport(L("LabChargeSlip.RPT"), L("Laboratory"), values);
    } else {
        // The template reads the slip's lines itself; they are fetched here to learn whether any
        // is left and to take the admission number from the first.
        const db::Recordset lines = printableLines(c, chargeSlip);
        if (lines.isEmpty()) {
            refuse(parent);
            return;
        }
        OpenReport(L("LabChargeslip_NewFormat.rpt"), L("Laboratory"),
                   newFormatParameters(m.HospitalAddress, lines.first().text(L("IdNum")), chargeSlip));
    }
    ShowReport(false, L("Duplicate Charge Slip"), false);
    // Only a print that was made is logged.
    if (logReprint)
        LogUserUpdate(c, employeeCode, L("Re-PRINT CHARGESLIP ") + chargeSlip);
}

void printOlderChargeSlip(db::Connection& c, const QString& chargeSlip, const QString& employeeCode, QWidget* parent)
{
    // The user's work rows are replaced before the check, so a refused slip still clears the old
    // ones.
    const db::Recordset lines = writeWorkRows(c, chargeSlip, employeeCode);
    if (lines.isEmpty()) {
        refuse(parent);
        return;
    }
    // The last line stands for the whole slip: its hospital and admission numbers choose the
    // layout and fill the parameters.
    const db::Row last = lines.row(lines.rowCount() - 1);
    OpenReport(olderSlipTemplate(last.text(L("HospNum")), last.text(L("IdNum"))), L("LABORATORY"),
               olderSlipParameters(chargeSlip, last.text(L("IdNum"))));
    ShowReport(false, L("Duplicate Charge Slip"), false);
}

} // namespace lab::corrections
