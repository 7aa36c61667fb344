/*
 * Signs a user in and then answers questions about that user and the connection. ShowMain opens
 * the databases first, since the credentials are checked against them, and then runs the dialog
 * with a check that calls authenticate. The outcome is gathered in locals and reaches the members
 * only after an accepted sign-in, so the getters do not see a half-finished one.
 */
#include "suite/currentuser.h"
#include "databases/databases.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "suite/credentialsdialog.h"

namespace lab::suite {

namespace {
const QString kCaption = QStringLiteral("Laboratory Sign-In");
}

void clsCurrentUser::ShowMain()
{
    // Any earlier sign-in is dropped up front, so a failed or cancelled attempt leaves nobody
    // signed in.
    m_connected = false;
    m_connection.reset();
    m_account = EmployeeAccount();

    db::ConnectionPtr connection;
    try {
        connection = databases::openChecked(db::ConnectionSettings::configured());
    } catch (const db::DbError& e) {
        ui::message(e.describedUnder(QStringLiteral("The laboratory databases cannot be opened.\n\n%1")), kCaption,
                    e.isCancel() ? ui::Icon::Information : ui::Icon::Critical, hwndParentForm);
        return;
    }

    EmployeeAccount signedIn;
    bool ok = false;
    const QString dept = PasswordDeptCode;
    // The check captures locals by reference, which holds because the dialog lives and ends within
    // this method.
    CredentialsDialog dialog(kCaption, QStringLiteral("Sign in to the Laboratory"),
                             [&](const QString& code, const QString& password) -> CredentialsDialog::Verdict {
                                 try {
                                     const SignInOutcome o = authenticate(*connection, code, password, dept);
                                     if (!o.ok)
                                         return {o.message, o.codeProblem};
                                     signedIn = o.account;
                                     ok = true;
                                     return {};
                                 } catch (const db::DbError& e) {
                                     // The message is never empty, so a database error keeps the
                                     // dialog open for another try instead of passing as accepted.
                                     return {QStringLiteral("The sign-in cannot be checked: %1").arg(e.description()), false};
                                 }
                             },
                             hwndParentForm);
    ui::runModal(&dialog);
    // Accepted alone is not enough: a refusal with an empty message would also close the dialog as
    // accepted, but without setting ok.
    if (ok && dialog.result() == QDialog::Accepted) {
        m_account = signedIn;
        m_connection = connection;
        m_connected = true;
    }
}

// The user name of the connection settings comes first; the account's own id serves only when that
// is empty or there is no connection.
QString clsCurrentUser::UserID() const
{
    if (m_connection && !m_connection->settings().user.isEmpty())
        return m_connection->settings().user;
    return m_account.userId;
}

QString clsCurrentUser::servername() const
{
    if (!m_connection)
        return QString();
    const db::ConnectionSettings& s = m_connection->settings();
    // SQLite works on files, so its data folder takes the place of a host name.
    return s.engine == db::Engine::SQLite ? s.dataDir : s.host;
}

QString clsCurrentUser::serverpassword() const
{
    return m_connection ? m_connection->settings().password : QString();
}

bool clsCurrentUser::Have_Rights(const QString& letter) const
{
    const QString l = letter.trimmed();
    // Exactly one character is required. An empty text would otherwise count as contained in any
    // rights, and "AB" would be tested as a sequence; " a " is trimmed and matches "A".
    if (!m_connected || l.size() != 1)
        return false;
    return m_account.letterRights.contains(l, Qt::CaseInsensitive);
}

} // namespace lab::suite
