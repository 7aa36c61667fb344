// The main window driven as a user would: the menu panel, every dispatcher
// entry against letter rights, the menu bar's guarded items and hidden keys,
// the window's own keys, the polls and notices, the pending lists, the
// charge-slip number, the idle lock and the lock itself.
#include "mainwindow/assistant.h"
#include "mainwindow/frmanalyserworklist.h"
#include "mainwindow/frmlabmain.h"
#include "mainwindow/menutable.h"
#include "mainwindow/openers.h"
#include "platform/db/procedures.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmreportviewer.h"
#include "session/frmstandby.h"
#include "session/modmain.h"
#include "suite/factory.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QAction>
#include <QGroupBox>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace lab;

namespace {

// Stands in for the section list that the window asks for a laboratory section. The tests set the
// answer through its fields before a dispatch and read listings afterwards, so they can tell a
// list that was asked for and cancelled from one that was never asked for.
class FakeCodeSearch : public suite::ICodeSearch {
public:
    bool pick = true;  // false: the user cancels the list
    QString code = QStringLiteral("2");
    QString name = QStringLiteral("CLINICAL CHEMISTRY");
    int listings = 0;
    void Initialize_Classes() override {}
    bool SearchListing(const QString&, int kind) override
    {
        // Counted before the test below, so a cancelled list and a list of another kind count as
        // asked too. Both return false and leave LABSectionRecord as it was; with pick true and
        // kind 19 the record is replaced by one row holding code and name.
        ++listings;
        if (!pick || kind != 19)
            return false;
        LABSectionRecord = db::Recordset({QStringLiteral("ResultCode"), QStringLiteral("LabSection")}, {{code, name}});
        return true;
    }
};

// Wraps a function of the arguments alone into a procedure that db::ScopedProcedure can put in
// place of a stored one. The function is copied, but what it captured by reference is not: a test
// declares those locals before its ScopedProcedure, so they are destroyed after it and the
// procedure never reads a dead variable.
db::Procedure answering(const char* name, int maxArgs, std::function<db::Recordset(const db::ProcArgs&)> f)
{
    return {QLatin1String(name), 0, maxArgs, false, [f](db::Connection&, const db::ProcArgs& a) { return f(a); }};
}

// One row in the shape the request polls read. The total comes first and the STAT count second, so
// counts(0, 2) means no plain total but two STAT requests, a case the in-patient poll has to light
// for as well.
db::Recordset counts(qint64 total, qint64 stat)
{
    db::Recordset rs({QStringLiteral("TotalRequests"), QStringLiteral("TotalStat")});
    rs.appendRow({total, stat});
    return rs;
}

// Builds a list of n lines whose IdNum runs from A0 to A(n-1); rows(2) gives A0 and A1. With
// rows(0) the recordset still has its column but no row, which is how a test says that a list was
// read and nothing was found.
db::Recordset rows(int n)
{
    db::Recordset rs({QStringLiteral("IdNum")});
    for (int i = 0; i < n; ++i)
        rs.appendRow({QStringLiteral("A%1").arg(i)});
    return rs;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of a
// data table, so a test starts with a new database, new fakes and no window. The window is made by
// window() inside the test, after the rows, settings and rights it should find at load have been
// written.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared with ModMain::CurrentUser, so a change made here, such as new letters or a station
    // code, is seen by the window through the same object and needs no second sign-in.
    std::shared_ptr<test::FakeCurrentUser> m_user;
    std::shared_ptr<test::FakeSupervisorCheck> m_supervisor;
    std::shared_ptr<FakeCodeSearch> m_codes;
    // Holds one window at a time. A second call of window() replaces it, and a reference kept from
    // the first call is then dangling.
    std::unique_ptr<frmLABMain> m_w;
    // Windows that open for real are closed at once unless a test acts in them.
    std::unique_ptr<ui::ScopedModalHandler> m_closeWindows;
    // The milliseconds the window's Clock reads. Nothing advances it but the tests: adding 5000
    // moves the window's time from 09:00:00 to 09:00:05 without waiting, which makes idle times
    // and LastActivity exact.
    qint64 m_ms = 0;
    const QDateTime m_start{QDate(2026, 3, 2), QTime(9, 0)};

    // A main window signed in as the fake user, loaded and activated.
    frmLABMain& window()
    {
        // The new window is built before the assignment destroys the previous one, so for a moment
        // both exist. Tests that call window() twice go on with the new reference alone.
        m_w = std::make_unique<frmLABMain>();
        // Set before Form_Load so that the times noted during load and activation already come
        // from m_ms; LastActivity then equals m_start exactly. The lambda reads m_ms at each call,
        // so later changes are seen at once.
        m_w->Clock.setTicker([this] { return m_ms; });
        m_w->resize(1180, 780);
        // Load and activation are called directly, so a test need not show the window. In a window
        // that is not shown isVisible() is false for its controls, which is why the tests ask
        // isVisibleTo(&w): would the control show if the window did.
        m_w->Form_Load();
        m_w->Form_Activate();
        return *m_w;
    }
    // The tests call this before window(), so that loading the panel and dispatching an entry both
    // work with the same letters. An empty string means a user with no letter right.
    void setLetters(const QString& letters) { m_user->letters = letters; }

private slots:
    // Builds the surroundings in the order they depend on each other: the shared module state is
    // emptied, the database opened and its clock fixed, the fakes made, and then ModMain is filled
    // with them. The window reads ModMain while it loads, so this must be complete before window()
    // is called.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // Fixes the server's time at m_start, 2 March 2026, 09:00. Tests rely on that date: the
        // saying stored under 03/02 is the saying of the day because of it, and request times are
        // counted back from it.
        m_db->conn().pinClock(m_start);
        m_user = std::make_shared<test::FakeCurrentUser>();
        m_user->connection = m_db->connect();
        m_supervisor = std::make_shared<test::FakeSupervisorCheck>();
        m_codes = std::make_shared<FakeCodeSearch>();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m.CurrentUser = m_user;
        m.SupervisorCheck = m_supervisor;
        m.CodeSearch = m_codes;
        m_ms = 0;
        // Rejected is what a cancelled window returns, so a launcher that waits for an acceptance
        // goes no further. Without a handler a real modal window would wait for a user and the
        // test run would stop there. A test that needs another answer puts its own handler over
        // this one for its scope.
        m_closeWindows = std::make_unique<ui::ScopedModalHandler>([](QWidget*) { return int(QDialog::Rejected); });
        // Settings are kept outside the test's objects and outlive a test. Deleting them here lets
        // a value saved by one test, such as IPDRequest = 0, not switch off the in-patient entries
        // in the next one. A new setting saved by a test belongs in this list.
        for (const char* key : {"Agent", "NotifyCashCom", "NotifyRequest", "IPDRequest", "OPDRequest", "CashAssessment", "MedTechFilter"})
            settings::DeleteSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QLatin1String(key));
    }
    void cleanup()
    {
        // The window goes first, because it still uses the user, the connection and ModMain.
        // ModMain is emptied before m_user and m_db are released, so that no shared pointer to the
        // user or the connection is left in it when the database is destroyed.
        m_w.reset();
        m_closeWindows.reset();
        // Windows opened beside the main window, such as the section picker, are not owned by m_w
        // and can outlast it. Left visible, they could take the keyboard from the next test's
        // window, which waits to become the active one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();
        resetModMain();
        m_user.reset();
        m_db.reset();
    }

    // --- the window and its menu panel -----------------------------------

    // Each group's items read as the menu table writes them, each once and
    // whole, on the smallest counter screen.
    void sidePanelShowsEachCaptionWholeAsWritten()
    {
        ui::ScopedScriptedPrompts prompts;
        frmLABMain& w = window();
        w.resize(1366, 738);
        w.show();
        QStringList faults;
        // Walks through the five groups and collects what is wrong instead of stopping at the
        // first fault, so a single run names each caption that is cut and each group whose list
        // differs.
        for (int g = 0; g < 5; ++g) {
            w.cmdMainMenu_Click(g);
            const QStringList captions = GroupCaptions(g);
            QStringList shown;
            for (auto* l : w.lblSubMenus) {
                if (!l->isVisibleTo(&w))
                    continue;
                shown << l->text();
                // A label does not report that its text is clipped, so the width the text needs in
                // the label's own font is compared with the width inside its margins. A caption of
                // 182 px in a label with 180 px of room is a fault; 180 px in 180 px still fits.
                if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                    faults << QStringLiteral("\"%1\" is cut (%2 of %3 px)")
                                  .arg(l->text())
                                  .arg(l->contentsRect().width())
                                  .arg(l->fontMetrics().horizontalAdvance(l->text()));
            }
            // The first test checks text and order, and finds a caption shown twice or skipped;
            // the second checks that none is missing at the end. The number expected is capped at
            // 21: 7 captions must give 7 labels, while 25 would have to give the first 21.
            if (shown != captions.mid(0, shown.size()) || shown.size() != qMin(int(captions.size()), 21))
                faults << QStringLiteral("group %1 shows %2").arg(g).arg(shown.join(QStringLiteral(" | ")));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        w.hide();
    }

    void firstDisplayShowsDataEntry()
    {
        frmLABMain& w = window();
        QCOMPARE(w.CurrentGroup, 0);
        QCOMPARE(w.lblTitle->property("Caption").toString(), QStringLiteral("  &Data Entry"));
        QCOMPARE(w.imgTitle->property("pictureIndex").toInt(), 1);
        // The height of one button serves as the step for the whole stack, so the positions below
        // hold whatever height the window gives its buttons, as long as they are equal.
        const int h = w.cmdMainMenu[4]->height();
        QCOMPARE(w.cmdMainMenu[0]->y(), 0);
        // The four other groups stacked at the bottom, group 4 lowest.
        const int bottom = w.picMainMenu->height() - ui::twips(60) - h;
        // Counted upwards from the lowest place. With bottom at 500 and a height of 30, group 4
        // must be at 500, group 3 at 470, group 2 at 440 and group 1 at 410, while the selected
        // group 0 stays at the top.
        for (int m = 4; m >= 1; --m)
            QCOMPARE(w.cmdMainMenu[m]->y(), bottom - (4 - m) * h);
        int shown = 0;
        for (auto* l : w.lblSubMenus)
            shown += l->isVisibleTo(&w) ? 1 : 0;
        // Data Entry has seven items, numbered 0 to 6. The labels are shared between the groups,
        // so those beyond the seventh must be hidden and not merely empty.
        QCOMPARE(shown, 7);
        QCOMPARE(w.lblSubMenus[0]->text(), QStringLiteral("INPATIENT Request Entry"));
        QCOMPARE(w.lblSubMenus[5]->toolTip(), QStringLiteral("Ctrl + H"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Visual Halvix - Laboratory Department"));
        QCOMPARE(w.sBarPanel[0]->text(), QStringLiteral("AT   F3 - Print/View Patient's Info"));
        QCOMPARE(modMain().WindowsUser, QStringLiteral("labtester"));
        QCOMPARE(w.LastActivity, m_start);
    }

    // The demo accounts: the supervisor with every letter and the financial
    // right, and two clerks with F alone.
    void demoAccountsSeeWhatTheirRightsAllow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<bool>("financial");
        QTest::addColumn<int>("dataEntryAllowed");
        QTest::newRow("1001") << "1001" << "ABCDEFGHIJS" << true << 7;
        QTest::newRow("1002") << "1002" << "F" << false << 0;
        QTest::newRow("1003") << "1003" << "F" << false << 0;
    }
    void demoAccountsSeeWhatTheirRightsAllow()
    {
        QFETCH(QString, code);
        QFETCH(QString, letters);
        QFETCH(bool, financial);
        QFETCH(int, dataEntryAllowed);
        m_db->loadDemo();
        m_db->conn().pinClock(m_start);
        // The letters are put in by the test, the financial right is not: it has to come from the
        // demo rows for this employee code. That is why the code is set before the window loads
        // and looks the right up.
        m_user->code = code;
        setLetters(letters);
        frmLABMain& w = window();
        QCOMPARE(w.cmdMainMenu[3]->isEnabled(), financial);
        QCOMPARE(w.menuItemEnabled(QStringLiteral("mnuFinReports")), financial);
        int allowed = 0;
        // The property "allowed" is the mark for the letter right and is separate from
        // isEnabled(), which the notification switches change. A label can be enabled and still
        // not be allowed to this user.
        for (int i = 0; i < 7; ++i)
            allowed += w.lblSubMenus[i]->property("allowed").toBool() ? 1 : 0;
        QCOMPARE(allowed, dataEntryAllowed);
        // The free entries of File Maintenance stay open to everyone.
        w.cmdMainMenu_Click(1);
        // Items 8 and 9 of group 1 need no letter, in agreement with the free entries 1-8 and 1-9
        // in everyEntryAgainstAllAndNoRights. If the menu table changes there, both tests have to
        // follow.
        QVERIFY(w.lblSubMenus[8]->property("allowed").toBool());
        QVERIFY(w.lblSubMenus[9]->property("allowed").toBool());
        QVERIFY(!w.lblSaying->text().isEmpty());
    }

    void buildFilesStacksEveryButtonOnTop()
    {
        frmLABMain& w = window();
        w.cmdMainMenu_Click(4);
        // The fake records each check as two codes and the title joined by bars. The exact text
        // matters: it shows that the panel asks for the same right as the guarded menu items
        // further down.
        QCOMPARE(m_supervisor->asked, QStringList{"3|6|Build File Access Check"});
        const int h = w.cmdMainMenu[4]->height();
        // Group 4 is the last, so no button is left to stack at the bottom: the five buttons stand
        // at 0, h, 2h, 3h and 4h, and the items begin below the fifth.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.cmdMainMenu[i]->y(), i * h);
        QVERIFY(w.lblSubMenus[0]->y() > w.cmdMainMenu[4]->y());
        // Labels 0 to 11 show and label 12 does not, which makes twelve items in Build Files.
        // Testing both sides of the edge finds one item too few as well as one too many.
        QVERIFY(w.lblSubMenus[11]->isVisibleTo(&w));
        QVERIFY(!w.lblSubMenus[12]->isVisibleTo(&w));
        // Staying in the group asks nothing more; leaving and returning asks again.
        w.cmdMainMenu_Click(4);
        QCOMPARE(m_supervisor->asked.size(), 1);
        w.cmdMainMenu_Click(3);
        w.cmdMainMenu_Click(4);
        QCOMPARE(m_supervisor->asked.size(), 2);
    }

    // The side pane takes a click on any group at any time: each group
    // clicked after each other group, and after Ctrl+B and its clearance,
    // with Data Entry clicked first (its first item then has the keys and
    // the highlight). The clicks go through the window, as the pointer's.
    void sidePaneTakesAClickOnAnyGroup()
    {
        // Financial Reports opens with laboratory right 12.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', 12, 1)"));
        // These letters together open each entry of the menu table; F is left out because no entry
        // needs it that another of these letters would not open. The supervisor check is separate
        // and granted by the fake unless a test refuses it.
        setLetters(QStringLiteral("ABCDEGJS"));
        frmLABMain& w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui::ScopedScriptedPrompts prompts;
        // The click is sent to the native window at the button's place, and Qt finds the widget
        // under it. A label or frame lying over the button would take the click and be found out,
        // which b->click() would not show. The window must be shown first, for before that it has
        // no window handle.
        const auto click = [&w](int g) {
            QPushButton* b = w.cmdMainMenu[g];
            QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, b->mapTo(&w, b->rect().center()));
        };
        QStringList faults;
        // The value -1 stands for Ctrl+B, 0 to 4 for a click on that group. With five targets each
        // this makes 30 paths, among them a second click on the group that is already selected.
        for (int before = -1; before < 5; ++before) {
            for (int to = 0; to < 5; ++to) {
                click(0);
                QString after;
                if (before < 0) {
                    QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier);
                    after = QStringLiteral("Ctrl+B");
                    // Checked before the target is clicked, because that click would cover up a
                    // shortcut that had not selected Build Files.
                    if (w.CurrentGroup != 4)
                        faults << QStringLiteral("Ctrl+B leaves group %1 selected").arg(w.CurrentGroup);
                } else {
                    click(before);
                    after = QStringLiteral("group %1").arg(before);
                }
                click(to);
                if (w.CurrentGroup != to)
                    faults << QStringLiteral("group %1 clicked after %2: group %3 stays").arg(to).arg(after).arg(w.CurrentGroup);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        w.hide();
    }

    void notificationSwitchesDisableEntries()
    {
        // Saved before window(), since load and activation turn the switch into disabled entries.
        // Saved afterwards it would not be seen by the checks below, which run without another
        // activation.
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("IPDRequest"), QStringLiteral("0"));
        frmLABMain& w = window();
        QVERIFY(!w.menuItemEnabled(QStringLiteral("mDER_InPatients")));
        QVERIFY(!w.menuItemEnabled(QStringLiteral("mDER_Package")));
        // The shortcut has an action of its own beside the menu item. Both have to be disabled, or
        // the key would still open an entry that the menu shows as switched off.
        QVERIFY(!w.shortcutAction(QStringLiteral("mDER_InPatients"))->isEnabled());
        QVERIFY(w.menuItemEnabled(QStringLiteral("mDER_Charge")));
        QVERIFY(!w.lblSubMenus[0]->isEnabled());
        QVERIFY(w.lblSubMenus[1]->isEnabled());
        QVERIFY(!w.cmdCommunication->isVisibleTo(&w));
        // Another group enables the first three labels again.
        w.cmdMainMenu_Click(1);
        QVERIFY(w.lblSubMenus[0]->isEnabled());
    }

    void loginRowSetsTheStation_data()
    {
        QTest::addColumn<QString>("reception");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("bloodBank");
        QTest::addColumn<bool>("wardPolls");
        // L is the ordinary laboratory and has the ward polls. N is the same department without
        // them. B changes the department to BBK and makes the window a blood bank station, with
        // the ward polls on.
        QTest::newRow("laboratory") << "L" << "LB" << false << true;
        QTest::newRow("no ward requests") << "N" << "LB" << false << false;
        QTest::newRow("blood bank") << "B" << "BBK" << true << true;
    }
    void loginRowSetsTheStation()
    {
        QFETCH(QString, reception);
        QFETCH(QString, department);
        QFETCH(bool, bloodBank);
        QFETCH(bool, wardPolls);
        // The row is keyed by the Windows user, labtester, and not by the employee code. It has to
        // be there before window(), whose activation reads it through Lab_GetUserLogin.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabUserLogin (WindowsUser, Reception, AllowWalkIn) VALUES ('labtester', ?, 1)"),
                             {reception});
        frmLABMain& w = window();
        QCOMPARE(modMain().UserDepartment, department);
        QCOMPARE(w.BloodBankStation, bloodBank);
        QVERIFY(modMain().AllowWalkIn);
        QCOMPARE(w.tmrComm->isActive(), wardPolls);
        QCOMPARE(w.tmrCommER->isActive(), wardPolls);
        // The package poll does not follow the reception letter: it must run in the N row too,
        // where the in-patient and emergency polls stay off.
        QCOMPARE(w.tmrCommPackage->isActive(), true);
    }

    void siteSwitches()
    {
        modMain().ClientName = QStringLiteral("PAV");
        frmLABMain& w = window();
        QVERIFY(w.menuItem(QStringLiteral("mRep_Antibiogram"))->isVisible());
        QVERIFY(w.menuItem(QStringLiteral("mRep_Electrolytes"))->isVisible());
        // For PAV the electrolytes report is shown but greyed. Visibility and enabling are
        // therefore tested apart, both through the window's own menuItemEnabled and on the action
        // itself.
        QVERIFY(!w.menuItemEnabled(QStringLiteral("mRep_Electrolytes")));
        QVERIFY(!w.menuItem(QStringLiteral("mRep_Electrolytes"))->isEnabled());
        modMain().ClientName = QStringLiteral("BORU");
        // This call destroys the first window, so w must not be used below it. The site code is
        // read while the window loads, which is why a new window is needed to see the change from
        // PAV to BORU.
        frmLABMain& boru = window();
        QVERIFY(!boru.menuItem(QStringLiteral("mRep_Antibiogram"))->isVisible());
        QVERIFY(!boru.imgMenuBack->isVisibleTo(&boru));
    }

    // Site codes compare as codes: case and surrounding blanks aside, as at
    // start-up.
    void siteCodesCompareAsCodes_data()
    {
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<bool>("pavReports");
        // This column holds whether imgMenuBack is shown, so it is false for the BORU code and
        // true for the others.
        QTest::addColumn<bool>("boruBackground");
        QTest::newRow("pav with blanks") << " pav " << true << true;
        QTest::newRow("Boru") << "Boru  " << false << false;
        // PAVX begins with a known code but is not one. The row fails if the comparison ever looks
        // at the beginning of the text instead of the whole trimmed code.
        QTest::newRow("another site") << "PAVX" << false << true;
    }
    void siteCodesCompareAsCodes()
    {
        QFETCH(QString, clientName);
        QFETCH(bool, pavReports);
        QFETCH(bool, boruBackground);
        modMain().ClientName = clientName;
        frmLABMain& w = window();
        QCOMPARE(w.menuItem(QStringLiteral("mRep_Antibiogram"))->isVisible(), pavReports);
        QCOMPARE(w.imgMenuBack->isVisibleTo(&w), boruBackground);
    }

    void failingActivationIsShownOnce()
    {
        frmLABMain& w = window();
        // Put in after window(), so the activation made there reads the login row normally. The
        // two activations below are the ones that fail, and they must give one message between
        // them.
        db::ScopedProcedure login(answering("LABORATORY.Lab_GetUserLogin", 1, [](const db::ProcArgs&) -> db::Recordset {
            throw db::DbError(QStringLiteral("login table unreadable"));
        }));
        ui::ScopedScriptedPrompts prompts;
        // Closing the message activates the window again: the same fault is
        // not shown over and over.
        w.Form_Activate();
        w.Form_Activate();
        QCOMPARE(prompts->texts(), QStringList{"login table unreadable"});
        QCOMPARE(prompts->shown().first().icon, ui::Icon::Exclamation);
    }

    // The window activated while a message is open (a report's own, saying
    // the server is gone) reads nothing and says nothing until the message
    // is answered: one fault, one message at a time. It then reads, if it is
    // still the window in use.
    void activationWaitsForTheOpenMessage_data()
    {
        QTest::addColumn<bool>("stillInUse");
        QTest::newRow("the main window in use after the message") << true;
        QTest::newRow("another window in use after the message") << false;
    }
    void activationWaitsForTheOpenMessage()
    {
        QFETCH(bool, stillInUse);
        frmLABMain& w = window();
        w.show();
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Counts the attempts to read the login row, successful or not. Since the procedure throws
        // each time, a read that took place also shows up as a second message.
        int reads = 0;
        db::ScopedProcedure login(answering("LABORATORY.Lab_GetUserLogin", 1, [&reads](const db::ProcArgs&) -> db::Recordset {
            ++reads;
            throw db::DbError(QStringLiteral("The connection to the database server was lost."));
        }));
        ui::ScopedScriptedPrompts prompts;
        // Stays at -1 if the message's callback never runs. The comparison with 0 further down
        // then fails, instead of passing because nothing had happened.
        int readsWhileOpen = -1;
        QStringList shownWhileOpen;
        // Runs while the first message counts as open. The main window is made active and the
        // events are processed here, so the activation truly arrives before the message is
        // answered; the counts taken next show what the window did with it.
        prompts->onNext([&](const ui::PromptRequest&) {
            // The report's message is up; the main window is activated behind it.
            QApplication::setActiveWindow(&w);
            QCoreApplication::processEvents();
            readsWhileOpen = reads;
            shownWhileOpen = prompts->texts();
            // Gives the activation back to the other window before the answer. The main window's
            // postponed read must look at which window is in use after the message, not at the
            // activation it received earlier.
            if (!stillInUse)
                QApplication::setActiveWindow(&other);
            return ui::Answer::Ok;
        });
        const QString report = QStringLiteral("The data of the report DailyReport.RPT could not be read.");
        ui::message(report, QString(), ui::Icon::Exclamation, &other);
        QCOMPARE(readsWhileOpen, 0);
        QCOMPARE(shownWhileOpen, QStringList{report});
        if (stillInUse) {
            // The postponed read comes through the event loop after ui::message has returned, so
            // the test waits for it and does not compare at once. It happens once and brings the
            // second message.
            QTRY_COMPARE(reads, 1);
            QCOMPARE(prompts->texts(), (QStringList{report, QStringLiteral("The connection to the database server was lost.")}));
        } else {
            // Lets a postponed read run if there is one. Without this the count of 0 would prove
            // nothing, because the read could still be waiting in the event queue.
            QCoreApplication::processEvents();
            QCOMPARE(reads, 0);
            QCOMPARE(prompts->texts(), QStringList{report});
        }
        other.hide();
    }

    void sayingOfTheDayIsShown()
    {
        m_db->conn().execute(QStringLiteral("INSERT INTO Build_File..tbCosaying (mday, saying, verse) VALUES ('03/02', 'Check twice.', 'Be watchful.')"));
        frmLABMain& w = window();
        QVERIFY(w.lblSaying->isVisibleTo(&w));
        QCOMPARE(w.lblSaying->text(), QStringLiteral("Check twice."));
        QCOMPARE(w.lblVerse->text(), QStringLiteral("Be watchful."));
    }

    void exitAsksAndLogs()
    {
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        prompts->answer(ui::Answer::No);
        // Moves the window's clock before the key is pressed. Escape counts as activity even when
        // the exit is then declined, so LastActivity must be 09:00:05.
        m_ms += 5000;
        w.Form_KeyDown(Qt::Key_Escape, Qt::NoModifier);
        QCOMPARE(prompts->lastText(), QStringLiteral("Are you sure you want to exit?"));
        QCOMPARE(prompts->shown().last().defaultAnswer, ui::Answer::No);
        QVERIFY(modMain().CurrentUser);
        QCOMPARE(w.LastActivity, m_start.addSecs(5));
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'EXITED LAB MODULE'")), 0);
        prompts->answer(ui::Answer::Yes);
        // With Yes ready as the answer, Form_Unload returns true, writes one log row and drops the
        // current user. The count before it was 0, so the single row shows that the declined exit
        // logged nothing and this one did not log twice.
        QVERIFY(w.Form_Unload());
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'EXITED LAB MODULE'")), 1);
        QVERIFY(!modMain().CurrentUser);
    }

    // The exit question opens on No: an Enter on it as it shows answers No
    // and the program stays, with nothing logged.
    void exitQuestionOpensOnNo()
    {
        frmLABMain& w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // What the timer saw is kept here and compared after the question has closed. A QCOMPARE
        // inside the timer's lambda would return from the lambda alone and leave the box open with
        // the test still waiting.
        struct Seen {
            QString text, title;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QString defaultButton, focused;
            bool enterLeftItOpen = false;
        } seen;
        bool shown = false;
        // The Escape below does not return until the question is answered, because the box runs
        // its own event loop. The timer is started beforehand and fires inside that loop, where it
        // can look at the box and press Enter. No scripted prompts are used here, so that the real
        // box opens.
        QTimer probe;
        probe.setInterval(10);
        int ticksAfterEnter = 0;
        connect(&probe, &QTimer::timeout, &probe, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (!shown) {
                shown = true;
                seen.text = box->text();
                seen.title = box->windowTitle();
                seen.icon = box->icon();
                seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
                // The focused widget is read apart from the default button: the two can differ,
                // and Enter goes to the one that has the keyboard. An empty text means that no
                // button had it.
                seen.focused = qobject_cast<QAbstractButton*>(box->focusWidget()) ? static_cast<QAbstractButton*>(box->focusWidget())->text()
                                                                                   : QString();
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box), Qt::Key_Return);
                return;
            }
            // Still open well after the Enter: it did not answer; No ends it.
            if (++ticksAfterEnter > 200) {
                // At 10 ms a tick, more than 200 ticks give the Enter about two seconds to act.
                // After that No is clicked so that the test ends, and the flag turns the long wait
                // into a failure.
                seen.enterLeftItOpen = true;
                box->button(QMessageBox::No)->click();
            }
        });
        probe.start();
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&w);
        QTest::keyClick(focused, Qt::Key_Escape);
        QTRY_VERIFY(shown && !QApplication::activeModalWidget());
        probe.stop();
        QCOMPARE(seen.text, QStringLiteral("Are you sure you want to exit?"));
        QCOMPARE(seen.title, QStringLiteral("Message"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        // The caption of the No button depends on the platform and its language, so it is taken
        // from a second box that is never shown and not written out as text.
        const QString no = QMessageBox(QMessageBox::Question, QString(), QString(), QMessageBox::No).button(QMessageBox::No)->text();
        QCOMPARE(seen.defaultButton, no);
        QCOMPARE(seen.focused, no);
        QVERIFY(!seen.enterLeftItOpen);
        QVERIFY(w.isVisible());
        QVERIFY(modMain().CurrentUser);
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'EXITED LAB MODULE'")), 0);
        w.hide();
    }

    // --- the dispatcher ----------------------------------------------------

    // Every entry with every letter: each opens its window or runs its
    // routine; with no letter only the free entries act, and the Build Files
    // entries (all but the antibiotics list) say "Access denied!".
    void everyEntryAgainstAllAndNoRights_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        // One row for each entry of the menu table, named group-item as in "1-8". An entry added
        // to the table is tested without a change here, but it must be put in the free set below
        // if it needs no letter.
        for (const MenuEntry& e : MenuEntries())
            QTest::addRow("%d-%d", e.group, e.item) << e.group << e.item;
    }
    void everyEntryAgainstAllAndNoRights()
    {
        QFETCH(int, group);
        QFETCH(int, item);
        // The communication file tests its own letters, so it is not free.
        const QSet<QString> free{"1-8", "1-9", "1-10", "3-6", "3-7"};
        const QString key = QStringLiteral("%1-%2").arg(group).arg(item);
        // Financial right 12 is given in both passes, so the letters are the one thing that
        // differs between them.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', 12, 1)"));
        for (bool all : {true, false}) {
            setLetters(all ? QStringLiteral("ABCDEGJS") : QString());
            // A new window for each pass: the rights marks and the log left by the pass with every
            // letter cannot reach the pass with none.
            frmLABMain& w = window();
            // The group is set directly and not clicked. Clicking group 4 would run the supervisor
            // check, and this test is about the letters alone.
            w.CurrentGroup = group;
            ui::ScopedScriptedPrompts prompts;
            const int before = int(w.OpenLog.size());
            const int listings = m_codes->listings;
            // A report shown in its viewer (the price list) acts too.
            int viewed = 0;
            ui::ScopedModalHandler viewer([&](QWidget*) { ++viewed; return int(QDialog::Rejected); });
            w.DispatchMenu(item);
            // An entry can act in four ways: it asks for a window, shows a message, brings up the
            // section list or opens a modal window such as the report viewer. Each is compared
            // with its count before the dispatch, so an entry that stops at the section list still
            // counts as having acted.
            const bool acted = w.OpenLog.size() > before || !prompts->shown().isEmpty() || m_codes->listings > listings || viewed > 0;
            if (all || free.contains(key)) {
                QVERIFY2(acted, qPrintable(key));
                // The log records a window when it is asked for, whether or not an opener is
                // registered for it. If there is none, the user must be told so; an entry that is
                // logged and stays silent fails here.
                if (w.OpenLog.size() > before && !findOpener(w.OpenLog.last()))
                    QCOMPARE(prompts->lastText(), QStringLiteral("This function is not available yet."));
            } else if (group == 4 && item != 2) {
                QCOMPARE(w.OpenLog.size(), before);
                QCOMPARE(prompts->texts(), QStringList{"Access denied!"});
                QCOMPARE(prompts->shown().first().title, QStringLiteral("Security Check"));
            } else {
                // Outside Build Files a refused entry is silent: no message, no list, no window. A
                // message here would be as wrong as an opened window.
                QVERIFY2(!acted, qPrintable(key));
            }
        }
    }

    void entriesAgainstLetterRights_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("opens");  // empty: refused
        QTest::newRow("J reaches verification") << "J" << 2 << 1 << "frmDateEntry";
        QTest::newRow("F and A refused verification") << "AF" << 2 << 1 << "";
        QTest::newRow("F and A edit results") << "AF" << 1 << 0 << "frmPatientResultInquiry";
        QTest::newRow("J has no daily statistics") << "J" << 3 << 2 << "";
        QTest::newRow("S has daily statistics") << "S" << 3 << 2 << "PrintDailyStatistical";
        QTest::newRow("S has no transaction report") << "S" << 3 << 0 << "";
        QTest::newRow("cash patients for B") << "B" << 0 << 2 << "frmAssessmentEntry";
        QTest::newRow("in-patient entry not for B") << "B" << 0 << 0 << "";
        QTest::newRow("ledger for D") << "D" << 1 << 4 << "frmProcPosted";
        QTest::newRow("specimen change not for D") << "D" << 1 << 7 << "";
        QTest::newRow("results inquiry for G") << "G" << 2 << 0 << "frmPatientResultInquiry";
        QTest::newRow("antibiotics for E") << "E" << 4 << 2 << "frmBuildAntibiotic";
        QTest::newRow("build exams for A") << "A" << 4 << 4 << "frmBuildLabExams";
        // The user has each letter used by the menu here, so this row shows that an item number
        // outside the group opens nothing because of its range and not because of a missing right.
        QTest::newRow("item out of range") << "ABCDEFGJS" << 2 << 4 << "";
    }
    void entriesAgainstLetterRights()
    {
        QFETCH(QString, letters);
        QFETCH(int, group);
        QFETCH(int, item);
        QFETCH(QString, opens);
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', 12, 1)"));
        setLetters(letters);
        frmLABMain& w = window();
        w.CurrentGroup = group;
        ui::ScopedScriptedPrompts prompts;
        w.DispatchMenu(item);
        // value(0) gives an empty string when the log is empty, so the same comparison covers the
        // refused rows, whose expected name is empty, and the rows that name a window.
        QCOMPARE(w.OpenLog.value(0), opens);
    }

    void priceListGoesThroughTheReportEngine()
    {
        setLetters(QString());
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        w.CurrentGroup = 3;
        QString caption;
        bool tree = false;
        int pages = 0;
        // Title, group tree and page count are read while the viewer is open, because it may be
        // gone once the dispatch returns. If no viewer appears the values stay empty, false and 0,
        // and the checks below fail.
        ui::ScopedModalHandler viewer([&](QWidget* v) {
            if (auto* r = qobject_cast<frmReportViewer*>(v)) {
                caption = r->windowTitle();
                tree = r->crViewer1->groupTreeVisible();
                pages = r->crViewer1->pageCount();
            }
            return 0;
        });
        w.DispatchMenu(6);
        // The price list is a report and not a window of the log. This is why the test of every
        // entry has to watch for a shown viewer as well as for a longer log.
        QVERIFY(w.OpenLog.isEmpty());
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(caption, QStringLiteral("List of Laboratory Exams"));
        QVERIFY(tree);
        QVERIFY(pages >= 1);
    }

    void dispatchSetsUpTheWindows()
    {
        frmLABMain& w = window();
        QVariantMap seen;
        ScopedOpener ledger(QStringLiteral("frmProcPosted"), [&](const QVariantMap& p) { seen = p; return QVariant(); });
        ScopedOpener outpatient(QStringLiteral("frmOutpatientRequestEntry"), [&](const QVariantMap& p) { seen = p; return QVariant(); });
        // Notes the cancellation mode at the moment the window opens. Reading it after the
        // dispatch would not show whether it was set in time for the window to use it.
        ScopedOpener cancellation(QStringLiteral("frmCancellation"), [&](const QVariantMap&) {
            seen = {{QStringLiteral("mode"), modMain().RequestCancellationMode}};
            return QVariant();
        });
        ui::ScopedScriptedPrompts prompts;
        w.cmdMainMenu_Click(1);
        w.DispatchMenu(4);
        QCOMPARE(seen.value(QStringLiteral("ChargeSlipMode")).toInt(), 0);
        w.DispatchMenu(5);
        QCOMPARE(seen.value(QStringLiteral("mode")).toBool(), true);
        QVERIFY(modMain().RequestCancellationMode);
        w.DispatchMenu(2);  // every dispatch clears the cancellation mode first
        QVERIFY(!modMain().RequestCancellationMode);
        w.cmdMainMenu_Click(0);
        w.DispatchMenu(1);
        QCOMPARE(seen.value(QStringLiteral("mode")).toInt(), 1);
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));  // every window dispatched here is built
    }

    void builtWindowsOpenForReal()
    {
        frmLABMain& w = window();
        QStringList opened;
        // No opener is replaced here, so the real windows are built and shown to this handler. The
        // names come from the windows themselves; a launcher that logs its name but builds the
        // wrong window is found out.
        ui::ScopedModalHandler h([&](QWidget* dlg) {
            opened << dlg->objectName();
            return int(QDialog::Rejected);
        });
        ui::ScopedScriptedPrompts prompts;
        w.cmdMainMenu_Click(4);
        w.DispatchMenu(8);
        w.DispatchMenu(11);
        w.menuItemClick(QStringLiteral("mb_BuildDefaultPatho"));
        QCOMPARE(opened, (QStringList{"frmBuildLabSection", "frmBuildMedTech", "frmDefaultPatho"}));
        QVERIFY(!prompts->texts().contains(QStringLiteral("This function is not available yet.")));
    }

    // The section reaches the random entry in two ways. A user of the whole laboratory picks it
    // from the list, and the pick is kept in ModMain::CurrentSection; a station-bound user gets
    // ModMain::MenuSection with no list, and its name is looked up.
    void sectionPickDecidesRandomEntry()
    {
        frmLABMain& w = window();
        QVariantMap seen;
        ScopedOpener random(QStringLiteral("frmRandomEntry"), [&](const QVariantMap& p) { seen = p; return QVariant(); });
        w.cmdMainMenu_Click(0);
        w.DispatchMenu(6);
        QCOMPARE(m_codes->listings, 1);
        QVERIFY(m_codes->SearchMode);
        QCOMPARE(modMain().CurrentSection, QStringLiteral("2"));
        QCOMPARE(seen.value(QStringLiteral("SectionID")).toString(), QStringLiteral("2"));
        QCOMPARE(seen.value(QStringLiteral("mode")).toInt(), 1);
        // The heading is four blanks followed by the section's name. The name comes from the
        // fake's record here and from tbCoLabSection in the station-bound case below.
        QCOMPARE(seen.value(QStringLiteral("SectionHeading")).toString(), QStringLiteral("    CLINICAL CHEMISTRY"));

        // A cancelled pick opens nothing and keeps the section.
        seen.clear();
        m_codes->pick = false;
        w.DispatchMenu(5);
        QVERIFY(seen.isEmpty());
        QCOMPARE(modMain().CurrentSection, QStringLiteral("2"));

        // A station-bound user works in the section of the section picker.
        m_user->stationCode = QStringLiteral("2W");
        modMain().MenuSection = QStringLiteral("1");
        m_db->conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY')"));
        w.DispatchMenu(5);
        // Still 2: the first dispatch and the cancelled one each brought up the list, the third
        // did not. The fake would still cancel, so a list asked for here would also have opened
        // nothing.
        QCOMPARE(m_codes->listings, 2);
        QCOMPARE(seen.value(QStringLiteral("SectionID")).toString(), QStringLiteral("1"));
        QCOMPARE(seen.value(QStringLiteral("SectionHeading")).toString(), QStringLiteral("    HEMATOLOGY"));
    }

    // Cancel Request (By Section) always asks for the section, a
    // station-bound user too.
    void cancellationBySectionAlwaysPicks_data()
    {
        QTest::addColumn<QString>("station");
        QTest::newRow("whole laboratory") << "ALL";
        QTest::newRow("station-bound") << "2W";
    }
    void cancellationBySectionAlwaysPicks()
    {
        QFETCH(QString, station);
        m_user->stationCode = station;
        modMain().MenuSection = QStringLiteral("1");
        frmLABMain& w = window();
        w.cmdMainMenu_Click(1);
        w.DispatchMenu(1);
        QCOMPARE(m_codes->listings, 1);
        // The pick wins over MenuSection, which is 1 in both rows. Were the station-bound user
        // sent to his own section as in random entry, this would be 1 and the count above 0.
        QCOMPARE(modMain().CurrentSection, QStringLiteral("2"));
        QVERIFY(w.OpenLog.isEmpty());
    }

    // Verification goes through four steps, each of which can end it: the dates, the section list,
    // the count of entries to verify and then the window. The test lets it get one step further
    // each time, through startDate and rowsToVerify, which the replaced opener and procedure read
    // at each call.
    void resultVerificationChecksTheList()
    {
        frmLABMain& w = window();
        int rowsToVerify = 0;
        db::ScopedProcedure verify(answering("LABORATORY.Lab_ResultEntryDLL_Verification", 3, [&](const db::ProcArgs&) { return rows(rowsToVerify); }));
        QString startDate = QStringLiteral("CANCEL");
        ScopedOpener dates(QStringLiteral("frmDateEntry"), [&](const QVariantMap&) {
            // The date window reports through ModMain and not by a return value: the word CANCEL
            // in the start date means that the user gave up. The end date is filled in either way,
            // so it cannot be used to tell.
            modMain().ReportStartDate = startDate;
            modMain().ReportEndDate = QStringLiteral("03/02/2026");
            return QVariant();
        });
        ui::ScopedScriptedPrompts prompts;
        w.cmdMainMenu_Click(2);
        w.DispatchMenu(1);  // cancelled dates: no section pick
        QCOMPARE(m_codes->listings, 0);
        startDate = QStringLiteral("03/01/2026");
        w.DispatchMenu(1);
        QCOMPARE(prompts->lastText(), QStringLiteral("No Result Entries Found!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Results Verification"));
        QVERIFY(!w.OpenLog.contains(QStringLiteral("frmResultVerification")));
        rowsToVerify = 2;
        w.DispatchMenu(1);
        QVERIFY(w.OpenLog.contains(QStringLiteral("frmResultVerification")));
    }

    // --- Build Files, the menu bar and the keys -----------------------------

    void refusedBuildFilesCheck()
    {
        frmLABMain& w = window();
        m_supervisor->grant = false;
        ui::ScopedScriptedPrompts prompts;
        w.menuItemClick(QStringLiteral("mB_BuildExams"));
        QCOMPARE(prompts->texts(), QStringList{"Access denied!"});
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Unauthorized user"));
        QCOMPARE(w.CurrentGroup, 0);
        QVERIFY(w.OpenLog.isEmpty());
        // The menu bar's refusal leaves the mark empty, while the panel's refusal further down
        // sets it to X. The two are checked apart because the mark must not block a later valid
        // check from the menu bar.
        QVERIFY(w.BuildAccessMark.isEmpty());

        // A refusal on the panel, then a valid check from the menu bar: the
        // item opens.
        w.cmdMainMenu_Click(4);
        QCOMPARE(w.BuildAccessMark, QStringLiteral("X"));
        m_supervisor->grant = true;
        prompts->clear();
        w.menuItemClick(QStringLiteral("mB_BuildExams"));
        // The granted check also selects Build Files. That selection is what lets the second item
        // below open without asking again.
        QCOMPARE(w.CurrentGroup, 4);
        QCOMPARE(w.OpenLog, QStringList{"frmBuildLabExams"});
        // A second item while Build Files is selected asks nothing more.
        const int asked = int(m_supervisor->asked.size());
        w.menuItemClick(QStringLiteral("mb_BuildLabSection"));
        QCOMPARE(m_supervisor->asked.size(), asked);
        QCOMPARE(w.OpenLog.last(), QStringLiteral("frmBuildLabSection"));
    }

    void guardedMenuItems_data()
    {
        // Each row gives the check as recorded by the fake, the window that opens once it is
        // granted and the title of the refusal. The titles differ between items and are empty for
        // some, so they are listed and not assumed.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("refusalTitle");
        QTest::newRow("bacteria") << "mnuBuildBacteria" << "3|6|Build File Access Check" << "frmBuildBacteria" << "";
        QTest::newRow("interpretation") << "mb_BuildInterpretation" << "3|6|Build File Access Check" << "frmBuildInterpretation" << "";
        QTest::newRow("receivable") << "mDER_Receivable" << "3|10|Receivable Entry" << "frmReceivableEntry" << "Unauthorized user";
        QTest::newRow("result deletion") << "mnuDeleteResult" << "00|5|Administrator Rights Only" << "frmRequestNumEntry" << "Unauthorized user";
        QTest::newRow("module settings") << "mnuSetup" << "00|8|Laboratory Set-up" << "frmSetup" << "Unauthorized user";
        QTest::newRow("user settings") << "mnuUsersetting" << "00|7|Add Laboratory Rights" << "frmAddLabUser" << "Unauthorized user";
        QTest::newRow("user logs") << "mnuUserLog" << "3|8|View User Logs" << "frmUserLogs" << "";
    }
    void guardedMenuItems()
    {
        QFETCH(QString, item);
        QFETCH(QString, asked);
        QFETCH(QString, opens);
        QFETCH(QString, refusalTitle);
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        m_supervisor->grant = false;
        w.menuItemClick(item);
        // Compared before the second click, because the fake keeps adding to this list. After the
        // granted click it would hold a second request for the same right.
        QCOMPARE(m_supervisor->asked, QStringList{asked});
        QCOMPARE(prompts->texts(), QStringList{"Access denied!"});
        QCOMPARE(prompts->shown().first().title, refusalTitle);
        QVERIFY(w.OpenLog.isEmpty());
        m_supervisor->grant = true;
        w.menuItemClick(item);
        QCOMPARE(w.OpenLog, QStringList{opens});
        QCOMPARE(w.BuildAccessMark, QString());
    }

    void itemsThatTestLettersDoNothingWithout()
    {
        setLetters(QStringLiteral("CDFS"));
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        for (const char* item : {"mDER_Receivable", "mRep_PendingResults", "mRep_FinishedResults", "mb_BuildDefaultPatho"})
            w.menuItemClick(QLatin1String(item));
        // The letters are tested before the supervisor is asked: a user without them sees no
        // password question. The receivable entry shows this best, since with its letter it does
        // ask, as guardedMenuItems checks.
        QVERIFY(m_supervisor->asked.isEmpty());
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(w.OpenLog.isEmpty());
    }

    void hiddenItemsKeepTheirKeys()
    {
        // Set up before window(), because the charge-slip set-up is read while the window loads
        // and decides whether F1 is enabled. The answer 0 means that there is no series for each
        // user.
        db::ScopedProcedure sp(answering("LABORATORY.Sp_LabSetup", 1, [](const db::ProcArgs&) {
            return db::Recordset({QStringLiteral("ChargeSlipSetup")}, {{QStringLiteral("0")}});
        }));
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        for (const char* item : {"fChargeslip", "mnuDeleteResult", "mnuWorklist", "mRepStat_Daily"}) {
            QVERIFY(!w.menuItem(QLatin1String(item))->isVisible());
            // Qt takes the shortcut of an invisible action out of use. The keys therefore sit on
            // actions of their own, and hiding a menu item must not remove or disable that second
            // action.
            QVERIFY(w.shortcutAction(QLatin1String(item)));
        }
        QCOMPARE(w.shortcutAction(QStringLiteral("fChargeslip"))->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(w.shortcutAction(QStringLiteral("mnuDeleteResult"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Backspace));
        // No per-user series: F1 is disabled and does nothing.
        QVERIFY(!w.shortcutAction(QStringLiteral("fChargeslip"))->isEnabled());
        // Two ways in are tried. Triggering a disabled action does nothing in Qt itself;
        // menuItemClick on the next line calls the window directly, so the window has to hold back
        // as well.
        w.shortcutAction(QStringLiteral("fChargeslip"))->trigger();
        w.menuItemClick(QStringLiteral("fChargeslip"));
        QVERIFY(w.OpenLog.isEmpty());
        w.shortcutAction(QStringLiteral("mnuDeleteResult"))->trigger();
        QCOMPARE(m_supervisor->asked, QStringList{"00|5|Administrator Rights Only"});
        QCOMPARE(w.OpenLog, QStringList{"frmRequestNumEntry"});
        // Machine Interface selects Results and opens nothing.
        w.menuItemClick(QStringLiteral("mR_MachineInterface"));
        QCOMPARE(w.CurrentGroup, 2);
        // The log still has the one entry from the result deletion, so Machine Interface changed
        // the group and asked for no window.
        QCOMPARE(w.OpenLog.size(), 1);
    }

    void f1OpensTheChargeSlipSeries()
    {
        db::ScopedProcedure sp(answering("LABORATORY.Sp_LabSetup", 1, [](const db::ProcArgs&) {
            return db::Recordset({QStringLiteral("ChargeSlipSetup")}, {{QStringLiteral("1")}});
        }));
        // The employee needs a series row beside the set-up value 1. Right 12 and the supervisor
        // play no part in this key, so neither is prepared.
        m_db->conn().execute(QStringLiteral("INSERT INTO LABORATORY..tbChargeslip (EmployeeID, ChargeSlip) VALUES ('1001', 41)"));
        frmLABMain& w = window();
        QString opened;
        ui::ScopedModalHandler h([&](QWidget* dlg) {
            opened = dlg->objectName();
            return int(QDialog::Rejected);
        });
        QVERIFY(w.shortcutAction(QStringLiteral("fChargeslip"))->isEnabled());
        w.shortcutAction(QStringLiteral("fChargeslip"))->trigger();
        QCOMPARE(opened, QStringLiteral("frmChargeSlipVerification"));
    }

    void windowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("opens");
        // The modifiers go through the data table as plain numbers and are turned back into flags
        // at the call. The second set adds Shift to the first, which separates keys that need
        // Shift, such as F2, from F3, which works with or without it.
        const int ca = int(Qt::ControlModifier | Qt::AltModifier);
        const int cas = ca | int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Alt+F2 does nothing") << int(Qt::Key_F2) << ca << "" << "";
        QTest::newRow("Ctrl+Alt+Shift+F2") << int(Qt::Key_F2) << cas << "00|1|Administrator Rights Only" << "frmRequestNumEntry";
        QTest::newRow("Ctrl+Alt+F3") << int(Qt::Key_F3) << ca << "00|7|Add Laboratory Rights" << "frmAddLabUser";
        QTest::newRow("Ctrl+Alt+Shift+F3") << int(Qt::Key_F3) << cas << "00|7|Add Laboratory Rights" << "frmAddLabUser";
        QTest::newRow("Ctrl+Alt+F5") << int(Qt::Key_F5) << ca << "" << "frmAutoLock";
        QTest::newRow("Ctrl+Alt+Shift+R") << int(Qt::Key_R) << cas << "3|9|Specimen Build File" << "frmBuildSpecimenExam";
        QTest::newRow("Ctrl+Alt+F12") << int(Qt::Key_F12) << ca << "" << "frmDischargeNotice";
        QTest::newRow("F12 alone is the menu's") << int(Qt::Key_F12) << 0 << "" << "";
    }
    void windowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, asked);
        QFETCH(QString, opens);
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        m_ms += 60000;
        w.Form_KeyDown(key, Qt::KeyboardModifiers(modifiers));
        // Joining an empty list gives an empty string, so a row with nothing expected and a row
        // with one check are compared in the same way. Two checks for one key would show up joined
        // by a semicolon.
        QCOMPARE(m_supervisor->asked.join(QLatin1Char(';')), asked);
        QCOMPARE(w.OpenLog.join(QLatin1Char(';')), opens);
        // The clock was moved one minute before the key. Each row must end at 09:01:00, including
        // the keys that open nothing: an unused key still counts as activity for the idle lock.
        QCOMPARE(w.LastActivity, m_start.addSecs(60));
        // The notices poll is running again once the notice window has closed. A poll left stopped
        // would mean that no later discharge is announced.
        if (key == Qt::Key_F12 && modifiers)
            QVERIFY(w.tmrNotice->isActive());
    }

    // Keys typed on a focused control reach the window once, though the
    // control passes those it does not use on to its parents.
    void windowKeysFromAFocusedControlActOnce()
    {
        frmLABMain& w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* control = w.cmdMainMenu[1];
        // The button may not accept the keyboard by its own policy. It is given one here so that
        // the key starts on a child of the window and travels up through the parents, which is the
        // path under test.
        control->setFocusPolicy(Qt::StrongFocus);
        control->setFocus();
        QCOMPARE(QApplication::focusWidget(), control);
        ui::ScopedScriptedPrompts prompts;
        prompts->answer(ui::Answer::No);
        QTest::keyClick(control, Qt::Key_Escape);
        // The list must hold the question once. If the window took the key both from the control
        // and again from the parents, there would be two, and the check and window below would be
        // doubled in the same way.
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Are you sure you want to exit?")});
        QTest::keyClick(control, Qt::Key_F3, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(m_supervisor->asked, QStringList{QStringLiteral("00|7|Add Laboratory Rights")});
        QCOMPARE(w.OpenLog, QStringList{QStringLiteral("frmAddLabUser")});
        // With no control focused the window itself takes the key, once.
        control->clearFocus();
        QTest::keyClick(&w, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.OpenLog, (QStringList{QStringLiteral("frmAddLabUser"), QStringLiteral("frmAutoLock")}));
    }

    // Escape on the menu bar, after a menu closed by Escape, leaves the menu
    // bar only: the one after it asks to end the program.
    void escapeOnTheMenuBarNeverAsksToExit()
    {
        frmLABMain& w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QMenuBar* bar = w.menuBar();
        QVERIFY(!bar->actions().isEmpty());
        ui::ScopedScriptedPrompts prompts;
        prompts->answer(ui::Answer::No);
        // Remembered because the menu bar takes the keyboard next. If nothing had the focus
        // before, the second Escape is sent to whatever has it then, or else to the window.
        QWidget* before = QApplication::focusWidget();
        bar->setFocus(Qt::MenuBarFocusReason);  // as a menu closed by Escape leaves it
        QTest::keyClick(bar, Qt::Key_Escape);
        QVERIFY(prompts->texts().isEmpty());
        if (before)
            before->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&w), Qt::Key_Escape);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Are you sure you want to exit?")});
    }

    // Every item of the menu panel is reached and opened by keys alone: the
    // group's access key hands the keys to its first item (Up goes to the
    // button, Tab back to the item), Down walks to the next, Enter opens
    // the item. What Enter does is what a click on the item does; Down from
    // the last group comes round to the first.
    void everyPanelItemOpensFromTheKeyboard()
    {
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', 12, 1)"));
        setLetters(QStringLiteral("ABCDEGJS"));
        frmLABMain& w = window();
        w.resize(1366, 738);
        // Items opened in this test can leave other windows visible and active. This hides them
        // and brings the main window back, and its result tells whether the next key will reach
        // it; going on without that would send keys to the wrong window.
        const auto activate = [&w] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != &w && top->isVisible())
                    top->hide();
            w.show();
            QApplication::setActiveWindow(&w);
            return QTest::qWaitForWindowActive(&w);
        };
        QVERIFY(activate());
        // The census opens beside the main window and takes the keys from
        // it: asked for, not shown.
        ScopedOpener census(QStringLiteral("frmInPatientCensus"), [](const QVariantMap&) { return QVariant(); });
        ui::ScopedScriptedPrompts prompts;
        QStringList modals;
        ui::ScopedModalHandler h([&](QWidget* v) {
            modals << v->objectName();
            return int(QDialog::Rejected);
        });
        // What an act did: the windows and launchers asked for, the windows
        // shown, the messages and the section lists.
        const auto effect = [&](const std::function<void()>& act) {
            const qsizetype opened = w.OpenLog.size(), shown = modals.size(), said = prompts->shown().size();
            const int listings = m_codes->listings;
            act();
            QStringList e = w.OpenLog.mid(opened) + modals.mid(shown);
            for (qsizetype i = said; i < prompts->shown().size(); ++i)
                e << QStringLiteral("said: ") + prompts->shown().at(i).text;
            if (m_codes->listings > listings)
                e << QStringLiteral("section list");
            return e.join(QLatin1Char('|'));
        };
        const auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QWidget* to = QApplication::focusWidget();
            QTest::keyClick(to ? to : QApplication::activeWindow(), Qt::Key(k), m);
        };
        QStringList faults;
        // The access letters of groups 0 to 4 in order. The key code is counted from A: for the
        // second group 'F' - 'A' is 5, and Qt::Key_A + 5 is Qt::Key_F. A changed access key in a
        // button's caption has to be changed here too.
        const char groupKeys[] = {'D', 'F', 'R', 'P', 'B'};
        for (int g = 0; g < 5; ++g) {
            // The access key presses the group's button a moment later.
            key(Qt::Key_A + (groupKeys[g] - 'A'), Qt::AltModifier);
            // The button stays down for a short time when it is pressed by its access key. The
            // group is selected on release, so the test waits for the button to come up before it
            // looks.
            QTRY_VERIFY(!w.cmdMainMenu[g]->isDown());
            QCOMPARE(w.CurrentGroup, g);
            const QStringList captions = GroupCaptions(g);
            if (QApplication::focusWidget() != w.lblSubMenus[0]) {
                faults << QStringLiteral("group %1: its access key leaves the keys off \"%2\"").arg(g).arg(captions.first());
                // Without the keys on the first item the walk below would start in the wrong place
                // and report a fault for each item. The group is left after one fault and the next
                // one is tried.
                continue;
            }
            // Up goes to the group's button, Tab comes back to the item.
            key(Qt::Key_Up);
            if (QApplication::focusWidget() != w.cmdMainMenu[g])
                faults << QStringLiteral("group %1: Up from its first item misses its button").arg(g);
            key(Qt::Key_Tab);
            for (int i = 0; i < captions.size(); ++i) {
                if (i > 0)
                    key(Qt::Key_Down);
                if (QApplication::focusWidget() != w.lblSubMenus[i]) {
                    faults << QStringLiteral("group %1: \"%2\" not reached").arg(g).arg(captions.at(i));
                    break;
                }
                // The highlight and the keyboard focus are kept apart in the window. They must
                // move together, or Enter would open an item other than the one that looks
                // selected.
                if (w.HighlightedItem != i)
                    faults << QStringLiteral("group %1: \"%2\" has the keys but not the highlight").arg(g).arg(captions.at(i));
                const QString byKeys = effect([&] { key(Qt::Key_Return); });
                if (!activate())
                    QFAIL("the main window does not come back");
                // Opening a window and coming back can move the focus. It is put on the same item
                // before the click and again after it, so that the next Down starts from item i.
                w.lblSubMenus[i]->setFocus();
                const QString byClick = effect([&] { w.lblSubMenus_Click(i); });
                if (!activate())
                    QFAIL("the main window does not come back");
                w.lblSubMenus[i]->setFocus();
                // An item that does nothing both ways would pass a plain comparison, so an empty
                // effect is a fault of its own.
                if (byKeys.isEmpty() || byKeys != byClick)
                    faults << QStringLiteral("group %1: Enter on \"%2\" did [%3], a click [%4]").arg(g).arg(captions.at(i), byKeys, byClick);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // Down from the last item of the last group comes round to the first
        // group's button; Enter on it selects the group.
        w.lblSubMenus[GroupCaptions(4).size() - 1]->setFocus();
        key(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.cmdMainMenu[0]);
        // Selecting a group with Enter on its button must hand the keys to its first item, just as
        // the access key does; the two checks after this cover the group and the focus.
        key(Qt::Key_Return);
        QCOMPARE(w.CurrentGroup, 0);
        QCOMPARE(QApplication::focusWidget(), w.lblSubMenus[0]);
        w.hide();
    }

    // The refund window is in the File Maintenance menu as in its group.
    void creditMemoIsInTheFileMaintenanceMenu()
    {
        frmLABMain& w = window();
        QAction* item = w.menuItem(QStringLiteral("mFM_CreditMemo"));
        QVERIFY(item);
        QVERIFY(item->isVisible() && item->isEnabled());
        // Ties the item to the File Maintenance menu itself. An action of the same name and text
        // placed in another menu would pass the checks on either side of this one.
        QCOMPARE(item->parent(), w.findChild<QMenu*>(QStringLiteral("mnuFileMaintenance")));
        QCOMPARE(item->text(), QStringLiteral("Credit &Memo"));
        ScopedOpener refund(QStringLiteral("frmCashCancellationRequest"), [](const QVariantMap&) { return QVariant(); });
        ui::ScopedScriptedPrompts prompts;
        item->trigger();
        QCOMPARE(w.CurrentGroup, 1);
        QCOMPARE(w.OpenLog, QStringList{QStringLiteral("frmCashCancellationRequest")});
        QVERIFY(prompts->shown().isEmpty());
    }

    void worklistListsTheSectionsPendingWork()
    {
        db::Connection& c = m_db->conn();
        struct Line { const char* ref; const char* item; const char* stat; const char* status; const char* section; const char* barcode; int minutes; };
        // Traced for section 1: FBS drops out by its section and PLT by its status W, which leaves
        // HB and CBC. HB is the older by 40 minutes, but CBC is STAT and comes first, so the
        // barcodes must read B003, B001. Ordering by time alone would give B001, B003.
        const Line lines[] = {
            {"CS100", "HB", "N", "X", "1", "B001", 50},
            {"CS101", "FBS", "N", "X", "2", "B002", 40},   // another section
            {"CS102", "CBC", "Y", "X", "1", "B003", 10},   // STAT comes first
            {"CS103", "PLT", "N", "W", "1", "B004", 60},   // has its result
        };
        for (const Line& l : lines) {
            // The minutes are subtracted from m_start, so 50 gives 08:10 and 10 gives 08:50. The
            // request and its barcode row below share RefNum and ItemID; the section is in the
            // barcode row alone.
            c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabMaster (HospNum, IdNum, ItemID, Stat, RefNum, RequestDate, RequestStatus) "
                                     "VALUES ('H1', 'A1', ?, ?, ?, ?, ?)"),
                      {QLatin1String(l.item), QLatin1String(l.stat), QLatin1String(l.ref), m_start.addSecs(-60 * l.minutes), QLatin1String(l.status)});
            c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabBarcode (RefNum, Barcode, ItemID, SectionID) VALUES (?, ?, ?, ?)"),
                      {QLatin1String(l.ref), QLatin1String(l.barcode), QLatin1String(l.item), QLatin1String(l.section)});
        }
        frmLABMain& w = window();
        // Set after the window has loaded, which shows that the worklist takes the section at the
        // moment it is opened.
        modMain().MenuSection = QStringLiteral("1");
        QStringList barcodes;
        ui::ScopedModalHandler h([&](QWidget* dlg) {
            auto* list = qobject_cast<frmAnalyserWorklist*>(dlg);
            if (list)
                for (int i = 0; i < list->grdWorklist->rowCount(); ++i)
                    barcodes << list->grdWorklist->item(i, 0)->text();
            return QDialog::Accepted;
        });
        w.shortcutAction(QStringLiteral("mnuWorklist"))->trigger();
        QCOMPARE(barcodes, (QStringList{"B003", "B001"}));
    }

    // The machine window's return value decides whether the worklist follows: false ends there,
    // true goes on. The log adds up over both calls, so the last check expects the machine window
    // twice and the worklist once.
    void selectMachineLeadsToTheWorklist()
    {
        frmLABMain& w = window();
        modMain().MenuSection = QStringLiteral("3");
        bool confirm = false;
        QString section;
        ScopedOpener machine(QStringLiteral("frmSelectMachine"), [&](const QVariantMap& p) {
            section = p.value(QStringLiteral("wSectionID")).toString();
            return QVariant(confirm);
        });
        w.mnuSelectMachine_Click();
        QCOMPARE(section, QStringLiteral("3"));
        QCOMPARE(w.OpenLog, QStringList{"frmSelectMachine"});
        confirm = true;
        w.mnuSelectMachine_Click();
        QCOMPARE(w.OpenLog, (QStringList{"frmSelectMachine", "frmSelectMachine", "frmAnalyserWorklist"}));
    }

    // --- polls and notices ------------------------------------------------

    void inPatientPollLightsAndSpeaks()
    {
        // The announcing characters are loaded when the window is, so the Agent setting has to be
        // saved before window(). Without it there would be no requests to look at.
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("Agent"), QStringLiteral("1"));
        frmLABMain& w = window();
        QVERIFY(w.BonziLoaded && w.MerlinLoaded);
        // No plain total but two STAT requests: the button must light for STAT alone. The
        // procedure reads this variable at each call, so changing it later changes the next poll's
        // answer.
        db::Recordset answer = counts(0, 2);
        db::ScopedProcedure ipd(answering("LABORATORY.Lab_CheckCommRequestsIPD", 3, [&](const db::ProcArgs&) { return answer; }));
        // Both timers are stopped by hand so that finding them active afterwards proves that the
        // poll itself started the blinking and armed the next poll.
        w.tmrButton->stop();
        w.tmrComm->stop();
        w.tmrComm_Timer();
        QVERIFY(w.cmdCommunication->isVisibleTo(&w));
        QVERIFY(w.txtComm->isVisibleTo(&w));
        QVERIFY(w.tmrButton->isActive());
        QVERIFY(w.tmrComm->isActive());
        QVERIFY(w.BonziCharacter->requests().contains(QStringLiteral("Speak You have pending inpatient requests!")));
        // One poll makes the character say the sentence three times. The count is taken over the
        // whole list of requests, so this must stay before a second poll with pending requests.
        QCOMPARE(w.BonziCharacter->requests().count(QStringLiteral("Speak You have pending inpatient requests!")), 3);

        answer = counts(0, 0);
        // The same poll with nothing pending has to undo what the first one did: the button
        // hidden, the blinking stopped and the character sent away.
        w.tmrComm_Timer();
        QVERIFY(!w.cmdCommunication->isVisibleTo(&w));
        QVERIFY(!w.tmrButton->isActive());
        QCOMPARE(w.BonziCharacter->requests().last(), QStringLiteral("Hide"));
    }

    void doubleClickOnTheAnnouncer()
    {
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("Agent"), QStringLiteral("1"));
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("MedTechFilter"), QStringLiteral("0"));
        frmLABMain& w = window();
        int lists = 0;
        db::ScopedProcedure ipd(answering("LABORATORY.LAB_Get_NursingRequestsIPD", 4, [&](const db::ProcArgs&) {
            ++lists;
            return rows(1);
        }));
        ui::ScopedScriptedPrompts prompts;
        emit w.MerlinCharacter->doubleClicked(QStringLiteral("Merlin"));
        // The double click on Merlin must not read the in-patient list; the one on Bonzi reads it
        // once. The signal is emitted directly, so no character needs to be on the screen.
        QCOMPARE(lists, 0);
        emit w.BonziCharacter->doubleClicked(QStringLiteral("Bonzi"));
        QCOMPARE(lists, 1);
        QCOMPARE(w.OpenLog, QStringList{"frmPendingList"});
    }

    void inPatientPollWithTheSwitchOff()
    {
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("Agent"), QStringLiteral("1"));
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("IPDRequest"), QStringLiteral("0"));
        frmLABMain& w = window();
        db::ScopedProcedure ipd(answering("LABORATORY.Lab_CheckCommRequestsIPD", 3, [](const db::ProcArgs&) { return counts(5, 1); }));
        // The button and its blinking are switched on by hand first. The poll then has something
        // to clear, although the replaced procedure would report five requests: with the switch
        // off its answer must not light anything.
        w.cmdCommunication->show();
        w.tmrButton->start();
        w.tmrComm_Timer();
        QVERIFY(!w.cmdCommunication->isVisibleTo(&w));
        QVERIFY(!w.txtComm->isVisibleTo(&w));
        QVERIFY(!w.tmrButton->isActive());
        // The list is compared whole: the character is sent away and says nothing, not even once.
        QCOMPARE(w.BonziCharacter->requests(), QStringList{"Hide"});
    }

    void failedPollStaysArmed()
    {
        frmLABMain& w = window();
        db::ScopedProcedure ipd(answering("LABORATORY.Lab_CheckCommRequestsIPD", 3, [](const db::ProcArgs&) -> db::Recordset {
            throw db::DbError(QStringLiteral("connection lost"));
        }));
        ui::ScopedScriptedPrompts prompts;
        // Stopped so that the check below means something: the poll has to arm the timer again
        // even though the read threw. A poll that stayed stopped after one lost connection would
        // announce nothing more until the program was restarted.
        w.tmrComm->stop();
        w.tmrComm_Timer();
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(w.tmrComm->isActive());
    }

    void emergencyPollKeepsTheUserName()
    {
        frmLABMain& w = window();
        QString sent;
        db::ScopedProcedure er(answering("LABORATORY.Lab_CheckCommRequestsER", 3, [&](const db::ProcArgs& a) {
            // The third argument is the user name sent to the server. The emergency poll sends
            // Administrator there in place of the signed-in Windows user, and ModMain must still
            // hold labtester afterwards, since other reads depend on it.
            sent = a.text(2);
            return counts(1, 0);
        }));
        w.tmrCommER_Timer();
        QCOMPARE(sent, QStringLiteral("Administrator"));
        QCOMPARE(modMain().WindowsUser, QStringLiteral("labtester"));
        QVERIFY(w.cmdERCommunication->isVisibleTo(&w));
    }

    void dischargeNotices()
    {
        frmLABMain& w = window();
        int count = 3, listed = 0;
        QString user;
        // The notices take two reads, a count and a list, and each has its own variable here. This
        // lets the test make them disagree: a count of 3 with an empty list must leave the title
        // in place.
        db::ScopedProcedure c(answering("LABORATORY.Lab_LoadDischargeNoticeCount", 1, [&](const db::ProcArgs& a) {
            user = a.text(0);
            return db::Recordset({QStringLiteral("recCount")}, {{count}});
        }));
        db::ScopedProcedure l(answering("LABORATORY.Lab_LoadDischargeNotice", 1, [&](const db::ProcArgs&) { return rows(listed); }));
        // Counted but not listed: nothing changes.
        w.tmrNotice_Timer();
        QVERIFY(!w.btnNotice->isVisibleTo(&w));
        QCOMPARE(user, QStringLiteral("labtester"));
        listed = 3;
        w.tmrNotice_Timer();
        QVERIFY(w.btnNotice->isVisibleTo(&w));
        QVERIFY(w.lblNotice->isVisibleTo(&w));
        // The notice takes the place of the group's title, so one of the two is shown at a time.
        // Hiding the notice later has to bring the title back.
        QVERIFY(!w.lblTitle->isVisibleTo(&w));
        QVERIFY(w.tmrNoticeBtn->isActive());
        // The button opens the notices and polls again at once.
        count = 0;
        // While the notice window is open the poll must be stopped, or it could change the button
        // behind the open window. The check sits inside the opener because the poll runs again by
        // the time btnNotice_Click returns.
        ScopedOpener notices(QStringLiteral("frmDischargeNotice"), [&](const QVariantMap&) {
            Q_ASSERT(!w.tmrNotice->isActive());
            return QVariant();
        });
        w.btnNotice_Click();
        // The count was set to 0 before the click, so the poll made right after the window closes
        // is what hides the button. Waiting for the next tick would leave it visible here.
        QVERIFY(!w.btnNotice->isVisibleTo(&w));
        QVERIFY(w.lblTitle->isVisibleTo(&w));
        QVERIFY(w.tmrNotice->isActive());
    }

    void blinkAndColourCycles()
    {
        frmLABMain& w = window();
        // Phase 11 is the last: its tick paints and sets the phase back to 0. The next tick then
        // paints the colour of phase 0, and phase 6 must paint the same one.
        w.NoticeBlinkPhase = 11;
        w.tmrNoticeBtn_Timer();
        QCOMPARE(w.NoticeBlinkPhase, 0);
        QCOMPARE(w.btnNotice->property("paintedColour").value<QColor>(), QColor(64, 0, 0));
        w.tmrNoticeBtn_Timer();
        const QColor phase0 = w.btnNotice->property("paintedColour").value<QColor>();
        w.NoticeBlinkPhase = 6;
        w.tmrNoticeBtn_Timer();
        QCOMPARE(w.btnNotice->property("paintedColour").value<QColor>(), phase0);

        // A tick paints with the phase it finds and then moves on. From 4 it goes to 5, from 11
        // back to 0. The buttons have different colours in the same phase, so each is checked by
        // itself.
        w.ButtonPhase = 4;
        w.tmrButton_Timer();
        QCOMPARE(w.cmdCommunication->property("paintedColour").value<QColor>(), QColor(128, 128, 0));
        QCOMPARE(w.cmdCashCommunication->property("paintedColour").value<QColor>(), QColor(0, 255, 0));
        QCOMPARE(w.ButtonPhase, 5);
        w.ButtonPhase = 11;
        w.tmrButton_Timer();
        QCOMPARE(w.cmdERCommunication->property("paintedColour").value<QColor>(), QColor(0, 0, 0));
        QCOMPARE(w.cmdCommunication->property("paintedColour").value<QColor>(), QColor(255, 255, 192));
        QCOMPARE(w.ButtonPhase, 0);
    }

    // --- pending lists ------------------------------------------------------

    void pendingButtons_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QString>("message");
        // A user without the right gets no message, yet the button and its label are put away, as
        // they are when nothing is pending. Only the list that was shown leaves them on the panel.
        QTest::newRow("no right to the list") << "BDGJS" << 3 << false << "";
        QTest::newRow("nothing pending") << "C" << 0 << false << "No Pending Request!";
        QTest::newRow("list shown") << "F" << 2 << true << "";
    }
    void pendingButtons()
    {
        QFETCH(QString, letters);
        QFETCH(int, pending);
        QFETCH(bool, stays);
        QFETCH(QString, message);
        setLetters(letters);
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("MedTechFilter"), QStringLiteral("0"));
        frmLABMain& w = window();
        db::ScopedProcedure list(answering("LABORATORY.LAB_Get_NursingRequestsER", 4, [&](const db::ProcArgs&) { return rows(pending); }));
        // No poll runs in this test, so the button and its label are shown by hand. Otherwise the
        // two rows that expect them hidden would pass without the click having done anything.
        w.cmdERCommunication->show();
        w.lblERComm->show();
        ui::ScopedScriptedPrompts prompts;
        QStringList opened;
        ui::ScopedModalHandler modal([&](QWidget* shown) { opened << shown->objectName(); return 0; });
        w.cmdERCommunication_Click();
        QCOMPARE(opened, stays ? QStringList{QStringLiteral("frmPendingList")} : QStringList());
        QCOMPARE(w.cmdERCommunication->isVisibleTo(&w), stays);
        QCOMPARE(w.lblERComm->isVisibleTo(&w), stays);
        QCOMPARE(prompts->lastText(), message);
    }

    void pendingListGetsItsRecordset()
    {
        // The technologist's own section filters the list (first row only).
        m_db->conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, SectionID) VALUES ('1001', '5')"));
        // Reception B makes this a blood bank station, which the pending list has to be told
        // through BBKPending. The section 5 written above comes from the employee code, the
        // station from the Windows user.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabUserLogin (WindowsUser, Reception) VALUES ('labtester', 'B')"));
        frmLABMain& w = window();
        QStringList kinds;
        db::ScopedProcedure list(answering("LABORATORY.LAB_Get_NursingRequestsOPD", 4, [&](const db::ProcArgs& a) {
            // Puts the first, third and fourth arguments into one text. The expected
            // "2|labtester|5" reads as the out-patient list, the Windows user and the
            // technologist's section; the list must hold it once, so the procedure is called a
            // single time.
            kinds << a.text(0) + QLatin1Char('|') + a.text(2) + QLatin1Char('|') + a.text(3);
            return rows(2);
        }));
        QVariantMap seen;
        ScopedOpener pendingList(QStringLiteral("frmPendingList"), [&](const QVariantMap& p) { seen = p; return QVariant(); });
        QVERIFY(w.ShowPendingOPD());
        QCOMPARE(kinds, QStringList{"2|labtester|5"});
        QCOMPARE(seen.value(QStringLiteral("lblCommType")).toString(), QStringLiteral("Out-Patient"));
        QCOMPARE(seen.value(QStringLiteral("BBKPending")).toBool(), true);
        QCOMPARE(seen.value(QStringLiteral("rstPending")).value<db::Recordset>().rowCount(), 2);
    }

    // Ctrl+U opens the communication file's list again each time: the list
    // closed by Esc gives the keys back to the main window behind it, with
    // no click, on a display where no window manager does it.
    void communicationFileOpensAgainAfterItsListCloses()
    {
        db::ScopedProcedure list(answering("LABORATORY.LAB_Get_NursingRequests", 3, [](const db::ProcArgs&) { return rows(2); }));
        frmLABMain& w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The standing handler would answer in place of the list, and the window would never lose
        // and regain the keyboard. With it gone the modal window has to be closed by the timer
        // below.
        m_closeWindows.reset();  // the list runs for real
        int listed = 0;
        QTimer esc;
        connect(&esc, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            // The key is held back until the list is the active window. Sent earlier it could
            // reach the main window, where Escape asks to end the program.
            if (!top || top->objectName() != QLatin1String("frmPendingList") || QApplication::activeWindow() != top)
                return;
            ++listed;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : top, Qt::Key_Escape);
        });
        esc.start(50);
        for (int time = 1; time <= 3; ++time) {
            // This call returns when the list has closed again, because the list runs its own
            // event loop inside it. The count can therefore be compared directly: after the second
            // key it must be 2.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_U, Qt::ControlModifier);
            QCOMPARE(listed, time);
            QTRY_COMPARE(QApplication::activeWindow(), &w);
        }
    }

    // A technologist's section filter holds for the poll as for its list:
    // the button lights only for lines the list will show.
    void sectionFilteredPollAgreesWithItsList()
    {
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("MedTechFilter"), QStringLiteral("1"));
        db::Connection& c = m_db->conn();
        c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabUserLogin (WindowsUser, Reception) VALUES ('labtester', 'B')"));
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, SectionID) VALUES ('1001', '2')"));
        // A blood bank line of section 6 for an in-patient. The station matches in both halves of
        // the test; the technologist's section, first 2 and then 6, is the one thing that decides
        // whether the line is his.
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, PatientType, RoomID, "
                                 "StationID, RevenueID, ItemID, SectionID, Stat, RequestDate) "
                                 "VALUES ('NR9001', '26009001', 'H9001', 'SANTOS', 'I', '301', '3A', 'BBK', '92', '6', 'N', getdate())"));
        frmLABMain& w = window();
        QVERIFY(w.BloodBankStation);
        // Starts at -1, so that a pending window which never opened cannot be taken for one that
        // opened with an empty list.
        int listed = -1;
        ScopedOpener pendingList(QStringLiteral("frmPendingList"), [&](const QVariantMap& p) {
            listed = p.value(QStringLiteral("rstPending")).value<db::Recordset>().rowCount();
            return QVariant();
        });
        ui::ScopedScriptedPrompts prompts;
        // The line is pending for the station but not for section 2, so neither the button nor the
        // list may show it. A button lit here would lead the user to "No Pending Request!".
        w.tmrComm_Timer();
        QVERIFY(!w.cmdCommunication->isVisibleTo(&w));
        QVERIFY(!w.ShowPendingIPD());
        QCOMPARE(prompts->lastText(), QStringLiteral("No Pending Request!"));

        // Changed while the window is open. The next poll and the next list must both read the
        // section again, and then both find the one line.
        c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoMedTech SET SectionID = '6' WHERE MedTechID = '1001'"));
        w.tmrComm_Timer();
        QVERIFY(w.cmdCommunication->isVisibleTo(&w));
        QVERIFY(w.ShowPendingIPD());
        QCOMPARE(listed, 1);
    }

    // --- charge-slip number and financial reports ------------------------

    void financialReportsFollowRight12_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no right") << "" << false;
        QTest::newRow("inactive right") << "0" << false;
        QTest::newRow("active right") << "1" << true;
    }
    void financialReportsFollowRight12()
    {
        QFETCH(QString, active);
        QFETCH(bool, enabled);
        // An empty value means that no row is written at all, which differs from a row with Active
        // = 0. Both must leave the group disabled.
        if (!active.isEmpty())
            m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', 12, ?)"),
                                 {active.toInt()});
        frmLABMain& w = window();
        QCOMPARE(w.cmdMainMenu[3]->isEnabled(), enabled);
        QCOMPARE(w.menuItemEnabled(QStringLiteral("mnuFinReports")), enabled);
        // Granted while the window is open: the next prepaid tick enables it.
        m_db->conn().execute(QStringLiteral("DELETE FROM Laboratory..tbLabPasswordMain"));
        // The earlier row, if there was one, has been deleted, so the right is granted by exactly
        // one active row in each of the three cases.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', 12, 1)"));
        w.tmrPrepaid_Timer();
        QVERIFY(w.cmdMainMenu[3]->isEnabled());
    }

    void chargeSlipNumberLabel()
    {
        // Read by the procedure at each call: 1 gives each user a series, 0 switches the series
        // off and "fail" makes the read throw. The same window is taken through the three states.
        QString setup = QStringLiteral("1");
        db::ScopedProcedure sp(answering("LABORATORY.Sp_LabSetup", 1, [&](const db::ProcArgs&) -> db::Recordset {
            if (setup == QLatin1String("fail"))
                throw db::DbError(QStringLiteral("set-up unreadable"));
            return db::Recordset({QStringLiteral("ChargeSlipSetup")}, {{setup}});
        }));
        frmLABMain& w = window();
        QVERIFY(!w.lblCSNum->isVisibleTo(&w));  // no series row: the labels keep their state
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbChargeslip (EmployeeID, ChargeSlip) VALUES ('1001', 41)"));
        w.Load_CSNumber();
        QVERIFY(w.lblCSNum->isVisibleTo(&w));
        QVERIFY(w.Label2->isVisibleTo(&w));
        QVERIFY(w.Label3->isVisibleTo(&w));
        // The stored number is the last one used, so 41 in the table shows as 42, the next slip.
        QCOMPARE(w.lblCSNum->text(), QStringLiteral("42"));
        QVERIFY(w.shortcutAction(QStringLiteral("fChargeslip"))->isEnabled());
        setup = QStringLiteral("0");
        w.Load_CSNumber();
        // Switching the series off hides the number again and disables F1, unlike the missing
        // series row above, which left the labels alone.
        QVERIFY(!w.lblCSNum->isVisibleTo(&w));
        QVERIFY(!w.menuItemEnabled(QStringLiteral("fChargeslip")));
        // A fault in one refresh holds back neither the others nor the poll.
        setup = QStringLiteral("fail");
        // The right is granted while the charge-slip set-up cannot be read. Both are refreshed in
        // the same tick, so the enabled button shows that the fault in one did not end the tick
        // before the other.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', 12, 1)"));
        w.tmrPrepaid->stop();
        w.tmrPrepaid_Timer();
        QVERIFY(w.cmdMainMenu[3]->isEnabled());
        QVERIFY(w.tmrPrepaid->isActive());
    }

    // --- idle lock and the lock ---------------------------------------------

    void idleLock_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<int>("idleSeconds");
        QTest::addColumn<bool>("locks");
        // 9 minutes 59 seconds is 599 s against a limit of 600 s. With the next row at exactly 600
        // s it fixes the edge: the lock comes when the time is reached, not a second later.
        QTest::newRow("9 of 10 minutes") << "10" << 9 * 60 + 59 << false;
        QTest::newRow("10 of 10 minutes") << "10" << 10 * 60 << true;
        QTest::newRow("60 of 60 minutes") << "60" << 60 * 60 << true;
        // Without a number of minutes, 30 idle seconds are already enough to lock. The empty text
        // must not be taken to mean that the lock is off; AutoLock decides that.
        QTest::newRow("empty setting") << "" << 30 << true;
    }
    void idleLock()
    {
        QFETCH(QString, minutes);
        QFETCH(int, idleSeconds);
        QFETCH(bool, locks);
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (AutoLock, AutoLockTime) VALUES (1, ?)"), {minutes});
        frmLABMain& w = window();
        QVERIFY(w.tmrIdle->isActive());
        int lockShown = 0;
        bool checkedWhileLocked = false;
        ui::ScopedModalHandler h([&](QWidget* dlg) {
            if (qobject_cast<frmStandBy*>(dlg)) {
                ++lockShown;
                // The check mark is read while the lock is shown, because it is taken away again
                // when the lock closes. Both states are tested: set during the lock, clear after
                // it.
                checkedWhileLocked = w.menuItem(QStringLiteral("mnuLock"))->isChecked();
            }
            return QDialog::Accepted;
        });
        // Widened before the multiplication, as the ticks are 64-bit milliseconds. For the
        // 60-minute row this adds 3,600,000.
        m_ms += qint64(idleSeconds) * 1000;
        w.tmrIdle_Timer();
        QCOMPARE(lockShown, locks ? 1 : 0);
        QCOMPARE(checkedWhileLocked, locks);
        QVERIFY(!w.menuItem(QStringLiteral("mnuLock"))->isChecked());
        QCOMPARE(w.tmrIdle->isActive(), !locks);
    }

    void activityRestartsTheIdleCount()
    {
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (AutoLock, AutoLockTime) VALUES (1, '5')"));
        frmLABMain& w = window();
        int lockShown = 0;
        ui::ScopedModalHandler h([&](QWidget*) { ++lockShown; return QDialog::Accepted; });
        m_ms += 4 * 60 * 1000;
        w.Form_MouseMove();
        // Eight minutes have passed since the load, more than the limit of five, but four since
        // the mouse moved. No lock may come, because the count runs from the last activity.
        m_ms += 4 * 60 * 1000;
        w.tmrIdle_Timer();
        QCOMPARE(lockShown, 0);
        // Another window of the module in front: the count stops.
        w.Form_Deactivate();
        QVERIFY(!w.tmrIdle->isActive());
        m_ms += 60 * 60 * 1000;
        // An hour went by while another window was in front. Activation starts the count afresh;
        // counted from the mouse movement, the next tick would lock at once.
        w.Form_Activate();
        QVERIFY(w.tmrIdle->isActive());
        w.tmrIdle_Timer();
        QCOMPARE(lockShown, 0);
    }

    // The lock screen covers the module: the main window and any other
    // window of it are out of sight until someone signs in, and back after.
    void lockHidesEveryWindowOfTheModule()
    {
        frmLABMain& w = window();
        w.show();
        // Has no parent, so it is a top-level window that the main window does not own. Hiding the
        // main window would not take it along; the lock has to find it by itself.
        QWidget census;
        census.setWindowTitle(QStringLiteral("In-Patient Census"));
        census.show();
        // Both start as true, so the checks fail if the lock never appears and nothing is noted.
        bool mainShown = true;
        bool censusShown = true;
        bool lockShown = false;
        ui::ScopedModalHandler h([&](QWidget* dlg) {
            if (qobject_cast<frmStandBy*>(dlg)) {
                lockShown = true;
                mainShown = w.isVisible();
                censusShown = census.isVisible();
            }
            return QDialog::Accepted;
        });
        w.menuItemClick(QStringLiteral("mnuLock"));
        QVERIFY(lockShown);
        QVERIFY(!mainShown);
        QVERIFY(!censusShown);
        QVERIFY(w.isVisible());
        QVERIFY(census.isVisible());
    }

    // Each Ctrl+Alt function key answers to a second key that the desktop
    // leaves to the program: the same rights test, the same window; no menu
    // item has that key, and the shortcut frame's tip lists it.
    void secondKeysDoWhatTheirCtrlAltKeysDo()
    {
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        // An empty table would let the loop below pass without testing a key.
        QVERIFY(!SecondKeys().isEmpty());
        for (const SecondKey& k : SecondKeys()) {
            const QString name = QLatin1String(k.text);
            m_supervisor->asked.clear();
            w.OpenLog.clear();
            // The desktop's key is pressed first and its checks and windows are kept, then the
            // lists are emptied and the second key is pressed. Comparing the two runs, and not
            // fixed names, keeps the test right when an entry is added to the table.
            w.Form_KeyDown(k.desktopKey, k.desktopModifiers);
            const QStringList askedByDesktopKey = m_supervisor->asked;
            const QStringList openedByDesktopKey = w.OpenLog;
            QVERIFY2(!openedByDesktopKey.isEmpty(), qPrintable(name));
            m_supervisor->asked.clear();
            w.OpenLog.clear();
            w.Form_KeyDown(k.key, k.modifiers);
            QCOMPARE(m_supervisor->asked, askedByDesktopKey);
            QCOMPARE(w.OpenLog, openedByDesktopKey);
            // A menu item with the same shortcut would compete with the window's own handling of
            // the key. Every action below the window is searched, including the separate ones that
            // carry the keys of hidden items.
            const QKeySequence second(QKeyCombination(k.modifiers, Qt::Key(k.key)));
            for (QAction* a : w.findChildren<QAction*>())
                QVERIFY2(a->shortcut() != second, qPrintable(name + QStringLiteral(" is the menu's ") + a->text()));
            QVERIFY(w.Frame2->toolTip().contains(name));
        }
        // Without its Shift, the request-number key stays as it was: nothing.
        w.OpenLog.clear();
        w.Form_KeyDown(Qt::Key_F2, Qt::ControlModifier);
        QVERIFY(w.OpenLog.isEmpty());
    }

    // The server or data folder (a long path on a workstation's own data)
    // is in the status panel's tool tip, not across the bar.
    void serverNameOnlyInTheStatusTip()
    {
        frmLABMain& w = window();
        QCOMPARE(w.sBarPanel[3]->toolTip(), QStringLiteral("testserver"));
        QVERIFY(w.sBarPanel[3]->text().isEmpty());
    }

    void unlockByAnotherEmployee_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<bool>("picker");
        QTest::newRow("whole laboratory") << "ALL" << false;
        // Blanks and case in the station code do not count: " all " is the whole laboratory just
        // like ALL, so no picker may open.
        QTest::newRow("whole laboratory, as typed") << " all " << false;
        QTest::newRow("the laboratory's department") << "3" << false;
        QTest::newRow("station-bound") << "2W" << true;
    }
    void unlockByAnotherEmployee()
    {
        QFETCH(QString, station);
        QFETCH(bool, picker);
        setLetters(QStringLiteral("A"));
        frmLABMain& w = window();
        // Letter A does not make the user a clerk. The flag is checked before the lock so that its
        // change afterwards can come from the new user's letter F alone.
        QVERIFY(!modMain().ClerkFlag);
        auto other = std::make_shared<test::FakeCurrentUser>();
        other->code = QStringLiteral("1002");
        other->letters = QStringLiteral("F");
        other->stationCode = station;
        other->connection = m_db->connect();
        // The sign-in on the lock screen creates its user through the component factory.
        // Registering the second fake under that class for this scope makes the unlock bring in
        // employee 1002 in place of the first user.
        suite::ScopedComponent reg(suite::kCurrentUserClass, [other] { return other; });
        // Given to 1002 and not to 1001, so Financial Reports is disabled at first. The enabled
        // button after the unlock shows that the window read the rights again for the new
        // employee.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1002', 12, 1)"));
        ui::ScopedModalHandler h([&](QWidget* dlg) {
            // Presses the unlock button of the lock screen as the new employee would. Another
            // modal window, if one appears, is accepted without further action.
            if (auto* lock = qobject_cast<frmStandBy*>(dlg))
                lock->cmdUnlock_Click();
            return QDialog::Accepted;
        });
        w.menuItemClick(QStringLiteral("mnuLock"));
        QCOMPARE(modMain().CurrentUser.get(), other.get());
        QVERIFY(modMain().ClerkFlag);
        QVERIFY(w.cmdMainMenu[3]->isEnabled());
        // The station code is kept in ModMain for the station-bound user alone; for the others it
        // must be empty and not "ALL" or "3".
        QCOMPARE(modMain().StationCode, picker ? station : QString());
        QWidget* sectionPicker = ui::findTopLevel("frmLabMenu");
        // A picker object may exist without being shown, so both are asked: it must be there and
        // visible for the station-bound row, and not visible in the others.
        QCOMPARE(sectionPicker != nullptr && sectionPicker->isVisible(), picker);
        if (sectionPicker)
            sectionPicker->close();
    }
};

// The test class is declared in this source file and not in a header, so the meta-object code that
// Q_OBJECT needs is included here, after the class. Without that include the program does not
// link.
LAB_TEST_MAIN(TestMainWindow)
#include "tst_frmlabmain.moc"
