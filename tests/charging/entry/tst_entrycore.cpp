// The counter entry's look-ups without windows: which admissions and
// registrations may be charged, the header values of an accepted patient,
// bad input, the readers of the header and the exam table's set-up.
#include "charging/common/entrylookup.h"
#include "charging/common/entrysetup.h"
#include "lookup/patientsearch.h"
#include "lookup/pickers.h"
#include "session/modmain.h"
#include "suite/patientsearch.h"
#include "support/fakes.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::entry;

namespace {
// The day is spelled out again in the rows for bills of today and yesterday and in the weekday
// test, so moving this clock means changing those expectations with it.
const QDateTime kNow(QDate(2026, 12, 9), QTime(10, 0));  // a Wednesday
}

// Qt Test runs init() before and cleanup() after each test function, and again for each data row.
// A row may therefore rewrite the set-up table or a patient's record without the next row seeing
// it.
class TestEntryCore : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Dereferences m_db, so it may be called only between init() and cleanup().
    db::Connection& c() { return m_db->conn(); }

    // Leaves the set-up table with exactly one row. An empty QVariant is stored as NULL, which
    // lets the tests tell a switch that was not filled in from one set to 0.
    void setupRow(const QVariant& chargePersonal, const QVariant& unrestricted)
    {
        c().execute(QStringLiteral("DELETE FROM Laboratory..tbLabSetUp"));
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (ChargePersonal, AllowUnrestrictedCharging) VALUES (?, ?)"),
                    {chargePersonal, unrestricted});
    }

