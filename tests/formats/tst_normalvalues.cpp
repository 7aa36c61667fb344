// Normal values by age and by reagent, the one-row editor and the older
// reagent list, driven through their windows on the demo data, and their
// procedures on two connections.
#include "formats/agevalues.h"
#include "formats/editorsave.h"
#include "formats/formatsearch.h"
#include "formats/frmbuildagevalues.h"
#include "formats/frmbuildlabreagents.h"
#include "formats/frmbuildnormalvalues.h"
#include "formats/frmbuildreagentvalues.h"
#include "formats/reagents.h"
#include "formats/reagentvalues.h"
#include "platform/db/procedures.h"
#include "platform/ui/prompt.h"
#include "platform/ui/referencevaluegrid.h"
#include "session/modmain.h"
#include "suite/examsearch.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// Exams and reagents picked in the search dialog.
class FakeExamSearch : public test::QueuedExamSearch {
public:
    // Answers a search of kind 1. The section is left null and the name is built from the code,
    // for tests that need no real exam name.
    void exam(const QString& code) { pick(1, {L("LabExamID"), L("LabExam"), L("SectionID")}, {code, QStringLiteral("EXAM %1").arg(code), QString()}); }
    // Answers a search of kind 8, whose rows have their own column names.
    void reagent(const QString& code, const QString& name) { pick(8, {L("reagentcode"), L("reagent")}, {code, name}); }
};

// Keeps the values of every call of a procedure, then runs the real one
// (or fails on call `failOn`, counted from 1).
struct Recorder {
    // One list of argument values per call, in call order, including a call that is then made to
    // fail.
    QList<QVariantList> calls;
    // At 0 no call fails, because the count compared with it is already 1 at the first call.
    int failOn = 0;
};
// The returned procedure keeps a reference to rec, so the recorder must be declared before the
// ScopedProcedure and outlive it. The argument limits come from the caller and not from the real
// procedure.
Procedure recording(const QString& name, int minArgs, int maxArgs, Recorder& rec)
{
    // Looked up and copied before the replacement is registered. A lookup at call time would find
    // the recorder itself.
    const Procedure real = *ProcedureRegistry::instance().find(name);
    return {name, minArgs, maxArgs, true, [real, &rec](Connection& c, const ProcArgs& a) {
                rec.calls << a.all();
                // The failing call never reaches the real body, while the calls before it have
                // really written their rows.
                if (rec.calls.size() == rec.failOn)
                    throw DbError(L("The table is locked."));
                return real.body(c, a);
            }};
}

// Turns the values into text so that a whole call can be compared at once. Null and empty values
// compare as equal afterwards.
QStringList texts(const QVariantList& v)
{
    QStringList t;
    for (const QVariant& x : v)
        t << x.toString();
    return t;
}

// Starts at column 1 because column 0 holds the row's code. A null cell is skipped and keeps its
// content, while an empty string would overwrite it.
void typeRow(ui::ReferenceValueGrid* g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        if (!cells.at(c).isNull())
            g->setCellText(row, c + 1, cells.at(c));
}
} // namespace

// Each test gets its own demo database and its own ModMain. Windows are driven through their
// handlers, with search answers queued in m_search and prompts answered beforehand. Checks then
// look at what was sent to a procedure, through a Recorder, or at what is in the tables, through
// c(). A second connection stands for another workstation.
class TestNormalValues : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared with ModMain, so a test can queue answers and read the calls while a window is
    // already open.
    std::shared_ptr<FakeExamSearch> m_search;
    Connection& c() { return m_db->conn(); }

    // Counts one exam's rows, so a test can see rows added or left alone without depending on
    // their codes.
    int ageRows(const QString& exam) { return test::countRows(c(), L("LABORATORY..tbLab_BuildAgeNValues"), L("ExamID = ?"), {exam}); }

    // Fills the box and then runs its key handler, which looks the exam up. The answer has to be
    // queued before that.
    void listExam(frmBuildAgeValues& w, const QString& exam)
    {
        m_search->exam(exam);
        w.txtExamID->setText(exam);
        w.txtExamID_KeyPress();
    }

