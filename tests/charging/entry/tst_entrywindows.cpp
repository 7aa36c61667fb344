// The in-patient and out-patient request-entry windows driven as a counter
// clerk would, on the demo hospital: opening from the main window with the
// series check, the patient look-ups with their refusals and the package
// question, the requesting doctor, the header keys, the markup boxes, Cancel
// and the exit question.
#include "charging/entry/frminpatientrequestentry.h"
#include "charging/entry/frmoutpatientrequestentry.h"
#include "databases/databases.h"
#include "mainwindow/openers.h"
#include "platform/db/procedures.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace lab;
using namespace lab::db;

namespace {

const QDateTime kNow(QDate(2026, 12, 9), QTime(10, 0));

using FakeCodeSearch = test::FakeCodeSearch;

void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

markups::MarkupLine line(const QString& code, Money price = Money())
{
    markups::MarkupLine l;
    l.code = code;
    l.type = QStringLiteral("ROUTINE");
    l.quantity = markups::MarkupLine::quantityOf(1);
    l.itemPrice = l.price = price;
    return l;
}

} // namespace

class TestEntryWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<FakeCodeSearch> m_doctors;
    Connection& c() { return m_db->conn(); }

    template <class W>
    std::unique_ptr<W> loaded()
    {
        auto w = std::make_unique<W>();
        w->Form_Load();
        w->show();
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
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m.CurrentUser = user;
        m.UserDepartment = QStringLiteral("LB");
        m_doctors = std::make_shared<FakeCodeSearch>();
        m.CodeSearch = m_doctors;
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargeSlipSetup = '0', ChargePersonal = '0', AllowUnrestrictedCharging = '0'"));
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    void openedFromMainWindowAfterSeriesCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("in-patient") << "frmInpatientRequestEntry";
        QTest::newRow("out-patient") << "frmOutpatientRequestEntry";
    }
    void openedFromMainWindowAfterSeriesCheck()
    {
        QFETCH(QString, name);
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargeSlipSetup = '1'"));
        c().execute(QStringLiteral("DELETE FROM Laboratory..tbChargeslip WHERE EmployeeID = '1001'"));
        modMain().CashLinkMode = true;
        ui::ScopedScriptedPrompts prompts;
        QStringList opened;
        bool cashLinkAtShow = true;
        QString number;
        ui::ScopedModalHandler h([&](QWidget* w) {
            opened << w->objectName();
            if (auto* e = qobject_cast<CounterEntryWindow*>(w)) {
                cashLinkAtShow = modMain().CashLinkMode;
                number = e->ChargeSlipNo;
            }
            return int(QDialog::Rejected);
        });
        const std::optional<Opener> open = findOpener(name);
        QVERIFY(open);
        (*open)({{QStringLiteral("mode"), 1}});
        // The series dialog comes before the window; closed without a
        // series the window still opens, with no number to post under.
        QCOMPARE(opened, QStringList({QStringLiteral("frmChargeSlipVerification"), name}));
        QVERIFY(number.isEmpty());
        if (name == QLatin1String("frmOutpatientRequestEntry"))
            QVERIFY(!cashLinkAtShow);
    }

    void inpatientLookUp()
    {
        c().execute(QStringLiteral("DELETE FROM PATIENT_DATA..tbPatient2"));
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP) VALUES ('26001201', 1)"));
        auto w = loaded<frmInpatientRequestEntry>();
        QVERIFY(!w->grdInput->isVisible());
        QVERIFY(!w->cmdSaveNext->isEnabled());
        QCOMPARE(w->grdInput->Rows(), 2);
        QCOMPARE(w->grdInput->Get_CellText(0, 2), QStringLiteral("Exam Description"));
        QCOMPARE(w->cboDialysis->count(), 3);
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
        enter(w->txtRequestEntry[0]);
        QCOMPARE(w->lblRequestEntry[0]->text(), QStringLiteral("100231"));
        QCOMPARE(w->lblRequestEntry[5]->text(), QStringLiteral("DELA CRUZ, JUAN PASCUAL"));
        QCOMPARE(w->lblRequestEntry[3]->text(), QStringLiteral("Married"));
        QCOMPARE(w->lblRequestEntry[6]->text(), QStringLiteral("AC-0101"));
        QCOMPARE(w->txtPhilhealth->text(), QStringLiteral("MEMBER - EMPLOYED"));
        QCOMPARE(w->txtDoctorID->text(), QStringLiteral("D010"));
        QVERIFY(!w->txtRequestEntry[0]->isEnabled());
        QVERIFY(w->grdInput->isVisible());
        QVERIFY(w->fraTable->isEnabled());
        QVERIFY(w->cmdSavePrint->isEnabled());
        QVERIFY(w->txtDoctorID->isEnabled());
        QCOMPARE(w->grdInput->CurrentRow(), 1);
        QCOMPARE(w->grdInput->CurrentColumn(), 1);
        QCOMPARE(w->Patient().roomClass, QStringLiteral("A"));
        QVERIFY(w->lblisVIP_1->isVisible());

        // Cancel drops the entry without a question and waits for the next
        // patient with the exam table hidden.
        ui::ScopedScriptedPrompts prompts;
        w->Lines = {line(QStringLiteral("101"))};
        w->showLines();
        w->cmdCancel->click();
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(w->Lines.isEmpty());
        QCOMPARE(w->grdInput->Get_CellText(1, 1), QString());
        QVERIFY(w->lblRequestEntry[5]->text().isEmpty());
        QVERIFY(w->txtRequestEntry[0]->isEnabled());
        QVERIFY(!w->grdInput->isVisible());
        QCOMPARE(w->lblBatchTotal->text(), QStringLiteral("0.00"));

        // The next patient has no row of registration: no VIP mark.
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001202"));
        enter(w->txtRequestEntry[0]);
        QCOMPARE(w->lblRequestEntry[5]->text(), QStringLiteral("REYES, PEDRO GARCIA"));
        QVERIFY(!w->lblisVIP_1->isVisible());
    }

    void lookUpRefusals_data()
    {
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("unrestricted");
        QTest::addColumn<QString>("personal");
        QTest::addColumn<QString>("title");
        QTest::newRow("closed account") << true << "26001209" << "0" << "0" << "Closed Bill";
        QTest::newRow("billing date") << true << "26001205" << "1" << "0" << "Closed Bill";
        QTest::newRow("cash basis") << true << "26001204" << "0" << "0" << "Message";
        QTest::newRow("cash basis, unrestricted charging") << true << "26001204" << "1" << "0" << "";
        QTest::newRow("personal") << false << "26-0501B" << "0" << "0" << "Personal Account";
        QTest::newRow("personal allowed") << false << "26-0501B" << "0" << "1" << "";
    }
    void lookUpRefusals()
    {
        QFETCH(bool, inpatient);
        QFETCH(QString, typed);
        QFETCH(QString, unrestricted);
        QFETCH(QString, personal);
        QFETCH(QString, title);
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET AllowUnrestrictedCharging = ?, ChargePersonal = ?"), {unrestricted, personal});
        ui::ScopedScriptedPrompts prompts;
        std::unique_ptr<CounterEntryWindow> w;
        QLineEdit* box = nullptr;
        QLabel* name = nullptr;
        if (inpatient) {
            auto in = loaded<frmInpatientRequestEntry>();
            box = in->txtRequestEntry[0];
            name = in->lblRequestEntry[5];
            w = std::move(in);
        } else {
            auto out = loaded<frmOutpatientRequestEntry>();
            box = out->txtRequestEntry_0;
            name = out->lblRequestEntry[3];
            w = std::move(out);
        }
        prompts->clear();
        QTest::keyClicks(box, typed.toLower());
        enter(box);
        if (title.isEmpty()) {
            QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->lastText()));
            QVERIFY(!name->text().isEmpty());
            QVERIFY(!box->isEnabled());
            return;
        }
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().title, title);
        QCOMPARE(prompts->shown().first().icon, ui::Icon::Exclamation);
        QVERIFY(prompts->lastText().contains(QStringLiteral("Please ")));
        QVERIFY(name->text().isEmpty());
        QVERIFY(box->isEnabled());
        QVERIFY(!w->cmdSaveNext->isEnabled());
        QVERIFY(!w->fraTable->isEnabled());
    }

    void lookUpFailureAndBrowse()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        {
            // A failing statement inside the look-up: shown with its
            // description, nothing of the patient filled, the window usable.
            db::ScopedProcedure broken({QStringLiteral("RADIOLOGY.spRadio_GetPHMembership"), 1, 1, false,
                                        [](Connection&, const db::ProcArgs&) -> Recordset { throw DbError(QStringLiteral("membership table offline")); }});
            QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
            enter(w->txtRequestEntry[0]);
            QCOMPARE(prompts->lastText(), QStringLiteral("membership table offline"));
            QVERIFY(w->lblRequestEntry[5]->text().isEmpty());
            QVERIFY(w->txtRequestEntry[0]->isEnabled());
            QVERIFY(w->cmdCancel->isEnabled());
        }
        // The browse button: the search's own list, no package question.
        prompts->clear();
        w->txtRequestEntry[0]->setText(QStringLiteral("26001203"));
        class OnePatient : public suite::IPatientSearch {
        public:
            std::shared_ptr<suite::IPatientSearch> real;
            QString searched = QStringLiteral("(none)");
            bool ValidateAdmission(const QString& text) override
            {
                searched = text;
                const bool ok = real->ValidateAdmission(QStringLiteral("26001203"));
                Admission = real->Admission;
                return ok;
            }
        };
        auto one = std::make_shared<OnePatient>();
        one->real = w->PatientLookup;
        w->PatientLookup = one;
        w->cmdBrowse->click();
        QCOMPARE(one->searched, QString());
        QCOMPARE(w->lblRequestEntry[5]->text(), QStringLiteral("MENDOZA, RAFAEL TORRES"));
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(!w->lblPackage->isVisible());
        QVERIFY(w->grdInput->isVisible());
    }

    void packageQuestion()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        QSignalSpy closed(w.get(), &QDialog::rejected);
        prompts->answer(ui::Answer::Yes);
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001203"));
        enter(w->txtRequestEntry[0]);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Package"));
        QCOMPARE(prompts->lastText(), QStringLiteral("MENDOZA, RAFAEL TORRES is under LAPAROSCOPIC CHOLECYSTECTOMY PACKAGE.\n"
                                                     "Do you want to continue?"));
        QVERIFY(w->lblPackage->isVisible());
        QVERIFY(w->grdInput->isVisible());
        QCOMPARE(closed.count(), 0);

        // No closes the window at once, without the exit question.
        auto other = loaded<frmInpatientRequestEntry>();
        QSignalSpy otherClosed(other.get(), &QDialog::rejected);
        prompts->clear();
        prompts->answer(ui::Answer::No);
        QTest::keyClicks(other->txtRequestEntry[0], QStringLiteral("26001206"));
        enter(other->txtRequestEntry[0]);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(otherClosed.count(), 1);
    }

    void exitQuestion()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        QSignalSpy closed(w.get(), &QDialog::rejected);
        // Escape in a fresh window asks; No leaves it open and usable.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(prompts->lastText(), QStringLiteral("Are you sure you want to exit without saving?"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Message"));
        QCOMPARE(prompts->shown().last().defaultAnswer, ui::Answer::No);
        QCOMPARE(closed.count(), 0);
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
        enter(w->txtRequestEntry[0]);
        QVERIFY(w->grdInput->isVisible());

        // After a posting the window closes without asking ...
        prompts->clear();
        w->SkipExitPrompt = true;
        modMain().LoadExam = std::shared_ptr<clsLoadExam>();
        w->cmdExit->click();
        QVERIFY(prompts->shown().isEmpty());
        QCOMPARE(closed.count(), 1);

        // ... until the next patient is in place: lines typed for them are
        // not dropped without the question.
        auto next = loaded<frmInpatientRequestEntry>();
        QSignalSpy nextClosed(next.get(), &QDialog::rejected);
        next->SkipExitPrompt = true;
        QTest::keyClicks(next->txtRequestEntry[0], QStringLiteral("26001202"));
        enter(next->txtRequestEntry[0]);
        QVERIFY(!next->SkipExitPrompt);
        prompts->answer(ui::Answer::Yes);
        next->cmdExit->click();
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(nextClosed.count(), 1);

        // The out-patient window also arms the question at every activation.
        auto out = loaded<frmOutpatientRequestEntry>();
        out->SkipExitPrompt = true;
        out->Form_Activate();
        QVERIFY(!out->SkipExitPrompt);
        // Either answer of its question leaves it cleared.
        prompts->clear();
        prompts->answer(ui::Answer::No);
        out->cmdExit->click();
        QCOMPARE(prompts->shown().size(), 1);
        QVERIFY(!out->SkipExitPrompt);
    }

    void inpatientDoctorAndKeys()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
        enter(w->txtRequestEntry[0]);
        // Enter in the name box does nothing while the code box holds a code.
        enter(w->txtRequestEntry[1]);
        QVERIFY(m_doctors->searched.isEmpty());
        w->txtDoctorID->setText(QStringLiteral("d010"));
        w->txtDoctorID->setFocus();
        enter(w->txtDoctorID);
        QCOMPARE(w->txtRequestEntry[1]->text(), QStringLiteral("MANALO,JOSE"));
        QCOMPARE(w->txtDoctorID->text(), QStringLiteral("D010"));
        // A doctor not found: the message only when the search says cancelled.
        m_doctors->found = false;
        w->cmdBrowseDoctor->click();
        QVERIFY(prompts->shown().isEmpty());
        m_doctors->cancel = true;
        w->cmdBrowseDoctor->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid Doctor!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Invalid Code"));
        QCOMPARE(w->txtRequestEntry[1]->text(), QStringLiteral("MANALO,JOSE"));

        // Header keys: back-quotes for apostrophes, upper case; remarks keep
        // their case.
        w->txtRequestEntry[1]->clear();
        QTest::keyClicks(w->txtRequestEntry[1], QStringLiteral("o'brien"));
        QCOMPARE(w->txtRequestEntry[1]->text(), QStringLiteral("O`BRIEN"));
        QTest::keyClicks(w->txtRemarks, QStringLiteral("pt's own"));
        QCOMPARE(w->txtRemarks->text(), QStringLiteral("pt`s own"));
    }

    void markupBoxes()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        QVERIFY(w->fraMarkups->isHidden());
        w->cmdMarkUpOption->click();
        QVERIFY(!w->fraMarkups->isHidden());
        w->cmdMarkUpOption->click();
        QVERIFY(w->fraMarkups->isHidden());
        w->cmdMarkUpOption->click();
        QTest::mouseDClick(w->fraMarkups, Qt::LeftButton);
        QVERIFY(w->fraMarkups->isHidden());

        // STAT on the coded lines only; clearing it writes ROUTINE back.
        w->Lines = {line(QStringLiteral("101"), Money::fromCents(12000)), line(QStringLiteral("102"), Money::fromCents(12000)),
                    markups::MarkupLine()};
        w->showLines();
        w->chkStat->setChecked(true);
        QCOMPARE(w->grdInput->Get_CellText(1, 3), QStringLiteral("STAT"));
        QCOMPARE(w->grdInput->Get_CellText(2, 3), QStringLiteral("STAT"));
        QCOMPARE(w->grdInput->Get_CellText(3, 3), QString());
        QVERIFY(w->lblBatchTotal->text().startsWith(QStringLiteral("P ")));
        w->chkStat->setChecked(false);
        QCOMPARE(w->grdInput->Get_CellText(1, 3), QStringLiteral("ROUTINE"));
        QCOMPARE(w->grdInput->Get_CellText(2, 3), QStringLiteral("ROUTINE"));
    }

    void outpatientLookUpAndDoctor()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmOutpatientRequestEntry>();
        QVERIFY(!w->txtDoctorID->isEnabled() && !w->cmdDoctor->isEnabled());
        QTest::keyClicks(w->txtRequestEntry_0, QStringLiteral("26-0502b"));
        QCOMPARE(w->txtRequestEntry_0->text(), QStringLiteral("26-0502B"));
        enter(w->txtRequestEntry_0);
        QVERIFY(prompts->shown().isEmpty());
        QCOMPARE(w->lblRequestEntry[0]->text(), QStringLiteral("AC-0101"));
        QCOMPARE(w->lblRequestEntry[3]->text(), QStringLiteral("TORRES, ELENA BAUTISTA"));
        QCOMPARE(w->lblRequestEntry[4]->text(), QStringLiteral("100238"));
        QCOMPARE(w->lblPatientType->text(), QStringLiteral("PAY  PATIENT"));
        QCOMPARE(w->Patient().civilStatus, QStringLiteral("Single"));
        QVERIFY(w->txtDoctorID->isEnabled() && w->cmdDoctor->isEnabled() && w->cboDialysis->isEnabled());
        // The exam table opens only with the doctor.
        QVERIFY(!w->fraTable->isEnabled());

        // Code "0": a doctor not on the list, typed by name.
        w->txtDoctorName->setText(QStringLiteral("X"));
        w->txtDoctorID->setText(QStringLiteral("0"));
        QVERIFY(w->txtDoctorName->isEnabled());
        QVERIFY(w->txtDoctorName->text().isEmpty());
        QVERIFY(!w->txtDoctorName_Validate());
        QCOMPARE(prompts->lastText(), QStringLiteral("You have to fill-up doctor name first."));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Incomplete data"));
        QTest::keyClicks(w->txtDoctorName, QStringLiteral("dr. cruz"));
        QCOMPARE(w->txtDoctorName->text(), QStringLiteral("DR. CRUZ"));
        enter(w->txtDoctorName);
        QVERIFY(w->fraTable->isEnabled());
        QVERIFY(m_doctors->searched.isEmpty());

        // Another code closes the name box; a code not found still opens
        // the exam table.
        w->txtDoctorID->setText(QStringLiteral("D999"));
        QVERIFY(!w->txtDoctorName->isEnabled());
        w->fraTable->setEnabled(false);
        m_doctors->found = false;
        prompts->clear();
        w->cmdDoctor->click();
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(w->fraTable->isEnabled());
        m_doctors->found = true;
        w->cmdDoctor->click();
        QCOMPARE(w->txtDoctorName->text(), QStringLiteral("DR. JOSE MANALO"));
        QCOMPARE(w->txtDoctorID->text(), QStringLiteral("D010"));

        // F1 in the registration box opens the walk-in registration and
        // leaves the header as it is.
        QStringList opened;
        ui::ScopedModalHandler h([&](QWidget* win) {
            opened << win->objectName();
            return int(QDialog::Rejected);
        });
        w->txtRequestEntry_KeyDown(Qt::Key_F1);
        QCOMPARE(opened, QStringList{QStringLiteral("frmRegisterOPD")});
        QCOMPARE(w->lblRequestEntry[3]->text(), QStringLiteral("TORRES, ELENA BAUTISTA"));

        // Cancel empties the header and the doctor for the next patient.
        w->cmdCancel->click();
        QVERIFY(w->lblRequestEntry[3]->text().isEmpty());
        QVERIFY(w->txtDoctorID->text().isEmpty());
        QVERIFY(w->txtRequestEntry_0->isEnabled());
        QVERIFY(!w->fraTable->isEnabled());
    }

    void studyAccountSearch()
    {
        // The hidden study frame: kind 3 with the filter "V", research
        // studies only.
        const Recordset all = databases::searchAccounts(c(), QString(), QString());
        const Recordset studies = databases::searchAccounts(c(), QString(), QStringLiteral("V"));
        QVERIFY(all.rowCount() > studies.rowCount());
        QCOMPARE(studies.rowCount(), 2);
        QVERIFY(databases::searchAccounts(c(), QStringLiteral("%"), QStringLiteral("V")).isEmpty());
        auto w = loaded<frmInpatientRequestEntry>();
        QVERIFY(w->fraStudy->isHidden());
        class FakeExamSearch : public suite::IExamSearch {
        public:
            QString kind;
            Recordset showSearchForm(int k, const QString&, const QString& second) override
            {
                kind = QStringLiteral("%1 %2").arg(k).arg(second);
                return Recordset({QStringLiteral("AccountNum"), QStringLiteral("Company")},
                                 {{QStringLiteral("AC-0201"), QStringLiteral("DENGUE VACCINE RESEARCH STUDY")}});
            }
        };
        auto search = std::make_shared<FakeExamSearch>();
        modMain().ExamSearch = search;
        w->txtStudyId_KeyDown(13);
        QCOMPARE(search->kind, QStringLiteral("3 V"));
        QCOMPARE(w->txtStudyId->text(), QStringLiteral("AC-0201"));
        QCOMPARE(w->txtStudyName->text(), QStringLiteral("DENGUE VACCINE RESEARCH STUDY"));
    }
};

LAB_TEST_MAIN(TestEntryWindows)
#include "tst_entrywindows.moc"
