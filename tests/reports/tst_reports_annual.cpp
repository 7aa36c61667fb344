// The annual statistics on a small hospital of two years (and a leap day two
// years before): a sugar charged on the last day of the year and cancelled
// after New Year, a profile, a count on each side of the semester boundary,
// a division of two sections, a section added during the year with nothing
// the year before, readers' fees; goldens of every annual template in
// golden/, the figures against the sources, and one launcher run on the
// demo hospital.
#include "databases/databases.h"
#include "annualfixture.h"
#include "launcherfixture.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");

std::unique_ptr<test::TestDatabase> twoYears()
{
    auto db = std::make_unique<test::TestDatabase>();
    db->conn().pinClock(test::kReportNow);
    test::loadTwoYears(db->conn());
    return db;
}

QString rendered(db::Connection& c, const QString& file, const QStringList& values)
{
    QVariantList v;
    for (const QString& s : values)
        v << s;
    return reporting::toText(*test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("LABORATORY"), v));
}

// A subreport's link that passes one of the page's own parameters as it
// stands ("Division" or "coalesce(Division, '')").
struct ParameterLink {
    QString subreport, param, from;
};

QList<ParameterLink> parameterLinks(const QString& xml)
{
    QList<ParameterLink> out;
    static const QRegularExpression block(QStringLiteral("<parameters>(.*?)</parameters>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression name(QStringLiteral("<parameter name=\"(\\w+)\""));
    QStringList parameters;
    for (auto it = name.globalMatch(block.match(xml).captured(1)); it.hasNext();)
        parameters << it.next().captured(1);
    static const QRegularExpression sub(QStringLiteral("<subreport name=\"(\\w+)\"[^>]*>((?:\\s*<link [^>]*/>)*)"));
    static const QRegularExpression link(QStringLiteral("<link param=\"(\\w+)\" value=\"(?:coalesce\\()?(\\w+)(?:, '[^']*'\\))?\"\\s*/>"));
    for (auto s = sub.globalMatch(xml); s.hasNext();) {
        const auto m = s.next();
        for (auto l = link.globalMatch(m.captured(2)); l.hasNext();) {
            const auto k = l.next();
            if (parameters.contains(k.captured(2)))
                out << ParameterLink{m.captured(1), k.captured(1), k.captured(2)};
        }
    }
    return out;
}

} // namespace

