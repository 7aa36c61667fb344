// The machines of each exam and the inventory items one run consumes,
// driven through their window on the demo data: the item list replaced in
// one transaction, the quantity and code rules, the wastage round trip and
// the machine saves.
#include "formats/examitems.h"
#include "formats/frmbuildreagents.h"
#include "platform/db/procedures.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/prompt.h"
#include "formatfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace

// Each test that opens the window declares its scripted prompts first, so that the window's
// messages are recorded for prompts->lastText() instead of waiting for a user.
class TestExamItems : public QObject {
    Q_OBJECT

    test::FormatFixture m_fx;
    // Shared with ModMain: a test can queue picks before the window uses the fake and read
    // afterwards what was shown.
    std::shared_ptr<test::FakeSuppliesList> m_list;
    std::shared_ptr<test::FakeSupplyRecord> m_record;
    Connection& c() { return m_fx.c(); }

    // "item x quantity / wastage" of each stored line, in order.
    QStringList stored(const QString& exam, const QString& machine)
    {
        QStringList lines;
        const Recordset rs = formats::loadExamItems(c(), exam, machine);
        for (int r = 0; r < rs.rowCount(); ++r) {
            const Row& row = rs.row(r);
            // Quantity passes through a double, so trailing zeros drop out: 0.2500 reads 0.25.
            // Wastage is compared as its text, which is empty for a line saved without one.
            lines << QStringLiteral("%1 x %2 / %3").arg(row.text(L("reagentcode")), QString::number(row.value(L("Quantity")).toDouble()),
                                                         row.text(L("Wastage")));
        }
        return lines;
    }
    void openExam(frmBuildReagents& w, const QString& exam)
    {
        // The answer has to be queued before the key press, because the key press is what makes
        // the window search for the typed code.
        m_fx.search->exam(exam);
        w.txtExamID->setText(exam);
        w.txtExamID_KeyPress();
    }

private slots:
    void init()
    {
        // start() resets ModMain, so the two supply fakes can be assigned only after it.
        m_fx.start();
        m_list = std::make_shared<test::FakeSuppliesList>();
        m_record = std::make_shared<test::FakeSupplyRecord>();
        // The inventory holds just these two codes. Looking up another one, such as 9999 in
        // itemLookUps(), ends in the not-found message.
        m_record->items = {{L("5002"), L("GLUCOSE REAGENT KIT")}, {L("5004"), L("PIPETTE TIP 200 uL")}};
        modMain().SuppliesList = m_list;
        modMain().SupplyRecord = m_record;
    }
    void cleanup() { m_fx.stop(); }

    void theItemListIsReplacedWithItsWastage()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildReagents w;
        QCOMPARE(w.windowTitle(), L("Build File"));
        QVERIFY(!w.fraMachineList->isEnabled() && !w.fmeReagents->isEnabled() && !w.cmdEdit->isEnabled());
        openExam(w, L("27"));
        // Exam 27 has two machines in the demo data. Opening it selects machine 6 and loads that
        // machine's items, without a click in the list.
        QCOMPARE(w.grdFormats->rowCount(), 2);
        QCOMPARE(w.txtID->text(), L("6"));
        QCOMPARE(w.LblMachine->text(), L("COBAS C111"));
        QCOMPARE(w.cboClassification->currentIndex(), 2);
        QCOMPARE(w.grdReagent->Get_CellText(1, 2), L("CREATININE REAGENT KIT"));
        QCOMPARE(w.grdReagent->Get_CellText(1, 7), L("0.05"));  // the stored wastage comes back
        QVERIFY(w.chkActive->isChecked());
        QVERIFY(w.cmdEdit->isEnabled());

