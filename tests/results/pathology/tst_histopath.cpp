// The histopathology requests on the database: control numbers drawn once
// and never twice, the three saves and their records, the search of a
// patient's requests, the failure paths that must store nothing, the
// urinalysis transposition and the three print-outs (golden files).
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "results/pathology/histopath.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

using namespace lab;
using namespace lab::db;

namespace {

// The search test expects "12/12/2026" in the description of a request saved under this clock, so
// the date here and that text have to change together.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// The macro has to be defined as a quoted string, because it is joined to "/golden" by literal
// concatenation at compile time.
QString goldenDir() { return QStringLiteral(LAB_PATHOLOGY_TEST_DIR "/golden"); }

// Compares line by line, so a failure names the first line that differs instead of dumping two
// whole texts. The QtTest macros return from this helper only, not from the test that called it,
// so a caller should have nothing after the call that relies on a match.
void compareGolden(const QString& name, const QString& actual)
{
    const QString path = QDir(goldenDir()).filePath(name);
    // Being set is enough, even to an empty value. The run then overwrites the golden file and
    // returns before any comparison, so it passes with whatever the output was.
    if (qEnvironmentVariableIsSet("LAB_UPDATE_GOLDEN")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    // Opened without text mode, so the bytes come in as stored. A golden file saved with CRLF line
    // ends would keep a '\r' on each line and differ from output that has plain '\n'.
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("missing golden file %1").arg(path)));
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    // The shorter length bounds the index. With 5 expected lines and 4 produced, four are compared
    // here and the size check after the loop reports the missing one.
    for (int i = 0; i < qMin(expected.size(), got.size()); ++i)
        QCOMPARE(got[i], expected[i]);
    // Placed after the loop so that a changed line is reported by its text before a mere
    // difference in line count.
    QCOMPARE(got.size(), expected.size());
}

// The control number is left empty on purpose of the callers: an empty one makes the save draw a
// number, a filled one makes it replace the stored request.
pathology::CytologyForm cytologyForm()
{
    pathology::CytologyForm f;
    f.idNum = QStringLiteral("26001201");
    f.hospNum = QStringLiteral("100231");
    f.room = QStringLiteral("201");
    f.specimen = QStringLiteral("SPUTUM, EARLY MORNING");
    // The apostrophe would break a statement built by pasting the text between quotes, so reading
    // it back unchanged covers the quoting.
    f.history = QStringLiteral("PATIENT'S COUGH FOR 3 WEEKS");
    f.xrFindings = QStringLiteral("RIGHT UPPER LOBE MASS");
    f.impression = QStringLiteral("R/O MALIGNANCY");
    f.remarks = QStringLiteral("THREE SAMPLES");
    // Flag and date are separate members. The round trip reads both back, then clears the flag
    // alone and leaves the date filled.
    f.preCytology = true;
    f.preCytologyDate = QDateTime(QDate(2025, 3, 4), QTime(0, 0));
    return f;
}

} // namespace

class TestHistopath : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Dereferences the database that init creates, so it may be called only between init and
    // cleanup.
    Connection& c() { return m_db->conn(); }
    int requests(const QString& table) { return test::countRows(c(), QStringLiteral("LABORATORY..") + table); }

