// The late-charge window driven as a billing clerk would, on the demo
// hospital: the billed-patient pick and its header, the empty-box stop, the
// save refusing an empty grid before drawing a number, a save of lines
// posted and closed, a failed save keeping the window, Save/Next arming the
// exit question again, the per-line quantity maximum, typed amounts, and the
// CDF dialog.
#include "accounts/frmcdfviewing.h"
#include "accounts/frmreceivableentry.h"
#include "accounts/frmreceivablesearch.h"
#include "charging/common/counterposting.h"
#include "platform/reporting/template.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace lab;
using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QDateTime kNow(QDate(2026, 12, 9), QTime(10, 0));

// A priced line of a demo exam, as the window keeps it.
accounts::LateChargeLine demoLine(const char* code, const char* name, const char* price, int maxQty = 0)
{
    accounts::LateChargeLine l;
    l.code = L(code);
    l.exam = L(name);
    l.type = L("ROUTINE");
    l.specimenId = L("2");
    l.specimen = L("SERUM");
    l.itemPrice = l.price = Money::fromText(L(price));
    l.settings.maxQuantity = maxQty;
    l.settings.openQuantity = true;
    return l;
}

// The exam search: picks the exam of the typed code when the catalogue has
// it, nothing otherwise.
class FakeExamSearch : public suite::IExamSearch {
public:
    Recordset showSearchForm(int kind, const QString& text, const QString&) override
    {
        if (kind != 1)
            return Recordset();
        return Connection->query(QStringLiteral("SELECT LabExamID, LabExam, SectionID FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"),
                                 {text.trimmed()});
    }
};

// The doctor search: picks one reader.
class FakeCodeSearch : public suite::ICodeSearch {
public:
    void Initialize_Classes() override {}
    bool SearchListing(const QString&, int kind) override
    {
        if (kind != kDoctors)
            return false;
        DoctorRecord = Recordset({QStringLiteral("ResultCode"), QStringLiteral("LastName"), QStringLiteral("FirstName")},
                                 {{QStringLiteral("D001"), QStringLiteral("SANTIAGO"), QStringLiteral("ROSA")}});
        return true;
    }
};

// Exams priced for room class B at 120 with a 20 % markup: either way and
// surcharged, a STAT exam, a routine exam, one without a surcharge.
void addPricingExams(Connection& c)
{
    const struct { const char *code, *stat, *surcharge, *maxQty, *openQty; } exams[] = {
        {"7001", "", "Y", "3", "0"}, {"7002", "Y", "Y", "3", "1"}, {"7003", "N", "Y", "3", "1"}, {"7004", "", "N", "3", "1"}};
    for (const auto& e : exams)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, RateA, RateB, RateC, RateD, RateE, "
                                 "Status, Classification, ProcedureType, MarkupPercentage, WithSurcharge, MaxQty, OpenQuantity, FixRate, "
                                 "Unrestricted) VALUES (?, ?, '2', 130, 120, 110, 105, 100, 'A', 'C', ?, 20, ?, ?, ?, 'N', '1')"),
                  {QLatin1String(e.code), QStringLiteral("EXAM ") + QLatin1String(e.code), QLatin1String(e.stat), QLatin1String(e.surcharge),
                   QLatin1String(e.maxQty), QLatin1String(e.openQty)});
}

} // namespace

class TestReceivableEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

    // The window with a billed admission picked and the lines in its grid.
    std::unique_ptr<frmReceivableEntry> withPatient(const QList<accounts::LateChargeLine>& lines = {})
    {
        auto w = std::make_unique<frmReceivableEntry>();
        w->show();
        w->txtRequestEntry[0]->setText(L("26001111"));
        ui::ScopedModalHandler h([](QWidget* d) {
            auto* p = qobject_cast<frmReceivableSearch*>(d);
            p->show();
            p->SelectPatient(1);
            return int(QDialog::Accepted);
        });
        if (!w->LoadBilledPatient())
            return nullptr;
        w->Entry.lines = lines;
        w->Entry.recompute();
        for (int i = 0; i < lines.size(); ++i)
            w->grdInput->SetCellText(i + 1, 1, lines[i].code), w->grdInput->setRows(i + 3);
        return w;
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(kNow);
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        user->ShowMain();
        modMain().Connection = m_db->connection();
        modMain().CurrentUser = user;
        modMain().HospitalAddress = L("RIZAL AVENUE");
        modMain().ExamSearch = std::make_shared<FakeExamSearch>();
        modMain().CodeSearch = std::make_shared<FakeCodeSearch>();
        c().execute(L("UPDATE Laboratory..tbLabSetUp SET UseBIRcsFormat = '0'"));
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
    }
    void cleanup()
    {
        reporting::setReportsFolder(QString());
        resetModMain();
        m_db.reset();
    }

    // The pick fills the header from the billed admission; the search box
    // upper-cases what is typed.
    void pickFillsHeader()
    {
        ui::ScopedScriptedPrompts prompts;
        frmReceivableEntry w;
        w.show();
        QTest::keyClicks(w.txtRequestEntry[0], L("torres"));
        QString caption, searched;
        int listed = 0;
        ui::ScopedModalHandler h([&](QWidget* d) {
            auto* p = qobject_cast<frmReceivableSearch*>(d);
            p->show();
            caption = p->windowTitle();
            searched = p->txtSearch->text();
            for (int r = 0; r < p->grdTable->rowCount(); ++r)
                if (p->grdTable->item(r, 2) && p->grdTable->item(r, 2)->text() == L("26001111"))
                    listed = r + 1;
            QTest::keyClicks(p->txtSearch, L("x"));
            searched += p->txtSearch->text().right(1);
            p->SelectPatient(listed);
            return int(QDialog::Accepted);
        });
        QVERIFY(w.LoadBilledPatient());
        QCOMPARE(caption, L("Search Billed Patients  "));
        QCOMPARE(searched, L("TORRESX"));
        QVERIFY(listed > 0);  // her billed admission is listed
        QCOMPARE(w.txtRequestEntry[0]->text(), L("26001111"));
        QVERIFY(!w.txtRequestEntry[0]->isEnabled());
        QCOMPARE(w.lblRequestEntry[0]->text(), L("100238"));
        QCOMPARE(w.lblRequestEntry[5]->text(), L("TORRES, ELENA BAUTISTA"));
        QCOMPARE(w.lblRequestEntry[3]->text(), L("Single"));
        QCOMPARE(w.lblRequestEntry[4]->text(), L("205"));
        QCOMPARE(w.lblRequestEntry[2]->text(), L("27"));
        QVERIFY(w.grdInput->isVisible());
        QVERIFY(w.cmdSaveExit->isEnabled());
    }

    // Picked with Alt+S in the list, the patient's header is filled and the
    // keys go on to the doctor's code: what is typed next replaces it. Tab
    // then goes on to the doctor's "..." and Shift+Tab back through the
    // header as the window shows it.
    void afterThePickTheKeysGoToTheDoctorCode()
    {
        ui::ScopedScriptedPrompts prompts;
        frmReceivableEntry w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClicks(w.txtRequestEntry[0], L("26001205"));
        ui::ScopedModalHandler h([](QWidget* d) {
            auto* p = qobject_cast<frmReceivableSearch*>(d);
            p->show();
            QApplication::setActiveWindow(p);
            if (!QTest::qWaitForWindowActive(p))
                return int(QDialog::Rejected);
            // A mnemonic presses its button a moment later.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            (void)QTest::qWaitFor([p] { return !p->isVisible(); });
            return p->result();
        });
        QTest::keyClick(w.txtRequestEntry[0], Qt::Key_Return);
        QVERIFY(!w.txtRequestEntry[0]->isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.txtDoctorID);
        QTest::keyClicks(QApplication::focusWidget(), L("D002"));
        QCOMPARE(w.txtDoctorID->text(), L("D002"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.cmdBrowseDoctor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.cmdBrowse);
    }

    // A patient under a package deal is charged only when the user says so;
    // declining closes the window without the exit question.
    void packageQuestion_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }
    void packageQuestion()
    {
        QFETCH(bool, accept);
        c().execute(L("UPDATE PATIENT_DATA..tbPatient SET BillingDate = getdate() WHERE IdNum = '26001203'"));
        ui::ScopedScriptedPrompts prompts;
        frmReceivableEntry w;
        w.show();
        QTest::keyClicks(w.txtRequestEntry[0], L("26001203"));
        ui::ScopedModalHandler h([](QWidget* d) {
            auto* p = qobject_cast<frmReceivableSearch*>(d);
            p->show();
            p->SelectPatient(1);
            return int(QDialog::Accepted);
        });
        prompts->answer(accept ? ui::Answer::Yes : ui::Answer::No);
        QTest::keyClick(w.txtRequestEntry[0], Qt::Key_Return);
        QCOMPARE(prompts->shown().size(), 1);
        QVERIFY(prompts->lastText().endsWith(L(" is under LAPAROSCOPIC CHOLECYSTECTOMY PACKAGE.\nDo you want to continue?")));
        QCOMPARE(w.isVisible(), accept);
        QCOMPARE(w.lblPackage->isVisible(), accept);
    }

    void emptyAdmissionStops()
    {
        ui::ScopedScriptedPrompts prompts;
        frmReceivableEntry w;
        w.show();
        int shown = 0;
        ui::ScopedModalHandler h([&](QWidget*) { return ++shown, int(QDialog::Rejected); });
        QTest::keyClick(w.txtRequestEntry[0], Qt::Key_Return);
        QCOMPARE(shown, 0);
        QCOMPARE(prompts->shown().last().title, L("STOP!"));
    }

    // An empty grid is refused before a number is drawn; the window stays
    // with its commands enabled.
    void emptyGridRefusedBeforeNumber()
    {
        auto w = withPatient();
        QVERIFY(w);
        const qint64 before = c().scalar(L("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong();
        ui::ScopedScriptedPrompts prompts;
        w->cmdSaveExit->click();
        QCOMPARE(prompts->lastText(), L("Please fill-in valid Exam Codes."));
        QCOMPARE(prompts->shown().last().title, L("Invalid Exam Code"));
        QVERIFY(w->isVisible());
        QVERIFY(w->cmdSaveExit->isEnabled());
        QCOMPARE(c().scalar(L("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(), before);
    }

    // Save/Print posts the lines under the next plain number, prints the
    // charge slip and closes without the exit question.
    void savePrintPostsAndPrints()
    {
        accounts::LateChargeLine cbc = demoLine("1", "COMPLETE BLOOD COUNT", "250");
        accounts::LateChargeLine fbs = demoLine("22", "FASTING BLOOD SUGAR", "180", 5);
        fbs.quantity = 2;
        auto w = withPatient({cbc, fbs});
        QVERIFY(w);
        // Charging needs a supervisor: the one who cleared the opening
        // charges the bill lines; the master lines carry the signed-in user.
        auto supervisor = std::make_shared<test::FakeSupervisorCheck>();
        supervisor->supervisor = L("2001");
        supervisor->ShowMain();
        modMain().SupervisorCheck = supervisor;
        modMain().ChargingAuth = true;
        const qint64 before = c().scalar(L("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong();
        ui::ScopedScriptedPrompts prompts;
        QStringList printed;
        ui::ScopedModalHandler h([&](QWidget* d) {
            printed << d->windowTitle();
            return int(QDialog::Accepted);
        });
        w->cmdSavePrint->click();
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(L(" | "))));
        const QString refNum = QStringLiteral("C%1L").arg(before + 1);
        QCOMPARE(w->RefNum, refNum);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = ? AND IdNum = '26001111' AND UserID = ?"),
                                 {refNum, modMain().CurrentUser->Employeecode()}),
                 2);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("RefNum = ? AND UserID = '2001'"), {refNum}), 2);
        QCOMPARE(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbBillDailyBill WHERE RefNum = ?"), {refNum}).toDouble(), 610.0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = ? AND Userid = '2001'"), {L("RECEIVABLE ENTRY ") + refNum}), 1);
        QCOMPARE(printed.size(), 1);
    }

    // A refused save keeps the window and its lines, commands enabled.
    void failedSaveKeepsWindow()
    {
        auto w = withPatient({demoLine("999", "NO SUCH EXAM", "100")});
        QVERIFY(w);
        ui::ScopedScriptedPrompts prompts;
        w->cmdSaveExit->click();
        QVERIFY(prompts->lastText().startsWith(L("Laboratory Exam does not exist!")));
        QVERIFY(w->isVisible());
        QCOMPARE(w->Entry.lines.size(), 1);
        QVERIFY(w->cmdSaveExit->isEnabled());
        QVERIFY(!w->SaveSucceeded);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("IdNum = '26001111'")), 0);
    }

    // Save/Next starts the next patient with the exit question armed.
    void saveNextArmsExitQuestion()
    {
        auto w = withPatient({demoLine("1", "COMPLETE BLOOD COUNT", "250")});
        QVERIFY(w);
        ui::ScopedScriptedPrompts prompts;
        w->cmdSaveNext->click();
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(!w->SkipExitPrompt);
        QVERIFY(w->txtRequestEntry[0]->isEnabled());
        QVERIFY(w->txtRequestEntry[0]->text().isEmpty());
        QVERIFY(w->Entry.lines.isEmpty());
        prompts->answer(ui::Answer::No);
        w->cmdExit->click();
        QCOMPARE(prompts->lastText(), L("Are you sure you want to exit without saving?"));
        QVERIFY(w->isVisible());
    }

    // Each row is checked against its own exam's maximum quantity.
    void quantityMaximumPerRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("row 1, maximum 5") << 1 << L("6") << 1 << pricing::aboveMaximumMessage();
        QTest::newRow("row 2, maximum 10") << 2 << L("6") << 6 << QString();
        QTest::newRow("decimals") << 2 << L("2.5") << 1 << L("Invalid quantity value!");
        QTest::newRow("not a number") << 2 << L("x") << 1 << L("'x' is not a quantity: type a whole number");
        QTest::newRow("decimal comma") << 2 << L("1,5") << 1 << L("'1,5' is not a quantity: type a whole number");
        QTest::newRow("control character") << 2 << QStringLiteral("2\x01") << 1 << QStringLiteral("'2\uFFFD' is not a quantity: type a whole number");
        QTest::newRow("left without Enter") << 2 << L("4 ") << 4 << QString();
    }
    void quantityMaximumPerRow()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(int, quantity);
        QFETCH(QString, message);
        auto w = withPatient({demoLine("22", "FASTING BLOOD SUGAR", "180", 5), demoLine("1", "COMPLETE BLOOD COUNT", "250", 10)});
        QVERIFY(w);
        ui::ScopedScriptedPrompts prompts;
        w->grdInput->userMoveTo(row, 6);
        QVERIFY(w->grdInput->userSetText(row, 6, typed));
        if (!typed.endsWith(QLatin1Char(' ')))
            w->grdInput->userKey(13);
        QCOMPARE(w->Entry.lines.at(row - 1).quantity, quantity);
        QCOMPARE(prompts->lastText(), message);
        QCOMPARE(w->grdInput->Get_CellText(row, 6), QString::number(quantity));
    }

    // A typed fee that is not an amount is refused and the cell restored;
    // the total is amounts plus fees.
    void typedFeeAndTotal()
    {
        accounts::LateChargeLine pap = demoLine("99", "PAP SMEAR", "500");
        pap.settings.withReader = pap.settings.openFee = true;
        pap.readerCode = L("D001");
        pap.fee = Money::fromCents(30000);
        auto w = withPatient({pap});
        QVERIFY(w);
        ui::ScopedScriptedPrompts prompts;
        w->grdInput->userMoveTo(1, 12);
        QVERIFY(w->grdInput->userSetText(1, 12, L("-40")));
        w->grdInput->userKey(13);
        QCOMPARE(prompts->lastText(), L("Invalid amount!"));
        QCOMPARE(w->grdInput->Get_CellText(1, 12), L("300.00"));
        QVERIFY(w->grdInput->userSetText(1, 12, L("350")));
        w->grdInput->userKey(13);
        QCOMPARE(w->Entry.lines.at(0).fee, Money::fromCents(35000));
        QCOMPARE(w->lblBatchTotal->text(), L("P 850.00"));
    }

    // An added exam is priced for the admission's room class by the
    // window's clock: regular or off hours, by the exam's STAT setting and
    // its surcharge; the grid shows the line's amount.
    void addExamPricing_data()
    {
        QTest::addColumn<bool>("offHours");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");  // type itemPrice price surcharged
        QTest::newRow("regular, either, surcharge") << false << L("7001") << L(" 120.00 144.00 1");
        QTest::newRow("regular, STAT exam") << false << L("7002") << L(" 120.00 144.00 1");
        QTest::newRow("regular, no surcharge") << false << L("7004") << L(" 120.00 120.00 0");
        QTest::newRow("off hours, STAT exam") << true << L("7002") << L("STAT 120.00 120.00 0");
        QTest::newRow("off hours, routine exam") << true << L("7003") << L("ROUTINE 120.00 144.00 1");
        QTest::newRow("off hours, either") << true << L("7001") << L(" 120.00 144.00 1");
        QTest::newRow("off hours, no surcharge") << true << L("7004") << L(" 120.00 120.00 0");
    }
    void addExamPricing()
    {
        QFETCH(bool, offHours);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        addPricingExams(c());
        if (offHours)
            c().pinClock(QDateTime(kNow.date(), QTime(20, 30)));
        auto w = withPatient();
        QVERIFY(w);
        QCOMPARE(w->SurchargeFlag, offHours);
        ui::ScopedScriptedPrompts prompts;
        w->grdInput->userMoveTo(1, 1);
        QVERIFY(w->grdInput->userSetText(1, 1, code));
        w->grdInput->userKey(13);
        QVERIFY(prompts->shown().isEmpty());
        QCOMPARE(w->Entry.lines.size(), 1);
        const accounts::LateChargeLine& l = w->Entry.lines.first();
        QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(l.type, l.itemPrice.toString(), l.price.toString()).arg(int(l.surchargeApplied)), expected);
        QCOMPARE(w->grdInput->Get_CellText(1, 9), l.price.toString());
        QCOMPARE(w->lblBatchTotal->text(), accounts::totalText(l.price));
    }

    // The same exam twice is refused with its message; a code the search
    // does not confirm leaves the row without a line, and the save refuses
    // it; each row keeps its own exam's quantity lock.
    void addExamRefusalsAndRowLocks()
    {
        addPricingExams(c());
        auto w = withPatient();
        QVERIFY(w);
        ui::ScopedScriptedPrompts prompts;
        const auto add = [&](int row, const char* code) {
            w->grdInput->userMoveTo(row, 1);
            QVERIFY(w->grdInput->userSetText(row, 1, L(code)));
            w->grdInput->userKey(13);
        };
        add(1, "7001");
        add(2, "7003");
        QVERIFY(prompts->shown().isEmpty());
        add(3, "7001");
        QCOMPARE(prompts->lastText(), L("Item already exists!"));
        QCOMPARE(prompts->shown().last().title, L("Double entry"));
        add(3, "9999");
        QCOMPARE(prompts->shown().size(), 1);  // refused silently
        QCOMPARE(w->grdInput->CurrentColumn(), 1);
        // Row 1's exam has a fixed quantity, row 2's an open one.
        w->grdInput->userMoveTo(1, 6);
        QVERIFY(w->grdInput->isColumnLocked(6));
        w->grdInput->userMoveTo(2, 6);
        QVERIFY(!w->grdInput->isColumnLocked(6));
        const qint64 before = c().scalar(L("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong();
        w->cmdSaveExit->click();
        QCOMPARE(prompts->lastText(), L("Please fill-in valid Exam Codes."));
        QCOMPARE(w->grdInput->CurrentRow(), 3);
        QVERIFY(w->isVisible());
        QCOMPARE(c().scalar(L("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(), before);
    }

    // The reader's fee of an exam with a reader follows the admission's room
    // class (B for room 205); the total counts it.
    void readerFeeFollowsRoomClass()
    {
        auto w = withPatient();
        QVERIFY(w);
        QCOMPARE(w->RoomClass, L("B"));
        ui::ScopedScriptedPrompts prompts;
        w->grdInput->userMoveTo(1, 1);
        QVERIFY(w->grdInput->userSetText(1, 1, L("99")));  // PAP SMEAR, fee 300, class B 375
        w->grdInput->userKey(13);
        QVERIFY(!w->grdInput->isColumnLocked(11));
        w->grdInput->userMoveTo(1, 11);
        QVERIFY(w->grdInput->userSetText(1, 11, L("SANT")));
        w->grdInput->userKey(13);
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->lastText()));
        const accounts::LateChargeLine& l = w->Entry.lines.first();
        QCOMPARE(l.readerCode, L("D001"));
        QCOMPARE(w->grdInput->Get_CellText(1, 11), L("SANTIAGO,ROSA"));
        QCOMPARE(l.fee, Money::fromCents(37500));
        QCOMPARE(w->lblBatchTotal->text(), accounts::totalText(l.amount + l.fee));
    }

    void cdfShowsZeros()
    {
        frmCdfViewing d;
        d.show();
        for (QLineEdit* b : {d.txtHospBill, d.txtTotalCDF, d.txtPaidCDF, d.txtCDFBalance, d.txtNetHospBill})
            QCOMPARE(b->text(), L("0.00"));
        d.close();
        d.setCDFBalance(Money::fromCents(-2000));
        d.show();
        QCOMPARE(d.txtCDFBalance->text(), L("(20.00)"));
    }
};

LAB_TEST_MAIN(TestReceivableEntry)
#include "tst_receivableentry.moc"
