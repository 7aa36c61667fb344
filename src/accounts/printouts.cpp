/*
 * Prints the ledger and the statement of account by the same path: read the admission header, open
 * the report with its values, show it. The connection, hospital texts and current user come from
 * the shared ModMain. Showing comes last, so a database error in an earlier step goes to the
 * message box and no viewer opens. An admission without a header row raises no error by itself and
 * prints with those fields empty.
 */
#include "accounts/printouts.h"
#include "accounts/ledgercore.h"
#include "platform/db/connection.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"

namespace lab::accounts {

namespace {
// Captions the viewer and the error box of both print-outs, the statement of account included.
const QString kCaption = QStringLiteral("Patient Ledger");
}

void PrintLedger(const QString& hospNum, const QString& idNum, const QString& patientName)
{
    const ModMain& m = modMain();
    try {
        const db::Recordset header = AdmissionHeader(*m.Connection, hospNum, idNum);
        OpenReport(QStringLiteral("PatientLedger.RPT"), QStringLiteral("Laboratory"),
                   LedgerValues(header, hospNum, idNum, patientName, m.HospitalName, m.HospitalAddress, m.HospitalTin));
        ShowReport(false, kCaption, false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kCaption, ui::Icon::Exclamation);
    }
}

void PrintStatementOfAccount(const QString& hospNum, const QString& idNum, const std::optional<QString>& hospNumValue)
{
    const ModMain& m = modMain();
    try {
        const db::Recordset header = AdmissionHeader(*m.Connection, hospNum, idNum);
        // Without a signed-in user the employee name is left empty rather than read through a null
        // pointer.
        OpenReport(QStringLiteral("StatementOfAccountPatientsLedgerByDepartment.rpt"), QStringLiteral("BILLING"),
                   StatementOfAccountValues(header, idNum, m.HospitalAddress, m.CurrentUser ? m.CurrentUser->EmployeeName() : QString(),
                                            hospNumValue));
        // Both subreports belong to the report opened just above, so they come after it and before
        // ShowReport; each takes only the trimmed id.
        OpenSubReport(QStringLiteral("HospitalBill"), QStringLiteral("BILLING"), {idNum.trimmed()});
        OpenSubReport(QStringLiteral("MedicalFee"), QStringLiteral("BILLING"), {idNum.trimmed()});
        ShowReport(false, kCaption, false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kCaption, ui::Icon::Exclamation);
    }
}

} // namespace lab::accounts
