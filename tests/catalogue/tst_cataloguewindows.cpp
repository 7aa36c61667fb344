// The exam master, specimen and profile editors, driven through their
// controls on the demo catalogue.
#include "catalogue/clsloadexam.h"
#include "catalogue/examlistgrid.h"
#include "catalogue/frmbuildlabexams.h"
#include "catalogue/frmbuildlabprofile.h"
#include "catalogue/frmbuildspecimenexam.h"
#include "catalogue/cataloguesearch.h"
#include "catalogue/codelists.h"
#include "catalogue/frmbrowselabcodes.h"
#include "catalogue/frmlabcodes.h"
#include "catalogue/frmlaboratoryprofile.h"
#include "catalogue/frmsearchexam.h"
#include "catalogue/searchkinds.h"
#include "suite/examsearch.h"
#include <QTreeWidget>
#include "platform/ui/modalrunner.h"
#include "platform/db/procedures.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

// Reads the literal byte by byte as Latin-1, so literals passed here must stay within that set;
// UTF-8 text would come out as wrong characters.
QString L(const char* s) { return QString::fromLatin1(s); }

// The exam-search dialog: answers the row queued for a kind (or none, as a
// cancel does) and keeps every call.
class FakeExamSearch : public suite::IExamSearch {
public:
    // One queue for each kind, used up from the front. A test queues as many answers as it expects
    // look-ups, because an answer is given once only.
    QHash<int, QList<Recordset>> answers;
    QStringList calls;  // "kind|search|second"

    // Notes the call before answering, so calls.last() also shows a search that found nothing.
    // Indexing answers creates an empty queue for a kind nobody filled, and that gives an empty
    // Recordset instead of a failure.
    Recordset showSearchForm(int kind, const QString& searchText, const QString& secondText) override
    {
        calls << QStringLiteral("%1|%2|%3").arg(kind).arg(searchText, secondText);
        QList<Recordset>& q = answers[kind];
        return q.isEmpty() ? Recordset() : q.takeFirst();
    }
    // Queues one more answer for kind 1, holding a single row. Two calls in a row serve two
    // searches, not one search with two rows. SectionID is left empty.
    void exam(const QString& code, const QString& name)
    {
        Recordset rs({L("LabExamID"), L("LabExam"), L("SectionID")});
        rs.appendRow({code, name, QString()});
        answers[1] << rs;
    }
    // The same for kind 2, with the two specimen columns.
    void specimen(const QString& code, const QString& name)
    {
        Recordset rs({L("SpecimenID"), L("Specimen")});
        rs.appendRow({code, name});
        answers[2] << rs;
    }
};

// Stands in for the search over the code lists. It fills the doctor and the section record
// whatever the kind, so the caller reads the one it asked for. The doctor takes the typed text as
// code, while the section is 4 whatever was typed.
class FakeCodeSearch : public suite::ICodeSearch {
public:
    // False makes the following searches end as a cancel does; a test may switch it halfway.
    bool pick = true;
    QStringList calls;
    void Initialize_Classes() override {}
    bool SearchListing(const QString& text, int kind) override
    {
        calls << QStringLiteral("%1|%2").arg(kind).arg(text);
        // Cancelled and the return value tell the same thing. After a cancel the records keep what
        // an earlier search put there, so they mean something only when the answer is true.
        Cancelled = !pick;
        if (!pick)
            return false;
        DoctorRecord = Recordset({L("FirstName"), L("LastName"), L("ResultCode")});
        DoctorRecord.appendRow({L("JOSE"), L("RIZAL"), text.trimmed()});
        LABSectionRecord = Recordset({L("ResultCode"), L("LabSection")});
        LABSectionRecord.appendRow({L("4"), L("SEROLOGY AND IMMUNOLOGY")});
        return true;
    }
};

// Reads one column of an exam straight from its table, past the windows. The column name goes into
// the SQL text because only values can be bound. An exam that does not exist gives an empty text,
// which a test uses to show that nothing was written.
QString stored(Connection& c, const QString& column, const QString& code)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?").arg(column), {code}).toString();
}

} // namespace

// Drives the catalogue windows by calling their slots or sending keys, then checks both what they
// show and what the tables hold. Each test function gets a new demo database and new fakes, which
// the windows find through modMain(). Questions are answered from a script queued beforehand, and
// windows shown modally are worked by a ScopedModalHandler, so no test waits for a user. Because
// nothing is carried over, a test may delete or change demo rows freely and the order of tests
// does not matter.
class TestCatalogueWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared with modMain(): the windows search through the same object in which the test queues
    // answers and reads the calls.
    std::shared_ptr<FakeExamSearch> m_search;
    std::shared_ptr<FakeCodeSearch> m_codes;
    std::shared_ptr<test::FakeSupervisorCheck> m_supervisor;
    Connection& c() { return m_db->conn(); }