private slots:
    // QtTest runs this before each test function and each data row. Every run therefore starts on
    // a new database, which is why the tests can expect series to begin at 000001.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // The request classes are loaded without being handed a connection, so the global one has
        // to point at this test's database before they are used.
        modMain().Connection = m_db->connection();
        c().pinClock(kNow);
    }
    void cleanup()
    {
        // The globals go first, so that they no longer refer to the connection when the database
        // object is destroyed.
        resetModMain();
        m_db.reset();
    }

    // Each form type has its own series; a number already stored is
    // skipped; two connections drawing in turn never get the same number.
    void controlNumbers()
    {
        QCOMPARE(pathology::drawControlNumber(c(), pathology::kCytology), QStringLiteral("CYT000001"));
        QCOMPARE(pathology::drawControlNumber(c(), pathology::kCytology), QStringLiteral("CYT000002"));
        QCOMPARE(pathology::drawControlNumber(c(), pathology::kSurgical), QStringLiteral("SUR000001"));
        // This row is stored by hand, without a draw, so the renal series still stands at its
        // start. The first draw would give REN000001, finds it taken and has to move on to
        // REN000002.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabRenalRequest (RenalNum, IdNum) VALUES ('REN000001', 'X')"));
        QCOMPARE(pathology::drawControlNumber(c(), pathology::kRenal), QStringLiteral("REN000002"));

        ConnectionPtr other = m_db->connect();
        // A set drops duplicates, so twenty draws leave twenty entries only if no two were equal.
        QSet<QString> seen;
        for (int i = 0; i < 10; ++i) {
            seen << pathology::drawControlNumber(c(), pathology::kCytology);
            seen << pathology::drawControlNumber(*other, pathology::kCytology);
        }
        QCOMPARE(seen.size(), 20);
        // CYT000002 was drawn before the loop but never stored in a request. Its absence shows
        // that a drawn number is used up by the draw itself, not by a saved row.
        QVERIFY(!seen.contains(QStringLiteral("CYT000002")));

        // "7" is no known form type; the draw has to throw and not make up a series for it.
        QVERIFY_THROWS_EXCEPTION(DbError, pathology::drawControlNumber(c(), QStringLiteral("7")));
    }

    // A new request draws its number, keeps what was typed (apostrophes
    // too) and reads back whole; saving it again under its number replaces
    // it and draws nothing.
    void cytologyRoundTrip()
    {
        pathology::CytologyForm f = cytologyForm();
        // The form is passed to be changed: the save writes the drawn number into f.controlNum,
        // and that filled member is what turns the second save below into a replacement.
        pathology::saveCytology(c(), f);
        QCOMPARE(f.controlNum, QStringLiteral("CYT000001"));

        clsHistopathRequest r;
        // The padding and the lower case check that the look-up trims the number and ignores its
        // case.
        QVERIFY(r.GetRequest_Cytology(QStringLiteral("  cyt000001 ")));
        QCOMPARE(r.Idnumber(), QStringLiteral("26001201"));
        QCOMPARE(r.Specimen(), f.specimen);
        QCOMPARE(r.ClincalHistory(), QStringLiteral("PATIENT'S COUGH FOR 3 WEEKS"));
        QCOMPARE(r.XrayFindings(), f.xrFindings);
        QCOMPARE(r.ClinicalImpression(), f.impression);
        QCOMPARE(r.Remarks(), f.remarks);
        QVERIFY(r.PreCytology());
        QCOMPARE(r.PreCytologyDate(), f.preCytologyDate);
        QVERIFY(!r.RequestDate().isEmpty());

        // Only two members change and the control number stays filled, so the next save takes the
        // replacing path.
        f.preCytology = false;
        f.remarks = QStringLiteral("ONE SAMPLE ONLY");
        pathology::saveCytology(c(), f);
        QCOMPARE(f.controlNum, QStringLiteral("CYT000001"));
        // A count of one tells replacement from a second insert under the same number.
        QCOMPARE(requests(QStringLiteral("tbLabCytologyRequest")), 1);
        // The same object is loaded again while it still holds the first load's true flag, so the
        // false below has to come from the stored row.
        QVERIFY(r.GetRequest_Cytology(f.controlNum));
        QVERIFY(!r.PreCytology());
        QCOMPARE(r.Remarks(), QStringLiteral("ONE SAMPLE ONLY"));
        // The first save took 000001. Getting 000002 here means the second save used up no number.
        QCOMPARE(pathology::drawControlNumber(c(), pathology::kCytology), QStringLiteral("CYT000002"));
    }

    // The surgical request reads back whole; a cytology load afterwards
    // replaces only the shared members; an unknown number changes nothing.
    void surgicalRoundTrip()
    {
        // The values are positional and follow the member order of the struct. The third, an empty
        // QString, is the control number, so this save draws one; a member inserted into the
        // struct would shift the texts after it.
        pathology::SurgicalForm s{QStringLiteral("26001203"), QStringLiteral("100235"), QString(), QStringLiteral("205"),
                                  QStringLiteral("GALLBLADDER"), QStringLiteral("CHOLECYSTECTOMY"), QStringLiteral("STONES"),
                                  QStringLiteral("APPENDECTOMY 2010"), QStringLiteral("NONE; 2019"), QStringLiteral("LMP 11/20/2026"),
                                  QStringLiteral("HYPERTENSIVE"), QStringLiteral("CHOLELITHIASIS"), QStringLiteral("MALIGNANT?"),
                                  QDateTime(QDate(2026, 12, 11), QTime(8, 30))};
        pathology::saveSurgical(c(), s);
        QCOMPARE(s.controlNum, QStringLiteral("SUR000001"));
        pathology::CytologyForm f = cytologyForm();
        pathology::saveCytology(c(), f);

        clsHistopathRequest r;
        QVERIFY(r.GetRequest_Surgical(s.controlNum));
        QCOMPARE(r.SourceOfTissue(), s.tissue);
        QCOMPARE(r.TypeOfOperation(), s.operationType);
        QCOMPARE(r.FindingsOfOperation(), s.operationFindings);
        QCOMPARE(r.PreviousOperation(), s.preOperation);
        QCOMPARE(r.PreviousRadiation(), s.radiation);
        QCOMPARE(r.MenstrualHistory(), s.menstrualHistory);
        // The two sides name this value differently: pastDiseases on the form is
        // PertinentClinicalData on the loaded request, here "HYPERTENSIVE".
        QCOMPARE(r.PertinentClinicalData(), s.pastDiseases);
        QCOMPARE(r.ClinicalDiagnosis(), s.clinicalDiagnosis);
        QCOMPARE(r.Questions(), s.questions);
        QCOMPARE(r.OperationDate(), s.operationDate);

        // The same object now takes a cytology request. The id number is shared and moves from
        // 26001203 to 26001201, while the tissue has no counterpart in cytology and keeps
        // "GALLBLADDER".
        QVERIFY(r.GetRequest_Cytology(f.controlNum));
        QCOMPARE(r.Idnumber(), QStringLiteral("26001201"));
        QCOMPARE(r.SourceOfTissue(), s.tissue);
        QCOMPARE(r.Specimen(), f.specimen);

        // A failed look-up reports false and must not clear the object first, so both the cytology
        // id number and the surgical questions are checked to be still there.
        QVERIFY(!r.GetRequest_Surgical(QStringLiteral("SUR999999")));
        QCOMPARE(r.Idnumber(), QStringLiteral("26001201"));
        QCOMPARE(r.Questions(), s.questions);
    }

    // Every one of the thirty-three fields round-trips; the room comes
    // back from its own column; the dates come back in the pickers' text.
    void renalRoundTrip()
    {
        using F = clsRenalBiopsyRequest;
        F rec;
        // Each field gets its own name in its value, such as "RoomID VALUE'S", so two columns
        // swapped between save and load would show as a mismatch. Equal filler texts would hide
        // that.
        for (int f = 0; f < F::FieldCount; ++f)
            rec.let(F::Field(f), QStringLiteral("%1 VALUE'S").arg(QLatin1String(F::fieldNames()[f])));
        // The loop filled the number as well. It has to be emptied again, or the save would take
        // the record for an existing request and draw nothing.
        rec.let(F::RenalNum, QString());
        // The loop's texts are not dates and the save refuses a date it cannot read, so both date
        // fields need real ones. One has no time and the other has one, which covers both texts.
        rec.let(F::DateOfOperation, QStringLiteral("12/10/2026"));
        rec.let(F::DateOfTransplant, QStringLiteral("06/01/2025 09:15 AM"));
        pathology::saveRenal(c(), rec);
        QCOMPARE(rec.get(F::RenalNum), QStringLiteral("REN000001"));

        F back;
        // The miss is tried on a record that was never loaded, so an empty id number afterwards
        // shows that nothing was filled in.
        QVERIFY(!back.Get_Renal(QStringLiteral("REN000099")));
        QVERIFY(back.get(F::IdNum).isEmpty());
        QVERIFY(back.Get_Renal(QStringLiteral(" REN000001 ")));
        // This also compares the drawn number and the two dates as text, so "12/10/2026" must come
        // back without a time added.
        for (int f = 0; f < F::FieldCount; ++f)
            QCOMPARE(back.get(F::Field(f)), rec.get(F::Field(f)));
        QCOMPARE(back.get(F::RoomID), QStringLiteral("RoomID VALUE'S"));
        // The text is read month first: "06/01/2025 09:15 AM" is the first of June, not the sixth
        // of January.
        QCOMPARE(pathology::pickerDateValue(back.get(F::DateOfTransplant)), QDateTime(QDate(2025, 6, 1), QTime(9, 15)));

        // Empty fields save as empty texts and no dates.
        F empty;
        pathology::saveRenal(c(), empty);
        // The object still holds the previous record, so the empty texts below prove that a load
        // overwrites old values with empty ones.
        QVERIFY(back.Get_Renal(empty.get(F::RenalNum)));
        QVERIFY(back.get(F::DonorName).isEmpty());
        QVERIFY(back.get(F::DateOfOperation).isEmpty());
    }

    // A date the save cannot read is refused with its name; a request
    // without a number is never stored.
    void badValues_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("dateArg");
        QTest::addColumn<QString>("message");
        // The number is the zero-based position of the date among the arguments: 10 is the last of
        // the eleven for cytology, 13 the last of the fourteen for surgical, and 10 lies in the
        // middle of the thirty-three for renal.
        QTest::newRow("cytology date") << "Lab_RequestForm_Cytology_SaveRequest" << 10 << "date of the previous cytology";
        QTest::newRow("operation date") << "Lab_RequestForm_Surgical_SaveRequest" << 13 << "date of operation";
        QTest::newRow("transplant date") << "Lab_RequestForm_Renal_SaveRequest" << 10 << "date of transplant";
    }
    void badValues()
    {
        QFETCH(QString, procedure);
        QFETCH(int, dateArg);
        QFETCH(QString, message);
        // The list has to be as long as the procedure's parameter list; otherwise the call could
        // fail for its argument count and never reach the date.
        const int count = procedure.contains(QLatin1String("Renal")) ? 33 : procedure.contains(QLatin1String("Surgical")) ? 14 : 11;
        QVariantList args;
        for (int i = 0; i < count; ++i)
            args << QString();
        // Position 2 is the control number in all three procedures. It is filled here so that the
        // date is the reason for the refusal.
        args[2] = QStringLiteral("XYZ000001");
        if (count == 11)
            args[9] = 0;
        // 45 is neither a day nor a month, so the text is invalid whichever way round it is read.
        args[dateArg] = QStringLiteral("13/45/2026");
        try {
            c().call(procedure, args);
            QFAIL("a bad date was stored");
        } catch (const DbError& e) {
            // The message must name the date concerned, so an unrelated database error does not
            // pass as the expected refusal.
            QVERIFY2(e.description().contains(message), qPrintable(e.description()));
        }
        // The date is emptied again, which the saves accept, leaving the blank number as the
        // reason for the second refusal.
        args[dateArg] = QString();
        args[2] = QStringLiteral("  ");
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(procedure, args));
        QCOMPARE(requests(QStringLiteral("tbLabCytologyRequest")) + requests(QStringLiteral("tbLabSurgicalRequest"))
                     + requests(QStringLiteral("tbLabRenalRequest")),
                 0);
    }

    // A save the server rejects stores nothing, yet the number it drew
    // stays drawn (never handed out again); a draw that gives no number
    // stores nothing.
    void failedSaves()
    {
        // The replacement inserts its row before it throws. Finding no row afterwards therefore
        // shows that the insert was rolled back, not that nothing had been written. The override
        // lasts until the end of the test.
        ScopedProcedure rejecting({QStringLiteral("LABORATORY.Lab_RequestForm_Cytology_SaveRequest"), 11, 11, true,
                                   [](Connection& conn, const ProcArgs& a) -> Recordset {
                                       conn.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCytologyRequest (ControlNum, IdNum) VALUES (?, ?)"),
                                                    {a.text(2), a.text(0)});
                                       throw DbError(QStringLiteral("disk full"));
                                   }});
        pathology::CytologyForm f = cytologyForm();
        QVERIFY_THROWS_EXCEPTION(DbError, pathology::saveCytology(c(), f));
        // The form keeps the drawn number although the save failed, because the draw is not undone
        // with the request.
        QCOMPARE(f.controlNum, QStringLiteral("CYT000001"));
        QCOMPARE(requests(QStringLiteral("tbLabCytologyRequest")), 0);
        // A transaction left open would take in the draw that follows and later work on this
        // connection.
        QVERIFY(!c().inTransaction());
        QCOMPARE(pathology::drawControlNumber(c(), pathology::kCytology), QStringLiteral("CYT000002"));

        // The result has the expected column but no row, which is how a draw without a number
        // looks to the caller.
        ScopedProcedure noNumber({QStringLiteral("LABORATORY.Lab_RequestForm_GenerateControlNumber"), 1, 1, true,
                                  [](Connection&, const ProcArgs&) { return Recordset({QStringLiteral("CNumber")}); }});
        pathology::SurgicalForm s;
        s.idNum = QStringLiteral("26001203");
        QVERIFY_THROWS_EXCEPTION(DbError, pathology::saveSurgical(c(), s));
        // The form must stay without a number, and the save has to stop before it writes a request
        // that has none.
        QVERIFY(s.controlNum.isEmpty());
        QCOMPARE(requests(QStringLiteral("tbLabSurgicalRequest")), 0);
    }

    // A null previous-cytology flag reads as no previous cytology.
    void nullPreviousCytology()
    {
        // The replacement returns one row in which only the id number has a value, so each of the
        // other members is read from a null.
        ScopedProcedure stored({QStringLiteral("LABORATORY.Lab_RequestForm_Cytology_RetrieveRequest"), 1, 1, false,
                                [](Connection&, const ProcArgs&) {
                                    return Recordset({QStringLiteral("IdNum"), QStringLiteral("Specimen"), QStringLiteral("ClincalHistory"),
                                                      QStringLiteral("XrayFindings"), QStringLiteral("ClinicalImpression"),
                                                      QStringLiteral("Remarks"), QStringLiteral("RequestDate"),
                                                      QStringLiteral("PrevCytology"), QStringLiteral("PrevCDate")},
                                                     {{QStringLiteral("X1"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                                       QVariant(), QVariant(), QVariant()}});
                                }});
        clsHistopathRequest r;
        // A row was found, so the load succeeds in spite of the nulls. They become false, an
        // invalid date and an empty text.
        QVERIFY(r.GetRequest_Cytology(QStringLiteral("CYT000001")));
        QVERIFY(!r.PreCytology());
        QVERIFY(!r.PreCytologyDate().isValid());
        QVERIFY(r.Specimen().isEmpty());
    }

    // The search lists a patient's requests of one type, number first, a
    // readable description second; another patient's or type's are not in it.
    void searchRequests()
    {
        // The demo data already has CYT000001 for this patient, so the form saved below gets a
        // later number. That is why two rows are expected and the second is compared with
        // f.controlNum.
        m_db->loadDemo();
        pathology::CytologyForm f = cytologyForm();
        pathology::saveCytology(c(), f);
        // The first argument is the form type as text, "0" for cytology, and the second is the
        // patient's id number.
        const Recordset rs = c().call(QStringLiteral("Lab_HistopathDLL_SearchRequests"), {QStringLiteral("0"), QStringLiteral("26001201")});
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.row(0).text(0), QStringLiteral("CYT000001"));
        QCOMPARE(rs.row(1).text(0), f.controlNum);
        // The date is the day of the pinned clock, followed by the specimen as typed.
        QCOMPARE(rs.row(1).text(1), QStringLiteral("12/12/2026 SPUTUM, EARLY MORNING"));
        QCOMPARE(rs.row(1).text(3), QStringLiteral("0"));
        QVERIFY(c().call(QStringLiteral("Lab_HistopathDLL_SearchRequests"), {QStringLiteral("1"), QStringLiteral("26001201")}).isEmpty());
        QVERIFY(c().call(QStringLiteral("Lab_HistopathDLL_SearchRequests"), {QStringLiteral("0"), QStringLiteral("26001203")}).isEmpty());
        // As a LIKE pattern "%" would match every patient; an empty result shows that the id
        // number is compared literally.
        QVERIFY(c().call(QStringLiteral("Lab_HistopathDLL_SearchRequests"), {QStringLiteral("0"), QStringLiteral("%")}).isEmpty());
    }

    // n result rows of m columns give m + 1 rows of n + 1 cells: row k
    // holds result column k from cell 1 on; cell 0 and the last row stay
    // empty. No result transposes the unbound grid's two by two.
    void transposition()
    {
        // Two rows of three columns give 3 + 1 = 4 rows of 2 + 1 = 3 cells.
        const Recordset rs({QStringLiteral("Test"), QStringLiteral("Result"), QStringLiteral("Date")},
                           {{QStringLiteral("COLOR"), QStringLiteral("YELLOW"), QStringLiteral("12/10")},
                            {QStringLiteral("PH"), QStringLiteral("6.0"), QStringLiteral("12/10")}});
        const QList<QStringList> t = pathology::transposeUrinalysis(rs);
        QCOMPARE(t.size(), 4);
        for (const QStringList& row : t)
            QCOMPARE(row.size(), 3);
        QCOMPARE(t[0], QStringList({QString(), QStringLiteral("COLOR"), QStringLiteral("PH")}));
        QCOMPARE(t[1], QStringList({QString(), QStringLiteral("YELLOW"), QStringLiteral("6.0")}));
        // Index 3 equals the number of result columns, so this is the extra last row.
        QCOMPARE(t[3], QStringList({QString(), QString(), QString()}));

        // The rule for filled results would give one row of one cell for a result without rows or
        // columns, so the two by two is a case of its own.
        const QList<QStringList> none = pathology::transposeUrinalysis(Recordset());
        QCOMPARE(none.size(), 2);
        QCOMPARE(none[0].size(), 2);
    }

    // The listing reads the patient's newest urinalysis results from the
    // result store, one row per value, and the grid turns it into a table.
    void urinalysisListing()
    {
        m_db->loadDemo();
        const Recordset rs = pathology::tabularUrinalysis(c());
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.first().text(QStringLiteral("ChargeSlip")), QStringLiteral("LB2600102"));
        QCOMPARE(rs.first().text(QStringLiteral("Result")), QStringLiteral("YELLOW"));
        // The same patient is asked for directly: "I" goes with an id number here, "H" with a
        // hospital number in the calls below.
        QVERIFY(c().call(QStringLiteral("Lab_Report_Tabular_Urinalysis"),
                         {QStringLiteral("tbLabResultHCodes"), QStringLiteral("26001201"), QStringLiteral("I"), QStringLiteral("10"),
                          QStringLiteral("2"), QStringLiteral("URI")})
                    .rowCount()
                == 1);
        QVERIFY(c().call(QStringLiteral("Lab_Report_Tabular_Urinalysis"),
                         {QStringLiteral("tbLabResultHCodes"), QStringLiteral("100235"), QStringLiteral("H"), QStringLiteral("10"),
                          QStringLiteral("2"), QStringLiteral("URI")})
                    .isEmpty());
        // Arguments it cannot use, such as "ten" where the other calls pass "10", have to raise an
        // error; an empty listing would look like a patient without results.
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(QStringLiteral("Lab_Report_Tabular_Urinalysis"),
                                                   {QStringLiteral("t"), QStringLiteral("100231"), QStringLiteral("H"), QStringLiteral("ten"),
                                                    QStringLiteral("2"), QStringLiteral("URI")}));
        const QList<QStringList> grid = pathology::transposeUrinalysis(rs);
        QCOMPARE(grid.size(), rs.columnCount() + 1);
        // Row 3 is the fourth result column and cell 1 the first result row, so this is the same
        // "YELLOW" that was read by the name Result above.
        QCOMPARE(grid[3][1], QStringLiteral("YELLOW"));
    }

    // The three print-outs of the demo requests, with the six values the
    // window passes.
    void printOuts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("controlNum");
        QTest::newRow("cytology") << "LabRequestForm_Cytology.rpt" << "CYT000001";
        QTest::newRow("surgical") << "LabRequestForm_Surgical.rpt" << "SUR000001";
        QTest::newRow("renal") << "LabRequestForm_Renal.rpt" << "REN000001";
    }
    void printOuts()
    {
        QFETCH(QString, file);
        QFETCH(QString, controlNum);
        m_db->loadDemo();
        // The name is matched without regard to case, so a template whose case differs on disk is
        // also found on a case-sensitive file system.
        auto r = reporting::Report::open(reporting::findFileIgnoringCase(QStringLiteral(LAB_SOURCE_REPORTS_DIR), file));
        r->setHospitalName(QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
        r->setDatabase(QStringLiteral("Laboratory"));
        // The values are matched to the template's parameters by position. The control number
        // comes last and decides which request is printed.
        r->setParameterValues({QStringLiteral("MARIA SANTOS"), QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY"),
                               QStringLiteral("000-123-456-000"), QStringLiteral("SAINT LUKE GENERAL HOSPITAL"),
                               QStringLiteral("DR. JOSE MANALO"), controlNum});
        auto out = r->render(c());
        // When set, the variable names a folder that gets a PDF and an image of the page at index
        // 0. Both are written before the comparison, so they are there to look at even when it
        // fails.
        const QString pdfDir = qEnvironmentVariable("LAB_WRITE_PDF");
        if (!pdfDir.isEmpty()) {
            reporting::writePdf(*out, QDir(pdfDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
            reporting::pageImage(*out, 0, 4).save(QDir(pdfDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png")));
        }
        // The golden name comes from the template: LabRequestForm_Renal.rpt is compared with
        // LabRequestForm_Renal.txt.
        compareGolden(QFileInfo(file).completeBaseName() + QStringLiteral(".txt"), reporting::toText(*out));
    }
};

// The Q_OBJECT class is declared in this source and not in a header, so its moc output has to be
// included after it.
LAB_TEST_MAIN(TestHistopath)
#include "tst_histopath.moc"
