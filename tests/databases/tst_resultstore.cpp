// The result store on the engine of this run: a line's result items from the
// catalogue, the save that writes the logbook row and values and moves the
// line from "X" to "W", the verification to "V", a changed verified result
// going back to "W", and the refusals that store nothing.
#include "databases/databases.h"
#include "platform/db/procedures.h"
#include "databases/copiedtexts.h"
#include "platform/db/textlimits.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;

namespace {

// A profile "P1" of two members with units and ranges, a single exam "S1",
// and three lines of one patient: the profile, the single exam and a
// cancelled single exam.
struct Fixture {
    // Declared first, so the database exists before the constructor body fills it. Each Fixture
    // has its own, which lets tests count whole tables.
    test::TestDatabase db;
    qint64 profileLine = 0, singleLine = 0, cancelledLine = 0;

    // Fills in the patient, the catalogue, the three request lines and one employee with the right
    // to verify. No result is stored, so both result tables start empty.
    Fixture()
    {
        Connection& c = db.conn();
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'DELA CRUZ', 'ANA', 'F')"));
        // Section "2" and form type "C" are read back from the logbook row in
        // saveVerifyAndChangeMoveTheStatus().
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, FormType) VALUES ('P1', 'PANEL', '2', 'C')"));
        // The limits are kept in the unit of cuUnit; siUnit is the
        // converted unit and never goes with them.
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, cuUnit, siUnit, MaleMinValue, MaleMaxValue, "
                                 "FeMaleMinValue, FeMaleMaxValue) VALUES ('M1', 'SODIUM', '2', 'mmol/L', 'mEq/L', 135, 145, 136.5, 144)"));
        // No numeric limits and only the lower descriptive value, so the range to show is "CLEAR"
        // alone, without a separator.
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, cuUnit, DescriptiveMinValue) "
                                 "VALUES ('M2', 'APPEARANCE', '2', '', 'CLEAR')"));
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, FormType) VALUES ('S1', 'SINGLE', '3', 'U')"));
        // The second member is inserted before the first, so the items come out as SODIUM,
        // APPEARANCE only if they are ordered by Counter and not by insertion.
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID) VALUES ('P1', 2, 'M2')"));
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID) VALUES ('P1', 1, 'M1')"));
        profileLine = line("P1", "X");
        singleLine = line("S1", "X");
        cancelledLine = line("S1", "R");
        // V1 holds right code 11 and T1 has no row here; the verification tests rest on this
        // difference.
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('V1', 11, 1)"));
    }

    // Adds a request line for the patient H1 and returns its number. The number is read back as
    // the highest RequestNum, which is right as long as numbers grow and nothing else inserts
    // between the two statements.
    qint64 line(const char* exam, const char* status)
    {
        Connection& c = db.conn();
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate) "
                                 "VALUES ('H1', '2026000101', ?, 'CS1', ?, getdate())"),
                  {QLatin1String(exam), QLatin1String(status)});
        return c.scalar(QStringLiteral("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toLongLong();
    }

    // Reads the table on each call, so a test sees what a procedure stored and not a remembered
    // value.
    QString status(qint64 n)
    {
        return db.conn().scalar(QStringLiteral("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {n}).toString();
    }
};

} // namespace

// Most tests build a fresh Fixture. The exception in sharing is m_demo, which the rows of
// resultsKeepTheUnitOfTheirRange() fill once and use together; demoHasResults() loads a demo of
// its own, free of the lines those rows add.
class TestResultStore : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> m_demo;

private slots:
    // Runs once after the last test, so the shared demo is closed before the test object itself
    // goes.
    void cleanupTestCase() { m_demo.reset(); }

    // A profile gives one item for each member, in Counter order. The woman's limits 136.5 and 144
    // must come out with the same number of decimals, "136.5 - 144.0", and not the man's 135 to
    // 145.
    void itemsComeFromTheCatalogue()
    {
        Fixture f;
        const Recordset items = f.db.conn().call(QStringLiteral("Laboratory..Lab_ResultEntry_GetItems"), {QString::number(f.profileLine)});
        QCOMPARE(items.rowCount(), 2);
        QCOMPARE(items.row(0).text("ItemName"), QStringLiteral("SODIUM"));
        // This is cuUnit, the unit the limits are kept in; siUnit holds mEq/L for the same exam
        // and must not appear.
        QCOMPARE(items.row(0).text("Units"), QStringLiteral("mmol/L"));
        // The patient is a woman: her range, written as people write it.
        QCOMPARE(items.row(0).text("NormalRange"), QStringLiteral("136.5 - 144.0"));
        QCOMPARE(items.row(1).text("NormalRange"), QStringLiteral("CLEAR"));
        // An exam that is no profile is its own single item, under its own ID.
        const Recordset single = f.db.conn().call(QStringLiteral("Laboratory..Lab_ResultEntry_GetItems"), {QString::number(f.singleLine)});
        QCOMPARE(single.rowCount(), 1);
        QCOMPARE(single.row(0).text("ItemID"), QStringLiteral("S1"));
    }

    // Follows one profile line from "X" through "W" and "V" back to "W", checking the logbook at
    // each stop. The steps build on each other: the verification needs the first save, and the
    // second save needs a verified line to change.
    void saveVerifyAndChangeMoveTheStatus()
    {
        Fixture f;
        Connection& c = f.db.conn();
        c.pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
        // After the line number and the employee come the values, one for each item in item order.
        // The empty last one leaves APPEARANCE without a result, which is allowed as long as
        // another item has one.
        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"), {QString::number(f.profileLine), QStringLiteral("T1"), QStringLiteral("140"), QString()});
        QCOMPARE(f.status(f.profileLine), QStringLiteral("W"));
        Recordset log = c.query(QStringLiteral("SELECT * FROM LABORATORY..tbLabLogBook WHERE RequestNum = ?"), {f.profileLine});
        // One logbook row stands for the whole line, although the profile has two items.
        QCOMPARE(log.rowCount(), 1);
        QCOMPARE(log.first().text("LabExamID"), QStringLiteral("P1"));
        QCOMPARE(log.first().text("RefNum"), QStringLiteral("CS1"));
        QCOMPARE(log.first().text("HospNum"), QStringLiteral("H1"));
        QCOMPARE(log.first().text("IdNum"), QStringLiteral("2026000101"));
        QCOMPARE(log.first().text("SectionID"), QStringLiteral("2"));
        QCOMPARE(log.first().text("EnteredBy"), QStringLiteral("T1"));
        QCOMPARE(log.first().text("FormType"), QStringLiteral("C"));
        // Equal to the pinned clock to the second, so the save must take its time from the
        // connection and not from the machine.
        QCOMPARE(log.first().dateTime("ResultDate"), QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
        QVERIFY(log.first().text("VerifiedBy").isEmpty());
        const Recordset values = c.call(QStringLiteral("Laboratory..Lab_ResultEntry_GetItems"), {QString::number(f.profileLine)});
        QCOMPARE(values.row(0).text("Result"), QStringLiteral("140"));
        // The item left empty is still listed, with an empty result.
        QCOMPARE(values.row(1).text("Result"), QString());

        // V1 is the employee given the right in the Fixture; T1 would be refused, as
        // refusalsStoreNothing() shows.
        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Verify"), {QString::number(f.profileLine), QStringLiteral("V1")});
        QCOMPARE(f.status(f.profileLine), QStringLiteral("V"));
        log = c.query(QStringLiteral("SELECT VerifiedBy, VerifiedDate FROM LABORATORY..tbLabLogBook WHERE RequestNum = ?"), {f.profileLine});
        QCOMPARE(log.first().text("VerifiedBy"), QStringLiteral("V1"));
        QVERIFY(log.first().dateTime("VerifiedDate").isValid());

        // A changed verified result has not been verified.
        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"), {QString::number(f.profileLine), QStringLiteral("T2"), QStringLiteral("141"), QStringLiteral("CLEAR")});
        QCOMPARE(f.status(f.profileLine), QStringLiteral("W"));
        log = c.query(QStringLiteral("SELECT EnteredBy, VerifiedBy FROM LABORATORY..tbLabLogBook WHERE RequestNum = ?"), {f.profileLine});
        // The second save takes over the existing logbook row: T2 replaces T1 and the verifier is
        // cleared, with no second row.
        QCOMPARE(log.rowCount(), 1);
        QCOMPARE(log.first().text("EnteredBy"), QStringLiteral("T2"));
        QVERIFY(log.first().text("VerifiedBy").isEmpty());
        // One row for each item. Had the second save added its two values beside the earlier 140,
        // there would be at least three.
        QCOMPARE(test::countRows(c, QStringLiteral("LABORATORY..tbLabResultValues"), QStringLiteral("RequestNum = ?"), {f.profileLine}), 2);
    }

    // The "rest" column holds what follows the line number in the call. An empty message means
    // that the wording is not pinned, only that there is one.
    void refusalsStoreNothing_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("which");  // 0 single line, 1 cancelled line, 2 no such line, 3 not a number
        QTest::addColumn<QStringList>("rest");
        QTest::addColumn<QString>("message");
        QTest::newRow("save on a cancelled line") << "Lab_ResultEntry_Save" << 1 << QStringList{"T1", "5"} << "This request has been CANCELLED!";
        QTest::newRow("save of blanks only") << "Lab_ResultEntry_Save" << 0 << QStringList{"T1", "   "} << "There is no result to save.";
        // S1 is a single exam with one item, so a second value has no item to go to.
        QTest::newRow("save of too many values") << "Lab_ResultEntry_Save" << 0 << QStringList{"T1", "1", "2"} << "";
        QTest::newRow("save on no line") << "Lab_ResultEntry_Save" << 2 << QStringList{"T1", "5"} << "";
        QTest::newRow("save on a letter") << "Lab_ResultEntry_Save" << 3 << QStringList{"T1", "5"} << "";
        // T1 lacks the right. The two rows after it use V1, who has it, so those refusals must
        // come from the state of the line.
        QTest::newRow("verify without the right") << "Lab_ResultEntry_Verify" << 0 << QStringList{"T1"} << "You have no right to verify results.";
        QTest::newRow("verify a line without a result") << "Lab_ResultEntry_Verify" << 0 << QStringList{"V1"} << "";
        QTest::newRow("verify a cancelled line") << "Lab_ResultEntry_Verify" << 1 << QStringList{"V1"} << "This request has been CANCELLED!";
    }

    void refusalsStoreNothing()
    {
        QFETCH(QString, procedure);
        QFETCH(int, which);
        QFETCH(QStringList, rest);
        QFETCH(QString, message);
        Fixture f;
        Connection& c = f.db.conn();
        // 99999 is a number that no line of the Fixture has, and "1A" is no number at all; the
        // procedure must refuse both.
        const QString number = which == 0 ? QString::number(f.singleLine)
                             : which == 1 ? QString::number(f.cancelledLine)
                             : which == 2 ? QStringLiteral("99999")
                                          : QStringLiteral("1A");
        QVariantList args{number};
        for (const QString& s : rest)
            args << s;
        // QFAIL ends the test when the call returns normally. Only a DbError counts as a refusal,
        // as no other exception is caught here.
        try {
            c.call(QStringLiteral("Laboratory..") + procedure, args);
            QFAIL("the procedure did not refuse");
        } catch (const DbError& e) {
            if (!message.isEmpty())
                QCOMPARE(e.description(), message);
            QVERIFY(!e.description().isEmpty());
        }
        // The Fixture stores no results, so both tables must be empty as a whole. A save that
        // wrote its logbook row before refusing, and did not take it back, would show here.
        QCOMPARE(test::countRows(c, QStringLiteral("LABORATORY..tbLabLogBook")), 0);
        QCOMPARE(test::countRows(c, QStringLiteral("LABORATORY..tbLabResultValues")), 0);
        // Both lines are checked whichever one was addressed, so a refused call may not move the
        // status of the other either.
        QCOMPARE(f.status(f.singleLine), QStringLiteral("X"));
        QCOMPARE(f.status(f.cancelledLine), QStringLiteral("R"));
    }

    // The first row names the profile P1 itself, so the profile line is found. The second names S1
    // only as an exam of another profile, X9, with the instrument MANUAL, and that must not make
    // the single line an analyser line.
    void analyserLinesAreFound()
    {
        Fixture f;
        Connection& c = f.db.conn();
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentValues (ProfileID, ExamID, Sequence, InstrumentName) VALUES ('P1', 'M1', 1, 'SYSMEX')"));
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentValues (ProfileID, ExamID, Sequence, InstrumentName) VALUES ('X9', 'S1', 1, 'MANUAL')"));
        QCOMPARE(c.call(QStringLiteral("LABORATORY..Lab_CheckInstrumentExam"), {QString::number(f.profileLine)}).rowCount(), 1);
        QCOMPARE(c.call(QStringLiteral("LABORATORY..Lab_CheckInstrumentExam"), {QString::number(f.singleLine)}).rowCount(), 0);
        // A text that is no number gives an empty list here, whereas the save answers one with an
        // error.
        QCOMPARE(c.call(QStringLiteral("LABORATORY..Lab_CheckInstrumentExam"), {QStringLiteral("x")}).rowCount(), 0);
    }

    // On the demo catalogue, each entry layout: the unit and range a result
    // is stored and shown with come from one side of the exam's format.
    void resultsKeepTheUnitOfTheirRange_data()
    {
        // The expected unit and range serve twice for each row: for what the entry shows before
        // the save and for what the save stores. Exams 2 and 12 appear once for each sex, with
        // only the range changing.
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("range");
        QTest::newRow("1: limits by sex, man") << "2" << "M" << "g/dL" << "13.5 - 17.5";
        QTest::newRow("1: limits by sex, woman") << "2" << "F" << "g/dL" << "12.0 - 15.5";
        QTest::newRow("7: descriptive by sex, man") << "12" << "M" << "mm/hr" << "0 - 15";
        QTest::newRow("7: descriptive by sex, woman") << "12" << "F" << "mm/hr" << "0 - 20";
        QTest::newRow("8: limits with cuUnit, not the converted unit") << "22" << "M" << "mmol/L" << "3.9 - 6.1";
        QTest::newRow("11: first descriptive value with cuUnit") << "27" << "F" << "umol/L" << "53 - 115";
        QTest::newRow("10: unit only") << "76" << "M" << "uIU/mL" << "";
        QTest::newRow("13: unit only") << "74" << "M" << "mg/L" << "";
        QTest::newRow("5: a rate note is no unit") << "65" << "M" << "" << "1.0 S/CO";
        QTest::newRow("45: a rate note is no unit") << "69" << "F" << "" << "1:8";
        QTest::newRow("4: free columns") << "61" << "M" << "" << "";
        QTest::newRow("6: free columns") << "64" << "F" << "" << "";
        QTest::newRow("42: threshold") << "68" << "M" << "" << "";
        // Expects an empty range, so limits of zero may not come out as "0 - 0".
        QTest::newRow("print-out format with zero limits") << "57" << "F" << "" << "";
    }
    void resultsKeepTheUnitOfTheirRange()
    {
        QFETCH(QString, exam);
        QFETCH(QString, sex);
        QFETCH(QString, units);
        QFETCH(QString, range);
        // Loaded by whichever row runs first, so a single row can also be run alone. The patients
        // SIDEM and SIDEF are added inside the same condition, which keeps them from being
        // inserted again for each row.
        if (!m_demo) {
            m_demo = std::make_unique<test::TestDatabase>();
            m_demo->loadDemo();
            for (const char* s : {"M", "F"})
                m_demo->conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES (?, 'SIDE', 'TEST', ?)"),
                                       {QStringLiteral("SIDE") + QLatin1String(s), QLatin1String(s)});
        }
        Connection& c = m_demo->conn();
        // Each row adds a line of its own and leaves it in the shared demo. The highest request
        // number read next is therefore the line of this row.
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate) "
                                 "VALUES (?, 'SIDE01', ?, 'SIDECS', 'X', getdate())"),
                  {QStringLiteral("SIDE") + sex, exam});
        const QString line = c.scalar(QStringLiteral("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
        const Recordset shown = c.call(QStringLiteral("Laboratory..Lab_ResultEntry_GetItems"), {line});
        QCOMPARE(shown.rowCount(), 1);
        QCOMPARE(shown.first().text("Units"), units);
        QCOMPARE(shown.first().text("NormalRange"), range);
        // The same value 5.2 is saved for every exam, even where the range is a text such as
        // "1:8"; only the unit and range differ from row to row.
        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"), {line, QStringLiteral("1002"), QStringLiteral("5.2")});
        // Read from the table and not through Lab_ResultEntry_GetItems, which could work out the
        // right unit and range again and hide a wrong stored copy.
        const Recordset stored = c.query(QStringLiteral("SELECT Result, Units, NormalRange FROM LABORATORY..tbLabResultValues WHERE RequestNum = ?"),
                                         {line.toLongLong()});
        QCOMPARE(stored.rowCount(), 1);
        QCOMPARE(stored.first().text("Result"), QStringLiteral("5.2"));
        QCOMPARE(stored.first().text("Units"), units);
        QCOMPARE(stored.first().text("NormalRange"), range);
    }

    // What the save copies from the catalogue (the name, unit and range of
    // each item) is kept as it stands, at the longest the catalogue keeps: a
    // result is never refused for a text the technologist did not type.
    void longestCatalogueTextsAreKept_data()
    {
        // The separator tells which range to expect: with " - " both descriptive values are
        // joined, and an empty one means the upper value is left out.
        QTest::addColumn<QString>("formType");
        QTest::addColumn<QString>("separator");
        QTest::newRow("no layout: both descriptive values") << "" << " - ";
        QTest::newRow("layout 11: the first descriptive value") << "11" << "";
    }
    void longestCatalogueTextsAreKept()
    {
        QFETCH(QString, formType);
        QFETCH(QString, separator);
        Fixture f;
        Connection& c = f.db.conn();
        const QString exam = QStringLiteral("BUILD_FILE..tbCoLabExam");
        // Fills a text to the limit the schema gives the column, with a different letter for each
        // column, so a text cut short or put in the wrong place does not compare equal.
        const auto longest = [&](const char* column, char letter) { return QString(textLimit(exam, QLatin1String(column)), QLatin1Char(letter)); };
        const QString name = longest("LabExam", 'N'), unit = longest("cuUnit", 'U'), low = longest("DescriptiveMinValue", 'L'),
                      high = longest("DescriptiveMaxValue", 'H');
        // A layout exists only if it has a row in the form formats, so the row with form type 11
        // adds one. The same 11 serves as the numeric FormCode and as the FormType text.
        if (!formType.isEmpty())
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLab_BuildFormFormats (FormCode, ValueType, FormType) VALUES (?, 'D', ?)"),
                      {formType.toInt(), formType});
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, cuUnit, DescriptiveMinValue, "
                                 "DescriptiveMaxValue, FormType, ValueType) VALUES ('D1', ?, '2', ?, ?, ?, ?, 'D')"),
                  {name, unit, low, high, formType});
        const qint64 n = f.line("D1", "X");
        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"), {QString::number(n), QStringLiteral("1002"), QStringLiteral("POSITIVE")});
        const Recordset stored = c.query(QStringLiteral("SELECT ItemName, Units, NormalRange FROM LABORATORY..tbLabResultValues WHERE RequestNum = ?"), {n});
        QCOMPARE(stored.rowCount(), 1);
        QVERIFY(stored.first().text("ItemName") == name);
        QVERIFY(stored.first().text("Units") == unit);
        // The longest case is the one without a layout: the full lower value, three characters for
        // " - ", and the full upper value. The receiving column has to hold the sum, not just the
        // longer of the two.
        QVERIFY(stored.first().text("NormalRange") == (separator.isEmpty() ? low : low + separator + high));
    }

    // Every column that receives copies keeps at least what its sources
    // keep together (an index may not cut it short), and every source it
    // names is a text column of the schema.
    void receivingColumnsKeepTheirCopies()
    {
        // The limits are asked for while a database of this run is open; no rows are needed, so
        // the demo is not loaded.
        test::TestDatabase db;
        for (const TextCopy& copy : databases::textCopies())
            for (const QString& entry : copy.from) {
                const int brought = copiedLength(entry);
                // Split at the last dot, because the table part has dots of its own:
                // LABORATORY..tbLabResultValues.NormalRange gives the table
                // LABORATORY..tbLabResultValues and the column NormalRange.
                const int dot = int(copy.into.lastIndexOf(QLatin1Char('.')));
                const int kept = textLimit(copy.into.left(dot), copy.into.mid(dot + 1));
                // Comes before the comparison of lengths, since a source that brings 0 characters
                // would pass that one whatever the column keeps.
                QVERIFY2(brought > 0, qPrintable(QStringLiteral("%1 receives from no text column: %2").arg(copy.into, entry)));
                QVERIFY2(kept >= brought, qPrintable(QStringLiteral("%1 keeps %2 of the %3 of %4").arg(copy.into).arg(kept).arg(brought).arg(entry)));
            }
        // Here the limit must equal the declared length exactly; a longer column fails as well as
        // a shorter one.
        for (const TextLength& length : databases::textLengths()) {
            const int dot = int(length.column.lastIndexOf(QLatin1Char('.')));
            QCOMPARE(textLimit(length.column.left(dot), length.column.mid(dot + 1)), length.length);
        }
    }

    void demoHasResults()
    {
        test::TestDatabase db;
        db.loadDemo();
        Connection& c = db.conn();
        // The counts are lower bounds, so the demo may gain results without breaking this test.
        QVERIFY(test::countRows(c, QStringLiteral("LABORATORY..tbLabLogBook"), QStringLiteral("VerifiedBy IS NOT NULL AND VerifiedBy <> ''")) >= 2);
        QVERIFY(test::countRows(c, QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RequestStatus = 'W'")) >= 1);
        // A line with status "W" or "V" must have a logbook row. The alias m goes along with the
        // table name so that the inner query can refer to the outer line.
        QCOMPARE(test::countRows(c, QStringLiteral("LABORATORY..tbLabMaster m"),
                                 QStringLiteral("RequestStatus IN ('W', 'V') AND NOT EXISTS (SELECT 1 FROM LABORATORY..tbLabLogBook g "
                                                "WHERE g.RequestNum = m.RequestNum)")),
                 0);
        // Every stored demo result carries the unit and range its line shows.
        const Recordset stored = c.query(QStringLiteral("SELECT RequestNum, ItemNo, Units, NormalRange FROM LABORATORY..tbLabResultValues"));
        // Without this an empty table would pass, as the loop below would have nothing to compare.
        QVERIFY(!stored.isEmpty());
        for (const Row v : stored) {
            const Recordset shown = c.call(QStringLiteral("Laboratory..Lab_ResultEntry_GetItems"), {v.text("RequestNum")});
            // ItemNo counts from 1 and the rows of a recordset from 0, so item 1 is row 0.
            const Row item = shown.row(int(v.integer("ItemNo")) - 1);
            QCOMPARE(v.text("Units"), item.text("Units"));
            QCOMPARE(v.text("NormalRange"), item.text("NormalRange"));
        }
        // The demo's fasting blood sugar reads in the unit of its range.
        const Recordset fbs = c.query(QStringLiteral("SELECT v.Result, v.Units, v.NormalRange FROM LABORATORY..tbLabResultValues v "
                                                     "JOIN LABORATORY..tbLabMaster l ON l.RequestNum = v.RequestNum WHERE l.ItemID = '22'"));
        // Makes sure that there is a row before first() reads it. The unit and range expected are
        // those of exam 22 in resultsKeepTheUnitOfTheirRange_data().
        QVERIFY(!fbs.isEmpty());
        QCOMPARE(fbs.first().text("Units"), QStringLiteral("mmol/L"));
        QCOMPARE(fbs.first().text("NormalRange"), QStringLiteral("3.9 - 6.1"));
    }
};

LAB_TEST_MAIN(TestResultStore)
#include "tst_resultstore.moc"
