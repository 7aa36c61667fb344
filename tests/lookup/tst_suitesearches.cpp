// The suite's patient search and code search on the patient tables, and the
// demo hospital's patients as the look-ups find them.
#include "databases/databases.h"
#include "lookup/patientinfo.h"
#include "lookup/patientrecord.h"
#include "lookup/patientsearch.h"
#include "platform/ui/modalrunner.h"
#include "session/modmain.h"
#include "suite/codesearch_component.h"
#include "suite/patientsearch.h"
#include "suite/picklist.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {
// Picks the list row whose first column is the code; empty code: Cancel.
ui::ModalHandler pickInList(QString* code, int* shown)
{
    // Both pointers are read each time a window shows, so a test can change code between two
    // searches without installing a new handler. The pointed-to variables must outlive the
    // handler.
    return [code, shown](QWidget* w) {
        ++*shown;
        auto* list = qobject_cast<suite::frmPickList*>(w);
        // Any other window is refused, but it has already been counted in shown, so an unexpected
        // window still upsets the counts the tests compare.
        if (!list)
            return int(QDialog::Rejected);
        for (int r = 0; r < list->grdList->rowCount(); ++r)
            if (!code->isEmpty() && list->grdList->item(r, 0)->text() == *code) {
                // pickCurrent takes no row, so the matching row has to be made current first.
                list->grdList->setCurrentCell(r, 0);
                list->pickCurrent();
                return int(QDialog::Accepted);
            }
        // Reached when code is empty or when no row carries it; the search then sees a cancelled
        // list.
        list->reject();
        return int(QDialog::Rejected);
    };
}
} // namespace

