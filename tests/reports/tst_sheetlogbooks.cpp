// The logbooks that lay a result sheet's items side by side (urinalysis with
// its microscopic subreport, fecalysis, arterial blood gas), rendered on the
// small hospital with results of those sheets (golden files in golden/): an
// in- and an out-patient, a value above and one below its range, an item not
// reported, a cancelled and a refunded line, a long finding that wraps, and
// exams of the same section on other sheets, which stay out. Every logbook
// and list with a column of people (who entered, verified, processed,
// cancelled or cleared something) prints their names whole, on one line.
#include "platform/reporting/report.h"
#include "reports/gallerywalk.h"
#include "feefixture.h"
#include "reportfixture.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;

namespace {
const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");
const QString kName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
const QString kAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");
const QString kTechnologist = QStringLiteral("BAUTISTA, JOHN PAUL S.");
const QString kVerifier = QStringLiteral("ANGELES, MARICEL R.");
const QString kSupervisor = QStringLiteral("VILLAREAL, CRISTINA M.");

// The sheets' exams and their results, on top of the report fixture.
// Items are stored as result entry stores them: name, value, units, range.
void loadSheetResults(db::Connection& c)
{
    const auto at = [](int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); };
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection, PathologistName) VALUES "
                             "('3', 'CLINICAL MICROSCOPY', 'SORIANO, PEDRO MD')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, Status, FormType, ValueType, ReportGroup) VALUES "
                             "('57', 'URINALYSIS', '3', 'A', 'H', 'U', NULL), ('58', 'FECALYSIS', '3', 'A', 'H', 'T', NULL), "
                             "('59', 'STOOL EXAMINATION', '3', 'A', 'H', 'S', NULL), ('60', 'URINE PROTEIN', '3', 'A', 'P', '1', NULL), "
                             "('54', 'ARTERIAL BLOOD GAS', '2', 'A', NULL, NULL, 'BLOOD GAS')"));
    struct Item { const char* name; const char* value; const char* units; const char* range; };
    const auto line = [&](const char* hospNum, const char* idNum, const char* exam, const char* refNum, int day, const char* status,
                          const char* section, std::initializer_list<Item> items) {
        const qint64 n = test::addMasterLine(c, hospNum, idNum, exam, refNum, "100.00", at(day, 8), "X");
        test::addResult(c, n, exam, section, at(day, 10, 15), true);
        int no = 0;
        for (const Item& it : items)
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabResultValues (RequestNum, ItemNo, ItemID, ItemName, Result, Units, NormalRange) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {n, ++no, QLatin1String(exam), QLatin1String(it.name), QLatin1String(it.value), QLatin1String(it.units),
                       *it.range ? QVariant(QLatin1String(it.range)) : QVariant()});
        if (*status)
            c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RequestNum = ?"), {QLatin1String(status), n});
    };
    // Urinalyses: the in-patient's with a high pH, no glucose and no casts
    // reported; the emergency-room patient's with a low specific gravity; a
    // cancelled one; a urine protein of the same section on another sheet.
    line("H1", "26001201", "57", "C110L", 3, "", "3",
         {{"COLOR", "YELLOW", "", "YELLOW"}, {"TRANSPARENCY", "CLEAR", "", "CLEAR"}, {"PH", "8.5", "", "5 - 8"},
          {"SPECIFIC GRAVITY", "1.020", "", "1.005 - 1.030"}, {"PROTEIN", "TRACE", "", "NEGATIVE"}, {"RBC", "0-2", "/hpf", "0 - 2"},
          {"PUS CELLS", "5-10", "/hpf", "0 - 5"}, {"BACTERIA", "FEW", "", ""}, {"CRYSTALS", "CALCIUM OXALATE FEW", "", ""}});
    line("H2", "26-0505B", "57", "C111L", 4, "", "3",
         {{"COLOR", "DARK YELLOW", "", "YELLOW"}, {"TRANSPARENCY", "SLIGHTLY TURBID", "", "CLEAR"}, {"PH", "6.0", "", "5 - 8"},
          {"SPECIFIC GRAVITY", "1.003", "", "1.005 - 1.030"}, {"PROTEIN", "NEGATIVE", "", "NEGATIVE"}, {"GLUCOSE", "2+", "", "NEGATIVE"},
          {"NITRITE", "POSITIVE", "", "NEGATIVE"}, {"RBC", "2-5", "/hpf", "0 - 2"}, {"PUS CELLS", "TNTC", "/hpf", "0 - 5"},
          {"CASTS", "GRANULAR 1-2", "/lpf", ""}});
    line("H3", "26-0600A", "57", "C112L", 4, "R", "3", {{"COLOR", "RED", "", "YELLOW"}});
    line("H3", "26-0600A", "60", "C113L", 5, "", "3", {{"URINE PROTEIN", "30", "mg/dL", "0 - 15"}});
    // Fecalyses on both stool sheets, one with a long finding; a refunded one.
    line("H1", "26001201", "58", "C120L", 5, "", "3",
         {{"COLOR", "BROWN", "", "BROWN"}, {"CONSISTENCY", "SOFT", "", "FORMED"}, {"PUS CELLS", "0-2", "/hpf", "0 - 2"},
          {"PARASITES", "NO OVA OR PARASITE SEEN", "", ""}});
    line("H2", "26-0505B", "59", "C121L", 6, "", "3",
         {{"COLOR", "GREEN", "", "BROWN"}, {"CONSISTENCY", "WATERY", "", "FORMED"}, {"MUCUS", "MODERATE", "", "NONE"},
          {"RBC", "5-10", "/hpf", "0 - 1"}, {"PARASITES", "ENTAMOEBA HISTOLYTICA TROPHOZOITES WITH INGESTED RED CELLS, MANY; GIARDIA LAMBLIA CYSTS, FEW", "", ""}});
    line("H3", "26-0600A", "58", "C122L", 6, "C", "3", {{"COLOR", "BLACK", "", "BROWN"}});
    // Blood gases: the in-patient's low pH and saturation, high pCO2, no pO2;
    // the out-patient's within range; a cancelled one.
    line("H1", "26001201", "54", "C130L", 7, "", "2",
         {{"PH", "7.31", "", "7.35 - 7.45"}, {"PCO2", "49", "mmHg", "35 - 45"}, {"HCO3", "24.5", "mmol/L", "22 - 26"},
          {"BASE EXCESS", "-1.5", "mmol/L", "-2 - 2"}, {"O2 SATURATION", "92", "%", "95 - 100"}, {"FIO2", "40", "%", ""}});
    line("H2", "26-0505B", "54", "C131L", 8, "", "2",
         {{"PH", "7.40", "", "7.35 - 7.45"}, {"PCO2", "40", "mmHg", "35 - 45"}, {"PO2", "95", "mmHg", "80 - 100"},
          {"HCO3", "24", "mmol/L", "22 - 26"}, {"BASE EXCESS", "0.3", "mmol/L", "-2 - 2"}, {"O2 SATURATION", "98", "%", "95 - 100"},
          {"FIO2", "21", "%", ""}});
    line("H3", "26-0600A", "54", "C132L", 8, "R", "2", {{"PH", "6.90", "", "7.35 - 7.45"}});
}