        w.cmdEdit_Click();
        QVERIFY(w.fmeReagents->isEnabled() && !w.fraMachineList->isEnabled());
        // F3 empties the code of the sample cup: it goes at the save.
        w.grdReagent->setCurrentCellRC(2, 1);
        // The handler takes the key by reference and sets it to 0 once it has dealt with it, so
        // the test needs a variable here and cannot pass the constant.
        int f3 = Qt::Key_F3;
        w.grdReagent_KeyPressed(f3);
        QCOMPARE(f3, 0);
        QCOMPARE(w.grdReagent->Get_CellText(2, 1), QString());
        w.grdReagent->SetCellText(3, 4, QString());  // empty Qty: 1
        w.grdReagent->SetCellText(3, 7, L("0.2"));
        // A typed code looked up in the inventory.
        QVERIFY(w.grdReagent->userSetText(4, 1, L("5004")));
        w.grdReagent->setCurrentCellRC(4, 1);
        int enter = 13;
        w.grdReagent_KeyPressed(enter);
        QCOMPARE(w.grdReagent->Get_CellText(4, 2), L("PIPETTE TIP 200 uL"));
        w.grdReagent->SetCellText(4, 4, L("2.5"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("Record Successfully Saved"));
        // Row 1 stays as loaded, row 2 is dropped because F3 emptied its code, row 3 is stored
        // with quantity 1 for the emptied cell, and row 4 is the new line without wastage.
        QCOMPARE(stored(L("27"), L("6")), QStringList({L("5001 x 0.25 / 0.05"), L("5005 x 1 / 0.2"), L("5004 x 2.5 / ")}));
        QCOMPARE(stored(L("27"), L("7")).size(), 2);  // the other machine keeps its list
        // The grid shows the list as saved: 5005 has moved up from row 3 to row 2 and brought its
        // 0.2 along.
        QCOMPARE(w.grdReagent->Get_CellText(2, 7), L("0.2"));
    }

