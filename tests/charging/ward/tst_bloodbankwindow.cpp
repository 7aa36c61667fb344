// The blood-bank request window on the demo hospital: opened from the
// pending list, an issued quantity other than the one requested refused,
// nothing issued refused before a number is drawn, the exit question, the
// issued line charged and its request form printed; a revoke that leaves no
// line closes the window after the question; the keys start in the issued
// quantity and the station's dialysis and transplant values are charged.
#include "charging/ward/frmcommbbk.h"
#include "charging/ward/frmpendinglist.h"
#include "charging/ward/pendingrequests.h"
#include "lookup/patientinfo.h"
#include "platform/reporting/painter.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace lab;
using namespace lab::db;

// Runs frmCommBBK against one demo database that is loaded once and shared by the tests, so what a
// test writes stays for those after it; most tests therefore delete their own station lines and
// set the switches they depend on. The session is rebuilt before each test. Two tests go through
// frmPendingList and act on the window inside a modal handler, while the others build the window
// directly, set IdNum and PatientType and then show it, because the lines are expected to be
// loaded once it is shown.
class TestBloodBankWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared with modMain(), and replaced by a new fake in init(), so a change to the user in one
    // test does not reach the next.
    std::shared_ptr<test::FakeCurrentUser> m_user;
    Connection& c() { return m_db->conn(); }
    // Reads the stored charge-slip counter directly. A test takes it before acting: an unchanged
    // value means that no number was drawn, and the next number drawn is this value plus one.
    qint64 counter() { return c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(); }

    // Types an issued quantity as a user would, but by calling the grid and the key handler
    // directly, so it needs no focus or active window. Grid rows count from 1 while w.lines counts
    // from 0: enter(w, 1, "1") fills the line at w.lines.at(0).
    static void enter(frmCommBBK& w, int row, const QString& issued)
    {
        w.grdInput->setCurrentCellRC(row, 7);
        w.grdInput->userSetText(row, 7, issued);
        // Selects the cell again so that the key handler finds this row and column 7 current,
        // whatever storing the text did to the selection.
        w.grdInput->setCurrentCellRC(row, 7);
        int key = 13;
        w.grdInput_KeyPressed(key);
    }

