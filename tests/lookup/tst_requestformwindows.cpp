// The windows of the request form, its search, the out-patient print list,
// the census and the corrections, driven through their controls on the demo
// hospital.
#include "lookup/corrections.h"
#include "lookup/frmchangespecimen.h"
#include "lookup/frminpatientcensus.h"
#include "lookup/frmpatientinfo.h"
#include "lookup/frmprintopdrequest.h"
#include "lookup/frmrequestform.h"
#include "lookup/frmsearchrequestform.h"
#include "platform/reporting/painter.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "suite/factory.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

// Pinned as the connection's clock in init. The expected census date 12/12/2026 and the age 58 fit
// this moment, so moving it means revisiting both.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// Returns whatever the test put in answer and notes how it was called. The test keeps its own
// shared pointer, so it can change the answer between searches and read the calls afterwards.
class FakeExamSearch : public suite::IExamSearch {
public:
    Recordset answer;
    QStringList asked;
    Recordset showSearchForm(int kind, const QString& text, const QString& second) override
    {
        // One entry per call, for example "5|1|22" for kind 5, text 1 and second 22. The
        // two-string arg fills %2 and %3 in one pass, so a percent mark in the typed text is not
        // expanded again.
        asked << QStringLiteral("%1|%2|%3").arg(kind).arg(text, second);
        return answer;
    }
};

// Accepts any code while found is true and echoes it back with a fixed name, so D013 comes back as
// LIZA FERNANDEZ too. DoctorRecord is filled even when found is false.
class FakeCodeSearch : public suite::ICodeSearch {
public:
    bool found = true;
    void Initialize_Classes() override {}
    bool SearchListing(const QString& text, int) override
    {
        // Trimmed because codes can carry padding: the demo slip shows its doctor as "D010 " with
        // a trailing blank.
        DoctorRecord = Recordset({QStringLiteral("ResultCode"), QStringLiteral("FirstName"), QStringLiteral("LastName")},
                                 {{text.trimmed(), QStringLiteral("LIZA"), QStringLiteral("FERNANDEZ")}});
        return found;
    }
};

// Knows a single patient. Any other text returns false and leaves Admission as it was.
class FakePatientSearch : public suite::IPatientSearch {
public:
    bool InitConnection(const db::ConnectionPtr&, const QString&) override { return true; }
    bool ValidateAdmission(const QString& text) override
    {
        // The comparison is case-sensitive while the test types "dela cruz", so the match also
        // shows that the window passes the text on in upper case.
        if (text != QLatin1String("DELA CRUZ"))
            return false;
        Admission.Idnumber = QStringLiteral("26001201");
        Admission.HospitalNumber = QStringLiteral("100231");
        Admission.AdmissionDate = QDateTime(QDate(2026, 12, 9), QTime(8, 0));
        // The search still returns true, but this flag is false: the patient is found and the
        // account counts as closed, which is the mix the patient window test needs.
        Admission.OkeyLab = false;
        Admission.Room.RoomID = QStringLiteral("201");
        Admission.Patient.LastName = QStringLiteral("DELA CRUZ");
        Admission.Patient.FirstName = QStringLiteral("JUAN");
        Admission.Patient.Sex = QStringLiteral("M");
        Admission.Patient.BloodType = QStringLiteral("O+");
        // Born 12 April 1968, the patient has had the 2026 birthday by 12 December, which gives
        // the 58 checked in the age box.
        Admission.Patient.BirthDate = QDateTime(QDate(1968, 4, 12), QTime(0, 0));
        Admission.Patient.CivilStatus.Description = QStringLiteral("Married");
        Admission.AttendingDoctor1.CompleteName = QStringLiteral("DR. JOSE MANALO");
        return true;
    }
};

} // namespace

