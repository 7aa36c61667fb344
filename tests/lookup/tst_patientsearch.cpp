// The patient searches and information classes on the database: the
// registered out-patient search with its posting check and picker, the
// walk-in and regular patient searches, admission information and the
// procedures behind them.
#include "lookup/patientinfo.h"
#include "lookup/patientsearch.h"
#include "platform/db/procedures.h"
#include "session/modmain.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;

namespace {

// Adds one master record. Sex, street and ZipCode are fixed; the ZipCode 3106 must match the
// tbCoZipCode row that init() inserts, because the searches report the town through it. Pass a
// null QVariant as civil to store no civil status, since leaving the argument out stores "2".
void addPatient(Connection& c, const QString& hosp, const QString& last, const QString& first, const QString& middle,
                const QVariant& civil = QStringLiteral("2"), const QVariant& birth = QDateTime(QDate(1980, 5, 1), QTime(0, 0)))
{
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus, "
                             "HouseStreet, Barangay, ZipCode) VALUES (?, ?, ?, ?, 'M', ?, ?, '1 RIZAL ST.', 'POBLACION', '3106')"),
              {hosp, last, first, middle, birth, civil});
}

// Adds an out-patient registration. Without billed and discharged it is open and unbilled. The
// account is fixed to AC-1, so the company the searches return comes from the tbAccount row of
// init(). The patient named by hosp should already have been added with addPatient().
void addRegistration(Connection& c, const QString& id, const QString& hosp, const QDateTime& adm, const QVariant& billed = QVariant(),
                     int er = 0, const QVariant& discharged = QVariant())
{
    // The values are bound in column order, so discharged goes before billed although the
    // parameters come the other way round. Both are dates, so a swap would not fail here but would
    // turn a billed registration into a discharged one.
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, DcrDate, BillingDate, AccountNum, PatientType, ER) "
                             "VALUES (?, ?, ?, ?, ?, 'AC-1', 'P', ?)"),
              {id, hosp, adm, discharged, billed, er});
}

// Adds a walk-in patient, kept in its own table. The insert names no birth date and stores the age
// as the text "27", so a search has to return the age as it stands.
void addWalkIn(Connection& c, const QString& hosp, const QString& last, const QString& first, const QVariant& civil = QVariant())
{
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, MiddleName, Sex, Age, CivilStatus) "
                             "VALUES (?, ?, ?, '', 'F', '27', ?)"),
              {hosp, last, first, civil});
}

} // namespace

// Tests the searches against a database that is built anew for each test function and each data
// row. A test may therefore change rows and global settings freely, as long as cleanup() puts the
// globals back.
class TestPatientSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Usable between init() and cleanup() only. Qt Test runs a _data function before init(), so
    // those functions must not call it.
    Connection& c() { return m_db->conn(); }

