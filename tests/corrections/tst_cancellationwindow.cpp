// The request cancellation window on the demo hospital: it opens on a charge
// slip, cancels the tagged lines after the supervisor's clearance, keeps to
// the account checks (closed account, billed with and without permission),
// tells cash patients apart, and prints duplicates only of what is left.
#include "app/wiring.h"
#include "corrections/cancellationpanel.h"
#include "databases/billreversal.h"
#include "corrections/frmcancellation.h"
#include "corrections/frmcashcancellationrequest.h"
#include "corrections/frmlistcharges.h"
#include "corrections/frmrefund.h"
#include "corrections/frmresultsreports.h"
#include "platform/ui/entrygrid.h"
#include "mainwindow/mainwindowcore.h"
#include "platform/core/money.h"
#include "platform/core/passwordhash.h"
#include "platform/db/dberror.h"
#include "results/resultscore.h"
#include "platform/reporting/output.h"
#include "platform/reporting/report.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "suite/credentialsdialog.h"
#include "suite/supervisorcheck.h"
#include "suite/userdirectory.h"
#include "databases/billcheck.h"
#include "corrections/refund.h"
#include "support/fakes.h"
#include "support/golden.h"
#include "support/leftbilled.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Each prompt is cleared by the next supervisor: 9001, then 9002, each with
// a real clearance of the supervisor check.
class TakingTurns : public test::FakeSupervisorCheck {
public:
    void ShowMain() override
    {
        supervisor = QStringLiteral("900") + QString::number(asked.size() + 1);
        password = QStringLiteral("lab") + supervisor;
        FakeSupervisorCheck::ShowMain();
    }
};

// The supervisors the prompts name, each with the cancellations' right.
void addSupervisors(db::Connection& c)
{
    for (const char* code : {"9001", "9002", "9009"}) {
        c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) "
                                 "VALUES (?, ?, 'S', ?, ?, 1)"),
                  {L(code), L("SUPERVISOR ") + L(code), L("lab") + L(code), passwords::hash(L("lab") + L(code))});
        c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES (?, '3', '11')"), {L(code)});
    }
}

