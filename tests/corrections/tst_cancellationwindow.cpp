// The request cancellation window on the demo hospital: it opens on a charge
// slip, cancels the tagged lines after the supervisor's clearance, keeps to
// the account checks (closed account, billed with and without permission),
// tells cash patients apart, and prints duplicates only of what is left.
#include "app/wiring.h"
#include "corrections/cancellationpanel.h"
#include "corrections/frmcancellation.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Each prompt is cleared by the next supervisor: 9001, then 9002.
class TakingTurns : public test::FakeSupervisorCheck {
public:
    void ShowMain() override
    {
        supervisor = QStringLiteral("900") + QString::number(asked.size() + 1);
        FakeSupervisorCheck::ShowMain();
    }
};

int rowOf(corrections::CancellationPanel* p, const char* exam)
{
    for (int row = 0; row < p->grdRequests->rowCount(); ++row)
        if (p->cell(row, 2) == QLatin1String(exam))
            return row;
    return -1;
}

} // namespace

class TestCancellationWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;
    std::shared_ptr<test::FakeSupervisorCheck> m_supervisor;
    Connection& c() { return m_db->conn(); }

    // The window with a charge slip loaded, as the request status window opens it.
    std::unique_ptr<frmCancellation> openOn(const QString& slip)
    {
        auto w = std::make_unique<frmCancellation>();
        w->panel->txtCSNum->setText(slip);
        w->panel->txtCSNum_Enter();
        return w;
    }

    void tagAndGiveReason(frmCancellation& w, std::initializer_list<const char*> exams, const QString& reason = L("wrong exam"))
    {
        for (const char* exam : exams)
            w.panel->toggleTag(rowOf(w.panel, exam));
        w.txtReason->setText(reason);
    }

