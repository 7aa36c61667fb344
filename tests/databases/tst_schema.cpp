// Schema creation, the version check that keeps a program off databases it
// was not made for, and the demo data.
#include "databases/databases.h"
#include "platform/core/passwordhash.h"
#include "platform/db/schema.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;

// Builds, upgrades, stamps and fills laboratory databases, and checks what the program then
// accepts or refuses. Each test makes its own test::TestDatabase, so damage done in one does not
// reach the next. The refusal tests spoil the stamp table tbSchemaInfo first and then expect
// openChecked to throw a DbError. The demo tests load the demo and read it back with SQL, not
// through the program's own screens.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void createSchemaIsIdempotentAndKeepsData()
    {
        test::TestDatabase db;
        db.conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company) VALUES ('KEEP ME')"));
        // The INSERT above already found its table, so both runs meet an existing schema with a
        // row in it. The count of 1 below fails if a run empties the table or adds a row of its
        // own.
        databases::createSchema(db.conn());
        databases::createSchema(db.conn());
        databases::checkSchema(db.conn());
        QCOMPARE(test::countRows(db.conn(), QStringLiteral("PATIENT_DATA..tbHospitalInfo")), 1);
    }

    void addsColumnsOfANewerDescription()
    {
        test::TestDatabase db;
        Table v1{QStringLiteral("BILLING"), QStringLiteral("tbGrowing"), {text(QStringLiteral("Code"))}, {QStringLiteral("Code")}, {}};
        SchemaBuilder(db.conn()).ensure({v1});
        db.conn().execute(QStringLiteral("INSERT INTO BILLING..tbGrowing (Code) VALUES ('A')"));
        // The copy keeps the database and table name, so ensure meets the table that already holds
        // row 'A' and has to extend it.
        Table v2 = v1;
        v2.columns << money(QStringLiteral("Amount")) << datetime(QStringLiteral("Stamp"));
        v2.indexes << Index{{QStringLiteral("Stamp")}};
        SchemaBuilder(db.conn()).ensure({v2});
        // The second run with the same description must accept the columns and the index that the
        // first run added.
        SchemaBuilder(db.conn()).ensure({v2});
        // Naming Stamp here makes the query fail if that column was not added, though its value is
        // not compared.
        const Recordset rs = db.conn().query(QStringLiteral("SELECT Code, Amount, Stamp FROM BILLING..tbGrowing"));
        QCOMPARE(rs.first().text(QStringLiteral("Code")), QStringLiteral("A"));
        QCOMPARE(rs.first().money(QStringLiteral("Amount")).cents(), qint64(0));
        QVERIFY(SchemaBuilder::fingerprint({v1}) != SchemaBuilder::fingerprint({v2}));
    }

    void refusesDatabasesOfAnotherVersion()
    {
        test::TestDatabase db;
        // Only the stored fingerprint changes and the tables stay as they were, so the refusal
        // must come from comparing the stamp.
        db.conn().execute(QStringLiteral("UPDATE BUILD_FILE..tbSchemaInfo SET InfoValue = 'older' WHERE InfoKey = 'Fingerprint'"));
        try {
            databases::openChecked(db.settings());
            QFAIL("opened databases of another version");
        } catch (const DbError& e) {
            // The text is checked because a DbError with another cause, such as a failed
            // statement, would land here too.
            QVERIFY2(e.description().contains(QStringLiteral("another version")), qPrintable(e.description()));
        }
        // The upgrade makes them fit again.
        databases::createSchema(db.conn());
        databases::openChecked(db.settings());
    }

    void refusesDatabasesWithoutTheStamp()
    {
        test::TestDatabase db;
        db.conn().execute(QStringLiteral("DROP TABLE BUILD_FILE..tbSchemaInfo"));
        try {
            databases::openChecked(db.settings());
            QFAIL("opened databases without a schema stamp");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("not laboratory databases")), qPrintable(e.description()));
        }
    }

    void demoDataHoldsTheDocumentedAccounts()
    {
        test::TestDatabase db;
        db.loadDemo();
        db.loadDemo();  // rebuilding replaces, never doubles
        // The join drops employees without a row for department 3, and the sort by code fixes the
        // order that the station list below relies on.
        const Recordset rs = db.conn().query(QStringLiteral(
            "SELECT e.EmployeeCode, e.PasswordHash, m.Station, m.LetterRights FROM PASSWORD..tbEmployee e "
            "JOIN PASSWORD..tbEmployeeModule m ON m.EmployeeCode = e.EmployeeCode AND m.DeptCode = '3' ORDER BY e.EmployeeCode"));
        QCOMPARE(rs.rowCount(), 3);
        const QStringList stations = {QStringLiteral("ALL"), QStringLiteral("3"), QStringLiteral("2W")};
        for (int i = 0; i < 3; ++i) {
            const Row r = rs.row(i);
            QCOMPARE(r.text(QStringLiteral("Station")), stations[i]);
            // The password is "lab" followed by the employee code, so a code of 7 would mean
            // "lab7".
            QVERIFY(passwords::verify(r.text(QStringLiteral("PasswordHash")), QStringLiteral("lab") + r.text(QStringLiteral("EmployeeCode"))));
        }
        QCOMPARE(rs.row(0).text(QStringLiteral("LetterRights")), QStringLiteral("ABCDEFGHIJS"));
        QCOMPARE(test::countRows(db.conn(), QStringLiteral("PATIENT_DATA..tbHospitalInfo")), 1);
        databases::checkSchema(db.conn());  // the stamp survives the rebuild
    }

    // Every station line of the demo carries a section of the laboratory,
    // its exam's own when the catalogue knows the exam, so that the
    // section-bound lists and the release look-up find it.
    void demoStationLinesCarryTheirExamsSection()
    {
        test::TestDatabase db;
        db.loadDemo();
        // The LEFT JOINs keep lines whose exam or section is unknown, and the two flags turn a
        // missing partner into 0, so such a line is reported instead of dropping out of the
        // result.
        const Recordset lines = db.conn().query(QStringLiteral(
            "SELECT n.RequestNum, COALESCE(n.SectionID, '') AS SectionID, COALESCE(e.SectionID, '') AS ExamSection, "
            "CASE WHEN e.LabExamID IS NULL THEN 0 ELSE 1 END AS Catalogued, "
            "CASE WHEN s.LabSectionID IS NULL THEN 0 ELSE 1 END AS KnownSection FROM STATION..tbNurseCommunicationFile n "
            "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = n.ItemID "
            "LEFT JOIN BUILD_FILE..tbCoLabSection s ON s.LabSectionID = n.SectionID"));
        // Without this check an empty result would pass, as the loop would have nothing to test.
        QVERIFY(!lines.isEmpty());
        for (const Row r : lines) {
            const QByteArray line = r.text(QStringLiteral("RequestNum")).toUtf8();
            QVERIFY2(r.integer(QStringLiteral("KnownSection")) == 1, line.constData());
            if (r.integer(QStringLiteral("Catalogued")) == 1)
                QVERIFY2(r.text(QStringLiteral("SectionID")).trimmed() == r.text(QStringLiteral("ExamSection")).trimmed(), line.constData());
        }
    }
};

LAB_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
