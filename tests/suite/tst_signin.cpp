// The suite's sign-in and supervisor prompt, driven through their dialogs on
// the demo accounts.
#include "databases/databases.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "suite/credentialsdialog.h"
#include "suite/currentuser.h"
#include "suite/supervisorcheck.h"
#include "suite/userdirectory.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace lab;

namespace {
// Types the credentials and presses OK; a refused attempt is then cancelled.
ui::ModalHandler typeAndSubmit(const QString& code, const QString& password, QStringList* log = nullptr)
{
    // Captures by copy, since the references would be dead by the time the dialog opens. The log
    // pointer is copied too, so the list it points to must outlive the handler.
    return [=](QWidget* w) {
        auto* d = qobject_cast<suite::CredentialsDialog*>(w);
        // Any other window gets 0, which is the value of QDialog::Rejected, and is not touched.
        if (!d)
            return 0;
        if (log)
            *log << d->windowTitle();
        d->txtEmployeeCode->setText(code);
        d->txtPassword->setText(password);
        // The click runs the whole check before it returns, so result() tells at once whether the
        // attempt was accepted.
        d->cmdOK->click();
        // A refusal leaves the dialog open for another try. Cancel ends it, as nobody is there to
        // type again and ShowMain() has to return.
        if (d->result() != QDialog::Accepted)
            d->cmdCancel->click();
        return d->result();
    };
}
} // namespace