private slots:
    // Qt Test runs this before each test function, and again for each data row. The database has
    // to be loaded first, since its connection is handed to modMain() and to the fake user. A
    // window must be created after this point to find them.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        m.CurrentUser = user;
        m_search = std::make_shared<FakeExamSearch>();
        m.ExamSearch = m_search;
        m_codes = std::make_shared<FakeCodeSearch>();
        m.CodeSearch = m_codes;
        m_supervisor = std::make_shared<test::FakeSupervisorCheck>();
        m.SupervisorCheck = m_supervisor;
    }
    // Takes down in the reverse direction: modMain() lets go of the connection and the fakes
    // first, and the database goes last, when the other holders are gone.
    void cleanup()
    {
        resetModMain();
        m_search.reset();
        m_codes.reset();
        m_supervisor.reset();
        m_db.reset();
    }

    void examMasterShowsEditsAndSavesAnExam()
    {
        ui::ScopedScriptedPrompts prompts;
        // The fasting blood sugar of the demo: markup 20 %, breakdown flag set.
        c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET MarkupPercentage = 12.5, WholePage = 'Y' WHERE LabExamID = '22'"));
        // The window opens with no exam loaded, so there is nothing to edit or save until
        // DisplayExam finds one.
        frmBuildLabExams w;
        QVERIFY(!w.cmdEdit->isEnabled() && !w.cmdSave->isEnabled() && !w.fraProperties->isEnabled());
        // Has to be queued before DisplayExam, which searches at once and would otherwise find
        // nothing.
        m_search->exam(L("22"), L("FASTING BLOOD SUGAR"));
        w.txtExamID->setText(L("FBS"));
        w.DisplayExam(w.txtExamID->text());
        // The editor searches kind 1 with "C" as second text. That is the variant which also lists
        // result-entry exams; "B" leaves them out.
        QCOMPARE(m_search->calls, QStringList{L("1|FBS|C")});
        QCOMPARE(w.txtExamID->text(), L("22"));
        QCOMPARE(w.txtExam->text(), L("FASTING BLOOD SUGAR"));
        QCOMPARE(w.txtExamName->text(), L("FASTING BLOOD SUGAR"));
        QCOMPARE(w.txtSectionName->text(), L("CLINICAL CHEMISTRY"));
        QCOMPARE(w.lblDivision->text(), L("01-CLINICAL PATHOLOGY"));
        // The boxes run from rate A at index 0 to rate E at index 4, so this one is rate E.
        QCOMPARE(w.txtRate[4]->text(), L("120.00"));
        QCOMPARE(w.txtRate[0]->text(), L("156.00"));
        QCOMPARE(w.txtMarkupPercentage->text(), L("12.5"));
        QCOMPARE(w.cboStat->currentText(), L("Stat/Routine"));
        QCOMPARE(w.cboMedType->currentText(), L("3 = Others"));
        QCOMPARE(w.cboLabGroup->currentText(), L("LRA"));
        QVERIFY(w.optClass[0]->isChecked() && w.optForm[3]->isChecked());
        QVERIFY(w.chkDetail->isChecked() && w.chkResultWholePage->isChecked() && w.chkHolidayMarkup->isChecked());
        QVERIFY(w.chkActive->isChecked());
        QVERIFY(w.cmdEdit->isEnabled());

        w.cmdEdit_Click();
        QVERIFY(w.fraProperties->isEnabled() && w.cmdSave->isEnabled() && !w.cmdAdd->isEnabled());
        // The change is made to rate E; typed as 135.50 it must come back as 13550 cents below.
        w.txtRate[4]->setText(L("135.50"));
        w.txtExamName->setText(L("FASTING BLOOD SUGAR (FBS)"));
        // Queued ahead, because cmdSave_Click asks its question and goes on within the same call.
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        QCOMPARE(prompts->texts(), (QStringList{L("Are you sure you want to save?"), L("Changes successfully saved!")}));
        QCOMPARE(stored(c(), L("LabExam"), L("22")), L("FASTING BLOOD SUGAR (FBS)"));
        // A new clsLoadExam reads the exam back from the database. The window's own boxes could
        // not show this, as they are emptied after a save.
        clsLoadExam e;
        e.LoadExam(L("22"));
        QCOMPARE(e.RateE(), Money::fromCents(13550));
        QCOMPARE(e.MarkupPercentage(), L("12.5"));
        QVERIFY(e.Detail() && e.HolidayMarkUp());
        QCOMPARE(e.ResultWholePage(), L("Y"));
        // One save leaves exactly one log row, with the exam code at the end of its remark.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'UPDATE LAB EXAMS 22'")), 1);
        // Back to the empty window.
        QCOMPARE(w.txtExamID->text(), QString());
        QCOMPARE(w.txtExamName->text(), QString());
        QVERIFY(!w.fraProperties->isEnabled() && !w.cmdSave->isEnabled() && w.cmdAdd->isEnabled());
    }

    // Five rates typed one after another, with Tab or with Enter between
    // them, land in the rate boxes A to E, and the key after rate E goes on
    // to the professional fees beside them.
    void ratesTypedInTurnLandInTheRateBoxes_data()
    {
        QTest::addColumn<int>("key");
        // The key travels as an int and is turned back into a Qt::Key where it is pressed, so the
        // column needs no type of its own.
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void ratesTypedInTurnLandInTheRateBoxes()
    {
        QFETCH(int, key);
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabExams w;
        // Keyboard focus exists only in an active window. Without showing and activating it,
        // QApplication::focusWidget() below could be null.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        m_search->exam(L("22"), L("FASTING BLOOD SUGAR"));
        w.txtExamID->setFocus();
        QTest::keyClicks(w.txtExamID, L("FBS"));
        // Return in the code box runs the search by itself; the typed FBS is replaced by the code
        // found, 22.
        QTest::keyClick(w.txtExamID, Qt::Key_Return);
        QCOMPARE(w.txtExamID->text(), L("22"));
        // A mnemonic presses its button a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(w.fraProperties->isEnabled());
        QStringList fees;
        // The fees are noted before typing and compared afterwards, so a rate that strayed into a
        // fee box is noticed even if the rate boxes look right.
        for (QLineEdit* fee : w.txtProfFee)
            fees << fee->text();
        w.txtRate[0]->setFocus(Qt::TabFocusReason);
        const QStringList rates{L("200.00"), L("190.00"), L("180.00"), L("170.00"), L("160.00")};
        for (const QString& rate : rates) {
            // The box is whichever one has the focus, not one named by index, because the order of
            // focus is what is being tested. Were the key to jump from rate A to rate C, 190.00
            // would land in txtRate[2] and the comparison below would fail.
            QWidget* box = QApplication::focusWidget();
            // Typing then replaces the rate already shown instead of adding to it.
            qobject_cast<QLineEdit*>(box)->selectAll();
            QTest::keyClicks(box, rate);
            QTest::keyClick(box, Qt::Key(key));
        }
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.txtRate[i]->text(), rates.at(i));
        QStringList feesAfter;
        for (QLineEdit* fee : w.txtProfFee)
            feesAfter << fee->text();
        QCOMPARE(feesAfter, fees);
        // The fifth key press leaves rate E, so the focus must now rest on the first fee box.
        QCOMPARE(QApplication::focusWidget(), w.txtProfFee[0]);
    }

    void aTypedCodeEmptiesTheEditorAndCannotBeSaved()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabExams w;
        m_search->exam(L("22"), L("FASTING BLOOD SUGAR"));
        w.DisplayExam(L("22"));
        w.cmdEdit_Click();
        // The 5 is added behind the loaded 22, making 225, which is no exam of the demo. One key
        // is enough to clear the whole editor, so the details of exam 22 never stand beside
        // another code.
        QTest::keyClicks(w.txtExamID, L("5"));
        QCOMPARE(w.txtExamName->text(), QString());
        QCOMPARE(w.txtRate[0]->text(), QString());
        // None of the three class buttons may stay checked, since they too belong to the exam that
        // was shown before.
        QVERIFY(!w.optClass[0]->isChecked() && !w.optClass[1]->isChecked() && !w.optClass[2]->isChecked());
        QVERIFY(!w.cmdSave->isEnabled() && !w.cmdEdit->isEnabled());
        // Enter with a code the search does not return leaves it so.
        w.DisplayExam(w.txtExamID->text());
        QVERIFY(!w.cmdEdit->isEnabled());
        // Called directly, past the disabled button: the save has to refuse by itself. Neither a
        // new exam 225 nor a changed exam 22 may result.
        QVERIFY(!w.SaveExamProperties());
        QCOMPARE(stored(c(), L("LabExam"), L("225")), QString());
        QCOMPARE(stored(c(), L("LabExam"), L("22")), L("FASTING BLOOD SUGAR"));
    }

    void aFailedSaveKeepsWhatWasTyped()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabExams w;
        m_search->exam(L("57"), L("URINALYSIS"));
        w.DisplayExam(L("57"));
        w.cmdEdit_Click();
        // Checking this box opens the quantity frame; only then does the maximum count as
        // something to be filled in.
        w.chkOpenQty->setChecked(true);
        QVERIFY(w.fraMaxQty->isEnabled());
        // Text that is no number makes the save fail after the user has already confirmed it.
        w.txtMaxQty->setText(L("abc"));
        w.txtExamName->setText(L("ROUTINE URINALYSIS"));
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        // The confirmation and the error, and no success message between them.
        QCOMPARE(prompts->texts().size(), 2);
        QCOMPARE(prompts->lastText(), L("ERRORType mismatch"));
        QCOMPARE(w.txtExamName->text(), L("ROUTINE URINALYSIS"));
        // The window stays in edit mode, so the user can correct the quantity and save again
        // without typing the rest anew.
        QVERIFY(w.cmdSave->isEnabled() && w.fraProperties->isEnabled());
        QCOMPARE(stored(c(), L("LabExam"), L("57")), L("URINALYSIS"));
        // The failed save may not leave a log row either, or the log would report an update that
        // did not happen.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate")), 0);
    }

    void lookUpsAndChecks()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabExams w;
        m_search->exam(L("97"), L("SURGICAL PATHOLOGY (SMALL SPECIMEN)"));
        w.DisplayExam(L("97"));
        // The reader of the exam is looked up when it is shown.
        QCOMPARE(w.txtReader->text(), L("DR. JOSE RIZAL"));
        QCOMPARE(w.txtReaderId->text(), L("D001"));
        // The section search is kind 19 with an empty text. The fake answers section 4, and both
        // the code box and the name box have to follow.
        w.PickSection();
        QCOMPARE(m_codes->calls.last(), L("19|"));
        QCOMPARE(w.txtSectionId->text(), L("4"));
        QCOMPARE(w.txtSectionName->text(), L("SEROLOGY AND IMMUNOLOGY"));
        // From here the code search behaves as if cancelled. ShowReader must then report the
        // doctor as invalid and keep the reader shown before.
        m_codes->pick = false;
        w.ShowReader(L("XX"));
        QCOMPARE(prompts->lastText(), L("Invalid Doctor!"));
        QCOMPARE(w.txtReader->text(), L("DR. JOSE RIZAL"));
        // Queued for the supplemental exam, where the typed SURG is to be replaced by the picked
        // code, 98, with its name beside it.
        m_search->exam(L("98"), L("SURGICAL PATHOLOGY (LARGE SPECIMEN)"));
        w.txtSupplementalID->setText(L("SURG"));
        w.PickSupplementalExam();
        QCOMPARE(w.txtSupplementalID->text(), L("98"));
        QCOMPARE(w.txtSupplemental->text(), L("SURGICAL PATHOLOGY (LARGE SPECIMEN)"));
        // Index -1 is a combo box with nothing chosen, which must not pass validation.
        w.cboMedType->setCurrentIndex(-1);
        QVERIFY(!w.cboMedType_Validate());
        QCOMPARE(prompts->lastText(), L("Medicare type is not valid."));
        w.cboMedType->setCurrentIndex(4);
        QVERIFY(w.cboMedType_Validate());
        w.cmdEdit_Click();
        w.txtMarkupPercentage->clear();
        // The filter works key by key: of 1, a, 2, the point and the quote only 1 and 2 are let
        // through, giving 12.
        QTest::keyClicks(w.txtMarkupPercentage, L("1a2.'"));
        QCOMPARE(w.txtMarkupPercentage->text(), L("12"));
        w.txtResultName->clear();
        // An apostrophe is turned into a backtick as it is typed; the other characters pass
        // unchanged.
        QTest::keyClicks(w.txtResultName, L("O'NEIL"));
        QCOMPARE(w.txtResultName->text(), L("O`NEIL"));
    }

    void addNewExam_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("added");
        // With access refused the window never gets to its question, so the queued Yes stays
        // unused and the refusal is the only message.
        QTest::newRow("refused") << false << true << QStringList{L("Access denied!")} << 0;
        // The supervisor agrees but the user answers No: the question is the last message and no
        // exam is written.
        QTest::newRow("not confirmed") << true << false << QStringList{L("Are you sure you want to add new exam?")} << 0;
        QTest::newRow("added") << true << true
                               << QStringList{L("Are you sure you want to add new exam?"), L("New exam successfully added!")} << 1;
    }
    void addNewExam()
    {
        QFETCH(bool, granted);
        QFETCH(bool, confirm);
        QFETCH(QStringList, messages);
        QFETCH(int, added);
        ui::ScopedScriptedPrompts prompts;
        // Set before the button is pressed, because cmdAdd_Click asks the fake within the call.
        m_supervisor->grant = granted;
        const int before = test::countRows(c(), L("BUILD_FILE..tbCoLabExam"));
        frmBuildLabExams w;
        prompts->answer(confirm ? ui::Answer::Yes : ui::Answer::No);
        w.cmdAdd_Click();
        // The supervisor is asked exactly once in all three cases, also when the user then answers
        // No.
        QCOMPARE(m_supervisor->asked, QStringList{L("|8|Administrator Access")});
        QCOMPARE(prompts->texts(), messages);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabExam")), before + added);
        if (added) {
            // Written blank and inactive, then open to be named and priced.
            QCOMPARE(stored(c(), L("Status"), L("104")), L("I"));
            // The demo holds 103 exams, and the new one gets code 104.
            QCOMPARE(w.txtExamID->text(), L("104"));
            QCOMPARE(w.txtRate[0]->text(), L("0.00"));
            QVERIFY(w.fraProperties->isEnabled() && w.cmdSave->isEnabled() && !w.cmdEdit->isEnabled() && !w.cmdAdd->isEnabled());
        } else if (granted) {
            // Answering No adds no row, but the window still shows the next code, 104, with Save
            // enabled.
            QCOMPARE(w.txtExamID->text(), L("104"));
            QVERIFY(w.cmdSave->isEnabled());
        }
    }

    void specimensAreAddedEditedAndLinked()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildSpecimenExam w;
        // Class A of the demo: thirteen specimens, the first shown.
        QCOMPARE(w.grdSpecimen->rowCount(), 13);
        QVERIFY(w.cmdEdit->isEnabled() && w.cmdAdd->isEnabled() && !w.cmdSave->isEnabled() && !w.cmdCancel->isEnabled());
        QVERIFY(!w.txtSpecimenId->text().isEmpty());

        w.cmdAdd_Click();
        // The new code follows all fifteen specimens of the demo, not the thirteen of the class on
        // show, so it is 16.
        QCOMPARE(w.txtSpecimenId->text(), L("16"));
        // Save stays off until a name has been entered, while Cancel works from the start.
        QVERIFY(!w.cmdSave->isEnabled() && w.cmdCancel->isEnabled());
        // Letters are raised to upper case and the apostrophe becomes a backtick while typing, so
        // the stored name equals the one on screen.
        QTest::keyClicks(w.txtSpecimen, L("nasal 'swab"));
        QCOMPARE(w.txtSpecimen->text(), L("NASAL `SWAB"));
        QVERIFY(w.cmdSave->isEnabled());
        w.chkActive->setChecked(true);
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        QCOMPARE(c().scalar(L("SELECT Specimen FROM BUILD_FILE..tbCoLabSpecimen WHERE SpecimenID = '16'")).toString(), L("NASAL `SWAB"));
        // The list is read again after the save: thirteen and the new one make fourteen.
        QCOMPARE(w.grdSpecimen->rowCount(), 14);
        QVERIFY(w.cmdEdit->isEnabled() && !w.cmdSave->isEnabled());

        // An edit enables Save only while something differs.
        w.grdSpecimen->setCurrentCell(0, 1);
        // Brings the chosen row into the boxes. It works on the current row, so the cell has to be
        // set first.
        w.ShowCurrentRow();
        w.cmdEdit_Click();
        QVERIFY(!w.cmdSave->isEnabled());
        w.chkActive->click();
        QVERIFY(w.cmdSave->isEnabled());
        // The second click restores the first state and Save goes off again. The window therefore
        // compares with the values it began with, and does not merely remember that something was
        // touched.
        w.chkActive->click();
        QVERIFY(!w.cmdSave->isEnabled());
        w.cmdCancel_Click();

        // The exam tab links a specimen to an exam.
        w.tabMain->setCurrentIndex(1);
        // The exam search on this tab also goes through the fake, so FECALYSIS must be queued
        // before SearchExams runs.
        m_search->exam(L("58"), L("FECALYSIS"));
        w.SearchExams(L("58"));
        QCOMPARE(w.grdExam->rowCount(), 1);
        QVERIFY(w.cmdAdd->isEnabled() && w.cmdDelete->isEnabled());
        w.cmdAdd_Click();
        // The first tab is locked while a link is being added and opens again once it is saved.
        QVERIFY(!w.tabMain->isTabEnabled(0));
        m_search->specimen(L("16"), L("NASAL `SWAB"));
        w.txtExamSpecimenID->setText(L("16"));
        w.PickExamSpecimen();
        // Specimens are searched as kind 2, with the typed code as text.
        QCOMPARE(m_search->calls.last(), L("2|16|A"));
        QVERIFY(w.cmdSave->isEnabled());
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        QCOMPARE(w.grdExam->rowCount(), 2);
        QVERIFY(w.tabMain->isTabEnabled(0));
        // Counts the links through the stored procedure, so a grid that merely looks right is not
        // enough.
        QCOMPARE(c().call(L("Lab_Get_Specimen"), {L("58"), QString()}).rowCount(), 2);

        // A picked specimen that is not found says so.
        w.cmdAdd_Click();
        // No specimen is queued any more, so this search comes back empty whatever code is typed.
        w.txtExamSpecimenID->setText(L("999"));
        w.PickExamSpecimen();
        QCOMPARE(prompts->lastText(), L("Invalid Specimen Code!"));
        w.cmdCancel_Click();

        w.grdExam->setCurrentCell(0, 1);
        // The specimen code is in column 1. It is read before the deletion because the row, and
        // the item with it, is gone afterwards.
        const QString first = w.grdExam->item(0, 1)->text();
        prompts->answer(ui::Answer::Yes);
        w.cmdDelete_Click();
        QCOMPARE(prompts->lastText(), L("Are you sure you want to delete this item?"));
        QCOMPARE(w.grdExam->rowCount(), 1);
        // Asks for exactly the deleted pair of exam and specimen; the other link of the exam
        // stays, as the grid shows.
        QVERIFY(c().call(L("Lab_Get_Specimen"), {L("58"), first}).isEmpty());
    }

    void aClassWithoutSpecimens()
    {
        ui::ScopedScriptedPrompts prompts;
        c().execute(L("DELETE FROM BUILD_FILE..tbCoLabSpecimen WHERE Class = 'C'"));
        frmBuildSpecimenExam w;
        // Index 2 is class C, the one emptied above; SpecimenClassCode() confirms it at the end.
        w.cboClass->setCurrentIndex(2);
        w.ListSpecimens(QString());
        w.ShowCurrentRow();
        // A class without specimens still shows one row, so the row count alone does not tell
        // whether there is anything to edit. Edit has to be off, while Add stays possible.
        QCOMPARE(w.grdSpecimen->rowCount(), 1);
        QCOMPARE(w.grdSpecimen->columnCount(), 5);
        QVERIFY(!w.cmdEdit->isEnabled() && w.cmdAdd->isEnabled());
        QCOMPARE(w.SpecimenClassCode(), L("C"));
    }

    void aLargeProfileLoadsAndSavesWhole()
    {
        ui::ScopedScriptedPrompts prompts;
        // The demo package gets 45 members, every fifth one with its own specimen.
        c().execute(L("DELETE FROM BUILD_FILE..tbCoLabProfileDetail WHERE ProfileID = '103'"));
        // Member i gets exam code i + 21: member 2 is exam 23, member 3 is 24 and member 45 is 66.
        // The checks below rest on these numbers.
        for (int i = 1; i <= 45; ++i)
            c().execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, FixedSpecimen) VALUES ('103', ?, ?, '2', ?)"),
                        {i, QString::number(i + 21), i % 5 == 0 ? 1 : 0});
        frmBuildLabProfile w;
        // Looks the package up by its code instead of assuming its place in the list. The -1 for
        // "not found" is caught before it is used as a row.
        const int packageRow = [&] {
            for (int r = 0; r < w.grdFormats->rowCount(); ++r)
                if (w.grdFormats->item(r, 0)->text() == L("103"))
                    return r;
            return -1;
        }();
        QVERIFY(packageRow >= 0);
        w.grdFormats->setCurrentCell(packageRow, 0);
        w.RowSelection();
        QVERIFY(w.optForm[2]->isChecked());
        QCOMPARE(w.txtFormat->text(), L("EXECUTIVE CHECK-UP PACKAGE"));
        QVERIFY(w.chkActive->isChecked());
        QCOMPARE(w.LabEntry->CellText(45, 1), L("66"));
        QCOMPARE(w.LabEntry->CellText(46, 1), QString());
        // Fixed Specimen shows checked for "1" only.
        w.LabEntry->setCurrentRow(5);
        w.ShowFixedSpecimen();
        QVERIFY(w.chkFixed->isChecked());
        w.LabEntry->setCurrentRow(4);
        w.ShowFixedSpecimen();
        QVERIFY(!w.chkFixed->isChecked());

        w.cmdEdit2_Click();
        // Escape never deletes a member.
        w.reject();
        QCOMPARE(w.LabEntry->CellText(45, 1), L("66"));
        // F3 removes the current member; a new one is added at the end.
        w.LabEntry->setCurrentRow(2);
        w.LabEntry_KeyPressed(Qt::Key_F3);
        QCOMPARE(w.LabEntry->CellText(2, 1), L("24"));
        m_search->exam(L("70"), L("TYPHIDOT"));
        w.LabEntry->setCellText(45, 1, L("TYPH"));
        w.LabEntry->setCurrentRow(45);
        w.LabEntry->setCurrentColumn(1);
        w.LabEntry_KeyPressed(Qt::Key_Return);
        QCOMPARE(w.LabEntry->CellText(45, 2), L("TYPHIDOT"));
        w.cmdSave2_Click();
        QCOMPARE(prompts->lastText(), L("Profile Successfully Saved!"));

        const Recordset saved = c().call(L("LAB_Get_ExamProfiles"), {L("103")});
        // Forty-five less the removed member plus the new one makes 45 again.
        QCOMPARE(saved.rowCount(), 45);
        QCOMPARE(saved.row(1).text(L("ExamID")), L("24"));
        QCOMPARE(saved.row(3).text(L("FixedSpecimen")), L("1"));  // the fifth member moved up, still fixed
        QCOMPARE(saved.row(44).text(L("ExamID")), L("70"));
        QCOMPARE(saved.row(44).text(L("FixedSpecimen")), L("0"));
    }

    void profileHeaderAndFailedMemberSave()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabProfile w;
        // Add hides the list of profiles and puts Save in the place of Add.
        w.cmdAdd_Click();
        QVERIFY(w.fraProfileList->isHidden());
        QVERIFY(!w.cmdSave->isHidden() && w.cmdAdd->isHidden());
        m_search->exam(L("65"), L("HEPATITIS B SURFACE ANTIGEN"));
        w.cmdSearchExam_Click();
        QCOMPARE(w.txtFormatID->text(), L("65"));
        w.optForm[1]->setChecked(true);
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        const Recordset header = c().query(L("SELECT Classification, Active FROM BUILD_FILE..tbCoLabProfile WHERE ExamId = '65'"));
        QCOMPARE(header.rowCount(), 1);
        // The button at index 1 is stored as "P".
        QCOMPARE(header.first().text(L("Classification")), L("P"));
        QCOMPARE(header.first().text(L("Active")), L("1"));
        // The only queued exam has been used up, so this second search ends without a pick and is
        // reported as an invalid code.
        w.cmdSearchExam_Click();
        QCOMPARE(prompts->lastText(), L("Invalid Exam Code!"));

        // A member save that fails leaves the stored members and the typed ones.
        w.RowSelection();
        const QString profile = w.txtFormatID->text();
        const int before = c().call(L("LAB_Get_ExamProfiles"), {profile}).rowCount();
        w.cmdEdit2_Click();
        // Lines count from 1, so before + 1 is the first free line behind the stored members.
        w.LabEntry->setCellText(before + 1, 1, L("70"));
        // Replaces the procedure that writes a member for as long as this object lives. Its insert
        // names a table that does not exist, so the save fails at the database, after the window's
        // own checks.
        ScopedProcedure broken({L("LABORATORY.LAB_AddProfileEntry"), 4, 6, true, [](Connection& c, const ProcArgs&) -> Recordset {
                                    c.execute(L("INSERT INTO BUILD_FILE..tbNoSuchTable (x) VALUES (1)"));
                                    return Recordset();
                                }});
        w.cmdSave2_Click();
        QVERIFY(prompts->lastText() != L("Profile Successfully Saved!"));
        QVERIFY(w.cmdSave2->isEnabled());
        QCOMPARE(w.LabEntry->CellText(before + 1, 1), L("70"));
        // The stored members are as many as before: whatever the save had done up to the failure
        // did not last.
        QCOMPARE(c().call(L("LAB_Get_ExamProfiles"), {profile}).rowCount(), before);
    }

    void olderCodeListsAddAndEditThroughTheBrowser()
    {
        ui::ScopedScriptedPrompts prompts;
        // Name and status are in small letters on purpose, for the edit further down. The demo has
        // three amoebae, so there are four from here on.
        c().execute(L("INSERT INTO BUILD_FILE..tbCoamoeba (amoebaid, amoeba, status) VALUES ('9', 'iodamoeba cyst', 'a')"));
        frmLABCodes w;
        QVERIFY(!w.cmdSaveOva->isEnabled());
        {
            // Works the browser while cmdBrowse_Click waits for it. Any other window is closed
            // with 0.
            ui::ScopedModalHandler h([&](QWidget* win) {
                auto* b = qobject_cast<frmBrowseLabCodes*>(win);
                if (!b)
                    return 0;
                // QVERIFY leaves its function with a plain return, which a handler that answers an
                // int cannot contain, so the check sits in a small lambda of its own. A failure is
                // recorded, but the handler carries on.
                [&] { QVERIFY(!w.isEnabled()); }();
                // The browser counts its lists from 1 and the editor its tabs from 0: list 1
                // belongs to tab 0, and list 3 further down to tab 2.
                b->Show_Details(1);
                [&] { QCOMPARE(b->gridLab->rowCount(), 4); }();
                b->cmdAdd_Click();
                return 0;
            });
            w.cmdBrowse_Click(0);
        }
        QCOMPARE(modMain().CodeListType, L("1"));
        QVERIFY(w.isEnabled());
        // Four ova are stored, so the new entry is offered number 5.
        QCOMPARE(w.txtOva[0]->text(), L("5"));
        QVERIFY(w.NewEntry[0] && w.cmdSaveOva->isEnabled());
        // Meanwhile another workstation saves ova 5: this entry takes 6.
        QCOMPARE(SaveLabCode(*m_db->connect(), 1, L("5"), L("TAENIA"), L("HELMINTH"), L("A"), true), L("5"));
        w.txtOva[1]->setText(L("STRONGYLOIDES"));
        w.optOvaRecStat[0]->setChecked(true);
        // A new entry gets its final number when it is saved. As 5 has been taken in the meantime
        // it is stored as 6, and the box shows the new number; the other entry stays untouched.
        w.Save(0);
        QCOMPARE(prompts->lastText(), L("Item Successfully Saved!"));
        QCOMPARE(w.txtOva[0]->text(), L("6"));
        QCOMPARE(c().scalar(L("SELECT ova FROM BUILD_FILE..tbCoova WHERE ovaid = '6'")).toString(), L("STRONGYLOIDES"));
        QCOMPARE(c().scalar(L("SELECT ova FROM BUILD_FILE..tbCoova WHERE ovaid = '5'")).toString(), L("TAENIA"));

        // Edit copies the chosen row, upper-cased; its status "a" is Active.
        {
            ui::ScopedModalHandler h([&](QWidget* win) {
                auto* b = qobject_cast<frmBrowseLabCodes*>(win);
                b->Show_Details(3);
                // Finds amoeba 9 by the code in column 1, as its place in the list is not relied
                // on. Edit then takes the current row.
                for (int r = 0; r < b->gridLab->rowCount(); ++r)
                    if (b->gridLab->item(r, 1)->text() == L("9"))
                        b->gridLab->setCurrentCell(r, 1);
                b->cmdEdit_Click();
                return 0;
            });
            w.cmdBrowse_Click(2);
        }
        QCOMPARE(w.txtAmoeba[0]->text(), L("9"));
        QCOMPARE(w.txtAmoeba[1]->text(), L("IODAMOEBA CYST"));
        // The code box is locked during an edit, so the save can only go to the entry that was
        // opened.
        QVERIFY(w.optRecordStatus[0]->isChecked() && !w.txtAmoeba[0]->isEnabled());
        w.optRecordStatus[1]->setChecked(true);
        w.Save(2);
        const Recordset row = c().query(L("SELECT amoeba, status FROM BUILD_FILE..tbCoamoeba WHERE amoebaid = '9'"));
        QCOMPARE(row.first().text(L("amoeba")), L("IODAMOEBA CYST"));
        QCOMPARE(row.first().text(L("status")), L("I"));
        // Still four amoebae: the save changed the row and did not add a second one.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoamoeba")), 4);

        // Cancel empties the tab, which switches its Save off; with no
        // status chosen an entry is saved inactive.
        w.Cancel(2);
        // Cancel has to clear both status buttons as well, or the next entry would start with the
        // status of this one.
        QCOMPARE(w.txtAmoeba[1]->text(), QString());
        QVERIFY(!w.cmdSaveAmoeba->isEnabled() && !w.optRecordStatus[0]->isChecked() && !w.optRecordStatus[1]->isChecked());
    }

    void olderCodeBrowserDeletesAfterAsking()
    {
        ui::ScopedScriptedPrompts prompts;
        frmLABCodes editor;
        // The browser switches off the editor it is given as soon as it is created.
        frmBrowseLabCodes b(&editor);
        QVERIFY(!editor.isEnabled());
        // Set by hand because the browser is created directly here, without the editor's
        // cmdBrowse_Click.
        modMain().CodeListType = L("3");
        b.Show_Details(3);
        QCOMPARE(b.gridLab->rowCount(), 3);
        prompts->answer(ui::Answer::No);
        b.cmdDelete_Click();
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoamoeba")), 3);
        // Deletes the first row three times. The list is filled again after each deletion, so row
        // 0 is a different amoeba each round, and each round needs its own Yes.
        for (int i = 0; i < 3; ++i) {
            b.gridLab->setCurrentCell(0, 1);
            prompts->answer(ui::Answer::Yes);
            b.cmdDelete_Click();
        }
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoamoeba")), 0);
        QCOMPARE(prompts->lastText(), L("The Amoeba build field has no data."));
        QVERIFY(!b.cmdEdit->isEnabled());
        // One log row for each of the three deletions; the one answered with No left none.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'DELETE AMOEBA %'")), 3);

        // A specimen that exams still use is not deleted.
        modMain().CodeListType = L("4");
        b.Show_Details(4);
        QCOMPARE(b.gridLab->horizontalHeaderItem(4)->text(), L("Status"));
        b.gridLab->setCurrentCell(0, 1);
        // Noted beforehand, so the check at the end looks for exactly the specimen that was to be
        // deleted.
        const QString used = b.gridLab->item(0, 1)->text();
        prompts->answer(ui::Answer::Yes);
        b.cmdDelete_Click();
        // The question is answered with Yes, so the refusal comes from the deletion itself and its
        // message is the last one.
        QVERIFY(prompts->lastText().contains(L("cannot be deleted")));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabSpecimen"), L("SpecimenID = ?"), {used}), 1);
    }

    void searchKindsOfTheCatalogue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("first");  // the first rows' codes
        QTest::addColumn<int>("count");
        // The second text of kind 1 is a letter. B and C differ in whether result-entry exams are
        // listed, as the two LYMPH rows show: none with B, exam 6 with C.
        QTest::newRow("exam by code") << 1 << "57" << "B" << QStringList{L("57")} << 1;
        QTest::newRow("exam by name start") << 1 << "fasting" << "B" << QStringList{L("22")} << 1;
        QTest::newRow("exam by short name") << 1 << "SGPT" << "C" << QStringList{L("35")} << 1;
        QTest::newRow("charging leaves out result-entry exams") << 1 << "LYMPH" << "B" << QStringList() << 0;
        QTest::newRow("the editors see them") << 1 << "LYMPH" << "C" << QStringList{L("6")} << 1;
        // With an empty text the search lists everything. No first codes are given, so only the
        // number of rows is checked.
        QTest::newRow("every exam") << 1 << "" << "C" << QStringList() << 103;
        QTest::newRow("specimen by name") << 2 << "ser" << "A" << QStringList{L("2")} << 1;
        QTest::newRow("every specimen") << 2 << "" << "A" << QStringList() << 15;
        // For kind 5 the second text is an exam code instead of a letter: the specimens of exam
        // 83, in this order.
        QTest::newRow("specimens of an exam") << 5 << "" << "83" << QStringList{L("12"), L("6"), L("8")} << 3;
        QTest::newRow("one specimen of an exam") << 5 << "SW" << "83" << QStringList{L("8")} << 1;
        // Specimen 2 exists, but exam 83 does not take it, so a valid code alone is not enough.
        QTest::newRow("not a specimen of the exam") << 5 << "2" << "83" << QStringList() << 0;
        // A kind the catalogue does not know gives an empty result, not an error.
        QTest::newRow("another kind") << 7 << "" << "" << QStringList() << 0;
    }
    void searchKindsOfTheCatalogue()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, second);
        QFETCH(QStringList, first);
        QFETCH(int, count);
        const Recordset rs = SearchCatalogue(c(), kind, text, second);
        QCOMPARE(rs.rowCount(), count);
        // Column 0 holds the code in each kind tried here, and the codes must come in the listed
        // order.
        for (int i = 0; i < first.size(); ++i)
            QCOMPARE(rs.row(i).text(0), first[i]);
        if (count > 0) {
            // What ShowCodeSearch takes as the sign of a pick.
            QVERIFY(!rs.first().text(codeSearchProbeField(kind)).isEmpty());
        }
    }

    // Typing a code lists and selects that exam first, ahead of exams whose
    // names begin with the same figures ("2" is HEMOGLOBIN, not exam 62
    // "24-HOUR URINE PROTEIN").
    void anExactCodeComesFirstAndIsSelected_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("code before names") << "2" << "2";
        // Blanks around the typed code are ignored, so " 62 " finds exam 62.
        QTest::newRow("code with blanks") << " 62 " << "62";
        QTest::newRow("name only") << "24-HOUR" << "62";
    }
    void anExactCodeComesFirstAndIsSelected()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        // The kinds have to be registered first, or findExamSearchKind would have nothing to find.
        registerCatalogueSearchKinds();
        const suite::ExamSearchKind* kind = suite::findExamSearchKind(1);
        QVERIFY(kind);
        // The dialog searches for the typed text as it is created, so its list is already filled
        // on the next line.
        suite::frmExamSearch dialog(*kind, m_db->connection(), typed, L("C"));
        QVERIFY(dialog.grdList->rowCount() >= 1);
        QCOMPARE(dialog.grdList->item(0, 0)->text(), code);
        // OK is pressed without choosing a row, so the pick also proves that the first row was
        // already selected.
        dialog.cmdOK_Click();
        QCOMPARE(dialog.picked().first().text(L("LabExamID")), code);

        // Declared before the picker, which only holds a pointer to it, so it is still there when
        // the picker is destroyed.
        PickedExamReceiver target;
        frmSearchExam older;
        older.mode = L("0");
        older.Target = &target;
        // Mode and Target are set before the load, since Form_Load lists by the one and clears the
        // other.
        older.Form_Load();
        older.txtSearchCriteria->setText(typed);
        older.Search();
        QCOMPARE(older.lvwExams->currentItem()->text(0), code);
    }

    // The exam search lists rates as amounts, two decimals and thousands
    // set apart, on either engine (one hands over "156", the other
    // "156.00"); a rate left empty stays empty, and the pick keeps the
    // stored values.
    void examSearchShowsRatesAsAmounts()
    {
        c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET RateA = 156, RateB = 1234.5, RateC = 0.1, RateD = 0, RateE = NULL "
                      "WHERE LabExamID = '12'"));
        registerCatalogueSearchKinds();
        const suite::ExamSearchKind* kind = suite::findExamSearchKind(1);
        QVERIFY(kind);
        suite::frmExamSearch dialog(*kind, m_db->connection(), L("12"), L("C"));
        QCOMPARE(dialog.grdList->item(0, 0)->text(), L("12"));
        // Rate D is zero and shows as 0.00, while rate E is NULL and stays empty; the two must not
        // look alike. 1234.5 shows both rules at once: a comma for the thousands and two decimals.
        const QStringList expected{L("156.00"), L("1,234.50"), L("0.10"), L("0.00"), QString()};
        for (int i = 0; i < expected.size(); ++i) {
            // The rates begin at column 4, so A is in column 4 and E in column 8.
            const int column = 4 + i;
            QCOMPARE(dialog.grdList->horizontalHeaderItem(column)->text(), L("Rate ") + QChar(QLatin1Char('A' + i)));
            const QTableWidgetItem* cell = dialog.grdList->item(0, column);
            // An empty rate may have no cell item at all, which counts as empty text here. That is
            // also why the alignment is checked only where a text is expected.
            QCOMPARE(cell ? cell->text() : QString(), expected.at(i));
            if (!expected.at(i).isEmpty())
                QVERIFY(cell->textAlignment() & Qt::AlignRight);
        }
        dialog.cmdOK_Click();
        // The pick carries the amount itself, 123450 cents, not the text with its comma.
        QCOMPARE(dialog.picked().first().money(L("RateB")), Money::fromCents(123450));
    }

    void olderPickerHandsBackItsPick()
    {
        ui::ScopedScriptedPrompts prompts;
        PickedExamReceiver target;
        // A value left from before, which Form_Load has to clear.
        target.GetExam = L("EARLIER PICK");
        {
            frmSearchExam p;
            p.mode = L("0");
            p.Target = &target;
            p.Form_Load();
            QCOMPARE(p.lvwExams->topLevelItemCount(), 103);
            // The receiver counts as cancelled from the moment the picker loads; only a pick turns
            // that round. A picker closed in whatever way thus leaves no false pick.
            QVERIFY(target.Cancelled && target.GetExam.isEmpty());
            // The typed text narrows the exams.
            p.txtSearchCriteria->setText(L("URINALYSIS"));
            p.Search();
            QCOMPARE(p.lvwExams->topLevelItemCount(), 1);
            // The search left a single exam, which is current without a click.
            p.Pick();
            QVERIFY(!target.Cancelled);
            QCOMPARE(target.GetExamCode, L("57"));
            QCOMPARE(target.GetExam, L("URINALYSIS"));
        }
        {
            // Escape hands back nothing, not the pick before.
            frmSearchExam p;
            p.mode = L("0");
            p.Target = &target;
            p.Form_Load();
            // The receiver still held URINALYSIS when this second picker opened. After reject(),
            // which Escape calls, nothing of it may be left.
            p.reject();
            QVERIFY(target.Cancelled);
            QCOMPARE(target.GetExamCode, QString());
        }
        {
            // Mode 4 lists every specimen; mode 1 those of the exam.
            frmSearchExam p;
            p.mode = L("4");
            p.Target = &target;
            p.Form_Load();
            QCOMPARE(p.lvwExams->topLevelItemCount(), 15);
            p.txtSearchCriteria->setText(L("SER"));
            p.Search();
            QCOMPARE(p.lvwExams->topLevelItemCount(), 1);
            p.Pick();
            QCOMPARE(target.GetSpecimenID, L("2"));
            QCOMPARE(target.GetSpecimen, L("SERUM"));
            // Picking a specimen leaves the exam code empty, so the receiver never mixes the two
            // kinds of pick.
            QCOMPARE(target.GetExamCode, QString());
        }
        {
            frmSearchExam p;
            p.mode = L("1");
            p.ExamCode = L("6");  // no specimens
            p.Target = &target;
            p.Form_Load();
            QVERIFY(!p.cmdSelect->isEnabled());
            // Loading has already set the flag. It is cleared by hand so that the next check shows
            // Cancel setting it.
            target.Cancelled = false;
            p.cmdCancel_Click();
            QVERIFY(target.Cancelled);
        }
    }

    void olderProfileBuilder()
    {
        ui::ScopedScriptedPrompts prompts;
        frmLaboratoryProfile w;
        QTreeWidgetItem* root = w.tvwProfEntry->topLevelItem(0);
        QCOMPARE(root->childCount(), 5);
        QCOMPARE(w.grdProfileList->rowCount(), 5);

        // Exam 33 is one of the five profiles of the demo, so it must be turned down and the code
        // box left empty.
        m_search->exam(L("33"), L("LIPID PROFILE"));
        w.PickExam();
        QCOMPARE(m_search->calls.last(), L("1||C"));
        QCOMPARE(prompts->lastText(), L("Exam is already a profile!"));
        QCOMPARE(w.txtExamID->text(), QString());

        // Queued before Add, because cmdAddProfile_Click opens the exam search itself.
        m_search->exam(L("65"), L("HEPATITIS B SURFACE ANTIGEN"));
        w.cmdAddProfile_Click();
        QVERIFY(w.cmdSave->isEnabled() && !w.cmdAddProfile->isEnabled() && w.optClass[0]->isChecked());
        w.txtSpecimenID->setText(L("2"));
        // The button at index 2 is stored as "K".
        w.optClass[2]->setChecked(true);
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        const Recordset header = c().query(L("SELECT Classification, SpecimenID FROM BUILD_FILE..tbCoLabProfile WHERE ExamId = '65'"));
        QCOMPARE(header.first().text(L("Classification")), L("K"));
        QCOMPARE(header.first().text(L("SpecimenID")), L("2"));
        QCOMPARE(w.tvwProfEntry->topLevelItem(0)->childCount(), 6);

        // The tree has been filled again by the save, so the old root pointer may no longer be
        // valid and is fetched anew.
        root = w.tvwProfEntry->topLevelItem(0);
        int lipid = -1;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == L("LIPID PROFILE"))
                lipid = i;
        // Tree_Click takes the position of the profile below the root, which is why the loop above
        // looks for its index.
        w.Tree_Click(lipid);
        QCOMPARE(w.lblProfile->text(), L("33 - LIPID PROFILE"));
        QCOMPARE(w.grdExams->Rows(), 5);
        QCOMPARE(w.grdExams->CellText(1, 2), L("TOTAL CHOLESTEROL"));
        QCOMPARE(w.grdExams->CellText(1, 3), L("2"));

        // A specimen typed that the exam does not take: the exam's own list.
        w.grdExams->setCellText(1, 4, L("XYZ"));
        // ListSpecimens works on the current line, so the line is set after its text has been
        // changed and before the call.
        w.grdExams->setCurrentRow(1);
        w.ListSpecimens();
        QVERIFY(!w.fraSpecimenList->isHidden());
        // Picking closes the list and replaces the unknown XYZ with the specimen's real name.
        w.PickSpecimen(0);
        QVERIFY(w.fraSpecimenList->isHidden());
        QCOMPARE(w.grdExams->CellText(1, 4), L("SERUM"));
        // An exam without specimens gets "0" and "None".
        w.grdExams->setCellText(2, 1, L("6"));
        w.grdExams->setCellText(2, 4, QString());
        w.grdExams->setCurrentRow(2);
        w.ListSpecimens();
        QCOMPARE(w.grdExams->CellText(2, 3), L("0"));
        QCOMPARE(w.grdExams->CellText(2, 4), L("None"));

        // The exam picker fills the line; a picker closed without a pick says so.
        {
            ui::ScopedModalHandler h([](QWidget* win) {
                auto* p = qobject_cast<frmSearchExam*>(win);
                p->Form_Load();
                // Goes through the whole list to make exam 70 current, since Pick hands back the
                // current row.
                for (int i = 0; i < p->lvwExams->topLevelItemCount(); ++i)
                    if (p->lvwExams->topLevelItem(i)->text(0) == L("70"))
                        p->lvwExams->setCurrentItem(p->lvwExams->topLevelItem(i));
                p->Pick();
                return 1;
            });
            w.grdExams->setCurrentRow(4);
            w.OpenExamPicker(QString());
        }
        QCOMPARE(w.grdExams->CellText(4, 1), L("70"));
        QCOMPARE(w.grdExams->CellText(4, 2), L("TYPHIDOT"));
        {
            ui::ScopedModalHandler h([](QWidget* win) {
                auto* p = qobject_cast<frmSearchExam*>(win);
                p->Form_Load();
                p->reject();
                return 0;
            });
            w.OpenExamPicker(L("70"));
        }
        QCOMPARE(prompts->lastText(), L("Invalid Exam Code!"));
        // A picker closed without a pick only gives the message; the exam already on the line
        // stays.
        QCOMPARE(w.grdExams->CellText(4, 1), L("70"));

        // Blank lines are skipped; lines keep their grid row as number.
        w.grdExams->setCellText(3, 1, QString());
        w.cmdSaveExams_Click();
        QCOMPARE(prompts->lastText(), L("Profile Successfully Saved!"));
        const Recordset members = c().query(L("SELECT Counter, ExamID, SpecimenID FROM BUILD_FILE..tbCoLabProfileDetail WHERE ProfileID = '33' ORDER BY Counter"));
        QCOMPARE(members.rowCount(), 4);
        QCOMPARE(members.row(1).text(L("ExamID")), L("6"));
        QCOMPARE(members.row(1).text(L("SpecimenID")), L("0"));
        QCOMPARE(members.row(3).text(L("ExamID")), L("70"));

        // Closing through reject() asks first, and the queued No is the answer to that question.
        prompts->answer(ui::Answer::No);
        w.reject();
        QCOMPARE(prompts->lastText(), L("Are you sure you want to exit without saving?"));
        QCOMPARE(w.result(), 0);
    }
};

// The moc file is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same unit.
LAB_TEST_MAIN(TestCatalogueWindows)
#include "tst_cataloguewindows.moc"
