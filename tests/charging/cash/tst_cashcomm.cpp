// The requests the laboratory acknowledges by printing: paid walk-ins in
// their window (the printed filter, the buttons, the mark on the
// assessment's rows), prepaid and package requests in theirs (the header,
// the logbook stamp, the messages), the polls, and the charge slip both
// print.
#include "charging/cash/frmassessmententry.h"
#include "charging/cash/frmcashcommunication.h"
#include "charging/cash/frmprepaidrequest.h"
#include "charging/cash/frmprintcashcomm.h"
#include "corrections/cancellation.h"
#include "corrections/cancellationpanel.h"
#include "corrections/frmcancellation.h"
#include "corrections/frmcashcancellationrequest.h"
#include "databases/billreversal.h"
#include "databases/requestrules.h"
#include "lookup/frmrequestform.h"
#include "mainwindow/frmlabmain.h"
#include "mainwindow/openers.h"
#include "platform/db/procedures.h"
#include "platform/reporting/output.h"
#include "platform/reporting/template.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmreportviewer.h"
#include "session/reportengine.h"
#include "results/resultscore.h"
#include "session/modmain.h"
#include "suite/codesearch_component.h"
#include "suite/userdirectory.h"
#include "support/fakes.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace lab;
using namespace lab::db;

namespace {

// Makes a QString from Latin-1 text at run time. Unlike QStringLiteral it also takes a char
// pointer, which the loops over item codes need.
QString L(const char* s) { return QString::fromLatin1(s); }

// Rows added by these tests are dated a few seconds or minutes before this moment, so that they
// fall inside the lists' period.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// With shownOnly the rows hidden by the filter are left out, which is how the tests tell what the
// user sees from what is loaded. A cell without an item counts as empty text, so every row keeps
// its place.
QStringList column(QTableWidget* g, int col, bool shownOnly = false)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        if (!shownOnly || !g->isRowHidden(r))
            out << (g->item(r, col) ? g->item(r, col)->text() : QString());
    return out;
}

// Answers the first matching row, or -1 when there is none. Hidden rows are searched too, so the
// row found need not be one the user can see.
int rowOf(QTableWidget* g, int col, const QString& text)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, col) && g->item(r, col)->text() == text)
            return r;
    return -1;
}

} // namespace