// The lines of a printed charge slip (code, examination, amount) and its
// total, from either layout: the work-table slip has a remarks column the
// new-format one has not.
struct PrintedSlip {
    QStringList lines;
    QString total;
};
PrintedSlip readSlip(const QString& text)
{
    PrintedSlip out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList f = line.section(QStringLiteral(": "), 1).split(QStringLiteral(" | "));
        if (line.startsWith(QLatin1String("DETAIL: ")) && f.size() >= 4)
            out.lines << f.at(0).trimmed() + QStringLiteral(" | ") + f.at(1).trimmed() + QStringLiteral(" | ") + f.last().trimmed();
        else if (line.startsWith(QLatin1String("REPORT FOOTER: ")) && f.indexOf(QStringLiteral("TOTAL")) >= 0)
            out.total = f.value(f.indexOf(QStringLiteral("TOTAL")) + 1);
    }
    return out;
}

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

    // Copies the rows the condition picks under new ids.
    void copyRows(const QString& table, const QString& idColumn, const QString& where)
    {
        const db::Recordset rows = c().query(L("SELECT * FROM %1 WHERE %2").arg(table, where));
        QStringList columns;
        for (const QString& col : rows.columns())
            if (col.compare(idColumn, Qt::CaseInsensitive) != 0)
                columns << col;
        for (const db::Row r : rows) {
            QVariantList values;
            for (const QString& col : columns)
                values << r.value(col);
            c().execute(L("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(L(", ")), QStringList(columns.size(), L("?")).join(L(", "))),
                        values);
        }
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
        addSupervisors(c());
        m_supervisor = std::make_shared<TakingTurns>();
        m_supervisor->connection = m_db->connection();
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

    // Beside the charge-slip box the patient's kind reads in words, not as the stored letter.
    void patientKindInWords()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = openOn(L("LB2600901"));
        QCOMPARE(w->panel->lblLabel8->text(), L("In Patient"));
        QVERIFY(!w->panel->CashPatient());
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

    // The same exam or profile once or twice on a cash slip: cancelling
    // (unpaid) or refunding (paid) one of its units marks one of its
    // assessment rows, whatever the number of the profile's members; the
    // other unit's row stays as it was, and a refund gives back each unit's
    // price once, also when the units are refunded one after the other.
    void oneAssessmentRowPerUnitTakenBack_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("item");     // the assessment item
        QTest::addColumn<QString>("tag");      // the line tagged of each unit
        QTest::addColumn<int>("units");        // on the slip
        QTest::addColumn<int>("taken");        // units taken back
        QTest::addColumn<bool>("oneRunEach");
        QTest::addColumn<QString>("price");    // of one unit
        QTest::newRow("exam twice, unpaid, one cancelled") << L("LB2600905") << false << L("26") << L("26") << 2 << 1 << false << L("150.00");
        QTest::newRow("exam twice, paid, one refunded") << L("LB2600906") << true << L("26") << L("26") << 2 << 1 << false << L("150.00");
        QTest::newRow("profile once, unpaid, cancelled") << L("LB2600906") << false << L("33") << L("29") << 1 << 1 << false << L("900.00");
        QTest::newRow("profile once, paid, refunded") << L("LB2600906") << true << L("33") << L("29") << 1 << 1 << false << L("900.00");
        QTest::newRow("profile twice, unpaid, one cancelled") << L("LB2600906") << false << L("33") << L("29") << 2 << 1 << false << L("900.00");
        QTest::newRow("profile twice, paid, one refunded") << L("LB2600906") << true << L("33") << L("29") << 2 << 1 << false << L("900.00");
        QTest::newRow("profile twice, unpaid, both cancelled") << L("LB2600906") << false << L("33") << L("29") << 2 << 2 << false << L("900.00");
        QTest::newRow("profile twice, paid, both refunded") << L("LB2600906") << true << L("33") << L("29") << 2 << 2 << false << L("900.00");
        QTest::newRow("profile twice, paid, refunded one after the other")
            << L("LB2600906") << true << L("33") << L("29") << 2 << 2 << true << L("900.00");
    }
    void oneAssessmentRowPerUnitTakenBack()
    {
        QFETCH(QString, slip);
        QFETCH(bool, paid);
        QFETCH(QString, item);
        QFETCH(QString, tag);
        QFETCH(int, units);
        QFETCH(int, taken);
        QFETCH(bool, oneRunEach);
        QFETCH(QString, price);
        if (!paid) {
            c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = '', RequestStatus = 'X' WHERE RefNum = ?"), {slip});
            c().execute(L("UPDATE BILLING..tbCashAssessment SET ORNumber = '' WHERE RefNum = ?"), {slip});
        }
        const QString rows = L("RefNum = '%1' AND ItemID = '%2'").arg(slip, item);
        if (units == 2) {
            copyRows(L("LABORATORY..tbLabMaster"), L("RequestNum"), L("RefNum = '%1' AND COALESCE(NULLIF(ProfileID, ''), ItemID) = '%2'").arg(slip, item));
            copyRows(L("BILLING..tbCashAssessment"), L("AssessmentID"), rows);
        }
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), rows), units);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler forms([](QWidget*) { return 0; });
        const auto rowsOf = [&](corrections::CancellationPanel* p) {
            QList<int> out;
            for (int row = 0; row < p->grdRequests->rowCount(); ++row)
                if (p->cell(row, 2) == tag)
                    out << row;
            return out;
        };
        for (int run = 0; run < (oneRunEach ? taken : 1); ++run) {
            const QList<int> unitRows = oneRunEach ? QList<int>{run} : [&] {
                QList<int> all;
                for (int u = 0; u < taken; ++u)
                    all << u;
                return all;
            }();
            if (!paid) {
                auto w = openOn(slip);
                QCOMPARE(rowsOf(w->panel).size(), units);
                for (const int u : unitRows)
                    w->panel->toggleTag(rowsOf(w->panel).at(u));
                w->txtReason->setText(L("wrong exam"));
                w->cmdCancel_Click();
            } else {
                frmCashCancellationRequest w;
                w.panel->txtCSNum->setText(slip);
                w.panel->txtCSNum_Enter();
                for (const int u : unitRows)
                    w.panel->toggleTag(rowsOf(w.panel).at(u));
                w.cmdCancel_Click();
            }
        }
        const QString mark = paid ? L("F") : L("R");
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), rows + L(" AND Status = '%1'").arg(mark)), taken);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), rows + L(" AND COALESCE(Status, '') = ''")), units - taken);
        if (paid)
            QCOMPARE(Money::fromVariant(c().scalar(L("SELECT COALESCE(SUM(Refund), 0) FROM BILLING..tbCashCMAdvice WHERE ItemID = ?"), {item})).toString(),
                     (Money::fromText(price) * taken).toString());
    }

    // A refund of members of a profile whose other member has a result is
    // refused before the supervisor is asked, naming the exam with the
    // result; a line of another item beside it is refunded.
    void refundBesideAResultIsRefusedBeforeTheSupervisor_data()
    {
        QTest::addColumn<QStringList>("tagged");
        QTest::addColumn<bool>("refused");
        QTest::newRow("two members of the profile") << QStringList{L("29"), L("30")} << true;
        QTest::newRow("an exam of its own") << QStringList{L("26")} << false;
    }
    void refundBesideAResultIsRefusedBeforeTheSupervisor()
    {
        QFETCH(QStringList, tagged);
        QFETCH(bool, refused);
        const QString slip = L("LB2600906");
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'W' WHERE RefNum = ? AND ItemID = '31'"), {slip});
        const QString resulted = c().scalar(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = '31'"), {slip}).toString();
        const QString exam = c().scalar(L("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = '31'")).toString().trimmed();
        QVERIFY(!exam.isEmpty());
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler forms([](QWidget*) { return 0; });
        frmCashCancellationRequest w;
        w.panel->txtCSNum->setText(slip);
        w.panel->txtCSNum_Enter();
        for (const QString& t : tagged)
            w.panel->toggleTag(rowOf(w.panel, t.toLatin1().constData()));
        w.cmdCancel_Click();
        if (refused) {
            QCOMPARE(m_supervisor->asked, QStringList());
            QCOMPARE(prompts->lastText(), L("Error: Cannot cancel requests with result. %1 (request %2) has its result.").arg(exam, resulted));
            QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = ? AND RequestStatus = 'C'"), {slip}), 0);
        } else {
            QCOMPARE(m_supervisor->asked.size(), 1);
            QCOMPARE(prompts->lastText(), L("Request/s successfully revoked."));
            QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = ? AND RequestStatus = 'C'"), {slip}), 1);
        }
    }

    // Tagging a member of a profile whose other members have results is
    // refused with one message naming every member with a result, in each
    // window that tags profiles; nothing is taken back.
    void profileWithResultsIsRefusedOnce_data()
    {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QStringList>("resulted");
        QTest::newRow("cancellation, one result") << false << QStringList{L("31")};
        QTest::newRow("cancellation, two results") << false << QStringList{L("30"), L("31")};
        QTest::newRow("refund, two results") << true << QStringList{L("30"), L("31")};
    }
    void profileWithResultsIsRefusedOnce()
    {
        QFETCH(bool, refund);
        QFETCH(QStringList, resulted);
        const QString slip = refund ? L("LB2600906") : L("LB2600901");
        QStringList named;
        for (const QString& exam : resulted) {
            c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'W' WHERE RefNum = ? AND ItemID = ?"), {slip, exam});
            named << L("%1 (request %2)").arg(
                c().scalar(L("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {exam}).toString().trimmed(),
                c().scalar(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"), {slip, exam}).toString().trimmed());
        }
        const QString last = named.takeLast();
        const QString refusal = named.isEmpty() ? L("Cannot cancel requests with result. %1 has its result.").arg(last)
                                                : L("Cannot cancel requests with result. %1 and %2 have their results.").arg(named.join(L(", ")), last);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler forms([](QWidget*) { return 0; });
        if (refund) {
            frmCashCancellationRequest w;
            w.panel->txtCSNum->setText(slip);
            w.panel->txtCSNum_Enter();
            w.panel->toggleTag(rowOf(w.panel, "29"));
            w.cmdCancel_Click();
        } else {
            auto w = openOn(slip);
            tagAndGiveReason(*w, {"29"});
            w->cmdCancel_Click();
        }
        QCOMPARE(prompts->texts(), QStringList{refund ? L("Error: ") + refusal : refusal});
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = ? AND RequestStatus IN ('R', 'C')"), {slip}), refund ? 0 : 1);
    }

    // A line paid on a receipt, whatever status it was posted with, shows
    // as paid in the request cancellation and cannot be tagged there: a
    // click, or Select All, says that a refund takes it back. The refund
    // window tags it.
    void paidLineGoesToTheRefund_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("posted pending") << L("X");
        QTest::newRow("posted paid") << L("1");
    }
    void paidLineGoesToTheRefund()
    {
        QFETCH(QString, status);
        const QString slip = L("LB2600906");
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RefNum = ?"), {status, slip});
        ui::ScopedScriptedPrompts prompts;
        {
            auto w = openOn(slip);
            QCOMPARE(w->panel->cell(rowOf(w->panel, "26"), 6), L("Paid"));
            w->panel->toggleTag(rowOf(w->panel, "26"));
            QVERIFY(!w->panel->HasTaggedRows());
            QCOMPARE(prompts->texts(), QStringList{databases::paidOnReceiptRefusal(L("OR-7741"))});
            // Select All over the paid lines alone says the same once, tags
            // nothing and does not stay ticked.
            w->panel->chkSelectAll->setChecked(true);
            QVERIFY(!w->panel->HasTaggedRows());
            QVERIFY(!w->panel->chkSelectAll->isChecked());
            QVERIFY(!w->cmdCancel->isEnabled());
            QCOMPARE(prompts->texts(), QStringList(2, databases::paidOnReceiptRefusal(L("OR-7741"))));
        }
        frmCashCancellationRequest refund;
        refund.panel->txtCSNum->setText(slip);
        refund.panel->txtCSNum_Enter();
        QCOMPARE(refund.panel->cell(rowOf(refund.panel, "26"), 6), L("Paid"));
        refund.panel->toggleTag(rowOf(refund.panel, "26"));
        QVERIFY(refund.panel->HasTaggedRows());
        refund.panel->chkSelectAll->setChecked(true);
        QVERIFY(refund.panel->chkSelectAll->isChecked());
        QCOMPARE(prompts->texts().size(), 2);
    }

    // A duplicate carries the lines and the total of the slip as it was
    // printed when charged, its reader's fee included, from whichever
    // window prints it: the request cancellation window (the new-format
    // slip; at site BORU the work-table one) and the refund window (always
    // the work-table one). The slip: a profile, exams, one with its reader's
    // fee, and a line cancelled and reversed.
    void duplicateCarriesTheSlipsLines_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("site");
        QTest::newRow("request cancellation") << "cancellation" << "";
        QTest::newRow("request cancellation, site BORU") << "cancellation" << "BORU";
        QTest::newRow("refund") << "refund" << "";
        QTest::newRow("refund, site BORU") << "refund" << "BORU";
    }
    void duplicateCarriesTheSlipsLines()
    {
        QFETCH(QString, window);
        QFETCH(QString, site);
        const QString slip = L("LB2600901");
        modMain().HospitalAddress = L("12 MABINI ST., MANILA");
        const PrintedSlip original = readSlip(reporting::toText(*test::renderTemplate(
            c(), L(LAB_SOURCE_REPORTS_DIR), L("LabChargeslip_NewFormat.rpt"), L("Laboratory"),
            {modMain().HospitalAddress, L("Original Copy"), L("26001204"), slip})));
        // Four exams, the reader's fee after its exam, the profile once.
        QCOMPARE(original.lines.size(), 6);
        QVERIFY2(original.lines.filter(L("PROFESSIONAL FEE")).size() == 1, qPrintable(original.lines.join(L("\n"))));
        QCOMPARE(original.total, L("1,560.00"));

        modMain().ClientName = site;
        ui::ScopedScriptedPrompts prompts;
        QStringList printed;
        ui::ScopedModalHandler viewer([&](QWidget* v) {
            if (qobject_cast<frmReportViewer*>(v) && CurrentReport())
                printed << reporting::toText(*CurrentReport()->render(c()));
            return 0;
        });
        if (window == QLatin1String("cancellation")) {
            openOn(slip)->cmdPrint_Click();
        } else {
            frmCashCancellationRequest w;
            w.panel->txtCSNum->setText(slip);
            w.panel->txtCSNum_Enter();
            w.cmdPrint_Click();
        }
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(L("|"))));
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed.first().contains(L("Duplicate Copy")), qPrintable(printed.first()));
        const PrintedSlip duplicate = readSlip(printed.first());
        QCOMPARE(duplicate.lines.join(L("\n")), original.lines.join(L("\n")));
        QCOMPARE(duplicate.total, original.total);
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
        // Lines left: 26, 28, 57 with its reader's fee, 58 and the lipid
        // profile once.
        const Recordset rows = c().query(L("SELECT ItemID, Description, Amount FROM LABORATORY..tbLabChargeSlip WHERE UserID = '1002' ORDER BY LineID"));
        QCOMPARE(rows.rowCount(), 6);
        QCOMPARE(rows.row(3).text(L("ItemID")), L("D013"));
        QCOMPARE(rows.row(3).money(L("Amount")).toString(), L("200.00"));
        QCOMPARE(rows.row(5).text(L("ItemID")), L("33"));
        QCOMPARE(rows.row(5).money(L("Amount")).toString(), L("900.00"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1003'")), 1);
    }

    // A cancelled line leaves the result-entry list and the analyser
    // worklist, and its result can no longer be saved; the station's
    // pending count does not see it.
    void readersLeaveCancelledLinesOut()
    {
        const QString request = c().scalar(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = 'LB2600901' AND ItemID = '26'")).toString();
        const QString section = c().scalar(L("SELECT SectionID FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = '26'")).toString();
        const QString admission = c().scalar(L("SELECT IdNum FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {request}).toString();
        c().execute(L("INSERT INTO LABORATORY..tbLabBarcode (RefNum, IdNum, Barcode, ItemID, SectionID) VALUES ('LB2600901', ?, 'B7001', '26', ?)"),
                    {admission, section});
        const QString lastName = c().scalar(L("SELECT m.LastName FROM PATIENT_DATA..tbMaster m JOIN LABORATORY..tbLabMaster l "
                                              "ON l.HospNum = m.HospNum WHERE l.RequestNum = ?"), {request}).toString();
        const auto listed = [&] {
            QStringList where;
            for (const Row r : results::resultEntries(c(), section, false, lastName))
                if (r.text(L("Lab #")) == request)
                    where << L("result entry");
            for (const Row r : AnalyserWorklist(c(), section))
                if (r.text(L("RequestNum")) == request)
                    where << L("worklist");
            return where;
        };
        const auto pending = [&] { return c().call(L("LABORATORY..Lab_CheckWithPending"), {admission, L("LB")}).first().integer(L("Total")); };
        QCOMPARE(listed(), (QStringList{L("result entry"), L("worklist")}));
        const qint64 pendingBefore = pending();

        ui::ScopedScriptedPrompts prompts;
        auto w = openOn(L("LB2600901"));
        tagAndGiveReason(*w, {"26"});
        w->cmdCancel_Click();
        QCOMPARE(listed(), QStringList());
        QCOMPARE(pending(), pendingBefore);
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(L("LABORATORY..Lab_ResultEntry_Save"), {request, L("1002"), L("5.1")}));
    }

    // The cash refund on the demo hospital's paid slip: paid lines may be
    // tagged, a profile member brings its profile, one advice number for the
    // refund, the form shown, the grid reloaded with "Credit Memo".
    void cashRefund()
    {
        ui::ScopedScriptedPrompts prompts;
        QStringList shown;
        ui::ScopedModalHandler viewer([&](QWidget* w) {
            shown << w->windowTitle();
            return 0;
        });
        frmCashCancellationRequest w;
        w.show();
        QVERIFY(w.width() <= 1366 && w.height() <= 706);
        if (const QString dir = qEnvironmentVariable("LAB_WRITE_PDF"); !dir.isEmpty())
            w.grab().save(dir + L("/frmCashCancellationRequest.png"));

        // A slip without an official receipt is not for this window.
        w.panel->txtCSNum->setText(L("LB2600905"));
        w.panel->txtCSNum_Enter();
        w.panel->toggleTag(0);
        w.cmdCancel_Click();
        QCOMPARE(prompts->lastText(), L("This is for Cash transactions only! Please use Request Cancellation(F8) instead."));
        QCOMPARE(prompts->shown().last().title, L("No tagged requests"));

        w.panel->txtCSNum->setText(L("LB2600906"));
        QVERIFY(!w.cmdCancel->isEnabled());
        w.panel->txtCSNum_Enter();
        QCOMPARE(w.panel->cell(rowOf(w.panel, "26"), 6), L("Paid"));
        w.panel->toggleTag(rowOf(w.panel, "26"));
        w.panel->toggleTag(rowOf(w.panel, "29"));
        QVERIFY(w.cmdCancel->isEnabled());
        w.cmdCancel_Click();
        QCOMPARE(prompts->lastText(), L("Request/s successfully revoked."));
        QCOMPARE(prompts->shown().last().title, L("Requests cancelled"));
        QCOMPARE(w.CMAdviceNumber, L("LB57"));
        QCOMPARE(c().scalar(L("SELECT CMAdvisenum FROM BILLING..tbAssessmentNum")).toLongLong(), qint64(58));
        for (const char* exam : {"26", "29", "30", "31", "32"})
            QCOMPARE(w.panel->cell(rowOf(w.panel, exam), 6), L("Credit Memo"));
        QCOMPARE(w.panel->cell(rowOf(w.panel, "28"), 6), L("Paid"));
        QVERIFY(!w.cmdCancel->isEnabled());
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashCMAdvice"), L("AdviceNum = 'LB57' AND ORNumber = 'OR-7741'")), 2);
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice"))).toString(), L("1050.00"));
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("RefNum = 'LB2600906' AND Status = 'F'")), 2);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'CANCEL REQUESTS LB2600906'")), 1);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'OPENED REPORT LabFormRefund.rpt'")), 1);

        w.cmdReprintCM_Click();
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'REPRINT CM LB2600906'")), 1);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'OPENED REPORT LabFormRefund_reprint.rpt'")), 1);
        // The duplicate is always the work-table slip here, and not logged.
        w.cmdPrint_Click();
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1002' AND ItemID = '28'")), 1);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'Re-PRINT%'")), 0);
        QCOMPARE(shown.size(), 3);
    }

    // A paid walk-in's charge an older program left billed under cancelled
    // requests is given back by the refund window as a paid line is: its
    // rows, shown "Cancelled", are tagged together; the other charge, whose
    // bill line the cancellation reversed, is refused in words; the refund
    // reverses the charge once and gives back what it still billed. Its
    // paid line cancelled without a refund is the credit's: then nothing
    // is left for the check.
    void refundOfPaidLineLeftBilled()
    {
        const test::LeftBilledSlip slip = test::writePaidProfileTwiceLeftBilled(c(), true, L("LB9406"), L("W9236C"), L("OR-D9"));
        const QString bill = databases::billTableFor(slip.idNum);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler viewer([](QWidget*) { return 0; });
        frmCashCancellationRequest w;
        w.panel->txtCSNum->setText(slip.slip);
        w.panel->txtCSNum_Enter();
        const auto rowOfRequest = [&](const QString& request) {
            for (int row = 0; row < w.panel->grdRequests->rowCount(); ++row)
                if (w.panel->cell(row, 7).trimmed() == request)
                    return row;
            return -1;
        };
        // As the user does it: a double click on the row.
        w.show();
        const auto doubleClick = [&](const QString& request) {
            QTableWidget* grid = w.panel->grdRequests;
            const QRect cell = grid->visualRect(grid->model()->index(rowOfRequest(request), 3));
            // The first click of it, then the second, which the view takes as a double click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        doubleClick(slip.firstUnit.first());
        QVERIFY(!w.panel->HasTaggedRows());
        QCOMPARE(prompts->texts(), QStringList{databases::cancelledMessage()
                                               + L(" It was paid on receipt OR-D9 and cancelled without a refund: the administrator's ./lab credit "
                                                   "refunds it.")});
        QCOMPARE(w.panel->cell(rowOfRequest(slip.secondUnit.first()), 6), L("Cancelled"));
        // What the unit still carries, as the print-outs print it.
        QCOMPARE(w.panel->cell(rowOfRequest(slip.secondUnit.first()), 5), L("1,248.00"));
        doubleClick(slip.secondUnit.first());
        for (const QString& request : slip.secondUnit)
            QCOMPARE(w.panel->cell(rowOfRequest(request), 13), L("Y"));
        QVERIFY(w.cmdCancel->isEnabled());
        w.cmdCancel_Click();
        QCOMPARE(prompts->lastText(), L("Request/s successfully revoked."));
        QCOMPARE(test::countRows(c(), bill, L("ReversesLineID = ? AND SpecialFlag = 'RF' AND Amount = -1248"), {slip.secondLine}), 1);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("Kind = 'R' AND RefNum = 'LB9406' AND Amount = 1248 AND AdviceNum = ?"),
                                 {w.CMAdviceNumber}),
                 1);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashCMAdvice"), L("AdviceNum = ? AND Refund = 1248 AND ORNumber = 'OR-D9'"), {w.CMAdviceNumber}), 1);
        for (const QString& request : slip.secondUnit)
            QCOMPARE(w.panel->cell(rowOfRequest(request), 6), L("Credit Memo"));
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ORNumber = 'OR-D9' AND Status = 'F'")), 1);
        const auto onSlip = [&](const auto& lines) {
            return std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.refNum == slip.slip; });
        };
        QCOMPARE(onSlip(databases::billedUnderCancelledRequests(c())), 0);
        QList<databases::PaidLineCancelled> owed = databases::paidLinesCancelledUnrefunded(c());
        owed.removeIf([&](const databases::PaidLineCancelled& o) { return o.refNum != slip.slip; });
        QCOMPARE(owed.size(), 1);
        QCOMPARE(owed.first().requests, slip.firstUnit);
        QCOMPARE(corrections::refundCancelledPaidLine(c(), owed.first(), L("9001")).error, QString());
        QCOMPARE(onSlip(databases::billedUnderCancelledRequests(c())), 0);
        QCOMPARE(onSlip(databases::paidLinesCancelledUnrefunded(c())), 0);
    }

    // A row the refund window may not tag whose line the check lists (money
    // still billed under it, or owed for it) keeps the window's own refusal
    // and says how the administrator's ./lab credit answers it; a row taken
    // back whole is refused as before, with no such words. F8 says the
    // same where the check lists the line, and nothing of a row taken back
    // whole.
    void refusalOfListedLineNamesTheCredit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");   // after the refusal; empty: none
        QTest::newRow("paid, cancelled without a refund")
            << "owed" << "It was paid on receipt OR-D9 and cancelled without a refund: the administrator's ./lab credit refunds it.";
        QTest::newRow("refunded, its reversal missing")
            << "refunded" << "Its refund was recorded but its charge is still billed: the administrator's ./lab credit writes the refund's reversal.";
        QTest::newRow("unpaid, left billed") << "unpaid" << "Its charge is still billed: the administrator's ./lab credit credits it by a credit memo.";
        QTest::newRow("cancelled and reversed") << "reversed" << "";
        QTest::newRow("refunded and reversed") << "refunded whole" << "";
    }
    void refusalOfListedLineNamesTheCredit()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler viewer([](QWidget*) { return 0; });
        QString slipNumber;
        QString request;
        if (kind == L("unpaid") || kind == L("reversed")) {
            // CREA charged on an admission's slip, its request cancelled by
            // an older program that left its bill line open, or reversed it.
            slipNumber = L("S9707");
            const QString bill = databases::billTableFor(L("2026000501"));
            c().execute(L("INSERT INTO ") + bill
                        + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES ('H0501', '2026000501', "
                            "getdate(), 'LB', 'CREA', 1, 'S9707', 312, '1002')"));
            const qint64 line = c().scalar(L("SELECT MAX(BillLineID) FROM ") + bill).toLongLong();
            if (kind == L("reversed"))
                c().execute(L("INSERT INTO ") + bill
                                + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID) VALUES ('H0501', "
                                    "'2026000501', getdate(), 'LB', 'CREA', -1, 'S9707', -312, '1002', ?)"),
                            {line});
            c().execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, TransDate, "
                          "ExamBillLineID) VALUES ('H0501', '2026000501', 'CREA', 312, 'S9707', 1, 'R', getdate(), ?)"),
                        {line});
            request = c().scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
            c().execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID) VALUES (?, 'S9707', getdate(), "
                          "'9001')"),
                        {request});
        } else {
            const test::LeftBilledSlip slip = test::writePaidProfileTwiceLeftBilled(c(), true, L("LB9406"), L("W9236C"), L("OR-D9"));
            slipNumber = slip.slip;
            request = kind == L("owed") ? slip.firstUnit.first() : slip.secondUnit.first();
        }
        frmCashCancellationRequest w;
        w.panel->txtCSNum->setText(slipNumber);
        w.panel->txtCSNum_Enter();
        const auto rowOfRequest = [&](const QString& r) {
            for (int row = 0; row < w.panel->grdRequests->rowCount(); ++row)
                if (w.panel->cell(row, 7).trimmed() == r)
                    return row;
            return -1;
        };
        if (kind.startsWith(L("refunded"))) {
            // The window refunds the charge left billed; with its reversal
            // then lost, as in data of an older version.
            w.panel->toggleTag(rowOfRequest(request));
            w.cmdCancel_Click();
            QCOMPARE(prompts->lastText(), L("Request/s successfully revoked."));
            if (kind == L("refunded"))
                QVERIFY(c().execute(L("DELETE FROM ") + databases::billTableFor(L("W9236C")) + L(" WHERE SpecialFlag = 'RF'")) > 0);
            w.panel->LoadChargeSlip();
        }
        QVERIFY(rowOfRequest(request) >= 0);
        w.panel->toggleTag(rowOfRequest(request));
        QVERIFY(!w.panel->HasTaggedRows());
        QCOMPARE(prompts->lastText(), words.isEmpty() ? databases::cancelledMessage() : databases::cancelledMessage() + L(" ") + words);

        // F8 leaves the row as it is: in silence, but where the check lists
        // its line, with the same words of the credit that answers it.
        const QStringList before = prompts->texts();
        frmCancellation f8;
        f8.panel->txtCSNum->setText(slipNumber);
        f8.panel->txtCSNum_Enter();
        for (int row = 0; row < f8.panel->grdRequests->rowCount(); ++row)
            if (f8.panel->cell(row, 7).trimmed() == request)
                f8.panel->toggleTag(row);
        QVERIFY(!f8.panel->HasTaggedRows());
        QStringList expected = before;
        if (!words.isEmpty())
            expected << databases::cancelledMessage() + L(" ") + words;
        QCOMPARE(prompts->texts(), expected);
    }

    // The charge list picker: a whole slip or one item; every opening
    // forgets the last pick, and closing counts as Close.
    void chargeListPicker()
    {
        frmListCharges picker;
        picker.IdNum = L("26001204");
        picker.SearchID = L("1");
        picker.Form_Load();
        QCOMPARE(picker.grdCSList->rowCount(), 1);
        QVERIFY(picker.grdDetails->rowCount() > 0);
        picker.grdCSList_DblClick(0);
        QCOMPARE(picker.CSNumber, L("LB2600901"));
        QVERIFY(picker.Picked.code.isEmpty());
        QVERIFY(!picker.Cancel);

        picker.SearchID = L("2");
        picker.RefNum = L("LB2600901");
        picker.Form_Load();
        QVERIFY(picker.CSNumber.isEmpty());
        QVERIFY(!picker.fraSlips->isVisibleTo(&picker));
        int fee = -1;
        for (int row = 0; row < picker.grdDetails->rowCount(); ++row)
            if (picker.grdDetails->item(row, 0)->text() == L("D013"))
                fee = row;
        picker.grdDetails_DblClick(fee);
        QCOMPARE(picker.Picked.revenueId, L("MD"));
        QCOMPARE(picker.Picked.amount.toString(), L("200.00"));
        QCOMPARE(picker.CSNumber, L("LB2600901"));
        picker.Form_Load();
        picker.reject();
        QVERIFY(picker.Cancel);
    }

    // Credit memo entry on the demo admission: an item typed, a reader's
    // fee picked from the slip's items, a quantity refused, the totals under
    // their own captions, the save; a billed admission may only print.
    void creditMemoEntry()
    {
        ui::ScopedScriptedPrompts prompts;
        frmRefund w;
        w.show();
        QVERIFY(w.width() <= 1366 && w.height() <= 706);
        w.txtAdmNum->setText(L("26001204"));
        w.StartEntry();
        QVERIFY(w.cmdSave->isEnabled());
        ui::EntryGrid* g = w.grdInput;
        // Leaving the grid before row 1 holds a line keeps the cursor there.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        g->setFocus();
        w.cmdPrintCreditMemo->setFocus();
        QTRY_COMPARE(prompts->lastText(), L("No items are posted in the list for Credit Memo generation."));
        QCOMPARE(prompts->shown().last().title, L("Incomplete Entry"));
        QVERIFY(g->hasFocus());
        const auto enter = [&](int row, int column, const QString& text) {
            g->userSetText(row, column, text);
            g->setCurrentCellRC(row, column);
            w.grdInput_Enter();
        };
        enter(1, 1, L("LB2600901"));
        enter(1, 2, L("28"));
        QCOMPARE(g->Get_CellText(1, 5), L("2"));
        QCOMPARE(g->Get_CellText(1, 9), L("75.00"));
        QCOMPARE(g->Get_CellText(1, 8), L("75.00"));
        enter(1, 7, L("3"));
        QCOMPARE(prompts->lastText(), L("Quantity should not be greater than or less than the quantity issued."));
        enter(1, 7, L("1"));
        // Quantities typed over without Enter are checked on leaving the grid.
        for (const char* typed : {"2.5", "0", "-1", "3", "x", "1,5"}) {
            prompts->clear();
            g->userSetText(1, 7, L(typed));
            QVERIFY2(!w.grdInput_Validate(), typed);
            // Text that is no number is told so, quoting it.
            const bool number = QByteArray(typed) != "x" && QByteArray(typed) != "1,5";
            QCOMPARE(prompts->lastText() == L("'") + L(typed) + L("' is not a quantity: type a whole number"), !number);
            if (number)
                QCOMPARE(prompts->lastText(), L("Quantity should not be greater than or less than the quantity issued."));
        }
        g->userSetText(1, 7, L("2"));
        QVERIFY(w.grdInput_Validate());
        QCOMPARE(g->Get_CellText(1, 8), L("150.00"));
        g->userSetText(1, 7, L("1"));
        QVERIFY(w.grdInput_Validate());

        {
            ui::ScopedModalHandler pick([](QWidget* window) {
                auto* picker = qobject_cast<frmListCharges*>(window);
                for (int row = 0; row < picker->grdDetails->rowCount(); ++row)
                    if (picker->grdDetails->item(row, 0)->text() == L("D013"))
                        picker->grdDetails_DblClick(row);
                return 0;
            });
            enter(2, 1, L("LB2600901"));
            enter(2, 2, L("NOPE"));
        }
        QCOMPARE(g->Get_CellText(2, 4), L("MD"));
        QCOMPARE(w.lblTotalCharges->text(), L("P 350.00"));
        QCOMPARE(w.lblCreditMemo->text(), L("P 275.00"));
        if (const QString dir = qEnvironmentVariable("LAB_WRITE_PDF"); !dir.isEmpty())
            w.grab().save(dir + L("/frmRefund.png"));

        w.cmdSave->click();
        QCOMPARE(prompts->lastText(), L("Data successfully revoked!"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("Kind = 'M' AND RefNum = 'LB2600901'")), 2);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("RefNum = 'LB2600901' AND SpecialFlag = 'CM'")), 2);
        QVERIFY(!w.cmdSave->isEnabled());

        w.txtAdmNum->setText(L("26001205"));
        w.StartEntry();
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(w.cmdPrintCreditMemo->isEnabled());
    }

    // Each line shows what its bill line still carries: a charged profile
    // once, on its first member, and its members are tagged and untagged
    // together where the user sees it.
    void profileShowsAsBilledAndGoesWhole()
    {
        auto w = openOn(L("LB2600901"));
        corrections::CancellationPanel* p = w->panel;
        QCOMPARE(p->cell(rowOf(p, "29"), 5), L("900.00"));
        // The billed line reads as what it was billed as: the profile.
        QCOMPARE(p->cell(rowOf(p, "29"), 3), L("LIPID PROFILE"));
        QCOMPARE(p->cell(rowOf(p, "30"), 3), L("TRIGLYCERIDES"));
        for (const char* member : {"30", "31", "32"})
            QCOMPARE(p->cell(rowOf(p, member), 5), L("0.00"));
        QCOMPARE(p->cell(rowOf(p, "27"), 5), L("0.00"));     // cancelled: nothing left on its bill line
        QCOMPARE(p->cell(rowOf(p, "28"), 5), L("150.00"));
        p->toggleTag(rowOf(p, "31"));
        for (const char* member : {"29", "30", "31", "32"})
            QCOMPARE(p->cell(rowOf(p, member), 13), L("Y"));
        QCOMPARE(p->cell(rowOf(p, "26"), 13), QString());
        // LAB_SCREENSHOTS=<folder> keeps a picture of the ticked profile to look at.
        if (const QString dir = qEnvironmentVariable("LAB_SCREENSHOTS"); !dir.isEmpty()) {
            w->show();
            QCoreApplication::processEvents();
            w->grab().save(dir + QStringLiteral("/frmCancellation-profile.png"));
            w->hide();
        }
        p->toggleTag(rowOf(p, "29"));
        for (const char* member : {"29", "30", "31", "32"})
            QCOMPARE(p->cell(rowOf(p, member), 13), QString());
    }

    // Giving money back needs the cancellation's supervisor check before
    // anything is written; who granted it is kept with the refund.
    void refundNeedsSupervisor_data()
    {
        QTest::addColumn<bool>("grant");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }
    void refundNeedsSupervisor()
    {
        QFETCH(bool, grant);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler viewer([](QWidget*) { return 0; });
        auto supervisor = std::make_shared<test::FakeSupervisorCheck>();
        supervisor->grant = grant;
        supervisor->supervisor = L("9009");
        supervisor->password = L("lab9009");
        supervisor->connection = m_db->connection();
        modMain().SupervisorCheck = supervisor;
        frmCashCancellationRequest w;
        w.panel->txtCSNum->setText(L("LB2600906"));
        w.panel->txtCSNum_Enter();
        w.panel->toggleTag(rowOf(w.panel, "26"));
        const int advised = test::countRows(c(), L("BILLING..tbCashCMAdvice"));
        w.cmdCancel_Click();
        QCOMPARE(supervisor->asked, QStringList{L("3|11|Request For Refund")});
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashCMAdvice")) > advised, grant);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("Kind = 'R' AND SupervisorID = '9009'")) > 0, grant);
        QCOMPARE(w.panel->cell(rowOf(w.panel, "26"), 6), grant ? L("Credit Memo") : L("Paid"));
        QCOMPARE(w.cmdCancel->isEnabled(), !grant);
    }

    // The real supervisor check of both windows that take charges or money
    // back records every refusal with its reason, under the employee's code;
    // a code that is no employee's (a password typed into the code box) is
    // recorded under none.
    void supervisorRefusalsAreLogged_data()
    {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("logged");
        const QString noRight = L("FAILED SUPERVISOR CHECK: DOES NOT HOLD RIGHT 11 OF DEPARTMENT 3");
        for (const bool refund : {false, true}) {
            const QByteArray window = refund ? "refund, " : "cancellation, ";
            QTest::newRow(window + "technologist") << refund << L("1002") << L("lab1002") << QStringList{L("1002|") + noRight};
            QTest::newRow(window + "ward clerk") << refund << L("1003") << L("lab1003") << QStringList{L("1003|") + noRight};
            QTest::newRow(window + "no password") << refund << L("1001") << QString() << QStringList{L("1001|FAILED SUPERVISOR CHECK: NO PASSWORD")};
            QTest::newRow(window + "wrong password") << refund << L("1001") << L("nope")
                                                     << QStringList{L("1001|FAILED SUPERVISOR CHECK: WRONG PASSWORD")};
            QTest::newRow(window + "no longer active") << refund << L("9002") << L("lab9002")
                                                       << QStringList{L("9002|FAILED SUPERVISOR CHECK: NOT ACTIVE")};
            QTest::newRow(window + "password in the code box") << refund << L("lab1001") << L("lab1001")
                                                               << QStringList{L("|FAILED SUPERVISOR CHECK: UNKNOWN CODE")};
            QTest::newRow(window + "supervisor") << refund << L("1001") << L("lab1001") << QStringList{};
        }
    }
    void supervisorRefusalsAreLogged()
    {
        QFETCH(bool, refund);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QStringList, logged);
        c().execute(L("UPDATE PASSWORD..tbEmployee SET Active = 0 WHERE EmployeeCode = '9002'"));
        suite::resetSuiteConnection();
        modMain().SupervisorCheck = std::make_shared<suite::clsSupervisorCheck>();
        ui::ScopedScriptedPrompts prompts;
        // Types the code and password; a refused prompt is then cancelled.
        ui::ScopedModalHandler handler([&](QWidget* w) {
            auto* d = qobject_cast<suite::CredentialsDialog*>(w);
            if (!d)
                return 0;
            d->txtEmployeeCode->setText(code);
            d->txtPassword->setText(password);
            d->cmdOK->click();
            if (d->result() != QDialog::Accepted)
                d->cmdCancel->click();
            return d->result();
        });
        if (refund) {
            frmCashCancellationRequest w;
            w.panel->txtCSNum->setText(L("LB2600906"));
            w.panel->txtCSNum_Enter();
            w.panel->toggleTag(rowOf(w.panel, "26"));
            w.cmdCancel_Click();
        } else {
            auto w = openOn(L("LB2600901"));
            tagAndGiveReason(*w, {"26"});
            w->cmdCancel_Click();
        }
        suite::resetSuiteConnection();
        QStringList got;
        for (const Row r : c().query(L("SELECT COALESCE(Userid, '') AS Userid, Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate "
                                       "WHERE Remarks LIKE 'FAILED SUPERVISOR CHECK%' ORDER BY LogID")))
            got << r.text(L("Userid")).trimmed() + L("|") + r.text(L("Remarks"));
        QCOMPARE(got, logged);
        // Only the supervisor's clearance takes the line back.
        const QString status = c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = '26'"),
                                          {refund ? L("LB2600906") : L("LB2600901")})
                                   .toString();
        QCOMPARE(status == L("R") || status == L("C"), logged.isEmpty());
    }

    // Each window that takes charges back closes by its Close button, by
    // Escape and by the close box; with lines tagged it asks first.
    // One of the three cancel windows (request cancellation, cash refund,
    // older cancellation) with a demo slip loaded.
    static std::unique_ptr<corrections::CancelWindow> openOnSlip(int window, corrections::CancellationPanel*& panel)
    {
        std::unique_ptr<corrections::CancelWindow> w;
        if (window == 0) {
            auto* f = new frmCancellation;
            panel = f->panel;
            w.reset(f);
        } else if (window == 1) {
            auto* f = new frmCashCancellationRequest;
            panel = f->panel;
            w.reset(f);
        } else {
            auto* f = new frmResultsReports;
            panel = f->panel;
            w.reset(f);
        }
        panel->txtCSNum->setText(window == 1 ? L("LB2600906") : L("LB2600901"));
        panel->txtCSNum_Enter();
        return w;
    }

    // Every window shows a line's amount as money, as the print-outs print
    // it. All three right-align it and show the request's date and time in
    // the one form of every screen.
    void amountsAndDatesReadOneWay_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("request cancellation") << 0;
        QTest::newRow("cash refund") << 1;
        QTest::newRow("older cancellation") << 2;
    }
    void amountsAndDatesReadOneWay()
    {
        QFETCH(int, window);
        ui::ScopedScriptedPrompts prompts;
        corrections::CancellationPanel* panel = nullptr;
        const std::unique_ptr<corrections::CancelWindow> w = openOnSlip(window, panel);
        QVERIFY(panel->grdRequests->rowCount() > 0);
        static const QRegularExpression money(L("^-?\\d{1,3}(,\\d{3})*\\.\\d{2}$"));
        static const QRegularExpression moment(L("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2} [AP]M$"));
        for (int row = 0; row < panel->grdRequests->rowCount(); ++row) {
            const QTableWidgetItem* amount = panel->grdRequests->item(row, 5);
            QVERIFY(amount);
            // Every window shows amounts as the print-outs do ("1,248.00").
            QVERIFY2(money.match(amount->text()).hasMatch(), qPrintable(amount->text()));
            QVERIFY(amount->textAlignment() & Qt::AlignRight);
            const QString when = panel->cell(row, 12);
            QVERIFY2(when.isEmpty() || moment.match(when).hasMatch(), qPrintable(when));
        }
        QVERIFY(!panel->cell(0, 12).isEmpty());
        w->close();
    }

    void closesEveryWay_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("tagged");
        const char* windows[] = {"request cancellation", "cash refund", "older cancellation"};
        const char* ways[] = {"Close", "Escape", "close box"};
        for (int w = 0; w < 3; ++w)
            for (int way = 0; way < 3; ++way) {
                QTest::addRow("%s, %s", windows[w], ways[way]) << w << way << false;
                QTest::addRow("%s, %s, tagged, kept open", windows[w], ways[way]) << w << way << true;
            }
    }
    void closesEveryWay()
    {
        QFETCH(int, window);
        QFETCH(int, way);
        QFETCH(bool, tagged);
        ui::ScopedScriptedPrompts prompts;
        prompts->answer(ui::Answer::No);
        corrections::CancellationPanel* panel = nullptr;
        std::unique_ptr<corrections::CancelWindow> w = openOnSlip(window, panel);
        if (tagged) {
            panel->toggleTag(rowOf(panel, "26"));
            if (auto* reason = w->findChild<QLineEdit*>(L("txtReason")))
                reason->setText(L("WRONG EXAM"));
        }
        w->show();
        QVERIFY(w->isVisible());
        if (way == 0) {
            w->findChild<QPushButton*>(L("cmdClose"))->click();
        } else if (way == 1) {
            QTest::keyClick(w.get(), Qt::Key_Escape);
        } else {
            QCloseEvent e;
            QApplication::sendEvent(w.get(), &e);
            if (e.isAccepted())
                w->hide();   // what the window system does once the close is accepted
        }
        const bool asked = !prompts->shown().isEmpty() && prompts->lastText().startsWith(L("Tagged Items Found."));
        QCOMPARE(asked, tagged);
        QCOMPARE(w->isVisible(), tagged);
        prompts->answer(ui::Answer::Yes);
        w->close();
        QVERIFY(!w->isVisible());
    }

    // The older window: the tag alone enables the command; the reason box
    // shows when a cancellation asks for one; the same reversal, logged per
    // request with "/", under the signed-in user.
    void olderWindowReasonPath()
    {
        ui::ScopedScriptedPrompts prompts;
        frmResultsReports w;
        w.panel->txtCSNum->setText(L("lb2600901"));
        w.panel->txtCSNum_Enter();
        QCOMPARE(Money::fromText(w.panel->cell(rowOf(w.panel, "26"), 5)).toString(), L("150.00"));
        QVERIFY(!w.txtReason->isVisibleTo(&w));
        w.show();
        QVERIFY(w.width() <= 1366 && w.height() <= 706);
        if (const QString dir = qEnvironmentVariable("LAB_WRITE_PDF"); !dir.isEmpty())
            w.grab().save(dir + L("/frmResultsReports.png"));
        w.panel->toggleTag(rowOf(w.panel, "26"));
        QVERIFY(w.cmdCancel->isEnabled());

        w.cmdCancel_Click();
        QCOMPARE(prompts->lastText(), L("Input a valid reason before cancellation"));
        QVERIFY(w.txtReason->isVisibleTo(&w));
        QVERIFY(m_supervisor->asked.isEmpty());
        w.txtReason->setText(L(" "));
        w.txtReason_Enter();
        QCOMPARE(prompts->lastText(), L("Input a valid reason before cancellation"));

        // Two blanks pass; the confirmation declined sends nothing.
        w.txtReason->setText(L("  "));
        prompts->answer(ui::Answer::No);
        w.txtReason_Enter();
        QCOMPARE(prompts->lastText(), L("User cancelled the transaction!"));
        QCOMPARE(w.txtReason->text(), L("  "));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("SupervisorID LIKE '900%'")), 0);

        w.txtReason->setText(L("O'NEIL ORDERED TWICE"));
        prompts->answer(ui::Answer::Yes);
        w.cmdCancel_Click();
        QCOMPARE(m_supervisor->asked.last(), L("3|11|Cancel Late Charges"));
        QCOMPARE(prompts->shown().last().title, L("Requests cancelled"));
        QCOMPARE(prompts->lastText(), L("Request/s successfully revoked."));
        QCOMPARE(w.panel->cell(rowOf(w.panel, "26"), 6), L("Cancelled"));
        QVERIFY(!w.cmdCancel->isEnabled());
        QVERIFY(w.txtReason->isVisibleTo(&w));
        QVERIFY(w.txtReason->text().isEmpty());
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("Reason = 'O''NEIL ORDERED TWICE' AND SupervisorID LIKE '900%'")), 1);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1002' AND Remarks LIKE 'CANCEL REQUESTS lb2600901/%'")), 1);
    }

    void olderWindowAccounts_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<int>("cancelled");
        // A closed account asks no reason, only the supervisor (and again
        // for its billed charges).
        QTest::newRow("closed, may cancel billed charges") << "LB2600903" << true << "Requests cancelled" << 2 << 1;
        QTest::newRow("closed, may not") << "LB2600903" << false << "Closed Bill" << 0 << 0;
        QTest::newRow("billed, may not") << "LB2600902" << false << "Patient already Billed" << 1 << 0;
        QTest::newRow("billed, second supervisor") << "LB2600902" << true << "Requests cancelled" << 2 << 1;
    }
    void olderWindowAccounts()
    {
        QFETCH(QString, slip);
        QFETCH(bool, permission);
        QFETCH(QString, message);
        QFETCH(int, prompts);
        QFETCH(int, cancelled);
        if (permission)
            c().execute(L("INSERT INTO BILLING..tbBillCancelPermission (IdNum, GrantedBy) SELECT DISTINCT IdNum, '9001' FROM LABORATORY..tbLabMaster "
                          "WHERE RefNum = ? AND IdNum NOT IN (SELECT IdNum FROM BILLING..tbBillCancelPermission)"), {slip});
        else
            c().execute(L("DELETE FROM BILLING..tbBillCancelPermission"));
        ui::ScopedScriptedPrompts shown;
        shown->answer(ui::Answer::Yes);
        frmResultsReports w;
        w.panel->txtCSNum->setText(slip);
        w.panel->txtCSNum_Enter();
        w.panel->toggleTag(0);
        w.txtReason->setText(L("WRONG PATIENT"));
        w.cmdCancel_Click();
        QCOMPARE(shown->shown().last().title, message);
        QCOMPARE(m_supervisor->asked.size(), prompts);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("RefNum = ? AND SupervisorID = ?"),
                                 {slip, L("900") + QString::number(prompts)}), cancelled);
        QCOMPARE(w.cmdCancel->isEnabled(), message == L("Closed Bill"));
    }

    // A slip of one request goes without a tag from the reason box; its
    // print is the in-patient slip, and a slip with nothing left is refused
    // without a log line.
    void olderWindowSingleLineAndPrint()
    {
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler viewer([](QWidget*) { return 0; });
        frmResultsReports w;
        w.panel->txtCSNum->setText(L("LB2600904"));
        w.panel->txtCSNum_Enter();
        w.cmdPrint_Click();
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'OPENED REPORT ChargeSlip_Formatted.RPT'")), 1);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1002' AND ItemID = '26'")), 1);

        QVERIFY(!w.cmdCancel->isEnabled());
        w.txtReason->setText(L("DUPLICATE"));
        prompts->answer(ui::Answer::Yes);
        w.txtReason_Enter();
        QCOMPARE(prompts->lastText(), L("Request/s successfully revoked."));
        QCOMPARE(w.panel->cell(0, 6), L("Cancelled"));

        prompts->clear();
        w.cmdPrint_Click();
        QCOMPARE(prompts->lastText(), L("Sorry, but you cannot print cancelled requests."));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1002'")), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'Re-PRINT%'")), 0);
    }
};

LAB_TEST_MAIN(TestCancellationWindow)
#include "tst_cancellationwindow.moc"