private slots:
    void init()
    {
        // The session object is global and outlives a test, so it is emptied before the new
        // database is put into it.
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(kNow);
        m_db->loadDemo();
        // GetDefaultPathologist() and lookUpRegistration() are given no connection, so the session
        // must hold the test database before either is called.
        modMain().Connection = m_db->connection();
        modMain().UserDepartment = QStringLiteral("LB");
    }
    void cleanup()
    {
        // The session lets go of the connection first; the database object that handed it out is
        // destroyed after that.
        resetModMain();
        m_db.reset();
    }

    // These rows call the rule itself and need no patient on file. They fix both the conditions
    // and their order: a closed bill is looked at before a personal account, and the switch for
    // personal accounts has no effect on a closed bill.
    void registrationRefusals_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("chargePersonal");
        QTest::addColumn<QString>("billed");
        QTest::addColumn<int>("refusal");
        // The refusals travel as int so that the data column needs no metatype for the enum and a
        // failed comparison can print both values.
        const int none = int(Refusal::None), closedBill = int(Refusal::ClosedBill), personal = int(Refusal::PersonalAccount);
        QTest::newRow("open") << false << "PHILHEALTH" << false << "" << none;
        QTest::newRow("clearance on file") << true << "PHILHEALTH" << false << "" << closedBill;
        QTest::newRow("billed today") << false << "PHILHEALTH" << false << "12/09/2026" << closedBill;
        // A bill closes the registration on the day of billing. One day later the same
        // registration can be charged again, so the comparison is for the same day and not for any
        // earlier date.
        QTest::newRow("billed yesterday") << false << "PHILHEALTH" << false << "12/08/2026" << none;
        QTest::newRow("personal") << false << "PERSONAL" << false << "" << personal;
        // The company is compared without regard to case or the trailing blank, so "Personal " is
        // refused just like "PERSONAL".
        QTest::newRow("Personal, another case") << false << "Personal " << false << "" << personal;
        QTest::newRow("personal allowed") << false << "PERSONAL" << true << "" << none;
        QTest::newRow("personal allowed, billed today") << false << "PERSONAL" << true << "12/09/2026" << closedBill;
        // Both reasons apply here, and the one reported is the closed bill; swapping the two
        // checks would show the clerk the other message.
        QTest::newRow("clearance before personal") << true << "PERSONAL" << false << "" << closedBill;
        // A text that is no date counts as not billed. It must neither refuse the patient nor
        // raise an error.
        QTest::newRow("billing date not a date") << false << "PHILHEALTH" << false << "99/99/2026" << none;
    }
    void registrationRefusals()
    {
        QFETCH(bool, closed);
        QFETCH(QString, company);
        QFETCH(bool, chargePersonal);
        QFETCH(QString, billed);
        QFETCH(int, refusal);
        // Today is handed in as an argument, which keeps the rule independent of the clock.
        QCOMPARE(int(registrationRefusal(closed, company, chargePersonal, billed, kNow.date())), refusal);
    }

    // The admissions of the demo hospital, through the suite's patient search.
    void admissionLookUps_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("unrestricted");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("refusal");
        QTest::newRow("open account") << "26001201" << QVariant() << true << int(Refusal::None);
        QTest::newRow("clearance on file") << "26001209" << QVariant() << true << int(Refusal::ClosedBill);
        // Unrestricted charging is switched on here and the account is still refused: the switch
        // lifts the cash basis refusal and leaves the closed bill in force.
        QTest::newRow("billed, not discharged") << "26001205" << QVariant(1) << true << int(Refusal::ClosedBill);
        QTest::newRow("cash basis") << "26001204" << QVariant(0) << true << int(Refusal::CashBasis);
        // The switch counts as on at 1. A check for any non-zero value would accept this admission
        // and fail the row.
        QTest::newRow("cash basis, set-up 2") << "26001204" << QVariant(2) << true << int(Refusal::CashBasis);
        QTest::newRow("cash basis, unrestricted charging") << "26001204" << QVariant(1) << true << int(Refusal::None);
        // The number in front of the apostrophe exists, so this row fails if the look-up drops the
        // odd character and matches the rest. The next two rows must also end as not found,
        // without an error.
        QTest::newRow("apostrophe") << "26001201'" << QVariant() << false << int(Refusal::None);
        QTest::newRow("sql text") << "' OR '1'='1" << QVariant() << false << int(Refusal::None);
        QTest::newRow("500 characters") << QString(500, QLatin1Char('9')) << QVariant() << false << int(Refusal::None);
    }
    void admissionLookUps()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, unrestricted);
        QFETCH(bool, found);
        QFETCH(int, refusal);
        setupRow(QVariant(), unrestricted);
        suite::clsPatientSearch search;
        search.InitConnection(m_db->connection(), QString());
        const LookupOutcome o = lookUpAdmission(search, typed);
        // Found and refusal are separate answers. A refused patient is found with a refusal, while
        // an unknown number is not found with None, so None alone does not mean that the patient
        // may be charged.
        QCOMPARE(o.found, found);
        QCOMPARE(int(o.refusal), refusal);
        // Nothing of a refused patient reaches the window.
        if (!o.accepted())
            QVERIFY(o.header.idNum.isEmpty() && o.header.name.isEmpty());
    }

    // The same search object serves two look-ups in a row. The second patient lacks values the
    // first one had, so anything carried over from the first would show up as a non-empty field.
    void acceptedAdmissionHeader()
    {
        suite::clsPatientSearch search;
        search.InitConnection(m_db->connection(), QString());
        const LookupOutcome o = lookUpAdmission(search, QStringLiteral("26001201"));
        // QVERIFY leaves the function when it fails, so the fields below are compared only for an
        // accepted patient.
        QVERIFY(o.accepted());
        const PatientHeader& h = o.header;
        QCOMPARE(h.idNum, QStringLiteral("26001201"));
        QCOMPARE(h.hospNum, QStringLiteral("100231"));
        QCOMPARE(h.name, QStringLiteral("DELA CRUZ, JUAN PASCUAL"));
        QCOMPARE(h.civilStatus, QStringLiteral("Married"));
        QCOMPARE(h.room, QStringLiteral("201"));
        QCOMPARE(h.roomClass, QStringLiteral("A"));
        QCOMPARE(h.accountNum, QStringLiteral("AC-0101"));
        QCOMPARE(h.company, QStringLiteral("PHILHEALTH"));
        QCOMPARE(h.philHealth, QStringLiteral("MEMBER - EMPLOYED"));
        QCOMPARE(h.bloodType, QStringLiteral("O+"));
        QCOMPARE(h.doctorCode, QStringLiteral("D010"));
        // Part of the name is enough at this point; its exact layout is compared in headerTexts().
        QVERIFY(h.doctorName.contains(QStringLiteral("MANALO")));
        QCOMPARE(h.birthDate, QDate(1968, 4, 12));
        QVERIFY(!h.age.isEmpty());
        // Without a membership on file, and without a birth date: empty
        // values, never an error.
        c().execute(QStringLiteral("UPDATE PATIENT_DATA..tbMaster SET BirthDate = NULL WHERE HospNum = '100233'"));
        const LookupOutcome other = lookUpAdmission(search, QStringLiteral("26001202"));
        QVERIFY(other.accepted());
        QVERIFY(other.header.philHealth.isEmpty());
        QVERIFY(!other.header.birthDate.isValid());
        QVERIFY(other.header.age.isEmpty());
    }

    // The registrations, through the shared out-patient search; a billed
    // registration is reached through the registered out-patient list.
    void registrationLookUps_data()
    {
        QTest::addColumn<QString>("typed");
        // What the clerk chooses in the list that opens when the typed text finds nothing; an
        // empty value stands for closing the list without a choice.
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QVariant>("chargePersonal");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("refusal");
        QTest::newRow("open") << "26-0502B" << "" << QVariant() << true << int(Refusal::None);
        QTest::newRow("lower case") << "26-0502b" << "" << QVariant() << true << int(Refusal::None);
        // NULL, and 2 in the next row, both leave charging of personal accounts off; 1 turns it
        // on.
        QTest::newRow("personal, switch null") << "26-0501B" << "" << QVariant() << true << int(Refusal::PersonalAccount);
        QTest::newRow("personal, switch 2") << "26-0501B" << "" << QVariant(2) << true << int(Refusal::PersonalAccount);
        QTest::newRow("personal, switch 1") << "26-0501B" << "" << QVariant(1) << true << int(Refusal::None);
        // "X" matches no registration, so the look-up falls back on the list and takes the number
        // picked there. The billing rule is applied to a picked number just as to a typed one.
        QTest::newRow("billed today, picked") << "X" << "26-0513B" << QVariant() << true << int(Refusal::ClosedBill);
        QTest::newRow("billed yesterday, picked") << "X" << "26-0514B" << QVariant() << true << int(Refusal::None);
        QTest::newRow("nothing picked") << "X" << "" << QVariant() << false << int(Refusal::None);
        QTest::newRow("quotes") << "26-0502B\"'" << "" << QVariant() << false << int(Refusal::None);
    }
    void registrationLookUps()
    {
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        QFETCH(QVariant, chargePersonal);
        QFETCH(bool, found);
        QFETCH(int, refusal);
        setupRow(chargePersonal, QVariant());
        lookup::Pickers p;
        QString listedWith;
        // The lambda keeps references to listedWith and picked, so both have to outlive the
        // look-up below. listedWith stays empty when the list is not opened, which is how the last
        // check knows whether to compare.
        p.registeredOutpatients = [&](const QString& text) {
            listedWith = text;
            return lookup::Pick{!picked.isEmpty(), picked};
        };
        // Kept in a named variable because a temporary would be destroyed at the end of this line,
        // before the look-up runs.
        lookup::ScopedPickers pickers(p);
        clsOutpatientSearch search;
        const LookupOutcome o = lookUpRegistration(search, typed);
        QCOMPARE(o.found, found);
        QCOMPARE(int(o.refusal), refusal);
        if (!o.accepted())
            QVERIFY(o.header.idNum.isEmpty());
        // The text goes to the search as the box shows it: upper case,
        // apostrophes as back-quotes.
        if (!listedWith.isEmpty())
            QCOMPARE(listedWith, typedHeaderText(typed));
    }

    void acceptedRegistrationHeader()
    {
        clsOutpatientSearch search;
        LookupOutcome o = lookUpRegistration(search, QStringLiteral("26-0502B"));
        QVERIFY(o.accepted());
        QCOMPARE(o.header.idNum, QStringLiteral("26-0502B"));
        QCOMPARE(o.header.name, QStringLiteral("TORRES, ELENA BAUTISTA"));
        QCOMPARE(o.header.hospNum, QStringLiteral("100238"));
        QCOMPARE(o.header.accountNum, QStringLiteral("AC-0101"));
        QCOMPARE(o.header.civilStatus, QStringLiteral("Single"));
        QCOMPARE(o.header.philHealth, QStringLiteral("MEMBER - INDIVIDUALLY PAYING"));
        // The two blanks between the words belong to the expected text.
        QCOMPARE(o.header.patientType, QStringLiteral("PAY  PATIENT"));
        QCOMPARE(o.header.birthDate, QDate(1999, 12, 1));
        QCOMPARE(o.header.admissionDate, kNow.date());
        o = lookUpRegistration(search, QStringLiteral("26-0503B"));
        QCOMPARE(o.header.patientType, QStringLiteral("SERVICE PATIENT"));
        // A registration without a civil status reads "Single"; a code
        // without a word leaves the text empty, never the last patient's.
        c().execute(QStringLiteral("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = NULL WHERE HospNum = '100238'"));
        QCOMPARE(lookUpRegistration(search, QStringLiteral("26-0502B")).header.civilStatus, QStringLiteral("Single"));
        // The code '9' has no word. The previous look-up gave "Single", so a text left over from
        // it, or the default used for NULL, would be noticed here.
        c().execute(QStringLiteral("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = '9' WHERE HospNum = '100238'"));
        QVERIFY(lookUpRegistration(search, QStringLiteral("26-0502B")).header.civilStatus.isEmpty());
    }

    void headerTexts()
    {
        QCOMPARE(typedHeaderText(QStringLiteral("o'brien, p")), QStringLiteral("O`BRIEN, P"));
        // headerKey() converts one key code at a time as it is typed, typedHeaderText() a whole
        // text. Both must agree on the back-quote and upper case, or typed and pasted text would
        // be searched differently.
        QCOMPARE(headerKey('\''), int('`'));
        QCOMPARE(headerKey('a'), int('A'));
        QCOMPARE(headerKey('5'), int('5'));
        // The words cover the codes 0 to 5; 6 is the first code past the end and gives an empty
        // text.
        QCOMPARE(civilStatusWord(QStringLiteral("0")), QStringLiteral("Child"));
        QCOMPARE(civilStatusWord(QStringLiteral("5")), QStringLiteral("Divorced"));
        QVERIFY(civilStatusWord(QStringLiteral("6")).isEmpty());
        // The two windows write a doctor differently: family name, comma and given name without a
        // blank for in-patients, "DR." with the given name first for out-patients.
        QCOMPARE(inpatientDoctorName(QStringLiteral("MANALO"), QStringLiteral("JOSE")), QStringLiteral("MANALO,JOSE"));
        QCOMPARE(outpatientDoctorName(QStringLiteral("MANALO"), QStringLiteral("JOSE")), QStringLiteral("DR. JOSE MANALO"));
        QCOMPARE(packageQuestion(QStringLiteral("MENDOZA, RAFAEL T"), QStringLiteral("NSD PACKAGE")),
                 QStringLiteral("MENDOZA, RAFAEL T is under NSD PACKAGE.\nDo you want to continue?"));
        QCOMPARE(refusalTitle(Refusal::PersonalAccount), QStringLiteral("Personal Account"));
        QCOMPARE(refusalText(Refusal::PersonalAccount),
                 QStringLiteral("Cannot post charges because the patient's account is PERSONAL. \nPlease proceed to CASH ASSESSMENT ENTRY."));
        QCOMPARE(refusalTitle(Refusal::ClosedBill), QStringLiteral("Closed Bill"));
    }

    void defaultPathologistByWeekday()
    {
        QCOMPARE(GetDefaultPathologist(), QStringLiteral("OCAMPO"));  // Wednesday
        // The function takes no date, so the next day is reached by moving the pinned clock. With
        // no rows left it returns an empty text.
        c().pinClock(QDateTime(QDate(2026, 12, 10), QTime(10, 0)));  // Thursday
        QCOMPARE(GetDefaultPathologist(), QStringLiteral("SANTIAGO"));
        c().execute(QStringLiteral("DELETE FROM LABORATORY..tbLab_DefaultPathologist"));
        QVERIFY(GetDefaultPathologist().isEmpty());
    }

    void gridSetUps()
    {
        const GridSetup in = gridSetup(charging::ChargingWindow::CounterInpatient);
        const GridSetup out = gridSetup(charging::ChargingWindow::CounterOutpatient);
        QCOMPARE(in.columns, 15);
        QCOMPARE(out.columns, 17);
        // Headings must match the column count in both layouts, as the col... constants are used
        // as positions in these lists.
        QCOMPARE(in.headings.size(), 15);
        QCOMPARE(out.headings.size(), 17);
        QCOMPARE(in.headings.at(colCode), QStringLiteral("Code"));
        QCOMPARE(in.headings.at(colReaderName), QStringLiteral("Reader Name"));
        QCOMPARE(in.widths.size(), 15);
        QVERIFY(in.numberFormat.contains(colFee));
        QVERIFY(!out.numberFormat.contains(colFee));
        for (int c : {colCode, colType, colSpecimen})
            QVERIFY(!in.locked.contains(c));
        // Columns count from 0, so the two columns that the out-patient table has beyond the 15 of
        // the in-patient table are 15 and 16.
        QVERIFY(out.locked.contains(15) && out.locked.contains(16));
        // Each type ends with a carriage return and line feed, the last one included.
        QCOMPARE(in.typeList, QStringLiteral("ROUTINE\r\nSTAT\r\n"));
    }

    void surchargeHours_data()
    {
        // The rows stand on both sides of each limit. In the evening the in-patient surcharge
        // starts at 17 and the out-patient one at 19; in the morning 5 still has it and 6 does
        // not.
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<bool>("surcharge");
        const int in = int(charging::ChargingWindow::CounterInpatient), out = int(charging::ChargingWindow::CounterOutpatient);
        QTest::newRow("in 16") << in << "" << "16" << false;
        QTest::newRow("in 17") << in << "" << "17" << true;
        QTest::newRow("out 18") << out << "" << "18" << false;
        QTest::newRow("out 19") << out << "" << "19" << true;
        QTest::newRow("in 05") << in << "" << "5" << true;
        QTest::newRow("out 06") << out << "" << "6" << false;
        // Noon lies outside the surcharge hours and the pinned day is a Wednesday, so the greeting
        // text is what brings the surcharge here.
        QTest::newRow("Sunday at noon") << in << "Today is Sunday." << "12" << true;
    }
    void surchargeHours()
    {
        QFETCH(int, counter);
        QFETCH(QString, greeting);
        QFETCH(QString, hour);
        QFETCH(bool, surcharge);
        QCOMPARE(surchargeAtSetUp(charging::ChargingWindow(counter), greeting, hour), surcharge);
    }
};

// Q_OBJECT stands in a .cpp file, so the generated moc code has to be included after the class; Qt
// Test finds the test functions through it.
LAB_TEST_MAIN(TestEntryCore)
#include "tst_entrycore.moc"