private slots:
    // Builds the common starting point: two open registrations, one of them an ER case, and one
    // that is both billed and discharged. Many expected values below rest on these rows, so a
    // change here has to be followed through the tests.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // The search and information classes are constructed without a connection argument, so the
        // global one has to be in place before the first of them is used.
        modMain().Connection = m_db->connection();
        // Fixes the server's time, which keeps ages and default dates the same on every run. A
        // birth date of 05/01/1980 gives the age 46 on this day.
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbAccount (AccountNum, Company) VALUES ('AC-1', 'PHILHEALTH')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoZipCode (ZipCode, Town, Province) VALUES ('3106', 'SAN ISIDRO', 'NUEVA ECIJA')"));
        // The explicit null replaces the default "2", so this patient has no civil status on file.
        // outpatientByNumber() relies on that to check the fallback "1".
        addPatient(c(), QStringLiteral("100231"), QStringLiteral("DELA CRUZ"), QStringLiteral("JUAN"), QStringLiteral("PASCUAL"), QVariant());
        addPatient(c(), QStringLiteral("100232"), QStringLiteral("DELA CRUZ"), QStringLiteral("MARIA"), QStringLiteral("LUNA"));
        addPatient(c(), QStringLiteral("100233"), QStringLiteral("SANTOS"), QStringLiteral("ANA"), QStringLiteral(""));
        addRegistration(c(), QStringLiteral("26-0501B"), QStringLiteral("100231"), QDateTime(QDate(2026, 12, 12), QTime(9, 5)));
        addRegistration(c(), QStringLiteral("26-0502B"), QStringLiteral("100232"), QDateTime(QDate(2026, 12, 12), QTime(8, 0)), QVariant(), 1);
        // Billed at 15:00 and discharged at 16:00 on the same day. The billing date makes the
        // normal search refuse it, and the discharge keeps it out of the current list used in
        // cash-link mode.
        addRegistration(c(), QStringLiteral("26-0401B"), QStringLiteral("100233"), QDateTime(QDate(2026, 11, 2), QTime(13, 30)),
                        QDateTime(QDate(2026, 11, 2), QTime(15, 0)), 0, QDateTime(QDate(2026, 11, 2), QTime(16, 0)));
    }
    void cleanup()
    {
        // The globals are cleared first, so that modMain() no longer holds the connection when the
        // database object goes away.
        resetModMain();
        m_db.reset();
    }

    void outpatientByNumber()
    {
        int pickerShown = 0;
        // The three handlers stand in for the windows while p is in scope: the first answers the
        // registration picker, the second the patient list, and the third receives warning texts.
        // This one counts its calls, so a picker opened without need shows up in the count.
        lookup::ScopedPickers p({[&](const QString&) { ++pickerShown; return lookup::Pick(); }, {}, {}});
        clsOutpatientSearch s;
        // The blanks around the number are removed before the lookup, and Idnumber() below returns
        // it without them.
        QVERIFY(s.ValidatePatient(QStringLiteral(" 26-0501B ")));
        QCOMPARE(pickerShown, 0);
        QCOMPARE(s.Idnumber(), QStringLiteral("26-0501B"));
        QCOMPARE(s.HospitalNumber(), QStringLiteral("100231"));
        QCOMPARE(s.LastName(), QStringLiteral("DELA CRUZ"));
        QCOMPARE(s.Company(), QStringLiteral("PHILHEALTH"));
        QCOMPARE(s.AdmDate(), QStringLiteral("12/12/2026"));
        // Date and time of the one AdmDate column are returned as separate texts. The time is on
        // the twelve-hour clock with a leading zero and no blank before AM.
        QCOMPARE(s.AdmTime(), QStringLiteral("09:05AM"));
        // A date that is null in the row reads as an empty text once a patient is loaded, not as
        // some zero date.
        QCOMPARE(s.DcrDate(), QString());
        QCOMPARE(s.DcrTime(), QString());
        QCOMPARE(s.BillingDate(), QString());
        QCOMPARE(s.CivilStatus(), QStringLiteral("1"));  // none on file
        QCOMPARE(s.BirthDate(), QStringLiteral("05/01/1980"));
        QCOMPARE(s.Age(), QStringLiteral("46"));
        // The patient record holds just the ZipCode 3106; the town name comes from the matching
        // tbCoZipCode row.
        QCOMPARE(s.Town(), QStringLiteral("SAN ISIDRO"));
        QCOMPARE(s.PatientType(), QStringLiteral("P"));
    }

    // Uses one search object twice, first with success and then with a refusal. A fresh object
    // would have empty fields anyway and could not show that the refusal clears them.
    void billedRegistrationIsRefusedAndClears()
    {
        int pickerShown = 0;
        lookup::ScopedPickers p({[&](const QString&) { ++pickerShown; return lookup::Pick(); }, {}, {}});
        clsOutpatientSearch s;
        QVERIFY(s.ValidatePatient(QStringLiteral("26-0501B")));
        QVERIFY(!s.ValidatePatient(QStringLiteral("26-0401B")));
        // A billed registration is refused outright: the number was found, so the search does not
        // go on to offer the picker.
        QCOMPARE(pickerShown, 0);
        // Nothing of the earlier patient is left to be read.
        QCOMPARE(s.Idnumber(), QString());
        QCOMPARE(s.HospitalNumber(), QString());
        QCOMPARE(s.LastName(), QString());
    }

    void cashLinkSkipsThePostingCheckAndKeepsCurrentOnly()
    {
        lookup::ScopedPickers p({[&](const QString&) { return lookup::Pick(); }, {}, {}});
        // The mode is a global setting. resetModMain() in cleanup() keeps it from reaching the
        // next test.
        modMain().CashLinkMode = true;
        clsOutpatientSearch s;
        // Billed but open: accepted without the posting check.
        c().execute(QStringLiteral("UPDATE PATIENT_DATA..tbOutPatient SET BillingDate = ? WHERE IdNum = '26-0501B'"),
                    {QDateTime(QDate(2026, 12, 12), QTime(9, 30))});
        // The same kind of billing date that refuses 26-0401B in the normal mode does no harm
        // here, and it is still handed back to the caller.
        QVERIFY(s.ValidatePatient(QStringLiteral("26-0501B")));
        QCOMPARE(s.BillingDate(), QStringLiteral("12/12/2026"));
        // A discharged registration is not current.
        QVERIFY(!s.ValidatePatient(QStringLiteral("26-0401B")));
    }

    void nameOpensThePickerAndRequeries()
    {
        QStringList shownWith;
        // Captured by reference, so the test can change what the picker answers between searches.
        // An empty answer stands for a picker closed without a choice.
        QString answer = QStringLiteral("26-0502B");
        lookup::ScopedPickers p({[&](const QString& text) {
                                     shownWith << text;
                                     return answer.isEmpty() ? lookup::Pick() : lookup::Pick{true, answer};
                                 },
                                 {}, {}});
        clsOutpatientSearch s;
        // The name fits two open registrations. The picker returns a number and no patient data,
        // so the fields checked below come from a second query made with that number.
        QVERIFY(s.ValidatePatient(QStringLiteral("DELA CRUZ")));
        // The picker is opened once and receives the text as typed, so it can start from the same
        // search.
        QCOMPARE(shownWith, QStringList{QStringLiteral("DELA CRUZ")});
        QCOMPARE(s.Idnumber(), QStringLiteral("26-0502B"));
        QCOMPARE(s.FirstName(), QStringLiteral("MARIA"));
        QCOMPARE(s.CivilStatus(), QStringLiteral("2"));
        // Closed without a pick: false, nothing left.
        answer.clear();
        QVERIFY(!s.ValidatePatient(QStringLiteral("DELA CRUZ")));
        QCOMPARE(s.Idnumber(), QString());
        // A pick that the re-query does not return.
        answer = QStringLiteral("NO-SUCH");
        QVERIFY(!s.ValidatePatient(QStringLiteral("SANTOS")));
    }

    void failureIsShownAndLeavesNothing()
    {
        QStringList warnings;
        lookup::ScopedPickers p({{}, {}, [&](const QString& t) { warnings << t; }});
        clsOutpatientSearch s;
        QVERIFY(s.ValidatePatient(QStringLiteral("26-0501B")));
        // Replaces the search procedure by one that throws, until the end of the test. It comes
        // after a successful search on purpose: the failure must also remove the patient that is
        // already loaded.
        ScopedProcedure broken({QStringLiteral("LABORATORY.spGlobal_RegisteredOPD"), 3, 3, false, [](Connection&, const ProcArgs&) -> Recordset {
                                    throw DbError(QStringLiteral("The server went away."));
                                }});
        QVERIFY(!s.ValidatePatient(QStringLiteral("26-0501B")));
        // The database error does not leave ValidatePatient() as an exception. Its text goes
        // unchanged to the warning handler, once, and the caller sees false.
        QCOMPARE(warnings, QStringList{QStringLiteral("The server went away.")});
        QCOMPARE(s.HospitalNumber(), QString());
    }

    // Calls the list procedures directly, without the search class. A current of "1" leaves out
    // discharged registrations and "0" includes them; type "0" searches by name, "1" by number,
    // and "5" takes either, as cash-link needs.
    void registeredLists_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // The lower-case text finds the upper-case names, so the comparison ignores case.
        QTest::newRow("current by last name") << "spGlobal_RegisteredOPD" << "1" << "0" << "dela cruz" << QStringList{"26-0501B", "26-0502B"};
        // A comma splits the text into the beginnings of the last and the first name: "MA" fits
        // MARIA but not JUAN, which leaves 26-0502B.
        QTest::newRow("last and first name") << "spGlobal_RegisteredOPD" << "1" << "0" << "DELA CRUZ, MA" << QStringList{"26-0502B"};
        QTest::newRow("discharged left out") << "spGlobal_RegisteredOPD" << "1" << "0" << "SANTOS" << QStringList{};
        QTest::newRow("all registrations") << "spGlobal_RegisteredOPD" << "0" << "0" << "SANTOS" << QStringList{"26-0401B"};
        QTest::newRow("by number") << "spGlobal_RegisteredOPD" << "0" << "1" << " 26-0401B " << QStringList{"26-0401B"};
        QTest::newRow("cash-link by name") << "spGlobal_RegisteredOPD" << "1" << "5" << "DELA CRUZ, J" << QStringList{"26-0501B"};
        QTest::newRow("cash-link by number") << "spGlobal_RegisteredOPD" << "1" << "5" << "26-0502B" << QStringList{"26-0502B"};
        // An empty text sets no name condition. Of the open registrations one has the ER mark, so
        // one comes back.
        QTest::newRow("ER only") << "spGlobal_RegisteredER" << "1" << "0" << "" << QStringList{"26-0502B"};
        // If "%" worked as a pattern, a search with current "0" would return all three
        // registrations. It is looked for as a plain character, and no name begins with it.
        QTest::newRow("wildcards are literal") << "spGlobal_RegisteredOPD" << "0" << "0" << "%" << QStringList{};
    }
    void registeredLists()
    {
        QFETCH(QString, routine);
        QFETCH(QString, current);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        const Recordset rs = c().call(routine, {current, type, text});
        QStringList got;
        for (const Row r : rs)
            got << r.text(QStringLiteral("IdNum"));
        // The order of the rows is not part of this check. Because the result is sorted here, a
        // new data row has to list its expected numbers in ascending order.
        got.sort();
        QCOMPARE(got, ids);
        // The list's first six columns are what the picker shows; ER rows are marked.
        QCOMPARE(rs.columns().mid(0, 6), (QStringList{"Marker", "IdNum", "LastName", "FirstName", "MiddleName", "AdmDate"}));
        // With an empty result this loop checks nothing, but the column check above still applies:
        // the procedure has to return its column names even without rows.
        for (const Row r : rs)
            QCOMPARE(r.text(QStringLiteral("Marker")), r.text(QStringLiteral("IdNum")) == QLatin1String("26-0502B") ? QStringLiteral("*") : QString());
    }

    void cashSearch()
    {
        // The three civil status values cover a known code ("4"), none at all, and a code without
        // a text ("9"). Two patients share the name CRUZ so that a search by that name is not
        // decided by itself.
        addWalkIn(c(), QStringLiteral("W1"), QStringLiteral("BALTAZAR"), QStringLiteral("NORMA"), QStringLiteral("4"));
        addWalkIn(c(), QStringLiteral("W2"), QStringLiteral("CRUZ"), QStringLiteral("ARNOLD"));
        addWalkIn(c(), QStringLiteral("W3"), QStringLiteral("CRUZ"), QStringLiteral("BEATRIZ"), QStringLiteral("9"));
        QList<lookup::PatientListRequest> requests;
        // The handler below returns this variable by reference, so assigning to it later changes
        // the next pick. Each request is kept to check what the list window would have been given.
        lookup::Pick answer{true, QStringLiteral("W3")};
        lookup::ScopedPickers p({{}, [&](const lookup::PatientListRequest& r) { requests << r; return answer; }, {}});

        clsCashPatientSearch s;
        QVERIFY(s.ValidatePatient(QStringLiteral("W1"), true));  // one match: no picker
        QVERIFY(requests.isEmpty());
        // A walk-in has no registration of its own, so the hospital number serves as the ID number
        // too.
        QCOMPARE(s.Idnumber(), QStringLiteral("W1"));
        QCOMPARE(s.HospitalNumber(), QStringLiteral("W1"));
        QCOMPARE(s.CivilStatus(), QStringLiteral("Separated"));
        QCOMPARE(s.Age(), QStringLiteral("27"));

        // With false as the second argument, several matches count as not found instead of opening
        // the list. The W1 patient loaded before is cleared as well.
        QVERIFY(!s.ValidatePatient(QStringLiteral("CRUZ"), false));  // no list wanted
        QVERIFY(requests.isEmpty());
        QCOMPARE(s.HospitalNumber(), QString());

        // The same name with the list allowed opens it once. The request carries the query
        // template along with the typed text, so that the list can run its own searches.
        QVERIFY(s.ValidatePatient(QStringLiteral("CRUZ"), true));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().ListCaption, QStringLiteral("Walk In Patients"));
        QCOMPARE(requests.first().CurrentCaption, QString());
        QCOMPARE(requests.first().PatientRecord, QStringLiteral("CRUZ"));
        QCOMPARE(requests.first().PatientQuery, clsCashPatientSearch::kTemplate);
        QVERIFY(!requests.first().hideAddWalkIn);
        QCOMPARE(s.FirstName(), QStringLiteral("BEATRIZ"));
        // Code "9" has no text to translate to, so it is returned as it is, while "4" above came
        // back as "Separated".
        QCOMPARE(s.CivilStatus(), QStringLiteral("9"));

        answer = lookup::Pick();
        QVERIFY(!s.ValidatePatient(QStringLiteral("CRUZ"), true));
        QCOMPARE(s.FirstName(), QString());
        // A picked number is looked up again and not taken on trust: W99 is not on file, so the
        // search fails even though the list reported a choice.
        answer = {true, QStringLiteral("W99")};
        QVERIFY(!s.ValidatePatient(QStringLiteral("CRUZ"), true));
    }

    void regularSearch()
    {
        QList<lookup::PatientListRequest> requests;
        lookup::ScopedPickers p({{}, [&](const lookup::PatientListRequest& r) { requests << r; return lookup::Pick{true, QStringLiteral("100232")}; }, {}});
        clsRegularPatientSearch s;
        // The first argument selects the kind of search: "1" takes the text as a hospital number
        // and "0" as a name. One match by number needs no list.
        QVERIFY(s.ValidatePatient(QStringLiteral("1"), QStringLiteral("100233"), true));
        // The ID number is made up from the hospital number, with T in front and C behind: 100233
        // becomes T100233C.
        QCOMPARE(s.Idnumber(), QStringLiteral("T100233C"));
        QCOMPARE(s.CivilStatus(), QStringLiteral("Married"));
        // Two patients are called DELA CRUZ, so the list decides and its answer 100232 is loaded.
        // The request hides the adding of walk-ins, unlike the one in cashSearch().
        QVERIFY(s.ValidatePatient(QStringLiteral("0"), QStringLiteral("DELA CRUZ"), true));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().ListCaption, QStringLiteral("Regular Patients"));
        QVERIFY(requests.first().hideAddWalkIn);
        QCOMPARE(s.Idnumber(), QStringLiteral("T100232C"));
        QCOMPARE(s.AdmNumber(), QString());
    }

    void listTemplate()
    {
        // The third value contains an apostrophe and a "#1" of its own. Both have to arrive as
        // plain text: the apostrophe must not end the argument, and the inner "#1" must not be
        // filled in with the switch. A place that occurs twice, as in '#3 #3', is filled twice
        // within one argument.
        const lookup::ListCall call = lookup::spPatientList(QStringLiteral("Lab_SearchCashPatients '#1','#2','#3 #3'"), QStringLiteral("1"),
                                                            QStringLiteral("0"), QStringLiteral("O'BRIEN #1"));
        QCOMPARE(call.routine, QStringLiteral("Lab_SearchCashPatients"));
        QCOMPARE(call.args, (QVariantList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("O'BRIEN #1 O'BRIEN #1")}));
        // The walk-in template lists by name under the switch and type the picker gives.
        addWalkIn(c(), QStringLiteral("W7"), QStringLiteral("O'BRIEN"), QStringLiteral("PAT"));
        const lookup::ListCall list = lookup::spPatientList(clsCashPatientSearch::kTemplate, QStringLiteral("1"), QStringLiteral("0"),
                                                            QStringLiteral("O'BRIEN"));
        // Routine and arguments are passed separately, so the apostrophe in the name needs no
        // quoting on the way to the procedure.
        const Recordset rs = c().call(list.routine, list.args);
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.columns().mid(0, 5), (QStringList{"HospNum", "LastName", "FirstName", "MiddleName", "BirthDate"}));
    }

    void admissionInformation()
    {
        // Both admissions below share this room, the doctor and the account. They differ in
        // patient, time and package, so a package left over from the first would show when the
        // second is loaded.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID, RoomDescription, RoomClassID, StationID) VALUES ('201', 'ROOM 201', 'B', '2W')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName) VALUES ('D1', 'MANALO', 'JOSE', 'P')"));
        // One admission has a time with seconds and the other is exactly midnight, because the two
        // are formatted differently.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, DoctorID) VALUES "
                                   "('26001201', '100232', ?, '201', 'AC-1', 'D1'), ('26001202', '100233', ?, '201', 'AC-1', 'D1')"),
                    {QDateTime(QDate(2026, 12, 10), QTime(14, 7, 9)), QDateTime(QDate(2026, 12, 11), QTime(0, 0))});
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatientPackage (IdNum, PackageID, Package) VALUES ('26001201', 'PKG1', 'DELIVERY')"));

        // The information object is shared: each call returns the same instance, so a load made in
        // one place replaces what another place reads.
        clsGetPatientInfo& info = lookup::sharedPatientInfo();
        QCOMPARE(&info, &lookup::sharedPatientInfo());
        // Before anything is loaded, the dates read as the time of a zero date. That differs from
        // a loaded patient without a billing date, whose BillingDate() below is empty.
        QCOMPARE(info.BirthDate(), QStringLiteral("12:00:00 AM"));
        QCOMPARE(info.AdmDate(), QStringLiteral("12:00:00 AM"));
        QVERIFY(info.GetPatientInfo(QStringLiteral("  26001201 ")));
        QCOMPARE(info.HospitalNumber(), QStringLiteral("100232"));
        QCOMPARE(info.PatientName(), QStringLiteral("DELA CRUZ, MARIA LUNA"));
        QCOMPARE(info.RoomClass(), QStringLiteral("B"));
        QCOMPARE(info.StationID(), QStringLiteral("2W"));
        QCOMPARE(info.PhysicianID(), QStringLiteral("D1"));
        // Built from the doctor's record as title, first and last name; the middle name "P" is
        // left out.
        QCOMPARE(info.Physician(), QStringLiteral("DR. JOSE MANALO"));
        QCOMPARE(info.PackageID(), QStringLiteral("PKG1"));
        QCOMPARE(info.Package(), QStringLiteral("DELIVERY"));
        QCOMPARE(info.Company(), QStringLiteral("PHILHEALTH"));
        QCOMPARE(info.BirthDate(), QStringLiteral("05/01/1980"));
        QCOMPARE(info.AdmDate(), QStringLiteral("12/10/2026 02:07:09 PM"));
        QCOMPARE(info.BillingDate(), QString());

        QVERIFY(info.GetPatientInfo(QStringLiteral("26001202")));
        QCOMPARE(info.PackageID(), QString());
        QCOMPARE(info.Package(), QString());
        // At midnight the time is dropped and the date stands alone, whereas 14:07:09 above gave
        // "02:07:09 PM" after the date.
        QCOMPARE(info.AdmDate(), QStringLiteral("12/11/2026"));

        // Not found: false, and the previous patient's package is gone.
        QVERIFY(info.GetPatientInfo(QStringLiteral("26001201")));
        QVERIFY(!info.GetPatientInfo(QStringLiteral("99999999")));
        QCOMPARE(info.PackageID(), QString());
        QCOMPARE(info.HospitalNumber(), QString());
        // A failed load puts the object back to its unloaded state, so the date is the zero time
        // again and not empty.
        QCOMPARE(info.AdmDate(), QStringLiteral("12:00:00 AM"));

        // An out-patient registration loads too, without a package.
        QVERIFY(info.GetPatientInfo(QStringLiteral("26-0501B")));
        // The registration row was inserted without a room; OPD is filled in for out-patients.
        QCOMPARE(info.RoomID(), QStringLiteral("OPD"));
        QCOMPARE(info.PackageID(), QString());
    }

    // Follows two request lines through the shared information object: a ward line with every
    // detail on file, and a walk-in's line with most of them absent. A line has to load even when
    // the rows it refers to do not exist.
    void requestLineInformation()
    {
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('101', 'COMPLETE BLOOD COUNT', '1')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen) VALUES ('S1', 'WHOLE BLOOD')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID, RoomDescription, RoomClassID, StationID) VALUES ('201', 'ROOM 201', 'B', '2W')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName) VALUES ('D1', 'MANALO', 'JOSE', 'P')"));
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, DoctorID) VALUES ('26001201', '100232', ?, '201', 'D1')"),
                    {QDateTime(QDate(2026, 12, 10), QTime(8, 0))});
        // RequestDate and TransDate are one minute apart, so the check for 7:30 shows which of the
        // two is returned.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RoomID, DoctorID, Stat, RefNum, "
                                   "RequestDate, SpecimenID, ORNum, RequestStatus, Transplant, Dialysis, TransDate) VALUES "
                                   "('100232', '26001201', '101', 150, '201', 'D1', 'Y', 'CS-0001', ?, 'S1', 'OR-1', 'V', 0, 1, ?)"),
                    {QDateTime(QDate(2026, 12, 11), QTime(7, 30)), QDateTime(QDate(2026, 12, 11), QTime(7, 31))});
        // Exam 999 is not in the exam table, and request date, receipt and specimen are left out.
        // The line still has to be found, so these lookups must not remove it.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RoomID, Stat, RefNum, RequestStatus, TransDate) "
                                   "VALUES ('W9', 'W9', '999', 80, '', 'N', 'CS-0002', 'X', ?)"),
                    {QDateTime(QDate(2026, 12, 11), QTime(9, 0))});
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, MiddleName, Sex, Age) VALUES ('W9', 'CRUZ', 'ARNOLD', '', 'M', '2D')"));
        // RequestNum is not given in the inserts, so it is read back. Ordering by RefNum makes
        // CS-0001, the ward line, row 0 and CS-0002 row 1.
        const Recordset lines = c().query(QStringLiteral("SELECT RequestNum, RefNum FROM LABORATORY..tbLabMaster ORDER BY RefNum"));
        const QString ward = lines.row(0).text(QStringLiteral("RequestNum"));
        const QString walkIn = lines.row(1).text(QStringLiteral("RequestNum"));

        clsGetPXRequestInfo& info = lookup::sharedPXRequestInfo();
        QVERIFY(!info.RequestDate().isValid());
        QVERIFY(info.GetPatientRequestInfo(QStringLiteral(" ") + ward + QStringLiteral(" ")));
        QCOMPARE(info.HospNum(), QStringLiteral("100232"));
        QCOMPARE(info.IdNum(), QStringLiteral("26001201"));
        QCOMPARE(info.PatientName(), QStringLiteral("DELA CRUZ, MARIA LUNA"));
        QCOMPARE(info.RoomClass(), QStringLiteral("B"));
        QCOMPARE(info.StationID(), QStringLiteral("2W"));
        QCOMPARE(info.RequestDate(), QDateTime(QDate(2026, 12, 11), QTime(7, 30)));
        QCOMPARE(info.Physician(), QStringLiteral("DR. JOSE MANALO"));
        // Compared in upper case, so the spelling of the text may vary; what counts is that "Y"
        // gives STAT and "N" gives ROUTINE.
        QCOMPARE(info.Stat().toUpper(), QStringLiteral("STAT"));
        QCOMPARE(info.CSNum(), QStringLiteral("CS-0001"));
        QCOMPARE(info.Dialysis(), QStringLiteral("1"));
        QCOMPARE(info.ORNum(), QStringLiteral("OR-1"));
        QCOMPARE(info.ExamName(), QStringLiteral("COMPLETE BLOOD COUNT"));
        QCOMPARE(info.LabSection(), QStringLiteral("HEMATOLOGY"));
        QCOMPARE(info.Specimen(), QStringLiteral("WHOLE BLOOD"));
        QCOMPARE(info.BirthDate(), QStringLiteral("05/01/1980"));
        QCOMPARE(info.CivilStatus(), QStringLiteral("Married"));
        // RequestStatus "V" counts as verified; the walk-in's "X" below does not.
        QVERIFY(info.Verified());

        // A walk-in's line without date, receipt, specimen or birth date.
        QVERIFY(info.GetPatientRequestInfo(walkIn));
        QCOMPARE(info.RequestDate(), QDateTime(QDate(2026, 12, 12), QTime(10, 0)));  // the server's clock
        QCOMPARE(info.ORNum(), QString());
        QCOMPARE(info.Specimen(), QString());
        QCOMPARE(info.BirthDate(), QString());
        // Without a birth date nothing can be worked out, so the stored text "2D" is returned.
        QCOMPARE(info.Age(), QStringLiteral("2D"));
        QCOMPARE(info.Stat().toUpper(), QStringLiteral("ROUTINE"));
        QVERIFY(!info.Verified());

        // Not found: false, and nothing of the last line is left.
        QVERIFY(info.GetPatientRequestInfo(ward));
        QVERIFY(!info.GetPatientRequestInfo(QStringLiteral("987654")));
        QCOMPARE(info.PatientName(), QString());
        QVERIFY(!info.Verified());
        QVERIFY(!info.RequestDate().isValid());
        QVERIFY(info.GetPatientRequestInfo(ward));
        // After the release, the shared object is fetched again and is empty. The reference info
        // was taken before it and is not used past this point.
        lookup::releasePXRequestInfo();
        QCOMPARE(lookup::sharedPXRequestInfo().PatientName(), QString());

        // This class takes the request number from a field that must be set before the call, not
        // from an argument. Otherwise it follows the same rules, clearing its values when nothing
        // is found.
        clsGetRequestInfo wide;
        wide.RequestNum = ward;
        QVERIFY(wide.Get_RequestInformation());
        QCOMPARE(wide.HospNum(), QStringLiteral("100232"));
        QCOMPARE(wide.CivilStatus(), QStringLiteral("Married"));
        QCOMPARE(wide.RequestDate(), QDateTime(QDate(2026, 12, 11), QTime(7, 30)));
        // A text that is no number is treated as not found; it must not raise an error.
        wide.RequestNum = QStringLiteral("nothing");
        QVERIFY(!wide.Get_RequestInformation());
        QCOMPARE(wide.HospNum(), QString());

        // The admission information names the registration's latest charge slip.
        const Recordset admission = c().call(QStringLiteral("Lab_Get_PatientInfo"), {QStringLiteral("26001201")});
        QCOMPARE(admission.first().text(QStringLiteral("RefNum")), QStringLiteral("CS-0001"));
        QCOMPARE(admission.first().text(QStringLiteral("ORNum")), QStringLiteral("OR-1"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// after it.
LAB_TEST_MAIN(TestPatientSearch)
#include "tst_patientsearch.moc"