private slots:
    void initTestCase() { wireModule(); }

    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m_user = std::make_shared<test::FakeCurrentUser>();
        m_user->code = L("1002");
        m.CurrentUser = m_user;
        m_supervisor = std::make_shared<TakingTurns>();
        m.SupervisorCheck = m_supervisor;
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    void opensOnTheSlipWithItsStatuses()
    {
        ui::ScopedScriptedPrompts prompts;
        QString shownSlip;
        int rows = 0;
        {
            ui::ScopedModalHandler h([&](QWidget* window) {
                auto* w = qobject_cast<frmCancellation*>(window);
                shownSlip = w->panel->txtPatientName->text();
                rows = w->panel->grdRequests->rowCount();
                return 0;
            });
            frmCancellation::LoadCancelRequest(L("LB2600901"));
        }
        QVERIFY(!shownSlip.isEmpty());
        QCOMPARE(rows, 9);
        auto w = openOn(L("LB2600901"));
        const auto status = [&](const char* exam) { return w->panel->cell(rowOf(w->panel, exam), 6); };
        QCOMPARE(status("26"), L("Pending"));
        QCOMPARE(status("57"), L("PF"));
        QCOMPARE(status("58"), L("Unpaid"));
        QCOMPARE(status("27"), L("Cancelled"));
        QCOMPARE(w->panel->cell(rowOf(w->panel, "28"), 9), L("2"));
        QCOMPARE(w->panel->cell(rowOf(w->panel, "26"), 5), L("150.00"));
        // A line already cancelled cannot be tagged.
        w->panel->toggleTag(rowOf(w->panel, "27"));
        QVERIFY(!w->panel->HasTaggedRows());

        ui::ScopedScriptedPrompts unknown;
        auto none = openOn(L("LB9999999"));
        QCOMPARE(unknown->lastText(), L("No Record Found!"));
        QCOMPARE(none->panel->grdRequests->rowCount(), 0);
    }

    void commandRuleAndQuantity()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = openOn(L("LB2600901"));
        tagAndGiveReason(*w, {"26"}, L("  ABCD  "));
        QVERIFY(!w->cmdCancel->isEnabled());
        w->txtReason->setText(L("ABCDE"));
        QVERIFY(w->cmdCancel->isEnabled());
        // A part of a line's quantity is refused; nothing is cancelled.
        tagAndGiveReason(*w, {"28"});
        w->panel->setCancelQuantity(rowOf(w->panel, "28"), L("1"));
        w->cmdCancel_Click();
        QVERIFY(prompts->texts().contains(L("Only the whole quantity can be cancelled.")));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = 'LB2600901' AND RequestStatus = 'R'")), 1);
    }

    // Three lines and a profile member tagged: they and the profile's other
    // members are cancelled, the grid shows it, the picker total drops.
    void cancelsTaggedLines()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = openOn(L("LB2600901"));
        tagAndGiveReason(*w, {"26", "57", "58", "29"});
        QVERIFY(w->cmdCancel->isEnabled());
        w->cmdCancel_Click();
        QCOMPARE(m_supervisor->asked, QStringList{L("3|11|Request Cancellation")});
        QCOMPARE(prompts->lastText(), L("Request(s) successfully revoked."));
        for (const char* exam : {"26", "57", "58", "29", "30", "31", "32"})
            QCOMPARE(w->panel->cell(rowOf(w->panel, exam), 6), L("Cancelled"));
        QCOMPARE(w->panel->cell(rowOf(w->panel, "28"), 6), L("Pending"));
        QVERIFY(!w->cmdCancel->isEnabled());
        QVERIFY(w->txtReason->text().isEmpty());
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'CANCEL REQUESTS LB2600901-%'")), 7);
        const Recordset bill = c().query(L("SELECT SUM(Amount) AS Total FROM BILLING..tbBillDailyBill WHERE RefNum = 'LB2600901'"));
        QCOMPARE(bill.first().money(L("Total")).toString(), L("150.00"));   // 28 stays billed
        QCOMPARE(c().call(L("LABORATORY..sp_Lab_Get_RefNum"), {L("4"), L("LB2600901")}).first().money(L("Total")).toString(), L("150.00"));
    }

    void accountChecks_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("cancelled");
        QTest::newRow("closed account") << "LB2600903" << false << QStringList{} << "Closed Bill" << 0;
        QTest::newRow("billed, may cancel billed charges")
            << "LB2600902" << true << QStringList{L("3|11|Request Cancellation"), L("3|11|Cancel Billed Charges")} << "" << 1;
        QTest::newRow("billed, may not") << "LB2600902" << false << QStringList{L("3|11|Request Cancellation")} << "Patient already Billed" << 0;
    }
    void accountChecks()
    {
        QFETCH(QString, slip);
        QFETCH(bool, permission);
        QFETCH(QStringList, asked);
        QFETCH(QString, message);
        QFETCH(int, cancelled);
        if (!permission)
            c().execute(L("DELETE FROM BILLING..tbBillCancelPermission"));
        ui::ScopedScriptedPrompts prompts;
        auto w = openOn(slip);
        tagAndGiveReason(*w, {slip == L("LB2600903") ? "22" : "26"});
        w->cmdCancel_Click();
        QCOMPARE(m_supervisor->asked, asked);
        if (!message.isEmpty())
            QCOMPARE(prompts->shown().last().title, message);
        // The supervisor of the last prompt is the one recorded and logged.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("RefNum = ? AND SupervisorID = '9002'"), {slip}), cancelled);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid LIKE '1002-9002%'")), cancelled);
    }

    void cashPatientCaption()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = openOn(L("LB2600905"));
        QCOMPARE(w->panel->lblLabel8->text(), L("Cash Patient"));
        QVERIFY(w->panel->CashPatient());
        tagAndGiveReason(*w, {"26"});
        w->cmdCancel_Click();
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("RefNum = 'LB2600905' AND CashFlag = 'C'")), 1);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("RefNum = 'LB2600905' AND ItemID = '26' AND Status = 'R'")), 1);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("RefNum = 'LB2600905' AND ItemID = '57' AND Status = 'R'")), 0);
    }

    // A slip with nothing left is refused and not logged; at site BORU the
    // duplicate is written to the user's own work rows.
    void duplicates()
    {
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RefNum = 'LB2600904'"));
        {
            ui::ScopedScriptedPrompts prompts;
            auto w = openOn(L("LB2600904"));
            w->cmdPrint_Click();
            QCOMPARE(prompts->lastText(), L("Sorry, but you cannot print cancelled requests."));
            QCOMPARE(prompts->shown().last().title, L("Cancelled Request"));
            QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'Re-PRINT%'")), 0);
        }
        modMain().ClientName = L("BORU");
        c().execute(L("INSERT INTO LABORATORY..tbLabChargeSlip (UserID, ItemID, Description) VALUES ('1002', 'OLD', 'OLD'), ('1003', 'OTHER', 'OTHER')"));
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler viewer([](QWidget*) { return 0; });
        auto w = openOn(L("LB2600901"));
        w->cmdPrint_Click();
        // Lines left: 26, 28, 57, 58 and the lipid profile once.
        const Recordset rows = c().query(L("SELECT ItemID, Description, Amount FROM LABORATORY..tbLabChargeSlip WHERE UserID = '1002' ORDER BY LineID"));
        QCOMPARE(rows.rowCount(), 5);
        QCOMPARE(rows.row(4).text(L("ItemID")), L("33"));
        QCOMPARE(rows.row(4).money(L("Amount")).toString(), L("900.00"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1003'")), 1);
    }
};

LAB_TEST_MAIN(TestCancellationWindow)
#include "tst_cancellationwindow.moc"
