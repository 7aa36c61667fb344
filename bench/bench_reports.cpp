// The report runtime on a large report: 10,000 rows grouped by section and
// exam with totals, laid out, then written to PDF and to .xlsx, on the
// engine named by LAB_TEST_ENGINE. Besides Google Benchmark's table it
// prints the figures the issue asks for:
//   RESULT report_pdf_10k_rows <engine> <s> s          render + PDF
//   RESULT report_pdf_pages <engine> <n> pages/s
//   RESULT report_xlsx_10k_rows <engine> <s> s         render + .xlsx
//   RESULT report_render_10k_rows <engine> <s> s       layout only
//   RESULT report_heap_per_page <engine> <n> KB        memory a laid-out page keeps
//   RESULT report_pdf_heap_kept <engine> <n> KB        memory left behind by writing the PDF
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace lab;

namespace {

// Set in main for the benchmark functions, which receive only a State. The database is a local of
// main's inner block, so the pointer is valid only within it.
test::TestDatabase* g_db = nullptr;
QString g_out;

// The TPL delimiter is needed because the text contains a parenthesis followed by a quote, as in
// sum(LineTotal)", which would end a plain raw string. Columns are placed by hand: A4 is 210 wide,
// less two margins of 10 leaves 190, and the last column ends there at 162 + 28. A wider column
// means moving those to its right in the page header, the detail and the footers alike. The
// query's ORDER BY keeps the rows of a section and exam together, with ID settling the order
// inside each exam.
const char* kTemplate = R"TPL(<report title="Benchmark" page="A4" margins="10" size="8">
  <parameters><parameter name="Title" type="text" default="Charges by section"/></parameters>
  <data><query>SELECT Section, Exam, Patient, Amount, Quantity, RequestDate FROM $DB..tbBenchReport ORDER BY Section, Exam, ID</query></data>
  <formulas><formula name="LineTotal">Amount * Quantity</formula></formulas>
  <reportHeader height="12"><text h="8" size="14" bold="true" align="center">{HospitalName}</text></reportHeader>
  <pageHeader height="6">
    <text x="0" w="60" bold="true">Patient</text><text x="62" w="30" bold="true">Date</text>
    <text x="94" w="25" bold="true" align="right">Amount</text><text x="121" w="12" bold="true" align="right">Qty</text>
    <text x="135" w="25" bold="true" align="right">Total</text><text x="162" w="28" bold="true" align="right">Running</text>
    <line y="5.8"/>
  </pageHeader>
  <group name="Section" by="Section" repeatHeader="true">
    <header height="6"><box y="0.5" h="5" fill="#e0e0e0" border="0"/><field w="120" value="'Section ' &amp; Section" bold="true"/></header>
    <footer height="6"><text w="80" bold="true">Total for {Section} ({count()})</text><field x="135" w="25" value="sum(LineTotal)" format="money" align="right" bold="true"/></footer>
  </group>
  <group name="Exam" by="Exam">
    <header height="5"><field x="4" w="100" value="Exam" italic="true"/></header>
    <footer height="5"><field x="135" w="25" value="sum(LineTotal)" format="money" align="right"/></footer>
  </group>
  <detail height="4.5">
    <field x="0" w="60" value="Patient"/><field x="62" w="30" value="RequestDate" format="MM/dd/yyyy"/>
    <field x="94" w="25" value="Amount" format="money" align="right"/><field x="121" w="12" value="Quantity" format="0" align="right"/>
    <field x="135" w="25" value="LineTotal" format="money" align="right"/>
    <field x="162" w="28" value="runningSum(LineTotal, 'Section')" format="money" align="right"/>
  </detail>
  <reportFooter height="8"><text w="80" bold="true">Grand total ({count()})</text><field x="135" w="25" value="sum(LineTotal)" format="money" align="right" bold="true"/></reportFooter>
  <pageFooter height="5"><text x="100" w="90" align="right">Page {PageNumber} of {PageCount}</text></pageFooter>
</report>
)TPL";

// Parsed once in main before the benchmarks start, so parsing is in none of the timings; every
// report opened shares it.
std::shared_ptr<const reporting::Template> g_template;

