// The histopathology request window driven through its controls on the demo
// hospital: a patient of each kind, a new request of each form saved and
// printed, the look-up refusals, the frames that follow the patient, the
// retrieval through the request picker, a failed save that keeps the
// user's work, and the exit question.
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "lookup/pickers.h"
#include "platform/ui/boxlimit.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "results/pathology/frmcytology.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

class FakePatientSearch : public suite::IPatientSearch {
public:
    bool billed = false;
    bool okeyLab = true;
    bool ValidateAdmission(const QString& text) override
    {
        if (text != QLatin1String("DELA CRUZ"))
            return false;
        Admission.Idnumber = QStringLiteral("26001201");
        Admission.HospitalNumber = QStringLiteral("100231");
        Admission.BillingDate = billed ? QDateTime(QDate(2026, 12, 11), QTime(9, 0)) : QDateTime();
        Admission.OkeyLab = okeyLab;
        return true;
    }
};

} // namespace

class TestCytologyWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<FakePatientSearch> m_patients;
    Connection& c() { return m_db->conn(); }
    int stored(const char* table) { return test::countRows(c(), QStringLiteral("LABORATORY..") + QLatin1String(table)); }

    static void lookUp(frmCytology& w, int patientType, const QString& text)
    {
        w.cboPatientType->setCurrentIndex(patientType);
        w.txtIdNum->setText(text);
        QTest::keyClick(w.txtIdNum, Qt::Key_Return);
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        modMain().CurrentUser = std::make_shared<test::FakeCurrentUser>();
        m_patients = std::make_shared<FakePatientSearch>();
        modMain().PatientSearch = m_patients;
        modMain().HospitalAddress = QStringLiteral("MAHARLIKA HIGHWAY");
        c().pinClock(kNow);
        m_db->loadDemo();
    }
    void cleanup()
    {
        resetModMain();
        m_patients.reset();
        m_db.reset();
    }

    // Each patient kind is taken, and each form saves under a new number of
    // its series, prints its own template under the one caption and closes
    // the window without the exit question.
    void newRequest_data()
    {
        QTest::addColumn<int>("patientType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("formType");
        QTest::addColumn<QString>("hospNum");
        QTest::addColumn<QString>("number");
        QTest::newRow("walk-in, cytology") << 0 << "W1" << 0 << "W1" << "CYT000002";
        QTest::newRow("out-patient, surgical") << 1 << "26-0501B" << 1 << "100234" << "SUR000002";
        QTest::newRow("confined, renal") << 2 << "DELA CRUZ" << 2 << "100231" << "REN000002";
        QTest::newRow("regular, cytology") << 3 << "100234" << 0 << "100234" << "CYT000002";
    }
    void newRequest()
    {
        QFETCH(int, patientType);
        QFETCH(QString, typed);
        QFETCH(int, formType);
        QFETCH(QString, hospNum);
        QFETCH(QString, number);
        ui::ScopedScriptedPrompts prompts;
        QStringList viewers;
        ui::ScopedModalHandler h([&](QWidget* v) {
            viewers << v->windowTitle();
            return int(QDialog::Accepted);
        });
        frmCytology w;
        w.Form_Load();
        w.show();
        QVERIFY(w.fraCytology->isVisible());
        QVERIFY(!w.txtControlNum->isEnabled());
        w.cboFormType->setCurrentIndex(formType);
        lookUp(w, patientType, typed);
        QCOMPARE(w.txtHospNum->text(), hospNum);
        QVERIFY(!w.txtName->text().isEmpty());
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(w.fraSurgical->isEnabled());
        QPlainTextEdit* box = formType == 0 ? w.txtSpecimen : formType == 1 ? w.txtTissue : w.renalBox(clsRenalBiopsyRequest::RenalTissue);
        QTest::keyClicks(box, QStringLiteral("PATIENT'S SPECIMEN"));
        QCOMPARE(box->toPlainText(), QStringLiteral("PATIENT`S SPECIMEN"));
        // LAB_WRITE_SCREENSHOTS=<folder> keeps a picture of each form to look at.
        const QString shots = qEnvironmentVariable("LAB_WRITE_SCREENSHOTS");
        if (!shots.isEmpty())
            w.grab().save(QStringLiteral("%1/frmCytology_%2.png").arg(shots).arg(formType));
        const char* table = formType == 0 ? "tbLabCytologyRequest" : formType == 1 ? "tbLabSurgicalRequest" : "tbLabRenalRequest";
        const int before = stored(table);
        w.cmdSave->click();
        QCOMPARE(prompts->shown().size(), 0);
        QCOMPARE(stored(table), before + 1);
        QCOMPARE(w.txtControlNum->text(), number);
        QCOMPARE(viewers, QStringList{QStringLiteral("Cytology Request Form")});
        QVERIFY(w.saved());
        QVERIFY(!w.isVisible());
        const Recordset printed = c().call(QStringLiteral("Lab_HistopathDLL_RequestForm"), {QString::number(formType), number});
        QCOMPARE(printed.first().text(QStringLiteral("HospNum")), hospNum);
    }

    // Each box of a form filled to the most it takes (a specimen described at
    // length among them) is saved and read back whole: no box lets a person
    // type what its column would refuse.
    void fullBoxesAreSavedWhole_data()
    {
        QTest::addColumn<int>("formType");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("cytology") << 0 << "tbLabCytologyRequest" << "ControlNum";
        QTest::newRow("surgical") << 1 << "tbLabSurgicalRequest" << "ControlNum";
        QTest::newRow("renal") << 2 << "tbLabRenalRequest" << "RenalNum";
    }
    void fullBoxesAreSavedWhole()
    {
        QFETCH(int, formType);
        QFETCH(QString, table);
        QFETCH(QString, key);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler h([](QWidget*) { return int(QDialog::Accepted); });
        frmCytology w;
        w.Form_Load();
        w.show();
        w.cboFormType->setCurrentIndex(formType);
        lookUp(w, 2, QStringLiteral("DELA CRUZ"));
        QWidget* frame = formType == 0 ? w.fraCytology : formType == 1 ? w.fraSurgical : w.fraRenalBiopsy;
        QHash<QString, QString> typed;  // column -> text
        for (QPlainTextEdit* box : frame->findChildren<QPlainTextEdit*>()) {
            const QString column = ui::heldColumn(box).section(QLatin1Char('.'), -1);
            QVERIFY2(!column.isEmpty() && ui::heldLength(box) > 0, qPrintable(box->objectName()));
            // One letter past the limit, as a paste would bring it.
            box->setPlainText(QString(ui::heldLength(box), QLatin1Char(char('A' + typed.size() % 26))) + QLatin1Char('Z'));
            QCOMPARE(box->toPlainText().size(), ui::heldLength(box));
            typed.insert(column, box->toPlainText());
        }
        QVERIFY(typed.size() >= 5);
        w.cmdSave->click();
        QCOMPARE(prompts->shown().size(), 0);
        QVERIFY(w.saved());
        const Recordset rs = c().query(QStringLiteral("SELECT * FROM LABORATORY..%1 WHERE %2 = ?").arg(table, key), {w.txtControlNum->text()});
        QCOMPARE(rs.rowCount(), 1);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QVERIFY2(rs.first().text(it.key()) == it.value(), qPrintable(it.key()));
    }

    // An out-patient picked from the list and billed today is refused with
    // "Closed Bill"; one billed on another day is taken. A billed admission,
    // or one the laboratory may not charge, is silently not taken.
    void lookUpRefusals()
    {
        ui::ScopedScriptedPrompts prompts;
        lookup::Pickers p = lookup::pickers();
        p.registeredOutpatients = [](const QString&) { return lookup::Pick{true, QStringLiteral("26-0501B")}; };
        lookup::ScopedPickers picked(p);
        frmCytology w;
        w.Form_Load();
        c().execute(QStringLiteral("UPDATE PATIENT_DATA..tbOutPatient SET BillingDate = ? WHERE IdNum = '26-0501B'"), {kNow});
        lookUp(w, 1, QStringLiteral("GARCIA"));
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Closed Bill"));
        QVERIFY(prompts->lastText().startsWith(QLatin1String("Cannot post charges because the patient's account has already been closed. ")));
        QVERIFY(w.txtHospNum->text().isEmpty());
        QVERIFY(!w.cmdSave->isEnabled());

        c().execute(QStringLiteral("UPDATE PATIENT_DATA..tbOutPatient SET BillingDate = ? WHERE IdNum = '26-0501B'"), {kNow.addDays(-3)});
        lookUp(w, 1, QStringLiteral("GARCIA"));
        QCOMPARE(w.txtHospNum->text(), QStringLiteral("100234"));

        prompts->clear();
        m_patients->billed = true;
        lookUp(w, 2, QStringLiteral("DELA CRUZ"));
        QVERIFY(w.txtHospNum->text().isEmpty());
        m_patients->billed = false;
        m_patients->okeyLab = false;
        lookUp(w, 2, QStringLiteral("DELA CRUZ"));
        QVERIFY(w.txtHospNum->text().isEmpty());
        QCOMPARE(prompts->shown().size(), 0);
    }

    // The surgical frame and the save button follow the hospital number; a
    // new patient clears the cytology and surgical forms but keeps the renal
    // form; changing the form type clears them all. A physician coded "0"
    // is typed by name.
    void framesFollowThePatient()
    {
        frmCytology w;
        w.Form_Load();
        w.show();
        QVERIFY(!w.fraSurgical->isEnabled());
        QVERIFY(!w.cmdSave->isEnabled());
        lookUp(w, 1, QStringLiteral("26-0501B"));
        QVERIFY(w.fraSurgical->isEnabled());
        w.txtSpecimen->setPlainText(QStringLiteral("URINE"));
        w.txtTissue->setPlainText(QStringLiteral("SKIN"));
        w.renalBox(clsRenalBiopsyRequest::DonorName)->setPlainText(QStringLiteral("DONOR"));
        w.PreCytology->setChecked(true);
        QVERIFY(w.dtpPreCytology->isEnabled());

        w.txtIdNum->setText(QStringLiteral("OTHER"));
        QVERIFY(w.txtSpecimen->toPlainText().isEmpty());
        QVERIFY(w.txtTissue->toPlainText().isEmpty());
        QVERIFY(!w.PreCytology->isChecked());
        QVERIFY(!w.dtpPreCytology->isEnabled());
        QCOMPARE(w.renalBox(clsRenalBiopsyRequest::DonorName)->toPlainText(), QStringLiteral("DONOR"));
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(!w.fraSurgical->isEnabled());

        w.cboFormType->setCurrentIndex(2);
        QVERIFY(w.fraRenalBiopsy->isVisible());
        QVERIFY(!w.fraCytology->isVisible());
        QVERIFY(w.renalBox(clsRenalBiopsyRequest::DonorName)->toPlainText().isEmpty());

        w.txtdrID->setText(QStringLiteral("0"));
        QVERIFY(w.txtDRName->isEnabled());
        QVERIFY(w.txtDRName->text().isEmpty());

        ui::ScopedScriptedPrompts prompts;
        prompts->answer(ui::Answer::No);
        w.cmdClose->click();
        QVERIFY(w.isVisible());
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Exit without saving"));
        prompts->answer(ui::Answer::Yes);
        w.cmdClose->click();
        QVERIFY(!w.isVisible());
    }

    // Retrieval: the picker lists the patient's requests, finds as one
    // types, and the picked request loads whole; saving it again keeps its
    // number. A cancelled picker retrieves nothing.
    void retrieveAndSaveAgain()
    {
        ui::ScopedScriptedPrompts prompts;
        modMain().PickedPathologyRequestNo = QStringLiteral("CYT000001");
        bool cancel = true;
        int viewers = 0;
        QStringList listed;
        ui::ScopedModalHandler h([&](QWidget* v) {
            auto* picker = qobject_cast<frmSearchRequests*>(v);
            if (!picker) {
                ++viewers;
                return int(QDialog::Accepted);
            }
            // A cancel never hands back the earlier pick.
            [&] { QVERIFY(modMain().PickedPathologyRequestNo.isEmpty()); }();
            for (int r = 0; r < picker->grdTable->rowCount(); ++r)
                listed << picker->grdTable->item(r, 0)->text();
            if (cancel) {
                picker->cmdClose->click();
                return int(QDialog::Rejected);
            }
            QTest::keyClicks(picker->txtSearch, QStringLiteral("cyt0"));
            [&] {
                QCOMPARE(picker->txtSearch->text(), QStringLiteral("CYT0"));
                QCOMPARE(picker->grdTable->currentRow(), 0);
                QVERIFY(picker->grdTable->isColumnHidden(2));
            }();
            picker->cmdSelect->click();
            return int(QDialog::Accepted);
        });
        frmCytology w;
        w.EditMode = true;
        w.Form_Load();
        w.show();
        QVERIFY(w.txtControlNum->isEnabled());
        lookUp(w, 2, QStringLiteral("DELA CRUZ"));
        QTest::keyClick(w.txtControlNum, Qt::Key_Return);
        QCOMPARE(listed, QStringList{QStringLiteral("CYT000001")});
        QVERIFY(w.txtSpecimen->toPlainText().isEmpty());
        QCOMPARE(prompts->shown().size(), 0);

        cancel = false;
        QTest::keyClick(w.txtControlNum, Qt::Key_Return);
        QCOMPARE(w.txtControlNum->text(), QStringLiteral("CYT000001"));
        QCOMPARE(w.txtSpecimen->toPlainText(), QStringLiteral("PLEURAL FLUID, 50 ML"));
        QVERIFY(w.PreCytology->isChecked());
        QCOMPARE(w.txtHospNum->text(), QStringLiteral("100231"));
        QCOMPARE(modMain().PickedPathologyFormType, QStringLiteral("0"));

        w.txtRemarks->setPlainText(QStringLiteral("REPEAT"));
        w.cmdSave->click();
        QCOMPARE(viewers, 1);
        QCOMPARE(stored("tbLabCytologyRequest"), 1);
        QCOMPARE(c().scalar(QStringLiteral("SELECT Remarks FROM LABORATORY..tbLabCytologyRequest WHERE ControlNum = 'CYT000001'")).toString(),
                 QStringLiteral("REPEAT"));
    }

    // A patient without a request of the chosen form: "No items found",
    // then the exit question, whose No keeps the window.
    void retrieveWithoutRequests()
    {
        ui::ScopedScriptedPrompts prompts;
        frmCytology w;
        w.EditMode = true;
        w.Form_Load();
        w.show();
        lookUp(w, 1, QStringLiteral("26-0501B"));
        prompts->answer(ui::Answer::Ok);
        prompts->answer(ui::Answer::No);
        QTest::keyClick(w.txtControlNum, Qt::Key_Return);
        QCOMPARE(prompts->shown().size(), 2);
        QCOMPARE(prompts->shown()[0].title, QStringLiteral("No items found"));
        QVERIFY(prompts->shown()[0].text.startsWith(QLatin1String("There are no existing Cytology Examination Request yet. ")));
        QCOMPARE(prompts->shown()[1].title, QStringLiteral("Exit without saving"));
        QVERIFY(w.isVisible());
    }

    // A save the server rejects says "Error: " and its text, prints
    // nothing and leaves the window open with what was typed.
    void failedSaveKeepsTheWork()
    {
        ScopedProcedure rejecting({QStringLiteral("LABORATORY.Lab_RequestForm_Surgical_SaveRequest"), 14, 14, true,
                                   [](Connection&, const ProcArgs&) -> Recordset { throw DbError(QStringLiteral("disk full")); }});
        ui::ScopedScriptedPrompts prompts;
        int viewers = 0;
        ui::ScopedModalHandler h([&](QWidget*) {
            ++viewers;
            return int(QDialog::Accepted);
        });
        frmCytology w;
        w.Form_Load();
        w.show();
        w.cboFormType->setCurrentIndex(1);
        lookUp(w, 1, QStringLiteral("26-0501B"));
        w.txtQuestions->setPlainText(QStringLiteral("MALIGNANT?"));
        w.cmdSave->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Error: disk full"));
        QCOMPARE(viewers, 0);
        QVERIFY(w.isVisible());
        QVERIFY(!w.saved());
        QCOMPARE(w.txtQuestions->toPlainText(), QStringLiteral("MALIGNANT?"));
        QCOMPARE(w.txtControlNum->text(), QStringLiteral("SUR000002"));
        QCOMPARE(stored("tbLabSurgicalRequest"), 1);
        prompts->answer(ui::Answer::Yes);
        w.close();
    }

    // The urinalysis grid lays the listing out and its transposed copy
    // below it: m result columns give m + 1 rows.
    void tabularUrinalysis()
    {
        frmTabularResult w;
        w.Form_Load();
        QCOMPARE(w.windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(w.MSHFlexGrid1->rowCount(), 1);
        QCOMPARE(w.MSHFlexGrid2->rowCount(), w.MSHFlexGrid1->columnCount() + 1);
        QCOMPARE(w.MSHFlexGrid2->columnCount(), w.MSHFlexGrid1->rowCount() + 1);
        QCOMPARE(w.MSHFlexGrid2->item(3, 1)->text(), QStringLiteral("YELLOW"));
    }
};

LAB_TEST_MAIN(TestCytologyWindow)
#include "tst_cytologywindow.moc"