private slots:
    // Qt Test calls this once before the first test, not before each one. Loading the demo
    // hospital only here is why the tests must clean up after themselves.
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
    }
    // Qt Test calls this before each test and each data row. The old session goes first, then the
    // new user gets its connection before modMain() gets the user, so no window can meet a user
    // without a database.
    void init()
    {
        resetModMain();
        m_user = std::make_shared<test::FakeCurrentUser>();
        m_user->connection = m_db->connection();
        modMain().CurrentUser = m_user;
        modMain().Connection = m_db->connection();
        // Fixes the database clock to a Tuesday morning, so what is read from it does not vary
        // with the day or hour the suite runs.
        c().pinClock(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));
    }
    void cleanupTestCase()
    {
        // The session lets go of its user and connection before the database object they came from
        // is destroyed.
        resetModMain();
        m_db.reset();
    }

    // Follows one demo request through the whole path: list row, modal window, two refusals, a
    // declined exit, the save, and then the rows it left in four tables. The checks on the window
    // run inside the modal handler; the checks on the database run after the list's click has
    // returned.
    void issueChargeAndPrintFromThePendingList()
    {
        // Set in each test that charges, since the set-up row belongs to the shared database and
        // the result must not depend on which test ran before.
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargingAuth = '0'"));
        ui::ScopedScriptedPrompts prompts;
        QTemporaryDir prints;
        // Prints go as files into a temporary folder, where they can be counted. The setting is
        // global, so it is cleared again once the window has closed.
        reporting::setDirectPrintFolder(prints.path());
        frmPendingList list;
        list.BBKPending = true;
        list.rstPending = ward::searchPending(c(), QStringLiteral("2"), QString());
        list.show();
        QTableWidget* g = list.grdPendingList;
        int row = -1;
        // Finds the row by admission number in column 1, as its position depends on what else is
        // pending. Without a match row stays -1 and the check below stops the test before the list
        // is used.
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1) && g->item(r, 1)->text().trimmed() == QLatin1String("26001207"))
                row = r;
        QVERIFY(row >= 0);
        // The list opens the request of its current row, so the row must be selected before
        // cmdPending_Click().
        g->setCurrentCell(row, 0);
        // Taken before the window opens, because it serves two comparisons: after the refused save
        // the counter must still equal it, and after the good save the number must be one higher.
        const qint64 before = counter();
        QString refNum;
        // Runs in place of the modal loop, while cmdPending_Click() is still on the stack. A
        // window of another class is answered with 0 and left alone; the checks would then fail on
        // the empty refNum.
        ui::ScopedModalHandler h([&](QWidget* shown) {
            auto* w = qobject_cast<frmCommBBK*>(shown);
            if (!w)
                return 0;
            w->show();
            // QVERIFY and QCOMPARE leave the enclosing function with a plain return, which does
            // not compile in a handler that returns an int. The inner void lambda takes that
            // return. After a failure the handler still ends normally, and the test goes on to the
            // lines after the click.
            [&] {
                QVERIFY(w->loaded);
                QCOMPARE(w->lblAdmNum->text(), QStringLiteral("26001207"));
                QCOMPARE(w->lines.size(), 1);
                // Ties column 7 to its heading, since enter() and the checks below address the
                // issued quantity by that number alone.
                QCOMPARE(w->grdInput->horizontalHeaderItem(7)->text(), QStringLiteral("Issued"));
                QCOMPARE(w->grdInput->Get_CellText(1, 2), QStringLiteral("CROSSMATCHING"));
                // The requested quantity in column 6 is what column 7 is measured against: 1 here,
                // so 2 is refused and 1 is accepted.
                QCOMPARE(w->grdInput->Get_CellText(1, 6), QStringLiteral("1"));
                // Two of one: refused, the cell emptied.
                enter(*w, 1, QStringLiteral("2"));
                QCOMPARE(prompts->lastText(), QStringLiteral("You cannot issue quantity greater than or less than the requested quantity."));
                QCOMPARE(prompts->shown().last().title, QStringLiteral("Invalid Entry"));
                // The refused value must not stay in the cell. The attempt to save that follows
                // relies on it, as it expects the window to find nothing issued.
                QCOMPARE(w->grdInput->Get_CellText(1, 7), QString());
                // Nothing issued: refused before a number is drawn.
                w->cmdPrint->click();
                QCOMPARE(prompts->lastText(), QStringLiteral("There are no entries to be charged. Please input first the items' quantity."));
                // The refusal comes before the draw, so a save that charges nothing leaves no gap
                // in the numbers.
                QCOMPARE(counter(), before);
                // Exit before saving asks; No keeps the window.
                prompts->answer(ui::Answer::No);
                // The answer is queued before the click because the question is asked and answered
                // inside it.
                w->cmdExit->click();
                QCOMPARE(prompts->lastText(), QStringLiteral("Are you sure you want to exit without saving?"));
                QVERIFY(w->isVisible());
                // One of one: its amount, then Save and Print.
                enter(*w, 1, QStringLiteral("1"));
                // Column 10 holds the line's amount: one unit at 450.00.
                QCOMPARE(w->grdInput->Get_CellText(1, 10), QStringLiteral("450.00"));
                // Called by hand because enter() only goes through the key handler. The batch
                // total is read after it.
                w->grdInput_CellEdited();
                QCOMPARE(w->lblBatchTotal->text(), QStringLiteral("P 450.00"));
                w->cmdPrint->click();
                QCOMPARE(prompts->lastText(), QStringLiteral("Your request/s have been successfully saved!"));
                // A successful save closes the window by itself. The last prompt is still the
                // success message, so the exit question was not asked after it.
                QVERIFY(!w->isVisible());
                // Copied out while the window is known to exist; the checks after the click use
                // the copy and not the window.
                refNum = w->RefNum;
            }();
            return 0;
        });
        list.cmdPending_Click();
        reporting::setDirectPrintFolder(QString());
        // The number is the counter plus one between C and L: a counter of 100 before the test
        // gives C101L.
        QCOMPARE(refNum, QStringLiteral("C%1L").arg(before + 1));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = ? AND ItemID = '92' AND Dialysis = 0"), {refNum}), 1);
        // The charge reaches billing under the same number as the laboratory's row, with the full
        // 450 on one line.
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbBillDailyBill"), QStringLiteral("RefNum = ? AND ItemID = '92' AND Amount = 450"), {refNum}),
                 1);
        // The station's own line must carry the number it was charged under, which links the
        // ward's request to the bill.
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RequestNum = 'NR260022' AND ReferenceNum = ?"),
                                 {refNum}),
                 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm"), QStringLiteral("EmployeeCode = '1001' AND RefNum = ?"), {refNum}), 1);
        // Exactly one file, so the request form is printed once and nothing else is printed along
        // with it.
        QCOMPARE(QDir(prints.path()).entryList(QDir::Files).size(), 1);
        // Charging is not recorded as a user update: no log remark may end in the new number.
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE ?"), {QStringLiteral("%") + refNum}),
                 0);
    }

    // The window closes by its Exit button, by Esc (one, from the table) and
    // by the close box, each after the exit question.
    void closesEveryWay_data()
    {
        // The text selects the branch in closesEveryWay(). Only "exit" and "escape" are tested for
        // there, so any other value would close the window by w.close().
        QTest::addColumn<QString>("way");
        QTest::newRow("Exit button") << "exit";
        QTest::newRow("Esc from the table") << "escape";
        QTest::newRow("close box") << "closebox";
    }
    // Each way must ask once and then close. Every data row opens a window of its own on a freshly
    // inserted line.
    void closesEveryWay()
    {
        QFETCH(QString, way);
        // Clears a line left by an earlier data row that failed, since a failed check returns
        // before the delete at the end.
        c().execute(QStringLiteral("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR269002'"));
        c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, StationID, "
                                   "RevenueID, ItemID, Description, Stat, Quantity, Amount) "
                                   "VALUES ('NR269002', '26001203', '100235', 'I', '310', '3E', 'BBK', '92', 'CROSSMATCHING', 'N', 1, 450)"));
        ui::ScopedScriptedPrompts prompts;
        frmCommBBK w;
        // Both values are set before show(), because the window is expected to have loaded the
        // patient's lines by the time show() returns.
        w.IdNum = QStringLiteral("26001203");
        w.PatientType = QStringLiteral("I");
        w.show();
        QVERIFY(w.loaded);
        // A single Yes is queued, matching the single question that is allowed.
        prompts->answer(ui::Answer::Yes);
        if (way == QLatin1String("exit")) {
            w.cmdExit->click();
        } else if (way == QLatin1String("escape")) {
            // The focus and the current cell are put in the table first, so that Esc travels from
            // the grid to the window, which is the route this row is about.
            w.grdInput->setFocus();
            w.grdInput->setCurrentCellRC(1, 7);
            QTest::keyClick(w.grdInput, Qt::Key_Escape);
        } else {
            w.close();
        }
        // Compares the complete list of prompts and not just the last one, so a way of closing
        // that asked twice would fail.
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Are you sure you want to exit without saving?")});
        QVERIFY(!w.isVisible());
        c().execute(QStringLiteral("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR269002'"));
    }

    // What the window shows is what it charges: an issued line carries its
    // reader's fee of the admission's room class in the total, a line not
    // issued adds nothing, and the total is the sum of the bill lines.
    void totalShownIsTheSumPosted()
    {
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargingAuth = '0'"));
        // The fee is 120 in each of the five fee columns, so the expected total does not depend on
        // which one the admission's room class picks.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET ProfID1 = 'D010', ProfFeeA = 120, ProfFeeB = 120, ProfFeeC = 120, "
                                   "ProfFeeD = 120, ProfFeeE = 120 WHERE LabExamID = '92'"));
        // Two lines alike in everything but their number: only the first gets issued, so any
        // amount from the second would show up in the total.
        for (const char* num : {"NR269003", "NR269004"})
            c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, StationID, "
                                       "RevenueID, ItemID, Description, Stat, Quantity, Amount) "
                                       "VALUES (?, '26001203', '100235', 'I', '310', '3E', 'BBK', '92', 'CROSSMATCHING', 'N', 1, 450)"),
                        {QString::fromLatin1(num)});
        ui::ScopedScriptedPrompts prompts;
        QTemporaryDir prints;
        reporting::setDirectPrintFolder(prints.path());
        frmCommBBK w;
        w.IdNum = QStringLiteral("26001203");
        w.PatientType = QStringLiteral("I");
        w.show();
        QVERIFY(w.loaded);
        QCOMPARE(w.lines.size(), 2);
        enter(w, 1, QStringLiteral("1"));
        w.grdInput_CellEdited();
        // 12000 cents is the fee of 120.00. The second line was not issued, so its fee stays at
        // zero although its exam has the same reader.
        QCOMPARE(w.lines.at(0).fee, Money::fromCents(12000));
        QCOMPARE(w.lines.at(1).fee, Money());
        // 450.00 for the exam and 120.00 for the reader. If the second line counted too, this
        // would read P 1140.00.
        QCOMPARE(w.lblBatchTotal->text(), QStringLiteral("P 570.00"));
        w.cmdPrint->click();
        reporting::setDirectPrintFolder(QString());
        QCOMPARE(prompts->lastText(), QStringLiteral("Your request/s have been successfully saved!"));
        // Adds up the bill lines instead of counting them: the rule is that they come to the total
        // shown, however the fee is divided among them.
        Money posted;
        for (const Row r : c().query(QStringLiteral("SELECT Amount FROM BILLING..tbBillDailyBill WHERE RefNum = ?"), {w.RefNum}))
            posted += r.money(QStringLiteral("Amount"));
        QCOMPARE(posted, Money::fromCents(57000));
        // Takes the reader off the exam again. A later test charges the same item and expects the
        // plain 450.00; the fee columns may keep their 120.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET ProfID1 = NULL WHERE LabExamID = '92'"));
        // The same admission is opened by later tests, which would otherwise find these two lines
        // as well.
        c().execute(QStringLiteral("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum IN ('NR269003', 'NR269004')"));
    }

    // The request form says when the patient was admitted, from where the
    // ward's request form reads it, for an admission and an out-patient's
    // registration alike.
    void requestFormSaysWhenAdmitted_data()
    {
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<QString>("patientType");
        QTest::newRow("admission") << "26001203" << "I";
        QTest::newRow("out-patient") << "26-0514B" << "O";
    }
    // Compares the form's admission date with the one clsGetPatientInfo gives for the same number.
    // Nothing is issued or saved; the form's values are built straight from the loaded window.
    void requestFormSaysWhenAdmitted()
    {
        QFETCH(QString, idNum);
        QFETCH(QString, patientType);
        ui::ScopedScriptedPrompts prompts;
        frmCommBBK w;
        w.IdNum = idNum;
        w.PatientType = patientType;
        w.show();
        QVERIFY(w.loaded);
        clsGetPatientInfo ward;
        QVERIFY(ward.GetPatientInfo(idNum));
        // Checked first because an invalid date formats as an empty text, which would equal an
        // empty field on the form and let the comparison pass without a date.
        QVERIFY(ward.AdmDateValue().isValid());
        const QVariantList values = posting::bloodBankRequestFormValues(w.requestForm(QString(), QString()));
        // The value at index 17 is the admission date as text, month first. A value inserted ahead
        // of it in bloodBankRequestFormValues() moves the index.
        QCOMPARE(values.at(17).toString(), ward.AdmDateValue().date().toString(QStringLiteral("MM/dd/yyyy")));
    }

    // Covers a quantity that is not a number, then the revoke. Two prompts follow one click: the
    // revoke empties the window, and the window then closes through its usual exit question.
    void revokingTheLastLineCloses()
    {
        c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, StationID, "
                                   "RevenueID, ItemID, Description, Stat, Quantity, Amount) "
                                   "VALUES ('NR269001', '26001202', '100233', 'I', '310', '3E', 'BBK', '92', 'CROSSMATCHING', 'N', 2, 450)"));
        ui::ScopedScriptedPrompts prompts;
        frmCommBBK w;
        w.IdNum = QStringLiteral("26001202");
        w.PatientType = QStringLiteral("I");
        w.show();
        QVERIFY(w.loaded);
        QCOMPARE(w.lines.size(), 1);
        // Text that is no number gets a message of its own that quotes what was typed, apart from
        // the one for a quantity that differs from the request.
        enter(w, 1, QStringLiteral("x"));
        QCOMPARE(prompts->lastText(), QStringLiteral("'x' is not a quantity: type a whole number"));
        // Forgets the message about the quantity, so the comparison after the click sees just the
        // two questions of the revoke.
        prompts->clear();
        // The answers are used in the order they are queued: this one confirms the revoke, the
        // next one the exit.
        prompts->answer(ui::Answer::Yes);
        prompts->answer(ui::Answer::Yes);
        w.cmdRevoke->click();
        // The parentheses keep the comma inside the braces from being read as a separator between
        // macro arguments.
        QCOMPARE(prompts->texts(), (QStringList{"Are you sure you want to revoke all these requested exams", "Are you sure you want to exit without saving?"}));
        QVERIFY(!w.isVisible());
        // A revoked line is kept and marked R, not deleted, so its row must still be found.
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RequestNum = 'NR269001' AND RecordStatus = 'R'")),
                 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE 'Revoked%'")), 0);
    }

    // Opened from the pending list, the window has the keys in the first
    // line's issued quantity: the first key typed issues it. What is charged
    // is the station line's dialysis and transplant values, which the boxes
    // show and no key changes.
    void firstKeyIssuesAndTheStationsValuesAreCharged_data()
    {
        // The stored numbers are also the positions in the two boxes: dialysis 0 none, 1 before, 2
        // after; transplant 0 no, 1 yes. Values other than zero are needed to tell a copied value
        // from a default.
        QTest::addColumn<int>("dialysis");
        QTest::addColumn<int>("transplant");
        QTest::newRow("none, non-transplant") << 0 << 0;
        QTest::newRow("pre-dialysis") << 1 << 0;
        QTest::newRow("transplant") << 0 << 1;
        QTest::newRow("post-dialysis, transplant") << 2 << 1;
    }
    void firstKeyIssuesAndTheStationsValuesAreCharged()
    {
        QFETCH(int, dialysis);
        QFETCH(int, transplant);
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargingAuth = '0'"));
        c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, FirstName, PatientType, "
                                   "RoomID, StationID, RevenueID, ItemID, Description, Stat, Quantity, Amount, Dialysis, Transplant) "
                                   "VALUES ('NR269010', '26001203', '100235', 'MENDOZA', 'RAFAEL', 'I', '310', '3E', 'BBK', '92', "
                                   "'CROSSMATCHING', 'N', 1, 450, ?, ?)"),
                    {dialysis, transplant});
        ui::ScopedScriptedPrompts prompts;
        QTemporaryDir prints;
        reporting::setDirectPrintFolder(prints.path());
        frmPendingList list;
        list.BBKPending = true;
        list.rstPending = ward::searchPending(c(), QStringLiteral("2"), QString());
        list.show();
        QTableWidget* g = list.grdPendingList;
        int row = -1;
        // Looks for the request number in column 11, as the admission number would not tell this
        // line from others of the same patient.
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 11) && g->item(r, 11)->text().trimmed() == QLatin1String("NR269010"))
                row = r;
        QVERIFY(row >= 0);
        g->setCurrentCell(row, 0);
        QString refNum;
        ui::ScopedModalHandler h([&](QWidget* shown) {
            auto* w = qobject_cast<frmCommBBK*>(shown);
            if (!w)
                return 0;
            w->show();
            [&] {
                // Key events are sent to the focus widget, and Qt has one only while a window of
                // the application is active. The wait also makes a failure to activate show up
                // here and not as lost keys.
                QApplication::setActiveWindow(w);
                QVERIFY(QTest::qWaitForWindowActive(w));
                // The cast gives both sides of QCOMPARE the same pointer type, which its template
                // needs.
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->grdInput));
                QCOMPARE(w->grdInput->CurrentRow(), 1);
                QCOMPARE(w->grdInput->CurrentColumn(), 7);
                // The focus widget is asked for again at each key, because typing into a cell may
                // open an editor that takes over the focus.
                QTest::keyClick(QApplication::focusWidget(), '1');
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(w->grdInput->Get_CellText(1, 7), QStringLiteral("1"));
                QCOMPARE(w->grdInput->Get_CellText(1, 10), QStringLiteral("450.00"));
                // Had the focus moved on to one of the boxes, Down would change its selection. The
                // next two checks show that both still hold the station's values.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                QCOMPARE(w->cboDialysis->currentIndex(), dialysis);
                QCOMPARE(w->cboTransplant->currentIndex(), transplant);
                QVERIFY(!w->cboDialysis->isEnabled() && !w->cboTransplant->isEnabled());
                w->cmdPrint->click();
                QCOMPARE(prompts->lastText(), QStringLiteral("Your request/s have been successfully saved!"));
                refNum = w->RefNum;
            }();
            return 0;
        });
        list.cmdPending_Click();
        reporting::setDirectPrintFolder(QString());
        QVERIFY(!refNum.isEmpty());
        // The values bound here are the ones inserted for the station line, so they must have come
        // through the window unchanged.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = ? AND Dialysis = ? AND Transplant = ?"),
                                 {refNum, dialysis, transplant}),
                 1);
        c().execute(QStringLiteral("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR269010'"));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// meta-object code has to be included after it.
LAB_TEST_MAIN(TestBloodBankWindow)
#include "tst_bloodbankwindow.moc"
