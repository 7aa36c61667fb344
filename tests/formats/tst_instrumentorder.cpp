// The order in which an instrument reports a profile's exams, driven through
// its window on the demo data: loading, the gap that ends a save, F3 and
// Delete Exam, and the save that replaces the pair's whole order.
#include "catalogue/examlistgrid.h"
#include "formats/frmbuildinstrumentvalues.h"
#include "formats/instrumentorder.h"
#include "platform/db/procedures.h"
#include "platform/ui/prompt.h"
#include "formatfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {
// Reads the bytes as Latin-1, so a literal with characters outside that set would come out
// garbled.
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

// Each test builds its own window, calls the handlers directly, and checks the outcome in the grid
// through column() or in the database through storedOrder().
class TestInstrumentOrder : public QObject {
    Q_OBJECT

    test::FormatFixture m_fx;
    Connection& c() { return m_fx.c(); }

    // Reads the order back from the database rather than the grid, as "Counter:ExamID" pairs, so
    // "1:31" is exam 31 in first place.
    QStringList storedOrder(const QString& profile, const QString& instrument)
    {
        QStringList exams;
        const Recordset rs = formats::listInstrumentOrder(c(), profile, instrument);
        for (int r = 0; r < rs.rowCount(); ++r)
            exams << rs.row(r).text(L("Counter")) + L(":") + rs.row(r).text(L("ExamID"));
        return exams;
    }
    // Row 0 is the header, so reading starts at 1. Column 1, the exam, decides where the list ends
    // whichever column is asked for: a row without an exam hides itself and all rows below it.
    static QStringList column(frmBuildInstrumentValues& w, int col)
    {
        QStringList cells;
        for (int r = 1; r < w.LabEntry->Rows() && !w.LabEntry->CellText(r, 1).isEmpty(); ++r)
            cells << w.LabEntry->CellText(r, col);
        return cells;
    }
    // Moving the current cell only picks the row; the click handler is then called by hand. With
    // an unknown code the current row stays as it was and the handler still runs.
    static void selectProfile(frmBuildInstrumentValues& w, const QString& code)
    {
        for (int r = 0; r < w.grdFormats->rowCount(); ++r)
            if (w.grdFormats->item(r, 0)->text() == code)
                w.grdFormats->setCurrentCell(r, 0);
        w.grdFormats_Click();
    }
    static void chooseInstrument(frmBuildInstrumentValues& w, const QString& code)
    {
        w.cboInstrument->setCurrentText(code);
        w.cmdAddInstrument_Click();
    }

private slots:
    // Qt Test runs this before each test function and each data row. Several tests change the
    // COBAS order of profile 33 while others expect 31, 32, 29, 30, so each must begin from the
    // demo data.
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void choosingAnInstrumentShowsItsStoredOrder()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildInstrumentValues w;
        QCOMPARE(w.windowTitle(), L("LABORATORY: BuildFile"));
        QVERIFY(!w.fraDetail->isEnabled() && !w.cmdSave2->isEnabled() && !w.cmdDeleteExam->isEnabled());
        QVERIFY(w.cboInstrument->findText(L("COBAS")) >= 0);
        selectProfile(w, L("33"));
        QCOMPARE(column(w, 1), QStringList({L("29"), L("30"), L("31"), L("32")}));
        chooseInstrument(w, L("COBAS"));
        QCOMPARE(w.txtInstrumentName->text(), L("COBAS"));
        QCOMPARE(column(w, 1), QStringList({L("31"), L("32"), L("29"), L("30")}));
        chooseInstrument(w, L("SYSMEX"));
        QCOMPARE(column(w, 1), QStringList());
        w.chkManual->setChecked(true);
        // setChecked() does not emit clicked(), so the handler is called explicitly.
        w.chkManual_Click();
        QCOMPARE(column(w, 1), QStringList({L("29"), L("30"), L("31"), L("32")}));
        QCOMPARE(column(w, 5), QStringList({L("0"), L("0"), L("0"), L("0")}));
        w.LabEntry->setCurrentRow(2);
        QVERIFY(!w.chkFixed->isChecked());  // "0" is not a fixed specimen
    }

    void aSaveReplacesThePairsOrderUpToTheFirstGap()
    {
        // Declared before the window so that it is destroyed after it.
        ui::ScopedScriptedPrompts prompts;
        frmBuildInstrumentValues w;
        selectProfile(w, L("33"));
        chooseInstrument(w, L("COBAS"));
        w.cmdEdit2_Click();
        QVERIFY(w.fraDetail->isEnabled() && w.cmdSave2->isEnabled() && w.cmdDeleteExam->isEnabled());
        // Rows 31, 32, 29, 30: F3 on row 2 removes 32 and leaves the numbers.
        w.LabEntry->setCurrentCell(1, 1);
        w.ExamGridKeyDown(Qt::Key_F3);
        QCOMPARE(column(w, 1), QStringList({L("31"), L("29"), L("30")}));
        QCOMPARE(column(w, 0), QStringList({L("1"), L("3"), L("4")}));
        // A gap after the second row: the third is not sent.
        w.LabEntry->setCellText(3, 1, QString());
        w.cmdSave2_Click();
        QCOMPARE(prompts->lastText(), L("Profile Successfully Saved!"));
        QCOMPARE(prompts->shown().last().title, L("Profile Entry"));
        QVERIFY(!w.fraDetail->isEnabled() && !w.cmdSave2->isEnabled() && w.cmdDeleteExam->isEnabled());
        // The counters come from the position in the saved list, not from the grid's first column,
        // which still showed 1 and 3 for these two exams.
        QCOMPARE(storedOrder(L("33"), L("COBAS")), QStringList({L("1:31"), L("2:29")}));
        QCOMPARE(storedOrder(L("33"), L("MANUAL")).size(), 4);  // the other instrument's order stays
    }

    void deleteExamRenumbersAndTheSaveFollows()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildInstrumentValues w;
        selectProfile(w, L("33"));
        chooseInstrument(w, L("COBAS"));
        w.cmdEdit2_Click();
        w.LabEntry->setCurrentCell(0, 1);
        w.cmdDeleteExam_Click();
        // Unlike F3, which left 1, 3, 4, this button closes the numbering.
        QCOMPARE(column(w, 0), QStringList({L("1"), L("2"), L("3")}));
        w.cmdSave2_Click();
        QCOMPARE(storedOrder(L("33"), L("COBAS")), QStringList({L("1:32"), L("2:29"), L("3:30")}));
    }

    void refusedOrFailedSavesKeepTheStoredOrder_data()
    {
        QTest::addColumn<bool>("instrument");
        QTest::addColumn<int>("failOn");
        QTest::addColumn<QString>("message");
        // The call count starts at 1, so a failOn of 0 never triggers the failure.
        QTest::newRow("no instrument") << false << 0 << L("Please choose an instrument first.");
        QTest::newRow("third insert fails") << true << 3 << L("ERRORThe table is locked.");
    }
    void refusedOrFailedSavesKeepTheStoredOrder()
    {
        QFETCH(bool, instrument);
        QFETCH(int, failOn);
        QFETCH(QString, message);
        ui::ScopedScriptedPrompts prompts;
        // Taken as a copy before the replacement is registered under the same name; a lookup made
        // later could find the wrapper and call itself.
        const Procedure real = *ProcedureRegistry::instance().find(L("LABORATORY.Lab_AddInstrumentValues"));
        int calls = 0;
        // The lambda holds calls by reference, so the counter has to be declared first and outlive
        // it.
        ScopedProcedure failing({real.name, 4, 4, true, [real, &calls, failOn](Connection& cn, const ProcArgs& a) {
                                     // With failOn at 3, the first two inserts reach the real
                                     // procedure and the third throws before its body runs.
                                     if (++calls == failOn)
                                         throw DbError(L("The table is locked."));
                                     return real.body(cn, a);
                                 }});
        frmBuildInstrumentValues w;
        selectProfile(w, L("33"));
        if (instrument)
            chooseInstrument(w, L("COBAS"));
        w.cmdEdit2_Click();
        w.cmdSave2_Click();
        QCOMPARE(prompts->texts(), QStringList({message}));
        // The window stays in edit mode after a failure, so the save can be tried again.
        QVERIFY(w.fraDetail->isEnabled() && w.cmdSave2->isEnabled());
        // Two inserts had already gone through in the failing case, so all four original rows
        // surviving shows that a partial save is undone.
        QCOMPARE(storedOrder(L("33"), L("COBAS")), QStringList({L("1:31"), L("2:32"), L("3:29"), L("4:30")}));
    }

    void aLongOrderGrowsTheGrid()
    {
        QStringList exams;
        for (int i = 1; i <= 40; ++i)
            exams << QString::number(100 + i);
        // Stored without the window, so the grid meets the 40 exams, 101 to 140, only on loading.
        // It needs at least 41 rows with the header, or column() would return a shorter list.
        formats::saveInstrumentOrder(c(), L("33"), L("COBAS"), exams);
        frmBuildInstrumentValues w;
        selectProfile(w, L("33"));
        chooseInstrument(w, L("COBAS"));
        QCOMPARE(column(w, 1), exams);
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
LAB_TEST_MAIN(TestInstrumentOrder)
#include "tst_instrumentorder.moc"