// QtTest calls init and cleanup around each test function and each data row, so every case starts
// from a freshly loaded demo hospital and may change it freely. Scripted prompts and a modal
// handler take the user's place; they are set up before the action that opens a prompt or window.
class TestRequestFormWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Usable only between init and cleanup, since m_db is empty outside them.
    Connection& c() { return m_db->conn(); }
    int formRows() { return test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm")); }
    // Counts log entries whose Remarks fit a LIKE pattern. A trailing % matches any ending;
    // without one the whole remark must match.
    int logs(const QString& like)
    {
        return test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE ?"), {like});
    }

private slots:
    // The order matters: the shared module state is cleared before it receives this test's
    // connection and user, and the clock is pinned before the demo data is loaded.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        modMain().CurrentUser = std::make_shared<test::FakeCurrentUser>();
        modMain().HospitalAddress = QStringLiteral("MAHARLIKA HIGHWAY");
        c().pinClock(kNow);
        m_db->loadDemo();
    }
    void cleanup()
    {
        // The module state was given this database's connection, so it is reset before the
        // database itself is destroyed.
        resetModMain();
        m_db.reset();
    }

    // A first print saves the user's rows, shows the form, marks the slip
    // printed and logs; the window then shows the reprint face, and a
    // reprint answered No saves, prints and logs nothing.
    void printThenReprint()
    {
        ui::ScopedScriptedPrompts prompts;
        int viewers = 0;
        QString captionAfterPrint;
        // Called for each modal window, also nested: clicking Print inside the form's own call
        // opens the viewer, which comes back here as a window that is not a frmRequestForm and is
        // counted.
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* form = qobject_cast<frmRequestForm*>(w);
            if (!form) {
                ++viewers;
                return int(QDialog::Accepted);
            }
            // The handler runs instead of a user at the window, so it activates the form itself.
            // False means the form refuses to open.
            if (!form->Form_Activate())
                return int(QDialog::Rejected);
            // QCOMPARE and QVERIFY leave with a plain return on failure, which a lambda returning
            // int cannot compile. The inner void lambda takes that return, and the handler still
            // closes the form.
            [&] {
                QCOMPARE(form->txtCSNum->text(), QStringLiteral("LB2600101"));
                QCOMPARE(form->lines().size(), 3);
                QCOMPARE(form->cmdPrint->text(), QStringLiteral("&Print Request Form"));
                QCOMPARE(form->grdExams->rowCount(), 2);
                form->cmdPrint->click();
                captionAfterPrint = form->cmdPrint->text();
                QVERIFY(form->cmdPrint->isEnabled());
                // Queued before the click, because the click asks its question before it returns.
                prompts->answer(ui::Answer::No);
                form->cmdPrint->click();
            }();
            return int(QDialog::Rejected);
        });
        frmSearchRequestForm::SearchRequestForm(QStringLiteral("LB2600101"), QString());
        // One viewer for two clicks: the first print opened it, the declined reprint opened none.
        QCOMPARE(viewers, 1);
        QCOMPARE(captionAfterPrint, QStringLiteral("Re-Print Request Form"));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm"), QStringLiteral("EmployeeCode = '1001' AND RefNum = 'LB2600101'")), 3);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = 'LB2600101' AND PrintStatus = 'Y'")), 3);
        // The remark starts with the button's caption, ampersand included, so the first print and
        // a reprint can be told apart in the log.
        QCOMPARE(logs(QStringLiteral("&Print Request Form LB2600101-%")), 1);
        QCOMPARE(logs(QStringLiteral("Re-Print%")), 0);
        // All prompts are joined, so the message is found wherever it came in the sequence.
        QVERIFY(prompts->texts().join(QLatin1Char('|')).contains(QLatin1String("A duplicate copy of this request form has already been printed.")));
    }

    // A slip whose requests have results is refused and the window closes; a
    // double-click on such a slip clears the lines and disables Print.
    void slipsWithResults()
    {
        ui::ScopedScriptedPrompts prompts;
        bool refused = false;
        {
            // Stays false if no request form reaches the handler, so the check below also proves
            // that the window got as far as activation. The block ends the handler before the next
            // form is driven directly.
            ui::ScopedModalHandler h([&](QWidget* w) {
                auto* form = qobject_cast<frmRequestForm*>(w);
                refused = form && !form->Form_Activate();
                return int(QDialog::Rejected);
            });
            frmSearchRequestForm::SearchRequestForm(QStringLiteral("LB2600102"), QString());
        }
        QVERIFY(refused);
        QCOMPARE(prompts->lastText(), QStringLiteral("Sorry, but you cannot print requests with result."));

        // Here the form is driven without the search: the patient and slip are set first, then
        // Form_Load, then Form_Activate.
        frmRequestForm form;
        form.Idnumber = QStringLiteral("26001201");
        form.CSNumber = QStringLiteral("LB2600101");
        form.Form_Load();
        QVERIFY(form.Form_Activate());
        QCOMPARE(form.grdExams->item(0, 1)->text(), QStringLiteral("LB2600102"));
        form.grdExams_DblClick(0);
        QCOMPARE(form.txtCSNum->text(), QStringLiteral("LB2600102"));
        QCOMPARE(form.grdRequests->rowCount(), 0);
        QVERIFY(form.lines().isEmpty());
        QVERIFY(!form.cmdPrint->isEnabled());
        // Row 1 is the slip without results, LB2600101; going back to it restores its three lines
        // and enables Print again.
        form.grdExams_DblClick(1);
        QCOMPARE(form.lines().size(), 3);
        QVERIFY(form.cmdPrint->isEnabled());
    }

    void searchMessages_data()
    {
        QTest::addColumn<QString>("chargeSlip");
        QTest::addColumn<QString>("orNumber");
        QTest::addColumn<QString>("message");
        // Blanks alone count as nothing typed, in both boxes.
        QTest::newRow("nothing typed") << "  " << " " << "You should fill-in one of the search categories first.";
        QTest::newRow("unknown slip") << "LB9" << "" << "Request Form not found!";
        QTest::newRow("unknown receipt") << "" << "OR-1" << "Request Form not found!";
    }
    void searchMessages()
    {
        QFETCH(QString, chargeSlip);
        QFETCH(QString, orNumber);
        QFETCH(QString, message);
        ui::ScopedScriptedPrompts prompts;
        bool opened = false;
        // No request form may open in any of these cases; the handler is there only to notice one.
        ui::ScopedModalHandler h([&](QWidget*) { opened = true; return int(QDialog::Rejected); });
        frmSearchRequestForm::SearchRequestForm(chargeSlip, orNumber);
        QVERIFY(!opened);
        QCOMPARE(prompts->lastText(), message);
    }

    // The exam list of a walk-in slip is refused without marking it; an
    // out-patient slip is printed, then marked, and the list shows it so.
    void opdPrintList()
    {
        ui::ScopedScriptedPrompts prompts;
        int viewers = 0;
        ui::ScopedModalHandler h([&](QWidget*) { ++viewers; return int(QDialog::Accepted); });
        // The rows are looked up right after construction, so the constructor itself must fill the
        // list.
        frmPrintOPDRequest w;
        // Finds a slip's row by column 8, or -1 when it is not listed. Rows are looked up by slip
        // each time because their position is not fixed.
        const auto rowOf = [&](const QString& slip) {
            for (int r = 0; r < w.grdList->rowCount(); ++r)
                if (w.grdList->item(r, 8)->text() == slip)
                    return r;
            return -1;
        };
        QVERIFY(rowOf(QStringLiteral("LB2600105")) >= 0);
        QVERIFY(rowOf(QStringLiteral("LB2600101")) < 0);  // in-patients are not listed
        w.grdList->setCurrentCell(rowOf(QStringLiteral("LB2600105")), 1);
        QCOMPARE(w.grdList->item(w.grdList->currentRow(), 2)->text(), QStringLiteral("CASH"));
        w.cmdPrint->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Unable to print. Assessment Slip is not generated from Laboratory Department"));
        QCOMPARE(viewers, 0);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = 'LB2600105' AND PrintStatus = 'Y'")), 0);

        w.grdList->setCurrentCell(rowOf(QStringLiteral("LB2600104")), 1);
        w.cmdPrint->click();
        QCOMPARE(viewers, 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = 'LB2600104' AND PrintStatus = 'Y'")), 2);
        // Looked up again, since printing may have rebuilt the list.
        const int row = rowOf(QStringLiteral("LB2600104"));
        QCOMPARE(w.grdList->item(row, 11)->text(), QStringLiteral("Y"));
        QCOMPARE(w.grdList->item(row, 3)->background().color(), QColor(255, 192, 128));

        // A filter that matches nobody must empty the list, not leave the former rows standing.
        w.txtSearch->setText(QStringLiteral("NOBODY"));
        w.LoadList(w.txtSearch->text());
        QCOMPARE(w.grdList->rowCount(), 0);
    }

    // Ok prints the chosen census and asks before closing; No keeps the
    // window for another print.
    void censusPrintsAndStays()
    {
        ui::ScopedScriptedPrompts prompts;
        int viewers = 0;
        ui::ScopedModalHandler h([&](QWidget*) { ++viewers; return int(QDialog::Accepted); });
        // QPointer turns null if the window deletes itself on closing. The later checks therefore
        // accept either a gone or a hidden window, and the final delete does nothing on null.
        QPointer<frmInPatientCensus> w = new frmInPatientCensus;
        w->show();
        w->optByName->setChecked(true);
        prompts->answer(ui::Answer::No);
        w->cmdDate[0]->click();
        QCOMPARE(viewers, 1);
        QCOMPARE(prompts->lastText(), QStringLiteral("Are you sure you want to exit?"));
        QVERIFY(w && w->isVisible());
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbAdmCensus"), QStringLiteral("Kind = 'A' AND CensusDate = '12/12/2026'")), 9);
        prompts->answer(ui::Answer::Yes);
        // The second button prints nothing, so the viewer count stays at 1; with Yes queued, the
        // same exit question now closes the window.
        w->cmdDate[1]->click();
        QCOMPARE(viewers, 1);
        QVERIFY(!w || !w->isVisible());
        delete w.data();
    }

    // A specimen is taken only after a search confirmed it; the save stores
    // the marked specimens and the changed doctor, then shows the slip again
    // in the view state.
    void correctSpecimenAndDoctor()
    {
        ui::ScopedScriptedPrompts prompts;
        auto exams = std::make_shared<FakeExamSearch>();
        auto codes = std::make_shared<FakeCodeSearch>();
        // Both fakes are in place before the window is built.
        modMain().ExamSearch = exams;
        modMain().CodeSearch = codes;
        frmChangeSpecimen w;
        w.txtCSNum->setText(QStringLiteral("LB2600101"));
        QVERIFY(w.LoadChargeSlip());
        // The first 15 characters are exactly "DELA CRUZ, JUAN"; whatever follows the name in the
        // box is not checked.
        QCOMPARE(w.txtPatientName->text().left(15), QStringLiteral("DELA CRUZ, JUAN"));
        QCOMPARE(w.grdRequests->rowCount(), 3);
        QCOMPARE(w.grdRequests->item(0, 6)->text(), QStringLiteral("Pending"));
        QCOMPARE(w.txtDoctorID->text(), QStringLiteral("D010 "));
        QCOMPARE(w.txtDoctorName->text(), QStringLiteral("DR. LIZA FERNANDEZ"));
        QVERIFY(!w.editState());

        w.cmdEdit->click();
        QVERIFY(w.editState());
        w.grdRequests->setCurrentCell(1, 2);
        // Setting the current cell is not a click, so the click handler is called by hand to bring
        // row 1's specimen into the box.
        w.grdRequests_Click();
        QCOMPARE(w.txtSpecimenId->text(), QStringLiteral("2"));
        // A typed code no search confirmed is refused.
        w.txtSpecimenId->setText(QStringLiteral("99"));
        w.cmdChangeSpec->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid Specimen Code!"));
        // A missing cell and an empty one both mean that no new specimen is marked on the row.
        QVERIFY(!w.grdRequests->item(1, 13) || w.grdRequests->item(1, 13)->text().isEmpty());
        // The search answers 10 although 1 is typed, so the checks on columns 13 and 14 show that
        // the confirmed code is taken, not the typed text.
        exams->answer = Recordset({QStringLiteral("ExamSpecimenID"), QStringLiteral("ExamSpecimen")}, {{QStringLiteral("10"), QStringLiteral("ARTERIAL BLOOD")}});
        w.txtSpecimenId->setText(QStringLiteral("1"));
        w.txtSpecimenId_Enter();
        // The typed text goes along with 22, the item of the selected row, the same ItemID the
        // saved specimen is read back by.
        QCOMPARE(exams->asked.last(), QStringLiteral("5|1|22"));
        w.cmdChangeSpec->click();
        QCOMPARE(w.grdRequests->item(1, 13)->text(), QStringLiteral("10"));
        QCOMPARE(w.grdRequests->item(1, 14)->text(), QStringLiteral("ARTERIAL BLOOD"));

        w.txtDoctorID->setText(QStringLiteral("D013"));
        w.cmdDoctor_Click();
        prompts->answer(ui::Answer::Yes);
        w.cmdSave->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Changes successfully saved!"));
        QCOMPARE(c().scalar(QStringLiteral("SELECT SpecimenID FROM LABORATORY..tbLabMaster WHERE RefNum = 'LB2600101' AND ItemID = '22'")).toString(),
                 QStringLiteral("10"));
        // The doctor changes on all three rows of the slip, while the specimen was marked on one
        // row only.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = 'LB2600101' AND DoctorID = 'D013'")), 3);
        QCOMPARE(logs(QStringLiteral("UPDATE REQUEST SPECIMEN %")), 1);
        QCOMPARE(logs(QStringLiteral("UPDATE Requesting Doctor D013")), 1);
        QVERIFY(!w.editState());
        QCOMPARE(w.grdRequests->item(1, 10)->text(), QStringLiteral("ARTERIAL BLOOD"));
        // After the save the new specimen appears in column 10 and the mark in column 13 is gone,
        // so a second save finds nothing to store.
        QVERIFY(!w.grdRequests->item(1, 13) || w.grdRequests->item(1, 13)->text().isEmpty());

        // Saving again with nothing changed writes nothing.
        w.cmdEdit->click();
        prompts->answer(ui::Answer::Yes);
        w.cmdSave->click();
        // Still the two entries of the first save, one for the specimen and one for the doctor.
        QCOMPARE(logs(QStringLiteral("UPDATE%")), 2);
    }

    // A closed account is told, yet the patient fills the window and
    // prints; a search that finds nothing keeps what was shown.
    void patientInfoClosedAccountPrints()
    {
        ui::ScopedScriptedPrompts prompts;
        // Registered before the window exists, so that its patient search is created as the fake
        // for the length of this test.
        suite::ScopedComponent fake(suite::kPatientSearchClass, [] { return std::make_shared<FakePatientSearch>(); });
        QTemporaryDir dir;
        // Sends direct printing to a temporary folder, which QTemporaryDir removes at the end; the
        // empty path set after printing takes the setting back.
        reporting::setDirectPrintFolder(dir.path());
        frmPatientInfo w;
        QTest::keyClicks(w.txtSearchCriteria, QStringLiteral("dela cruz"));
        QTest::keyClick(w.txtSearchCriteria, Qt::Key_Return);
        QCOMPARE(prompts->lastText(), QStringLiteral("Patient`s account has been closed! Please coordinate with BILLING."));
        QCOMPARE(w.lblPatientName->text(), QStringLiteral("DELA CRUZ, JUAN"));
        QCOMPARE(w.txtInfo[5]->text(), QStringLiteral("58"));
        QCOMPARE(w.txtInfo[10]->text(), QString());
        w.txtSearchCriteria->setText(QStringLiteral("NOBODY"));
        w.cmdSearch_Click();
        // The admission number from the first search is still there after the failed one.
        QCOMPARE(w.txtInfo[4]->text(), QStringLiteral("26001201"));
        const QString file = w.cmdPrint_Click();
        reporting::setDirectPrintFolder(QString());
        QVERIFY(w.rtfInfos->toPlainText().contains(QLatin1String("NAME: DELA CRUZ, JUAN          BLOOD TYPE : O+")));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with these four bytes, so this tells a real document from an empty or
        // foreign file.
        QVERIFY(pdf.read(4) == "%PDF");
        prompts->answer(ui::Answer::No);
        w.cmdClose->click();
        QVERIFY(prompts->lastText() == QStringLiteral("Are you sure you want to exit?"));
    }

    // Each field's text is its own index, so the expected block shows which index lands where: F8
    // is the blood type, F11 the room, F12 the doctor. Fields 0, 1, 2, 9 and 10 are not printed,
    // and the name comes from the second argument. Spacing and CRLF line ends are compared
    // exactly.
    void patientInfoBlock()
    {
        QStringList f;
        for (int i = 0; i < 13; ++i)
            f << QStringLiteral("F%1").arg(i);
        QCOMPARE(lookup::patientInfoPrintText(f, QStringLiteral("PATIENT NAME")),
                 QStringLiteral("     NAME: PATIENT NAME          BLOOD TYPE : F8\r\n\r\n"
                                "     HOSP. # : F3               ROOM : F11               ADM. # : F4\r\n"
                                "     SEX : F6               AGE : F5               STATUS : F7\r\n\r\n"
                                "     DOCTOR : F12\r\n"));
    }
};

// The moc include after it is needed because a class with Q_OBJECT is defined in this source file,
// not in a header.
LAB_TEST_MAIN(TestRequestFormWindows)
#include "tst_requestformwindows.moc"