QVariantList list(const QStringList& l)
{
    QVariantList v;
    for (const QString& s : l)
        v << s;
    return v;
}
} // namespace

class TestSheetLogbooks : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    db::Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(test::kReportNow);
        test::loadReportFixture(c());
        loadSheetResults(c());
    }
    void cleanup() { m_db.reset(); }

    // The logbooks' results, every one verified, and a sodium of the
    // electrolytes panel.
    void loadNamedResults()
    {
        test::loadLogbookValues(c());
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, Status, ReportGroup) "
                                   "VALUES ('61', 'SODIUM', '2', 'A', 'ELECTROLYTES')"));
        const qint64 sodium = test::addMasterLine(c(), "H1", "26001201", "61", "C140L", "220.00", QDateTime(QDate(2026, 12, 9), QTime(7, 0)), "X");
        test::addResult(c(), sodium, "61", "2", QDateTime(QDate(2026, 12, 9), QTime(9, 30)), true);
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabResultValues (RequestNum, ItemNo, ItemID, ItemName, Result, Units, NormalRange) "
                                   "VALUES (?, 1, '61', 'SODIUM', '140', 'mmol/L', '135 - 145')"),
                    {sodium});
        c().execute(QStringLiteral("UPDATE LABORATORY..tbLabLogBook SET VerifiedBy = '1001', VerifiedDate = ResultDate"));
    }

    // Each template with the launcher's values; the urinalysis with its
    // subreport's own values. The section code handed over never selects.
    void logbooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("micro");  // the values of "Urinalysis2", if any
        QTest::addColumn<QString>("golden");
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/12/2026");
        QTest::newRow("urinalysis") << "LabLogbookUrinalysis.rpt" << QStringList{kName, kAddress, "B", "URINALYSIS", sd, ed}
                                    << QStringList{"B", sd, ed} << "LabLogbookUrinalysis.txt";
        QTest::newRow("urinalysis, empty period") << "LabLogbookUrinalysis.rpt"
                                                  << QStringList{kName, kAddress, "B", "URINALYSIS", "01/01/2020", "01/31/2020"}
                                                  << QStringList{"B", "01/01/2020", "01/31/2020"} << "LabLogbookUrinalysis_Empty.txt";
        QTest::newRow("stool") << "LabLogbookStool.rpt" << QStringList{kName, kAddress, "", "PARASITOLOGY", sd, ed} << QStringList{}
                               << "LabLogbookStool.txt";
        QTest::newRow("blood gas") << "LabLogbookABG.rpt" << QStringList{kName, kAddress, "", "CHEMISTRY", sd, ed} << QStringList{}
                                   << "LabLogbookABG.txt";
    }

    void logbooks()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QStringList, micro);
        QFETCH(QString, golden);
        test::SubReportValues subs;
        if (!micro.isEmpty())
            subs << qMakePair(QStringLiteral("Urinalysis2"), list(micro));
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, QStringLiteral("Laboratory"), list(values), subs,
                                              QStringLiteral("1002"));
        test::compareGolden(kGolden, golden, reporting::toText(*out));
    }

    // Every logbook and list with a column of people, with its caller's
    // values and its subreport's; the names it must show (the technologist
    // always, the verifier where the logbook has a column for it, who
    // processed a station's request, who cancelled a charge and the
    // supervisor who cleared it). The corrections' lists read the fee
    // fixture ("fee"), the others the logbooks' results.
    void personNamesWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("subreport");
        QTest::addColumn<QStringList>("subValues");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("database");
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/12/2026");
        const QString tech = kTechnologist, verifier = kVerifier;
        const QStringList summary{kName, kAddress, sd, ed};
        QTest::newRow("urinalysis") << "LabLogbookUrinalysis.rpt" << QStringList{kName, kAddress, "B", "URINALYSIS", sd, ed} << "Urinalysis2"
                                    << QStringList{"B", sd, ed} << QStringList{tech} << "" << "Laboratory";
        QTest::newRow("fecalysis") << "LabLogbookStool.rpt" << QStringList{kName, kAddress, "", "PARASITOLOGY", sd, ed} << "" << QStringList{}
                                   << QStringList{tech} << "" << "Laboratory";
        QTest::newRow("blood gas") << "LabLogbookABG.rpt" << QStringList{kName, kAddress, "", "CHEMISTRY", sd, ed} << "" << QStringList{}
                                   << QStringList{tech, verifier} << "" << "Laboratory";
        QTest::newRow("short form") << "Logbook_ShortForm.RPT" << QStringList{"2", sd, ed, kName, kAddress, "LIM, BEN"} << "" << QStringList{}
                                    << QStringList{tech, verifier} << "" << "Laboratory";
        QTest::newRow("normal values") << "Logbook_NVExams.RPT" << QStringList{"", sd, ed, kName, kAddress, "LIM, BEN"} << "" << QStringList{}
                                       << QStringList{tech} << "" << "Laboratory";
        QTest::newRow("LRA in-patients") << "LRA_Logbook_In.RPT" << QStringList{kAddress, sd, ed} << "SummaryReport" << summary
                                         << QStringList{tech, verifier} << "" << "Laboratory";
        QTest::newRow("LRA out-patients") << "LRA_Logbook_Out.RPT" << QStringList{kAddress, sd, ed} << "SummaryReport" << summary
                                          << QStringList{tech, verifier} << "" << "Laboratory";
        QTest::newRow("laboratory logbook") << "LogbookReport.rpt" << QStringList{kName, kAddress, "Laboratory Logbook Report", sd, ed, "LIM, BEN"}
                                            << "" << QStringList{} << QStringList{tech} << "" << "Laboratory";
        QTest::newRow("electrolytes") << "Lab_Report_Electrolytes.rpt" << QStringList{sd, ed, kName, kAddress, "REPORT FOR ELECTROLYTES TEST"} << ""
                                      << QStringList{} << QStringList{tech} << "" << "Laboratory";
        QTest::newRow("finished results") << "FinishedResults.RPT" << QStringList{sd, ed, kName, kAddress} << "" << QStringList{}
                                          << QStringList{tech} << "" << "Laboratory";
        QTest::newRow("per-patient logbook") << "LRA_Logbook_PerPatient.RPT" << QStringList{kAddress, "H1", sd, ed} << "" << QStringList{}
                                             << QStringList{verifier} << "" << "LABORATORY";
        QTest::newRow("in-patients' processed requests") << "LabReport_InpatientProcessedRequests.rpt" << QStringList{sd, ed, kName, kAddress} << ""
                                                         << QStringList{} << QStringList{tech} << "" << "Laboratory";
        QTest::newRow("stations' processed requests") << "LabReport_CommunicationProcessedRequests.RPT" << QStringList{sd, ed, kAddress} << ""
                                                      << QStringList{} << QStringList{tech} << "" << "Laboratory";
        QTest::newRow("cancellation report") << "CancellationReport.rpt" << QStringList{sd, ed, kName, kAddress, "CANCELLATION REPORT", "L"} << ""
                                             << QStringList{} << QStringList{tech, verifier, kSupervisor} << "fee" << "Laboratory";
        QTest::newRow("adjustment report") << "AdjustmentReport.rpt" << QStringList{sd, ed, kAddress, "ADJUSTMENT REPORT", "L"} << "" << QStringList{}
                                           << QStringList{tech, verifier} << "fee" << "STATION";
    }

    void personNamesWhole()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QString, subreport);
        QFETCH(QStringList, subValues);
        QFETCH(QStringList, names);
        QFETCH(QString, fixture);
        QFETCH(QString, database);
        if (fixture == QLatin1String("fee")) {
            m_db = std::make_unique<test::TestDatabase>();
            c().pinClock(test::kReportNow);
            test::loadFeeFixture(c());
        }
        // The longest names on the staff list; every result entered by the
        // one and verified by the other, every correction cleared by the
        // third. A sodium of the electrolytes panel.
        c().execute(QStringLiteral("UPDATE PASSWORD..tbEmployee SET EmployeeName = ? WHERE EmployeeCode = '1002'"), {kTechnologist});
        c().execute(QStringLiteral("UPDATE PASSWORD..tbEmployee SET EmployeeName = ? WHERE EmployeeCode = '1001'"), {kVerifier});
        c().execute(QStringLiteral("UPDATE PASSWORD..tbEmployee SET EmployeeName = ? WHERE EmployeeCode = '1003'"), {kSupervisor});
        if (fixture.isEmpty())
            loadNamedResults();
        test::SubReportValues subs;
        if (!subreport.isEmpty())
            subs << qMakePair(subreport, list(subValues));
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, database, list(values), subs,
                                              QStringLiteral("1002"));
        QCOMPARE(reports::namesNotWhole(*out, {kTechnologist, kVerifier, kSupervisor}).join(QLatin1Char('\n')), QString());
        QStringList shown;
        for (const reporting::Page& page : out->pages)
            for (const reporting::Primitive& p : page.items)
                shown << p.text.simplified();
        for (const QString& n : names)
            QVERIFY2(shown.contains(n), qPrintable(n + QStringLiteral(" is not printed")));
    }

    // The source's named sheets go by the line's exam's format codes, keep
    // every item of the line, and never a cancelled or refunded line.
    void namedSheets_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("examGroup");
        QTest::addColumn<QString>("lines");  // exam/items per line, in time order
        QTest::newRow("urinalysis") << "URINALYSIS" << "" << "57/9 57/10";
        QTest::newRow("fecalysis, both stool sheets") << "FECALYSIS" << "" << "58/4 59/5";
        QTest::newRow("blood gas by its report group") << "" << "BLOOD GAS" << "54/6 54/7";
        QTest::newRow("urinalyses of the blood gas group: none") << "URINALYSIS" << "BLOOD GAS" << "";
    }

    void namedSheets()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, examGroup);
        QFETCH(QString, lines);
        const db::Recordset rs = c().call(QStringLiteral("Laboratory..Lab_ReportResultLines"),
                                          {QStringLiteral("RESULTS"), QDate(2026, 12, 1), QDate(2026, 12, 12), QString(), QString(), sheet,
                                           QStringLiteral("TIME"), QString(), examGroup});
        QStringList got;
        QString last;
        int items = 0;
        for (const db::Row& r : rs) {
            if (r.text(QStringLiteral("RequestNum")) != last && !last.isEmpty()) {
                got.last() += QString::number(items);
                items = 0;
            }
            if (r.text(QStringLiteral("RequestNum")) != last)
                got << r.text(QStringLiteral("ItemID")) + QLatin1Char('/');
            last = r.text(QStringLiteral("RequestNum"));
            ++items;
        }
        if (!got.isEmpty())
            got.last() += QString::number(items);
        QCOMPARE(got.join(QLatin1Char(' ')), lines);
    }
};

LAB_TEST_MAIN(TestSheetLogbooks)
#include "tst_sheetlogbooks.moc"