// Makes a new report from the shared template for each run, so no run starts from a report that
// was already rendered. The database name set here goes with the $DB placeholder in the template's
// query.
std::shared_ptr<reporting::Report> openReport()
{
    auto r = reporting::Report::fromTemplate(g_template);
    r->setHospitalName(QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
    r->setDatabase(QStringLiteral("Laboratory"));
    return r;
}

// Values follow from i alone, so every run on every engine gets the same rows. For i = 100 that is
// SECTION 04, EXAM 2, PATIENT 00100, an amount of 1000 + 3700 = 4700 cents (47.00), quantity 2 and
// 17 March at 08:40. As 12 and 7 have no common factor, all 84 pairs of section and exam occur,
// each with about 119 rows.
void fill(db::Connection& c, int rows)
{
    db::SchemaBuilder(c).ensure({db::Table{QStringLiteral("LABORATORY"), QStringLiteral("tbBenchReport"),
                                           {db::identity(QStringLiteral("ID")), db::text(QStringLiteral("Section")),
                                            db::text(QStringLiteral("Exam")), db::text(QStringLiteral("Patient")),
                                            db::money(QStringLiteral("Amount")), db::integer(QStringLiteral("Quantity")),
                                            db::datetime(QStringLiteral("RequestDate"))},
                                           {}, {}}});
    db::Transaction tx(c);
    // The section number is padded to two digits so that its text sorts in number order, and i %
    // 28 keeps the day valid, 28 March at the latest.
    for (int i = 0; i < rows; ++i)
        c.execute(QStringLiteral("INSERT INTO tbBenchReport (Section, Exam, Patient, Amount, Quantity, RequestDate) VALUES (?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("SECTION %1").arg(i % 12, 2, 10, QLatin1Char('0')), QStringLiteral("EXAM %1").arg(i % 7),
                   QStringLiteral("PATIENT %1, NAME").arg(i, 5, 10, QLatin1Char('0')),
                   QVariant::fromValue(Money::fromCents(1000 + (i * 37) % 90000)), 1 + i % 3,
                   QDateTime(QDate(2026, 3, 1 + i % 28), QTime(8, i % 60))});
    tx.commit();
}

// Counts the bytes in live allocations as glibc reports them, not the size of the process, so the
// difference of two calls is what was kept in between. mallinfo2 has size_t fields, where the
// older mallinfo has int fields that wrap on large heaps.
size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void BM_ReportRender10k(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = openReport();
        benchmark::DoNotOptimize(r->render(g_db->conn())->pageCount());
    }
}

void BM_ReportPdf10k(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = openReport();
        // The rendered report is a temporary that lives until the end of the full statement, so it
        // outlasts the writing. Each pass uses the same path and leaves one file behind.
        reporting::writePdf(*r->render(g_db->conn()), g_out + QStringLiteral("/bench.pdf"));
    }
}

void BM_ReportXlsx10k(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = openReport();
        reporting::writeXlsx(*r->render(g_db->conn()), g_out + QStringLiteral("/bench.xlsx"));
    }
}

// The count is fixed at three because one pass takes a whole report; otherwise the library would
// choose the number of passes itself.
BENCHMARK(BM_ReportRender10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportPdf10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportXlsx10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The best of three runs, in seconds.
template <class F>
double bestOf3(F f)
{
    // A starting value of 1e9 seconds is above any real run, so the first pass replaces it. The
    // minimum is kept because other load on the machine can only lengthen a run.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = qMin(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    test::initTestEnvironment();
    // Takes argc by reference and removes the options Qt knows, so the benchmark library sees only
    // the rest.
    QApplication app(argc, argv);  // fonts and charts
    databases::registerAllProcedures();
    // Declared outside the block so that the exit code survives it. The block ends before
    // cleanupTestProcess, so the database and then the temporary directory are gone by that time,
    // while the application object still exists.
    int rc;
    {
        QTemporaryDir out;
        g_out = out.path();
        test::TestDatabase db;
        g_db = &db;
        fill(db.conn(), 10000);
        g_template = reporting::Template::parse(kTemplate, QStringLiteral("Bench.rpt"), out.path());
        rc = bench::runBenchmarks(argc, argv, {}, test::engineName());

        const QString engine = test::engineName();
        int pages = 0;
        // The lambda also stores the page count, which the pages per second below need.
        const double render = bestOf3([&] { pages = openReport()->render(db.conn())->pageCount(); });
        const double pdf = bestOf3([&] { reporting::writePdf(*openReport()->render(db.conn()), g_out + QStringLiteral("/bench.pdf")); });
        const double xlsx = bestOf3([&] { reporting::writeXlsx(*openReport()->render(db.conn()), g_out + QStringLiteral("/bench.xlsx")); });
        std::printf("RESULT report_render_10k_rows %s %.3f s\n", qPrintable(engine), render);
        std::printf("RESULT report_pdf_10k_rows %s %.3f s\n", qPrintable(engine), pdf);
        // The PDF time includes rendering, so this is the rate for the whole job: 200 pages in 0.8
        // s would give 250.
        std::printf("RESULT report_pdf_pages %s %.1f pages/s\n", qPrintable(engine), pages / pdf);
        std::printf("RESULT report_xlsx_10k_rows %s %.3f s\n", qPrintable(engine), xlsx);

        // Memory: what the laid-out pages keep, per page, and what writing the
        // PDF leaves behind once it is done (nothing grows with the pages).
        const size_t before = heapInUse();
        auto r = openReport();
        // Held in a variable up to the last reading; if the pages were freed earlier, the PDF
        // figure would no longer show the writer's share alone.
        const auto rendered = r->render(db.conn());
        const size_t laidOut = heapInUse();
        reporting::writePdf(*rendered, g_out + QStringLiteral("/bench.pdf"));
        const size_t afterPdf = heapInUse();
        std::printf("RESULT report_pages_10k_rows %s %d pages\n", qPrintable(engine), rendered->pageCount());
        std::printf("RESULT report_heap_per_page %s %.1f KB\n", qPrintable(engine),
                    double(laidOut - before) / 1024.0 / qMax(1, rendered->pageCount()));
        // Both readings become double before the subtraction, since the heap may shrink and an
        // unsigned difference would then wrap to a huge number.
        std::printf("RESULT report_pdf_heap_kept %s %.1f KB\n", qPrintable(engine),
                    (double(afterPdf) - double(laidOut)) / 1024.0);
        std::fflush(stdout);
        // Cleared because db is destroyed at the closing brace.
        g_db = nullptr;
    }
    test::cleanupTestProcess();
    return rc;
}
