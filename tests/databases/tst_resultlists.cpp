// The result lists' procedures on the demo hospital: the worklists by name
// and ID (literal searches, blanks finding nobody, the cancellation flag),
// the editing list of a patient and of one charge slip, the three patient
// searches, and the verification list's nine columns.
#include "databases/databases.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;

namespace {
// Collects one column of a recordset in row order, so a single comparison with an expected list
// checks the values, their order and the number of rows together. A recordset without rows gives
// an empty list.
QStringList column(const Recordset& rs, const QString& name)
{
    QStringList v;
    for (const Row r : rs)
        v << r.text(name);
    return v;
}
} // namespace

// Each test works on a demo database of its own, held in m_db. Qt Test runs init() and cleanup()
// around every test function and around every data row as well, so a change such as the
// cancellation in cancelledLinesLeaveTheLists() cannot reach another test.
class TestResultLists : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Holds only between init() and cleanup(), while m_db points to a database.
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        // The clock is pinned before the demo is loaded, so whatever the load or getdate() takes
        // from it falls on 12 December 2026, the day verificationList() asks for.
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        m_db->loadDemo();
        // A patient whose name holds an apostrophe and a percent sign.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName) VALUES ('H77', 'O''NEIL%', 'ROSE')"));
        // The searches for O'NEIL list request lines, so the patient needs one. Item 22 puts it in
        // the section "2" that those rows ask for, and the doubled apostrophe above is SQL
        // quoting: the stored name is O'NEIL%.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate, PatientType) "
                                   "VALUES ('H77', '2026007701', '22', 'CS77', 'X', getdate(), 'I')"));
    }
    void cleanup() { m_db.reset(); }

    // Section, flag and text are handed to the procedure in this order. Flag "1" narrows the list
    // to lines without a result: MORALES has two lines in section 2 under "0" and none under "1",
    // while DELA still has two.
    void worklists_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("by name") << "lab_get_bynameresultentries" << "2" << "0" << "MORALES" << 2;
        QTest::newRow("by name, lower case") << "lab_get_bynameresultentries" << "2" << "0" << "morales" << 2;
        QTest::newRow("cancelling: lines without a result") << "lab_get_bynameresultentries" << "2" << "1" << "MORALES" << 0;
        QTest::newRow("cancelling, another patient") << "lab_get_bynameresultentries" << "2" << "1" << "DELA" << 2;
        QTest::newRow("an apostrophe is a letter") << "lab_get_bynameresultentries" << "2" << "0" << "O'NEIL" << 1;
        // Together with the next row this pins a literal search from the start of the name. As a
        // wildcard "%" would match everybody, and as a text found anywhere it would match O'NEIL%;
        // it must do neither.
        QTest::newRow("a percent sign is a letter") << "lab_get_bynameresultentries" << "2" << "0" << "O'NEIL%" << 1;
        QTest::newRow("a percent sign alone finds nobody") << "lab_get_bynameresultentries" << "2" << "0" << "%" << 0;
        // Blanks trimmed to an empty text would be the start of every name, so the expected count
        // is 0 and not the whole section.
        QTest::newRow("blanks find nobody") << "lab_get_bynameresultentries" << "2" << "0" << "   " << 0;
        QTest::newRow("by admission number") << "lab_get_byidnumresultentries" << "2" << "0" << "26001207" << 2;
        QTest::newRow("by hospital number") << "lab_get_byidnumresultentries" << "3" << "0" << "100231" << 1;
        // An ID that is not a number must give an empty list, not an error: the test has no catch
        // around the call.
        QTest::newRow("a letter in an ID") << "lab_get_byidnumresultentries" << "2" << "0" << "2600120A" << 0;
    }
    void worklists()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, section);
        QFETCH(QString, flag);
        QFETCH(QString, text);
        QFETCH(int, rows);
        const Recordset rs = c().call(QStringLiteral("laboratory..") + procedure, {section, flag, text});
        // Checked before the loop because position 19 is read there. It also holds for the rows
        // that expect nobody, so an empty list must still bring its columns.
        QVERIFY(rs.columnCount() >= 20);
        QCOMPARE(rs.rowCount(), rows);
        for (const Row r : rs) {
            QVERIFY(r.text(5).toLongLong() > 0);  // the request number
            QVERIFY(!r.text(9).isEmpty());         // the exam code
            QVERIFY(!r.text(19).isEmpty());        // the type
        }
    }

    // Takes the lowest request number of slip LB2600102, sets its status to "R" and looks for that
    // number in both lists. The column is spelled "Lab #" in the worklist and "Lab. #" in the
    // editing list, so the two names cannot be exchanged.
    void cancelledLinesLeaveTheLists()
    {
        const QString urinalysis = c().scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = 'LB2600102'")).toString();
        c().execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {urinalysis.toLongLong()});
        QVERIFY(!column(c().call(QStringLiteral("laboratory..lab_get_bynameresultentries"), {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("DELA")}),
                        QStringLiteral("Lab #"))
                     .contains(urinalysis));
        QVERIFY(!column(c().call(QStringLiteral("Laboratory..LAB_ResultEditing_GetPatientExams"), {QStringLiteral("100231"), QString()}),
                        QStringLiteral("Lab. #"))
                     .contains(urinalysis));
    }

    void editingList()
    {
        // The second argument is the charge slip, and an empty one means all slips of the patient:
        // 100245 has three lines in all, two of them on LB2600202.
        const Recordset all = c().call(QStringLiteral("Laboratory..LAB_ResultEditing_GetPatientExams"), {QStringLiteral("100245"), QString()});
        QCOMPARE(all.rowCount(), 3);
        QCOMPARE(column(c().call(QStringLiteral("Laboratory..LAB_ResultEditing_GetPatientExams"), {QStringLiteral("100245"), QStringLiteral("LB2600202")}),
                        QStringLiteral("Code")),
                 (QStringList{"26", "28"}));
        // Compared as a whole list, so a renamed, added or moved column fails here.
        QCOMPARE(all.columns(), (QStringList{"Code", "Examination", "Date Requested", "Date Verified", "Verified By", "Lab. #"}));
        const Recordset slip = c().call(QStringLiteral("Laboratory..LAB_ResultEditing_GetPatientExams"), {QStringLiteral("100231"), QStringLiteral("LB2600102")});
        QCOMPARE(column(slip, QStringLiteral("Code")), QStringList{"57"});
        // A line not yet verified shows both verification columns empty. A null and an empty
        // QString compare equal, so either passes.
        QCOMPARE(slip.first().text("Verified By"), QString());
        QCOMPARE(slip.first().text("Date Verified"), QString());
        // A blank hospital number must find nobody; with no slip given either, nothing else would
        // narrow the list.
        QCOMPARE(c().call(QStringLiteral("Laboratory..LAB_ResultEditing_GetPatientExams"), {QStringLiteral("  "), QString()}).rowCount(), 0);
    }

    // The arguments go by position, and a position can mean something else in another procedure:
    // the second is the hospital number for the crossmatch search but the OR number for the
    // logbook. The logbook search takes a sixth argument, where "1" keeps to lines with results
    // and "0" lists the others too.
    void patientSearches_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("admissions");
        QTest::newRow("with results, in-patient by name") << "sp_LabLoadPatients_WithExam2" << QStringList{"dela", "", "", "0", ""} << QStringList{"26001201"};
        // The same name as in the row above, but with patient type "1" in place of "0", so the
        // in-patient found there must drop out.
        QTest::newRow("with results, regular patients") << "sp_LabLoadPatients_WithExam2" << QStringList{"DELA", "", "", "1", ""} << QStringList{};
        QTest::newRow("with results, by charge slip") << "sp_LabLoadPatients_WithExam2" << QStringList{"", "", "", "3", "LB2600201"} << QStringList{"26001207"};
        QTest::newRow("with results, no criterion") << "sp_LabLoadPatients_WithExam2" << QStringList{" ", "", "", "0", ""} << QStringList{};
        QTest::newRow("crossmatch lines") << "sp_LabLoadPatients_WithCrossmatch" << QStringList{"", "100245", "", "0", ""} << QStringList{"26001207"};
        QTest::newRow("logbook by OR number") << "sp_LabLoadPatients_Logbook" << QStringList{"", "OR-551201", "", "", "", "1"} << QStringList{"26-0501B"};
        QTest::newRow("logbook, lines without results too") << "sp_LabLoadPatients_Logbook" << QStringList{"", "", "", "100235", "", "0"} << QStringList{"26001203"};
    }
    void patientSearches()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, args);
        QFETCH(QStringList, admissions);
        // Empty arguments are passed on as well, since leaving one out would shift those after it.
        QVariantList values;
        for (const QString& a : args)
            values << a;
        const Recordset rs = c().call(QStringLiteral("Laboratory..") + procedure, values);
        // The whole list is compared, so an admission listed twice, once for each of its lines,
        // would fail.
        QCOMPARE(column(rs, QStringLiteral("Adm. #")), admissions);
        // The crossmatch search is the one also checked for a request number. The comparison above
        // has already ended the test if no row came back, so first() has a row to read.
        if (procedure.endsWith(QLatin1String("Crossmatch")))
            QVERIFY(!rs.first().text("RequestNum").isEmpty());
    }

    // The arguments are the first day, the last day and the section, with dates as month/day/year
    // text. The second call differs from the first only in the day, 11 instead of 12 December, and
    // must lose the one urinalysis.
    void verificationList()
    {
        const Recordset rs = c().call(QStringLiteral("laboratory..Lab_ResultEntryDLL_Verification"),
                                      {QStringLiteral("12/12/2026"), QStringLiteral("12/12/2026"), QStringLiteral("3")});
        QCOMPARE(rs.columns(), (QStringList{"Hosp.#", "patient name", "Adm.#", "Code", "LabExam", "RequestNum", "Result Date", "FormType", "Accession #"}));
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.first().text("LabExam"), QStringLiteral("URINALYSIS"));
        QCOMPARE(c().call(QStringLiteral("laboratory..Lab_ResultEntryDLL_Verification"),
                          {QStringLiteral("12/11/2026"), QStringLiteral("12/11/2026"), QStringLiteral("3")})
                     .rowCount(),
                 0);
    }
};

LAB_TEST_MAIN(TestResultLists)
#include "tst_resultlists.moc"