    // A quantity goes out as the plain decimal it stands for.
    void quantitiesAreSentPlainly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << L("") << L("1");
        QTest::newRow("trailing zeros") << L("2.50") << L("2.5");
        QTest::newRow("whole in decimals") << L("1.0000") << L("1");
        QTest::newRow("no whole part") << L(".5") << L("0.5");
        QTest::newRow("leading zeros") << L("007") << L("7");
        QTest::newRow("sign and blanks") << L(" +0.0025 ") << L("0.0025");
    }
    void quantitiesAreSentPlainly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(formats::examItemQuantity(typed), sent);
    }

    void badQuantitiesAreRefused_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::newRow("text") << L("two");
        QTest::newRow("zero") << L("0");
        QTest::newRow("negative") << L("-1");
    }
    void badQuantitiesAreRefused()
    {
        QFETCH(QString, qty);
        ui::ScopedScriptedPrompts prompts;
        frmBuildReagents w;
        openExam(w, L("27"));
        w.cmdEdit_Click();
        w.grdReagent->SetCellText(2, 4, qty);
        w.cmdSave_Click();
        QVERIFY(prompts->lastText().contains(L("is not a number above 0")));
        // A refused quantity stops the save before the stored list is touched: its three lines are
        // still there, and Save stays enabled so that the cell can be corrected and saved again.
        QCOMPARE(stored(L("27"), L("6")).size(), 3);
        QVERIFY(w.cmdSave->isEnabled());
        // An empty result means refused. It must not be confused with empty input, which gives 1.
        QCOMPARE(formats::examItemQuantity(qty), QString());
    }

    void aFailingInsertLeavesTheOldListWhole()
    {
        ui::ScopedScriptedPrompts prompts;
        // Copied by value, so that the lambda can still run the real body while the replacement
        // answers to the same name.
        const Procedure real = *ProcedureRegistry::instance().find(L("LABORATORY.Lab_Inv_InsertReagent_PerExam"));
        int calls = 0;
        // The first insert goes through and the second throws, so the save breaks off half-way,
        // with a new line already written.
        ScopedProcedure failing({real.name, 7, 7, true, [real, &calls](Connection& cn, const ProcArgs& a) {
                                     if (++calls == 2)
                                         throw DbError(L("The table is locked."));
                                     return real.body(cn, a);
                                 }});
        frmBuildReagents w;
        openExam(w, L("27"));
        const QStringList before = stored(L("27"), L("6"));
        w.cmdEdit_Click();
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("ERRORThe table is locked."));
        // Only undoing the whole replacement, the written line included, brings back the list read
        // before the save.
        QCOMPARE(stored(L("27"), L("6")), before);
    }

    void itemLookUps()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildReagents w;
        openExam(w, L("22"));
        w.cmdEdit_Click();
        w.grdReagent->setCurrentCellRC(1, 1);
        m_list->picks << L("5002");
        // Text that is not a number opens the supplies list. The fake notes what it was shown with
        // and answers with the queued 5002, which is then resolved to its description.
        w.FindInventoryItem(L("GLU%"), L("214"));
        QCOMPARE(m_list->shown, QStringList({L("Laboratory Reagents|GLU%|214")}));
        QVERIFY(!m_list->DrugsORCSR);
        QCOMPARE(w.grdReagent->Get_CellText(1, 2), L("GLUCOSE REAGENT KIT"));
        w.FindInventoryItem(L("9999"), L("214"));
        QCOMPARE(prompts->lastText(), L("Reagent not found."));
        QCOMPARE(prompts->shown().last().title, L("NOTIFICATION"));
        QCOMPARE(m_list->shown.size(), 1);  // a number is a code: no list
    }

    void machineSaves()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildReagents w;
        // Before an exam is chosen a machine cannot be saved.
        w.CmdAddM_Click();
        QCOMPARE(prompts->lastText(), L("Enter the exam first!"));
        w.txtMachineDesc->setText(L("NOWHERE"));
        w.CmdSaveM_Click();
        QCOMPARE(prompts->lastText(), L("Enter the exam first!"));
        // The count shows that the refused save wrote nothing, beyond giving the message.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabReagents"), L("Reagent = 'NOWHERE'"), {}), 0);

        openExam(w, L("27"));
        w.CmdAddM_Click();
        // Pressing Add proposes the number of the new machine, which is 10 on the demo data.
        QCOMPARE(w.txtID->text(), L("10"));
        w.txtMachineDesc->setText(L("COBAS C111"));  // already a machine of this exam
        w.CmdSaveM_Click();
        QCOMPARE(prompts->lastText(), L("Machine Code already exist.\nDoes not allow to insert duplicate records."));
        w.CmdAddM_Click();
        w.txtMachineDesc->setText(L("SPECTROPHOTOMETER"));
        // With no classification chosen, the combo box's index of -1 is what gets stored, as the
        // query below reads back.
        w.cboClassification->setCurrentIndex(-1);
        w.CmdSaveM_Click();
        QCOMPARE(prompts->lastText(), L("Data successfully saved!"));
        QCOMPARE(c().scalar(L("SELECT Classification FROM BUILD_FILE..tbCoLabReagents WHERE Reagent = 'SPECTROPHOTOMETER'")).toString(), L("-1"));
        // The exam's two demo machines and the new one; the refused duplicate added no row.
        QCOMPARE(w.grdFormats->rowCount(), 3);
    }

    void aMachineFromTheSearchShowsItsStoredItems()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildReagents w;
        openExam(w, L("27"));
        // One answer is queued for two searches, so the second call below finds the queue empty.
        m_fx.search->machine(L("7"), L("MANUAL JAFFE METHOD"), L("0"));
        w.SearchMachine();
        QCOMPARE(prompts->lastText(), L("You may now add items/reagent from inventory!"));
        QCOMPARE(w.txtID->text(), L("7"));
        QCOMPARE(w.grdReagent->Get_CellText(2, 1), L("5004"));
        QCOMPARE(w.grdReagent->Get_CellText(2, 7), L("1"));
        w.SearchMachine();  // nothing queued: not found
        QCOMPARE(prompts->lastText(), L("Invalid Exam Code!"));
    }

    void anExamWithoutMachinesShowsTheGeneralList()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildReagents w;
        openExam(w, L("2"));
        // Exam 2 has no machines of its own, so the grid offers four general ones, and both
        // machine frames are enabled for choosing or adding one.
        QCOMPARE(w.grdFormats->rowCount(), 4);
        QVERIFY(w.fraMachineList->isEnabled() && w.fraMachineCodes->isEnabled());
    }
};

LAB_TEST_MAIN(TestExamItems)
#include "tst_examitems.moc"