// Checks how the suite's two searches turn typed text into a record: taken directly, picked from a
// list, or refused. Before each test, init builds a new database with a few towns, doctors and
// admissions and hands its connection to the session; cleanup takes both down again. The tests
// steer the pick list through pickInList, setting the code to choose and comparing how often a
// window was shown. The last test replaces the seeded rows with the demo data and runs the look-up
// classes on that instead.
class TestSuiteSearches : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Usable only between init and cleanup, while m_db holds a database.
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // Code that reaches the database through the session must see the same rows that the test
        // inserts through c().
        modMain().Connection = m_db->connection();
        // The fixed time lies two hours after the latest date filed below, the billing at 08:00 on
        // the same day.
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoZipCode (ZipCode, Town, Province) VALUES "
                                   "('3106', 'SAN ISIDRO', 'NUEVA ECIJA'), ('3100', 'CABANATUAN CITY', 'NUEVA ECIJA'), ('2300', 'TARLAC CITY', 'TARLAC')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Pathologist) VALUES "
                                   "('D001', 'OCAMPO', 'CARMELITA', 'B', 1), ('D010', 'MANALO', 'JOSE', 'P', 0)"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID, RoomDescription, RoomClassID, StationID) VALUES ('201', 'ROOM 201', 'B', '2W')"));
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbAccount (AccountNum, Company) VALUES ('AC-1', 'PHILHEALTH')"));
        // The two patients share a last name, so "DELA CRUZ" is ambiguous while "DELA CRUZ, MARIA"
        // is not. One civil status is NULL and the other is '2', to cover both the missing and the
        // coded value.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus, BloodType) VALUES "
                                   "('100231', 'DELA CRUZ', 'JUAN', 'P', 'M', ?, NULL, 'O+'), ('100232', 'DELA CRUZ', 'MARIA', 'L', 'F', ?, '2', 'A+')"),
                    {QDateTime(QDate(1968, 4, 12), QTime(0, 0)), QDateTime(QDate(1975, 9, 3), QTime(0, 0))});
        // The admissions are opposites: the first has a doctor, no billing date and OkeyLab 1, the
        // second no doctor, a billing date and OkeyLab 0. The three dates fill the question marks
        // in order: first admission, second admission, second billing.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, BillingDate, RoomID, AccountNum, DoctorID, OkeyLab) VALUES "
                                   "('26001201', '100231', ?, NULL, '201', 'AC-1', 'D010', 1), ('26001202', '100232', ?, ?, '201', 'AC-1', NULL, 0)"),
                    {QDateTime(QDate(2026, 12, 10), QTime(9, 0)), QDateTime(QDate(2026, 12, 11), QTime(9, 0)), QDateTime(QDate(2026, 12, 12), QTime(8, 0))});
    }
    void cleanup()
    {
        // The session is reset while the database still exists, because its Connection came from
        // m_db.
        resetModMain();
        m_db.reset();
    }

    void codeSearch()
    {
        suite::clsCodeSearch cs;
        cs.Connection = m_db->connection();
        QString code;
        int shown = 0;
        ui::ScopedModalHandler h(pickInList(&code, &shown));
        cs.SearchMode = true;
        // A code on file is taken without the list.
        QVERIFY(cs.SearchListing(QStringLiteral("3106"), suite::ICodeSearch::kAddresses));
        // code is still empty here, so a list would have been cancelled; the zero shows that none
        // was opened.
        QCOMPARE(shown, 0);
        QCOMPARE(cs.AddressRecord.first().text(QStringLiteral("Town")), QStringLiteral("SAN ISIDRO"));
        // A text that matches nothing answers false at once.
        QVERIFY(!cs.SearchListing(QStringLiteral("9999"), suite::ICodeSearch::kAddresses));
        QCOMPARE(shown, 0);
        // No match and a cancelled list both answer false; Cancelled is what tells them apart.
        QVERIFY(!cs.Cancelled);
        // A town name opens the list of the matches.
        code = QStringLiteral("3100");
        // Only one seeded town matches, yet the list still opens: a single match by name is not
        // taken directly as a match by code is.
        QVERIFY(cs.SearchListing(QStringLiteral("CABANATUAN"), suite::ICodeSearch::kAddresses));
        QCOMPARE(shown, 1);
        QCOMPARE(cs.AddressRecord.first().text(QStringLiteral("ResultCode")), QStringLiteral("3100"));
        // Cancelled: false, and the last address stays.
        code.clear();
        // Empty text is not treated as "no match": it leads to the list, which the handler cancels
        // because code is empty.
        QVERIFY(!cs.SearchListing(QString(), suite::ICodeSearch::kAddresses));
        QVERIFY(cs.Cancelled);
        QCOMPARE(cs.AddressRecord.first().text(QStringLiteral("ResultCode")), QStringLiteral("3100"));
        // Doctors by code and by name; sections.
        QVERIFY(cs.SearchListing(QStringLiteral("d010"), suite::ICodeSearch::kDoctors));
        QCOMPARE(cs.DoctorRecord.first().text(QStringLiteral("LastName")), QStringLiteral("MANALO"));
        QCOMPARE(cs.DoctorRecord.first().text(QStringLiteral("ResultCode")), QStringLiteral("D010"));
        code = QStringLiteral("D001");
        QVERIFY(cs.SearchListing(QStringLiteral("ocampo"), suite::ICodeSearch::kDoctors));
        QCOMPARE(cs.DoctorRecord.first().text(QStringLiteral("FirstName")), QStringLiteral("CARMELITA"));
        // Laboratory exams (kind 18): the record carries the exam's form code.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, Form, RateA) VALUES ('CHEM8', 'CHEMISTRY PANEL', 'C', 800)"));
        QVERIFY(cs.SearchListing(QStringLiteral("chem8"), suite::ICodeSearch::kLabExams));
        QCOMPARE(cs.LABExamRecord.first().text(QStringLiteral("Form")), QStringLiteral("C"));
        QCOMPARE(cs.LABExamRecord.first().text(QStringLiteral("LabExam")), QStringLiteral("CHEMISTRY PANEL"));
        // The list always shows when SearchMode is off.
        cs.SearchMode = false;
        code = QStringLiteral("3106");
        // shown has been adding up since the start of the test, so only the difference tells
        // whether this search opened the list.
        const int before = shown;
        QVERIFY(cs.SearchListing(QStringLiteral("3106"), suite::ICodeSearch::kAddresses));
        QCOMPARE(shown, before + 1);
    }

    void patientSearch()
    {
        suite::clsPatientSearch ps;
        QVERIFY(ps.InitConnection(m_db->connection(), QStringLiteral("APPSERVER")));
        // The spaces around the number must not keep the admission from being found.
        QVERIFY(ps.openadmission(QStringLiteral(" 26001201 ")));
        QCOMPARE(ps.Admission.HospitalNumber, QStringLiteral("100231"));
        QCOMPARE(ps.Admission.Room.RoomClassID, QStringLiteral("B"));
        QCOMPARE(ps.Admission.Room.StationID, QStringLiteral("2W"));
        QCOMPARE(ps.Admission.Account.Company, QStringLiteral("PHILHEALTH"));
        // JUAN's civil status is NULL in tbMaster, and a missing status reads as "Single".
        QCOMPARE(ps.Admission.Patient.CivilStatus.Description, QStringLiteral("Single"));
        QCOMPARE(ps.Admission.Patient.BirthDate.date(), QDate(1968, 4, 12));
        QCOMPARE(ps.Admission.AttendingDoctor1.Code, QStringLiteral("D010"));
        QVERIFY(!ps.Admission.BillingDate.isValid());
        QVERIFY(ps.Admission.OkeyLab);
        // A failed look-up empties Admission, so the previous patient's data cannot be taken for
        // the new one. The code search differs: it keeps its last address after a cancel.
        QVERIFY(!ps.openadmission(QStringLiteral("99999999")));
        QCOMPARE(ps.Admission.Idnumber, QString());

        // By name: one admission is taken; several open the list.
        QString code = QStringLiteral("26001202");
        int shown = 0;
        ui::ScopedModalHandler h(pickInList(&code, &shown));
        QVERIFY(ps.ValidateAdmission(QStringLiteral("DELA CRUZ, MARIA")));
        QCOMPARE(shown, 0);
        QCOMPARE(ps.Admission.Idnumber, QStringLiteral("26001202"));
        QVERIFY(ps.Admission.BillingDate.isValid());
        QVERIFY(!ps.Admission.OkeyLab);
        // Both admissions match the bare last name, so the list opens, and the handler picks
        // 26001202, which is MARIA's.
        QVERIFY(ps.ValidateAdmission(QStringLiteral("DELA CRUZ")));
        QCOMPARE(shown, 1);
        QCOMPARE(ps.Admission.Patient.FirstName, QStringLiteral("MARIA"));
        code.clear();
        QVERIFY(!ps.ValidateAdmission(QStringLiteral("DELA CRUZ")));

        // This takes the hospital number, not the admission number, and fills PatientMaster rather
        // than Admission. Status '2' reads as "Married".
        QVERIFY(ps.LoadPatient(QStringLiteral("100232")));
        QCOMPARE(ps.PatientMaster.CivilStatus.Description, QStringLiteral("Married"));
        QCOMPARE(ps.PatientMaster.BloodType, QStringLiteral("A+"));
        QVERIFY(!ps.LoadPatient(QStringLiteral("1")));
        QCOMPARE(ps.PatientMaster.LastName, QString());
    }

    void demoPatientsAreFound()
    {
        // The rows from init are dropped with their database, so the demo data is loaded into a
        // new one.
        m_db.reset();
        m_db = std::make_unique<test::TestDatabase>();
        // The look-up classes below are given no connection, so the session has to point at the
        // new database before they are used.
        modMain().Connection = m_db->connection();
        m_db->loadDemo();
        lookup::ScopedPickers none({});
        clsOutpatientSearch opd;
        QVERIFY(opd.ValidatePatient(QStringLiteral("26-0501B")));
        QCOMPARE(opd.Company(), QStringLiteral("PERSONAL"));
        clsGetPatientInfo info;
        QVERIFY(info.GetPatientInfo(QStringLiteral("26001203")));
        QVERIFY(!info.PackageID().isEmpty());
        clsCashPatientSearch cash;
        QVERIFY(cash.ValidatePatient(QStringLiteral("W1"), false));
        // These are lower bounds, so further doctors or registrations in the demo data do not
        // break the checks.
        QVERIFY(c().call(QStringLiteral("Lab_SearchDoctor"), {QStringLiteral("2"), QString()}).rowCount() >= 3);
        QVERIFY(c().call(QStringLiteral("spGlobal_RegisteredER"), {QStringLiteral("1"), QStringLiteral("0"), QString()}).rowCount() >= 3);
        // opd still holds the patient validated at the start of the test; the searches made since
        // through other objects have not changed it.
        QCOMPARE(lookup::PatientCategory(opd.Idnumber()), QStringLiteral("REGULAR-PATIENT"));
    }
};

LAB_TEST_MAIN(TestSuiteSearches)
#include "tst_suitesearches.moc"
