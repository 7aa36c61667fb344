// The result windows on the demo hospital: the launchers' hand-offs to the
// result components (fakes that record the members in order), the
// clearance, the refusals, the worklist with its remembered search, the
// verification list closing when nothing is left, the editing list, the
// inquiry's hand-off to the viewer, and the viewer's values.
#include "reports/frmdateentry.h"
#include "results/frmeditresult.h"
#include "results/frmpatientresultinquiry.h"
#include "results/frmrandomentry.h"
#include "results/frmresultentry.h"
#include "results/frmresultverification.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"
#include "suite/resultcomponents.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace lab;
using namespace lab::db;

namespace {

// Looks a demo request line up by charge slip and exam code, so the tests needn't spell out
// request numbers. MIN picks one line if the slip holds the exam more than once; with no match it
// gives NULL instead of no row.
QString lineOf(Connection& c, const char* refNum, const char* exam)
{
    return c.scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                    {QLatin1String(refNum), QLatin1String(exam)})
        .toString();
}

// The remark must match in full. A test can therefore claim exactly one log entry, or none, for
// one exam's text.
int logLines(Connection& c, const QString& text)
{
    return test::countRows(c, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ?"), {text});
}

// Presses Enter Result on the launcher that opens next; other modal windows
// (the component's own) are closed at once.
ui::ModalHandler pressEnterResult()
{
    // The cast yields null for other windows, which are then simply rejected. The row for the
    // newer launcher relies on this same handler, so that window has to pass the cast to
    // frmResultEntry as well.
    return [](QWidget* w) {
        if (auto* launcher = qobject_cast<frmResultEntry*>(w))
            launcher->cmdEnterExam_Click();
        return int(QDialog::Rejected);
    };
}

} // namespace

