/*
 * Runs the supervisor prompt and keeps its answer for the caller to read once ShowMain has
 * returned. ShowMain clears the last answer, gets the suite's shared connection, then runs a modal
 * dialog whose callback passes the typed code and password to checkSupervisor. The grant, the code
 * and the clearance reach the members only after the dialog has ended as accepted.
 */
#include "suite/supervisorcheck.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "suite/credentialsdialog.h"
#include "suite/userdirectory.h"

#include <QApplication>

namespace lab::suite {

void clsSupervisorCheck::ShowMain()
{
    // Valid answers for this prompt only: a refusal or a cancel never leaves
    // an earlier grant standing.
    m_valid = false;
    m_employeeCode.clear();
    m_clearance = SupervisorClearance();

    db::ConnectionPtr connection;
    try {
        connection = suiteConnection();
    } catch (const db::DbError& e) {
        // Without a connection no dialog opens; the members stay cleared, so Valid() answers
        // false.
        ui::message(e.describedUnder(QStringLiteral("The supervisor check cannot reach the databases.\n\n%1")), Passwordtitle,
                    e.isCancel() ? ui::Icon::Information : ui::Icon::Critical);
        return;
    }

    const QString title = Passwordtitle.trimmed().isEmpty() ? QStringLiteral("Supervisor Check") : Passwordtitle;
    // Filled by the callback through references; declared before the dialog so that they outlive
    // it.
    bool granted = false;
    QString who;
    SupervisorClearance clearance;
    CredentialsDialog dialog(title, QStringLiteral("Supervisor's clearance"),
                             [&](const QString& code, const QString& password) -> CredentialsDialog::Verdict {
                                 try {
                                     const SupervisorOutcome o = checkSupervisor(*connection, code, password, PasswordDeptCode, PasswordRightCode);
                                     if (!o.granted)
                                         return {o.message, !o.credentialsValid, o.credentialsValid};
                                     granted = true;
                                     who = o.employeeCode;
                                     clearance = o.clearance;
                                     return {};
                                 } catch (const db::DbError& e) {
                                     return {QStringLiteral("The supervisor check failed: %1").arg(e.description()), false};
                                 }
                             },
                             QApplication::activeWindow());
    ui::runModal(&dialog);
    if (granted && dialog.result() == QDialog::Accepted) {
        m_valid = true;
        m_employeeCode = who;
        m_clearance = clearance;
    }
}

} // namespace lab::suite
