// The result-format editor driven through its controls on the demo
// catalogue: the catalogue tab, an exam's format with its panels, the
// threshold and the sample print-out choice; and the reference-value grid.
#include "catalogue/clsloadexam.h"
#include "formats/formatcatalogue.h"
#include "formats/formatsearch.h"
#include "formats/frmbuildlabforms.h"
#include "formats/frmbuildlabforms_view.h"
#include "formats/modprintout_sample.h"
#include "mainwindow/openers.h"
#include "platform/db/procedures.h"
#include "suite/examsearch.h"
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/forms.h"
#include "platform/ui/referencevaluegrid.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {
// QCOMPARE wants the same type on both sides, so literals compared with widget or database text go
// through this short wrapper.
QString L(const char* s) { return QString::fromLatin1(s); }

// The exam-search dialog: answers the row queued for a kind (none, as a
// cancel does, when the queue is empty) and keeps every call.
class FakeExamSearch : public suite::IExamSearch {
public:
    // Answers wait in one queue per search kind. These tests fill 1 for the exam search and 7 for
    // the format search. An answer serves one call only, so a test that searches twice must queue
    // two.
    QHash<int, QList<Recordset>> answers;
    QStringList calls;  // "kind|search"

    Recordset showSearchForm(int kind, const QString& searchText, const QString&) override
    {
        // The call is logged before the queue is looked at, so a cancelled search leaves its mark
        // too. A format search with no number to start from reads "7|".
        calls << QStringLiteral("%1|%2").arg(kind).arg(searchText);
        // operator[] creates an empty list for a kind that was never queued, which then counts as
        // a cancel.
        QList<Recordset>& q = answers[kind];
        return q.isEmpty() ? Recordset() : q.takeFirst();
    }
    void exam(const QString& code)
    {
        // The row is made up from the code alone and not looked up, so a test can answer with an
        // exam that the database lacks, such as 999.
        Recordset rs({L("LabExamID"), L("LabExam"), L("SectionID")});
        rs.appendRow({code, QStringLiteral("EXAM %1").arg(code), QString()});
        answers[1] << rs;
    }
    // The catalogue row of that number, as the format search gives it.
    void format(db::Connection& c, int code)
    {
        // The search may return more rows than the one wanted, so the loop below keeps only the
        // row whose FormCode equals the number exactly. The first four columns are copied by
        // position, so their order in the search result has to match the names given here.
        Recordset all = formats::searchFormatsToPick(c, QString::number(code));
        Recordset rs({L("FormCode"), L("Description"), L("FormType"), L("ValueType")});
        for (const Row r : all)
            if (r.text(L("FormCode")) == QString::number(code))
                rs.appendRow({r.value(0), r.value(1), r.value(2), r.value(3)});
        // When no row matched, a recordset with headings but no rows is queued. It still uses up
        // one call.
        answers[7] << rs;
    }
};

// A stand-in template whose header shows its values in order, with named
// subreports that show their own.
QByteArray sampleTemplate(int values, const QStringList& subReports)
{
    // With two values the header text becomes "{P1}|{P2}|", so a page rendered with A and B reads
    // "MAIN:A|B|". The bar after each value lets a test see empty values as well as filled ones.
    QString params, shown;
    for (int i = 1; i <= values; ++i) {
        params += QStringLiteral("<parameter name=\"P%1\" type=\"text\"/>").arg(i);
        shown += QStringLiteral("{P%1}|").arg(i);
    }
    QString subs;
    // One arg() call fills both places marked %1, the subreport's name attribute and the label in
    // its text. A subreport given 5 and 6 therefore prints its own name, a colon and "5|6".
    for (const QString& name : subReports)
        subs += QStringLiteral("<subreport name=\"%1\"><report><parameters><parameter name=\"X1\" type=\"text\"/>"
                               "<parameter name=\"X2\" type=\"text\"/></parameters>"
                               "<reportHeader height=\"5\"><text>%1:{X1}|{X2}</text></reportHeader></report></subreport>")
                    .arg(name);
    // The three texts go in through a single arg() call, which replaces all markers in one pass.
    // Chained calls would scan the inserted text again and could take a percent sign in it for a
    // marker.
    return QStringLiteral("<report><parameters>%1</parameters><reportHeader height=\"5\"><text>MAIN:%2</text></reportHeader>"
                          "<reportFooter height=\"5\">%3</reportFooter></report>")
        .arg(params, shown, subs)
        .toUtf8();
}

QString stored(Connection& c, const QString& column, const QString& code)
{
    // A column name can't be bound as a parameter, so it is put into the statement itself and must
    // be a literal from the test. The exam code is bound. Callers that expect a number convert the
    // text to double, so the way the database writes it doesn't matter.
    return c.scalar(QStringLiteral("SELECT %1 FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?").arg(column), {code}).toString();
}
} // namespace

// Each test slot gets its own demo database, session state and search fake from init(), builds a
// window, calls its handlers directly or sends it keys, and then checks both the controls and the
// stored rows. Search answers must be queued before the handler that asks for them runs. Prompts
// and modal windows are caught by scoped helpers, which have to be alive before the step that
// raises them.
class TestFormatWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // The session holds the same object, so answers queued after a window was built still reach
    // it.
    std::shared_ptr<FakeExamSearch> m_search;
    // Valid only between init() and cleanup(), while m_db is set.
    Connection& c() { return m_db->conn(); }

    // Opens an exam and picks the catalogue format of its own pair.
    void openExam(frmBuildLabForms& w, const QString& exam, int format)
    {
        // Both answers are queued first because the one call to txtExamID_Enter() uses them in
        // turn: the exam search, then the format search. The format should be the one that fits
        // the pair stored for the exam, as the window searches with that number itself.
        m_search->exam(exam);
        m_search->format(c(), format);
        w.txtExamID->setText(exam);
        w.txtExamID_Enter();
    }

