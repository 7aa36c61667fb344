// The interpretation texts of an exam: numbering, the kinds of each row, the
// save with its log line in one transaction, and the refusals.
#include "formats/frmbuildinterpretation.h"
#include "formats/interpretations.h"
#include "platform/db/procedures.h"
#include "platform/ui/prompt.h"
#include "formatfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace

class TestInterpretations : public QObject {
    Q_OBJECT

    test::FormatFixture m_fx;
    Connection& c() { return m_fx.c(); }

    QString stored(const QString& code, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM LABORATORY..tbLab_BuildInterpretations WHERE Code = ?").arg(L(column)), {code})
            .toString();
    }
    int logLines(const QString& remark)
    {
        return test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = ?"), {remark});
    }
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
        QVERIFY(!w.cmdAdd->isEnabled() && !w.cmdEdit->isEnabled() && !w.cmdSave->isEnabled());
        listExam(w, L("27"));
        QCOMPARE(w.grdFormats->rowCount(), 4);
        QVERIFY(w.cmdAdd->isEnabled() && w.cmdEdit->isEnabled());
        QCOMPARE(w.txtCode->text(), L("1"));
        QVERIFY(w.chkInterpretation->isChecked() && !w.chkComment->isChecked());

        w.grdFormats->setCurrentCell(1, 0);  // the comment
        QCOMPARE(w.txtCode->text(), L("2"));
        QVERIFY(w.chkComment->isChecked());
        QVERIFY(!w.chkInterpretation->isChecked() && !w.chkMethod->isChecked());
        w.cmdEdit_Click();
        w.rtfInterpretation->setPlainText(L("Haemolysed: repeat."));
        m_fx.search->exam(L("27"));
        w.cmdSave_Click();
        QCOMPARE(prompts->texts(), QStringList({L("Successfully saved!"), L("Interpretation successfully saved!")}));
        QCOMPARE(prompts->shown().last().title, L("Message"));
        QCOMPARE(stored(L("2"), "Interpretation"), L("Haemolysed: repeat."));
        QCOMPARE(stored(L("2"), "isComment"), L("1"));
        QCOMPARE(stored(L("2"), "isInterpretation"), L("0"));
        QCOMPARE(logLines(L("SAVED INTERPRETATION 27-2")), 1);
        QCOMPARE(w.grdFormats->rowCount(), 4);  // listed again
    }

    void addNumbersFromAnEmptyTableAndNeverOverwrites()
    {
        ui::ScopedScriptedPrompts prompts;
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
        QCOMPARE(formats::saveInterpretation(*other, theirs, true, L("1"), L("27"), L("1001")), L("1"));
        w.rtfInterpretation->setPlainText(L("MINE"));
        w.chkMethod->setChecked(true);
        m_fx.search->exam(L("2"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Interpretation successfully saved!"));
        QCOMPARE(stored(L("1"), "Interpretation"), L("THEIRS"));
        QCOMPARE(stored(L("2"), "Interpretation"), L("MINE"));
        QCOMPARE(stored(L("2"), "ExamID"), L("2"));
        QCOMPARE(stored(L("2"), "isMethod"), L("1"));
        QCOMPARE(stored(L("2"), "Criteria1"), L("0"));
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
        w.txtExamID->setText(exam);
        w.txtCode->setText(code);
        w.cmdEdit_Click();
        w.rtfInterpretation->setPlainText(text);
        w.cmdSave_Click();
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().startsWith(message));
        QCOMPARE(w.rtfInterpretation->toPlainText(), text);
        QVERIFY(w.cmdSave->isEnabled());
        QCOMPARE(stored(L("1"), "Interpretation"), L("Raised creatinine suggests reduced kidney function; correlate with urea."));
        QCOMPARE(stored(L("7"), "ExamID"), L("86"));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'SAVED INTERP%'"), {}), 0);
    }

    void aFailedSaveLeavesNoTextAndNoLogLine()
    {
        ui::ScopedScriptedPrompts prompts;
        const Procedure real = *ProcedureRegistry::instance().find(L("LABORATORY.Lab_BF_SaveInterpretation"));
        ScopedProcedure failing({real.name, 8, 8, true, [real](Connection& cn, const ProcArgs& a) -> Recordset {
                                     real.body(cn, a);
                                     throw DbError(L("The table is locked."));
                                 }});
        frmBuildInterpretation w;
        listExam(w, L("27"));
        w.cmdAdd_Click();
        w.rtfInterpretation->setPlainText(L("LOST"));
        w.cmdSave_Click();
        QCOMPARE(prompts->texts(), QStringList({L("ERRORThe table is locked.")}));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildInterpretations"), L("Interpretation = 'LOST'"), {}), 0);
        QCOMPARE(logLines(L("SAVED INTERPRETATION 27-13")), 0);
        QCOMPARE(w.rtfInterpretation->toPlainText(), L("LOST"));
    }

    void criterionNames()
    {
        QCOMPARE(formats::criterionName(6), L("Colony Count"));
        QCOMPARE(formats::criterionName(0), QString());
        QCOMPARE(formats::criterionOfName(L("Final Report")), 4);
        QCOMPARE(formats::criterionOfName(L("final report")), 0);
    }
};

LAB_TEST_MAIN(TestInterpretations)
#include "tst_interpretations.moc"
