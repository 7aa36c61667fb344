// The interpretation texts of an exam: numbering, the kinds of each row, the
// save with its log line in one transaction, and the refusals.
#include "formats/frmbuildinterpretation.h"
#include "formats/frminterpretbuild.h"
#include "formats/interpretations.h"
#include "platform/db/procedures.h"
#include "platform/ui/prompt.h"
#include "formatfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace

// Every test runs between init() and cleanup(), so it works on a freshly started fixture. Tests
// call the windows' handlers directly, then read the outcome back through c(), so a check covers
// what reached the tables and not just what the window shows. Lookups in the exam search are
// answered by m_fx.search, which must be given its answer before the handler that asks.
class TestInterpretations : public QObject {
    Q_OBJECT

    test::FormatFixture m_fx;
    Connection& c() { return m_fx.c(); }

    // The column name is pasted into the statement because SQL cannot bind an identifier, so pass
    // only literal column names. The code is bound as a value.
    QString stored(const QString& code, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM LABORATORY..tbLab_BuildInterpretations WHERE Code = ?").arg(L(column)), {code})
            .toString();
    }
    // Matches the whole remark, so a count of 1 proves both the wording and that the line was not
    // written twice.
    int logLines(const QString& remark)
    {
        return test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = ?"), {remark});
    }
    // The search answer is queued first, so that it is already waiting if the listing looks the
    // exam up.
    void listExam(frmBuildInterpretation& w, const QString& exam)
    {
        m_fx.search->exam(exam);
        w.txtExamID->setText(exam);
        w.ListInterpretations(exam);
    }

private slots:
    void init()
    {
        m_fx.start();
    }
    void cleanup() { m_fx.stop(); }

    void eachRowShowsAndSavesItsOwnKinds()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildInterpretation w;
        QCOMPARE(w.windowTitle(), L("Laboratory Interpretations"));
        // Nothing can be added, edited or saved until an exam has been listed.
        QVERIFY(!w.cmdAdd->isEnabled() && !w.cmdEdit->isEnabled() && !w.cmdSave->isEnabled());
        listExam(w, L("27"));
        QCOMPARE(w.grdFormats->rowCount(), 4);
        QVERIFY(w.cmdAdd->isEnabled() && w.cmdEdit->isEnabled());
        // Listing also loads the first row into the entry fields, with no click on the grid.
        QCOMPARE(w.txtCode->text(), L("1"));
        QVERIFY(w.chkInterpretation->isChecked() && !w.chkComment->isChecked());

