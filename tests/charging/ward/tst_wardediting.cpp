// The ward request window's editable grid on the demo hospital: Add Exam
// reloads the station's lines, added exams are priced, refused as
// duplicates, take their own locks, quantities are checked, specimens and
// readers are chosen, the remarks never hold an apostrophe, and Charge &
// Print posts the editable grid with its own options. Also the request
// grid's keys and events.
#include "charging/markups/markupcontrols.h"
#include "charging/ward/frmcommunication.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace lab;
using namespace lab::db;

namespace {

using FakeCodeSearch = test::FakeCodeSearch;

enum { ColCode = 1, ColType = 3, ColSpecimenId = 4, ColSpecimen = 5, ColQty = 6, ColItemPrice = 7, ColAmount = 9, ColReader = 11,
       ColFee = 12, ColReaderId = 15 };

} // namespace

class TestWardEditing : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<FakeCodeSearch> m_codes;
    std::shared_ptr<test::QueuedExamSearch> m_exams;
    Connection& c() { return m_db->conn(); }

    // 9101: open quantity up to 5, editable price, a reader's fee of 150,
    // two specimens. 9102: fixed rate, quantity 1, surcharged, no reader, no
    // specimen.
    void addExams()
    {
        const QString insert = QStringLiteral(
            "INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, RateA, RateB, RateC, RateD, RateE, RateF, RateG, RateI, "
            "ProfFeeA, ProfFeeB, ProfFeeC, ProfFeeD, ProfFeeE, Status, Classification, ProcedureType, MarkupPercentage, WithSurcharge, "
            "WithPF, ProfID1, MaxQty, OpenQuantity, FixRate, PathoSelection, OpenProfFee, Form) "
            "VALUES (?, ?, '2', ?, ?, ?, ?, ?, ?, ?, ?, 150, 150, 150, 150, 150, 'A', 'C', '', 20, ?, ?, '', ?, ?, ?, 'N', 0, '')");
        c().execute(insert, {QStringLiteral("9101"), QStringLiteral("ADDED EXAM ONE"), 200, 200, 200, 200, 200, 200, 200, 200, QStringLiteral("N"),
                             1, 5, 1, QStringLiteral("N")});
        c().execute(insert, {QStringLiteral("9102"), QStringLiteral("ADDED EXAM TWO"), 300, 300, 300, 300, 300, 300, 300, 300, QStringLiteral("Y"),
                             0, 1, 0, QStringLiteral("Y")});
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExamSpecimen (LabExamID, SpecimenID) VALUES ('9101', '1'), ('9101', '2')"));
        // The patient's room is of class A.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoRoom SET RoomClassID = 'A' WHERE RoomID = "
                                   "(SELECT RoomID FROM PATIENT_DATA..tbPatient WHERE IdNum = '26001201')"));
    }

    std::unique_ptr<frmCommunication> opened()
    {
        auto w = std::make_unique<frmCommunication>();
        w->IdNum = QStringLiteral("26001201");
        w->DoctorID = QStringLiteral("D010");
        w->PatientType = QStringLiteral("I");
        w->RequestingNurse = QStringLiteral("CRUZ, MAY");
        w->RequestDepartmentID = QStringLiteral("2W");
        w->show();
        return w;
    }

    // Types a code on the editable grid's entry row and presses Enter.
    void addByCode(frmCommunication& w, const QString& code, const QString& name)
    {
        EntryGrid* g = w.grdNewInput;
        m_exams->pick(1, {QStringLiteral("LabExamID"), QStringLiteral("LabExam"), QStringLiteral("SectionID")}, {code, name, QStringLiteral("2")});
        const int row = g->Rows() - 1;
        g->userMoveTo(row, ColCode);
        g->userSetText(row, ColCode, code);
        g->userKey(13);
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));  // a Tuesday morning
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m.CurrentUser = user;
        m_codes = std::make_shared<FakeCodeSearch>();
        m_codes->doctor = QStringList{QStringLiteral("D003"), QStringLiteral("SANTOS"), QStringLiteral("LUZ")};
        m_codes->exams.insert(QStringLiteral("9101"), QStringLiteral("ADDED EXAM ONE"));
        m.CodeSearch = m_codes;
        m_exams = std::make_shared<test::QueuedExamSearch>();
        m.ExamSearch = m_exams;
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargingAuth = '0', ChargeSlipSetup = '0', StatOnSurcharge = '1', "
                                   "PrintChargeSlip = '0'"));
        addExams();
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    void addExamPricesAndEachLineKeepsItsOwnLocks()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = opened();
        QVERIFY(w->loaded);
        EntryGrid* g = w->grdNewInput;
        w->cmdAdd->click();
        QVERIFY(w->EditGridActive);
        QVERIFY(w->fraNewTable->isVisible());
        QCOMPARE(w->lines.size(), 4);
        QCOMPARE(w->grdInput->Rows(), 2);  // the request grid gives its lines up
        QCOMPARE(g->Rows(), 6);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"),
                                 QStringLiteral("Remarks = 'MODIFIED REQUEST(S) FROM STATION: ADM. NO. 26001201'")),
                 1);
        // Until a search finds an exam the cursor stays on Code.
        g->userMoveTo(2, ColType);
        QCOMPARE(g->CurrentColumn(), ColCode);

        addByCode(*w, QStringLiteral("9101"), QStringLiteral("ADDED EXAM ONE"));
        addByCode(*w, QStringLiteral("9102"), QStringLiteral("ADDED EXAM TWO"));
        QCOMPARE(w->lines.size(), 6);
        QStringList got;
        for (int i = 4; i < 6; ++i) {
            const ward::RequestLine& l = w->lines.at(i);
            got << QStringLiteral("%1 %2 %3 %4 %5").arg(l.code, l.type.isEmpty() ? QStringLiteral("-") : l.type, l.itemPrice.toString(),
                                                        l.price.toString(), l.amount.toString());
        }
        // 9102 carries its surcharge, and with StatOnSurcharge on reads STAT.
        QCOMPARE(got, (QStringList{"9101 - 200.00 200.00 200.00", "9102 STAT 300.00 360.00 360.00"}));
        QCOMPARE(g->Get_CellText(6, 14), QStringLiteral("N"));
        QCOMPARE(g->Get_CellText(5, 14), QStringLiteral("Y"));
        QVERIFY(prompts->texts().isEmpty());

        // A code already on the grid, in another case and with a blank.
        addByCode(*w, QStringLiteral("9101"), QStringLiteral("ADDED EXAM ONE"));
        QCOMPARE(prompts->lastText(), QStringLiteral("Item already exists!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Double entry"));
        QCOMPARE(w->lines.size(), 6);
        QCOMPARE(g->CurrentRow(), g->Rows() - 2);
        QCOMPARE(g->CurrentColumn(), ColAmount);

        // Each row's cells lock by its own exam, whatever was added last.
        const auto locks = [g] {
            QString s;
            for (int c : {ColCode, ColQty, ColItemPrice, ColReader, ColFee})
                s += g->isColumnLocked(c) ? QLatin1Char('L') : QLatin1Char('-');
            return s;
        };
        g->userMoveTo(5, ColQty);
        QCOMPARE(locks(), QStringLiteral("----L"));
        g->userMoveTo(6, ColQty);
        QCOMPARE(locks(), QStringLiteral("-LLLL"));
        g->userMoveTo(1, ColQty);
        QCOMPARE(locks().left(3), QStringLiteral("LLL"));
        // Enter on a station line's code does not replace its exam.
        g->setCurrentCellRC(1, ColCode);
        const QString stationCode = w->lines.at(0).code;
        g->userKey(13);
        QCOMPARE(w->lines.at(0).code, stationCode);

        // Delay twice clears the mark; the entry row is left alone.
        g->setCurrentCellRC(5, ColCode);
        w->cmdDelay_Click();
        QVERIFY(w->lines.at(4).delayed);
        w->cmdDelay_Click();
        QVERIFY(!w->lines.at(4).delayed);

        // A second Add Exam reloads the station's lines.
        w->cmdAdd->click();
        QCOMPARE(w->lines.size(), 4);
    }

    void quantityChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("quantity");
        QTest::newRow("within") << "3" << "" << 3;
        QTest::newRow("decimal") << "2.5" << "Invalid quantity value!" << 1;
        QTest::newRow("zero") << "0" << "Invalid quantity value!" << 1;
        QTest::newRow("negative") << "-3" << "Invalid quantity value!" << 1;
        QTest::newRow("text") << "x" << "'x' is not a quantity: type a whole number" << 1;
        QTest::newRow("decimal comma") << "1,5" << "'1,5' is not a quantity: type a whole number" << 1;
        QTest::newRow("control character") << "2\x01" << "'2\uFFFD' is not a quantity: type a whole number" << 1;
        QTest::newRow("above the maximum")
            << "6" << "Quantity entered exceeded maximum value!\r\nQuantity will be changed to 1.\r\nPlease double check quantity entry." << 1;
    }
    void quantityChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, quantity);
        ui::ScopedScriptedPrompts prompts;
        auto w = opened();
        w->cmdAdd->click();
        addByCode(*w, QStringLiteral("9101"), QStringLiteral("ADDED EXAM ONE"));
        EntryGrid* g = w->grdNewInput;
        g->userMoveTo(5, ColQty);
        g->userSetText(5, ColQty, typed);
        g->userKey(13);
        QCOMPARE(prompts->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(w->lines.at(4).quantity, qint64(quantity));
        QCOMPARE(w->lines.at(4).amount, Money::fromCents(20000) * quantity);
        QCOMPARE(g->Get_CellText(5, ColQty), QString::number(quantity));
        QCOMPARE(g->CurrentColumn(), message.isEmpty() ? int(ColQty) : int(ColSpecimen));
    }

    void specimenReaderAndRemarks()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = opened();
        w->cmdAdd->click();
        addByCode(*w, QStringLiteral("9101"), QStringLiteral("ADDED EXAM ONE"));
        addByCode(*w, QStringLiteral("9102"), QStringLiteral("ADDED EXAM TWO"));
        EntryGrid* g = w->grdNewInput;
        g->userMoveTo(5, ColQty);
        g->userSetText(5, ColQty, QStringLiteral("3"));
        g->userKey(13);
        const Money amounts = [&] {
            Money m;
            for (const ward::RequestLine& l : w->lines)
                m += l.amount;
            return m;
        }();

        // Two specimens: the list; a letter leaves it open, Enter takes one.
        g->setCurrentCellRC(5, ColSpecimen);
        g->userKey(13);
        QVERIFY(w->fraSpecimen->isVisible());
        QVERIFY(!w->fraNewTable->isEnabled());
        QCOMPARE(w->lvwSpecimen->topLevelItemCount(), 2);
        QTest::keyClick(w->lvwSpecimen, Qt::Key_A);
        QVERIFY(w->fraSpecimen->isVisible());
        QCOMPARE(w->lines.at(4).specimenId, QString());
        w->lvwSpecimen->setCurrentItem(w->lvwSpecimen->topLevelItem(1));
        QTest::keyClick(w->lvwSpecimen, Qt::Key_Return);
        QVERIFY(!w->fraSpecimen->isVisible());
        QCOMPARE(w->lines.at(4).specimenId, w->lvwSpecimen->topLevelItem(1)->text(0));
        QCOMPARE(g->Get_CellText(5, ColSpecimenId), w->lines.at(4).specimenId);
        // Keys in the list never touch the amount.
        QCOMPARE(w->lines.at(4).amount, Money::fromCents(60000));
        // No specimen for the exam: "0" and "None".
        g->setCurrentCellRC(6, ColSpecimen);
        g->userKey(13);
        QCOMPARE(g->Get_CellText(6, ColSpecimenId), QStringLiteral("0"));
        QCOMPARE(g->Get_CellText(6, ColSpecimen), QStringLiteral("None"));

        // The reader: name as LAST,FIRST, the fee of the class times the
        // quantity, and one total of amounts and fees.
        g->userMoveTo(5, ColReader);
        g->userSetText(5, ColReader, QStringLiteral("SANTOS"));
        g->userKey(13);
        QCOMPARE(g->Get_CellText(5, ColReader), QStringLiteral("SANTOS,LUZ"));
        QCOMPARE(w->lines.at(4).readerCode, QStringLiteral("D003"));
        QCOMPARE(w->lines.at(4).fee, Money::fromCents(45000));
        QCOMPARE(w->lblBatchTotal->text(), QStringLiteral("P ") + markups::MarkupEngine::groupedAmount(amounts + Money::fromCents(45000)));
        // A cancelled search changes nothing and says so.
        m_codes->found = false;
        m_codes->cancel = true;
        g->userKey(13);
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid Doctor!"));
        QCOMPARE(w->lines.at(4).readerCode, QStringLiteral("D003"));

        // A typed or pasted apostrophe is stored as a back-quote.
        QTest::keyClicks(w->txtRemarks, QStringLiteral("O'HARA"));
        QCOMPARE(w->txtRemarks->text(), QStringLiteral("O`HARA"));
        w->txtRemarks->insert(QStringLiteral("'S"));
        QCOMPARE(w->txtRemarks->text(), QStringLiteral("O`HARA`S"));
    }

    // Enter on Amount changes nothing, whatever the cell shows: the amount is
    // quantity × price plus markups, never read back into the price. Rows: a
    // line of quantity 3 (amount ≠ price) and a surcharged STAT line (price ≠
    // item price), each with the cell's own text and with other text in it.
    void enterOnAmountChangesNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cellText");
        QTest::newRow("quantity 3, as shown") << 5 << QString();
        QTest::newRow("quantity 3, other text") << 5 << "999.00";
        QTest::newRow("surcharged, as shown") << 6 << QString();
        QTest::newRow("surcharged, other text") << 6 << "1.00";
    }
    void enterOnAmountChangesNothing()
    {
        QFETCH(int, row);
        QFETCH(QString, cellText);
        ui::ScopedScriptedPrompts prompts;
        auto w = opened();
        w->cmdAdd->click();
        addByCode(*w, QStringLiteral("9101"), QStringLiteral("ADDED EXAM ONE"));
        addByCode(*w, QStringLiteral("9102"), QStringLiteral("ADDED EXAM TWO"));
        EntryGrid* g = w->grdNewInput;
        g->userMoveTo(5, ColQty);
        g->userSetText(5, ColQty, QStringLiteral("3"));
        g->userKey(13);
        const auto state = [&] {
            QStringList s;
            for (const ward::RequestLine& l : w->lines)
                s << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(l.code, l.type, QString::number(l.quantity), l.itemPrice.toString(),
                                                                 l.price.toString(), l.amount.toString(), l.fee.toString());
            return s << w->lblBatchTotal->text();
        };
        const QStringList before = state();
        const ward::RequestLine& l = w->lines.at(row - 1);
        QVERIFY(l.amount != l.price || l.amount != l.itemPrice);
        if (!cellText.isEmpty())
            g->SetCellText(row, ColAmount, cellText);
        g->setCurrentCellRC(row, ColAmount);
        g->userKey(13);
        QCOMPARE(state(), before);
        QVERIFY(prompts->texts().isEmpty());
    }

    // Three station lines and one added exam: the three are claimed and
    // verified, the added one gets a logbook row; the delayed line waits.
    void editedPosting()
    {
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler viewers([](QWidget*) { return 0; });
        auto w = opened();
        w->cmdAdd->click();
        QCOMPARE(w->RequestCount, 4);
        addByCode(*w, QStringLiteral("9101"), QStringLiteral("ADDED EXAM ONE"));
        EntryGrid* g = w->grdNewInput;
        g->userMoveTo(5, ColReader);
        g->userSetText(5, ColReader, QStringLiteral("SANTOS"));
        g->userKey(13);
        g->setCurrentCellRC(4, ColCode);
        w->cmdDelay_Click();
        const QString delayed = w->lines.at(3).stationRequestNum;
        w->cmdPrint->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Your request/s have been successfully saved!"));
        QVERIFY(w->PostingDone);
        const QString ref = w->RefNum;
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("ReferenceNum = ?"), {ref}), 3);
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RequestNum = ? AND ReferenceNum IS NULL"),
                                 {delayed}),
                 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseLogbook"), QStringLiteral("RefNum = ?"), {ref}), 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseLogbook"), QStringLiteral("RefNum = ? AND ItemID = '9101'"), {ref}), 1);
        // The edited posting's master values: the doctor's name, "0", no
        // station request number (profiles count their members).
        const int masters = test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = ?"), {ref});
        QVERIFY(masters >= 4);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"),
                                 QStringLiteral("RefNum = ? AND OPService = '0' AND DoctorName = ? AND COALESCE(NurseRequestNum, '') = ''"),
                                 {ref, w->txtRequestEntry[1]->text()}),
                 masters);
        // The reader's bill line: its fee, under the requesting doctor.
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbBillDailyBill"), QStringLiteral("RefNum = ? AND ItemID = 'D003' AND DoctorID = 'D010'"),
                                 {ref}),
                 1);
    }

    void requestGridEventsAndHeaderKeys()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = opened();
        EntryGrid* g = w->grdInput;
        // Moving onto Item Price lands on the type.
        g->userMoveTo(1, ColItemPrice);
        QCOMPARE(g->CurrentColumn(), ColType);
        // A click on the frame while on Amount goes to Code.
        g->setCurrentCellRC(1, ColAmount);
        w->fraTable_Click();
        QCOMPARE(g->CurrentColumn(), ColCode);
        // Moving onto Reader opens the reader search at once.
        const qsizetype searches = m_codes->searched.size();
        g->userMoveTo(1, ColReader);
        QCOMPARE(m_codes->searched.size(), searches + 1);
        QCOMPARE(w->lines.at(0).readerCode, QStringLiteral("D003"));
        // A code typed on the request grid: refused when the search does not
        // know it, else priced by the room's class.
        g->setCurrentCellRC(g->Rows() - 1, ColCode);
        w->AddExamByCode(QStringLiteral("NOSUCH"));
        QCOMPARE(prompts->lastText(), QStringLiteral("Laboratory Exam does not exist!"));
        QVERIFY(w->CodeRejected);
        const qsizetype before = w->lines.size();
        w->AddExamByCode(QStringLiteral("9101"));
        QCOMPARE(w->lines.size(), before + 1);
        QCOMPARE(w->lines.last().price, Money::fromCents(20000));
        QCOMPARE(g->Get_CellText(int(before) + 1, ColCode), QStringLiteral("9101"));
        QVERIFY(g->isColumnLocked(ColAmount));
        // Enter in the doctor box picks the requesting doctor, kept trimmed;
        // Enter is swallowed.
        int key = 13;
        w->txtRequestEntry[1]->setText(QStringLiteral("santos"));
        w->txtRequestEntry_KeyPress(1, key);
        QCOMPARE(key, 0);
        QCOMPARE(w->DoctorID, QStringLiteral("D003"));
        QCOMPARE(w->txtRequestEntry[1]->text(), QStringLiteral("SANTOS, LUZ"));
        key = 'a';
        w->txtRequestEntry_KeyPress(0, key);
        QCOMPARE(key, int('A'));
        // The help picture alternates.
        w->ToggleHelpPicture();
        w->ToggleHelpPicture();
        QCOMPARE(w->HelpPictureState, 2);
        w->ToggleHelpPicture();
        QCOMPARE(w->HelpPictureState, 1);
        // Routines nothing calls.
        QCOMPARE(w->ValidateExamCodes(), true);
        const QString code = g->Get_CellText(1, ColCode);
        g->SetCellText(1, ColCode, QStringLiteral("A12"));
        QCOMPARE(w->ValidateExamCodes(), false);
        QCOMPARE(prompts->lastText(), QStringLiteral("Please fill-in valid Exam Codes."));
        g->SetCellText(1, ColCode, code);
        // The request grid's specimens: every specimen of the exam in the
        // list, even one; none gives "0" and "None".
        g->setCurrentCellRC(1, ColCode);
        w->LoadSpecimens(QStringLiteral("9102"), QString(), QStringLiteral("grdInput"));
        QCOMPARE(g->Get_CellText(1, ColSpecimenId) + g->Get_CellText(1, ColSpecimen), QStringLiteral("0None"));
        w->LoadSpecimens(QStringLiteral("9101"), QStringLiteral("SERUM"), QStringLiteral("grdInput"));
        QVERIFY(w->fraSpecimen->isVisible());
        QVERIFY(!w->fraTable->isEnabled());
        QCOMPARE(w->lvwSpecimen->topLevelItemCount(), 2);
        QTest::keyClick(w->lvwSpecimen, Qt::Key_Return);
        QVERIFY(w->fraTable->isEnabled());
        QCOMPARE(w->lines.at(0).specimenId, w->lvwSpecimen->topLevelItem(0)->text(0));
        QVERIFY(w->ListPendingRequests());
        c().execute(QStringLiteral("UPDATE LABORATORY..tbLab_DefaultPathologist SET DateCode = '|1|2|3|4|5|6|7'"));
        QVERIFY(!w->GetDefaultPathologist().isEmpty());
    }
};

LAB_TEST_MAIN(TestWardEditing)
#include "tst_wardediting.moc"
