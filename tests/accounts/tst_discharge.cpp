// Discharge notices and the clearance of a patient: the notice procedures
// as the poll and the list read them, the clearance save with and without
// pending requests and from two workstations at once, and the two windows
// driven through their controls.
#include "accounts/dischargecore.h"
#include "accounts/frmclearpatient.h"
#include "accounts/frmdischargenotice.h"
#include "platform/db/connection.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace lab;
using namespace lab::accounts;

namespace {

// The database clock is pinned to this moment in init(), so dates can be written as offsets and
// compared exactly: the default notice date, 600 seconds earlier, is 09:50 AM.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// One notice of the laboratory for that addressee ("" for every workstation).
void addNotice(db::Connection& c, const QString& idNum, const QString& addressee, const QVariant& cleared = QVariant(),
               const QVariant& noticeDate = kNow.addSecs(-600))
{
    // The clearing user and remarks follow the clear date: with a null `cleared` all three columns
    // are null, otherwise the row reads as cleared by 1002 with ALL DONE.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDischargeNotice (IdNum, DepartmentID, Addressee, NoticeDate, DischargeNurse, "
                             "Remarks, ClearDate, UserID, ClearRemarks) VALUES (?, 'LB', ?, ?, 'REYES, ANA', 'GO HOME', ?, ?, ?)"),
              {idNum, addressee, noticeDate, cleared, cleared.isNull() ? QVariant() : QVariant(QStringLiteral("1002")),
               cleared.isNull() ? QVariant() : QVariant(QStringLiteral("ALL DONE"))});
}

void addStationLine(db::Connection& c, const QString& idNum, const QString& item, const QVariant& status, const QString& revenue = QStringLiteral("LB"))
{
    // The SQL takes the revenue before the item, the reverse of this function's parameters, so the
    // argument list must keep the order of the columns.
    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, RevenueID, ItemID, RecordStatus) "
                             "VALUES ('NR1', ?, '100231', ?, ?, ?)"),
              {idNum, revenue, item, status});
}

} // namespace

