// The cash assessment window driven as a user would: opened from the main
// window's item, a walk-in looked up, exams entered and priced in the grid,
// a package expanded after them, saved with Save/Next (by its key too, with
// a poll due and the database held); a failed save keeps the lines; the
// paid list opens the window in paid mode.
#include "charging/cash/frmassessmententry.h"
#include "charging/cash/frmcashcommunication.h"
#include "charging/cash/paidassessment.h"
#include "mainwindow/openers.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitbox.h"
#include "session/modmain.h"
#include "suite/codesearch_component.h"
#include "suite/factory.h"
#include "support/fakes.h"
#include "support/helddatabase.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

const QDateTime kNow(QDate(2026, 12, 11), QTime(10, 0));  // a Friday morning

using Col = frmAssessmentEntry::Column;

// LAB_WRITE_SHOTS=<folder> keeps a picture of the window to look at.
void shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("LAB_WRITE_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TestAssessmentWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::QueuedExamSearch> m_exams;
    Connection& c() { return m_db->conn(); }

    void pickExam(const QString& code, const QString& name)
    {
        m_exams->pick(1, {QStringLiteral("LabExamID"), QStringLiteral("LabExam")}, {code, name});
    }

    // A walk-in looked up by number and the entry opened.
    void lookUpWalkIn(frmAssessmentEntry& w, const QString& number)
    {
        w.optPatientType[0]->click();
        w.txtLName->setText(number);
        w.LookUpPatient();
        w.EnableEntry();
    }

    void typeCode(frmAssessmentEntry& w, const QString& code, const QString& name)
    {
        pickExam(code, name);
        const int row = w.grdInput->Rows() - 1;
        w.grdInput->setCurrentCellRC(row, Col::ColCode);
        w.grdInput->userSetText(row, Col::ColCode, code);
        w.grdInput->setCurrentCellRC(row, Col::ColCode);
        w.grdInput->userKey(13);
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        c().pinClock(kNow);
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        modMain().CurrentUser = user;
        auto codes = std::make_shared<suite::clsCodeSearch>();
        codes->Connection = m_db->connection();
        modMain().CodeSearch = codes;
        m_exams = std::make_shared<test::QueuedExamSearch>();
        modMain().ExamSearch = m_exams;
        modMain().AllowWalkIn = true;
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // "CASH PATIENTS" opens the window: the out-patient option chosen, the
    // save commands off until a patient is found, every command on a
    // 1366x768 screen, the grid's headings words.
    void opensFromTheMainWindow()
    {
        const auto opener = findOpener(QStringLiteral("frmAssessmentEntry"));
        QVERIFY(opener.has_value());
        bool checked = false, outpatient = false, saveOff = false, amHidden = false, commandsShown = true, headings = true;
        QSize size;
        {
            ui::ScopedScriptedPrompts prompts;
            ui::ScopedModalHandler h([&](QWidget* wnd) {
                auto* w = qobject_cast<frmAssessmentEntry*>(wnd);
                checked = w != nullptr;
                if (!w)
                    return 0;
                shot(w, QStringLiteral("assessment-empty"));
                outpatient = w->optPatientType[1]->isChecked();
                saveOff = !w->cmdRequestEntry[0]->isEnabled();
                amHidden = !w->chkInAM->isVisibleTo(w);
                size = w->sizeHint().expandedTo(w->size());
                for (QPushButton* b : {w->cmdRequestEntry[0], w->cmdRequestEntry[3], w->cmdRequestEntry[4], w->cmdSaveExit, w->cmdCancel})
                    commandsShown = commandsShown && b->isVisibleTo(w);
                for (int col : {int(Col::ColCode), int(Col::ColExam), int(Col::ColQty), int(Col::ColAmount), int(Col::ColReaderName)})
                    headings = headings && !w->grdInput->horizontalHeaderItem(col)->text().isEmpty();
                w->HasSaved = true;  // leave without the question
                w->cmdRequestEntry[4]->click();
                return 0;
            });
            (*opener)(QVariantMap());
        }
        QVERIFY(outpatient && saveOff && amHidden && commandsShown && headings);
        QVERIFY2(size.width() <= 1366 && size.height() <= 740, qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        QVERIFY(checked);
    }

    // A walk-in's exams: priced by the set-up's basis, the reader's fee from
    // the line's own exam, a refused quantity on a line with maximum 1, a
    // duplicate refused, then a package appended after the typed lines;
    // Save/Next writes the rows and clears the window for the next patient.
    void walkInAssessment()
    {
        frmAssessmentEntry w;
        w.resize(1340, 700);
        ui::ScopedScriptedPrompts prompts;
        lookUpWalkIn(w, QStringLiteral("W7"));
        QCOMPARE(w.txtIdNumber->text(), QStringLiteral("TW7C"));
        QCOMPARE(w.txtRoomClassId->text(), QStringLiteral("A"));
        QVERIFY(w.txtLName->isReadOnly());

        typeCode(w, QStringLiteral("22"), QStringLiteral("FASTING BLOOD SUGAR"));
        QCOMPARE(w.Entry.lines.size(), 1);
        QCOMPARE(w.grdInput->Get_CellText(1, Col::ColCode), QStringLiteral("22"));
        const Money glucose = w.Entry.lines.first().itemPrice;
        QVERIFY(glucose > Money());
        QCOMPARE(w.grdInput->Get_CellText(1, Col::ColEditablePrice), w.Entry.lines.first().editablePriceFlag());
        // Amounts read as on the print-outs: a line without a reader's fee
        // shows "0.00", never ".00".
        QVERIFY(w.Entry.lines.first().fee.isZero());
        QCOMPARE(w.grdInput->Get_CellText(1, Col::ColFee), QStringLiteral("0.00"));
        QCOMPARE(w.grdInput->Get_CellText(1, Col::ColAmount), w.Entry.lines.first().amount.toDisplay());

        typeCode(w, QStringLiteral("22"), QStringLiteral("FASTING BLOOD SUGAR"));
        QCOMPARE(prompts->lastText(), QStringLiteral("Item already exists!"));
        QCOMPARE(w.Entry.lines.size(), 1);

        // The line's own maximum, even after another exam was added.
        typeCode(w, QStringLiteral("91"), QStringLiteral("BLOOD TYPING (ABO / RH)"));
        QCOMPARE(w.Entry.lines.size(), 2);
        w.grdInput->UnlockColumn(Col::ColQty);
        w.grdInput->setCurrentCellRC(1, Col::ColQty);
        w.grdInput->userSetText(1, Col::ColQty, QStringLiteral("2"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Invalid Quantity Entry"));
        QCOMPARE(w.Entry.lines.first().quantity, qint64(1));

        pickExam(QStringLiteral("103"), QStringLiteral("EXECUTIVE CHECK-UP PACKAGE"));
        w.txtPackageCode->setText(QStringLiteral("103"));
        w.txtPackageCode_Enter();
        QCOMPARE(w.Entry.lines.size(), 9);  // the package's 8 members less the glucose already typed
        QCOMPARE(w.Entry.lines.at(0).code, QStringLiteral("22"));
        QCOMPARE(w.Entry.lines.at(2).code, QStringLiteral("1"));
        QVERIFY(!w.txtPackageCode->isEnabled());
        QCOMPARE(w.lblBatchTotal->text(), w.Entry.totalCaption());
        QVERIFY(w.lblBatchTotal->text().startsWith(QStringLiteral("P ")));
        shot(&w, QStringLiteral("assessment-lines"));

        w.cmdRequestEntry[0]->click();
        QCOMPARE(w.RefNum, QStringLiteral("LB5401"));
        QVERIFY(!w.HasSaved);  // the next patient's entry asks again before closing
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = 'LB5401' AND RevenueID = 'LB'")), 9);
        QVERIFY(w.Entry.lines.isEmpty());
        QVERIFY(w.txtLName->text().isEmpty());
        QVERIFY(w.txtPackageCode->isEnabled());  // the next patient may have a package
    }

    // The header's value labels: the look-up leaves them as they start
    // (0 to 2 blank, the amounts 3 and 4 "0.00") and ClearEntry brings back
    // that state whatever they showed.
    void headerValueLabels()
    {
        frmAssessmentEntry w;
        ui::ScopedScriptedPrompts prompts;
        const QStringList start = {QString(), QString(), QString(), QStringLiteral("0.00"), QStringLiteral("0.00")};
        auto captions = [&] {
            QStringList t;
            for (QLabel* l : w.lblRequestEntry)
                t << l->text();
            return t;
        };
        QCOMPARE(captions(), start);
        lookUpWalkIn(w, QStringLiteral("W7"));
        QCOMPARE(w.txtIdNumber->text(), QStringLiteral("TW7C"));
        QCOMPARE(captions(), start);
        for (QLabel* l : w.lblRequestEntry)
            l->setText(QStringLiteral("12.50"));
        w.ClearEntry();
        QCOMPARE(captions(), start);
    }

    // A failed save keeps the window and its lines, the commands enabled.
    void failedSaveKeepsTheLines()
    {
        frmAssessmentEntry w;
        ui::ScopedScriptedPrompts prompts;
        lookUpWalkIn(w, QStringLiteral("W7"));
        typeCode(w, QStringLiteral("22"), QStringLiteral("FASTING BLOOD SUGAR"));
        c().execute(QStringLiteral("DROP TABLE LABORATORY..tbLabRequestForm"));
        w.cmdRequestEntry[3]->click();
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Save Error"));
        QVERIFY(!w.Saved);
        QCOMPARE(w.Entry.lines.size(), 1);
        QCOMPARE(w.txtIdNumber->text(), QStringLiteral("TW7C"));
        QVERIFY(w.cmdRequestEntry[3]->isEnabled());
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("HospNum = 'W7' AND RefNum LIKE 'LB%'")), 0);
    }

    // A doctor code that finds nobody leaves no earlier doctor's name: the
    // name box empties, the user is told, and the save is refused until a
    // doctor is found.
    void unknownDoctorCodeIsRefused()
    {
        frmAssessmentEntry w;
        ui::ScopedScriptedPrompts prompts;
        lookUpWalkIn(w, QStringLiteral("W7"));
        w.txtDoctorID->setText(QStringLiteral("D012"));
        w.txtDoctorID_Enter();
        QCOMPARE(w.txtDoctorName->text(), QStringLiteral("DR. ALFREDO RAMOS"));
        w.txtDoctorID->setText(QStringLiteral("D01233"));
        QVERIFY(w.txtDoctorName->text().isEmpty());
        w.txtDoctorID_Enter();
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D01233\"."));
        QVERIFY(w.txtDoctorName->text().isEmpty());
        typeCode(w, QStringLiteral("22"), QStringLiteral("FASTING BLOOD SUGAR"));
        w.cmdRequestEntry[3]->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D01233\".\nLook the doctor up before saving."));
        QVERIFY(!w.Saved);
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("HospNum = 'W7' AND RefNum LIKE 'LB%'")), 0);
    }

    // Save/Print prints by site and set-up: at BORU only the work-table
    // slip, elsewhere the charge slip and, when set up, the request form.
    void printDispatch_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("requestForm");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("BORU") << "BORU" << "1" << QStringList{"LabChargeSlip.RPT"};
        QTest::newRow("request form on") << "ZOV" << "1" << QStringList{"LabChargeslip_NewFormat.rpt", "LabRequestForm.RPT"};
        QTest::newRow("request form off") << "ZOV" << "0" << QStringList{"LabChargeslip_NewFormat.rpt"};
    }
    void printDispatch()
    {
        QFETCH(QString, site);
        QFETCH(QString, requestForm);
        QFETCH(QStringList, opened);
        modMain().ClientName = site;
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET PrintCashRequestForm = ?"), {requestForm});
        frmAssessmentEntry w;
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler viewer([](QWidget*) { return 0; });
        lookUpWalkIn(w, QStringLiteral("W7"));
        typeCode(w, QStringLiteral("22"), QStringLiteral("FASTING BLOOD SUGAR"));
        w.cmdRequestEntry[3]->click();
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = ?"), {w.RefNum}), 1);
        const Recordset logs = c().query(QStringLiteral("SELECT Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate WHERE Remarks LIKE 'OPENED REPORT %' "
                                                        "ORDER BY LogID"));
        QStringList got;
        for (int i = 0; i < logs.rowCount(); ++i)
            got << logs.row(i).text(0).mid(QStringLiteral("OPENED REPORT ").size());
        QCOMPARE(got, opened);
        QVERIFY(w.Entry.lines.isEmpty());  // cleared for the next patient
    }

    // A paid line is taken up at what the cashier took for it: an exam the
    // exam table prices at 0.00 (charged so at the assessment, on the
    // user's word) or whose rate was set to 0.00 after it was paid comes in
    // without the question, whatever would be answered, and Save/Next posts
    // it at the paid amount.
    void paidLineTakenUpAtWhatWasPaid_data()
    {
        QTest::addColumn<bool>("zeroWhenAssessed");
        QTest::newRow("assessed at 0.00") << true;
        QTest::newRow("rate 0.00 after payment") << false;
    }
    void paidLineTakenUpAtWhatWasPaid()
    {
        QFETCH(bool, zeroWhenAssessed);
        const QString zeroRates = QStringLiteral(
            "UPDATE BUILD_FILE..tbCoLabExam SET RateA = 0, RateB = 0, RateC = 0, RateD = 0, RateE = 0 WHERE LabExamID = '22'");
        if (zeroWhenAssessed)
            c().execute(zeroRates);
        ui::ScopedScriptedPrompts prompts;
        QString assessment;
        {
            frmAssessmentEntry counter;
            lookUpWalkIn(counter, QStringLiteral("W7"));
            if (zeroWhenAssessed)
                prompts->answer(ui::Answer::Yes);
            typeCode(counter, QStringLiteral("22"), QStringLiteral("FASTING BLOOD SUGAR"));
            QCOMPARE(counter.Entry.lines.size(), 1);
            counter.cmdRequestEntry[0]->click();
            assessment = counter.RefNum;
        }
        QCOMPARE(prompts->texts().filter(QStringLiteral("Charge it at 0.00?")).size(), zeroWhenAssessed ? 1 : 0);
        QVERIFY(!assessment.isEmpty());
        const Money paid =
            Money::fromVariant(c().scalar(QStringLiteral("SELECT SUM(Amount) FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {assessment}));
        QCOMPARE(paid.isZero(), zeroWhenAssessed);
        c().execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR8801' WHERE RefNum = ?"), {assessment});
        if (!zeroWhenAssessed)
            c().execute(zeroRates);

        prompts->clear();
        prompts->answer(ui::Answer::No);
        frmAssessmentEntry w;
        QCOMPARE(w.TakeUpPaid(cash::readPaidAssessment(c(), QStringLiteral("OR8801"))), QString());
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(QStringLiteral(" / "))));
        QCOMPARE(w.Entry.lines.size(), 1);
        QCOMPARE(w.Entry.lines.first().itemPrice, paid);
        QCOMPARE(w.Entry.lines.first().amount, paid);
        {
            ui::ScopedModalHandler h([](QWidget*) { return 0; });
            w.cmdRequestEntry[0]->click();
        }
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(QStringLiteral(" / "))));
        const Recordset posted = c().query(QStringLiteral("SELECT ItemID, Amount FROM LABORATORY..tbLabMaster WHERE ORNum = 'OR8801'"));
        QCOMPARE(posted.rowCount(), 1);
        QCOMPARE(posted.first().text(QStringLiteral("ItemID")), QStringLiteral("22"));
        QCOMPARE(posted.first().money(QStringLiteral("Amount")), paid);
    }

    // The paid list: an OR's items in list order; Process opens the window
    // in paid mode with the patient's name typed.
    void paidListOpensPaidMode()
    {
        c().execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR9001', Posted = 0 WHERE RefNum = 'C1193L'"));
        frmCashCommunication list;
        list.txtSearch->setText(QStringLiteral("hern"));
        list.LoadList();
        QVERIFY(list.grdListing->rowCount() > 0);
        QString name;
        bool paid = false;
        QString orNumber;
        {
            ui::ScopedModalHandler h([&](QWidget* wnd) {
                auto* w = qobject_cast<frmAssessmentEntry*>(wnd);
                if (!w)
                    return 0;
                name = w->txtLName->text();
                paid = w->IsPaid;
                orNumber = w->PaidOrNumber;
                return 0;
            });
            list.cmdProcess->click();
        }
        QCOMPARE(orNumber, QStringLiteral("OR9001"));
        QVERIFY(paid);
        QCOMPARE(name, QStringLiteral("HERNANDEZ, ROMEO SALAZAR"));
        QVERIFY(list.ItemIDs().startsWith(QLatin1Char('|')));
        QCOMPARE(list.ItemIDs().count(QLatin1Char('|')), list.grdListing->rowCount());
    }

    // Save/Next given by its key (Alt+N) while the main window's poll of
    // paid walk-ins is due and another workstation holds the assessments:
    // the poll never starts its wait between the key and the click it gives
    // (Save's reads would be refused inside that wait, and the failure
    // escaped the command and ended the program); the exam is saved.
    void saveNextByItsKeyWithAPollDue()
    {
        ui::ScopedWaitBox waitBox;
        ui::ScopedScriptedPrompts prompts;
        frmAssessmentEntry w;
        w.resize(1340, 700);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        lookUpWalkIn(w, QStringLiteral("W7"));
        typeCode(w, QStringLiteral("22"), QStringLiteral("FASTING BLOOD SUGAR"));
        QCOMPARE(w.Entry.lines.size(), 1);

        test::HeldDatabase other(*m_db, c(), 800, "BILLING.db", QStringLiteral("BILLING..tbCashAssessment"));
        QVERIFY(other.held());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_N, Qt::AltModifier);
        try {
            db::Connection::Background poll(c());
            c().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment"));
        } catch (const db::DbError&) {
            // skipped its turn
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.RefNum.isEmpty() && !ui::commandRunning() && !ui::waitingForStatement(), 15000);
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = ?"), {w.RefNum}), 1);
        QVERIFY(w.Entry.lines.isEmpty());  // cleared for the next patient
        w.HasSaved = true;
    }
};

LAB_TEST_MAIN(TestAssessmentWindow)
#include "tst_assessmentwindow.moc"