// The tests drive the real windows. A ScopedModalHandler gets each window that would open modally
// and plays the user in it, while ScopedScriptedPrompts catches the messages for checking. The
// usual path is to assess at the counter, write a receipt number as the cashier would, take the
// receipt up from the paid list, then print and read the tables back.
class TestCashCommunication : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

    // The remark has to match in full, so a line logged under another number or another kind of
    // print is not counted.
    int logLines(const QString& remark)
    {
        return test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = ?"), {remark});
    }
    // Counts rows, not assessments: an assessment of two items is fully acknowledged only when
    // this gives 2.
    int printedRows(const QString& refNum)
    {
        return test::countRows(c(), L("BILLING..tbCashAssessment"), L("RefNum = ? AND Printed = 'Y'"), {refNum});
    }
    // A row counts only when it has both the print date and the user 1001, so a half-written stamp
    // shows up as missing.
    int stampedRows(const QString& refNum)
    {
        return test::countRows(c(), L("STATION..tbNurseLogbook"),
                               L("RefNum = ? AND RequestPrintDate IS NOT NULL AND RequestPrintedBy = '1001'"), {refNum});
    }
    // A second paid walk-in of two items, beside the demo's.
    void addPaidWalkIn()
    {
        // Both items share number C1197L and receipt 778990 and are not yet posted, which makes
        // them one receipt ready to be taken up. A print of C1197L must therefore mark two rows.
        for (const char* item : {"22", "27"})
            c().execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, Quantity, HospNum, RefNum, "
                          "IdNum, RevenueID, ORNumber, Posted) VALUES ('CRUZ, BEATRIZ MANALO', ?, 120, '1001', ?, 1, 'W4', 'C1197L', 'W4', "
                          "'LB', '778990', 0)"),
                        {L(item), kNow.addSecs(-600)});
    }

    // A walk-in assessed at the counter for the exams given, as the counter
    // clerk enters them, under the doctor given (a code, and for one not on
    // the list "0" and the name typed); answers the assessment's number.
    QString assessWalkIn(const QStringList& exams, const QString& doctor = QString(), const QString& typedDoctorName = QString())
    {
        // Plays the counter clerk on a window that is never shown. The look-ups go through
        // modMain(), so the code and exam searches are put there before the window is built; they
        // stay until cleanup() resets it.
        auto codes = std::make_shared<suite::clsCodeSearch>();
        codes->Connection = m_db->connection();
        modMain().CodeSearch = codes;
        auto search = std::make_shared<test::QueuedExamSearch>();
        modMain().ExamSearch = search;
        modMain().AllowWalkIn = true;
        frmAssessmentEntry counter;
        counter.optPatientType[0]->click();
        counter.txtLName->setText(L("W7"));
        counter.LookUpPatient();
        counter.EnableEntry();
        if (!doctor.isEmpty()) {
            counter.txtDoctorID->setText(doctor);
            // Only a doctor on the list has a name to be fetched. For code "0" the typed name is
            // set directly instead.
            if (typedDoctorName.isEmpty())
                counter.txtDoctorID_Enter();
            else
                counter.txtDoctorName->setText(typedDoctorName);
        }
        for (const QString& code : exams) {
            const QString name = c().scalar(L("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {code}).toString().trimmed();
            // The answer is queued before the Enter key below, because that key opens the search,
            // which then takes the queued pick.
            search->pick(1, {L("LabExamID"), L("LabExam")}, {code, name});
            // The last row of the grid is the one open for entry. It is asked for anew for each
            // exam, since the grid grows as exams are taken in.
            const int row = counter.grdInput->Rows() - 1;
            counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
            counter.grdInput->userSetText(row, frmAssessmentEntry::ColCode, code);
            counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
            counter.grdInput->userKey(13);
        }
        counter.cmdRequestEntry[0]->click();
        // Empty when the save did not go through. The callers check this first and show the
        // messages caught, so that a failed setup is not mistaken for a failure of the step under
        // test.
        return counter.RefNum;
    }
    // The receipt of the assessment's row taken up from the list: Post Paid
    // Items, Process, Save/Print.
    void takeUp(frmPrintCashComm& w, const QString& assessment)
    {
        // The windows nest: the paid list's Process opens the entry window inside its own click,
        // so this handler is called again before the first call is over. Windows other than these
        // two, such as a report viewer, are simply closed with 0.
        ui::ScopedModalHandler h([&](QWidget* v) {
            if (auto* list = qobject_cast<frmCashCommunication*>(v)) {
                list->cmdProcess->click();
            } else if (auto* entry = qobject_cast<frmAssessmentEntry*>(v)) {
                entry->cmdRequestEntry[3]->click();
                // The entry window's own result is passed back, so the code that opened it learns
                // whether the receipt was posted.
                return entry->result();
            }
            return 0;
        });
        w.grdList->setCurrentCell(rowOf(w.grdList, frmPrintCashComm::ColRefNum, assessment), 1);
        w.cmdPostPaid->click();
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        c().pinClock(kNow);
        m_db->loadDemo();
        // The requests of these tests alone, whatever else the demo holds.
        c().execute(L("DELETE FROM BILLING..tbCashAssessment WHERE RefNum NOT IN ('C1180L', 'C1190L', 'C1191L', 'C1192L', 'C1193L', 'C1196L')"));
        // Of the logbook just two requests stay: the package request LB2600951 with two rows and
        // the prepaid C1196L with one. The tests that count waiting requests, and those that
        // expect none to be left, depend on this.
        c().execute(L("DELETE FROM STATION..tbNurseLogbook WHERE RefNum NOT IN ('LB2600951', 'C1196L')"));
        // Shares the test's connection, so what the windows do for the signed-in user happens in
        // this database.
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        modMain().CurrentUser = user;
        modMain().HospitalAddress = L("RIZAL AVENUE, SAN PABLO CITY");
    }
    void cleanup()
    {
        // One test points the reports folder at an empty directory. Undoing it here keeps later
        // tests able to find their templates even if that one stops half-way.
        reporting::setReportsFolder(QString());
        resetModMain();
        m_db.reset();
    }

    // The walk-in procedure: the paid walk-ins only (not the unpaid, the
    // revoked, nor the out-patient's prepaid assessment), printed ones of
    // the week beside the waiting ones, and a literal search.
    void walkInList_data()
    {
        // Of the six assessments kept by init() two qualify. C1190L and C1193L are unpaid, C1192L
        // is revoked and C1196L is the prepaid one, which leaves C1180L and C1191L.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("all") << QString() << QStringList{L("C1180L"), L("C1191L")};
        // The blanks and small letters have to be ignored. The last two cases must find nothing,
        // because the apostrophe and the percent sign count as ordinary characters of the name.
        QTest::newRow("name") << L(" cruz ") << QStringList{L("C1191L")};
        QTest::newRow("receipt") << L("778812") << QStringList{L("C1191L")};
        QTest::newRow("apostrophe") << L("CRUZ'") << QStringList{};
        QTest::newRow("percent") << L("%") << QStringList{};
    }
    void walkInList()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, numbers);
        // The third argument chooses the answer: 0 gives the list, 1 the number of waiting
        // requests, as the last check of this test uses it.
        const Recordset rs = c().call(L("Lab_CashCommunication"), {L("LB"), search, 0, L("ANNA")});
        QCOMPARE(rs.columns(), (QStringList{L("TransDate"), L("HospNum"), L("PatientName"), L("ItemID"), L("ExamName"), L("Quantity"),
                                            L("Amount"), L("RefNum"), L("ChargeSlip"), L("OrNumber"), L("Initial"), L("Printed")}));
        QStringList listed;
        for (const Row r : rs) {
            listed << r.text(L("RefNum"));
            // Not taken up: the assessment's number is its charge slip.
            QCOMPARE(r.text(L("ChargeSlip")), r.text(L("RefNum")));
        }
        QCOMPARE(listed, numbers);
        // Only the search without text returns both rows, so only there can the two marks be
        // compared: C1180L is printed, C1191L still waits.
        if (search.isEmpty()) {
            QCOMPARE(rs.row(0).text(L("Printed")), L("Y"));
            QCOMPARE(rs.row(1).text(L("Printed")), QString());
        }
        // The list has two rows but the count is 1, because the poll counts what still has to be
        // printed.
        QCOMPARE(c().call(L("Lab_CashCommunication"), {L("LB"), QString(), 1}).first().integer(L("Count")), 1);
    }

    // Both lists of paid items show a quantity one way on either engine,
    // as the assessment shows it: whole when whole, else with its cents.
    void paidListsShowTheQuantityOneWay_data()
    {
        // A whole quantity is shown without decimals and a part with two: "1.5" is stored and
        // "1.50" is expected in both windows.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one") << L("1") << L("1");
        QTest::newRow("three") << L("3") << L("3");
        QTest::newRow("a part") << L("1.5") << L("1.50");
    }
    void paidListsShowTheQuantityOneWay()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ui::ScopedScriptedPrompts prompts;
        // Added before either window is built, since the printing window reads its list as it is
        // constructed. Receipt 778995 serves further down to find this row alone in the other
        // list.
        c().execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, Quantity, HospNum, RefNum, "
                      "IdNum, RevenueID, ORNumber, Posted) VALUES ('QUINTO, ALMA', '22', 120, '1001', ?, ?, 'W4', 'C1198L', 'W4', 'LB', "
                      "'778995', 0)"),
                    {kNow.addSecs(-60), stored});
        frmPrintCashComm printing;
        const int row = rowOf(printing.grdList, frmPrintCashComm::ColRefNum, L("C1198L"));
        QVERIFY(row >= 0);
        QCOMPARE(printing.grdList->horizontalHeaderItem(frmPrintCashComm::ColQty)->text(), L("Qty"));
        QCOMPARE(printing.grdList->item(row, frmPrintCashComm::ColQty)->text(), shown);
        frmCashCommunication takeUp;
        // This window is filled by hand: the search text is set and LoadList() called, with no key
        // pressed.
        takeUp.txtSearch->setText(L("778995"));
        takeUp.LoadList();
        QCOMPARE(takeUp.grdListing->rowCount(), 1);
        // The column is found by its heading. The start value of -1 makes a missing "Qty" column
        // fail the check below instead of reading some other cell.
        int qty = -1;
        for (int col = 0; col < takeUp.grdListing->columnCount(); ++col)
            if (takeUp.grdListing->horizontalHeaderItem(col)->text() == L("Qty"))
                qty = col;
        QVERIFY(qty >= 0);
        QCOMPARE(takeUp.grdListing->item(0, qty)->text(), shown);
        QVERIFY(prompts->texts().isEmpty());
    }

    // The filter hides the printed rows while ticked; Enter in the search
    // box reloads without it; the buttons follow a shown row with a number.
    void filterAndButtons()
    {
        // Catches any message the windows raise. The check at the end wants none, so an unexpected
        // error box fails the test instead of stopping it.
        ui::ScopedScriptedPrompts prompts;
        // A paid row with no assessment number. It has to be listed, but there is nothing a print
        // could be made or marked under, so both buttons stay off when it is chosen.
        c().execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, TransDate, Quantity, HospNum, RefNum, IdNum, "
                      "RevenueID, ORNumber) VALUES ('IGNACIO, LORNA', '22', 120, ?, 1, 'W6', '', 'W6', 'LB', '778991')"),
                    {kNow});
        QString opened;
        {
            // The opener runs its window modally. This handler only notes the name and closes it;
            // the checks then go on with a second window built directly, which needs no modal
            // loop.
            ui::ScopedModalHandler h([&](QWidget* w) {
                opened = w->objectName();
                return int(QDialog::Rejected);
            });
            (*findOpener(L("frmPrintCashComm")))(QVariantMap());
        }
        QCOMPARE(opened, L("frmPrintCashComm"));
        frmPrintCashComm window;
        frmPrintCashComm* win = &window;
        QCOMPARE(win->windowTitle(), L("Assessment Communication"));
        QVERIFY(win->chkNotPrinted->isChecked());
        QCOMPARE(column(win->grdList, frmPrintCashComm::ColRefNum), (QStringList{L("C1180L"), L("C1191L"), QString()}));
        // All three rows are loaded and the filter only hides the printed C1180L. Row numbers used
        // below therefore count the hidden row too.
        QCOMPARE(column(win->grdList, frmPrintCashComm::ColRefNum, true), (QStringList{L("C1191L"), QString()}));
        // No row is chosen when the window opens, so there is nothing to print yet.
        QVERIFY(!win->cmdPrint->isEnabled() && !win->cmdPrintRequest->isEnabled());
        // The printed row and the legend beside the list must show the same colour, or the legend
        // would explain nothing.
        QCOMPARE(win->grdList->item(0, 5)->background().color(), frmPrintCashComm::printedColour());
        QCOMPARE(win->Shape2->palette().color(QPalette::Window), frmPrintCashComm::printedColour());

        win->grdList->setCurrentCell(0, 1);  // hidden
        QVERIFY(!win->cmdPrint->isEnabled());
        win->grdList->setCurrentCell(2, 1);  // no number
        QVERIFY(!win->cmdPrint->isEnabled() && !win->cmdPrintRequest->isEnabled());
        win->grdList->setCurrentCell(1, 1);
        QVERIFY(win->cmdPrint->isEnabled() && win->cmdPrintRequest->isEnabled());

        win->chkNotPrinted->click();  // untick: every row back
        QCOMPARE(column(win->grdList, frmPrintCashComm::ColRefNum, true).size(), 3);
        // Changing the filter drops the choice, so the buttons go off until a row is chosen again.
        // Otherwise a print could act on a row that is no longer in view.
        QVERIFY(!win->cmdPrint->isEnabled());
        win->chkNotPrinted->click();
        QCOMPARE(column(win->grdList, frmPrintCashComm::ColRefNum, true).size(), 2);

        // Enter reloads for the trimmed text without the filter.
        QTest::keyClicks(win->txtSearch, L("o'"));
        // A typed apostrophe is turned into a backquote by the box itself, while the key is
        // handled. Text set by code does not pass through the keyboard, so the next search is set
        // directly.
        QCOMPARE(win->txtSearch->text(), L("o`"));
        win->txtSearch->setText(L(" 7765 "));
        QTest::keyClick(win->txtSearch, Qt::Key_Return);
        // 7765 is part of receipt OR 776530, which belongs to C1180L. That row is already printed
        // and is shown all the same, since Enter loads without the filter although the box stays
        // ticked.
        QCOMPARE(column(win->grdList, frmPrintCashComm::ColRefNum, true), QStringList{L("C1180L")});
        QVERIFY(win->chkNotPrinted->isChecked());
        QVERIFY(prompts->texts().isEmpty());
    }

    // The charge slip marks every row of its number and no other, then logs;
    // a missing template marks and logs nothing.
    void chargeSlipMarksTheAssessment()
    {
        ui::ScopedScriptedPrompts prompts;
        addPaidWalkIn();
        frmPrintCashComm w;
        QStringList captions;
        // Starts at -1, so a viewer that never opened cannot be taken for one that opened while no
        // row was marked.
        int markedWhileShown = -1;
        {
            ui::ScopedModalHandler h([&](QWidget* v) {
                captions << v->windowTitle();
                // Read while the viewer is still open: the rows must not be marked until the
                // print-out has been produced.
                markedWhileShown = printedRows(L("C1197L"));
                return int(QDialog::Accepted);
            });
            // An empty folder stands for a missing template. The first print then has to end with
            // a message, leaving no mark and no log line behind.
            QTemporaryDir empty;
            reporting::setReportsFolder(empty.path());
            w.grdList->setCurrentCell(rowOf(w.grdList, frmPrintCashComm::ColRefNum, L("C1197L")), 1);

            w.cmdPrint_Click();
            QVERIFY(prompts->lastText().endsWith(L("is missing or has been deleted.")));
            QCOMPARE(printedRows(L("C1197L")), 0);
            QCOMPARE(logLines(L("ACK CASH-CS C1197L")), 0);

            // Back to the usual folder. The same row is still chosen after the failed attempt, so
            // the second print needs no new choice.
            reporting::setReportsFolder(QString());
            w.cmdPrint_Click();
        }
        // One caption for two attempts: the one without a template never got as far as the viewer.
        QCOMPARE(captions, QStringList{L("List of Laboratory Exams")});
        QCOMPARE(markedWhileShown, 0);  // the print comes first
        // The chosen row stands for the whole assessment, so both its items are marked, while
        // C1191L, which also waits in the list, is untouched. One log line covers the two rows.
        QCOMPARE(printedRows(L("C1197L")), 2);
        QCOMPARE(printedRows(L("C1191L")), 0);
        QCOMPARE(logLines(L("ACK CASH-CS C1197L")), 1);
        QCOMPARE(column(w.grdList, frmPrintCashComm::ColRefNum, true), QStringList{L("C1191L")});
        QCOMPARE(c().call(L("Lab_CashCommunication"), {L("LB"), QString(), 1}).first().integer(L("Count")), 1);
    }

    // A paid walk-in is taken up from the list: Post Paid Items lists the
    // paid items of the chosen row's receipt, and Process opens the
    // assessment window in paid mode with the receipt's lines; a workstation
    // that is no walk-in counter says so instead of opening it.
    void postPaidItemsOfTheChosenReceipt_data()
    {
        // The paid list opens in both cases and shows the same two items. The difference comes at
        // Process, which opens the entry window at a walk-in counter and gives a message
        // elsewhere.
        QTest::addColumn<bool>("walkInCounter");
        QTest::newRow("walk-in counter") << true;
        QTest::newRow("not a walk-in counter") << false;
    }
    void postPaidItemsOfTheChosenReceipt()
    {
        QFETCH(bool, walkInCounter);
        ui::ScopedScriptedPrompts prompts;
        modMain().AllowWalkIn = walkInCounter;
        addPaidWalkIn();
        frmPrintCashComm w;
        // As with the print buttons, Post Paid Items needs a chosen row, since the receipt to open
        // is taken from it.
        QVERIFY(!w.cmdPostPaid->isEnabled());
        w.grdList->setCurrentCell(rowOf(w.grdList, frmPrintCashComm::ColRefNum, L("C1197L")), 1);
        QVERIFY(w.cmdPostPaid->isEnabled());
        QStringList listed, codes;
        QString paidOr;
        bool paidMode = false, entryOpened = false;
        {
            ui::ScopedModalHandler h([&](QWidget* v) {
                if (auto* list = qobject_cast<frmCashCommunication*>(v)) {
                    // Columns 3 and 4 hold the receipt and the item, joined here as "778990/22".
                    // Both items of the receipt must be there, and nothing from other receipts.
                    for (int r = 0; r < list->grdListing->rowCount(); ++r)
                        listed << list->grdListing->item(r, 3)->text().trimmed() + L("/") + list->grdListing->item(r, 4)->text().trimmed();
                    list->grdListing->setCurrentCell(0, 2);
                    list->cmdProcess->click();
                } else if (auto* entry = qobject_cast<frmAssessmentEntry*>(v)) {
                    entryOpened = true;
                    // The entry window's state is copied while it is open, because the window is
                    // gone once the click on Post Paid Items returns.
                    paidOr = entry->PaidOrNumber;
                    paidMode = entry->IsPaid;
                    for (const cash::AssessmentLine& l : entry->Entry.lines)
                        codes << l.code + L(" ") + l.amount.toString();
                }
                return 0;
            });
            w.cmdPostPaid->click();
        }
        QCOMPARE(listed, (QStringList{L("778990/22"), L("778990/27")}));
        QCOMPARE(entryOpened, walkInCounter);
        if (walkInCounter) {
            QCOMPARE(paidOr, L("778990"));
            QVERIFY(paidMode);
            QCOMPARE(codes, (QStringList{L("22 120.00"), L("27 120.00")}));
            QVERIFY(prompts->texts().isEmpty());
        } else {
            // The expected text is built by the same function the window uses, from the same
            // receipt, so a change of wording needs no change here. The next check pins the one
            // phrase the user has to see.
            QCOMPARE(prompts->texts(), QStringList{cash::walkInCounterNeededMessage(cash::readPaidAssessment(c(), L("778990")))});
            QVERIFY(prompts->lastText().contains(L("walk-in counter")));
        }
        // The handler closed each window without saving, so in both cases the receipt must still
        // be waiting with its two items.
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ORNumber = '778990' AND Posted = 0")), 2);
    }

    // A walk-in assessed at the counter and paid at the cashier is taken up
    // by keyboard from the paid list opened over the main window: its paid
    // line comes into the entry grid, Save/Next posts it as a request line
    // under the receipt, which result entry's worklist and the cash
    // patients' daily transactions then hold; the receipt leaves the list.
    void takeUpOfAFreshlyPaidWalkIn()
    {
        ui::ScopedScriptedPrompts prompts;
        auto codes = std::make_shared<suite::clsCodeSearch>();
        codes->Connection = m_db->connection();
        modMain().CodeSearch = codes;
        auto exams = std::make_shared<test::QueuedExamSearch>();
        modMain().ExamSearch = exams;
        modMain().AllowWalkIn = true;

        // The counter assesses the walk-in; the cashier takes the money.
        QString assessment;
        {
            // The counter window lives in its own block, so it is closed and gone before the paid
            // list is opened, as on another day or desk.
            frmAssessmentEntry counter;
            counter.optPatientType[0]->click();
            counter.txtLName->setText(L("W7"));
            counter.LookUpPatient();
            counter.EnableEntry();
            exams->pick(1, {L("LabExamID"), L("LabExam")}, {L("22"), L("FASTING BLOOD SUGAR")});
            const int row = counter.grdInput->Rows() - 1;
            counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
            counter.grdInput->userSetText(row, frmAssessmentEntry::ColCode, L("22"));
            counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
            counter.grdInput->userKey(13);
            counter.cmdRequestEntry[0]->click();
            assessment = counter.RefNum;
        }
        QVERIFY2(!assessment.isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        // The amount is read from the table instead of being written into the test, since the
        // price comes from the exam's rates. It must be above 0, or the comparisons of money below
        // would hold for nothing.
        const Money paid = Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {assessment}));
        QVERIFY(paid > Money());
        m_db->connect()->execute(L("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR7001' WHERE RefNum = ?"), {assessment});

        // The paid list is opened from this window's menu, so the test covers the menu entry as
        // well as the windows behind it.
        frmLABMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Keys go to the widget that has the focus, and a window has one only when it is shown and
        // active. The handler therefore shows each window itself and waits until it is active.
        const auto activate = [](QWidget* w) {
            w->show();
            QApplication::setActiveWindow(w);
            return QTest::qWaitForWindowActive(w);
        };
        // Notes the windows in the order they open. If one cannot be activated its step is
        // skipped, and the comparison with the three expected names fails.
        QStringList seen;
        QList<cash::AssessmentLine> lines;
        bool saveFocused = false;
        {
            ui::ScopedModalHandler h([&](QWidget* v) {
                seen << v->objectName();
                if (auto* paidList = qobject_cast<frmPrintCashComm*>(v)) {
                    if (!activate(paidList))
                        return 0;
                    paidList->grdList->setFocus();
                    paidList->grdList->setCurrentCell(rowOf(paidList->grdList, frmPrintCashComm::ColRefNum, assessment), 1);
                    // A mnemonic presses its button a moment later.
                    QTest::keyClick(paidList->grdList, Qt::Key_O, Qt::AltModifier);
                    (void)QTest::qWaitFor([&] { return seen.size() > 1; });
                } else if (auto* list = qobject_cast<frmCashCommunication*>(v)) {
                    if (!activate(list))
                        return 0;
                    // Enter goes to whatever has the focus when the list opens; that it opens the
                    // entry window shows that no mouse or Tab is needed. The call comes back only
                    // after the entry window has closed.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    // By now the receipt has been posted and must have left the list. A row still
                    // there is added to the notes, which makes the comparison of window names
                    // fail.
                    if (list->grdListing->rowCount() != 0)
                        seen << L("rows left");
                } else if (auto* entry = qobject_cast<frmAssessmentEntry*>(v)) {
                    lines = entry->Entry.lines;
                    if (!activate(entry))
                        return 0;
                    // Read before the key is sent: the entry window must open with the focus on
                    // Save/Next, since the paid lines need no further typing.
                    saveFocused = QApplication::focusWidget() == entry->cmdRequestEntry[0];
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
                    (void)QTest::qWaitFor([&] { return !entry->isVisible(); });
                    // If the save was refused the window would stay open and the test would hang,
                    // so it is left through another button and the later checks report the
                    // failure.
                    if (entry->isVisible())
                        entry->cmdRequestEntry[4]->click();  // not posted: leave
                    return entry->result();
                }
                v->hide();
                return 0;
            });
            // Returns only when the nested windows have all closed, so the checks below see the
            // finished state.
            main.menuItem(L("mDER_CashPaid"))->trigger();
        }
        QCOMPARE(seen, (QStringList{L("frmPrintCashComm"), L("frmCashCommunication"), L("frmAssessmentEntry")}));
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        main.hide();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().code, L("22"));
        QCOMPARE(lines.first().amount.toString(), paid.toString());
        QVERIFY(saveFocused);

        // Taken up: the receipt's request line, billed, the assessment marked.
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ORNumber = 'OR7001' AND Posted = 0")), 0);
        // The join brings in the exam's section, because the worklist further down is asked for by
        // section.
        const Recordset master = c().query(L("SELECT RequestNum, RefNum, SectionID FROM LABORATORY..tbLabMaster m "
                                             "JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID WHERE m.ORNum = 'OR7001'"));
        QCOMPARE(master.rowCount(), 1);
        const QString requestNum = master.first().text(L("RequestNum"));
        const QString refNum = master.first().text(L("RefNum")).trimmed();
        // The paid list's charge slip is now the one the receipt was posted
        // under, which F8 and the refund find the request by; the request
        // keeps the assessment's number.
        QVERIFY(refNum != assessment);
        // Searched by receipt, since that stays the same when the receipt is taken up. Before the
        // take-up ChargeSlip and RefNum are equal, as walkInList checks; now ChargeSlip is the
        // posted slip and RefNum still the assessment.
        const Recordset listed = c().call(L("Lab_CashCommunication"), {L("LB"), L("OR7001"), 0, L("ANNA")});
        QCOMPARE(listed.rowCount(), 1);
        QCOMPARE(listed.first().text(L("ChargeSlip")).trimmed(), refNum);
        QCOMPARE(listed.first().text(L("RefNum")).trimmed(), assessment);

        QStringList worklist;
        // Asked for the exam's own section and the start of the patient's name, as a user of
        // result entry would search. The new request number must be among the answers.
        for (const Row r : results::resultEntries(c(), master.first().text(L("SectionID")).trimmed(), false, L("JAVIER")))
            worklist << r.text(results::kRequestNumColumn).trimmed();
        QVERIFY2(worklist.contains(requestNum), qPrintable(worklist.join(L(","))));

        Money cash;
        const QDate today = kNow.date();
        // The report covers one day and may hold other cash lines, so only those of the new slip
        // are added up. Their sum must be what the cashier received.
        for (const Row r : c().call(L("Laboratory..Lab_ReportMoneyLines"), {today, today, L("CASH"), QString(), L("DATE"), QString()}))
            if (r.text(L("RefNum")).trimmed() == refNum)
                cash += r.money(L("Amount"));
        QCOMPARE(cash.toString(), paid.toString());
    }

    // A paid walk-in is taken up under the doctor it was assessed for: the
    // code, and the name typed for a doctor not on the list. Save/Next posts
    // it as it opens, with nothing typed again, and the request lines name
    // the doctor the cashier's assessment names.
    void takeUpKeepsTheAssessedDoctor_data()
    {
        // Code "0" marks a doctor who is not on the list, so the typed name is all there is. For
        // D010 the name is looked up, and the test learns it from the assessment.
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("typedName");
        QTest::newRow("not on the list") << L("0") << L("DR OUTSIDE");
        QTest::newRow("on the list") << L("D010") << QString();
    }
    void takeUpKeepsTheAssessedDoctor()
    {
        QFETCH(QString, doctor);
        QFETCH(QString, typedName);
        ui::ScopedScriptedPrompts prompts;
        const QString assessment = assessWalkIn({L("22"), L("27")}, doctor, typedName);
        QVERIFY2(!assessment.isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        // DISTINCT over two lines giving one row shows that both exams were stored under the same
        // doctor.
        const Recordset assessed =
            c().query(L("SELECT DISTINCT DoctorID, DoctorName FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {assessment});
        QCOMPARE(assessed.rowCount(), 1);
        const QString assessedName = assessed.first().text(L("DoctorName")).trimmed();
        QCOMPARE(assessed.first().text(L("DoctorID")).trimmed(), doctor);
        QVERIFY(!assessedName.isEmpty());
        if (!typedName.isEmpty())
            QCOMPARE(assessedName, typedName);
        m_db->connect()->execute(L("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR8202' WHERE RefNum = ?"), {assessment});

        QString shownCode, shownName;
        bool posted = false;
        ui::ScopedModalHandler h([&](QWidget* v) {
            if (auto* list = qobject_cast<frmCashCommunication*>(v)) {
                list->cmdProcess->click();
            } else if (auto* entry = qobject_cast<frmAssessmentEntry*>(v)) {
                // The two boxes are read before Save/Next is pressed, so they show what the window
                // filled in by itself.
                shownCode = entry->txtDoctorID->text();
                shownName = entry->txtDoctorName->text();
                entry->cmdRequestEntry[0]->click();  // Save/Next
                // Taken straight after the click. Together with the empty list of messages it
                // shows that the save went through without asking for a doctor.
                posted = entry->HasSaved;
                return entry->result();
            }
            return 0;
        });
        frmPrintCashComm w;
        w.grdList->setCurrentCell(rowOf(w.grdList, frmPrintCashComm::ColRefNum, assessment), 1);
        w.cmdPostPaid->click();
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        QCOMPARE(shownCode, doctor);
        QCOMPARE(shownName, assessedName);
        QVERIFY(posted);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ORNumber = 'OR8202' AND Posted = 0")), 0);
        const Recordset master = c().query(L("SELECT DoctorID, DoctorName FROM LABORATORY..tbLabMaster WHERE ORNum = 'OR8202'"));
        // One request line per exam, and each must name the doctor, not just the first.
        QCOMPARE(master.rowCount(), 2);
        for (const Row r : master) {
            QCOMPARE(r.text(L("DoctorID")).trimmed(), doctor);
            QCOMPARE(r.text(L("DoctorName")).trimmed(), assessedName);
        }
    }

    // Post Paid Items for one patient's request, closed without taking it
    // up (Close, or a Process the workstation refuses): back in the list the
    // commands still act on that request, never on another patient's.
    void postPaidItemsKeepsTheChosenRequest_data()
    {
        // Both cases end with the paid list closed and nothing posted. In the second, Process is
        // pressed first and refused with a message, so there is one more way for the choice to get
        // lost.
        QTest::addColumn<bool>("walkInCounter");
        QTest::newRow("closed") << true;
        QTest::newRow("process refused") << false;
    }
    void postPaidItemsKeepsTheChosenRequest()
    {
        QFETCH(bool, walkInCounter);
        ui::ScopedScriptedPrompts prompts;
        modMain().AllowWalkIn = walkInCounter;
        addPaidWalkIn();
        frmPrintCashComm w;
        // The window has to be shown and active: the test is about what happens when the focus
        // comes back to the grid, which a hidden window never gets.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grdList->setFocus();
        const int chosen = rowOf(w.grdList, frmPrintCashComm::ColRefNum, L("C1197L"));
        // The chosen request must lie below another waiting one. If the grid fell back to its
        // first shown row, the print would then be C1191L's and the test would notice.
        QVERIFY(chosen > rowOf(w.grdList, frmPrintCashComm::ColRefNum, L("C1191L")));
        w.grdList->setCurrentCell(chosen, 1);
        QStringList printed;
        bool back = false;
        {
            ui::ScopedModalHandler h([&](QWidget* v) {
                if (auto* list = qobject_cast<frmCashCommunication*>(v)) {
                    // Tells the waiting code below that the paid list really opened. Without it
                    // the wait could end at once, since the main list is still active when the key
                    // is sent.
                    back = true;
                    list->show();
                    QApplication::setActiveWindow(list);
                    (void)QTest::qWaitForWindowActive(list);
                    if (!walkInCounter)
                        list->cmdProcess->click();
                    list->cmdClose->click();
                    list->hide();
                    // Activated again so that the grid receives the focus as it would when a real
                    // dialog closes.
                    w.activateWindow();
                    (void)QTest::qWaitForWindowActive(&w);
                } else if (qobject_cast<frmReportViewer*>(v) && CurrentReport()) {
                    // The charge slip number is read from the report itself, so the test knows
                    // which request was printed, not merely that something was.
                    printed << CurrentReport()->parameter(L("ChargeSlip")).toText();
                }
                return 0;
            });
            QTest::keyClick(w.grdList, Qt::Key_O, Qt::AltModifier);
            QVERIFY(QTest::qWaitFor([&] { return back && w.isActiveWindow(); }));
            // The refused Process gives exactly one message; plain closing gives none.
            QCOMPARE(prompts->texts().size(), walkInCounter ? 0 : 1);
            // Lets the events still waiting, such as the focus coming back, be handled before
            // Print is pressed.
            QTest::qWait(50);
            w.cmdPrint->click();
            // The printed request left the list; coming back to it chooses
            // nothing, so the next print waits for a row to be chosen.
            QFocusEvent comingBack(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(w.grdList, &comingBack);
            // A second press with no row chosen must do nothing. The list of prints below
            // therefore holds C1197L once, and C1191L has neither a mark nor a log line.
            w.cmdPrint->click();
        }
        QCOMPARE(printed, QStringList{L("C1197L")});
        QCOMPARE(printedRows(L("C1197L")), 2);
        QCOMPARE(printedRows(L("C1191L")), 0);
        QCOMPARE(logLines(L("ACK CASH-CS C1191L")), 0);
        w.hide();
    }

    // A walk-in assessed with a profile and an exam, both STAT, paid, taken
    // up at the walk-in counter from the paid list (Post Paid Items, Process,
    // Save/Print), then printed again from the list: every print-out names
    // the walk-in, lists what was charged with its type, totals what was
    // paid and carries the receipt; the list's slip is the entry's.
    void paidWalkInPrintsWhatWasCharged()
    {
        ui::ScopedScriptedPrompts prompts;
        auto codes = std::make_shared<suite::clsCodeSearch>();
        codes->Connection = m_db->connection();
        modMain().CodeSearch = codes;
        auto exams = std::make_shared<test::QueuedExamSearch>();
        modMain().ExamSearch = exams;
        modMain().AllowWalkIn = true;
        // With this setting on, Save/Print also prints the request form, so the take-up gives two
        // print-outs: the slip and the form.
        c().execute(L("UPDATE Laboratory..tbLabSetUp SET PrintCashRequestForm = '1'"));

        QString assessment;
        {
            frmAssessmentEntry counter;
            counter.optPatientType[0]->click();
            counter.txtLName->setText(L("W7"));
            counter.LookUpPatient();
            counter.EnableEntry();
            // The profile goes in first and the exam second, and the charge slip is expected to
            // list them in that order.
            for (const auto& [code, name] : {std::pair{"33", "LIPID PROFILE"}, std::pair{"22", "FASTING BLOOD SUGAR"}}) {
                exams->pick(1, {L("LabExamID"), L("LabExam")}, {L(code), L(name)});
                const int row = counter.grdInput->Rows() - 1;
                counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
                counter.grdInput->userSetText(row, frmAssessmentEntry::ColCode, L(code));
                counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
                counter.grdInput->userKey(13);
            }
            // Row 0 of the grid is its heading, so the entered lines run from 1 up to and
            // including their number.
            for (int row = 1; row <= counter.Entry.lines.size(); ++row) {
                counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColType);
                counter.grdInput->userSetText(row, frmAssessmentEntry::ColType, L("STAT"));
            }
            counter.cmdRequestEntry[0]->click();
            assessment = counter.RefNum;
        }
        QVERIFY2(!assessment.isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("RefNum = ? AND Stat = 'Y'"), {assessment}), 2);
        // Kept in the form used for display, because it is looked for as text in the slip's
        // footer.
        const QString paid =
            Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {assessment})).toDisplay();
        m_db->connect()->execute(L("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR8101' WHERE RefNum = ?"), {assessment});

        // Every print-out comes to the viewer; the request form window prints
        // its form.
        QList<QPair<QString, QString>> prints;
        // Starts at -1, so a form that never opened cannot pass for one that opened with an empty
        // list.
        int formSlips = -1;
        ui::ScopedModalHandler h([&](QWidget* v) {
            if (auto* list = qobject_cast<frmCashCommunication*>(v)) {
                list->cmdProcess->click();
            } else if (auto* entry = qobject_cast<frmAssessmentEntry*>(v)) {
                entry->cmdRequestEntry[3]->click();  // Save/Print
                return entry->result();
            } else if (auto* form = qobject_cast<frmRequestForm*>(v)) {
                // Noted before the form prints, to check later that it was opened for one slip
                // only.
                formSlips = form->grdExams->rowCount();
                if (form->Form_Activate())
                    form->cmdPrint->click();
            } else if (qobject_cast<frmReportViewer*>(v) && CurrentReport()) {
                // The report on view is rendered again as text and kept with its file name in
                // small letters, so the prints can be compared by kind, order and content.
                prints << qMakePair(CurrentReport()->fileName().toLower(), reporting::toText(*CurrentReport()->render(c())));
            }
            return 0;
        });
        frmPrintCashComm w;
        const auto choose = [&] {
            const int row = rowOf(w.grdList, frmPrintCashComm::ColRefNum, assessment);
            QVERIFY(row >= 0);
            w.grdList->setCurrentCell(row, 1);
        };
        choose();
        w.cmdPostPaid->click();
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ORNumber = 'OR8101' AND Posted = 0")), 0);
        // The slip the receipt was posted under has a number of its own. The assessment's number
        // stays on the paid rows, so the checks below use one or the other depending on the table
        // they read.
        const QString slip = c().scalar(L("SELECT MAX(RefNum) FROM LABORATORY..tbLabMaster WHERE ORNum = 'OR8101'")).toString().trimmed();
        QVERIFY(!slip.isEmpty() && slip != assessment);
        QCOMPARE(prints.size(), 2);

        // From the list: the request's row is still the chosen one.
        QVERIFY(w.cmdPrint->isEnabled());
        w.cmdPrint->click();
        // Printing from the list marks the paid rows, which are kept under the assessment's number
        // although the slip carries another.
        QCOMPARE(printedRows(assessment), 2);
        w.chkNotPrinted->click();  // the printed request shows again
        // The rows were hidden and shown again in between, so the request is looked up and chosen
        // afresh.
        choose();
        w.cmdPrintRequest->click();
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        QCOMPARE(prints.size(), 4);
        QCOMPARE(formSlips, 1);  // the slip posted, not the assessment beside it

        // Picks the lines of one band out of the text, by the word each line starts with, so a
        // check on the header cannot be met by text further down.
        const auto bands = [](const QString& text, const QString& band) {
            QStringList out;
            for (const QString& line : text.split(QLatin1Char('\n')))
                if (line.startsWith(band))
                    out << line;
            return out;
        };
        // The prints came in this order: slip and form from the entry window, then slip and form
        // from the list.
        const QString entrySlip = prints.at(0).second, entryForm = prints.at(1).second;
        const QString listSlip = prints.at(2).second, listForm = prints.at(3).second;
        QCOMPARE(prints.at(0).first, L("labchargeslip_newformat.rpt"));
        QCOMPARE(prints.at(2).first, L("labchargeslip_newformat.rpt"));
        QCOMPARE(prints.at(1).first, L("labrequestform.rpt"));
        QCOMPARE(prints.at(3).first, L("labrequestform.rpt"));

        // The charge slip: the walk-in's name, the profile and the exam, the
        // total paid; the list prints the same slip.
        QVERIFY2(bands(entrySlip, L("REPORT HEADER:")).value(0).contains(L("| JAVIER, NESTOR QUIJANO |")), qPrintable(entrySlip));
        QVERIFY2(entrySlip.contains(L("| ") + slip), qPrintable(entrySlip));
        QStringList slipLines;
        // A detail line reads "DETAIL: 33 | ...". The part before the first bar is taken and its
        // first 8 characters, the word with colon and blank, are dropped, which leaves "33".
        for (const QString& d : bands(entrySlip, L("DETAIL: ")))
            slipLines << d.section(L(" | "), 0, 0).mid(8);
        QCOMPARE(slipLines, (QStringList{L("33"), L("22")}));
        QVERIFY2(bands(entrySlip, L("REPORT FOOTER:")).value(0).startsWith(L("REPORT FOOTER: 2 line(s) | TOTAL | ") + paid),
                 qPrintable(entrySlip));
        // The two slips must agree in every character, so whoever prints from the list hands out
        // the same paper as the counter.
        QCOMPARE(listSlip, entrySlip);

        // The request forms: the walk-in, the receipt, every exam STAT.
        for (const QString& form : {entryForm, listForm}) {
            const QString header = bands(form, L("REPORT HEADER:")).value(0);
            QVERIFY2(header.contains(L("| JAVIER, NESTOR QUIJANO |")) && header.contains(L("| OR8101 |"))
                         && header.contains(L("| STAT | Request Type |")),
                     qPrintable(form));
            // The number of detail lines differs between the two forms, so each is compared with
            // its own footer count instead of a fixed number.
            const QStringList details = bands(form, L("DETAIL: "));
            QVERIFY2(!details.isEmpty(), qPrintable(form));
            for (const QString& d : details)
                QVERIFY2(d.endsWith(L("| STAT")), qPrintable(form));
            QVERIFY2(form.contains(L("REPORT FOOTER: ") + QString::number(details.size()) + L(" exam(s) requested")), qPrintable(form));
        }
        QVERIFY(bands(entryForm, L("DETAIL: ")).value(0).startsWith(L("DETAIL: 33 |")));
        QCOMPARE(bands(listForm, L("DETAIL: ")).size(), 5);  // the profile's four members and the exam

        // Request Cancellation (F8) takes no paid line back, though the
        // take-up posted them pending: every line shows as paid, a click on
        // one tags nothing and says where its money goes back, Select All
        // does the same (and is left unticked), and a cancellation of them
        // all asked for all the same is refused. Nothing is written.
        const QString idNum = c().scalar(L("SELECT MAX(IdNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {slip}).toString().trimmed();
        // The table a request is billed in depends on the patient's IdNum, so its name is worked
        // out from the posted line.
        const QString bill = databases::billTableFor(idNum);
        // Uses LIKE so that one query serves both needs: "%" adds up the whole slip and "22" a
        // single item. COALESCE turns the sum over no rows into 0.
        const auto billed = [&](const QString& item) {
            return Money::fromVariant(c().scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM ") + bill + L(" WHERE RefNum = ? AND ItemID LIKE ?"),
                                                 {slip, item}));
        };
        // A snapshot of all a cancellation could touch: the money billed, the cancellation rows,
        // the pending lines, the status of the paid rows and the refunds. Comparing it before and
        // after shows at once that nothing was written.
        const auto state = [&] {
            return QStringList{billed(L("%")).toString(),
                               c().scalar(L("SELECT COUNT(*) FROM LABORATORY..tbLabCancellation WHERE RefNum = ?"), {slip}).toString(),
                               c().scalar(L("SELECT COUNT(*) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND RequestStatus = 'X'"), {slip}).toString(),
                               c().scalar(L("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = ? AND COALESCE(Status, '') <> ''"),
                                          {assessment}).toString(),
                               c().scalar(L("SELECT COUNT(*) FROM LABORATORY..tbLabRefund WHERE RefNum = ?"), {slip}).toString()};
        };
        const Money paidMoney = Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {assessment}));
        const QStringList before = state();
        QCOMPARE(before.at(0), paidMoney.toString());   // the slip bills what was paid
        // Five request lines are pending: the four members of the profile and the single exam.
        QCOMPARE(before.at(2), L("5"));
        QList<corrections::TaggedLine> everyLine;
        {
            frmCancellation f8;
            f8.panel->txtCSNum->setText(slip);
            QVERIFY(f8.panel->LoadChargeSlip());
            // Cleared after the slip is loaded, so that the messages counted below come from the
            // tagging alone.
            prompts->clear();
            int examRow = -1;
            for (int row = 0; row < f8.panel->grdRequests->rowCount(); ++row) {
                QCOMPARE(f8.panel->cell(row, 6), L("Paid"));
                if (f8.panel->cell(row, 2) == L("22"))
                    examRow = row;
                // Every line is collected by hand although the window lets none be tagged, in
                // order to ask the cancelling code directly further down.
                everyLine << corrections::TaggedLine{f8.panel->cell(row, 7), L("X"), QString()};
            }
            QCOMPARE(everyLine.size(), 5);
            f8.panel->toggleTag(examRow);
            f8.panel->chkSelectAll->setChecked(true);
            QVERIFY(!f8.panel->HasTaggedRows());
            QVERIFY(!f8.panel->chkSelectAll->isChecked());
            QVERIFY(!f8.cmdCancel->isEnabled());
            // Two equal messages, one for the click on the exam and one for Select All. The five
            // lines it covers do not each bring their own.
            QCOMPARE(prompts->texts(), QStringList(2, databases::paidOnReceiptRefusal(L("OR8101"))));
            QVERIFY(prompts->lastText().contains(L("Credit Memo")));
        }
        corrections::CancelRun run;
        run.chargeSlip = slip;
        run.employee = L("1001");
        // The run needs a supervisor's clearance. It is obtained with a valid password, so that a
        // refusal can be due only to the receipt and not to a missing right.
        run.clearance = suite::checkSupervisor(c(), L("1001"), L("lab1001"), corrections::clearanceDept(), corrections::clearanceRight()).clearance;
        run.reason = L("WRONG EXAM");
        run.lines = everyLine;
        const corrections::CancelOutcome refusedRun = corrections::cancelRequests(c(), run);
        // Passing over paid lines is not an error: the run ends normally, cancels nothing and
        // gives the reason once for all five lines.
        QVERIFY2(refusedRun.error.isEmpty(), qPrintable(refusedRun.error));
        QVERIFY(refusedRun.cancelled.isEmpty());
        QCOMPARE(refusedRun.passedOver, QStringList{databases::paidOnReceiptRefusal(L("OR8101"))});
        QCOMPARE(state(), before);
        prompts->clear();

        // One line refunded from the posted slip: the exam's paid row (kept
        // under the assessment's number) is marked refunded, the profile's
        // stays paid, and the refund gives back what was paid for the exam.
        const QString examPaid = Money::fromVariant(c().scalar(L("SELECT Amount FROM BILLING..tbCashAssessment WHERE RefNum = ? AND ItemID = '22'"),
                                                               {assessment})).toString();
        // Measured before and after, and only the difference is used, because the table may
        // already hold refunds of this exam.
        const auto refunded = [&] {
            return Money::fromVariant(c().scalar(L("SELECT COALESCE(SUM(Refund), 0) FROM BILLING..tbCashCMAdvice WHERE ItemID = '22'")));
        };
        const Money refundedBefore = refunded();
        // Answers the password question the refund asks. It also keeps a list of what it was
        // asked, which must hold one entry at the end.
        auto supervisor = std::make_shared<test::FakeSupervisorCheck>();
        supervisor->connection = m_db->connection();
        supervisor->password = L("lab1001");
        modMain().SupervisorCheck = supervisor;
        {
            frmCashCancellationRequest refund;
            refund.panel->txtCSNum->setText(slip);
            QVERIFY(refund.panel->LoadChargeSlip());
            int tagged = 0;
            // Only the line of exam 22 is tagged. The count must be 1, and the text gathered below
            // serves only to show the grid's content if it is not.
            for (int row = 0; row < refund.panel->grdRequests->rowCount(); ++row)
                if (refund.panel->cell(row, 2) == L("22")) {
                    refund.panel->toggleTag(row);
                    ++tagged;
                }
            QStringList seen;
            for (int row = 0; row < refund.panel->grdRequests->rowCount(); ++row)
                seen << refund.panel->cell(row, 0) + L("/") + refund.panel->cell(row, 1) + L("/") + refund.panel->cell(row, 2) + L("/") + refund.panel->cell(row, 3);
            QVERIFY2(tagged == 1, qPrintable(seen.join(L(" ; ")) + L(" | ") + prompts->texts().join(L(" / "))));
            refund.cmdCancel_Click();
        }
        QCOMPARE(supervisor->asked.size(), 1);
        const auto statusOf = [&](const char* item) {
            return c().scalar(L("SELECT COALESCE(Status, '') FROM BILLING..tbCashAssessment WHERE RefNum = ? AND ItemID = ?"),
                              {assessment, L(item)}).toString().trimmed();
        };
        // The paid row is found by the assessment's number, not the slip's. The exam's is marked F
        // while the profile's status stays empty.
        QCOMPARE(statusOf("22"), L("F"));
        QCOMPARE(statusOf("33"), QString());
        QCOMPARE((refunded() - refundedBefore).toString(), examPaid);
        // The money: the exam's bill line nets to nothing and its refund row
        // gives back what was paid for it; the profile stays billed and
        // unrefunded; nothing was cancelled.
        QCOMPARE(billed(L("22")).toString(), L("0.00"));
        // What is left on the bill for the profile is the whole payment less the exam's share.
        QCOMPARE(billed(L("33")).toString(), (paidMoney - Money::fromText(examPaid)).toString());
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND ItemID = '22'"), {slip}))
                     .toString(),
                 examPaid);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("RefNum = ? AND ItemID <> '22'"), {slip}), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("RefNum = ?"), {slip}), 0);
        // A refund closes the request line with status C and adds no row to the cancellation
        // table, so the two ways of taking a request back stay apart.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = ? AND ItemID = '22' AND RequestStatus = 'C'"), {slip}), 1);
    }

    // One receipt paid two assessments; its take-up posts them as one slip,
    // and that slip printed from the list acknowledges both: every row of
    // the receipt is marked printed and leaves the list, so that no second
    // original is printed from the other assessment's rows.
    void receiptOfTwoAssessmentsIsAcknowledgedWhole()
    {
        ui::ScopedScriptedPrompts prompts;
        // One exam in the first assessment and two in the second, so the counts of 1 and 2 below
        // show which rows belong to which.
        const QString first = assessWalkIn({L("22")});
        const QString second = assessWalkIn({L("27"), L("26")});
        QVERIFY2(!first.isEmpty() && !second.isEmpty() && first != second, qPrintable(prompts->texts().join(L(" / "))));
        // One receipt number on both assessments: the cashier was paid for the two together.
        m_db->connect()->execute(L("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR8201' WHERE RefNum IN (?, ?)"), {first, second});
        frmPrintCashComm w;
        // The row of the first is chosen, yet all three exams are posted, since the take-up works
        // by receipt.
        takeUp(w, first);
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ORNumber = 'OR8201' AND Posted = 0")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("ORNum = 'OR8201'")), 3);
        // The list has one row per item. Taking the receipt up does not mark it printed, so all
        // three rows are still shown.
        QCOMPARE(column(w.grdList, frmPrintCashComm::ColRefNum, true).count(first), 1);
        QCOMPARE(column(w.grdList, frmPrintCashComm::ColRefNum, true).count(second), 2);

        QStringList printed;
        {
            ui::ScopedModalHandler h([&](QWidget* v) {
                if (qobject_cast<frmReportViewer*>(v) && CurrentReport())
                    printed << CurrentReport()->parameter(L("ChargeSlip")).toText();
                return 0;
            });
            // Printed from the second assessment's row, while the take-up started from the first.
            // The rows of both must be marked either way.
            w.grdList->setCurrentCell(rowOf(w.grdList, frmPrintCashComm::ColRefNum, second), 1);
            w.cmdPrint->click();
        }
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printedRows(first), 1);
        QCOMPARE(printedRows(second), 2);
        const QStringList shown = column(w.grdList, frmPrintCashComm::ColRefNum, true);
        QVERIFY2(!shown.contains(first) && !shown.contains(second), qPrintable(shown.join(L(","))));
        // The log line names the assessment whose row was chosen for the print.
        QCOMPARE(logLines(L("ACK CASH-CS ") + second), 1);
    }

    // A receipt already taken up: Post Paid Items on its row, or Process in
    // the paid list searched for it, says so instead of an empty list and
    // silence.
    void processOnATakenUpReceiptSaysSo_data()
    {
        // Two ways to reach a receipt that is already posted: from its row in the printing window,
        // or by searching for it in the paid list, where it no longer appears. The answer must be
        // the same message.
        QTest::addColumn<bool>("fromPaidList");
        QTest::newRow("post paid items") << false;
        QTest::newRow("process") << true;
    }
    void processOnATakenUpReceiptSaysSo()
    {
        QFETCH(bool, fromPaidList);
        ui::ScopedScriptedPrompts prompts;
        const QString assessment = assessWalkIn({L("22")});
        QVERIFY(!assessment.isEmpty());
        m_db->connect()->execute(L("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR8301' WHERE RefNum = ?"), {assessment});
        frmPrintCashComm w;
        takeUp(w, assessment);
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ORNumber = 'OR8301' AND Posted = 0")), 0);
        // Counted before the second attempt, to show afterwards that the receipt was not posted
        // twice.
        const int masters = test::countRows(c(), L("LABORATORY..tbLabMaster"), L("ORNum = 'OR8301'"));
        QCOMPARE(masters, 1);

        QStringList opened;
        // This handler takes over from the one inside takeUp(), which ended with that call. It
        // notes any window that still opens, and there should be none.
        ui::ScopedModalHandler h([&](QWidget* v) {
            opened << v->objectName();
            return 0;
        });
        if (fromPaidList) {
            frmCashCommunication list;
            list.txtSearch->setText(L("OR8301"));
            list.LoadList();
            // The search gives no rows, so Process has no line to work on and must go by the
            // receipt number in the search box.
            QCOMPARE(list.grdListing->rowCount(), 0);
            list.cmdProcess->click();
        } else {
            w.grdList->setCurrentCell(rowOf(w.grdList, frmPrintCashComm::ColRefNum, assessment), 1);
            // The button stays available for a posted receipt: the row is still listed until its
            // slip is printed, and the message is the answer to pressing it.
            QVERIFY(w.cmdPostPaid->isEnabled());
            w.cmdPostPaid->click();
        }
        QCOMPARE(prompts->texts(), QStringList{cash::alreadyTakenUpMessage(L("OR8301"))});
        QVERIFY(prompts->lastText().contains(L("have been taken up already")));
        QCOMPARE(opened, QStringList());
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("ORNum = 'OR8301'")), masters);
    }

    // The request form of a walk-in is found from its assessment; a form not
    // found says so and marks nothing.
    void requestFormOfAWalkIn()
    {
        ui::ScopedScriptedPrompts prompts;
        frmPrintCashComm w;
        const int row = rowOf(w.grdList, frmPrintCashComm::ColRefNum, L("C1191L"));
        {
            // Answers a recordset with a column but no rows, as when no patient is found. It lasts
            // for this block only, and the real procedure is back for the second print.
            ScopedProcedure none({L("LABORATORY.Lab_Get_PatientInfo_RequestForm"), 1, 2, false,
                                  [](Connection&, const ProcArgs&) { return Recordset({L("IdNum")}); }});
            w.grdList->setCurrentCell(row, 1);
            w.cmdPrintRequest_Click();
            QCOMPARE(prompts->lastText(), L("Request Form not found!"));
            QCOMPARE(prompts->shown().last().title, L("No Request Form"));
            QCOMPARE(printedRows(L("C1191L")), 0);
            QCOMPARE(logLines(L("ACK CASH-RF C1191L")), 0);
        }
        QString patient;
        {
            ui::ScopedModalHandler h([&](QWidget* v) {
                if (auto* form = qobject_cast<frmRequestForm*>(v))
                    patient = form->txtPatientName->text();
                // The form is closed as rejected and the request counts as acknowledged all the
                // same. What matters is that a form was found and shown.
                return int(QDialog::Rejected);
            });
            w.grdList->setCurrentCell(rowOf(w.grdList, frmPrintCashComm::ColRefNum, L("C1191L")), 1);
            w.cmdPrintRequest_Click();
        }
        QCOMPARE(patient, L("CRUZ, ARNOLD DE LEON"));
        QCOMPARE(printedRows(L("C1191L")), 1);
        QCOMPARE(logLines(L("ACK CASH-RF C1191L")), 1);
        // With "0" and no number the procedure lists the patient's slips, and with "1" and a
        // number it gives the lines of that slip. C1191L is found both ways though it was never
        // taken up.
        const Recordset slips = c().call(L("Lab_Get_RequestFormInfo"), {L("W2"), QString(), L("0")});
        QCOMPARE(slips.rowCount(), 1);
        QCOMPARE(slips.first().text(L("RefNum")), L("C1191L"));
        QCOMPARE(c().call(L("Lab_Get_RequestFormInfo"), {L("W2"), L("C1191L"), L("1")}).rowCount(), 1);
    }

    // The package list's header, the stamp of the logbook rows, the log
    // line, and the closing once nothing is left.
    void packageRequestIsStamped()
    {
        ui::ScopedScriptedPrompts prompts;
        // One request, although the logbook has two rows for it: the poll counts requests, while
        // the window lists the rows.
        QCOMPARE(c().call(L("Lab_CheckCommPackages")).first().integer(L("TotalRequests")), 1);
        QString heading, name, package, admission;
        int rows = 0;
        bool closed = false;
        {
            ui::ScopedModalHandler h([&](QWidget* v) {
                // The handler is called for the request window and, from within PrintChargeSlip(),
                // for the report viewer. Anything that is not the request window is accepted, so
                // that the print goes through.
                auto* win = qobject_cast<frmPrepaidRequest*>(v);
                if (!win)
                    return int(QDialog::Accepted);  // the charge slip's viewer
                heading = win->lblHeader->text();
                rows = win->grdPendingList->rowCount();
                name = win->lblPatientName->text();
                package = win->lblProcedure->text();
                admission = win->lblAdmNo->text();
                // The window should close by itself once the last request is stamped, so its
                // finished signal is watched instead of its result.
                QObject::connect(win, &QDialog::finished, win, [&] { closed = true; });
                win->PrintChargeSlip();
                return int(QDialog::Rejected);
            });
            (*findOpener(L("frmPrepaidRequest.LoadPackageRequests")))(QVariantMap());
        }
        QCOMPARE(heading, L("Package Requests"));
        QCOMPARE(rows, 2);
        QCOMPARE(name, L("MENDOZA, RAFAEL TORRES"));
        QCOMPARE(package, L("LAPAROSCOPIC CHOLECYSTECTOMY PACKAGE"));
        QCOMPARE(admission, L("26001203"));
        QCOMPARE(stampedRows(L("LB2600951")), 2);
        QCOMPARE(logLines(L("ACK PACKAGE-CS LB2600951")), 1);
        QCOMPARE(prompts->lastText(), L("All requests have been processed."));
        // The package list gives its closing message without a title. The prepaid list, tested
        // below, puts its own heading there.
        QCOMPARE(prompts->shown().last().title, QString());
        QCOMPARE(c().call(L("Lab_CheckCommPackages")).first().integer(L("TotalRequests")), 0);
        QVERIFY(closed);

        // Nothing left: the message, and the window does not come up.
        prompts->clear();
        bool shown = false;
        ui::ScopedModalHandler h([&](QWidget*) { shown = true; return int(QDialog::Rejected); });
        (*findOpener(L("frmPrepaidRequest.LoadPackageRequests")))(QVariantMap());
        // The message comes before any window, so an empty list does not flash up first.
        QVERIFY(!shown);
        QCOMPARE(prompts->texts(), QStringList{L("All requests have been processed.")});
    }

    // The prepaid list: the exam under "Package", the request form stamps
    // by its number, and the empty list's message carries its title.
    void prepaidRequest()
    {
        ui::ScopedScriptedPrompts prompts;
        // This poll answers one row per waiting request, not a total, so the rows are counted.
        QCOMPARE(c().call(L("Lab_Prepaid_CheckRequest"), {L("LB")}).rowCount(), 1);
        frmPrepaidRequest w;
        QVERIFY(w.LoadList(frmPrepaidRequest::List::Prepaid));
        QCOMPARE(w.lblHeader->text(), L("Prepaid Requests"));
        QCOMPARE(w.lblPatientName->text(), L("GARCIA, ANA DIZON"));
        // The label repeats the exam of the first row in the grid, the one chosen after loading.
        QCOMPARE(w.lblProcedure->text(), w.grdPendingList->item(0, frmPrepaidRequest::ColProcedure)->text());
        QCOMPARE(w.lblRefnum->text(), L("C1196L"));
        QCOMPARE(w.txtBdate->text(), L("06/15/1990"));
        int forms = 0;
        {
            ui::ScopedModalHandler h([&](QWidget* v) {
                forms += qobject_cast<frmRequestForm*>(v) != nullptr;
                return int(QDialog::Rejected);
            });
            // A double click on the row is the way to the request form, as PrintChargeSlip() is
            // the way to the slip. The form is rejected here and the request is stamped all the
            // same.
            w.grdPendingList_DblClick();
        }
        QCOMPARE(forms, 1);
        QCOMPARE(stampedRows(L("C1196L")), 1);
        // The log remark reads PACKAGE for a prepaid request too; RF tells the form from the CS of
        // a charge slip.
        QCOMPARE(logLines(L("ACK PACKAGE-RF C1196L")), 1);
        QCOMPARE(prompts->lastText(), L("All requests have been processed."));
        QCOMPARE(prompts->shown().last().title, L("Prepaid Requests"));
        QCOMPARE(c().call(L("Lab_Prepaid_CheckRequest"), {L("LB")}).rowCount(), 0);
    }

    // A row without a charge-slip number: both prints refuse it.
    void rowWithoutNumberIsRefused()
    {
        ui::ScopedScriptedPrompts prompts;
        c().execute(L("DELETE FROM STATION..tbNurseLogbook WHERE RefNum = 'LB2600951'"));
        // Takes the place of the demo's package request: a row of the same admission with an empty
        // charge slip number. It can be listed, but nothing could be stamped by its number.
        c().execute(L("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RequestDate, RevenueID, RefNum) "
                      "VALUES ('100235', '26001203', '22', 120, 1, ?, 'LB', '')"),
                    {kNow});
        frmPrepaidRequest w;
        QVERIFY(w.LoadList(frmPrepaidRequest::List::Package));
        bool viewer = false;
        ui::ScopedModalHandler h([&](QWidget*) { viewer = true; return int(QDialog::Rejected); });
        // The slip and the form are tried one after the other. Each has to refuse with the same
        // message before any viewer opens, hence the list of two equal texts.
        w.PrintChargeSlip();
        w.grdPendingList_DblClick();
        QCOMPARE(prompts->texts(), QStringList(2, L("Request not valid for printing.")));
        QCOMPARE(prompts->shown().last().title, L("Message"));
        QVERIFY(!viewer);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'ACK PACKAGE%'")), 0);
    }

    // A list that cannot be read says why, and no window comes up.
    void failingListShowsItsError()
    {
        ui::ScopedScriptedPrompts prompts;
        // Makes the list's own procedure throw. The text given here must reach the user unchanged,
        // with the exclamation icon.
        ScopedProcedure failing({L("LABORATORY.Lab_Package_SearchRequest"), 0, 1, false, [](Connection&, const ProcArgs&) -> Recordset {
                                     throw DbError(L("The logbook is locked."));
                                 }});
        bool shown = false;
        ui::ScopedModalHandler h([&](QWidget*) { shown = true; return int(QDialog::Rejected); });
        (*findOpener(L("frmPrepaidRequest.LoadPackageRequests")))(QVariantMap());
        QVERIFY(!shown);
        QCOMPARE(prompts->texts(), QStringList{L("The logbook is locked.")});
        QCOMPARE(prompts->shown().last().icon, ui::Icon::Exclamation);
    }

    // The two cases name the patient differently: a walk-in by hospital number, W2, and a package
    // request by admission number, 26001203. One template has to print both.
    void chargeSlips_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("chargeSlip");
        QTest::newRow("paid walk-in") << L("LabChargeslip_NewFormat_WalkIn.txt") << L("W2") << L("C1191L");
        QTest::newRow("package request") << L("LabChargeslip_NewFormat_Package.txt") << L("26001203") << L("LB2600951");
    }
    void chargeSlips()
    {
        QFETCH(QString, golden);
        QFETCH(QString, patient);
        QFETCH(QString, chargeSlip);
        // Rendered straight from the template, with no window involved, so nothing is marked or
        // logged. The four parameters go by position: address, copy text, patient and charge slip
        // number.
        test::compareGolden(QStringLiteral(LAB_CASH_TEST_DIR "/golden"), golden,
                            reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR),
                                                                    L("LabChargeslip_NewFormat.rpt"), L("Laboratory"),
                                                                    {L("RIZAL AVENUE, SAN PABLO CITY"), L("Original Copy"), patient,
                                                                     chargeSlip})));
    }
};

// Supplies the main for this class; the generated moc code has to follow in the same unit, since
// the class is defined in a .cpp.
LAB_TEST_MAIN(TestCashCommunication)
#include "tst_cashcomm.moc"