// The tests drive the windows by calling their event methods or sending real keys, and then read
// the fakes, the scripted prompts and the database. Qt Test runs init and cleanup around each test
// and around each data row, so a row that changes a request line or a setting doesn't affect the
// next one. The windows get no connection or user from the tests directly; these go through the
// global modMain(), which is why both init and cleanup reset it.
class TestResultWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // The test keeps its own handle to each fake that modMain() also holds. It can thus change the
    // fake's answers before a window asks, and read what was recorded afterwards.
    std::shared_ptr<test::FakeCurrentUser> m_user;
    std::shared_ptr<test::FakeSupervisorCheck> m_supervisor;
    std::shared_ptr<test::FakeResultEntry> m_entry;
    std::shared_ptr<test::FakeAnalyserResultEntry> m_analyser;
    // These keep the fakes registered under the real component class names for as long as they
    // live. Resetting one early is how a test takes its fake away.
    std::unique_ptr<suite::ScopedComponent> m_entryClass, m_analyserClass;
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m_user = std::make_shared<test::FakeCurrentUser>();
        // This code comes back as Employeecode=1002 in the recorded calls, so changing it breaks
        // the expected lists below.
        m_user->code = QStringLiteral("1002");
        m.CurrentUser = m_user;
        m_supervisor = std::make_shared<test::FakeSupervisorCheck>();
        m.SupervisorCheck = m_supervisor;
        m_entry = std::make_shared<test::FakeResultEntry>();
        m_analyser = std::make_shared<test::FakeAnalyserResultEntry>();
        // The factory function returns the same fake at each request, so calls made through
        // separately requested components end up in one list, in order.
        m_entryClass = std::make_unique<suite::ScopedComponent>(suite::kResultEntryClass, [this] { return m_entry; });
        m_analyserClass = std::make_unique<suite::ScopedComponent>(suite::kAnalyserResultEntryClass, [this] { return m_analyser; });
        // The older launcher unless a test says otherwise.
        c().execute(QStringLiteral("UPDATE LABORATORY..tbLabSetUp SET NewResultEntry = 0"));
    }
    void cleanup()
    {
        // The registrations go first, then modMain() lets go of its connection, and the database
        // goes last. Dropping the database earlier would leave the global state holding a
        // connection to something already torn down.
        m_entryClass.reset();
        m_analyserClass.reset();
        resetModMain();
        m_db.reset();
    }

    void launcherHandsOver_data()
    {
        QTest::addColumn<QString>("refNum");
        QTest::addColumn<QString>("exam");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<QStringList>("entryCalls");     // %1 the request number, %2 the technologist
        QTest::addColumn<QStringList>("analyserCalls");
        QTest::addColumn<bool>("clearanceAsked");
        const QStringList none;
        // The lists fix the order as well as the values: the identity and the modes come first and
        // the Show call last, because the component must have its settings before it opens. The
        // ",0" is the layout number given as second argument.
        QTest::newRow("unverified line, no clearance")
            << "LB2600102" << "57" << false << true
            << QStringList{"Employeecode=1002", "EmployeeName=%2", "EditMode=False", "EntryMode=0", "Clerk=False", "get_ExamID=57",
                           "VerifyMode=False", "Show_ResultEntry=%1,0"}
            << none << false;
        // This line is already verified. That changes two things against the row above: the
        // clearance is asked, and VerifyMode is True.
        QTest::newRow("verified line after clearance")
            << "LB2600202" << "26" << false << true
            << QStringList{"Employeecode=1002", "EmployeeName=%2", "EditMode=False", "EntryMode=0", "Clerk=False", "get_ExamID=26",
                           "VerifyMode=True", "Show_ResultEntry=%1,0"}
            << none << true;
        // The analyser component gets a shorter list, with no get_ExamID, VerifyMode or layout.
        // SupervisorId comes first and is blank here because no clearance was needed.
        QTest::newRow("analyser line goes to the analyser component")
            << "LB2600101" << "1" << false << true << none
            << QStringList{"SupervisorId=", "Employeecode=1002", "EmployeeName=%2", "EditMode=False", "EntryMode=0", "Clerk=False",
                           "Show_ResultEntry=%1"}
            << false;
        // CanVerify takes the place of get_ExamID and VerifyMode. Its True comes from
        // CanVerifyFlag, which the test sets for each row.
        QTest::newRow("newer launcher hands the verify right, no layout")
            << "LB2600102" << "57" << true << true
            << QStringList{"Employeecode=1002", "EmployeeName=%2", "EditMode=False", "EntryMode=0", "Clerk=False", "CanVerify=True",
                           "Show_ResultEntry=%1"}
            << none << false;
        // The same verified line as in the second row, with the clearance refused: it is still
        // asked, but neither component gets a single call.
        QTest::newRow("refused clearance hands nothing") << "LB2600202" << "26" << false << false << none << none << true;
    }
    // Opens the launcher through openFor, as a caller would, lets the modal handler press Enter
    // Result, and compares what both fakes recorded with the row's lists. Checking both fakes each
    // time also proves that the other component was left alone.
    void launcherHandsOver()
    {
        QFETCH(QString, refNum);
        QFETCH(QString, exam);
        QFETCH(bool, newer);
        QFETCH(bool, grant);
        QFETCH(QStringList, entryCalls);
        QFETCH(QStringList, analyserCalls);
        QFETCH(bool, clearanceAsked);
        // This replaces the 0 that init stored, and it has to happen before openFor, which chooses
        // the launcher by this setting.
        c().execute(QStringLiteral("UPDATE LABORATORY..tbLabSetUp SET NewResultEntry = ?"), {newer ? 1 : 0});
        modMain().CanVerifyFlag = true;
        m_supervisor->grant = grant;
        // The temporary byte arrays behind constData() live until the end of this statement, long
        // enough for the call. Keeping the pointers in variables would leave them dangling.
        const QString n = lineOf(c(), refNum.toLatin1().constData(), exam.toLatin1().constData());
        const QString medTech = GetMedTechName();
        ui::ScopedScriptedPrompts prompts;
        {
            // The handler has to be in place before openFor, which opens a modal window that
            // nobody is there to operate. The braces end it as soon as the launcher is done.
            ui::ScopedModalHandler h(pressEnterResult());
            frmResultEntry::openFor(n, false, 0, &exam);
        }
        // The request number and the technologist's name are known only now, so the placeholders
        // are filled here. The loop goes over pointers because an initializer list of the
        // QStringLists themselves would hold copies, and the changes would be lost.
        for (QStringList* calls : {&entryCalls, &analyserCalls})
            for (QString& s : *calls)
                s = s.replace(QStringLiteral("%1"), n).replace(QStringLiteral("%2"), medTech);
        // Comparing whole lists also catches an extra call, a missing one or a changed order,
        // which a search for single entries would miss.
        QCOMPARE(m_entry->calls, entryCalls);
        QCOMPARE(m_analyser->calls, analyserCalls);
        // One entry stands for one question to the supervisor check, with its arguments joined by
        // bars. An unverified line must leave the list empty.
        QCOMPARE(m_supervisor->asked, clearanceAsked ? QStringList{"3|1|Supervisor's Clearance"} : QStringList{});
        const QString examName = c().scalar(QStringLiteral("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {exam}).toString();
        // The log entry belongs to a hand-over that took place: one after a granted request, none
        // after a refusal, which shows the message instead.
        if (grant) {
            QCOMPARE(logLines(c(), QStringLiteral("ENTER RESULT of: ") + examName), 1);
        } else {
            QCOMPARE(prompts->lastText(), QStringLiteral("Access denied!"));
            QCOMPARE(prompts->shown().last().title, QStringLiteral("Unauthorized user"));
            QCOMPARE(logLines(c(), QStringLiteral("ENTER RESULT of: ") + examName), 0);
        }
    }

    void clearingSupervisorReachesTheAnalyser()
    {
        // A verified analyser line: the supervisor who cleared this step.
        const QString n = lineOf(c(), "LB2600101", "1");
        // Status V is what makes the launcher ask for the clearance. Without it the SupervisorId
        // would be blank, as in the analyser row of launcherHandsOver.
        c().execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'V' WHERE RequestNum = ?"), {n.toLongLong()});
        m_supervisor->supervisor = QStringLiteral("1001");
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler h(pressEnterResult());
        frmResultEntry::openFor(n, false, 0, nullptr);
        // value(0) gives an empty string when nothing was recorded, so a failed hand-over shows up
        // as a failed comparison and not as an index out of range.
        QCOMPARE(m_analyser->calls.value(0), QStringLiteral("SupervisorId=1001"));
    }

    void lineThatCannotBeHandedOver_data()
    {
        QTest::addColumn<QString>("requestNum");
        QTest::addColumn<bool>("cancelFirst");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such line") << "99999" << false << "Request number \"99999\" names no laboratory request line.";
        QTest::newRow("not a number") << "ABC" << false << "Request number \"ABC\" names no laboratory request line.";
        // The request number is left empty for the test to fill in. Qt Test calls the _data slot
        // before init, when there is no demo database yet to look a line up in.
        QTest::newRow("cancelled since listed") << "" << true << "This request has been CANCELLED!";
    }
    void lineThatCannotBeHandedOver()
    {
        QFETCH(QString, requestNum);
        QFETCH(bool, cancelFirst);
        QFETCH(QString, message);
        if (requestNum.isEmpty())
            requestNum = lineOf(c(), "LB2600103", "33");
        ui::ScopedScriptedPrompts prompts;
        // The update runs when the launcher is already open and before its button is pressed. The
        // launcher must therefore check the line's status again at the press, and not trust what
        // it read while loading.
        ui::ScopedModalHandler h([&](QWidget* w) {
            if (cancelFirst)
                c().execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {requestNum.toLongLong()});
            if (auto* launcher = qobject_cast<frmResultEntry*>(w))
                launcher->cmdEnterExam_Click();
            return int(QDialog::Rejected);
        });
        frmResultEntry::openFor(requestNum, false, 0, nullptr);
        QCOMPARE(prompts->lastText(), message);
        // A refused line leaves no trace: no call to either fake, and no log entry for any exam,
        // hence the LIKE pattern below in place of one exam's name.
        QVERIFY(m_entry->calls.isEmpty());
        QVERIFY(m_analyser->calls.isEmpty());
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE 'ENTER RESULT%'")), 0);
    }

    void missingComponentsKeepTheLauncherOpen()
    {
        // The fakes have to go first; with them registered the launcher would find its component
        // and have nothing to report. The later reset in cleanup does nothing to pointers that are
        // already empty.
        m_entryClass.reset();
        m_analyserClass.reset();
        suite::ScopedComponent gone(suite::kResultEntryClass, [] { return std::shared_ptr<suite::Component>(); });
        suite::ComponentFactory::unregisterClass(suite::kResultEntryClass);
        ui::ScopedScriptedPrompts prompts;
        frmResultEntry w;
        w.RequestNum = lineOf(c(), "LB2600102", "57");
        w.Form_Load();
        QCOMPARE(prompts->lastText(), QStringLiteral("Please install 'Quorvane.dll' and 'Tiskelot.dll'."));
        // The message is only a notice: the button stays usable after Form_Load has reported the
        // missing component.
        QVERIFY(w.cmdEnterExam->isEnabled());
    }

    // Takes one worklist through its whole use: search by name, refresh, search by ID, two
    // searches that find nobody, and the hand-over of a chosen row. The steps build on each other,
    // since the row count of the first search is the measure for the later ones and the prompts
    // add up over the whole test.
    void worklistSearchRefreshAndSelect()
    {
        ui::ScopedScriptedPrompts prompts;
        frmRandomEntry w;
        w.SectionID = QStringLiteral("3");
        w.SectionHeading = QStringLiteral("    CLINICAL MICROSCOPY");
        w.Form_Activate();
        QCOMPARE(w.lblSection->text(), QStringLiteral("    CLINICAL MICROSCOPY"));
        w.txtLastName->setText(QStringLiteral("DELA"));
        w.cmdSearch_Click();
        QVERIFY(w.grdEntries->rowCount() > 0);
        QVERIFY(w.cmdSelect->isEnabled());
        QCOMPARE(w.grdEntries->horizontalHeaderItem(5)->text(), QStringLiteral("Type"));
        QCOMPARE(w.grdEntries->horizontalHeaderItem(19)->text(), QStringLiteral("Lab #"));
        QStringList numbers;
        // Column 19 is read because the worklist exchanges it with column 5 before display, so the
        // request number stands under "Lab #".
        for (int r = 0; r < w.grdEntries->rowCount(); ++r)
            numbers << w.grdEntries->item(r, 19)->text();
        QVERIFY(numbers.contains(lineOf(c(), "LB2600102", "57")));
        const int byName = w.grdEntries->rowCount();

        // Refresh re-runs the remembered search, not the box's new text.
        w.txtLastName->setText(QStringLiteral("ZZZ"));
        w.cmdRefresh_Click();
        // "ZZZ" would find nobody, so an unchanged row count and an empty prompt list show that
        // the text in the box was not used.
        QCOMPARE(w.grdEntries->rowCount(), byName);
        QVERIFY(prompts->texts().isEmpty());

        // A text starting with a digit is an ID number.
        w.txtLastName->setText(QStringLiteral("26001201"));
        w.cmdSearch_Click();
        // The admission number leads to the same lines as the name did, so both ways of searching
        // must give the same count.
        QCOMPARE(w.grdEntries->rowCount(), byName);
        w.txtLastName->setText(QStringLiteral("1A"));
        w.cmdSearch_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("No patient found!"));
        QVERIFY(!w.grdEntries->isEnabled());
        // A search without a result still becomes the remembered one, so a refresh after it would
        // look for "1A" again and not for the last text that found something.
        QCOMPARE(w.searchText(), QStringLiteral("1A"));

        // Blanks find nobody.
        w.txtLastName->setText(QStringLiteral("   "));
        w.cmdSearch_Click();
        // The count covers the whole test: one message for "1A" and one for the blanks. A second
        // worklist search that fails earlier in the test would change it.
        QCOMPARE(prompts->texts().count(QStringLiteral("No patient found!")), 2);

        // Select hands over column 19 and column 9 of the chosen row.
        w.txtLastName->setText(QStringLiteral("DELA"));
        w.cmdSearch_Click();
        // -1 means that no row matched; it is checked before use, because setCurrentCell with a
        // row of -1 would leave nothing chosen.
        int row = -1;
        for (int r = 0; r < w.grdEntries->rowCount(); ++r)
            if (w.grdEntries->item(r, 19)->text() == lineOf(c(), "LB2600102", "57"))
                row = r;
        QVERIFY(row >= 0);
        w.grdEntries->setCurrentCell(row, 0);
        // The list's mode travels through the launcher to the component and appears there as
        // EntryMode=1, where the direct openFor calls above pass 0.
        w.mode = 1;
        {
            ui::ScopedModalHandler h(pressEnterResult());
            w.cmdSelect_Click();
        }
        QVERIFY(m_entry->calls.contains(QStringLiteral("get_ExamID=57")));
        QVERIFY(m_entry->calls.contains(QStringLiteral("EntryMode=1")));
        // The request number comes from column 19 of the chosen row and the exam code 57 from
        // column 9, so a mistake in the column exchange would show up here as a wrong hand-over.
        QVERIFY(m_entry->calls.contains(QStringLiteral("Show_ResultEntry=%1,0").arg(lineOf(c(), "LB2600102", "57"))));
    }

    void typedSearchTexts()
    {
        // The worklist's box: capitals, an apostrophe as a back-quote; the
        // inquiry's boxes: capitals, an apostrophe dropped.
        frmRandomEntry list;
        // Real key presses are sent because setText produces no key events and could not show what
        // happens to a character as it is typed.
        QTest::keyClicks(list.txtLastName, QStringLiteral("o'neil"));
        QCOMPARE(list.txtLastName->text(), QStringLiteral("O`NEIL"));
        frmPatientResultInquiry inquiry;
        QTest::keyClicks(inquiry.txtSearchCategory[0], QStringLiteral("o'neil"));
        QCOMPARE(inquiry.txtSearchCategory[0]->text(), QStringLiteral("ONEIL"));
    }

    // What is typed while the inquiry opens stays when the window takes the
    // focus back; going to another box empties the boxes (one criterion).
    void inquiryKeepsTypingAcrossActivation()
    {
        frmPatientResultInquiry w;
        w.show();
        // An offscreen or background window doesn't get the focus by itself. Without activating
        // the window and waiting for it, the focus changes below would not reach the boxes.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit* name = w.txtSearchCategory[0];
        name->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(name, QStringLiteral("dela cruz"));
        // The reason given to setFocus is what the test is about. Moves caused by the window
        // becoming active must leave the text alone, while the same move by Tab, further down,
        // must empty it.
        w.txtSearchCategory[1]->setFocus(Qt::ActiveWindowFocusReason);
        name->setFocus(Qt::ActiveWindowFocusReason);  // the window active again
        QCOMPARE(name->text(), QStringLiteral("DELA CRUZ"));
        w.txtSearchCategory[1]->setFocus(Qt::TabFocusReason);
        QCOMPARE(name->text(), QString());
        w.hide();
    }

    // Every opening of the inquiry (Ctrl+I, F12, the two logbooks) has the
    // keys in the charge-slip box: a number typed at once lands there and
    // Enter finds its patient; Down leaves the patient type alone; Tab goes
    // on to the other criteria.
    void inquiryOpensWithTheKeysInTheChargeSlipBox_data()
    {
        // The two columns together select the opening: a letter in SearchType for the logbooks,
        // and ExamMode for editing. The slot itself only sets them on the window.
        QTest::addColumn<QString>("searchType");
        QTest::addColumn<bool>("examMode");
        QTest::newRow("results (Ctrl+I)") << QString() << false;
        QTest::newRow("result editing (F12)") << QString() << true;
        QTest::newRow("request logbook") << QStringLiteral("A") << false;
        QTest::newRow("crossmatch logbook") << QStringLiteral("B") << false;
    }
    void inquiryOpensWithTheKeysInTheChargeSlipBox()
    {
        QFETCH(QString, searchType);
        QFETCH(bool, examMode);
        // A charge slip that the mode's search finds: any resulted line's,
        // a crossmatch's in the crossmatch logbook.
        const QString slip = c().scalar(QStringLiteral("SELECT MIN(l.RefNum) FROM LABORATORY..tbLabLogBook l "
                                                       "JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.LabExamID "
                                                       "WHERE l.RefNum LIKE 'LB%' AND (? = 0 OR e.LabExam LIKE 'CROSSMATCH%')"),
                                        {searchType == QLatin1String("B") ? 1 : 0})
                                 .toString();
        // With an empty slip nothing would be typed, and the later checks would fail for a reason
        // that has nothing to do with the focus.
        QVERIFY(!slip.isEmpty());
        ui::ScopedScriptedPrompts prompts;
        frmPatientResultInquiry w;
        // Both values are set before show(), so that the window already opens in the mode under
        // test.
        w.SearchType = searchType;
        w.ExamMode = examMode;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCoreApplication::processEvents();  // the guard's first-field pass
        // QCOMPARE needs equal types on both sides, hence the cast of the box to QWidget*.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtSearchCategory[3]));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(w.optPatientType[0]->isChecked());
        // The keys go to whichever widget has the focus, not to the box by name, so the test fails
        // if the focus has strayed. Typing in small letters also shows that the box turns them
        // into capitals.
        QTest::keyClicks(QApplication::focusWidget(), slip.toLower());
        QCOMPARE(w.txtSearchCategory[3]->text(), slip);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(prompts->texts().isEmpty());
        QVERIFY(w.lvwLookUp->topLevelItemCount() > 0);
        // A search that finds something passes the focus on to the list, so the next key already
        // works on the result.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.lvwLookUp));
        w.txtSearchCategory[3]->setFocus();
        // The Tab order starts at the charge-slip box, index 3, then runs through 0, 1 and 2 and
        // ends on the Search button. The box indexes therefore don't follow the order on screen.
        for (QLineEdit* next : {w.txtSearchCategory[0], w.txtSearchCategory[1], w.txtSearchCategory[2]}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(next));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.cmdSearch));
        w.hide();
    }

    void verificationListClosesWhenNothingIsLeft()
    {
        ModMain& m = modMain();
        // The date comes from the database server, because the demo lines are dated by the
        // server's clock; the computer running the test might disagree around midnight. Start and
        // end are the same day, which must still include that day's results.
        const QString today = c().serverNow().date().toString(QStringLiteral("MM/dd/yyyy"));
        m.ReportStartDate = today;
        m.ReportEndDate = today;
        m.CurrentSection = QStringLiteral("3");
        const QString n = lineOf(c(), "LB2600102", "57");
        // The fake does here what the real component would: it verifies the line while it is
        // shown. When control returns to the list, the line is no longer waiting, and that drives
        // the rest of the test.
        m_entry->onShow = [this](const QString& requestNum) {
            c().call(QStringLiteral("Laboratory..Lab_ResultEntry_Verify"), {requestNum, QStringLiteral("1001")});
        };
        ui::ScopedScriptedPrompts prompts;
        frmResultVerification w;
        // Load and activation are called by hand in the order a shown window would run them. The
        // true result of Form_Activate says that there is something to verify.
        w.Form_Load();
        QVERIFY(w.Form_Activate());
        QCOMPARE(w.grdResults->topLevelItemCount(), 1);
        QCOMPARE(w.grdResults->headerItem()->text(8), QStringLiteral("Acc.#"));
        QCOMPARE(w.grdResults->topLevelItem(0)->text(5), n);
        QCOMPARE(w.grdResults->topLevelItem(0)->text(1), QStringLiteral("DELA CRUZ, JUAN PASCUAL"));
        // LAB_WRITE_SHOTS=<folder> keeps a picture of the list to look at.
        if (const QString dir = qEnvironmentVariable("LAB_WRITE_SHOTS"); !dir.isEmpty()) {
            w.show();
            QCoreApplication::processEvents();
            w.grab().save(dir + QStringLiteral("/frmResultVerification.png"));
        }
        // Every value reads whole, the result date and time too.
        QVERIFY(!w.grdResults->topLevelItem(0)->text(6).isEmpty());
        // The column must be strictly wider than the text measured in the tree's own font, or the
        // value would be cut off. The heading is given as the message, so a failure names the
        // column.
        for (int col = 0; col < w.grdResults->columnCount(); ++col)
            QVERIFY2(w.grdResults->columnWidth(col) > w.grdResults->fontMetrics().horizontalAdvance(w.grdResults->topLevelItem(0)->text(col)),
                     qPrintable(w.grdResults->headerItem()->text(col)));
        // One double click runs the whole chain: hand-over to the fake, verification through
        // onShow, a new reading of the list, the message that nothing is left, and the closing.
        // EditMode and VerifyMode are both True here, unlike the hand-over of an unverified line
        // from the launcher.
        w.grdResults_DblClick();
        QCOMPARE(m_entry->calls, (QStringList{"HalvixUser=1002", "Employeecode=1002", "EmployeeName=" + GetMedTechName(), "EditMode=True",
                                              "Clerk=False", "VerifyMode=True", "Show_ResultEntry=" + n + ",0"}));
        QCOMPARE(prompts->lastText(), QStringLiteral("There are no exams to be verified!"));
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void inquiryHandsThePatientToTheViewer()
    {
        auto viewer = std::make_shared<test::FakeResultViewer>();
        // The function captures the viewer by reference. The viewer is declared first and so
        // outlives the registration that uses it.
        suite::ScopedComponent viewerClass(suite::kResultViewerClass, [&] { return viewer; });
        // With this department the inquiry hands over ViewMode=2, the mode that
        // viewerShowsTheStoredValues lists as the blood bank.
        modMain().UserDepartment = QStringLiteral("BBK");
        ui::ScopedScriptedPrompts prompts;
        frmPatientResultInquiry w;
        w.Form_Load();
        w.txtSearchCategory[0]->setText(QStringLiteral("DELA"));
        w.StartSearch();
        QVERIFY(w.lvwLookUp->isEnabled());
        QCOMPARE(w.lvwLookUp->topLevelItem(0)->text(0), QStringLiteral("26001201"));
        // The name of the patient's icon is kept as item data under Qt::UserRole, so it can be
        // checked without comparing pictures. "In" is what patientIcon gives for this admission
        // number.
        QCOMPARE(w.lvwLookUp->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("In"));
        w.lvwLookUp_KeyPress();
        // The viewer receives plain values before Show_Results, which has to come last since it
        // opens the window. CSNumber is passed even when blank.
        QCOMPARE(viewer->calls, (QStringList{"Idnumber=26001201", "UserID=1002", "HospitalNumber=100231", "CSNumber=", "ViewMode=2",
                                             "Show_Results"}));
        QVERIFY(w.Valid());
        QCOMPARE(w.patientInfo().value(QStringLiteral("PatientName")).isEmpty(), false);

        // Blanks are no criterion.
        w.txtSearchCategory[0]->setText(QStringLiteral("  "));
        // Blanks must be stopped before the query; passed on as a name they could match far more
        // than one patient.
        w.StartSearch();
        QCOMPARE(prompts->lastText(), QStringLiteral("Please fill in one of the Search Categories first!"));
    }

    void viewerMissingInResultsModeOnly()
    {
        // The factory is shared by the tests that follow, so this removal outlasts the window and
        // is made good by registerSuiteComponents at the end.
        suite::ComponentFactory::unregisterClass(suite::kResultViewerClass);
        ui::ScopedScriptedPrompts prompts;
        frmPatientResultInquiry w;
        w.Form_Load();
        w.txtSearchCategory[0]->setText(QStringLiteral("DELA"));
        w.StartSearch();
        w.lvwLookUp_KeyPress();
        QCOMPARE(prompts->lastText(), QStringLiteral("Please install 'Movrisk.dll'."));
        // The editing mode needs no viewer.
        w.ExamMode = true;
        // The editing window can be inspected only from inside the handler, while it is open. The
        // flag carries the finding out to the check below.
        bool listed = false;
        ui::ScopedModalHandler h([&](QWidget* win) {
            if (auto* edit = qobject_cast<frmEditResult*>(win)) {
                edit->Form_Activate();
                listed = edit->grdResults->topLevelItemCount() > 0;
            }
            return int(QDialog::Rejected);
        });
        w.lvwLookUp_KeyPress();
        QVERIFY(listed);
        // The count is still one from the results mode, which proves that the second key press did
        // not look for the viewer.
        QCOMPARE(prompts->texts().count(QStringLiteral("Please install 'Movrisk.dll'.")), 1);
        suite::registerSuiteComponents();
    }

    void editingListMarksVerifiedAndReopensInEditMode()
    {
        ui::ScopedScriptedPrompts prompts;
        frmEditResult w;
        w.txtHospNum->setText(QStringLiteral("100245"));
        w.Form_Activate();
        // Both maps are keyed by the exam code in column 0, so the checks hold whatever order the
        // list is in.
        QMap<QString, QString> iconOf;
        QMap<QString, QString> dateOf;
        for (int i = 0; i < w.grdResults->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = w.grdResults->topLevelItem(i);
            iconOf.insert(item->text(0), item->data(0, Qt::UserRole).toString());
            dateOf.insert(item->text(0), item->text(3));
        }
        // Exam 26 is the verified one and has a date; 28 is still open and has none. Colour and
        // date must agree, and testing both kinds rules out a list that marks all lines alike.
        QCOMPARE(iconOf.value(QStringLiteral("26")), QStringLiteral("Red"));
        QCOMPARE(iconOf.value(QStringLiteral("28")), QStringLiteral("Blue"));
        QVERIFY(dateOf.value(QStringLiteral("28")).isEmpty());
        QVERIFY(!dateOf.value(QStringLiteral("26")).isEmpty());
        // Reopened in edit mode with entry mode 0 (after a clearance: verified).
        for (int i = 0; i < w.grdResults->topLevelItemCount(); ++i)
            if (w.grdResults->topLevelItem(i)->text(0) == QLatin1String("26"))
                w.grdResults->setCurrentItem(w.grdResults->topLevelItem(i));
        {
            ui::ScopedModalHandler h(pressEnterResult());
            w.cmdEdit_Click();
        }
        QVERIFY(m_entry->calls.contains(QStringLiteral("EditMode=True")));
        QVERIFY(m_entry->calls.contains(QStringLiteral("EntryMode=0")));
        // Exactly one question: opening the editing list asks for no clearance of its own, and
        // reopening the verified line asks once.
        QCOMPARE(m_supervisor->asked.size(), 1);
    }

    void viewerShowsTheStoredValues_data()
    {
        QTest::addColumn<QString>("viewMode");
        QTest::addColumn<QStringList>("results");
        // The same patient gives three values in the laboratory's mode and one in the blood
        // bank's, so the pair of rows proves that the mode filters the results.
        QTest::newRow("laboratory") << "0" << QStringList{"COMPATIBLE", "4.8", "5.2"};
        QTest::newRow("blood bank") << "2" << QStringList{"COMPATIBLE"};
    }
    void viewerShowsTheStoredValues()
    {
        QFETCH(QString, viewMode);
        QFETCH(QStringList, results);
        // The real viewer is used here in place of the fake, since the values it puts on screen
        // are what is tested. The setters are called in the order the inquiry uses.
        suite::pellamor viewer;
        viewer.Idnumber(QStringLiteral("26001207"));
        viewer.HospitalNumber(QStringLiteral("100245"));
        viewer.CSNumber(QString());
        viewer.ViewMode(viewMode);
        QStringList shown;
        ui::ScopedModalHandler h([&](QWidget* w) {
            // The grid is found by its object name and the column by its heading, so columns may
            // be moved without breaking the test; renaming either would break it.
            auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdResults"));
            int col = -1;
            for (int i = 0; i < grid->columnCount(); ++i)
                if (grid->horizontalHeaderItem(i)->text() == QLatin1String("Result"))
                    col = i;
            for (int r = 0; r < grid->rowCount(); ++r)
                if (!grid->item(r, col)->text().isEmpty())
                    shown << grid->item(r, col)->text();
            return int(QDialog::Rejected);
        });
        viewer.Show_Results();
        // Both lists are sorted, so only the set of values counts and not the order of the rows.
        // Digits sort before letters, which puts COMPATIBLE last in both.
        shown.sort();
        results.sort();
        QCOMPARE(shown, results);
    }

    void findingsOfThePhysicalExamination()
    {
        ui::ScopedScriptedPrompts prompts;
        frmResultEntry_New w;
        w.RequestNum = lineOf(c(), "LB2600102", "57");
        w.Form_Load();
        // No physical examination on file: nothing is saved, and it says so.
        w.optFinal[0]->setChecked(true);
        w.cmdSaveFindings_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("This admission has no physical examination: the findings were not saved."));
        // The findings are stored with the admission's physical examination, so a row for the same
        // admission has to exist before the second attempt to save.
        c().execute(QStringLiteral("INSERT INTO REGISTER..tbPhysicalExamination (IDNUM, PackageName) VALUES ('26001201', 'EXECUTIVE A')"));
        // The option at index 4 works together with the combo box: the entry chosen there and the
        // free text are saved as one finding. The event method is called by hand after
        // setCurrentIndex so that the choice takes effect.
        w.optFinal[4]->setChecked(true);
        w.cbofindings->setCurrentIndex(0);
        w.cbofindings_Click();
        w.txtlabres->setText(QStringLiteral("NO ACUTE FINDINGS"));
        w.cmdSaveFindings_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("The findings has been saved!"));
        // "FIT" saved as a text of its own comes back under the fifth option.
        w.cmdfindings_Click();
        QVERIFY(w.optFinal[4]->isChecked());
        QCOMPARE(w.txtfindings->text(), QStringLiteral("FIT"));
        QCOMPARE(w.lblPackageName->text(), QStringLiteral("EXECUTIVE A"));
        // The first option is saved and read back as well, so the text left by the earlier finding
        // must not pull the choice back to the fifth.
        w.optFinal[0]->setChecked(true);
        w.cmdSaveFindings_Click();
        w.cmdfindings_Click();
        QVERIFY(w.optFinal[0]->isChecked());
    }

    void patientLogbookAsksTheDates()
    {
        ui::ScopedScriptedPrompts prompts;
        frmPatientResultInquiry w;
        w.SearchType = QStringLiteral("A");
        w.Form_Load();
        w.txtSearchCategory[1]->setText(QStringLiteral("100231"));
        w.StartSearch();
        // The search is by hospital number, in box 1, and must give one patient for the logbook.
        QCOMPARE(w.lvwLookUp->topLevelItemCount(), 1);
        int dialogs = 0;
        QString title;
        bool cancel = true;
        QStringList viewers;
        // The handler serves two kinds of window: the date dialog, which it answers, and anything
        // else, which counts as a report viewer. It reads cancel by reference, so changing the
        // variable later changes the answer.
        ui::ScopedModalHandler h([&](QWidget* win) {
            if (auto* d = qobject_cast<frmDateEntry*>(win)) {
                ++dialogs;
                title = d->lblTitle->text();
                // Index 1 is the dialog's Cancel button and index 0 its OK button.
                d->cmdDate_Click(cancel ? 1 : 0);
            } else {
                viewers << win->windowTitle();
            }
            return int(QDialog::Rejected);
        });
        // A cancelled date dialog must end the action: no viewer opens, and the log count at the
        // end shows that it left no entry either.
        w.lvwLookUp_DblClick();
        QCOMPARE(dialogs, 1);
        QCOMPARE(title, QStringLiteral("LRA Logbook"));
        QVERIFY(viewers.isEmpty());
        cancel = false;
        // The key takes the same path as the double click. The dialog count is now 2 because it
        // runs on from the first attempt.
        w.lvwLookUp_KeyPress();
        QCOMPARE(dialogs, 2);
        QCOMPARE(viewers, QStringList{"LRA Logbook"});
        QCOMPARE(logLines(c(), QStringLiteral("OPENED REPORT LRA_Logbook_PerPatient.RPT")), 1);
    }

    // Each window fits a 1366x768 screen with its commands visible; with
    // LAB_SCREENSHOTS=<folder> each is kept as a picture to look at.
    void windowsFitTheScreen()
    {
        ui::ScopedScriptedPrompts prompts;
        const QString n = lineOf(c(), "LB2600102", "57");
        // Both dates are set to the server's today, so that the verification list has a line to
        // show and is measured with content.
        modMain().ReportStartDate = modMain().ReportEndDate = c().serverNow().date().toString(QStringLiteral("MM/dd/yyyy"));
        modMain().CurrentSection = QStringLiteral("3");
        auto launcher = std::make_unique<frmResultEntry>();
        launcher->RequestNum = n;
        launcher->Form_Load();
        auto newer = std::make_unique<frmResultEntry_New>();
        newer->RequestNum = n;
        newer->Form_Load();
        // The findings panel is opened first, since the launcher must fit in its fuller state too.
        newer->cmdfindings_Click();
        auto list = std::make_unique<frmRandomEntry>();
        list->SectionID = QStringLiteral("3");
        list->txtLastName->setText(QStringLiteral("DELA"));
        list->cmdSearch_Click();
        auto verification = std::make_unique<frmResultVerification>();
        verification->Form_Activate();
        auto editing = std::make_unique<frmEditResult>();
        editing->txtHospNum->setText(QStringLiteral("100231"));
        editing->Form_Activate();
        auto inquiry = std::make_unique<frmPatientResultInquiry>();
        inquiry->Form_Load();
        inquiry->txtSearchCategory[0]->setText(QStringLiteral("DELA"));
        inquiry->StartSearch();
        // shared_from_this() works only because the connection is itself held by a shared pointer;
        // the dialogs share it instead of borrowing a reference.
        suite::ResultEntryDialog entry(c().shared_from_this(), n, QStringLiteral("1001"), QStringLiteral("ANGELES, MARICEL R."), true, false);
        suite::ResultEntryDialog analyser(c().shared_from_this(), lineOf(c(), "LB2600101", "1"), QStringLiteral("1001"),
                                          QStringLiteral("ANGELES, MARICEL R."), false, true);
        // Both entry dialogs are of one class, and the object name becomes the picture's file
        // name. Without a name of its own the second picture would overwrite the first.
        analyser.setObjectName(QStringLiteral("AnalyserResultEntryDialog"));
        // 14.1 differs from the machine's 13.8, so the analyser's value appears beside it and the
        // window is measured and pictured with that column in use.
        analyser.grdItems->item(0, suite::ResultEntryDialog::kResultColumn)->setText(QStringLiteral("14.1"));
        const QList<QWidget*> windows{launcher.get(), newer.get(), list.get(), verification.get(), editing.get(), inquiry.get(), &entry, &analyser};
        const QString folder = qEnvironmentVariable("LAB_SCREENSHOTS");
        for (QWidget* w : windows) {
            w->show();
            // The limit of 740 is 28 pixels less than the screen's height of 768. The minimum size
            // hint is checked as well, because a layout that needs more room would force the
            // window to grow.
            QVERIFY2(w->width() <= 1366 && w->height() <= 740, qPrintable(w->objectName()));
            QVERIFY2(w->minimumSizeHint().width() <= 1366 && w->minimumSizeHint().height() <= 740, qPrintable(w->objectName()));
            // A button's geometry is relative to its parent, which may be a frame inside the
            // window. It is moved into the window's coordinates first, or a button deep in a panel
            // would be compared with the wrong rectangle. Hidden buttons are passed over.
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisible())
                    QVERIFY2(w->rect().contains(b->geometry().translated(b->parentWidget()->mapTo(w, QPoint(0, 0)))),
                             qPrintable(w->objectName() + QLatin1Char('.') + b->objectName()));
            if (!folder.isEmpty())
                w->grab().save(QDir(folder).filePath(w->objectName() + QStringLiteral(".png")));
            w->hide();
        }
    }

    // Runs the real component from its setters to the stored status, where the launcher tests use
    // the fake. It confirms that VerifyMode offers the button and that pressing it both saves and
    // verifies.
    void resultEntryComponentSavesAndVerifies()
    {
        const QString n = lineOf(c(), "LB2600103", "33");
        ui::ScopedScriptedPrompts prompts;
        bool verifyShown = false;
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* d = qobject_cast<suite::ResultEntryDialog*>(w);
            d->grdItems->item(0, 1)->setText(QStringLiteral("190"));
            // isHidden() tells whether the button itself was hidden, whereas isVisible() would
            // also be false as long as the dialog isn't on screen.
            verifyShown = !d->cmdVerify->isHidden();
            d->cmdVerify_Click();
            // The dialog's own result is returned, so the component sees the same outcome as if a
            // user had closed the window.
            return d->result();
        });
        suite::clsResultEntry entry;
        entry.Employeecode(QStringLiteral("1001"));
        entry.VerifyMode(true);
        qint16 layout = 0;
        entry.Show_ResultEntry(n, layout);
        QVERIFY(verifyShown);
        QCOMPARE(c().scalar(QStringLiteral("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {n.toLongLong()}).toString(),
                 QStringLiteral("V"));
        QCOMPARE(prompts->lastText(), QStringLiteral("The result has been verified."));
    }

    // The command's key pressed in the cell being typed into stores what the
    // cell shows.
    void commandKeysStoreTheCellBeingTyped_data()
    {
        QTest::addColumn<bool>("analyser");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("status");
        // Status W is expected after a plain save or accept, and V only after verifying.
        QTest::newRow("Save, Alt+S") << false << false << int(Qt::Key_S) << QStringLiteral("W");
        QTest::newRow("Verify, Alt+V") << false << true << int(Qt::Key_V) << QStringLiteral("V");
        QTest::newRow("Accept Results, Alt+A") << true << false << int(Qt::Key_A) << QStringLiteral("W");
    }
    // The window opens on the first result: what is typed at once lands there.
    void resultEntryOpensOnTheFirstResult()
    {
        const QString n = lineOf(c(), "LB2600103", "33");
        ui::ScopedScriptedPrompts prompts;
        suite::ResultEntryDialog d(c().shared_from_this(), n, QStringLiteral("1001"), QStringLiteral("ANGELES, MARICEL R."), false, false);
        QVERIFY(d.ready());
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.grdItems));
        QCOMPARE(d.grdItems->currentColumn(), 1);
        // The first key opens an editor in the cell, and the editor takes the focus. The focus
        // widget is asked for again before ".4", or those keys would go to the table and not to
        // the open editor.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(".4"));
        // Return closes the editor and writes its text to the cell; until then the item still
        // holds the old value.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(d.grdItems->item(0, 1)->text(), QStringLiteral("5.4"));
        prompts->answer(ui::Answer::Yes);
        d.hide();
    }

    void commandKeysStoreTheCellBeingTyped()
    {
        // The typed text is still in the open editor when the command's key arrives. The dialog
        // must first take it over into the cell and only then store, otherwise the old result
        // would be saved under a success message.
        QFETCH(bool, analyser);
        QFETCH(bool, verify);
        QFETCH(int, key);
        QFETCH(QString, status);
        const QString n = lineOf(c(), "LB2600103", "33");
        ui::ScopedScriptedPrompts prompts;
        suite::ResultEntryDialog d(c().shared_from_this(), n, QStringLiteral("1001"), QStringLiteral("ANGELES, MARICEL R."), verify, analyser);
        QVERIFY(d.ready());
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.grdItems->setCurrentCell(0, 1);
        d.grdItems->setFocus();
        QTest::keyClick(d.grdItems, Qt::Key_F2);
        // F2 opens the editor as a widget of its own. The check that the focus has left the grid
        // makes sure that the keys below really go into an edit in progress.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != d.grdItems);
        // Ctrl+A selects the old text, so that typing replaces it and the stored value can be
        // compared exactly.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("RED CLOUDY"));
        QTest::keyClick(editor, Qt::Key(key), Qt::AltModifier);
        // The command may run only after the event loop has turned, so the test waits for its
        // message before it reads the database.
        QTRY_VERIFY(!prompts->texts().isEmpty());
        // The order by ItemNo makes the first record the one typed into, since that cell is in row
        // 0.
        const Recordset stored = c().query(QStringLiteral("SELECT Result FROM LABORATORY..tbLabResultValues WHERE RequestNum = ? ORDER BY ItemNo"),
                                           {n.toLongLong()});
        QVERIFY(!stored.isEmpty());
        QCOMPARE(stored.first().text(QStringLiteral("Result")), QStringLiteral("RED CLOUDY"));
        QCOMPARE(c().scalar(QStringLiteral("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {n.toLongLong()}).toString(),
                 status);
        d.close();
    }

    // One high/low rule: the flag beside a result as it is typed is the one
    // the logbook prints for the stored result.
    void flagOnScreenIsTheLogbooks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("flag");
        // Against the range 3.9 to 6.1, 6.8 lies above and 3.2 below. The limit itself counts as
        // normal, so 6.1 carries no flag, and a text that is no number can't be compared and has
        // none either.
        QTest::newRow("above the range") << "6.8" << "H";
        QTest::newRow("below the range") << "3.2" << "L";
        QTest::newRow("the upper limit") << "6.1" << "";
        QTest::newRow("within") << "5.4" << "";
        QTest::newRow("not a number") << "HEMOLYZED" << "";
    }
    void flagOnScreenIsTheLogbooks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, flag);
        using D = suite::ResultEntryDialog;
        const QString n = lineOf(c(), "LB2600301", "22");  // a fasting blood sugar, 3.9 - 6.1
        ui::ScopedScriptedPrompts prompts;
        D d(c().shared_from_this(), n, QStringLiteral("1001"), QStringLiteral("ANGELES, MARICEL R."), false, false);
        QVERIFY(d.ready());
        int row = -1;
        // The row is found by the start of its range, which ties the typed values to the limits
        // they are judged by.
        for (int r = 0; r < d.grdItems->rowCount() && row < 0; ++r)
            if (d.grdItems->item(r, D::kRangeColumn)->text().startsWith(QStringLiteral("3.9")))
                row = r;
        QVERIFY(row >= 0);
        // Changing the cell is enough to work out the flag; nothing has been saved yet when it is
        // read.
        d.grdItems->item(row, D::kResultColumn)->setText(typed);
        QCOMPARE(d.grdItems->item(row, D::kFlagColumn)->text(), flag);
        d.cmdSave_Click();
        const QDate today = c().serverNow().date();
        // The period runs from 400 days back to tomorrow, wide enough to take in the demo line
        // without depending on its date or on the time of day.
        const Recordset logbook = c().call(QStringLiteral("Laboratory..Lab_ReportResultLines"),
                                           {QStringLiteral("RESULTS"), today.addDays(-400), today.addDays(1), QString(), QString(), QString(),
                                            QStringLiteral("TIME")});
        int compared = 0;
        for (const Row r : logbook) {
            if (r.text(QStringLiteral("RequestNum")).trimmed() != n)
                continue;
            // Logbook lines and grid rows are paired by the item's name, as nothing here
            // guarantees that both come in the same order.
            for (int s = 0; s < d.grdItems->rowCount(); ++s)
                if (d.grdItems->item(s, D::kNameColumn)->text() == r.text(QStringLiteral("ItemName"))) {
                    QCOMPARE(r.text(QStringLiteral("Flag")), d.grdItems->item(s, D::kFlagColumn)->text());
                    ++compared;
                }
        }
        // Without this check the test would pass if the logbook held no line of this request and
        // nothing had been compared.
        QVERIFY(compared >= 1);
    }

    // Close (Alt+C) while a result is being typed asks before the typed
    // value is lost: Cancel stays with it, No leaves it unsaved, Yes saves it.
    void closeAsksAboutTheTypedResult_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("stored");
        // The three answers cover the combinations that make sense: stay unsaved, leave unsaved,
        // leave saved.
        QTest::newRow("Cancel") << int(ui::Answer::Cancel) << true << false;
        QTest::newRow("No") << int(ui::Answer::No) << false << false;
        QTest::newRow("Yes") << int(ui::Answer::Yes) << false << true;
    }
    void closeAsksAboutTheTypedResult()
    {
        QFETCH(int, answer);
        QFETCH(bool, stays);
        QFETCH(bool, stored);
        const QString n = lineOf(c(), "LB2600103", "33");
        // The query runs anew at each call, so the same function gives the state before typing and
        // after closing. A request without stored results gives an empty string.
        const auto firstStored = [&] {
            const Recordset rs = c().query(QStringLiteral("SELECT Result FROM LABORATORY..tbLabResultValues WHERE RequestNum = ? ORDER BY ItemNo"),
                                           {n.toLongLong()});
            return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("Result"));
        };
        const QString before = firstStored();
        ui::ScopedScriptedPrompts prompts;
        // The answer is set before any key is sent, because the question comes up in the middle of
        // the key's handling.
        prompts->answer(ui::Answer(answer));
        suite::ResultEntryDialog d(c().shared_from_this(), n, QStringLiteral("1001"), QStringLiteral("ANGELES, MARICEL R."), false, false);
        QVERIFY(d.ready());
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.grdItems->setCurrentCell(0, suite::ResultEntryDialog::kResultColumn);
        d.grdItems->setFocus();
        QTest::keyClick(d.grdItems, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != d.grdItems);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("FEW CAOX"));
        QTest::keyClick(editor, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().buttons, ui::Buttons::YesNoCancel);
        QCOMPARE(d.isVisible(), stays);
        // The cell holds the typed text after each of the three answers. The editor is therefore
        // closed into the cell before the question, and Cancel loses nothing.
        QCOMPARE(d.grdItems->item(0, suite::ResultEntryDialog::kResultColumn)->text(), QStringLiteral("FEW CAOX"));
        QCOMPARE(firstStored(), stored ? QStringLiteral("FEW CAOX") : before);
        // Nothing typed since: closing asks nothing more.
        if (stays) {
            // Putting the stored value back leaves nothing to save, so the second closing must go
            // through without a question and the count of prompts stays at 1.
            d.grdItems->item(0, suite::ResultEntryDialog::kResultColumn)->setText(before);
            d.cmdClose->click();
            QVERIFY(!d.isVisible());
            QCOMPARE(prompts->shown().size(), 1);
        }
    }

    // The analyser's entry of a blood count the technologist corrected:
    // reopened, it shows what is stored, with the machine's value beside
    // each result that differs from it; a second Accept keeps every stored
    // result, and a result never given still takes the machine's value.
    void analyserEntryKeepsCorrectedResults()
    {
        using D = suite::ResultEntryDialog;
        const QString n = lineOf(c(), "LB2600101", "1");  // the analyser sent 13.8, 0.41, 9.6, 310
        ui::ScopedScriptedPrompts prompts;
        // Reads the results in item order, which the comparisons below treat as the order of the
        // grid's rows.
        const auto stored = [&] {
            QStringList v;
            for (const Row r : c().query(QStringLiteral("SELECT Result FROM LABORATORY..tbLabResultValues WHERE RequestNum = ? ORDER BY ItemNo"),
                                         {n.toLongLong()}))
                v << r.text(QStringLiteral("Result"));
            return v;
        };
        const auto column = [](const D& d, int col) {
            QStringList v;
            for (int r = 0; r < d.grdItems->rowCount(); ++r)
                v << d.grdItems->item(r, col)->text();
            return v;
        };
        // A result marked as differing from the machine's value is recognised by its tool tip, so
        // this gives the rows that carry the mark.
        const auto marked = [](const D& d) {
            QList<int> rows;
            for (int r = 0; r < d.grdItems->rowCount(); ++r)
                if (!d.grdItems->item(r, D::kResultColumn)->toolTip().isEmpty())
                    rows << r;
            return rows;
        };
        // Rows: hemoglobin, hematocrit, WBC, platelets, lymphocytes,
        // monocytes, neutrophils, eosinophils, basophils.
        {
            D d(c().shared_from_this(), n, QStringLiteral("1002"), QStringLiteral("ANGELES, MARICEL R."), false, true);
            QVERIFY(d.ready());
            QVERIFY(!d.grdItems->isColumnHidden(D::kAnalyserColumn));
            // On the first opening nothing is stored yet, so the cells are filled with the four
            // values the machine sent. The other five of the nine rows stay blank.
            QCOMPARE(column(d, D::kResultColumn), (QStringList{"13.8", "0.41", "9.6", "310", "", "", "", "", ""}));
            // Each result still equals the machine's, so the column beside it is blank all the way
            // down.
            QCOMPARE(column(d, D::kAnalyserColumn), QStringList(9, QString()));
            // Five values are typed, one more than the machine sent. The fifth, 0.3 for the
            // lymphocytes, has no machine value to differ from, so its neighbour stays blank.
            const QStringList corrected{"14.1", "0.42", "8.0", "300", "0.3"};
            for (int r = 0; r < corrected.size(); ++r)
                d.grdItems->item(r, D::kResultColumn)->setText(corrected.at(r));
            // The machine's value stands beside each result typed over it.
            QCOMPARE(column(d, D::kAnalyserColumn), (QStringList{"13.8", "0.41", "9.6", "310", "", "", "", "", ""}));
            d.cmdSave_Click();
        }
        QCOMPARE(stored(), (QStringList{"14.1", "0.42", "8.0", "300", "0.3", "", "", "", ""}));
        // The eosinophils come from the analyser after the first Accept.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabAnalyserResults (RequestNum, ItemID, Result, InstrumentID, ReceivedDate) "
                                   "VALUES (?, '9', '0.02', 'SYSMEX', getdate())"),
                    {n.toLongLong()});
        {
            // A new dialog is built so that its cells come from the database and not from what the
            // first one still held.
            D d(c().shared_from_this(), n, QStringLiteral("1002"), QStringLiteral("ANGELES, MARICEL R."), false, true);
            QVERIFY(d.ready());
            // Stored results win over the machine's in rows 0 to 4. Row 7 has no stored result, so
            // the 0.02 that arrived in between fills it. Rows 5, 6 and 8 have neither.
            QCOMPARE(column(d, D::kResultColumn), (QStringList{"14.1", "0.42", "8.0", "300", "0.3", "", "", "0.02", ""}));
            QCOMPARE(column(d, D::kAnalyserColumn), (QStringList{"13.8", "0.41", "9.6", "310", "", "", "", "", ""}));
            // Only the four corrected rows that have a machine value are marked. Row 7 holds that
            // value itself and row 4 has none to compare with.
            QCOMPARE(marked(d), (QList<int>{0, 1, 2, 3}));
            d.grdItems->item(5, D::kResultColumn)->setText(QStringLiteral("0.05"));
            d.cmdSave_Click();
        }
        // The second save adds 0.05 and 0.02 and leaves the five earlier corrections as they were.
        // Taking the machine's values again at this point would have turned 14.1 back into 13.8.
        QCOMPARE(stored(), (QStringList{"14.1", "0.42", "8.0", "300", "0.3", "0.05", "", "0.02", ""}));
        QCOMPARE(prompts->lastText(), QStringLiteral("The result has been saved."));
    }

    // The mark beside a result follows what the cell holds, not how it was
    // written: the same number written otherwise is the machine's value.
    void analyserValueShownWhereTheResultDiffers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("another number") << "14.1" << "13.8";
        // 13.80 and 13.8 are compared as numbers, so the extra zero is no difference. The next row
        // does the same for blanks around the value.
        QTest::newRow("the same number") << "13.80" << "";
        QTest::newRow("the machine's text") << " 13.8 " << "";
        // An emptied cell counts as different, so the machine's value stays in view for the
        // technologist, just as it does beside a remark.
        QTest::newRow("emptied") << "" << "13.8";
        QTest::newRow("a remark") << "CLOTTED" << "13.8";
    }
    void analyserValueShownWhereTheResultDiffers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        using D = suite::ResultEntryDialog;
        const QString n = lineOf(c(), "LB2600101", "1");
        ui::ScopedScriptedPrompts prompts;
        D d(c().shared_from_this(), n, QStringLiteral("1002"), QStringLiteral("ANGELES, MARICEL R."), false, true);
        QVERIFY(d.ready());
        d.grdItems->item(0, D::kResultColumn)->setText(typed);
        QCOMPARE(d.grdItems->item(0, D::kAnalyserColumn)->text(), shown);
        // The tool tip and the value beside the result must come and go together: there is a tip
        // exactly when a machine value is shown.
        QCOMPARE(d.grdItems->item(0, D::kResultColumn)->toolTip().isEmpty(), shown.isEmpty());
    }
};

LAB_TEST_MAIN(TestResultWindows)
#include "tst_resultwindows.moc"