        w.grdFormats->setCurrentCell(1, 0);  // the comment
        QCOMPARE(w.txtCode->text(), L("2"));
        QVERIFY(w.chkComment->isChecked());
        // The first row had the interpretation box ticked. If it stayed ticked when the row
        // changed, the save below would store the comment as two kinds.
        QVERIFY(!w.chkInterpretation->isChecked() && !w.chkMethod->isChecked());
        w.cmdEdit_Click();
        w.rtfInterpretation->setPlainText(L("Haemolysed: repeat."));
        // The save lists the exam again, so it gets a search answer of its own besides the one
        // queued in listExam().
        m_fx.search->exam(L("27"));
        w.cmdSave_Click();
        // Both messages are expected, in this order. The title is checked on the second one alone.
        QCOMPARE(prompts->texts(), QStringList({L("Successfully saved!"), L("Interpretation successfully saved!")}));
        QCOMPARE(prompts->shown().last().title, L("Message"));
        QCOMPARE(stored(L("2"), "Interpretation"), L("Haemolysed: repeat."));
        QCOMPARE(stored(L("2"), "isComment"), L("1"));
        QCOMPARE(stored(L("2"), "isInterpretation"), L("0"));
        // The remark joins the exam code and the text code: exam 27, text 2 gives "27-2".
        QCOMPARE(logLines(L("SAVED INTERPRETATION 27-2")), 1);
        QCOMPARE(w.grdFormats->rowCount(), 4);  // listed again
    }

    void addNumbersFromAnEmptyTableAndNeverOverwrites()
    {
        ui::ScopedScriptedPrompts prompts;
        // With no rows there is no highest code to count from, and the first proposal must still
        // come out as 1.
        c().execute(L("DELETE FROM LABORATORY..tbLab_BuildInterpretations"));
        frmBuildInterpretation w;
        listExam(w, L("2"));
        QCOMPARE(w.grdFormats->rowCount(), 0);
        QVERIFY(w.cmdAdd->isEnabled());
        w.cmdAdd_Click();
        QCOMPARE(w.txtCode->text(), L("1"));
        // Another workstation adds a text meanwhile under the same proposal.
        ConnectionPtr other = m_fx.db->connect();
        formats::InterpretationText theirs;
        theirs.examCode = L("27");
        theirs.text = L("THEIRS");
        // The second connection saves under code 1 and gets it, which shows that the number
        // proposed in the window reserves nothing.
        QCOMPARE(formats::saveInterpretation(*other, theirs, true, L("1"), L("27"), L("1001")), L("1"));
        w.rtfInterpretation->setPlainText(L("MINE"));
        w.chkMethod->setChecked(true);
        m_fx.search->exam(L("2"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Interpretation successfully saved!"));
        // The window still proposed 1 when it saved. The other text keeps that code and this one
        // is numbered again as 2, so neither is lost.
        QCOMPARE(stored(L("1"), "Interpretation"), L("THEIRS"));
        QCOMPARE(stored(L("2"), "Interpretation"), L("MINE"));
        QCOMPARE(stored(L("2"), "ExamID"), L("2"));
        QCOMPARE(stored(L("2"), "isMethod"), L("1"));
        // This test sets no criterion, and the row then carries 0 rather than an empty value.
        QCOMPARE(stored(L("2"), "Criteria1"), L("0"));
        // The log line names the code the text really got, 2, and not the 1 that was proposed.
        QCOMPARE(logLines(L("SAVED INTERPRETATION 2-2")), 1);
    }

    void refusedSavesWriteNothingAndKeepTheEntry_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no exam") << QString() << L("1") << L("x") << L("Please select an exam to which the interpretation belongs to.");
        QTest::newRow("empty text") << L("27") << L("1") << L("  ") << L("Please type the interpretation.");
        // Code 7 belongs to exam 86, so saving it under exam 27 must fail. Only the start of the
        // message is compared, which is why "ERROR" is enough here.
        QTest::newRow("another exam's code") << L("27") << L("7") << L("x") << L("ERROR");
    }
    void refusedSavesWriteNothingAndKeepTheEntry()
    {
        QFETCH(QString, exam);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ui::ScopedScriptedPrompts prompts;
        frmBuildInterpretation w;
        // The boxes are filled directly, without listing the exam, so each row can combine an exam
        // and a code that the list would not offer together.
        w.txtExamID->setText(exam);
        w.txtCode->setText(code);
        w.cmdEdit_Click();
        w.rtfInterpretation->setPlainText(text);
        w.cmdSave_Click();
        // Exactly one message means that no success text followed the refusal.
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().startsWith(message));
        QCOMPARE(w.rtfInterpretation->toPlainText(), text);
        // Save stays enabled so that the user can correct the entry and try again.
        QVERIFY(w.cmdSave->isEnabled());
        // Codes 1 and 7 are the two rows a wrong save could have changed, so both are checked
        // against their original contents.
        QCOMPARE(stored(L("1"), "Interpretation"), L("Raised creatinine suggests reduced kidney function; correlate with urea."));
        QCOMPARE(stored(L("7"), "ExamID"), L("86"));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'SAVED INTERP%'"), {}), 0);
    }

    void aFailedSaveLeavesNoTextAndNoLogLine()
    {
        ui::ScopedScriptedPrompts prompts;
        // The procedure is copied before its replacement is registered, so the wrapper calls the
        // real body and not itself.
        const Procedure real = *ProcedureRegistry::instance().find(L("LABORATORY.Lab_BF_SaveInterpretation"));
        // The real body runs first and the error comes after it. The row has therefore been
        // written when the save fails, and only a rollback can bring the count below to 0.
        ScopedProcedure failing({real.name, 8, 8, true, [real](Connection& cn, const ProcArgs& a) -> Recordset {
                                     real.body(cn, a);
                                     throw DbError(L("The table is locked."));
                                 }});
        frmBuildInterpretation w;
        listExam(w, L("27"));
        w.cmdAdd_Click();
        w.rtfInterpretation->setPlainText(L("LOST"));
        w.cmdSave_Click();
        // The database text follows "ERROR" with nothing between them.
        QCOMPARE(prompts->texts(), QStringList({L("ERRORThe table is locked.")}));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildInterpretations"), L("Interpretation = 'LOST'"), {}), 0);
        // The twelve texts on file make 13 the next code, so this is the remark a completed save
        // would have left.
        QCOMPARE(logLines(L("SAVED INTERPRETATION 27-13")), 0);
        QCOMPARE(w.rtfInterpretation->toPlainText(), L("LOST"));
    }

    // The coded editor.

    void codedEditorNewTextIsNumberedWithItsCriterion()
    {
        ui::ScopedScriptedPrompts prompts;
        frmInterpretBuild w;
        QCOMPARE(w.tabs->currentIndex(), 0);
        QCOMPARE(w.grdTable->rowCount(), 12);  // every text, for the empty search
        QCOMPARE(w.grdTable->item(0, 0)->text(), L("1"));
        w.cmdNew_Click();
        // This editor shows the word NEW instead of proposing a number. The code, 13 here, is
        // given out by the save.
        QCOMPARE(w.txtCode->text(), L("NEW"));
        QCOMPARE(w.tabs->currentIndex(), 1);
        // An unsaved text has no code to delete by, so Delete refuses at once.
        w.cmdDelete_Click();
        QCOMPARE(prompts->lastText(), L("The code provided for the interpretation to be deleted is invalid."));
        w.txtDescription->setText(L("GRAM'S STAIN"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Please select an exam to which the interpretation belongs to."));
        QCOMPARE(m_fx.search->calls.last(), L("1||C"));  // the Add / Edit tab's exam search
        m_fx.search->pick(1, {L("LabExamID"), L("LabExam"), L("SectionID")}, {L("86"), L("URINE CULTURE"), L("10")});
        w.cmdSearchExam_Click(1);
        QVERIFY(!w.cmbMicro->isHidden());
        // The criterion follows the text of the box: "Final Report" is turned into 4, the number
        // stored in Criteria1 below.
        w.cmbMicro->setEditText(L("Final Report"));
        QCOMPARE(w.Criterion, 4);
        w.txtInterpretation->setPlainText(L("Gram's stain: no organisms seen."));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("The entry has been saved."));
        // Apostrophes are stored as back-quotes, in the description and in the text alike.
        QCOMPARE(stored(L("13"), "Description"), L("GRAM`S STAIN"));
        QCOMPARE(stored(L("13"), "Interpretation"), L("Gram`s stain: no organisms seen."));
        QCOMPARE(stored(L("13"), "ExamID"), L("86"));
        QCOMPARE(stored(L("13"), "Criteria1"), L("4"));
        // A successful save empties the entry and goes back to the list tab, where the new text
        // makes the thirteenth row.
        QCOMPARE(w.tabs->currentIndex(), 0);
        QVERIFY(w.txtExamCode->text().isEmpty());
        QCOMPARE(w.grdTable->rowCount(), 13);
    }

    void codedEditorLoadShowsTheCriterion_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("criterion");
        QTest::newRow("colony count") << L("11") << L("Colony Count") << 6;
        QTest::newRow("final report") << L("7") << L("Final Report") << 4;
        // A text without a criterion loads as 0 with an empty box, but the box itself is still
        // visible.
        QTest::newRow("none") << L("1") << QString() << 0;
    }
    void codedEditorLoadShowsTheCriterion()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(int, criterion);
        ui::ScopedScriptedPrompts prompts;
        c().execute(L("UPDATE LABORATORY..tbLab_BuildInterpretations SET Interpretation = ? WHERE Code = ?"),
                    {QStringLiteral("A\u00EC\nB\nC"), code});
        frmInterpretBuild w;
        // The full list holds codes 1 to 12 in order, so code 7 is at row index 6.
        w.grdTable->setCurrentCell(code.toInt() - 1, 0);
        w.cmdEdit_Click();
        QCOMPARE(w.EntryMode, L("EDIT"));
        QCOMPARE(w.txtCode->text(), code);
        QCOMPARE(w.txtInterpretation->toPlainText(), L("AB\nC"));
        QVERIFY(!w.cmbMicro->isHidden());
        QCOMPARE(w.cmbMicro->currentText(), shown);
        QCOMPARE(w.Criterion, criterion);
        // New empties and hides the criterion; the new text would carry 0.
        w.cmdNew_Click();
        QVERIFY(w.cmbMicro->isHidden());
        QCOMPARE(w.Criterion, 0);
        QVERIFY(prompts->texts().isEmpty());
    }

    void codedEditorUpdateOfADeletedTextSaysSo()
    {
        ui::ScopedScriptedPrompts prompts;
        frmInterpretBuild w;
        w.grdTable->setCurrentCell(9, 0);  // code 10, "BLADDER"
        w.cmdEdit_Click();
        QCOMPARE(w.txtDescription->text(), L("BLADDER"));
        // The row is removed behind the window's back while it is open for editing. The save must
        // report this and must not insert the text again.
        c().execute(L("DELETE FROM LABORATORY..tbLab_BuildInterpretations WHERE Code = '10'"));
        w.txtDescription->setText(L("BLADDER WALL"));
        w.cmdSave_Click();
        QVERIFY(prompts->lastText().startsWith(L("ERROR")));
        QVERIFY(prompts->lastText().contains(L("no longer on file")));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildInterpretations"), L("Code = '10'"), {}), 0);
        QCOMPARE(w.txtDescription->text(), L("BLADDER WALL"));  // kept for another try

        // Delete asks, then removes the text; No leaves it.
        w.grdTable->setCurrentCell(10, 0);  // code 11
        w.cmdEdit_Click();
        // The answer is set before the click because the question is asked and answered inside the
        // handler.
        prompts->answer(ui::Answer::No);
        w.cmdDelete_Click();
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildInterpretations"), L("Code = '11'"), {}), 1);
        prompts->answer(ui::Answer::Yes);
        w.cmdDelete_Click();
        QCOMPARE(prompts->lastText(), L("Record Successfully Deleted!"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildInterpretations"), L("Code = '11'"), {}), 0);
        QCOMPARE(w.tabs->currentIndex(), 0);
        // Ten texts are left after the two deletions, so six rows show that the list is now
        // narrowed to one exam.
        QCOMPARE(w.grdTable->rowCount(), 6);  // exam 86's texts left
    }

    void codedEditorSearchesLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("description") << L("e. coli") << QStringList{L("7")};
        QTest::newRow("text") << L("100,000") << QStringList{L("11")};
        // As a wildcard, a percent sign or an underscore would match the texts on file. Taken
        // literally, they find none.
        QTest::newRow("percent") << L("%") << QStringList{};
        QTest::newRow("underscore") << L("_") << QStringList{};
        QTest::newRow("apostrophe") << L("'") << QStringList{};
    }
    void codedEditorSearchesLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        ui::ScopedScriptedPrompts prompts;
        frmInterpretBuild w;
        int lists = 0;
        // The counter is installed after the window is built, so the window's own first listing is
        // not counted.
        const Procedure real = *ProcedureRegistry::instance().find(L("LABORATORY.LAB_ViewInterpretation"));
        ScopedProcedure counting({real.name, real.minArgs, real.maxArgs, real.writes, [&](Connection& cn, const ProcArgs& a) {
                                      ++lists;
                                      return real.body(cn, a);
                                  }});
        QTest::keyClicks(w.txtSearch, typed);
        // Typing is put into capitals, but an apostrophe stays as typed in this box.
        QCOMPARE(w.txtSearch->text(), typed.toUpper());
        // For example, the seven characters of "e. coli" cause fourteen listings.
        QCOMPARE(lists, 2 * typed.size());  // once at each key, once with the new text
        QStringList listed;
        for (int r = 0; r < w.grdTable->rowCount(); ++r)
            listed << w.grdTable->item(r, 0)->text();
        QCOMPARE(listed, codes);
        QVERIFY(prompts->texts().isEmpty());
    }

    void codedEditorCancelAsksFirst()
    {
        ui::ScopedScriptedPrompts prompts;
        frmInterpretBuild w;
        w.cmdNew_Click();
        w.txtDescription->setText(L("DRAFT"));
        prompts->answer(ui::Answer::No);
        w.cmdCancel_Click();
        QCOMPARE(prompts->lastText(), L("Current entry will not be saved! Do you want to continue?"));
        QCOMPARE(w.txtDescription->text(), L("DRAFT"));
        QCOMPARE(w.tabs->currentIndex(), 1);
        prompts->answer(ui::Answer::Yes);
        w.cmdCancel_Click();
        // Yes drops the draft, returns to the list tab and shows the full list, still without the
        // draft.
        QVERIFY(w.txtCode->text().isEmpty() && w.txtDescription->text().isEmpty());
        QCOMPARE(w.tabs->currentIndex(), 0);
        QCOMPARE(w.grdTable->rowCount(), 12);
    }

    void criterionNames()
    {
        QCOMPARE(formats::criterionName(6), L("Colony Count"));
        // An unknown number gives an empty name, and an unknown name gives 0. Names are matched
        // with their case, so "final report" is unknown.
        QCOMPARE(formats::criterionName(0), QString());
        QCOMPARE(formats::criterionOfName(L("Final Report")), 4);
        QCOMPARE(formats::criterionOfName(L("final report")), 0);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
LAB_TEST_MAIN(TestInterpretations)
#include "tst_interpretations.moc"