// Qt Test runs init() and cleanup() around each test slot, and around each data row of
// pendingLines, so every case starts from its own freshly loaded database and the notices it adds
// itself.
class TestDischarge : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;

    // Usable only between init() and cleanup(), while m_db holds a database.
    db::Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        // The ModMain state is global to the process, so it is reset before this test's connection
        // and user are put into it.
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(kNow);
        m_db->loadDemo();
        // The counts and row positions checked below are exact, so only notices added by the test
        // itself may be in the table.
        c().execute(QStringLiteral("DELETE FROM LABORATORY..tbLabDischargeNotice"));
        m_user = std::make_shared<test::FakeCurrentUser>();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m.CurrentUser = m_user;
        // The same name the tests pass as the addressee when they call the notice functions
        // directly.
        m.WindowsUser = QStringLiteral("labtester");
    }
    void cleanup()
    {
        // The global state holds the test database's connection, so it is reset before the
        // database itself is destroyed.
        resetModMain();
        m_db.reset();
    }

    // The list holds the notices of this user and of the whole department,
    // open first; the count is its open rows; other users' notices stay out.
    void noticesByAddressee()
    {
        // Four notices: an open one for labtester, an open and a cleared one for everybody, and an
        // open one for otherdesk. Only the last must stay off labtester's list, which leaves three
        // rows.
        addNotice(c(), QStringLiteral("26001204"), QStringLiteral("labtester"));
        addNotice(c(), QStringLiteral("26001206"), QString());
        addNotice(c(), QStringLiteral("26001205"), QString(), kNow.addSecs(-60));
        addNotice(c(), QStringLiteral("26001203"), QStringLiteral("otherdesk"));
        // Asked for in capitals while the notice was stored in small letters: the addressee must
        // match whatever the case.
        const db::Recordset rs = LoadDischargeNotices(c(), QStringLiteral("LABTESTER"));
        QCOMPARE(rs.rowCount(), 3);
        QCOMPARE(rs.row(2).text(QStringLiteral("IdNum")), QStringLiteral("26001205"));
        QVERIFY(!rs.row(2).isNull(QStringLiteral("ClearDate")));
        // Both open notices carry the same notice date, so the date alone does not settle their
        // order; 26001206 is expected ahead of 26001204.
        QCOMPARE(rs.row(0).text(QStringLiteral("IdNum")), QStringLiteral("26001206"));
        QCOMPARE(rs.row(0).text(QStringLiteral("PatientName")), QStringLiteral("DIZON, CORAZON PEREZ"));
        QCOMPARE(rs.row(0).text(QStringLiteral("RoomID")), QStringLiteral("301"));
        // The open notice for everybody counts for each name: labtester has 26001204 and 26001206,
        // otherdesk has 26001203 and 26001206, and a name with no notice of its own still has
        // 26001206.
        QCOMPARE(OpenDischargeNoticeCount(c(), QStringLiteral("labtester")), 2);
        QCOMPARE(OpenDischargeNoticeCount(c(), QStringLiteral("otherdesk")), 2);
        QCOMPARE(OpenDischargeNoticeCount(c(), QStringLiteral("nobody")), 1);
    }

    // A cleared notice stays on the list for a week; the open ones stay
    // however old they are.
    void clearedNoticesLeaveAfterAWeek()
    {
        // The clear dates lie on either side of the seven-day limit: eight days ago drops off the
        // list, six days ago stays on it.
        addNotice(c(), QStringLiteral("26001204"), QString(), kNow.addDays(-8), kNow.addDays(-9));
        addNotice(c(), QStringLiteral("26001205"), QString(), kNow.addDays(-6), kNow.addDays(-7));
        addNotice(c(), QStringLiteral("26001206"), QString(), QVariant(), kNow.addDays(-30));
        QStringList listed;
        for (const db::Row r : LoadDischargeNotices(c(), QStringLiteral("labtester")))
            listed << r.text(QStringLiteral("IdNum"));
        // The open notice comes first although its notice date, 30 days back, is the oldest: being
        // open outranks the date.
        QCOMPARE(listed, (QStringList{QStringLiteral("26001206"), QStringLiteral("26001205")}));
    }

    // Pending lines of the laboratory refuse the clearance; processed,
    // revoked, cancellation-notice and other departments' lines do not.
    void pendingLines_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<bool>("pending");
        QTest::newRow("waiting") << "1" << QVariant() << "LB" << true;
        // A null and an empty status must both count as not yet processed.
        QTest::newRow("waiting, empty status") << "1" << QVariant(QString()) << "LB" << true;
        QTest::newRow("processed") << "1" << QVariant(QStringLiteral("X")) << "LB" << false;
        QTest::newRow("revoked") << "1" << QVariant(QStringLiteral("R")) << "LB" << false;
        // The status is null here as in the waiting row, so only the item code 00 keeps this line
        // from blocking the clearance.
        QTest::newRow("cancellation notice") << "00" << QVariant() << "LB" << false;
        QTest::newRow("blood bank") << "1" << QVariant() << "BBK" << false;
    }
    void pendingLines()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, status);
        QFETCH(QString, revenue);
        QFETCH(bool, pending);
        const QString id = QStringLiteral("26001204");
        addNotice(c(), id, QString());
        addStationLine(c(), id, item, status, revenue);
        // Counted beforehand, because the log is not emptied in init(); the checks look at the
        // increase only.
        const int logs = test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"));
        const ClearOutcome outcome = ClearPatientForDischarge(c(), id, QStringLiteral("1001"), QStringLiteral("O'NEIL OK"), QStringLiteral("labtester"));
        // Only WithPending is told apart: for the rows that may be cleared, the two checks after
        // this one prove that the notice was closed and one log line written.
        QCOMPARE(outcome == ClearOutcome::WithPending, pending);
        QCOMPARE(OpenDischargeNoticeCount(c(), QStringLiteral("labtester")), pending ? 1 : 0);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate")), logs + (pending ? 0 : 1));
        if (!pending) {
            const db::Recordset rs = LoadDischargeNoticePatient(c(), id, QStringLiteral("labtester"));
            // The apostrophe typed in the remarks is stored as a backquote.
            QCOMPARE(rs.first().text(QStringLiteral("ClearRemarks")), QStringLiteral("O`NEIL OK"));
            QCOMPARE(rs.first().text(QStringLiteral("UserID")), QStringLiteral("1001"));
            QCOMPARE(rs.first().dateTime(QStringLiteral("ClearDate")), kNow);
        }
    }

    // Two workstations clear one notice at once: exactly one succeeds, the
    // other is refused with a description and leaves no log line.
    void twoWorkstationsClearOneNotice()
    {
        addNotice(c(), QStringLiteral("26001204"), QString());
        const int logs = test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"));
        // Each run gets its own connection, clearing user (1001 or 1002) and workstation name. The
        // returned outcome is dropped, so the losing run has to fail with an error to be seen as
        // refused.
        const QStringList failures = test::atOnce(*m_db, 2, [](db::Connection& conn, int i) {
            ClearPatientForDischarge(conn, QStringLiteral("26001204"), QStringLiteral("100%1").arg(i + 1), QStringLiteral("OK"),
                                     QStringLiteral("desk%1").arg(i));
        });
        // An empty text stands for a run that succeeded. The next line picks the other entry: when
        // the first is empty the refusal is at index 1, otherwise at 0.
        QCOMPARE(failures.count(QString()), 1);
        const QString refusal = failures.at(failures.at(0).isEmpty() ? 1 : 0);
        QVERIFY2(!refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate")), logs + 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabDischargeNotice"), QStringLiteral("ClearDate IS NOT NULL")), 1);
    }

    // An open notice: "For clearing", the signed-in user as clearer, Save
    // enabled; after Save it opens read-only with its clearance.
    void clearanceWindow()
    {
        addNotice(c(), QStringLiteral("26001204"), QString());
        ui::ScopedScriptedPrompts prompts;
        {
            frmClearPatient w;
            QStringList seen;
            bool saveEnabled = false;
            // Takes the place of the modal loop: Load_DischargeInfo below runs the window modally,
            // and this handler shows it, fills it in and presses Save. The values are only
            // collected here and compared afterwards, because the Qt Test checks return without a
            // value and cannot stand in a lambda that returns int.
            ui::ScopedModalHandler h([&](QWidget*) {
                w.show();
                seen = QStringList{w.txtClearDate->text(), w.txtClearedBy->text(), w.txtAdmNo->text(), w.txtNoticeDate->text(),
                                   w.cmdIgnore->text()};
                saveEnabled = w.cmdSave->isEnabled();
                // 42 characters, longer than what is kept: the second window below gets back the
                // first 29, up to PENDING, with the apostrophe turned into a backquote.
                w.txtClearRemarks->setPlainText(QStringLiteral("IT'S CLEARED, NOTHING PENDING AT ALL TODAY"));
                w.cmdSave->click();
                return int(w.result());
            });
            w.Load_DischargeInfo(QStringLiteral("26001204"));
            QCOMPARE(seen, (QStringList{QStringLiteral("For clearing"), QStringLiteral("(1001) TESTER, ANNA"), QStringLiteral("26001204"),
                                        QStringLiteral("12/12/2026 09:50 AM"), QStringLiteral("&Ignore")}));
            QVERIFY(saveEnabled);
            QCOMPARE(prompts->lastText(), QStringLiteral("Patient has been cleared for discharge."));
            QVERIFY(w.isHidden());
        }
        frmClearPatient w;
        // Opened without the modal call this time: setting the admission number and showing the
        // window is enough to load the notice.
        w.IdNum = QStringLiteral("26001204");
        w.show();
        QCOMPARE(w.txtClearRemarks->toPlainText(), QStringLiteral("IT`S CLEARED, NOTHING PENDING"));
        QVERIFY(w.txtClearRemarks->isReadOnly());
        QVERIFY(!w.cmdSave->isEnabled());
        QCOMPARE(w.cmdIgnore->text(), QStringLiteral("&Close"));
        // Once cleared, the window shows the bare stored code, not the code with the name that it
        // offers while the notice is open.
        QCOMPARE(w.txtClearedBy->text(), QStringLiteral("1001"));
        QCOMPARE(w.txtClearDate->text(), QStringLiteral("12/12/2026 10:00 AM"));
    }

    // Pending requests: the two-line "With Pending" message, the window
    // stays open, nothing written. A notice not found leaves Save disabled.
    void clearanceRefused()
    {
        addNotice(c(), QStringLiteral("26001201"), QString());
        addStationLine(c(), QStringLiteral("26001201"), QStringLiteral("1"), QVariant());
        ui::ScopedScriptedPrompts prompts;
        frmClearPatient w;
        w.IdNum = QStringLiteral("26001201");
        w.show();
        w.cmdSave->click();
        // Exactly one prompt: the refusal must not be followed by the message that the patient has
        // been cleared.
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().at(0).title, QStringLiteral("With Pending"));
        QCOMPARE(prompts->lastText(), QStringLiteral("Sorry, but you cannot clear patient with pending requests.\nPlease process the request/s first."));
        QVERIFY(w.isVisible());
        // Save stays enabled so that the user can process the requests and try again in the same
        // window.
        QVERIFY(w.cmdSave->isEnabled());
        QCOMPARE(OpenDischargeNoticeCount(c(), QStringLiteral("labtester")), 1);

        // No notice exists for this number. The empty clear date sets this case apart from an open
        // notice, which shows "For clearing".
        frmClearPatient none;
        none.IdNum = QStringLiteral("26009999");
        none.show();
        QVERIFY(!none.cmdSave->isEnabled());
        QVERIFY(none.txtClearDate->text().isEmpty());
    }

    // The list: icons by clearance; choosing the last open notice clears it,
    // then the list says none is left and closes with Valid and IdNum.
    void noticeListClosesAfterLast()
    {
        addNotice(c(), QStringLiteral("26001204"), QString());
        // Already cleared and without a notice date, to check that a null date leaves its column
        // blank. Being cleared, it must not keep the list open once the other notice is done.
        addNotice(c(), QStringLiteral("26001205"), QString(), kNow.addSecs(-60), QVariant());
        ui::ScopedScriptedPrompts prompts;
        frmDischargeNotice w;
        QStringList opened;
        // clearanceOpener() hands out a reference to one static callable, so `auto` is needed to
        // take a copy; a reference would be overwritten by the assignment that follows.
        auto saved = frmDischargeNotice::clearanceOpener();
        // Clears the notice directly instead of opening the clearance window, so that the list
        // finds no open notice when the call returns.
        frmDischargeNotice::clearanceOpener() = [&](const QString& id) {
            opened << id;
            ClearPatientForDischarge(c(), id, QStringLiteral("1001"), QString(), QStringLiteral("labtester"));
        };
        w.show();
        QCOMPARE(w.lvwRequest->topLevelItemCount(), 2);
        QCOMPARE(w.lvwRequest->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("open"));
        QCOMPARE(w.lvwRequest->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("clear"));
        QVERIFY(w.lvwRequest->topLevelItem(1)->text(4).isEmpty());
        QCOMPARE(w.lvwRequest->headerItem()->text(2), QStringLiteral("Adm. #"));
        // Nothing selected (the list picks its first notice when it takes
        // the focus): nothing happens.
        w.lvwRequest->clearSelection();
        w.cmdSelect_Click();
        QVERIFY(opened.isEmpty());
        w.lvwRequest->setCurrentItem(w.lvwRequest->topLevelItem(0));
        w.cmdSelect_Click();
        frmDischargeNotice::clearanceOpener() = saved;
        QCOMPARE(opened, QStringList{QStringLiteral("26001204")});
        QCOMPARE(prompts->lastText(), QStringLiteral("There are no discharge notice left."));
        QVERIFY(w.isHidden());
        QVERIFY(w.Valid);
        QCOMPARE(w.IdNum, QStringLiteral("26001204"));
    }

    // The list opens ready for the keyboard: Enter selects the first notice.
    void noticeListTakesTheKeyboard()
    {
        addNotice(c(), QStringLiteral("26001204"), QString());
        ui::ScopedScriptedPrompts prompts;
        frmDischargeNotice w;
        QStringList opened;
        auto saved = frmDischargeNotice::clearanceOpener();
        // Only records the call and clears nothing, so the notice stays open.
        frmDischargeNotice::clearanceOpener() = [&](const QString& id) { opened << id; };
        w.show();
        // Qt reports a focus widget only for the active window, so the window must be active
        // before the focus is checked and the key is sent.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.lvwRequest));
        // The test has chosen no item itself: the list must have picked its first notice on taking
        // the focus.
        QTest::keyClick(w.lvwRequest, Qt::Key_Return);
        frmDischargeNotice::clearanceOpener() = saved;
        QCOMPARE(opened, QStringList{QStringLiteral("26001204")});
        w.close();
    }

    // Leaving the clearance without clearing keeps the list open; Close then
    // hands back nothing.
    void noticeListStaysOpen()
    {
        addNotice(c(), QStringLiteral("26001204"), QString());
        ui::ScopedScriptedPrompts prompts;
        frmDischargeNotice w;
        auto saved = frmDischargeNotice::clearanceOpener();
        // Does nothing, as when the user leaves the clearance window without saving.
        frmDischargeNotice::clearanceOpener() = [](const QString&) {};
        w.show();
        w.lvwRequest->setCurrentItem(w.lvwRequest->topLevelItem(0));
        w.cmdSelect_Click();
        // Put back before the checks, since a failing check returns from the test at once and
        // would leave the replacement in place for later tests.
        frmDischargeNotice::clearanceOpener() = saved;
        QVERIFY(w.isVisible());
        // Selecting alone sets Valid and IdNum, even though nothing was cleared; it is Close that
        // empties them again.
        QVERIFY(w.Valid);
        QCOMPARE(w.IdNum, QStringLiteral("26001204"));
        QVERIFY(prompts->texts().isEmpty());
        w.cmdClose->click();
        QVERIFY(!w.Valid);
        QVERIFY(w.IdNum.isEmpty());
    }
};

// The .moc include after this line is needed because a Q_OBJECT class defined in a source file has
// its meta-object code generated there.
LAB_TEST_MAIN(TestDischarge)
#include "tst_discharge.moc"
