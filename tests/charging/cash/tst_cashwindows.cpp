// The assessment list and the package-deal assessment window driven as a
// user would: the list from the main window's opener, the name search in
// upper case, the sort, the hidden revoke and reprint; the package window's
// look-ups, saves and closing.
#include "charging/cash/frmassessmentpackage.h"
#include "charging/cash/frmlistassessment.h"
#include "mainwindow/openers.h"
#include "platform/db/procedures.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "suite/codesearch_component.h"
#include "suite/factory.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

// The one current time for the whole suite: init pins the database clock to it, and the
// closed-bill test uses it as the billing date. Expectations about today's list depend on it.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// The exam search answering one exam, as the package box's search does.
class FakeExamSearch : public suite::IExamSearch {
public:
    // Public so that a test can swap the answer. The search ignores its arguments, so whatever
    // code a box holds, the window gets this row back.
    Recordset answer{{"LabExamID", "LabExam"}, {{"103", "EXECUTIVE CHECK-UP PACKAGE"}}};
    Recordset showSearchForm(int, const QString&, const QString&) override { return answer; }
};

// An admission the patient search settles on.
class FakePatientSearch : public suite::IPatientSearch {
public:
    // Stays true in these tests, so the refusal of the confined patient comes from the Admission
    // fields and not from a failed look-up.
    bool found = true;
    bool InitConnection(const ConnectionPtr&, const QString&) override { return true; }
    bool ValidateAdmission(const QString&) override { return found; }
};

// Cell texts of one column from top to bottom. A cell without an item gives an empty string
// instead of being left out, so an index in the result is also the grid row; the revoke tests use
// indexOf that way to find their row.
QStringList column(QTableWidget* g, int col)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, col) ? g->item(r, col)->text() : QString());
    return out;
}