class TestReportsAnnual : public QObject {
    Q_OBJECT

private slots:
    void templates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("golden");
        const auto row = [](const char* name, const char* file, QStringList values, const char* golden) {
            QTest::newRow(name) << L(file) << values << L(golden);
        };
        const char* month = "ComparativeReportOnWorkloadAndIncome_Month.rpt";
        row("month, every division", month, {L("2026"), L(""), L("3")}, "annual_month_all.txt");
        row("month, a division of two sections", month, {L("2026"), L("HTM"), L("3")}, "annual_month_htm.txt");
        row("month, a division outside the table", month, {L("2026"), L("XYZ"), L("3")}, "annual_month_other.txt");
        row("month, a year without data", month, {L("2031"), L("ACP"), L("3")}, "annual_month_empty.txt");
        row("section and month", "ComparativeReportOnWorkloadAndIncome_SectionMonth.rpt", {L("2026"), L("HTM"), L("2")},
            "annual_sectionmonth_htm.txt");
        row("income, ten years", "IncomeReport10Years_ MonthYear.rpt", {L("2026"), L(""), L("2")}, "annual_income10.txt");
        row("workload, ten years", "WorkLoadReport10Years_ MonthYear.rpt", {L("2026"), L(""), L("1")}, "annual_workload10.txt");
        row("month and patient group", "ComparativeReportOnWorkloadAndIncome_MonthPatientType.rpt", {L("2026"), L("HTM"), L("3")},
            "annual_monthgroup_htm.txt");
        row("section and patient group", "ComparativeReportOnWorkloadAndIncome_SectionPatientType.rpt", {L("2026"), L(""), L("1")},
            "annual_sectiongroup.txt");
        const char* semester = "ComparativeStatistics.rpt";
        row("first semester", semester, {L("2026"), L("1"), L("1")}, "annual_semester1.txt");
        row("second semester", semester, {L("2026"), L("2"), L("1")}, "annual_semester2.txt");
        row("no semester", semester, {L("2026"), L("0"), L("1")}, "annual_semester0.txt");
        row("professional services by exam", "StatisticalReportOnProfessionalServices_SectionExamName.rpt", {L("2026"), L("HTM"), L("5")},
            "annual_prof_exam.txt");
        row("professional services by patient group", "StatisticalReportOnProfessionalServices_SectionPatientType.rpt",
            {L("2026"), L("HTM"), L("5")}, "annual_prof_group.txt");
    }

    void templates()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QString, golden);
        auto db = twoYears();
        test::compareGolden(kGolden, golden, rendered(db->conn(), file, values));
    }

    // One source: a month of the annual figures equals the workload's
    // procedures and the money source's exam income of that month.
    void monthEqualsTheSources_data()
    {
        QTest::addColumn<int>("month");
        QTest::newRow("January, after the cancellation") << 1;
        QTest::newRow("June") << 6;
        QTest::newRow("December") << 12;
    }

    void monthEqualsTheSources()
    {
        QFETCH(int, month);
        auto db = twoYears();
        db::Connection& c = db->conn();
        const db::Recordset annual = c.call(L("LABORATORY..Lab_Report_Annual"), {L("2026"), QString(), QString(), L("3"), L("MONTH"), L("2")});
        QCOMPARE(annual.rowCount(), 12);
        const QDate first(2026, month, 1);
        const QDate last = first.addMonths(1).addDays(-1);
        qint64 procedures = 0;
        for (const db::Row r : c.call(L("LABORATORY..Lab_ReportWorkload"), {L("PROCEDURES"), first, last, QString(), QString()}))
            procedures += r.integer(L("LineCount"));
        Money income;
        for (const db::Row r : c.call(L("LABORATORY..Lab_ReportMoneyLines"), {first, last, QString(), QString(), L("SECTION"), L("EXAM")}))
            income += r.money(L("Amount"));
        const db::Row row = annual.row(month - 1);
        QCOMPARE(row.integer(L("Month")), qint64(month));
        QCOMPARE(row.integer(L("Procedures")), procedures);
        QCOMPARE(row.money(L("Income")), income);
    }

    // A link that hands one of the page's parameters to a subreport hands
    // what the caller gave: a field of the page's data with the same name
    // (the division's name where the parameter is its code) would win in
    // the expression, so a parameter a subreport takes is named apart from
    // the data's columns. Every template with such a link, on a year and a
    // division with figures.
    void linksPassTheCallersValues_data()
    {
        QTest::addColumn<QString>("file");
        const QDir dir(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
            if (file.endsWith(L(".md")))
                continue;
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            if (!parameterLinks(QString::fromUtf8(f.readAll())).isEmpty())
                QTest::newRow(qPrintable(file)) << file;
        }
    }

    void linksPassTheCallersValues()
    {
        QFETCH(QString, file);
        auto db = twoYears();
        const QString path = reporting::findFileIgnoringCase(QStringLiteral(LAB_SOURCE_REPORTS_DIR), file);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<ParameterLink> links = parameterLinks(QString::fromUtf8(f.readAll()));
        auto r = reporting::Report::open(path);
        r->setHospitalName(L("SAINT LUKE GENERAL HOSPITAL"));
        r->setDatabase(L("LABORATORY"));
        // A year and a division with figures (ACP: the chemistry), and
        // December 2026 for the pages of a period.
        const QList<QPair<const char*, const char*>> given{{"Year", "2026"},          {"Division", "ACP"},        {"Semester", "2"},
                                                           {"ReportCode", "1"},        {"StartDate", "12/01/2026"}, {"EndDate", "12/31/2026"},
                                                           {"SectionCode", "2"},       {"SectionValue", "2"},      {"PreparedBy", "1001"}};
        QStringList set;
        for (const auto& g : given)
            for (const reporting::ParameterDef& p : r->tmpl().params)
                if (p.name.compare(L(g.first), Qt::CaseInsensitive) == 0) {
                    r->setParameter(p.name, L(g.second));
                    set << p.name.toLower();
                }
        r->render(db->conn());
        const QStringList subs = r->subreportNames();
        int checked = 0;
        for (const ParameterLink& l : links) {
            if (!set.contains(l.from.toLower()) || !subs.contains(l.subreport, Qt::CaseInsensitive))
                continue;
            const reporting::Value sent = r->subreport(l.subreport)->parameter(l.param);
            QVERIFY2(sent.toText() == r->parameter(l.from).toText(),
                     qPrintable(QStringLiteral("%1 gets %2 = \"%3\" for the page's %4 = \"%5\"")
                                    .arg(l.subreport, l.param, sent.toText(), l.from, r->parameter(l.from).toText())));
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    // A division's page says what its division leaves out: ACP's paid exams
    // not taken up are the chemistry's two sugars of one assessment, never
    // the serology's test of another division; every page of the division
    // prints the same line.
    void divisionNoteIsTheDivisions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("performance target") << L("PerformanceTarget_AnnualDivision.rpt") << QStringList{L("2026"), L("ACP")};
        QTest::newRow("performance measurement") << L("PerformanceMeasurement_AnnualDivision.rpt") << QStringList{L("2026"), L("ACP")};
        QTest::newRow("comparative month") << L("ComparativeReportOnWorkloadAndIncome_Month.rpt") << QStringList{L("2026"), L("ACP"), L("3")};
    }

    void divisionNoteIsTheDivisions()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        auto db = twoYears();
        const QString text = rendered(db->conn(), file, values);
        QVERIFY2(text.contains(L("[NotTakenUp] DETAIL: Exams of paid assessments not yet taken up in 2026, left out: 1 assessment(s), 2 item(s), 300.00")),
                 qPrintable(text));
    }

    // The comparative month report through its launcher on the demo
    // hospital, as the gallery prints it.
    void launcherPrintsOnTheDemo()
    {
        test::LauncherFixture f;
        f.start();
        f.db->loadDemo();
        databases::loadDemoHistory(f.db->conn());
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        test::ViewerPrints v;
        v.answer = [](QWidget* w) -> std::optional<int> {
            if (auto* d = qobject_cast<frmDateEntry*>(w)) {
                d->dtYear->setDate(QDate(2023, 1, 1));  // the demo history's whole year
                d->cmdDate_0->click();
                return d->result();
            }
            return std::nullopt;
        };
        v.run(f.db->conn(), QDate(), QDate(), [] { reports::runLauncher(QStringLiteral("PrintComparativeMonth")); });
        reporting::setReportsFolder(QString());
        f.stop();
        QCOMPARE(v.printed.size(), 1);
        QVERIFY2(v.lastText.contains(L("COMPARATIVE REPORT ON WORKLOAD AND INCOME - MONTH")), qPrintable(v.lastText.left(600)));
        QVERIFY2(v.lastText.contains(L("ANATOMIC AND CLINICAL PATHOLOGY")), qPrintable(v.lastText.left(600)));
        QVERIFY2(v.lastText.contains(L("DETAIL: DECEMBER")), qPrintable(v.lastText.left(1200)));
    }
};

LAB_TEST_MAIN(TestReportsAnnual)
#include "tst_reports_annual.moc"
