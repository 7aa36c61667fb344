// The annual graphs on the annual statistics' small hospital (three years
// with work out of ten, a negative January after a cancellation across New
// Year, a division of two sections) with income targets for some months:
// goldens of each graph, the figures each chart draws against the source
// the table reports read, and the graphs printed through their launchers on
// the demo hospital as the gallery prints them.
#include "annualfixture.h"
#include "databases/databases.h"
#include "launcherfixture.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include "platform/db/transaction.h"
#include "platform/reporting/painter.h"

#include <QDir>

using namespace lab;

namespace {

// Turns the plain literals, and the const char* parameters of the helpers below, into QString; the
// bytes are read as Latin-1, so a literal in UTF-8 beyond ASCII would come out garbled.
QString L(const char* s) { return QString::fromLatin1(s); }

// The folder of the graphs' golden texts, shared with the other report tests; hence the "graph_"
// in front of each name.
const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");

// The two years' hospital with income targets: hematology January to June
// and December, chemistry December only and a zero in July; August to
// November have none.
std::unique_ptr<test::TestDatabase> withIncomeTargets()
{
    // The caller owns the result and has to keep it for as long as it uses the connection, which
    // belongs to this object. The clock is pinned before the data is loaded, so the two years are
    // written under the fixed time.
    auto db = std::make_unique<test::TestDatabase>();
    db::Connection& c = db->conn();
    c.pinClock(test::kReportNow);
    test::loadTwoYears(c);
    db::Transaction tx(c);
    // The year is fixed at 2026, the year the target graph is asked for. Incomes pass through
    // Money, not through a double, so 333.33 is stored to the cent.
    auto put = [&](const char* section, int month, const char* income) {
        c.execute(L("INSERT INTO LABORATORY..tbLabSectionTarget (LabSectionID, TargetYear, TargetMonth, Income) VALUES (?, 2026, ?, ?)"),
                  {L(section), month, QVariant::fromValue(Money::fromText(L(income)))});
    };
    for (int m = 1; m <= 6; ++m)
        put("1", m, "250.00");
    // A target of zero is a row that exists, while August to November have no row at all; the
    // graph meets both cases in one year.
    put("2", 7, "0.00");
    // December has a target in two sections: a department's total is 500.00 + 333.33 = 833.33, so
    // a graph that picked up one section alone would show it.
    put("1", 12, "500.00");
    put("2", 12, "333.33");
    // The targets are committed before the database is handed over, so that the caller does not
    // start inside an open transaction.
    tx.commit();
    return db;
}

// Renders on the caller's connection, so a test can read the source and draw the chart from the
// same data.
std::shared_ptr<const reporting::RenderedReport> render(db::Connection& c, const QString& file, const QStringList& values)
{
    QVariantList v;
    for (const QString& s : values)
        v << s;
    return test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("LABORATORY"), v);
}

// What the report's one chart draws, "category=units" in its order.
QStringList chartFigures(const reporting::RenderedReport& out)
{
    // Stops at the first chart found and ignores what follows it. A report without a chart gives
    // an empty list, which chartsDrawTheTablesFigures cannot mistake for a match because it
    // requires a non-empty expectation.
    QStringList figures;
    for (const reporting::Page& page : out.pages)
        for (const reporting::Primitive& p : page.items)
            if (const reporting::ChartData* d = p.chart()) {
                // Categories and values are parallel lists, joined by position. The value is
                // written in its scaled integer units, so no rounding or number format can hide a
                // difference.
                for (int i = 0; i < d->categories.size(); ++i)
                    figures << QStringLiteral("%1=%2").arg(d->categories[i]).arg(d->values[size_t(i)].unitsValue());
                return figures;
            }
    return figures;
}

// Brings a database figure to the units a chart value holds. Cents are multiplied by kScale / 100,
// an integer division that is exact only while kScale is a multiple of 100; with a scale of 10000,
// for instance, 250.00 is 25000 cents and becomes 2500000. Counts are whole numbers and take the
// full scale.
qint64 unitsOf(const db::Row& r, const QString& column, bool money)
{
    return money ? r.money(column).cents() * (reporting::Value::kScale / 100) : r.integer(column) * reporting::Value::kScale;
}

} // namespace