// LAB_WRITE_SHOTS=<folder> keeps a picture of the window to look at.
void shot(QWidget* w, const QString& name)
{
    // With the variable unset or empty nothing is grabbed and no file is written. QPixmap::save
    // does not create folders, so the folder has to exist beforehand.
    const QString dir = qEnvironmentVariable("LAB_WRITE_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Sends Return straight to the given widget, whichever one has the focus. The key events are
// delivered before the call returns, so the tests check the window right after it.
void enter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

} // namespace

class TestCashWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared between the test and the component factory, so a change a test makes to the admission
    // is seen at the window's next look-up, even when the window is already open.
    std::shared_ptr<FakePatientSearch> m_admissions = std::make_shared<FakePatientSearch>();
    // Keeps the fake patient search registered for as long as it lives. Its factory captures this
    // and reads m_admissions when called, so it hands out the object of the current test.
    std::unique_ptr<suite::ScopedComponent> m_patientSearch;
    Connection& c() { return m_db->conn(); }

private slots:
    // Qt Test runs this before every test function and every data row, so each of them starts from
    // untouched demo data: a revoke in one row of revokeFromTheList is not seen by the next.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        // Pinned before the demo data is loaded and before any window opens, so times read from
        // this connection's clock are kNow from the start.
        c().pinClock(kNow);
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        modMain().CurrentUser = user;
        // The real code search on the test database, unlike the exam and patient searches, which
        // are fakes. The doctor code D015 is therefore looked up in the demo data.
        auto codes = std::make_shared<suite::clsCodeSearch>();
        codes->Connection = m_db->connection();
        modMain().CodeSearch = codes;
        modMain().ExamSearch = std::make_shared<FakeExamSearch>();
        m_admissions = std::make_shared<FakePatientSearch>();
        m_patientSearch = std::make_unique<suite::ScopedComponent>(suite::kPatientSearchClass, [this] { return m_admissions; });
    }
    // Runs after a failed test too. The session holds the database's connection, so it is reset
    // before the database is destroyed.
    void cleanup()
    {
        m_patientSearch.reset();
        resetModMain();
        m_db.reset();
    }

    // The main window's item opens the list; today's assessments under
    // word headings, the commands on screen, the hidden two hidden.
    void listOpensFromTheMainWindow()
    {
        const auto opener = findOpener(QStringLiteral("frmListAssessment"));
        QVERIFY(opener.has_value());
        QStringList numbers, headings;
        QSize size;
        bool hiddenStayHidden = false;
        {
            // The handler receives the window in place of a user at a modal dialog. It only
            // collects values, and the checks follow outside: QVERIFY and QCOMPARE leave the
            // enclosing function with a plain return, which a lambda returning int cannot contain.
            ui::ScopedModalHandler h([&](QWidget* w) {
                auto* list = qobject_cast<frmListAssessment*>(w);
                numbers = column(list->mfgrdPatient, 3);
                for (int col = 0; col < list->mfgrdPatient->columnCount(); ++col)
                    headings << list->mfgrdPatient->horizontalHeaderItem(col)->text();
                // The larger of the wanted and the actual size in each direction, so a window
                // squeezed below its size hint still fails the 1366 by 768 check.
                size = w->sizeHint().expandedTo(w->size());
                // isHidden tells whether a button was itself hidden, so it works before the window
                // is shown; isVisible would be false for all three at this point.
                hiddenStayHidden = list->cmdPrint->isHidden() && list->cmdRevoke->isHidden() && !list->cmdCancel->isHidden();
                w->show();
                shot(w, QStringLiteral("frmListAssessment"));
                return 0;
            });
            (*opener)({});
        }
        QCOMPARE(numbers, (QStringList{"C1193L", "C1192L", "C1191L", "C1190L"}));
        QCOMPARE(headings, (QStringList{"Patient Name", "Patient No.", "Date Assessed", "Assessment No.", "Amount", "Status"}));
        QVERIFY(size.width() <= 1366 && size.height() <= 768);
        QVERIFY(hiddenStayHidden);
    }

    // Letters appear in upper case and Enter searches with them; a search
    // without a match keeps the list and says nothing.
    void searchByName()
    {
        ui::ScopedScriptedPrompts prompts;
        frmListAssessment w;
        // Typed key by key in small letters, so the change to upper case has to happen in the
        // field itself while the user types.
        QTest::keyClicks(w.txtAssesNo, QStringLiteral("javier"));
        QCOMPARE(w.txtAssesNo->text(), QStringLiteral("JAVIER"));
        enter(w.txtAssesNo);
        // C1180L is not among the four numbers the list opens with, so the name search reaches
        // beyond today's assessments.
        QCOMPARE(column(w.mfgrdPatient, 3), QStringList{"C1180L"});
        // The quote and the percent sign are special in SQL text and in LIKE patterns. Here they
        // must neither raise an error nor match every name.
        w.txtAssesNo->setText(QStringLiteral("NOBODY'S %"));
        w.cmdSearch_Click();
        QCOMPARE(column(w.mfgrdPatient, 3), QStringList{"C1180L"});
        QVERIFY(prompts->shown().isEmpty());
    }

    // A double-click on a heading sorts every data row ascending on that
    // column, numbers by their value; again sorts ascending again.
    void sortsOnAColumn()
    {
        // Chosen so that sorting as text would give another order: as text C57L comes after C1193L
        // and 1,500.00 before 120.00, while by value 57 comes first and 1500 last.
        c().execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, TransDate, HospNum, RefNum) "
                                   "VALUES ('ABAD, LEA', '22', 1500, getdate(), 'W10', 'C57L')"));
        frmListAssessment w;
        w.DoColumnSort(3);
        QCOMPARE(column(w.mfgrdPatient, 3), (QStringList{"C57L", "C1190L", "C1191L", "C1192L", "C1193L"}));
        w.DoColumnSort(4);
        QCOMPARE(column(w.mfgrdPatient, 4), (QStringList{"120.00", "250.00", "270.00", "520.00", "1,500.00"}));
        // A sort that switched direction on the second call would put 1,500.00 first here.
        w.DoColumnSort(4);
        QCOMPARE(column(w.mfgrdPatient, 4).first(), QStringLiteral("120.00"));
        // C57L was inserted at the current time, later than the demo rows of the day, so by date
        // it moves from first place to last.
        w.DoColumnSort(2);
        QCOMPARE(column(w.mfgrdPatient, 3).first(), QStringLiteral("C1190L"));
        QCOMPARE(column(w.mfgrdPatient, 3).last(), QStringLiteral("C57L"));
        // Emits the heading's own signal instead of calling DoColumnSort, which also checks that
        // the heading is connected to the sort.
        emit w.mfgrdPatient->horizontalHeader()->sectionDoubleClicked(0);
        QCOMPARE(column(w.mfgrdPatient, 0).first(), QStringLiteral("ABAD, LEA"));
    }

    void emptyDayShowsAnEmptyList()
    {
        c().execute(QStringLiteral("DELETE FROM BILLING..tbCashAssessment"));
        ui::ScopedScriptedPrompts prompts;
        frmListAssessment w;
        QCOMPARE(w.mfgrdPatient->rowCount(), 0);
        // With no rows there is no assessment to act on, so both commands must return before any
        // question or message.
        w.cmdRevoke_Click();
        w.cmdPrint_Click();
        QVERIFY(prompts->shown().isEmpty());
    }

    // The revoke by the status of the row: paid and revoked refused with
    // their messages, an unpaid one revoked after the question.
    void revokeFromTheList_data()
    {
        // statusShown is what the grid cell is made to display, not what the table stores. The
        // last row sets the two apart: the grid shows an unpaid entry while the table already has
        // an OR number, so the refusal can only come from reading the database again.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("statusShown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("revoked");
        QTest::newRow("unpaid") << "C1190L" << "" << "Data is Successfully Revoked." << true;
        QTest::newRow("paid") << "C1191L" << "OR 778812" << "Entry is already Paid." << false;
        QTest::newRow("revoked") << "C1192L" << "REVOKED" << "Entry is already Revoked." << false;
        QTest::newRow("revoked, small letters") << "C1192L" << "revoked" << "Entry is already Revoked." << false;
        QTest::newRow("listed unpaid, paid since") << "C1193L" << "" << "Entry is already Paid." << false;
    }
    void revokeFromTheList()
    {
        QFETCH(QString, number);
        QFETCH(QString, statusShown);
        QFETCH(QString, message);
        QFETCH(bool, revoked);
        ui::ScopedScriptedPrompts prompts;
        frmListAssessment w;
        const int row = column(w.mfgrdPatient, 3).indexOf(number);
        w.mfgrdPatient->item(row, 5)->setText(statusShown);
        w.mfgrdPatient->setCurrentCell(row, 0);
        // Paid through a second connection after the list was filled, as another workstation would
        // do it, so the open window still shows the old status.
        if (number == QLatin1String("C1193L"))
            m_db->connect()->execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET ORNumber = '779001' WHERE RefNum = 'C1193L'"));
        // Queued for every row, the refused ones included, because the question comes before the
        // status is judged: the first prompt is always the question and the last one the outcome.
        prompts->answer(ui::Answer::Yes);
        w.cmdRevoke_Click();
        QCOMPARE(prompts->shown().first().text, QStringLiteral("Are you sure you want to CANCEL request/s?"));
        QCOMPARE(prompts->shown().first().defaultAnswer, ui::Answer::No);
        QCOMPARE(prompts->lastText(), message);
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Message"));
        const int revokedRows = test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = ? AND Status = 'R'"), {number});
        // C1192L is revoked in the demo data already, so its rows count as revoked although this
        // run refused it. For C1191L and C1193L the count must stay zero.
        QCOMPARE(revokedRows > 0, revoked || number == QLatin1String("C1192L"));
        // Only a revoke that went through accepts the dialog; after a refusal the result is still
        // Rejected, the value a QDialog starts with.
        QCOMPARE(w.result(), revoked ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void revokeAnsweredNoSendsNothing()
    {
        ui::ScopedScriptedPrompts prompts;
        frmListAssessment w;
        w.mfgrdPatient->setCurrentCell(column(w.mfgrdPatient, 3).indexOf(QStringLiteral("C1190L")), 0);
        prompts->answer(ui::Answer::No);
        w.cmdRevoke_Click();
        QCOMPARE(prompts->shown().size(), 1);
        // One and not zero: the row left is C1192L, revoked in the demo data.
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("Status = 'R'")), 1);
    }

    // A walk-in, the doctor by code, the package by code: the members
    // priced in class A, saved under a new number, the window ready for the
    // next patient.
    void packageSavedForAWalkIn()
    {
        ui::ScopedScriptedPrompts prompts;
        frmAssessmentPackage w;
        w.show();
        QVERIFY(!w.cmdRequestEntry[0]->isEnabled());
        // The same field takes the patient's number and then shows the name: after Enter, W5 moves
        // to txtHospNum and the full name replaces it here.
        QTest::keyClicks(w.txtLName, QStringLiteral("w5"));
        QCOMPARE(w.txtLName->text(), QStringLiteral("W5"));
        enter(w.txtLName);
        QCOMPARE(w.txtHospNum->text(), QStringLiteral("W5"));
        QCOMPARE(w.txtLName->text(), QStringLiteral("HERNANDEZ, ROMEO SALAZAR"));
        QCOMPARE(w.txtRoomClassId->text(), QStringLiteral("A"));
        QVERIFY(w.txtDoctorID->isEnabled() && w.cboTransplant->isEnabled());
        w.txtDoctorID->setText(QStringLiteral("D015"));
        enter(w.txtDoctorID);
        QVERIFY(w.txtDoctor->text().startsWith(QStringLiteral("DR. ")));
        w.cboDialysis->setCurrentIndex(1);
        w.txtPackageCode->setText(QStringLiteral("103"));
        enter(w.txtPackageCode);
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        // Column 1 holds the exam codes, one row for each of the eight members of package 103.
        QCOMPARE(column(w.grdInput, 1), (QStringList{"1", "22", "33", "27", "28", "35", "57", "58"}));
        QVERIFY(!w.txtPackageCode->isEnabled());
        QVERIFY(w.cmdRequestEntry[0]->isEnabled());
        // Kept now because a successful save clears the window and sets this label back to 0.00;
        // the stored total is compared with it afterwards.
        const QString gross = w.lblRequestEntry[5]->text();
        shot(&w, QStringLiteral("frmAssessmentPackage"));
        QCOMPARE(w.lblRequestEntry[4]->text(), gross);

        w.cmdRequestEntry_Click(0);
        // The slip counter stands at 1200 in the demo data, so the first number drawn is 1201.
        QCOMPARE(w.AssessmentNumber(), QStringLiteral("C1201L"));
        const Recordset rows = c().query(QStringLiteral("SELECT SUM(Amount) AS Total, MAX(Dialysis) AS Dialysis, COUNT(*) AS Items "
                                                        "FROM BILLING..tbCashAssessment WHERE RefNum = 'C1201L'"));
        QCOMPARE(rows.first().money(QStringLiteral("Total")).toDisplay(), gross);
        QCOMPARE(rows.first().integer(QStringLiteral("Dialysis")), 1);
        // Ready for the next patient.
        QCOMPARE(w.txtLName->text(), QString());
        QVERIFY(w.txtPackageCode->isEnabled());
        QVERIFY(!w.cmdRequestEntry[0]->isEnabled());
        QCOMPARE(w.lblRequestEntry[5]->text(), QStringLiteral("0.00"));
        w.SkipExitPrompt = true;
    }

    // Refusals before anything is drawn: no patient, no entries; a package
    // whose member is not in the exam list.
    void packageRefusals()
    {
        ui::ScopedScriptedPrompts prompts;
        frmAssessmentPackage w;
        w.txtPackageCode->setText(QStringLiteral("103"));
        enter(w.txtPackageCode);
        // Called directly, since the button is disabled without a patient and a click would not
        // reach the handler.
        w.cmdRequestEntry_Click(0);
        QCOMPARE(prompts->lastText(), QStringLiteral("You have to fill in Patient's Information first!"));

        // Points one member of package 103 at a code with no exam. The package must then be
        // refused as a whole, with none of its other members left in the grid.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabProfileDetail SET ExamID = 'GONE' WHERE ProfileID = '103' AND ExamID = '27'"));
        w.ClearEntry();
        w.txtLName->setText(QStringLiteral("W5"));
        enter(w.txtLName);
        w.txtPackageCode->setText(QStringLiteral("103"));
        enter(w.txtPackageCode);
        QVERIFY(prompts->lastText().contains(QStringLiteral("GONE")));
        // Joining the column makes any blank rows compare as one empty string, so the check does
        // not depend on how many rows an empty grid keeps.
        QCOMPARE(column(w.grdInput, 1).join(QString()), QString());
        QVERIFY(w.txtPackageCode->isEnabled());
        QVERIFY(!w.cmdRequestEntry[0]->isEnabled());
        // Still the demo value: the refusals used up no assessment number.
        QCOMPARE(c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(), qint64(1200));

        // Not a package.
        static_cast<FakeExamSearch*>(modMain().ExamSearch.get())->answer = Recordset({"LabExamID", "LabExam"}, {{"22", "FASTING BLOOD SUGAR"}});
        enter(w.txtPackageCode);
        QCOMPARE(prompts->lastText(), QStringLiteral("You can only choose for Packaged exams."));
        w.SkipExitPrompt = true;
    }

    // A confined patient whose account is billed is refused with the
    // closed-bill message and opens nothing.
    void confinedPatientWithAClosedBill()
    {
        m_admissions->Admission.Idnumber = QStringLiteral("26001201");
        m_admissions->Admission.HospitalNumber = QStringLiteral("100231");
        // The billing date alone closes the account here. OkeyLab is true throughout, and clearing
        // the date below lets the same patient in.
        m_admissions->Admission.BillingDate = kNow;
        m_admissions->Admission.OkeyLab = true;
        ui::ScopedScriptedPrompts prompts;
        frmAssessmentPackage w;
        w.optPatientType[2]->click();
        w.txtLName->setText(QStringLiteral("26001201"));
        enter(w.txtLName);
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Closed Bill"));
        QCOMPARE(w.txtHospNum->text(), QString());
        QVERIFY(!w.txtDoctorID->isEnabled());

        m_admissions->Admission.BillingDate = QDateTime();
        // The room class comes from the admission for a confined patient, while the walk-in W5 is
        // given class A.
        m_admissions->Admission.Room.RoomClassID = QStringLiteral("B");
        enter(w.txtLName);
        QCOMPARE(w.txtHospNum->text(), QStringLiteral("100231"));
        QCOMPARE(w.txtRoomClassId->text(), QStringLiteral("B"));
        QVERIFY(w.txtLName->isReadOnly());
        QVERIFY(w.txtDoctorID->isEnabled());
        w.SkipExitPrompt = true;
    }

    // Closing asks unless a save just committed; Save/Exit closes at once,
    // a failed save keeps the window and its entry.
    void closing()
    {
        ui::ScopedScriptedPrompts prompts;
        {
            frmAssessmentPackage w;
            w.show();
            prompts->answer(ui::Answer::No);
            // Button 3 leaves without saving. Answered No, the window stays open; close() below
            // has to ask the same question, so the window cannot be left unasked that way either.
            w.cmdRequestEntry_Click(3);
            QVERIFY(w.isVisible());
            QCOMPARE(prompts->lastText(), QStringLiteral("Are you sure you want to exit without saving?"));
            QCOMPARE(prompts->shown().last().defaultAnswer, ui::Answer::No);
            prompts->answer(ui::Answer::Yes);
            w.close();
            QVERIFY(!w.isVisible());
        }
        prompts->clear();
        frmAssessmentPackage w;
        w.show();
        w.txtLName->setText(QStringLiteral("W5"));
        enter(w.txtLName);
        w.txtPackageCode->setText(QStringLiteral("103"));
        enter(w.txtPackageCode);
        {
            // Stands in for the save procedure only inside this block, so the first save fails
            // with a database error and the second, after the block, runs the real procedure.
            ScopedProcedure failing({QStringLiteral("LABORATORY.LAB_AssessmentEntry"), 17, 25, true,
                                     [](Connection&, const ProcArgs&) -> Recordset { throw DbError(QStringLiteral("disk full")); }});
            w.cmdRequestEntry_Click(1);
        }
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Save Error"));
        QVERIFY(w.isVisible());
        QCOMPARE(w.txtHospNum->text(), QStringLiteral("W5"));
        QVERIFY(w.cmdRequestEntry[1]->isEnabled());
        // An equal count after the second save shows that Save/Exit closed the window with neither
        // the exit question nor another message.
        const int shown = prompts->shown().size();
        w.cmdRequestEntry_Click(1);
        QVERIFY(!w.isVisible());
        QCOMPARE(prompts->shown().size(), shown);
        // The failed save had already drawn 1201 and it is not given out again, so the retry gets
        // 1202, with one row for each of the eight members.
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = 'C1202L'")), 8);
    }

    void packageWindowFitsTheScreen()
    {
        frmAssessmentPackage w;
        w.SkipExitPrompt = true;
        const QSize s = w.size().expandedTo(w.sizeHint());
        QVERIFY2(s.width() <= 1366 && s.height() <= 768, qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height())));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included below, where
// the class is already complete.
LAB_TEST_MAIN(TestCashWindows)
#include "tst_cashwindows.moc"