private slots:
    void init()
    {
        // The session state is global to the process, so it is cleared before this test fills it.
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        auto user = std::make_shared<test::FakeCurrentUser>();
        // The user and the session share one connection with the checks made through c(), so a
        // test reads the same database the window wrote to.
        user->connection = m_db->connection();
        // This code ends up in UpdatedBy when a format is saved. It differs from the 1001 that the
        // demo row of exam 68 carries, which is how the failed-save test can tell that nothing was
        // written.
        user->code = L("1002");
        m.CurrentUser = user;
        m_search = std::make_shared<FakeExamSearch>();
        m.ExamSearch = m_search;
    }
    void cleanup()
    {
        // The order runs from user to owner: the session, which holds the connection and the
        // search fake, is reset before the fake and the database are let go.
        resetModMain();
        m_search.reset();
        m_db.reset();
    }

    // --- the window and the catalogue tab ------------------------------------

    void opensOnTheAssignmentTabAndF10FlipsTheCatalogue()
    {
        frmBuildLabForms w;
        QCOMPARE(w.windowTitle(), L("Laboratory Form Formats"));
        QCOMPARE(w.tabForms->currentIndex(), 1);
        QVERIFY(!w.catalogueTabOn());
        // isHidden() tells whether the widget itself was hidden, so it works although the window
        // has not been shown yet. isVisible() would be false for all of them here and prove
        // nothing.
        QVERIFY(w.grdEntry->isHidden() && w.fraSpecificFormat->isHidden() && w.fraWithCutOff->isHidden()
                && w.fmeThreshold->isHidden() && w.fmeMyCode->isHidden());
        // The key is sent to the exam box and not to the window, to show that F10 works from
        // wherever the typing is.
        QTest::keyClick(w.txtExamID, Qt::Key_F10);
        QVERIFY(w.catalogueTabOn());
        QVERIFY(w.txtExamID->text().isEmpty());  // the key never reached the box
        QTest::keyClick(w.txtExamID, Qt::Key_F10);
        QVERIFY(!w.catalogueTabOn());
        // The list shows the catalogue under words; the editor its first row.
        QCOMPARE(w.grdFormats->horizontalHeaderItem(1)->text(), L("Description"));
        // As many rows as the table has, so the list leaves no format out.
        QCOMPARE(w.grdFormats->rowCount(), test::countRows(c(), L("LABORATORY..tbLab_BuildFormFormats")));
        QCOMPARE(w.txtFormatID->text(), L("1"));
        QCOMPARE(w.cboForm[0]->currentText(), L("P"));
        QCOMPARE(w.cboForm[1]->currentText(), L("1"));
        QCOMPARE(w.cboForm[0]->count(), 37);
        // The fields only show the selected row until Add or Edit enables them.
        QVERIFY(!w.fraFormat->isEnabled());
        // It fits the screen with its commands.
        w.show();
        // The frame's size includes the title bar and borders, which are known only once the
        // window has been shown.
        QVERIFY(w.frameGeometry().width() <= 1366 && w.frameGeometry().height() <= 768);
    }

    void addingAndEditingFormats()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        w.toggleCatalogueTab();
        w.cmdAddFormat_Click();
        // The number offered is the next free one: 46 on the demo catalogue, and 1 on the empty
        // catalogue in the test below.
        QCOMPARE(w.txtFormatID->text(), L("46"));
        QVERIFY(w.fraFormat->isEnabled() && w.cmdAddFormat->isHidden() && !w.cmdEditFormat->isEnabled());
        QVERIFY(w.txtFormat->text().isEmpty() && w.chkActive->isChecked() && w.cboForm[0]->currentIndex() == 0);
        // The text is typed key by key because the apostrophe is replaced by a backquote as it is
        // entered.
        QTest::keyClicks(w.txtFormat, L("O'NEIL"));
        QCOMPARE(w.txtFormat->text(), L("O`NEIL"));
        w.cboForm[0]->setCurrentText(L("H"));
        w.cboForm[1]->setCurrentText(L("S"));
        // Another workstation takes 46 meanwhile: this one becomes 47.
        formats::saveFormFormat(*m_db->connect(), {QString(), L("THEIRS"), true, L("H"), L("C")}, formats::FormatSaveMode::New);
        // The number on screen is thus only a proposal. The save takes a new one, so the other row
        // stays as it was and both descriptions can be found below.
        w.cmdSaveFormat_Click();
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(c().scalar(L("SELECT Description FROM LABORATORY..tbLab_BuildFormFormats WHERE FormCode = 47")).toString(), L("O`NEIL"));
        QCOMPARE(c().scalar(L("SELECT Description FROM LABORATORY..tbLab_BuildFormFormats WHERE FormCode = 46")).toString(), L("THEIRS"));
        QVERIFY(!w.fraFormat->isEnabled());
        // After the save the editor stands on the new row, which is what lets the Edit step below
        // work on 47 without selecting it.
        QCOMPARE(w.txtFormatID->text(), L("47"));

        // Edit the selected row: only it changes.
        w.cmdEditFormat_Click();
        QCOMPARE(w.txtFormat->text(), L("O`NEIL"));
        QCOMPARE(w.cboForm[1]->currentText(), L("S"));
        w.txtFormat->setText(L("STOOL EXAM"));
        w.chkActive->setChecked(false);
        w.cmdSaveFormat_Click();
        QCOMPARE(c().scalar(L("SELECT Description FROM LABORATORY..tbLab_BuildFormFormats WHERE FormCode = 47")).toString(), L("STOOL EXAM"));
        QCOMPARE(c().scalar(L("SELECT Active FROM LABORATORY..tbLab_BuildFormFormats WHERE FormCode = 47")).toString(), L("0"));
        // Row 46 is read again to show that the update was limited to the edited number.
        QCOMPARE(c().scalar(L("SELECT Description FROM LABORATORY..tbLab_BuildFormFormats WHERE FormCode = 46")).toString(), L("THEIRS"));
        QVERIFY(!w.chkActive->isChecked());
    }

    void anEmptyCatalogue()
    {
        ui::ScopedScriptedPrompts prompts;
        // The table is emptied before the window is built, so that the window never gets to load a
        // row.
        c().execute(L("DELETE FROM LABORATORY..tbLab_BuildFormFormats"));
        frmBuildLabForms w;
        w.toggleCatalogueTab();
        QCOMPARE(w.grdFormats->rowCount(), 0);
        // With no row to show, the editor falls back to its defaults: blank texts, Active ticked
        // and the first entry in the type box.
        QVERIFY(w.txtFormatID->text().isEmpty() && w.txtFormat->text().isEmpty() && w.chkActive->isChecked());
        QCOMPARE(w.cboForm[0]->currentIndex(), 0);
        w.cmdAddFormat_Click();
        QCOMPARE(w.txtFormatID->text(), L("1"));
        QTest::keyClicks(w.txtFormat, L("50%_OFF"));  // searched literally: nothing found, nothing breaks
        QCOMPARE(w.grdFormats->rowCount(), 0);
        w.cmdSaveFormat_Click();
        QCOMPARE(prompts->texts(), QStringList());
        // The list is filled again after the save, so the first format appears without reopening
        // the window.
        QCOMPARE(w.grdFormats->rowCount(), 1);
        QCOMPARE(w.txtFormat->text(), L("50%_OFF"));
        // The exam tab with no format to find.
        m_search->exam(L("2"));
        w.txtExamID->setText(L("2"));
        w.txtExamID_Enter();
        // The stored pair of exam 2 no longer has a catalogue row, so there is no number to show.
        // No format answer was queued either, so the search that follows acts as a cancel.
        QVERIFY(w.txtFormCode->text().isEmpty() && w.grdEntry->isHidden());
    }

    void anEmptyDescriptionNeverBlocksCancelOrExit()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        const int before = test::countRows(c(), L("LABORATORY..tbLab_BuildFormFormats"));
        w.toggleCatalogueTab();
        w.cmdAddFormat_Click();
        // The handler is given the control that is about to take the focus and returns whether the
        // box may be left. Cancel and Exit are let through without a message even though the text
        // is empty.
        QVERIFY(w.txtFormat_LostFocus(w.cmdCancelFormat));
        QVERIFY(w.txtFormat_LostFocus(w.cmdExit));
        QCOMPARE(prompts->texts(), QStringList());
        // Moving on to another field of the editor is refused, and the message appears.
        QVERIFY(!w.txtFormat_LostFocus(w.cboForm[0]));
        QCOMPARE(prompts->lastText(), L("Incomple entry!"));
        QCOMPARE(prompts->shown().last().title, L("Incomplete data"));
        // Spaces alone count as empty, so the save raises the second message and adds no row.
        w.txtFormat->setText(L("   "));
        w.cmdSaveFormat_Click();
        QCOMPARE(prompts->texts().size(), 2);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildFormFormats")), before);
        QVERIFY(w.fraFormat->isEnabled());  // still editing
        w.cmdCancelFormat_Click();
        QVERIFY(!w.fraFormat->isEnabled());
        // Cancel puts the selected row's description back in the box, here that of the first
        // format.
        QCOMPARE(w.txtFormat->text(), L("NUMERIC WITH NORMAL VALUES BY SEX"));
    }

    void searchingWhileTypingUsesTheTextBeforeTheKey()
    {
        frmBuildLabForms w;
        w.toggleCatalogueTab();
        // Add empties the box, so the typing below starts from no text and the list runs one key
        // behind: "U" searches with nothing, "R" with "U", "X" with "UR" and "Y" with "URX".
        w.cmdAddFormat_Click();
        QTest::keyClicks(w.txtFormat, L("UR"));
        // The second key searched with "U": URINALYSIS and UNIT ONLY.
        QCOMPARE(w.grdFormats->rowCount(), 2);
        QTest::keyClicks(w.txtFormat, L("X"));  // searched "UR": one row
        QCOMPARE(w.grdFormats->rowCount(), 1);
        QTest::keyClicks(w.txtFormat, L("Y"));  // "URX" matches nothing: the list stays
        // A search without a match leaves the former rows standing instead of emptying the list,
        // so the one row found for "UR" is still there.
        QCOMPARE(w.grdFormats->rowCount(), 1);
        QCOMPARE(w.txtFormat->text(), L("URXY"));  // the list never overwrote the typing
    }

    // --- an exam's format --------------------------------------------------

    void openingAnExamShowsItsLayoutAndSaves()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        openExam(w, L("2"), 1);
        // The exam search gets the typed code. The format search then starts from the catalogue
        // number that belongs to the exam's stored pair: exam 2 holds P and 1, which is format 1.
        QCOMPARE(m_search->calls, (QStringList{"1|2", "7|1"}));
        QCOMPARE(w.txtExam->text(), L("EXAM 2"));
        QCOMPARE(w.txtDescription->text(), L("NUMERIC WITH NORMAL VALUES BY SEX"));
        QVERIFY(!w.grdEntry->isHidden());
        // Row 0 of the grid holds the field headings and row 1 the values, so a value is always
        // read one row below its heading. In this layout the male limits stand in columns 0 and 1,
        // the female ones start at 2 and the unit is in 4.
        QCOMPARE(w.grdEntry->ColumnCount(), 5);
        QCOMPARE(w.grdEntry->CellText(0, 2), L("FemaleMinValue"));
        QCOMPARE(w.grdEntry->CellText(1, 0), L("13.5"));
        QCOMPARE(w.grdEntry->CellText(1, 3), L("15.5"));
        QCOMPARE(w.grdEntry->CellText(1, 4), L("g/dL"));
        w.grdEntry->setCellText(1, 0, L("13.25"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Format successfully saved!"));
        QCOMPARE(prompts->shown().last().title, L("Saved Form Format"));
        // Compared as numbers, so that 13.25 and 13.250 would both pass.
        QCOMPARE(stored(c(), L("MaleMinValue"), L("2")).toDouble(), 13.25);
        QCOMPARE(stored(c(), L("UpdatedBy"), L("2")), L("1002"));
        // After the save: no exam and every panel hidden.
        QVERIFY(w.txtExamID->text().isEmpty() && w.txtFormCode->text().isEmpty());
        // The panels must go together with the exam. Otherwise the next save could act on values
        // that belong to no open exam.
        QVERIFY(w.grdEntry->isHidden() && w.fmeThreshold->isHidden());
        QVERIFY(w.cmdSave->isEnabled());
        // A layout without a threshold must leave the threshold table and the own-format table
        // alone, so both counts are the same as before.
        QCOMPARE(test::countRows(c(), L("LABORATORY..TBLAB_BUILDTVALUES")), 1);  // the demo's own
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildMyFormat")), 0);
    }

    void pickingAnotherLayoutCarriesTheValues()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        openExam(w, L("2"), 1);
        // openExam() has used up its format answer, so the second pick needs one of its own.
        m_search->format(c(), 8);
        w.txtFormCode_Enter();
        QCOMPARE(w.currentLayout(), 8);
        QCOMPARE(w.grdEntry->ColumnCount(), 8);
        // The values already loaded move into the new layout: the limit stays in column 0 and the
        // unit in column 4. Layout 8 adds further columns after the unit, with the conversion
        // factor in 5.
        QCOMPARE(w.grdEntry->CellText(1, 0), L("13.5"));
        QCOMPARE(w.grdEntry->CellText(1, 4), L("g/dL"));
        QCOMPARE(w.grdEntry->CellText(0, 6), L("C. Unit"));
        w.grdEntry->setCellText(1, 5, L("10"));
        w.cmdSave_Click();
        // The save writes the pair of the newly picked format over the old one, so P and 1 becomes
        // P and 8.
        QCOMPARE(stored(c(), L("FormType"), L("2")), L("P"));
        QCOMPARE(stored(c(), L("ValueType"), L("2")), L("8"));
        QCOMPARE(stored(c(), L("ConversionFactor"), L("2")).toDouble(), 10.0);
    }

    void layoutThirteenKeepsTheUnitAndTenSavesTheTypedOne()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        openExam(w, L("74"), 13);
        // In this layout the unit stands in column 1 and is open for typing. The save that follows
        // changes nothing and must write the same unit back, not an empty one.
        QCOMPARE(w.grdEntry->CellText(1, 1), L("mg/L"));
        QVERIFY(w.grdEntry->isColumnLocked(0) && !w.grdEntry->isColumnLocked(1));
        w.cmdSave_Click();
        QCOMPARE(stored(c(), L("cuUnit"), L("74")), L("mg/L"));
        // The same window is used again after a save, which also shows that a finished save leaves
        // it ready for the next exam. Layout 10 locks its first two columns and takes the unit
        // from column 2.
        openExam(w, L("76"), 10);
        QVERIFY(w.grdEntry->isColumnLocked(0) && w.grdEntry->isColumnLocked(1) && !w.grdEntry->isColumnLocked(2));
        w.grdEntry->setCellText(1, 2, L("mIU/L"));
        w.cmdSave_Click();
        QCOMPARE(stored(c(), L("cuUnit"), L("76")), L("mIU/L"));
    }

    void twoColumnAndCutOffPanels()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        openExam(w, L("61"), 4);
        QVERIFY(!w.fraSpecificFormat->isHidden() && w.grdEntry->isHidden());
        QVERIFY(w.rtfEntryA->toPlainText().startsWith(L("VOLUME")));
        // Only the second box is changed, and its text must arrive in PromptData2, the column that
        // belongs to that box.
        w.rtfEntryB->setPlainText(L("2 - 6 mL"));
        w.cmdSave_Click();
        QCOMPARE(stored(c(), L("PromptData2"), L("61")), L("2 - 6 mL"));
        openExam(w, L("65"), 5);
        // Going from one panel layout to another has to hide the old panel as well as show the new
        // one.
        QVERIFY(!w.fraWithCutOff->isHidden() && w.fraSpecificFormat->isHidden());
        QCOMPARE(w.txtPatientValue->text(), L("Reactive at or above the cut-off"));
        QCOMPARE(w.txtCutOffValue->toPlainText(), L("1.0 S/CO"));
        // In this layout the cut-off text is kept in DefaultValue.
        w.txtCutOffValue->setPlainText(L("0.9 S/CO"));
        w.cmdSave_Click();
        QCOMPARE(stored(c(), L("DefaultValue"), L("65")), L("0.9 S/CO"));
    }

    void badNumbersKeepTheTab()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        openExam(w, L("2"), 1);
        w.grdEntry->setCellText(1, 1, L("high"));
        w.cmdSave_Click();
        // The message names the column by its heading and counts from one, so grid column 1 is
        // reported as column 2.
        QCOMPARE(prompts->lastText(), L("high under \"MaleMaxValue\" (column 2) is not a number."));
        QCOMPARE(stored(c(), L("MaleMaxValue"), L("2")).toDouble(), 17.5);
        // The exam, the grid and the wrong entry all stay, so the user can correct the value and
        // save again. The stored maximum of 17.5 is untouched.
        QCOMPARE(w.txtExamID->text(), L("2"));
        QVERIFY(!w.grdEntry->isHidden() && w.cmdSave->isEnabled());
        QCOMPARE(w.grdEntry->CellText(1, 1), L("high"));
    }

    void savesWithoutExamOrFormatAreRefused()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Please open an exam first."));
        // The format search cancelled: the number shows but nothing was picked.
        m_search->exam(L("2"));
        w.txtExamID->setText(L("2"));
        w.txtExamID_Enter();
        // The number comes from the exam's stored pair, but the type box is filled only by a pick.
        // That is why the save can tell that no format was chosen, although a number is showing.
        QCOMPARE(w.txtFormCode->text(), L("1"));
        QVERIFY(w.txtFormType->text().isEmpty());
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Please pick a result format first."));
        // The refused save must not blank the stored pair with the empty type fields.
        QCOMPARE(stored(c(), L("FormType"), L("2")), L("P"));
        QCOMPARE(stored(c(), L("ValueType"), L("2")), L("1"));
    }

    void anExamWithoutAFormatShowsNothing()
    {
        frmBuildLabForms w;
        m_search->exam(L("3"));  // no pair stored: no catalogue entry
        w.txtExamID->setText(L("3"));
        w.txtExamID_Enter();
        QVERIFY(w.txtFormCode->text().isEmpty());
        // The format search still opens, but with no number to start from, so its search text is
        // empty.
        QCOMPARE(m_search->calls.last(), L("7|"));
        // Layout 0 stands for no layout, and with it all the panels stay hidden.
        QCOMPARE(w.currentLayout(), 0);
        QVERIFY(w.grdEntry->isHidden() && w.fraSpecificFormat->isHidden() && w.fraWithCutOff->isHidden() && w.fmeThreshold->isHidden());
    }

    void anExamTheRecordDoesNotFindOpensNothing()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        // A good exam is opened first so that the window holds fields that the failed one could
        // spoil.
        openExam(w, L("2"), 1);
        // A copy taken before the failed opening, to compare with afterwards.
        const formats::FormatFields before = w.formatFields();
        m_search->exam(L("999"));
        w.txtExamID->setText(L("999"));
        w.txtExamID_Enter();
        QCOMPARE(prompts->lastText(), L("The exam 999 is not in the catalogue."));
        QVERIFY(w.txtExamID->text().isEmpty() && w.txtExam->text().isEmpty());
        QVERIFY(w.grdEntry->isHidden());
        // The exam boxes are emptied and the grid is hidden, yet the format fields keep what the
        // earlier exam gave them.
        QVERIFY(w.formatFields() == before);
        // The last call is still the exam search, so the window stopped before it asked for a
        // format.
        QCOMPARE(m_search->calls.last(), L("1|999"));
    }

    void thresholdLoadsSelectsAndSavesItsOwnCode()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        openExam(w, L("68"), 42);
        QVERIFY(!w.fmeThreshold->isHidden() && w.grdEntry->isHidden());
        QVERIFY(w.txtValue->toPlainText().startsWith(L("Non-reactive")));
        // Each entry carries the bare cut-off code as its data, while the text shown joins code
        // and description. Checks and saves go by the code.
        QCOMPARE(w.cboTValue->currentData().toString(), L("1"));
        QVERIFY(w.cboTValue->currentText().startsWith(L("1-NON-REACTIVE  ")));
        // An unchanged save keeps the stored cut-off.
        w.cmdSave_Click();
        QCOMPARE(c().scalar(L("SELECT CutOffCode FROM LABORATORY..TBLAB_BUILDTVALUES WHERE Code = '68'")).toString(), L("1"));

        // Another threshold exam without a stored threshold starts empty.
        c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET FormType = '5', ValueType = 'T' WHERE LabExamID = '67'"));
        // Exam 68 has a stored threshold and is opened first on purpose. Its text and cut-off
        // would still be showing in exam 67 if the window failed to clear them.
        openExam(w, L("68"), 42);
        openExam(w, L("67"), 42);
        QVERIFY(w.txtValue->toPlainText().isEmpty());
        // An index of -1 means that nothing is selected, which differs from the first entry being
        // chosen.
        QCOMPARE(w.cboTValue->currentIndex(), -1);
        w.txtValue->setPlainText(L("below 1.0 S/CO"));
        // The entry is found by its code and not by its place in the list.
        w.cboTValue->setCurrentIndex(w.cboTValue->findData(L("12")));
        w.cmdSave_Click();
        const Recordset rs = c().query(L("SELECT * FROM LABORATORY..TBLAB_BUILDTVALUES WHERE Code = '67'"));
        // The new row is stored under the exam's own code, 67, and takes over the form type set
        // above.
        const Row r = rs.first();
        QCOMPARE(r.text(L("TValue")), L("below 1.0 S/CO"));
        QCOMPARE(r.text(L("CutOffCode")), L("12"));
        QCOMPARE(r.text(L("FormType")), L("5"));
        // A cut-off without a value shows its code alone.
        openExam(w, L("67"), 42);
        QVERIFY(w.cboTValue->itemText(w.cboTValue->findData(L("9"))).startsWith(L("9 ")));
    }

    void aFailedSaveKeepsTheTab()
    {
        ui::ScopedScriptedPrompts prompts;
        // For the length of this test the procedure that stores the threshold is replaced by one
        // that throws. The format part of the save has already run by then, so the test can see
        // whether both parts are undone together.
        ScopedProcedure broken({L("LABORATORY.Lab_SaveTValue"), 10, 10, true, [](Connection&, const ProcArgs&) -> Recordset {
                                    throw DbError(L("The threshold table is locked."));
                                }});
        frmBuildLabForms w;
        openExam(w, L("68"), 42);
        w.txtValue->setPlainText(L("changed"));
        w.cmdSave_Click();
        // The message is the word ERROR joined straight to the database's text, with no space
        // between them.
        QCOMPARE(prompts->lastText(), L("ERRORThe threshold table is locked."));
        QVERIFY(!prompts->texts().contains(L("Format successfully saved!")));
        QCOMPARE(w.txtExamID->text(), L("68"));
        QCOMPARE(w.txtValue->toPlainText(), L("changed"));
        QVERIFY(!w.fmeThreshold->isHidden() && w.cmdSave->isEnabled());
        QCOMPARE(stored(c(), L("UpdatedBy"), L("68")), L("1001"));  // the format save rolled back too
    }

    void cancelEmptiesTheTab()
    {
        frmBuildLabForms w;
        openExam(w, L("65"), 5);
        w.cmdCancel_Click();
        // Cancel clears the format codes and the panel's text as well as the exam, so nothing is
        // carried over to the next one.
        QVERIFY(w.txtExamID->text().isEmpty() && w.txtFormType->text().isEmpty() && w.txtCutOffValue->toPlainText().isEmpty());
        QVERIFY(w.fraWithCutOff->isHidden() && w.grdEntry->isHidden() && w.fraSpecificFormat->isHidden());
    }

    void sampleFormatChoice()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabForms w;
        w.ShowSampleFormat();  // no format: both codes empty
        QCOMPARE(prompts->lastText(), L("No printout available for this result."));
        QCOMPARE(prompts->shown().last().title, L("No Print-Out"));
        w.txtFormType->setText(L("E"));
        w.txtValuetype->setText(L("3"));
        w.ShowSampleFormat();
        // The count stays at one: a filled pair that has no sheet passes without a message, unlike
        // the empty pair above.
        QCOMPARE(prompts->texts().size(), 1);
        w.txtFormType->setText(L("U"));
        w.ShowSampleFormat();
        QCOMPARE(prompts->texts().size(), 1);
        // A routine opens its template through the report engine: the
        // urinalysis sheet shows in the viewer with its empty caption...
        w.txtFormType->setText(L("H"));
        w.txtValuetype->setText(L("U"));
        QStringList viewers;
        // The handler stands in for running the modal window. It notes the caption and returns at
        // once, so the test never waits for a user.
        ui::ScopedModalHandler h([&](QWidget* viewer) {
            viewers << viewer->windowTitle();
            return 0;
        });
        w.ShowSampleFormat();
        // One entry, even with an empty caption, means that a viewer did open. An empty list would
        // mean that none did.
        QCOMPARE(viewers, QStringList{QString()});
        QCOMPARE(prompts->texts().size(), 1);
        // ...and a missing file gives the engine's message and no viewer.
        QTemporaryDir empty;
        reporting::setReportsFolder(empty.path());
        w.ShowSampleFormat();
        // The folder setting outlives the test, so it is put back before the checks. A failed
        // QCOMPARE leaves the function at once and would otherwise hand the empty folder on to the
        // tests that follow.
        reporting::setReportsFolder(QString());
        QCOMPARE(prompts->texts().size(), 2);
        QVERIFY(prompts->lastText().contains(L("LabPrint_Urinalysis.RPT")));
        QVERIFY(prompts->lastText().endsWith(L(" is missing or has been deleted.")));
        QCOMPARE(viewers.size(), 1);
    }

    // "View Sample Format" shows each sheet for its pair of codes, on the
    // demo catalogue; the stool exam goes to the printer without the viewer.
    void everySampleSheetFromTheFormatEditor_data()
    {
        // The column names here must match those fetched in the test body, and each row has to
        // fill them in this order.
        QTest::addColumn<QString>("formType");
        QTest::addColumn<QString>("valueType");
        QTest::addColumn<QString>("caption");  // "printed": printed directly
        QTest::addColumn<QString>("title");    // the sheet's own heading
        QTest::newRow("E 1") << "E" << "1" << "HLA Antibody Screening Result" << "HLA ANTIBODY SCREENING";
        QTest::newRow("E 2") << "E" << "2" << "HLA Antibody Specific Result" << "HLA ANTIBODY IDENTIFICATION (BY ANTIGEN)";
        QTest::newRow("F") << "F" << "1" << "Flowcytometry Result" << "FLOW CYTOMETRY: LYMPHOCYTE SUBSETS";
        QTest::newRow("G") << "G" << "1" << "Crossmatch Result" << "BLOOD BANK: CROSSMATCH RESULT";
        QTest::newRow("H A") << "H" << "A" << "APTT Result" << "COAGULATION STUDIES";
        QTest::newRow("H C") << "H" << "C" << "Stone Analysis Result" << "URINARY STONE ANALYSIS";
        QTest::newRow("H F") << "H" << "F" << "Semen Analysis Report" << "SEMEN ANALYSIS";
        QTest::newRow("X") << "X" << "1" << "Surgical Pathology / Cytology Report" << "SURGICAL PATHOLOGY / CYTOLOGY REPORT";
        QTest::newRow("H L") << "H" << "L" << "CYA Result" << "LUPUS ANTICOAGULANT (dRVVT)";
        QTest::newRow("H P") << "H" << "P" << "Department of Laboratory Medicine" << "CERVICOVAGINAL CYTOLOGY (PAP SMEAR)";
        QTest::newRow("H U") << "H" << "U" << "" << "URINALYSIS";
        QTest::newRow("H T") << "H" << "T" << "Clinical Microscopy Result" << "FECALYSIS";
        QTest::newRow("H 2") << "H" << "2" << "Laboratory Result With Interpretation" << "LABORATORY RESULT WITH INTERPRETATION";
        // For this row the caption is only a marker for the direct print. The test returns before
        // it looks at the heading, which is therefore left empty.
        QTest::newRow("H S") << "H" << "S" << "printed" << "";
        QTest::newRow("P 6") << "P" << "6" << "Department of Laboratory Medicine" << "PRE-FORMATTED COLUMNS";
        QTest::newRow("P 8") << "P" << "8" << "Laboratory Result" << "FASTING BLOOD SUGAR";
        QTest::newRow("P 5") << "P" << "5" << "Laboratory Result" << "Reactive at or above the cut-off";
        QTest::newRow("P D") << "P" << "D" << "Laboratory Result" << "C-REACTIVE PROTEIN";
        QTest::newRow("J") << "J" << "1" << "Kirby - Bauer Method" << "ANTIBIOTIC SUSCEPTIBILITY";
        QTest::newRow("W") << "W" << "1" << "" << "WIDAL TEST (TYPHOID ANTIBODIES)";
    }
    void everySampleSheetFromTheFormatEditor()
    {
        QFETCH(QString, formType);
        QFETCH(QString, valueType);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QTemporaryDir prints;
        // Direct prints are sent to a temporary folder, where each one can be counted as a file.
        reporting::setDirectPrintFolder(prints.path());
        modMain().HospitalName = L("SAINT LUKE GENERAL HOSPITAL");
        modMain().HospitalAddress = L("12 RIZAL AVENUE");
        ui::ScopedScriptedPrompts prompts;
        QStringList captions;
        QString page;
        ui::ScopedModalHandler h([&](QWidget* viewer) {
            captions << viewer->windowTitle();
            // The page is rendered inside the handler, while the viewer is up and its report is
            // still the current one.
            page = reporting::toText(*CurrentReport()->render(c()));
            return 0;
        });
        frmBuildLabForms w;
        w.txtFormType->setText(formType);
        w.txtValuetype->setText(valueType);
        w.ShowSampleFormat();
        // Reset before the checks, since a failed one returns at once. The files can still be
        // counted, as the temporary folder lasts until the end of the test.
        reporting::setDirectPrintFolder(QString());
        const int printed = int(QDir(prints.path()).entryList(QDir::Files).size());
        if (caption == L("printed")) {
            QCOMPARE(captions, QStringList());
            QCOMPARE(printed, 1);
            return;  // a direct print says where it went
        }
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(captions, QStringList{caption});
        QCOMPARE(printed, 0);
        // On a failure the whole page text is printed, which shows at a glance which sheet came up
        // instead.
        QVERIFY2(page.contains(title), qPrintable(page));
        // Name and address come from the session values set above, so the sheet was filled with
        // them and not merely opened.
        QVERIFY(page.contains(L("SAINT LUKE GENERAL HOSPITAL | 12 RIZAL AVENUE")));
    }

    // A template that lacks a subreport the routine names: the engine's
    // message, and nothing is shown.
    void sampleRoutineWithoutItsSubreport()
    {
        QTemporaryDir reports;
        QFile f(QDir(reports.path()).filePath(L("LabPrint_CS.RPT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The template has the two main values but an empty list of subreports, so opening it
        // succeeds and the lookup of "Antibiotic" is what fails.
        f.write(sampleTemplate(2, {}));
        // Closing writes the buffered text to disk before the engine reads the file.
        f.close();
        reporting::setReportsFolder(reports.path());
        ui::ScopedScriptedPrompts prompts;
        int viewers = 0;
        ui::ScopedModalHandler h([&](QWidget*) {
            ++viewers;
            return 0;
        });
        modPrintOut_Sample::RunSampleRoutine(L("PrintSampleCultureSensitivity"));
        reporting::setReportsFolder(QString());
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().contains(L("has no subreport named \"Antibiotic\"")));
        QCOMPARE(viewers, 0);
        // A failed routine must not leave its half-prepared report behind as the current one.
        QVERIFY(!CurrentReport());
    }

    void reachedFromTheMainWindowWithTheFormatSearch()
    {
        QStringList opened;
        ui::ScopedModalHandler h([&](QWidget* dlg) {
            opened << dlg->objectName();
            // The window is answered as if it had been closed, so only its name and the fact that
            // it opened are tested.
            return int(QDialog::Rejected);
        });
        const std::optional<Opener> open = findOpener(L("frmBuildLabForms"));
        QVERIFY(open);
        (*open)({});
        QCOMPARE(opened, QStringList{"frmBuildLabForms"});

        // The kinds have to be registered before kind 7 can be found, as the lookup goes by number
        // in that list.
        registerFormatSearchKinds();
        const suite::ExamSearchKind* kind = suite::findExamSearchKind(7);
        QVERIFY(kind);
        QCOMPARE(kind->probeField, L("Description"));
        // A number as search text finds the format with that code, here exactly one row. The
        // main-window entry and this search are how the editor gets its format 42.
        const Recordset rs = kind->query(c(), L("42"), QString());
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.first().text(L("Description")), L("THRESHOLD WITH CUT-OFF CHOICE"));
        QCOMPARE(rs.first().text(L("FormType")), L("5"));
    }

    void sampleRoutinesOpenTheirTemplates()
    {
        QTemporaryDir reports, prints;
        const auto write = [&](const char* name, const QByteArray& text) {
            QFile f(QDir(reports.path()).filePath(L(name)));
            // QVERIFY returns only from this lambda when it fails. The test goes on without the
            // file, and the failure is still recorded. The file is closed when f goes out of
            // scope.
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        // The routine fills five main values and six named subreports, so the template must offer
        // the same number and the same names, or the engine would stop with a message.
        write("LabPrint_PreFormattedExams.RPT",
              sampleTemplate(5, {"ShortForm.rpt", "NormalValueFormat.rpt", "ConversionFactor.rpt", "SpecificColumn1.rpt",
                                 "SpecificColumn2.rpt", "NormalValueRangeFormat.rpt"}));
        write("LabPrint_CS.RPT", sampleTemplate(2, {"Antibiotic"}));
        write("LabPrint_StoolExam.RPT", sampleTemplate(2, {}));
        reporting::setReportsFolder(reports.path());
        reporting::setDirectPrintFolder(prints.path());
        modMain().HospitalName = L("SAINT LUKE GENERAL HOSPITAL");
        modMain().HospitalAddress = L("12 RIZAL AVENUE");
        ui::ScopedScriptedPrompts prompts;
        QStringList captions, pages;
        ui::ScopedModalHandler h([&](QWidget* viewer) {
            captions << viewer->windowTitle();
            pages << reporting::toText(*CurrentReport()->render(c()));
            return 0;
        });
        modPrintOut_Sample::RunSampleRoutine(L("PrintSamplePreFormatted"), L("anything"));
        modPrintOut_Sample::RunSampleRoutine(L("PrintSampleCultureSensitivity"));
        modPrintOut_Sample::RunSampleRoutine(L("PrintSampleStoolExam"));
        // A name that matches no routine does nothing: no message, no viewer and no file, as the
        // checks below confirm.
        modPrintOut_Sample::RunSampleRoutine(L("PrintNoSample"), L("x"));
        reporting::setReportsFolder(QString());
        reporting::setDirectPrintFolder(QString());
        QCOMPARE(prompts->texts(), QStringList());
        // Two captions for four calls, since the stool exam is printed directly and the unknown
        // name is passed over.
        QCOMPARE(captions, (QStringList{"Department of Laboratory Medicine", "Kirby - Bauer Method"}));
        // Five values give five bars after "MAIN:". Name and address fill the first two and the
        // other three are empty, which leaves four bars in a row after the address.
        QVERIFY(pages.at(0).contains(L("MAIN:SAINT LUKE GENERAL HOSPITAL|12 RIZAL AVENUE||||")));
        // A subreport prints its name, a colon, its first value, a bar and its second. An empty
        // first value and a second of 1 thus read ":|1", once for each of the six subreports.
        QCOMPARE(pages.at(0).count(L(":|1")), 6);  // each subreport its own two values
        QVERIFY(pages.at(0).contains(L("NormalValueRangeFormat.rpt:|1")));
        // This routine leaves the first value empty and gives only the address, so a bar follows
        // the colon directly.
        QVERIFY(pages.at(1).contains(L("MAIN:|12 RIZAL AVENUE|")));
        QVERIFY(pages.at(1).contains(L("Antibiotic:|")));
        // The stool exam goes to the printer without a viewer.
        QCOMPARE(QDir(prints.path()).entryList(QDir::Files).size(), 1);
        QVERIFY(!CurrentReport());
    }

    // --- the sample-sheet picture window ------------------------------------

    void sampleSheetView_data()
    {
        // Three cases that differ in picture and text: code 0 shows neither, 45 shows a picture,
        // and 7 shows a message in its place.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 shows none") << 0 << false << "";
        QTest::newRow("45 a picture") << 45 << true << "";
        QTest::newRow("7 none exists") << 7 << false << "No sample picture for this format.";
    }
    void sampleSheetView()
    {
        QFETCH(int, code);
        QFETCH(bool, picture);
        QFETCH(QString, text);
        frmBuildLabForms_View w;
        QCOMPARE(w.windowTitle(), L("View Result Format"));
        QCOMPARE(w.lblHeader->text(), L("Title"));
        w.setTitle(L("Rate Note With Cut-Off"));
        // The code is a 16-bit number, while the test data holds an int, hence the cast.
        w.setCode(qint16(code));
        w.show();
        QCOMPARE(w.lblHeader->objectName(), L("lblHeader_0"));
        QCOMPARE(w.lblHeader->text(), L("Rate Note With Cut-Off"));
        QVERIFY(w.findChild<QLabel*>(L("lblHeader_1")));  // embossed
        QCOMPARE(!w.imgFormat->pixmap().isNull(), picture);
        QCOMPARE(w.imgFormat->text(), text);
        // The height is given in twips, 1440 to the inch. At 96 dots per inch 8145 twips come to
        // 543 pixels.
        QCOMPARE(w.height(), ui::twips(8145));
        QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // --- the reference-value grid ------------------------------------------

    void referenceValueGrid()
    {
        ui::ReferenceValueGrid g;
        // A new grid already has two rows, one for the headings and one for the values.
        QCOMPARE(g.RowCount(), 2);
        g.setColumnCount(3);
        g.setCellText(0, 0, L("Male"));
        g.setCellText(1, 0, L("0 - 15"));
        QCOMPARE(g.CellText(0, 0), L("Male"));
        QCOMPARE(g.CellText(1, 0), L("0 - 15"));
        // Column 5 lies outside the three columns. Reading it gives an empty text instead of an
        // error.
        QCOMPARE(g.CellText(1, 5), QString());
        g.setRowCount(3);
        QCOMPARE(g.RowCount(), 3);
        QCOMPARE(g.CellText(2, 0), QString());
        // A width of zero hides the column, and giving it a width again brings it back.
        g.setColumnWidth(1, 0);
        QVERIFY(g.isColumnHidden(1));
        g.setColumnWidth(1, 1500);
        QVERIFY(!g.isColumnHidden(1));
        g.LockColumn(2, true);
        // Locking works by taking the editable flag off the cells of that column, so a cell of
        // another column is checked as well.
        QVERIFY(!(g.item(0, 2)->flags() & Qt::ItemIsEditable));
        QVERIFY(g.item(0, 0)->flags() & Qt::ItemIsEditable);
        g.setCurrentRow(1);
        g.setCurrentColumn(0);
        // Text() and setText() work on the current cell, so row and column have to be set first.
        QCOMPARE(g.Text(), L("0 - 15"));
        g.setText(L("0 - 20"));
        QCOMPARE(g.CellText(1, 0), L("0 - 20"));

        // The program's own writes raise nothing; a finished edit does.
        QSignalSpy changed(&g, &ui::ReferenceValueGrid::ContentChanged);
        QCOMPARE(changed.count(), 0);
        // The value is set on the item itself, past setCellText(), because that is the way a
        // finished edit arrives.
        g.item(0, 0)->setData(Qt::EditRole, L("1 - 10"));  // as the editor commits
        QCOMPARE(changed.count(), 1);
        int seen = 0;
        // The key is passed by reference, so a listener can change it, and setting it to 0
        // swallows the key. The slot must run directly within the signal for this to work.
        connect(&g, &ui::ReferenceValueGrid::KeyPressed, this, [&](int& key, int) {
            seen = key;
            key = 0;
        });
        QTest::keyClick(&g, Qt::Key_Return);
        // The signal carries the character code of a carriage return, 13, and not the much larger
        // value of Qt::Key_Return.
        QCOMPARE(seen, 13);
        g.ClearGrid();
        QCOMPARE(g.CellText(0, 0), QString());
        QCOMPARE(g.CellText(1, 0), QString());
        // Clearing empties the heading row along with the values but keeps the columns themselves.
        QCOMPARE(g.ColumnCount(), 3);
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below for the slots to be found and linked.
LAB_TEST_MAIN(TestFormatWindows)
#include "tst_formatwindows.moc"