// Tests sign-in and supervisor check at two levels. The slots that show dialogs go through
// clsCurrentUser and clsSupervisorCheck, with a modal handler doing the typing; the slots about
// waiting call authenticate and checkSupervisor directly and move the connection's clock by hand.
// One demo database serves all slots, so what one leaves in the failure count, the log or the
// clock is met by the next: slots measure differences, clear the rows they rely on and release the
// clock.
class TestSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
    }
    void cleanupTestCase()
    {
        // The suite keeps a connection of its own to the test database, which has to be dropped
        // before the database is.
        suite::resetSuiteConnection();
        m_db.reset();
    }

    // Blanks around the code are trimmed. An unknown code and a wrong password get the same
    // message, so the answer does not tell which codes exist. Three rows refuse 1001 for wrong
    // credentials, below the five at which waiting begins; a few more such rows would make later
    // sign-ins of 1001 wait.
    void signIn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        QTest::newRow("supervisor") << "1001" << "lab1001" << true << "";
        QTest::newRow("blanks around the code") << " 1002 " << "lab1002" << true << "";
        QTest::newRow("wrong password") << "1001" << "lab1002" << false << "The employee code or the password is not correct.";
        QTest::newRow("unknown code") << "4242" << "lab1001" << false << "The employee code or the password is not correct.";
        QTest::newRow("empty code") << "" << "lab1001" << false << "Enter your employee code.";
        QTest::newRow("empty password") << "1001" << "" << false << "Enter your password.";
        // Quotes and statements must be treated as plain text: this code simply is no employee's,
        // and the next row's password is simply wrong.
        QTest::newRow("quotes in the code") << "1001' OR '1'='1" << "x" << false << "The employee code or the password is not correct.";
        QTest::newRow("statement in the password") << "1001" << "'; DELETE FROM PASSWORD..tbEmployee; --" << false
                                                   << "The employee code or the password is not correct.";
        QTest::newRow("password case matters") << "1001" << "LAB1001" << false << "The employee code or the password is not correct.";
    }
    void signIn()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler handler(typeAndSubmit(code, password));
        // The log is shared by all slots, so the rows are counted before and after and not against
        // a fixed number.
        const int logLines = test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"));

        suite::clsCurrentUser user;
        // Set before ShowMain(), which checks the employee's access to this department.
        user.PasswordDeptCode = QStringLiteral("3");
        user.ShowMain();
        QCOMPARE(user.Connected(), connected);
        // The connection is handed out to a signed-in user alone; after any refusal it is null,
        // and callers must check before using it.
        QCOMPARE(user.SQLConnection() != nullptr, connected);
        if (connected) {
            QCOMPARE(user.Employeecode(), code.trimmed());
            QVERIFY(prompts->shown().isEmpty());
        } else {
            QCOMPARE(prompts->lastText(), message);
            QVERIFY(user.Employeecode().isEmpty());
        }
        // Only wrong credentials leave a log line; the accounts are untouched.
        const bool wrong = message == QLatin1String("The employee code or the password is not correct.");
        // An empty code or password is turned down before any check and leaves no line. The three
        // accounts counted next would be gone if the DELETE in the password row had been run.
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate")), logLines + (wrong ? 1 : 0));
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("PASSWORD..tbEmployee")), 3);
    }

    // Reads the members that the rest of the program takes from a signed-in user. station() gives
    // "3", the department the sign-in was made for.
    void membersOfTheSignedInUser()
    {
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler handler(typeAndSubmit(QStringLiteral("1002"), QStringLiteral("lab1002")));
        suite::clsCurrentUser user;
        user.PasswordDeptCode = QStringLiteral("3");
        user.ShowMain();
        QVERIFY(user.Connected());
        QCOMPARE(user.EmployeeName(), QStringLiteral("BAUTISTA, JOHN PAUL S."));
        QCOMPARE(user.Initial(), QStringLiteral("JSB"));
        QCOMPARE(user.station(), QStringLiteral("3"));
        // A right is one letter and its case does not matter. An empty string and "FA" are refused
        // although "F" is held, so a match on part of the text would be wrong.
        QVERIFY(user.Have_Rights(QStringLiteral("F")));
        QVERIFY(user.Have_Rights(QStringLiteral("f")));
        QVERIFY(!user.Have_Rights(QStringLiteral("A")));
        QVERIFY(!user.Have_Rights(QString()));
        QVERIFY(!user.Have_Rights(QStringLiteral("FA")));
        QVERIFY(!user.servername().isEmpty());
        // The connection is open on the databases of the workstation.
        QCOMPARE(user.SQLConnection()->query(QStringLiteral("SELECT Company FROM Patient_Data..tbHospitalInfo")).first().text(0),
                 QStringLiteral("ST. BRIGID GENERAL HOSPITAL"));
    }

    // Code and password are right, yet the user is not connected: access to the department is a
    // separate condition with a message of its own.
    void noAccessToTheModule()
    {
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler handler(typeAndSubmit(QStringLiteral("1001"), QStringLiteral("lab1001")));
        suite::clsCurrentUser user;
        user.PasswordDeptCode = QStringLiteral("7");  // a department the employee has no module row in
        user.ShowMain();
        QVERIFY(!user.Connected());
        QCOMPARE(prompts->lastText(), QStringLiteral("You have no access to this module."));
    }

    void dialogKeys()
    {
        ui::ScopedScriptedPrompts prompts;
        QStringList titles;
        bool focusInCode = false, tabToPassword = false;
        ui::ScopedModalHandler handler([&](QWidget* w) {
            auto* d = qobject_cast<suite::CredentialsDialog*>(w);
            titles << d->windowTitle();
            // The handler takes the place of the dialog's own loop, so it shows the dialog itself
            // before testing focus and sending keys.
            d->show();
            focusInCode = d->focusWidget() == d->txtEmployeeCode;
            // Follows Qt's focus chain, which is the order the Tab key uses.
            tabToPassword = d->txtEmployeeCode->nextInFocusChain() == d->txtPassword;
            QTest::keyClicks(d->txtEmployeeCode, QStringLiteral("1001"));
            QTest::keyClicks(d->txtPassword, QStringLiteral("lab1001"));
            // Enter in the password box must do what OK does; no button is clicked in this slot.
            QTest::keyClick(d->txtPassword, Qt::Key_Return);
            const int r = d->result();
            d->hide();
            return r;
        });
        // The handler stores its findings in locals and they are checked after ShowMain(), because
        // a failing check inside the lambda would leave just the lambda and not the slot.
        suite::clsCurrentUser user;
        user.PasswordDeptCode = QStringLiteral("3");
        user.ShowMain();
        QCOMPARE(titles, QStringList{QStringLiteral("Laboratory Sign-In")});
        QVERIFY(focusInCode);
        QVERIFY(tabToPassword);
        QVERIFY(user.Connected());  // Enter signed in
    }

    void unreachableDatabases()
    {
        db::ConnectionSettings broken = m_db->settings();
        // Each engine is made unreachable in its own way: a data folder that does not exist for
        // SQLite, a wrong port for a database server.
        if (broken.engine == db::Engine::SQLite)
            broken.dataDir += QStringLiteral("/nowhere");
        else
            broken.port = 1;
        db::ConnectionSettings::setConfigured(broken);
        ui::ScopedScriptedPrompts prompts;
        bool dialogShown = false;
        ui::ScopedModalHandler handler([&](QWidget*) { dialogShown = true; return 0; });
        suite::clsCurrentUser user;
        user.ShowMain();
        // The configured settings are shared by the whole program, so the good ones return before
        // the checks; a failing check would otherwise leave later slots without a database.
        db::ConnectionSettings::setConfigured(m_db->settings());
        QVERIFY(!user.Connected());
        // The databases are opened before the dialog is shown: nobody is asked for a password that
        // could not be checked.
        QVERIFY(!dialogShown);
        QCOMPARE(prompts->shown().size(), 1);
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("The laboratory databases cannot be opened.")));
        QCOMPARE(prompts->shown().first().icon, ui::Icon::Critical);
    }

    // To be valid a check needs a right password and the asked right in the asked department. 1002
    // gives the right password but lacks right 6; 1001 passes with 6 and fails with 99.
    void supervisorCheck_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("valid");
        QTest::newRow("supervisor, laboratory right") << "1001" << "lab1001" << "3" << "6" << true;
        QTest::newRow("supervisor, administrator right") << "1001" << "lab1001" << "00" << "1" << true;
        QTest::newRow("technologist lacks the right") << "1002" << "lab1002" << "3" << "6" << false;
        QTest::newRow("wrong password") << "1001" << "nope" << "3" << "6" << false;
        QTest::newRow("right not held") << "1001" << "lab1001" << "3" << "99" << false;
    }
    void supervisorCheck()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, dept);
        QFETCH(QString, right);
        QFETCH(bool, valid);
        ui::ScopedScriptedPrompts prompts;
        QStringList titles;
        ui::ScopedModalHandler handler(typeAndSubmit(code, password, &titles));
        suite::clsSupervisorCheck check;
        // Department, right and title are fields to be filled in before ShowMain(), which reads
        // them for the prompt and the check.
        check.PasswordDeptCode = dept;
        check.PasswordRightCode = right;
        check.Passwordtitle = QStringLiteral("Build File Access Check");
        check.ShowMain();
        QCOMPARE(check.Valid(), valid);
        // One title in the list also shows that the prompt opened once; a refusal does not open a
        // second one.
        QCOMPARE(titles, QStringList{QStringLiteral("Build File Access Check")});
        // The code is given out with a valid check alone, so a refused person cannot be recorded
        // as the one who approved.
        QCOMPARE(check.Employeecode(), valid ? code : QString());
    }

    // After a refusal the prompt is ready for the next try: a person without
    // the right leaves an empty form with the typing in the code; a wrong
    // password keeps the code and empties the password.
    void supervisorPromptAfterARefusal_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("codeLeft");
        QTest::addColumn<QString>("focus");
        QTest::newRow("does not hold this right") << "1002" << "lab1002" << "" << "txtEmployeeCode";
        QTest::newRow("wrong password") << "1001" << "nope" << "1001" << "txtPassword";
    }
    void supervisorPromptAfterARefusal()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, codeLeft);
        QFETCH(QString, focus);
        ui::ScopedScriptedPrompts prompts;
        // Filled by the handler during ShowMain() and compared after it has returned.
        QString codeAfter, passwordAfter, focusAfter;
        ui::ScopedModalHandler handler([&](QWidget* w) {
            auto* d = qobject_cast<suite::CredentialsDialog*>(w);
            if (!d)
                return 0;
            d->txtEmployeeCode->setText(code);
            d->txtPassword->setText(password);
            d->cmdOK->click();
            // Read between OK and Cancel, the moment at which a person would see the refused form.
            codeAfter = d->txtEmployeeCode->text();
            passwordAfter = d->txtPassword->text();
            // No focus at all becomes an empty name, so the comparison fails with a readable value
            // and there is no null pointer to follow.
            focusAfter = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            d->cmdCancel->click();
            return d->result();
        });
        suite::clsSupervisorCheck check;
        check.PasswordDeptCode = QStringLiteral("3");
        check.PasswordRightCode = QStringLiteral("6");
        check.ShowMain();
        QVERIFY(!check.Valid());
        QCOMPARE(codeAfter, codeLeft);
        QCOMPARE(passwordAfter, QString());
        QCOMPARE(focusAfter, focus);
    }

    // Wrong credentials are logged with the code as typed and counted; after
    // five in a row each attempt waits longer by the server's clock (1, 2,
    // 4 ... 30 seconds) and says so. An unknown code is treated alike; a
    // right sign-in clears the count.
    void wrongSignInsSlowDown_data()
    {
        // From the fifth failure the wait doubles and stops at 30 seconds: 5 gives 1, 6 gives 2, 7
        // gives 4, 8 gives 8. The tenth would give 32 and is cut to 30, and the twelfth stays
        // there.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("wait");
        QTest::newRow("four are free") << "1003" << 4 << 0;
        QTest::newRow("fifth") << "1003" << 5 << 1;
        QTest::newRow("sixth") << "1003" << 6 << 2;
        QTest::newRow("eighth") << "1003" << 8 << 8;
        QTest::newRow("tenth") << "1003" << 10 << 30;
        QTest::newRow("twelfth") << "1003" << 12 << 30;
        QTest::newRow("unknown code, fifth") << "4242" << 5 << 1;
        QTest::newRow("unknown code, seventh") << "4242" << 7 << 4;
    }
    // Builds up the failures, then tries one second too early and again exactly on time.
    void wrongSignInsSlowDown()
    {
        QFETCH(QString, code);
        QFETCH(int, failures);
        QFETCH(int, wait);
        db::Connection& c = m_db->conn();
        // A code that is no employee's is logged without its text.
        const QString logged = code == QLatin1String("1003") ? code : QString();
        c.execute(QStringLiteral("DELETE FROM PASSWORD..tbSignInFailures"));
        // COALESCE makes NULL and empty alike, so the lines of unknown codes are found however the
        // missing id is stored.
        c.execute(QStringLiteral("DELETE FROM BUILD_FILE..tbBuild_LogUserUpdate WHERE COALESCE(Userid, '') = ?"), {logged});
        const QString wrong = QStringLiteral("The employee code or the password is not correct.");
        // The clock is set by hand, so the waits are tested to the second without any real
        // waiting.
        QDateTime now(QDate(2030, 1, 15), QTime(10, 0));
        for (int i = 0; i < failures; ++i) {
            // A minute is longer than the longest wait of 30 seconds, so each attempt is really
            // checked and counted, and the answer is the wrong-credentials message and not a
            // request to wait.
            now = now.addSecs(60);  // past any wait
            c.pinClock(now);
            QCOMPARE(suite::authenticate(c, code, QStringLiteral("wrong"), QStringLiteral("3")).message, wrong);
        }
        // One line for each failure. The first attempt is at 10:01, so "after 10:00" takes in all
        // of them and leaves out lines with earlier times.
        QCOMPARE(test::countRows(c, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"),
                                 QStringLiteral("COALESCE(Userid, '') = ? AND Remarks = 'FAILED SIGN-IN' AND transdate > ? AND HostName <> ''"),
                                 {logged, QDateTime(QDate(2030, 1, 15), QTime(10, 0))}),
                 failures);
        // The clock still stands at the last failure, so this is the full wait.
        QCOMPARE(suite::signInWait(c, code), wait);
        const QString password = code == QLatin1String("1003") ? QStringLiteral("lab1003") : QStringLiteral("anything");
        if (wait > 0) {
            // One second before the end: after six failures the wait is 2, so the try comes at now
            // + 1. Even the right password is refused then. The blank after "second" in the
            // expected text rules out "seconds".
            c.pinClock(now.addSecs(wait - 1));
            const suite::SignInOutcome early = suite::authenticate(c, code, password, QStringLiteral("3"));
            QVERIFY(!early.ok);
            QVERIFY2(early.message.contains(QStringLiteral("Wait 1 second ")), qPrintable(early.message));
        }
        // Exactly at the end of the wait the attempt is checked again, which also shows that the
        // early try did not lengthen the wait.
        c.pinClock(now.addSecs(wait));
        const suite::SignInOutcome onTime = suite::authenticate(c, code, password, QStringLiteral("3"));
        if (code == QLatin1String("1003")) {
            QVERIFY(onTime.ok);
            QCOMPARE(suite::signInWait(c, code), 0);  // the count starts again
        } else {
            QCOMPARE(onTime.message, wrong);  // checked, and wrong
        }
        // The connection is shared with the other slots, which would otherwise go on working in
        // 2030.
        c.unpinClock();
        c.execute(QStringLiteral("DELETE FROM PASSWORD..tbSignInFailures"));
    }

    // Text typed into the code box that is no employee's code (a password,
    // typed into the wrong box) is stored nowhere: not in the count, not in
    // the log.
    void typedTextOfUnknownCodesIsNotKept()
    {
        db::Connection& c = m_db->conn();
        const QString secret = QStringLiteral("MySecret!Pass");
        // The text goes through both ways in, sign-in and supervisor check, as each does its own
        // counting and logging.
        QVERIFY(!suite::authenticate(c, secret, QStringLiteral("lab1001"), QStringLiteral("3")).ok);
        QVERIFY(!suite::checkSupervisor(c, secret, QStringLiteral("lab1001"), QStringLiteral("3"), QStringLiteral("6")).granted);
        QVERIFY(!suite::authenticate(c, QStringLiteral("1002"), QStringLiteral("wrong"), QStringLiteral("3")).ok);
        // Searches for a part of the text, so a shortened or padded copy would be found as well.
        QCOMPARE(test::countRows(c, QStringLiteral("PASSWORD..tbSignInFailures"), QStringLiteral("EmployeeCode LIKE ?"), {QStringLiteral("%Secret%")}), 0);
        QCOMPARE(test::countRows(c, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Userid LIKE ? OR Remarks LIKE ?"),
                                 {QStringLiteral("%Secret%"), QStringLiteral("%Secret%")}),
                 0);
        // An employee's code is kept, as the user-logs window shows it.
        QCOMPARE(test::countRows(c, QStringLiteral("PASSWORD..tbSignInFailures"), QStringLiteral("EmployeeCode = '1002'")), 1);
        c.execute(QStringLiteral("DELETE FROM PASSWORD..tbSignInFailures"));
    }

    // Eight workstations trying one code at the same moment, six times each:
    // every attempt is counted before its check, so they get the free
    // attempts and then one check per wait between them, never one each.
    // Their clocks stand still, so that no wait runs out meanwhile.
    void parallelAttemptsShareTheWait_data()
    {
        // The first four failures are free and the fifth is still checked before its wait begins,
        // so a fresh count lets 5 through. With five or more failures before, the old wait is long
        // over and one check passes, which starts the next wait.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("failuresBefore");  // in a row, long ago
        QTest::addColumn<bool>("supervisor");
        QTest::addColumn<int>("checks");
        QTest::newRow("sign-in, fresh count") << "1003" << 0 << false << 5;
        QTest::newRow("sign-in, after a wait") << "1003" << 5 << false << 1;
        QTest::newRow("sign-in, after a long wait") << "1003" << 12 << false << 1;
        QTest::newRow("supervisor check, after a wait") << "1001" << 6 << true << 1;
        QTest::newRow("unknown code, after a wait") << "4242" << 7 << false << 1;
    }
    void parallelAttemptsShareTheWait()
    {
        QFETCH(QString, code);
        QFETCH(int, failuresBefore);
        QFETCH(bool, supervisor);
        QFETCH(int, checks);
        db::Connection& c = m_db->conn();
        c.execute(QStringLiteral("DELETE FROM PASSWORD..tbSignInFailures"));
        const QDateTime now(QDate(2029, 6, 1), QTime(9, 0));  // before the other tests' log lines
        for (int i = 0; i < failuresBefore; ++i) {
            // The failures lie a minute apart, past any wait, and begin an hour back. With twelve
            // of them the last is 49 minutes old, so no wait is running when the workstations
            // start.
            c.pinClock(now.addSecs(-3600 + 60 * i));
            QVERIFY(!suite::authenticate(c, code, QStringLiteral("nope"), QStringLiteral("3")).ok);
        }
        c.unpinClock();
        const QString wrong = QStringLiteral("The employee code or the password is not correct.");
        constexpr int workstations = 8, tries = 6;
        // One list for each workstation, which alone appends to it, so the lists need no lock.
        QStringList answers[workstations];
        const QStringList failures = test::atOnce(*m_db, workstations, [&](db::Connection& own, int w) {
            // The clock is pinned per connection, so every workstation has to set its own.
            own.pinClock(now);
            for (int i = 0; i < tries; ++i)
                answers[w] << (supervisor ? suite::checkSupervisor(own, code, QStringLiteral("nope"), QStringLiteral("3"), QStringLiteral("6")).message
                                          : suite::authenticate(own, code, QStringLiteral("nope"), QStringLiteral("3")).message);
        });
        // One empty text per workstation means that none of them ended with an error, such as a
        // locked database.
        QCOMPARE(failures, QStringList(workstations));
        int checked = 0, waited = 0;
        for (const QStringList& a : answers)
            for (const QString& m : a) {
                // Sorts the answers into checked and told to wait. Any other message falls into
                // neither and makes the sums below fail.
                if (m == wrong)
                    ++checked;
                else if (m.startsWith(QStringLiteral("Too many wrong sign-ins")))
                    ++waited;
            }
        QCOMPARE(checked, checks);
        // 8 workstations with 6 tries make 48 attempts: for a fresh count 5 are checked and 43
        // told to wait, otherwise 1 and 47.
        QCOMPARE(waited, workstations * tries - checks);
        c.execute(QStringLiteral("DELETE FROM PASSWORD..tbSignInFailures"));
    }

    // The supervisor check counts against the same code and is logged.
    void wrongSupervisorChecksSlowDownToo()
    {
        db::Connection& c = m_db->conn();
        c.execute(QStringLiteral("DELETE FROM PASSWORD..tbSignInFailures"));
        // A day after the clock of the slow-down test, so that the time condition below leaves out
        // that test's lines.
        c.pinClock(QDateTime(QDate(2030, 1, 16), QTime(8, 0)));
        // All five tries fall on the same second. Four are free and the fifth starts the wait, so
        // all five are checked and logged as wrong passwords.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!suite::checkSupervisor(c, QStringLiteral("1001"), QStringLiteral("nope"), QStringLiteral("3"), QStringLiteral("6")).granted);
        QCOMPARE(test::countRows(c, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"),
                                 QStringLiteral("Userid = '1001' AND Remarks = 'FAILED SUPERVISOR CHECK: WRONG PASSWORD' AND transdate >= ?"),
                                 {QDateTime(QDate(2030, 1, 16), QTime(8, 0))}),
                 5);
        const suite::SupervisorOutcome refused = suite::checkSupervisor(c, QStringLiteral("1001"), QStringLiteral("lab1001"), QStringLiteral("3"),
                                                                        QStringLiteral("6"));
        QVERIFY(!refused.granted);
        QVERIFY(refused.message.startsWith(QStringLiteral("Too many wrong sign-ins")));
        // Sign-in and supervisor check share one count per code: failures in the one hold up the
        // other, even with the right password.
        QVERIFY(!suite::authenticate(c, QStringLiteral("1001"), QStringLiteral("lab1001"), QStringLiteral("3")).ok);
        // The fifth failure costs one second, so one second later the right password is granted;
        // the two refused tries in between did not add to the wait.
        c.pinClock(QDateTime(QDate(2030, 1, 16), QTime(8, 0, 1)));
        QVERIFY(suite::checkSupervisor(c, QStringLiteral("1001"), QStringLiteral("lab1001"), QStringLiteral("3"), QStringLiteral("6")).granted);
        c.unpinClock();
    }

    // One check object is used for two prompts. The first grants; the second is cancelled and must
    // take the grant back, or a caller that reuses the object would read the old approval.
    void supervisorGrantDoesNotOutliveItsPrompt()
    {
        ui::ScopedScriptedPrompts prompts;
        suite::clsSupervisorCheck check;
        check.PasswordDeptCode = QStringLiteral("3");
        check.PasswordRightCode = QStringLiteral("13");
        check.Passwordtitle = QStringLiteral("Charging Clearance");
        {
            // The block ends this handler before the next is installed, so each prompt gets its
            // own answer.
            ui::ScopedModalHandler handler(typeAndSubmit(QStringLiteral("1001"), QStringLiteral("lab1001")));
            check.ShowMain();
        }
        QVERIFY(check.Valid());
        {
            // A cancelled second prompt refuses, with the codes kept from before.
            ui::ScopedModalHandler handler([](QWidget* w) { static_cast<QDialog*>(w)->reject(); return 0; });
            check.ShowMain();
        }
        QVERIFY(!check.Valid());
        // A prompt resets its outcome but not what it was asked for, so the object can be shown
        // again without filling in the codes anew.
        QCOMPARE(check.PasswordRightCode, QStringLiteral("13"));
    }
};

LAB_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