// There is no init here: each data row builds its own database inside the test, so rows do not
// share state.
class TestReportsGraphs : public QObject {
    Q_OBJECT

private slots:
    void graphs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("golden");
        // Wraps the literals, so that the columns receive the QString type they were declared
        // with; streaming another type into a row would abort the test.
        const auto row = [](const char* name, const char* file, QStringList values, const char* golden) {
            QTest::newRow(name) << L(file) << values << L(golden);
        };
        row("examinations per month", "GraphAnnualExaminations_Dept.rpt", {L("2026")}, "graph_exams_dept.txt");
        row("examinations of a division's sections", "GraphAnnualExaminations_DivSec.rpt", {L("2026"), L("HTM"), L("6")},
            "graph_exams_htm.txt");
        // "XYZ" is a division the table does not know; the graph must still render and has its own
        // golden.
        row("examinations of a division outside the table", "GraphAnnualExaminations_DivSec.rpt", {L("2026"), L("XYZ"), L("6")},
            "graph_exams_other.txt");
        row("income with a negative month", "GraphAnnualIncome_Dept.rpt", {L("2026")}, "graph_income_dept.txt");
        row("income of a year without data", "GraphAnnualIncome_Dept.rpt", {L("2031")}, "graph_income_empty.txt");
        row("income against targets missing for some months", "GraphIncomePerformanceTarget_Department.rpt", {L("2026"), L("2")},
            "graph_target_income.txt");
        // The blank after the underscore belongs to the file name, here and in the other ten-year
        // template; without it the template is not found.
        row("ten years of income", "GraphIncomeReport10Years_ MonthYear.rpt", {L("2026"), L(""), L("4")}, "graph_income10.txt");
        row("ten years of workload, seven without data", "GraphWorkLoadReport10Years_ MonthYear.rpt", {L("2026"), L(""), L("3")},
            "graph_workload10.txt");
        row("ten years of workload, a year without data", "GraphWorkLoadReport10Years_ MonthYear.rpt", {L("2031"), L("HTM"), L("3")},
            "graph_workload10_empty.txt");
    }

    void graphs()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QString, golden);
        // Every graph runs on the hospital with targets, so the goldens of all of them rest on the
        // same data; a change to withIncomeTargets or its fixture can touch several at once.
        auto db = withIncomeTargets();
        const auto out = render(db->conn(), file, values);
        test::compareGolden(kGolden, golden, reporting::toText(*out));
        // LAB_REPORT_PNG=folder keeps the first page as a picture to look at.
        if (const QString dir = qEnvironmentVariable("LAB_REPORT_PNG"); !dir.isEmpty())
            reporting::pageImage(*out, 0, 4.0).save(QDir(dir).filePath(QFileInfo(golden).completeBaseName() + L(".png")));
    }

    // One source: what each chart draws equals the annual figures as the
    // table reports read them for the same year and division (the month
    // comparison's months, the section/month comparison's sections summed,
    // the ten-year tables' yearly totals).
    void chartsDrawTheTablesFigures_data()
    {
        // Each row pairs a graph with the arguments that make Lab_Report_Annual return the same
        // figures. The year and the division have to agree in both lists, and the last argument is
        // the number of years, 2 or 10.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("source");  // Lab_Report_Annual's arguments
        QTest::addColumn<QString>("category");    // empty: the ten years of Y1..Y10
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("money");
        QTest::newRow("examinations per month") << L("GraphAnnualExaminations_Dept.rpt") << QStringList{L("2026")}
                                                << QStringList{L("2026"), L(""), L(""), L("3"), L("MONTH"), L("2")} << L("MonthName")
                                                << L("Procedures") << false;
        QTest::newRow("income per month") << L("GraphAnnualIncome_Dept.rpt") << QStringList{L("2026")}
                                          << QStringList{L("2026"), L(""), L(""), L("3"), L("MONTH"), L("2")} << L("MonthName") << L("Income")
                                          << true;
        // The source returns a row per section and month here, so the test adds the months up
        // under the section's name to reach the one figure the chart draws for it.
        QTest::newRow("a division's sections") << L("GraphAnnualExaminations_DivSec.rpt") << QStringList{L("2026"), L("HTM"), L("6")}
                                               << QStringList{L("2026"), L("HTM"), L(""), L("2"), L("SECTION,MONTH"), L("2")} << L("Section")
                                               << L("Procedures") << false;
        // Category and figure stay empty because a row of this source holds ten years side by side
        // instead of one category.
        QTest::newRow("ten years of income") << L("GraphIncomeReport10Years_ MonthYear.rpt") << QStringList{L("2026"), L(""), L("4")}
                                             << QStringList{L("2026"), L(""), L(""), L("2"), L("MONTH"), L("10")} << QString() << QString()
                                             << true;
        QTest::newRow("ten years of workload of a division") << L("GraphWorkLoadReport10Years_ MonthYear.rpt")
                                                             << QStringList{L("2026"), L("HTM"), L("3")}
                                                             << QStringList{L("2026"), L("HTM"), L(""), L("1"), L("MONTH"), L("10")} << QString()
                                                             << QString() << false;
    }

    void chartsDrawTheTablesFigures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QStringList, source);
        QFETCH(QString, category);
        QFETCH(QString, figure);
        QFETCH(bool, money);
        auto db = withIncomeTargets();
        db::Connection& c = db->conn();
        QVariantList args;
        for (const QString& s : source)
            args << s;
        // The hash has no order of its own, so the categories are also kept in the order they
        // first appear; the chart is compared in that order too.
        QStringList order;
        QHash<QString, qint64> sums;
        for (const db::Row r : c.call(L("LABORATORY..Lab_Report_Annual"), args)) {
            if (category.isEmpty()) {
                // Y1 is the oldest year and Y10 the year asked for: 2026 - 10 + 1 = 2017 up to
                // 2026. The 2026 is written in, so a data row for another year would be given the
                // wrong labels. A year that adds nothing still gets its entry, as the chart draws
                // it.
                for (int i = 1; i <= 10; ++i) {
                    const QString year = QString::number(2026 - 10 + i);
                    // Has to be asked before the line below, since sums[year] creates the entry;
                    // the other way round no year would ever enter the order.
                    if (!sums.contains(year))
                        order << year;
                    sums[year] += unitsOf(r, QStringLiteral("Y%1").arg(i), money);
                }
                // One row has served all ten years; without this it would go on to be read by an
                // empty column name.
                continue;
            }
            const QString cat = r.text(category);
            if (!sums.contains(cat))
                order << cat;
            sums[cat] += unitsOf(r, figure, money);
        }
        QStringList expected;
        for (const QString& cat : std::as_const(order))
            expected << QStringLiteral("%1=%2").arg(cat).arg(sums.value(cat));
        // Guards the comparison: were the source and the chart both empty, the lists would be
        // equal and the test would pass without checking anything.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(chartFigures(*render(c, file, values)), expected);
    }

    // Each graph through its launcher on the demo hospital, answering the
    // dialog as the gallery does but with the demo history's whole year and
    // the dialog's first division.
    void launchersPrintOnTheDemo()
    {
        // The launcher's name and the heading its print must contain; the heading shows that the
        // right graph was reached and not merely some graph.
        const QList<QPair<const char*, const char*>> launchers{
            {"PrintGraphAnnualExamsDept", "ANNUAL EXAMINATIONS - DEPARTMENT"},
            {"PrintGraphAnnualExamsDivision", "ANNUAL EXAMINATIONS - DIVISION"},
            {"PrintGraphAnnualIncome", "ANNUAL INCOME - DEPARTMENT"},
            {"PrintGraphIncomePerformanceTarget", "INCOME PERFORMANCE TARGET - DEPARTMENT"},
            {"PrintGraphIncomeReport10Years", "GRAPH INCOME REPORT - 10 YEARS"},
            {"PrintGraphWorkLoadReport10Years", "GRAPH WORKLOAD REPORT - 10 YEARS"}};
        test::LauncherFixture f;
        f.start();
        f.db->loadDemo();
        databases::loadDemoHistory(f.db->conn());
        // A setting shared by the whole program, read by the launchers because they take no folder
        // of their own; it is put back at the end.
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        QStringList faults;
        for (const auto& [launcher, heading] : launchers) {
            // A new recorder for each launcher, so the count of prints and the last text belong to
            // this launcher alone.
            test::ViewerPrints v;
            // Answers the date dialog and returns nullopt for any other window, which means it has
            // no answer for it. The year must be set before the button is clicked, because the
            // result is read straight after the click.
            v.answer = [](QWidget* w) -> std::optional<int> {
                if (auto* d = qobject_cast<frmDateEntry*>(w)) {
                    d->dtYear->setDate(QDate(2023, 1, 1));
                    d->cmdDate_0->click();
                    return d->result();
                }
                return std::nullopt;
            };
            v.run(f.db->conn(), QDate(), QDate(), [&] { reports::runLauncher(L(launcher)); });
            // A launcher passes with exactly one print, its own heading, at least one bar drawn
            // and no notice of missing data. Faults are collected rather than asserted here, so
            // one bad launcher does not keep the rest from being tried.
            if (v.printed.size() != 1 || !v.lastText.contains(L(heading)) || !v.lastText.contains(L("[chart bar"))
                || v.lastText.contains(L("No data for this year.")))
                faults << L(launcher) + L(": ") + v.lastText.left(400);
        }
        // Folder and fixture are cleared before the check, since a failing QVERIFY2 returns at
        // once and would skip anything after it.
        reporting::setReportsFolder(QString());
        f.stop();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(L("\n"))));
    }
};

// As the class is declared in this .cpp, its moc output has to be included below, after the class
// is complete.
LAB_TEST_MAIN(TestReportsGraphs)
#include "tst_reports_graphs.moc"