private slots:
    // ModMain is cleared first, so nothing from an earlier test remains. The window code and the
    // fake user share one connection to the new database, and user code 1002 is the one expected
    // later in the recorded calls.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        user->code = L("1002");
        m.CurrentUser = user;
        m_search = std::make_shared<FakeExamSearch>();
        m.ExamSearch = m_search;
    }
    // ModMain lets go of its connection and search before the database object is destroyed.
    void cleanup()
    {
        resetModMain();
        m_search.reset();
        m_db.reset();
    }

    // --- normal values by age --------------------------------------------

    void ageWindowSendsTheFourteenValuesInTheirPositions()
    {
        ui::ScopedScriptedPrompts prompts;
        Recorder rec;
        // The procedure takes between 7 and 14 arguments. This window sends all 14, and the
        // shorter form has its own test further down.
        ScopedProcedure spy(recording(L("LABORATORY.Lab_BF_SaveAgeNValues"), 7, 14, rec));
        frmBuildAgeValues w;
        QCOMPARE(w.windowTitle(), L("Normal Values by Age"));
        QVERIFY(!w.cmdEdit->isEnabled() && !w.cmdSave->isEnabled());
        listExam(w, L("27"));
        QCOMPARE(w.grdFormats->rowCount(), 3);
        QVERIFY(w.cmdEdit->isEnabled());

        // A fresh entry: row 1 is "0"; Enter on the last row adds an empty-coded row.
        w.cmdAddR_Click();
        QVERIFY(w.Adding);
        // Row 0 is the heading, so entry rows start at 1 and a RowCount of 3 means two entry rows.
        QCOMPARE(w.grdEntry->CellText(1, 0), L("0"));
        QCOMPARE(w.grdEntry->RowCount(), 3);
        // The cells are typed in display order, with the range texts in columns 4 and 8. The 99 in
        // the last column is the Index, which must not be sent.
        typeRow(w.grdEntry, 1, {L("ELDERLY (65+)"), L("62"), L("133"), L("62 - 133"), L("umol/L"), L("0.7"), L("1.5"), L("0.7 - 1.5"),
                                L("88.4"), L("mg/dL"), L("/"), L("1"), L("99")});
        w.grdEntry->setCurrentRow(2);
        w.grdEntry->setCurrentColumn(13);
        // 13 is the carriage return, the code of the Enter key.
        int enter = 13;
        w.grdEntry_KeyPressed(enter);
        QCOMPARE(w.grdEntry->RowCount(), 4);
        // The cursor moves to the start of the added row, ready for the next age.
        QCOMPARE(w.grdEntry->CurrentRow(), 3);
        QCOMPARE(w.grdEntry->CurrentColumn(), 0);
        // This row is meant to be new as well, though its code is empty and not "0". Both forms
        // must get a code of their own.
        typeRow(w.grdEntry, 2, {L("PREGNANT"), L("35"), L("62")});
        typeRow(w.grdEntry, 3, {L("   "), L("1"), L("2")});  // no age: never sent

        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        // Three rows were filled but the one with a blank age is skipped, leaving two calls.
        QCOMPARE(rec.calls.size(), 2);
        // Code and exam come first, and the two range texts move from the middle of the row to the
        // last two positions: 13 typed cells, less the Index, plus code and exam make 14.
        QCOMPARE(texts(rec.calls.at(0)), (QStringList{L("0"), L("27"), L("ELDERLY (65+)"), L("62"), L("133"), L("umol/L"), L("0.7"),
                                                      L("1.5"), L("88.4"), L("mg/dL"), L("/"), L("1"), L("62 - 133"), L("0.7 - 1.5")}));
        // Cells that were not filled are still sent, as empty values, so the later positions do
        // not shift.
        QCOMPARE(texts(rec.calls.at(1)), (QStringList{QString(), L("27"), L("PREGNANT"), L("35"), L("62"), QString(), QString(), QString(),
                                                      QString(), QString(), QString(), QString(), QString(), QString()}));
        QCOMPARE(prompts->lastText(), L("Age Normal Value successfully saved!"));
        // New codes follow the highest, the new rows go last in the exam's order.
        QCOMPARE(ageRows(L("27")), 5);
        // The exam had three rows, so the two new ones take places 4 and 5.
        QCOMPARE(c().scalar(L("SELECT SortOrder FROM LABORATORY..tbLab_BuildAgeNValues WHERE Age = 'PREGNANT'")).toInt(), 5);
        // Codes are counted over the whole table and not per exam: exam 27 has only three rows,
        // yet its first new code is 7.
        QCOMPARE(c().scalar(L("SELECT AgeCode FROM LABORATORY..tbLab_BuildAgeNValues WHERE Age = 'ELDERLY (65+)'")).toString(), L("7"));
        QCOMPARE(w.grdFormats->rowCount(), 5);
        // After saving, the window starts another fresh entry by itself.
        QVERIFY(w.Adding);
        QCOMPARE(w.grdEntry->CellText(1, 0), L("0"));
    }

    void aListedRowSavedUnchangedSendsExactlyItsValues()
    {
        ui::ScopedScriptedPrompts prompts;
        Recorder rec;
        ScopedProcedure spy(recording(L("LABORATORY.Lab_BF_SaveAgeNValues"), 7, 14, rec));
        frmBuildAgeValues w;
        listExam(w, L("27"));
        // Index 1 is the second listed row, the one with code 2.
        w.grdFormats->setCurrentCell(1, 3);
        w.cmdEdit_Click();
        QVERIFY(!w.Adding);
        QCOMPARE(w.grdEntry->CellText(1, 13), L("2"));  // the Index, shown
        int enter = 13;
        w.grdEntry->setCurrentRow(1);
        w.grdEntry_KeyPressed(enter);
        // Enter on the last row adds a row only while adding. In an edit the count stays at 3.
        QCOMPARE(w.grdEntry->RowCount(), 3);  // no new row while editing
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        QCOMPARE(rec.calls.size(), 1);
        // The row's own code goes first, so the procedure updates it. The range texts go back as
        // they were stored.
        QCOMPARE(texts(rec.calls.at(0)), (QStringList{L("2"), L("27"), L("CHILD (1 - 12 YEARS)"), L("18"), L("62"), L("umol/L"), L("0.2"),
                                                      L("0.7"), L("88.4"), L("mg/dL"), L("/"), L("1"), L("18 - 62"), L("0.2 - 0.7")}));
        // Still three rows: the save changed the existing one and added none.
        QCOMPARE(ageRows(L("27")), 3);
    }

    void aFailedSaveLeavesNothingAndKeepsTheGrid()
    {
        ui::ScopedScriptedPrompts prompts;
        Recorder rec;
        // The first row is really saved before the second call fails, so the unchanged count below
        // can only come from undoing both.
        rec.failOn = 2;
        ScopedProcedure spy(recording(L("LABORATORY.Lab_BF_SaveAgeNValues"), 7, 14, rec));
        frmBuildAgeValues w;
        listExam(w, L("2"));
        w.cmdAddR_Click();
        // An apostrophe and a text of 500 characters show that the entry survives a failed save
        // without being cut.
        typeRow(w.grdEntry, 1, {L("O'NEIL GROUP"), L("1"), L("2"), QString(500, QLatin1Char('x'))});
        typeRow(w.grdEntry, 2, {L("SECOND"), L("3"), L("4")});
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("ERRORThe table is locked."));
        QCOMPARE(ageRows(L("2")), 3);
        QCOMPARE(w.grdEntry->CellText(2, 1), L("SECOND"));
        QCOMPARE(w.grdEntry->CellText(1, 4).size(), 500);
        // The buttons must work again after the error, or the kept rows could not be saved later.
        QVERIFY(w.cmdSave->isEnabled() && w.cmdAddR->isEnabled() && w.cmdEdit->isEnabled());
    }

    void refusedAndDeclinedSavesWriteNothing_data()
    {
        // The first column selects the path through the test body, and the second is the last
        // message the user should see.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("answered No") << "no" << "Proceed saving item(s)?";
        QTest::newRow("no age in the grid") << "blank" << "There are no age values to save.";
        QTest::newRow("exam box typed over") << "typedover" << "Please open an exam first.";
        QTest::newRow("no exam listed") << "noexam" << "Please open an exam first.";
    }
    void refusedAndDeclinedSavesWriteNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        ui::ScopedScriptedPrompts prompts;
        // Counts the whole table and not one exam, so a row written under a wrong exam would be
        // noticed too.
        const int before = test::countRows(c(), L("LABORATORY..tbLab_BuildAgeNValues"));
        frmBuildAgeValues w;
        if (how != QLatin1String("noexam"))
            listExam(w, L("27"));
        w.cmdAddR_Click();
        typeRow(w.grdEntry, 1, {how == QLatin1String("blank") ? L("  ") : L("ANY AGE"), L("1")});
        if (how == QLatin1String("typedover")) {
            QTest::keyClicks(w.txtExamID, L("2"));  // "272", never looked up
            // Typing in the box ends the listing. Without that, the rows would be saved under exam
            // 27 while the box shows 272.
            QVERIFY(w.listedExam().isEmpty());
        }
        // The other cases answer Yes, so when nothing is written there it is due to the refusal
        // and not to the answer.
        prompts->answer(how == QLatin1String("no") ? ui::Answer::No : ui::Answer::Yes);
        w.cmdSave_Click();
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildAgeNValues")), before);
        // In the case answered No, the last message is the question itself, as nothing may follow
        // it.
        QCOMPARE(prompts->lastText(), message);
        QCOMPARE(w.grdEntry->CellText(1, 2), L("1"));
    }

    void theAgeGroupSearchFindsAListedRow()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildAgeValues w;
        listExam(w, L("27"));
        // The answer is queued by hand under kind 10, because the helpers of the fake search cover
        // only exams and reagents.
        m_search->answers[10] << Recordset({L("AgeCode"), L("Age")}, {{L("3"), L("ADULT (13 YEARS AND ABOVE)")}});
        QTest::keyClicks(w.txtAgeGroupID, L("A'D"));
        QCOMPARE(w.txtAgeGroupID->text(), L("A`D"));  // a typed apostrophe is a back-quote
        w.txtAgeGroupID->setText(L("AD"));
        w.txtAgeGroupID_KeyPress();
        // A recorded call reads as kind, listed exam and typed text, so this shows that the search
        // was limited to exam 27.
        QCOMPARE(m_search->calls.last(), L("10|27|AD"));
        QCOMPARE(prompts->lastText(), L("Age Code is already built under the selected exam. "));
        // The group found is still put into the first entry row with its existing code, 3, despite
        // the message.
        QCOMPARE(w.grdEntry->CellText(1, 0), L("3"));
        QCOMPARE(w.grdEntry->CellText(1, 1), L("ADULT (13 YEARS AND ABOVE)"));
        // The search kind lists only the exam's own groups, literally.
        registerFormatSearchKinds();
        const suite::ExamSearchKind* k = suite::findExamSearchKind(10);
        QCOMPARE(k->query(c(), L("27"), QString()).rowCount(), 3);
        QCOMPARE(k->query(c(), L("27"), L("CHILD")).first().text(L("AgeCode")), L("2"));
        // A percent sign is searched for as a character. As a wildcard it would return all three
        // groups.
        QCOMPARE(k->query(c(), L("27"), L("%")).rowCount(), 0);
    }

    void theSevenValueFormLeavesTheConventionalValues()
    {
        // The false inside the braces is the status and the one after them says that no row is
        // being added. Code 3 therefore has to exist already.
        const QString code = formats::saveSingleNormalValue(
            c(), {L("3"), L("27"), L("ADULTS"), L("50"), L("110"), L("umol/L"), false}, false, L("1002"));
        QCOMPARE(code, L("3"));
        const Recordset rs = c().query(L("SELECT * FROM LABORATORY..tbLab_BuildAgeNValues WHERE AgeCode = '3'"));
        const Row r = rs.first();
        QCOMPARE(r.text(L("Age")), L("ADULTS"));
        QCOMPARE(r.text(L("MinValue")), L("50"));
        QCOMPARE(r.text(L("Status")), L("0"));
        // The form with seven values carries no conventional values and no range texts, so the
        // stored ones must stay. The range keeps reading 53 - 115 even though the minimum is now
        // 50.
        QCOMPARE(r.text(L("ConvMinValue")), L("0.6"));
        QCOMPARE(r.text(L("ConvRangeValue")), L("0.6 - 1.3"));
        QCOMPARE(r.text(L("RangeValue")), L("53 - 115"));
        // The log line is written along with the update and ends in the code of the row.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'BUILD NORMAL VALUES 3'")), 1);
        // An existing row is never moved to another exam.
        QVERIFY_THROWS_EXCEPTION(DbError, formats::saveSingleNormalValue(c(), {L("3"), L("2"), L("X"), L("1"), L("2"), L(""), true},
                                                                         false, L("1002")));
    }

    void twoWorkstationsAddingAtOnceTakeTwoCodes()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildNormalValues w;
        m_search->exam(L("2"));
        w.txtExamID->setText(L("2"));
        w.txtExamID_KeyDown();
        QCOMPARE(w.grdFormats->rowCount(), 3);
        QVERIFY(w.chkStatus->isChecked());  // the first row's status "1"
        w.cmdAdd_Click();
        // The proposal is the highest code plus one, and it is not reserved for this window.
        QCOMPARE(w.txtCode->text(), L("7"));
        // Another workstation adds a row of its own meanwhile.
        ConnectionPtr other = m_db->connect();
        // Code "0" asks for a new number. This save comes first, so it takes the 7 that the window
        // is still showing.
        formats::saveAgeValues(*other, L("27"), {{L("0"), L("THEIRS")}});
        // In this grid the age is in column 2, not in column 1 as in the window for many rows.
        w.grdEntry->setCellText(1, 2, L("MINE"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Normal Value successfully saved!"));
        QCOMPARE(c().scalar(L("SELECT AgeCode FROM LABORATORY..tbLab_BuildAgeNValues WHERE Age = 'THEIRS'")).toString(), L("7"));
        // The save numbers the row again at the last moment, so it becomes 8 and does not
        // overwrite the other workstation's 7.
        QCOMPARE(c().scalar(L("SELECT AgeCode FROM LABORATORY..tbLab_BuildAgeNValues WHERE Age = 'MINE'")).toString(), L("8"));
        QCOMPARE(c().scalar(L("SELECT ExamID FROM LABORATORY..tbLab_BuildAgeNValues WHERE Age = 'MINE'")).toString(), L("2"));
    }

    void statusReadings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ticked");
        // An empty status counts as ticked. Of the rest, "True" and numbers other than zero are
        // ticked, while "0", "False" and other text such as "N" are not.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("other number") << "2" << true;
        QTest::newRow("other text") << "N" << false;
    }
    void statusReadings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, ticked);
        // The reading is checked twice, on the function alone and then through the window, so a
        // window that read a different column would be caught.
        QCOMPARE(formats::statusTicked(stored), ticked);
        // The one-row editor reads the row's Status by name.
        c().execute(L("UPDATE LABORATORY..tbLab_BuildAgeNValues SET Status = ? WHERE AgeCode = '1'"), {stored});
        // The window is built after the update, so it loads the changed status.
        frmBuildNormalValues w;
        m_search->exam(L("27"));
        w.txtExamID->setText(L("27"));
        w.txtExamID_KeyDown();
        QCOMPARE(w.txtCode->text(), L("1"));
        QCOMPARE(w.chkStatus->isChecked(), ticked);
    }

    // --- reagent normal values -------------------------------------------

    void theThirdRecordShowsItsOwnFormatAndStatus()
    {
        ui::ScopedScriptedPrompts prompts;
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabReagentValues (Code, ExamCode, ReagentCode, MinValue, Status, FormType, ValueType, "
                      "FormCode) VALUES ('9', '27', '2', '1', 'False', 'P', '4', '4')"));
        frmBuildReagentValues w;
        // Before an exam is picked, only the Add button for reagents can be used.
        QVERIFY(!w.fraFormats->isEnabled() && !w.cmdAdd->isEnabled() && w.cmdAddR->isEnabled());
        m_search->exam(L("27"));
        w.txtExamID->setText(L("27"));
        w.txtExamID_KeyPress();
        QCOMPARE(w.grdFormats->rowCount(), 3);
        // As in the age windows, the first listed row is loaded without a click.
        QCOMPARE(w.txtCode->text(), L("1"));
        QCOMPARE(w.txtFormCode->text(), L("11"));
        QVERIFY(w.chkStatus->isChecked() && w.cmdEdit->isEnabled() && !w.cmdAdd->isHidden());
        // The row inserted above is listed last, at index 2. It differs from the first in format,
        // value type and status, so anything left over from the first row would show.
        w.grdFormats->setCurrentCell(2, 3);
        QCOMPARE(w.txtCode->text(), L("9"));
        QCOMPARE(w.txtFormCode->text(), L("4"));
        // The row stores only the format code 4. The description belongs to that format and has to
        // be looked up.
        QCOMPARE(w.txtDescription->text(), L("TWO FREE COLUMNS"));
        QCOMPARE(w.txtValuetype->text(), L("4"));
        QVERIFY(!w.chkStatus->isChecked());
        QCOMPARE(w.grdEntry->CellText(1, 4), L("1"));
        QVERIFY(m_search->calls.filter(QRegularExpression(L("^7\\|"))).isEmpty());  // no format dialog for a row
        // Add after a record with a format starts empty, under a fresh code.
        w.cmdAdd_Click();
        // The four format fields must all be emptied, or the new value would inherit the format of
        // record 9.
        QVERIFY(w.txtFormCode->text().isEmpty() && w.txtDescription->text().isEmpty() && w.txtFormType->text().isEmpty()
                && w.txtValuetype->text().isEmpty());
        // The inserted row made 9 the highest code, so the proposal is 10.
        QCOMPARE(w.txtCode->text(), L("10"));
        QVERIFY(!w.cmdSave->isHidden() && w.cmdAdd->isHidden());
        // Cancel goes back to the record the list shows.
        w.cmdCancel_Click();
        QCOMPARE(w.txtCode->text(), L("9"));
        QVERIFY(!w.isEditing());
    }

    void addingAReagentValue()
    {
        ui::ScopedScriptedPrompts prompts;
        Recorder rec;
        ScopedProcedure spy(recording(L("LABORATORY.Lab_BF_SaveReagentNValues"), 17, 17, rec));
        frmBuildReagentValues w;
        m_search->exam(L("2"));
        w.txtExamID->setText(L("2"));
        w.txtExamID_KeyPress();
        w.cmdAdd_Click();
        QCOMPARE(w.txtCode->text(), L("6"));
        // No reagent has been chosen yet. The refusal comes before the procedure is called, and
        // the entry stays open.
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("You have to fill-up Reagent first before saving."));
        QVERIFY(rec.calls.isEmpty() && w.isEditing());
        m_search->reagent(L("3"), L("DRABKIN`S CYANMETHEMOGLOBIN REAGENT"));
        w.FindReagent(L("3"));
        // Each cell is given a text that names its own column, so two swapped positions would be
        // visible in the recorded call.
        for (int col = 4; col <= 12; ++col)
            w.grdEntry->setCellText(1, col, QStringLiteral("v%1").arg(col));
        w.chkStatus->setChecked(false);
        // Another workstation takes code 6 meanwhile.
        formats::saveReagentValue(*m_db->connect(), {QString(), L("27"), L("1"), {}, true, L(""), L(""), L("")}, true, L("1003"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Normal Value successfully saved!"));
        // The first value is "0" and not the proposed 6, which leaves the numbering to the
        // procedure. The "0" after v12 is the unticked status and the last value is the user.
        // Using last() picks this window's save, whatever the other workstation's save recorded
        // before it.
        QCOMPARE(texts(rec.calls.last()),
                 (QStringList{L("0"), L("2"), L("3"), L("v4"), L("v5"), L("v6"), L("v7"), L("v8"), L("v9"), L("v10"), L("v11"), L("v12"),
                              L("0"), QString(), QString(), QString(), L("1002")}));
        // Code 6 went to the other workstation, so this value was stored as 7 and both rows exist.
        QCOMPARE(c().scalar(L("SELECT ExamCode FROM BUILD_FILE..tbCoLabReagentValues WHERE Code = '7'")).toString(), L("2"));
        QCOMPARE(c().scalar(L("SELECT ExamCode FROM BUILD_FILE..tbCoLabReagentValues WHERE Code = '6'")).toString(), L("27"));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'BUILD REAGENT VALUES 7'")), 1);
        QVERIFY(!w.isEditing());
        QCOMPARE(w.grdFormats->rowCount(), 2);
    }

    void reagentValueSavesRefusedOrFailedKeepTheEntry()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildReagentValues w;
        // No exam was looked up: refused, nothing sent.
        w.cmdAddR_Click();
        m_search->reagent(L("1"), L("JAFFE CREATININE KIT"));
        w.FindReagent(L("1"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Please open an exam first."));
        // The demo data has five reagent values, and the refused save must not add a sixth.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabReagentValues")), 5);
        QVERIFY(w.isEditing());

        // This replacement throws at once and writes nothing. The test is about what the window
        // keeps after the error and about the log staying empty.
        ScopedProcedure broken({L("LABORATORY.Lab_BF_SaveReagentNValues"), 17, 17, true,
                                [](Connection&, const ProcArgs&) -> Recordset { throw DbError(L("The table is locked.")); }});
        m_search->exam(L("27"));
        w.txtExamID->setText(L("27"));
        w.txtExamID_KeyPress();
        w.cmdAdd_Click();
        m_search->reagent(L("2"), L("ENZYMATIC CREATININE KIT"));
        w.FindReagent(L("2"));
        w.grdEntry->setCellText(1, 4, L("44"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("ERRORThe table is locked."));
        // The window stays in editing mode with Save enabled, so the same entry can be sent again.
        QVERIFY(w.isEditing() && w.cmdSave->isEnabled());
        QCOMPARE(w.grdEntry->CellText(1, 4), L("44"));
        // The pattern covers any code, so no log line of either attempt can slip through.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'BUILD REAGENT VALUES%'")), 0);
    }

    // --- the reagent list and the reagent quantity per exam ----------------

    void reagentsShareOneCodeSpaceWithMachines()
    {
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabReagents (ReagentCode, Reagent, invitemid, Classification) "
                      "VALUES ('20', 'COBAS ANALYSER', '27', '2')"));
        // Machines are in the same table under classification 2. The next code has to count past
        // the machine's 20, or a new reagent could take a code already in use.
        QCOMPARE(formats::nextReagentCode(c()), L("21"));
        QCOMPARE(formats::saveReagent(c(), QString(), L("NEW KIT"), true, L("1002")), L("21"));
        // Code 20 exists but belongs to a machine, so saving a reagent under it must throw and
        // leave the machine as it is.
        QVERIFY_THROWS_EXCEPTION(DbError, formats::saveReagent(c(), L("20"), L("NOT A MACHINE"), true, L("1002")));
        // Five demo reagents and the new kit make six.
        QCOMPARE(formats::listReagents(c()).rowCount(), 6);  // the machine row is not a reagent
        registerFormatSearchKinds();
        const suite::ExamSearchKind* k = suite::findExamSearchKind(8);
        QCOMPARE(k->query(c(), QString(), QString()).rowCount(), 6);
        QCOMPARE(k->query(c(), L("COBAS"), QString()).rowCount(), 0);
        // For this kind the text to search for goes in the first argument after the connection,
        // where kind 10 expects the exam. The back-quote is matched as stored.
        QCOMPARE(k->query(c(), L("DRABKIN`"), QString()).first().text(L("reagentcode")), L("3"));
    }

    void leadingQuantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // Only the number at the start is kept and the unit is dropped. The number is also
        // normalised, so "007.50" becomes "7.5" and ".25" becomes "0.25". Without a leading number
        // the quantity is 0.
        QTest::newRow("number and unit") << "2.5 mL" << "2.5";
        QTest::newRow("no number") << "mL" << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("leading zeros") << "007.50" << "7.5";
        QTest::newRow("fraction only") << ".25" << "0.25";
    }
    void leadingQuantities()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QCOMPARE(formats::leadingQuantity(typed), saved);
    }

    void examReagentWindowSavesAndRefusesEmptyCodes()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabExamReagents w;
        // The quantity is typed first and must survive both refusals, as it is not entered again
        // before the save that succeeds.
        w.txtReagentExamQty->setText(L("2.5 mL"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Please open an exam first."));
        m_search->exam(L("26"));
        w.txtExamID->setText(L("26"));
        w.PickExam();
        w.cmdSave_Click();
        // The exam is checked before the reagent, so the messages come one at a time in that
        // order.
        QCOMPARE(prompts->lastText(), L("Please pick a reagent first."));
        m_search->reagent(L("1"), L("JAFFE CREATININE KIT"));
        w.PickReagent();
        QCOMPARE(w.txtReagentDesc->text(), L("JAFFE CREATININE KIT"));
        w.chkStatus->setChecked(false);
        w.cmdSave_Click();
        const Recordset rs = c().query(L("SELECT Quantity, Status FROM BUILD_FILE..tbCoLabExamReagents WHERE ExamCode = '26'"));
        const Row r = rs.first();
        // Compared as a number, so the way the column formats 2.5 does not matter.
        QCOMPARE(r.text(0).toDouble(), 2.5);
        // In this table an unticked status is stored as the letter I, not as "0".
        QCOMPARE(r.text(1), L("I"));
        // The two messages are the two refusals above.
        QCOMPARE(prompts->texts().size(), 2);  // no message of its own on success
    }

    void theReagentListAddsAndEdits()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabReagents w;
        // Called directly to load the list, because the test never shows the window.
        w.Form_Activate();
        QCOMPARE(w.grdFormats->rowCount(), 5);
        QCOMPARE(w.txtReagentID->text(), L("1"));
        w.grdFormats->setCurrentCell(4, 0);
        // Selecting the cell is not enough here: the handler is called as well, to load the row
        // into the fields.
        w.grdFormats_Click();
        QVERIFY(!w.chkStatus->isChecked());  // the discontinued kit
        // Not found: add a new one.
        w.txtReagentID->setText(L("XYZ"));
        // This Yes accepts the offer to add a reagent when the code is not found. The later save
        // asks again and needs its own answer.
        prompts->answer(ui::Answer::Yes);
        w.FindReagentByCode();
        // The unknown code is cleared, since the save will give out the number itself.
        QVERIFY(w.txtReagentID->text().isEmpty() && !w.txtReagentDesc->isReadOnly() && w.cmdSave->isEnabled());
        QTest::keyClicks(w.txtReagentDesc, L("o'brien kit"));
        // Typing is put into capitals, and the apostrophe becomes a back-quote as the key is
        // pressed, before anything is saved.
        QCOMPARE(w.txtReagentDesc->text(), L("O`BRIEN KIT"));
        prompts->answer(ui::Answer::Yes);
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Reagent succesfully Save!"));
        // The code follows the highest one in use and not the number of reagents, so the sixth
        // reagent gets 10.
        QCOMPARE(c().scalar(L("SELECT Reagent FROM BUILD_FILE..tbCoLabReagents WHERE ReagentCode = '10'")).toString(), L("O`BRIEN KIT"));
        QCOMPARE(w.grdFormats->rowCount(), 6);
        QVERIFY(w.txtReagentDesc->text().isEmpty());
    }

    void anEmptyReagentListLeavesTheGrid()
    {
        // The rows that carry a reagent code are deleted before the reagents themselves, so none
        // is left pointing at a missing reagent.
        c().execute(L("DELETE FROM BUILD_FILE..tbCoLabReagentValues"));
        c().execute(L("DELETE FROM BUILD_FILE..tbCoLabExamReagents"));
        c().execute(L("DELETE FROM BUILD_FILE..tbCoLabReagents"));
        frmBuildLabReagents w;
        w.Form_Activate();
        // The grid keeps one row when there is nothing to list, and loading from it must leave the
        // fields empty.
        QCOMPARE(w.grdFormats->rowCount(), 1);
        QVERIFY(w.txtReagentID->text().isEmpty());
        QCOMPARE(formats::searchReagentsToPick(c(), QString()).rowCount(), 0);
    }
};

// As the test class is defined in this source file, its moc output has to be included here as
// well.
LAB_TEST_MAIN(TestNormalValues)
#include "tst_normalvalues.moc"
