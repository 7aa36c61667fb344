// The report runtime: values and formats, the expression language, the
// template reader's messages, parameters, and a headless render of a
// template that uses every feature, compared with golden files; then the
// outputs (PDF, Excel, RTF, CSV) and direct printing into a folder.
#include "support/golden.h"
#include "support/testsupport.h"

#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/reporting/reportview.h"
#include "platform/settings/settingsstore.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace lab;
using namespace lab::reporting;

namespace {

QString templatesDir() { return QStringLiteral(LAB_REPORTING_TEST_DIR "/templates"); }

// The texts a page puts on paper, read back as the painter draws them (a
// chart's axis names included), in the order drawn.
class TextRecorder : public QPaintEngine {
public:
    QStringList texts;
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
};

class TextPage : public QPaintDevice {
public:
    explicit TextPage(const QSize& size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / 96);
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / 96);
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 96;  // the dots per inch
        }
    }

private:
    QSize m_size;
    mutable TextRecorder m_engine;
};

QStringList paintedTexts(const RenderedReport& r, int page)
{
    const double pxPerMm = 96 / 25.4;
    TextPage device(QSize(qCeil(r.pageSize.width() * pxPerMm), qCeil(r.pageSize.height() * pxPerMm)));
    QPainter p(&device);
    paintPage(p, r, page, pxPerMm);
    p.end();
    return device.texts();
}

QString goldenDir() { return QStringLiteral(LAB_REPORTING_TEST_DIR "/golden"); }

// Compares with a checked-in file; LAB_UPDATE_GOLDEN=1 writes it instead.
void compareGolden(const QString& name, const QString& actual) { test::compareGolden(goldenDir(), name, actual); }

db::Table fixtureTable()
{
    return db::Table{QStringLiteral("LABORATORY"), QStringLiteral("tbReportFixture"),
                     {db::identity(QStringLiteral("ID")), db::text(QStringLiteral("Section")), db::text(QStringLiteral("Exam")),
                      db::text(QStringLiteral("Patient")), db::money(QStringLiteral("Amount")), db::integer(QStringLiteral("Quantity")),
                      db::datetime(QStringLiteral("RequestDate")), db::text(QStringLiteral("Barcode"))},
                     {}, {}};
}

void loadFixture(db::Connection& c)
{
    db::SchemaBuilder(c).ensure({fixtureTable()});
    struct R {
        const char* section;
        const char* exam;
        const char* patient;
        const char* amount;
        int qty;
        const char* date;
        const char* barcode;
    };
    const R rows[] = {
        {"CHEMISTRY", "FBS", "DELA CRUZ, JUAN", "150.25", 1, "2026-03-02 08:15:00", "L0001"},
        {"CHEMISTRY", "FBS", "SANTOS, MARIA", "150.25", 2, "2026-03-03 09:00:00", "L0002"},
        {"CHEMISTRY", "LIPID PROFILE", "REYES, ANA", "1250.00", 1, "2026-03-02 10:30:00", "L0003"},
        {"HEMATOLOGY", "CBC", "DELA CRUZ, JUAN", "99.99", 3, "2026-03-04 07:45:00", "L0004"},
        {"HEMATOLOGY", "CBC", "GARCIA, JOSE", "99.99", 1, "2026-03-05 11:00:00", "L0005"},
        {"HEMATOLOGY", "PLATELET", "GARCIA, JOSE", "0.01", 1, "2026-03-05 11:05:00", "L0006"},
        // Outside the period: never printed.
        {"CHEMISTRY", "FBS", "LATE, LEO", "150.25", 1, "2026-03-09 08:00:00", "L0007"},
    };
    db::Transaction tx(c);
    for (const R& r : rows)
        c.execute(QStringLiteral("INSERT INTO tbReportFixture (Section, Exam, Patient, Amount, Quantity, RequestDate, Barcode) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(r.section), QString::fromLatin1(r.exam), QString::fromLatin1(r.patient),
                   QVariant::fromValue(Money::fromText(QString::fromLatin1(r.amount))), r.qty,
                   QDateTime::fromString(QString::fromLatin1(r.date), QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                   QString::fromLatin1(r.barcode)});
    tx.commit();
}

// 150 rows in two sections: several pages.
void loadLongFixture(db::Connection& c)
{
    db::SchemaBuilder(c).ensure({fixtureTable()});
    db::Transaction tx(c);
    for (int i = 0; i < 150; ++i)
        c.execute(QStringLiteral("INSERT INTO tbReportFixture (Section, Exam, Patient, Amount, Quantity, RequestDate, Barcode) "
                                 "VALUES (?, 'FBS', ?, 10, 1, ?, ?)"),
                  {i < 100 ? QStringLiteral("A") : QStringLiteral("B"), QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')),
                   QDateTime(QDate(2026, 3, 2), QTime(8, 0)), QStringLiteral("B%1").arg(i)});
    tx.commit();
}

std::shared_ptr<Report> featureReport()
{
    auto r = Report::open(QDir(templatesDir()).filePath(QStringLiteral("Feature.rpt")));
    r->setHospitalName(QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
    r->setDatabase(QStringLiteral("Laboratory"));
    r->setParameterValues({QStringLiteral("03/01/2026"), QDate(2026, 3, 5)});
    return r;
}

QString parseError(const QByteArray& xml)
{
    try {
        Template::parse(xml, QStringLiteral("Broken.rpt"), templatesDir());
    } catch (const ReportError& e) {
        return e.description();
    }
    return QString();
}

// Six rows in two groups, kept by the rule given (XML-escaped), with each
// group's count and sum and the report's.
QByteArray keepTemplate(const QString& rule)
{
    return QStringLiteral("<report><data keep=\"%1\"><query>SELECT 1 AS N, 'A' AS G, 10 AS V UNION ALL SELECT 2, 'A', 40 "
                          "UNION ALL SELECT 3, 'A', 50 UNION ALL SELECT 4, 'B', 30 UNION ALL SELECT 5, 'B', 60 "
                          "UNION ALL SELECT 6, 'B', 90 ORDER BY N</query></data>"
                          "<formulas><formula name=\"Above\">V &gt;= avg(V, 'G')</formula></formulas>"
                          "<group name=\"G\" by=\"G\"><footer height=\"5\"><text>{G}: {count()}, {sum(V)}</text></footer></group>"
                          "<detail height=\"5\"><field value=\"N\"/></detail>"
                          "<reportFooter height=\"5\"><text>{RecordCount} of all, {sum(V)}</text></reportFooter></report>")
        .arg(rule)
        .toUtf8();
}

// A one-expression evaluation over a few rows.
class RowsContext : public EvalContext {
public:
    std::vector<Value> amounts;
    int row = -1;
    Value lookup(const QString& name, int) override
    {
        if (name.compare(QLatin1String("Amount"), Qt::CaseInsensitive) == 0)
            return row >= 0 ? amounts[size_t(row)] : Value();
        throw ReportError(QStringLiteral("no %1").arg(name));
    }
    RowRange scopeRange(const QString&, int) override { return {0, int(amounts.size())}; }
    int currentRow() const override { return row; }
    int scopeStart(const QString&, int) override { return 0; }
    void setRow(int r) override { row = r; }
};

} // namespace

class TestReporting : public QObject {
    Q_OBJECT
private slots:
    void init() { setReportsFolder(templatesDir()); }
    void cleanup() { setReportsFolder(QString()); }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money rounds half away") << QVariant(QStringLiteral("2.345")) << "money" << "2.35";
        QTest::newRow("negative half away") << QVariant(QStringLiteral("-2.345")) << "#,##0.00" << "-2.35";
        QTest::newRow("thousands") << QVariant(1234567.5) << "#,##0.00" << "1,234,567.50";
        QTest::newRow("no thousands") << QVariant(1234567) << "0" << "1234567";
        QTest::newRow("prefix and suffix") << QVariant(12.5) << "P 0.0 only" << "P 12.5 only";
        QTest::newRow("money type") << QVariant::fromValue(Money::fromCents(123456)) << "money" << "1,234.56";
        QTest::newRow("date text") << QVariant(QStringLiteral("03/05/2024")) << "MMMM d, yyyy" << "March 5, 2024";
        QTest::newRow("engine date text") << QVariant(QStringLiteral("2024-03-05 14:07:00")) << "MM/dd/yyyy hh:mm AP" << "03/05/2024 02:07 PM";
        QTest::newRow("text stays") << QVariant(QStringLiteral("N/A")) << "money" << "N/A";
        QTest::newRow("no format") << QVariant(2.50) << "" << "2.5";
        QTest::newRow("optional places trimmed") << QVariant(QStringLiteral("0.7500")) << "#,##0.####" << "0.75";
        QTest::newRow("optional places, whole") << QVariant(QStringLiteral("1200.0000")) << "#,##0.####" << "1,200";
        QTest::newRow("optional places, all four") << QVariant(QStringLiteral("0.1234")) << "#,##0.####" << "0.1234";
        QTest::newRow("optional places round half away") << QVariant(QStringLiteral("-0.00005")) << "0.####" << "-0.0001";
        QTest::newRow("one place kept") << QVariant(QStringLiteral("3")) << "0.0##" << "3.0";
    }
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatValue(Value::fromVariant(value), format), expected);
    }

    // Sums of amounts are exact: a thousand lines of 0.10 make 100.00, not
    // 99.99999999999986 as binary floating point would.
    void sumsAreExact()
    {
        RowsContext ctx;
        for (int i = 0; i < 1000; ++i)
            ctx.amounts.push_back(Value::fromVariant(0.1));
        const ExprPtr sum = parseExpression(QStringLiteral("sum(Amount)"), QStringLiteral("T.rpt"), 3);
        const Value v = sum->eval(ctx);
        QCOMPARE(v.toMoney(), Money::fromCents(10000));
        QCOMPARE(v.toText(), QStringLiteral("100"));
        const ExprPtr avg = parseExpression(QStringLiteral("avg(Amount) * 3"), QStringLiteral("T.rpt"), 3);
        QCOMPARE(formatValue(avg->eval(ctx), QStringLiteral("0.00")), QStringLiteral("0.30"));
    }

    void expressionErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown function") << "sums(Amount)" << "T.rpt, line 7: error in the expression \"sums(Amount)\": there is no function sums.";
        QTest::newRow("unclosed") << "(1 + 2" << "T.rpt, line 7: error in the expression \"(1 + 2\": a ) is missing.";
        QTest::newRow("quote") << "'abc" << "T.rpt, line 7: error in the expression \"'abc\": a text starting at column 1 has no closing quote.";
        QTest::newRow("arguments") << "left('a')" << "T.rpt, line 7: error in the expression \"left('a')\": left takes 2 argument(s), not 1.";
        QTest::newRow("scope") << "sum(Amount, Section)" << "T.rpt, line 7: error in the expression \"sum(Amount, Section)\": the last argument of sum must be a group name in quotes, \"report\" or \"page\".";
    }
    void expressionErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            parseExpression(text, QStringLiteral("T.rpt"), 7);
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(e.description(), message);
        }
    }

    // A malformed template gives one message naming the file and the line.
    void templateErrors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        QTest::newRow("not XML") << QByteArray("<report>\n<detail height=\"5\">\n</report>\n")
                                 << "Broken.rpt, line 3: the file is not well-formed XML";
        QTest::newRow("unknown element") << QByteArray("<report>\n<detail height=\"5\">\n<feild value=\"A\"/>\n</detail>\n</report>")
                                         << "Broken.rpt, line 3: a band cannot hold <feild>.";
        QTest::newRow("unknown attribute") << QByteArray("<report>\n\n<detail hieght=\"5\"/>\n</report>")
                                           << "Broken.rpt, line 3: <detail> has no attribute \"hieght\".";
        QTest::newRow("bad number") << QByteArray("<report>\n<detail height=\"five\"/>\n</report>")
                                    << "Broken.rpt, line 2: the attribute height=\"five\" of <detail> is not a number.";
        QTest::newRow("bad expression") << QByteArray("<report>\n<detail height=\"5\">\n\n<field value=\"Amount *\"/>\n</detail>\n</report>")
                                        << "Broken.rpt, line 4: error in the expression \"Amount *\": the expression ends too early.";
        QTest::newRow("missing value") << QByteArray("<report><detail height=\"5\"><field x=\"1\"/></detail></report>")
                                       << "Broken.rpt, line 1: <field> needs the attribute \"value\".";
        QTest::newRow("unknown style") << QByteArray("<report>\n<detail height=\"5\">\n<text style=\"big\">A</text>\n</detail>\n</report>")
                                       << "Broken.rpt, line 3: there is no style named \"big\"";
        QTest::newRow("missing subreport file") << QByteArray("<report>\n<reportFooter>\n<subreport name=\"X\" file=\"Nope.rpt\"/>\n</reportFooter>\n</report>")
                                                << "Broken.rpt, line 3: the subreport file";
        QTest::newRow("bad parameter type") << QByteArray("<report><parameters>\n<parameter name=\"A\" type=\"money\"/></parameters></report>")
                                            << "Broken.rpt, line 2: a parameter's type is text, number or date, not \"money\".";
        QTest::newRow("series order without series")
            << QByteArray("<report><reportFooter>\n<chart category=\"A\" seriesOrder=\"X, Y\"/></reportFooter></report>")
            << "Broken.rpt, line 2: a chart's seriesOrder needs its series.";
        QTest::newRow("unknown axis format")
            << QByteArray("<report><reportFooter>\n<chart category=\"A\" axisFormat=\"percent\"/></reportFooter></report>")
            << "Broken.rpt, line 2: a chart's axisFormat is money or count, not \"percent\".";
        QTest::newRow("pie of several series")
            << QByteArray("<report><reportFooter>\n<chart type=\"pie\" category=\"A\" series=\"B\"/></reportFooter></report>")
            << "Broken.rpt, line 2: a pie chart has one series.";
    }
    void templateErrors()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        const QString got = parseError(xml);
        QVERIFY2(got.startsWith(message), qPrintable(got));
    }

    // Value k goes to parameter k+1; extra values are dropped; parameters past
    // the list keep their defaults; a value of the wrong type is refused whole.
    void parameters()
    {
        auto r = Report::open(QDir(templatesDir()).filePath(QStringLiteral("Feature.rpt")));
        r->setParameterValues({QStringLiteral("03/01/2026"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QStringLiteral("My title"),
                               QStringLiteral("12.50"), QStringLiteral("ignored")});
        QCOMPARE(r->parameter(QStringLiteral("StartDate")).dateValue().date(), QDate(2026, 3, 1));
        QCOMPARE(r->parameter(QStringLiteral("Title")).toText(), QStringLiteral("My title"));
        QCOMPARE(r->parameter(QStringLiteral("MinimumAmount")).toMoney(), Money::fromCents(1250));

        auto fresh = Report::open(QDir(templatesDir()).filePath(QStringLiteral("Feature.rpt")));
        fresh->setParameterValues({QStringLiteral("03/01/2026")});
        QCOMPARE(fresh->parameter(QStringLiteral("Title")).toText(), QStringLiteral("Laboratory Requests"));
        QVERIFY(fresh->parameter(QStringLiteral("EndDate")).isNull());

        try {
            fresh->setParameterValues({QStringLiteral("03/02/2026"), QStringLiteral("tomorrow")});
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(e.description(), QStringLiteral("The value \"tomorrow\" given for parameter 2 (EndDate) of Feature.rpt is not a date."));
        }
        QCOMPARE(fresh->parameter(QStringLiteral("StartDate")).dateValue().date(), QDate(2026, 3, 1));  // nothing of the refused list kept
        try {
            fresh->setParameterValues({QStringLiteral("03/02/2026"), QStringLiteral("03/03/2026"), QString(), QStringLiteral("abc")});
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(e.description(), QStringLiteral("The value \"abc\" given for parameter 4 (MinimumAmount) of Feature.rpt is not a number."));
        }
        QVERIFY_THROWS_EXCEPTION(ReportError, r->setDatabase(QStringLiteral("PAYROLL")));
        QVERIFY_THROWS_EXCEPTION(ReportError, r->subreport(QStringLiteral("NoSuchSub")));
        QCOMPARE(r->subreportNames(), (QStringList{QStringLiteral("ExamSummary"), QStringLiteral("Signatures")}));
    }

    // The template that uses every feature, rendered headlessly on a fixture
    // database: rows, groups, totals, subreports, barcodes and charts as text.
    void featureTemplate()
    {
        test::TestDatabase db;
        loadFixture(db.conn());
        db.conn().pinClock(QDateTime(QDate(2026, 3, 6), QTime(9, 30)));
        auto r = featureReport();
        const auto out = r->render(db.conn());
        compareGolden(QStringLiteral("Feature.txt"), toText(*out));
        compareGolden(QStringLiteral("Feature.csv"), toCsv(*out));
        QCOMPARE(out->rowCount, 6);
        // Group tree: two sections with their exams.
        QCOMPARE(int(out->tree.size()), 2 + 4);
        QCOMPARE(out->tree[0].text, QStringLiteral("CHEMISTRY"));
        QCOMPARE(out->tree[1].parent, 0);
        // Page numbers are known only at the end: every footer has its count.
        QString footer;
        for (const Primitive& p : out->pages.back().items)
            if (p.text.startsWith(QLatin1String("Page ")))
                footer = p.text;
        QCOMPARE(footer, QStringLiteral("Page %1 of %1").arg(out->pageCount()));
        // A second render call answers the same pages.
        QCOMPARE(r->render(db.conn()).get(), out.get());
    }

    // A chart of several series: the stated series first, then the others as
    // they come; a category a series has no row for stays empty (not zero);
    // a negative sum is kept with its sign.
    void seriesCharts_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stated order, a missing month")
            << QStringLiteral("series=\"S\" seriesOrder=\"Target, Actual\" value=\"V\" format=\"money\"")
            << QStringLiteral("[chart bar \"T\" by series: Target: Jan=100.00; Feb=-; Mar=100.00 | Actual: Jan=80.50; Feb=-20.00; Mar=-"
                              " | Other: Jan=-; Feb=-; Mar=1.00]");
        QTest::newRow("stated series without rows")
            << QStringLiteral("series=\"S\" seriesOrder=\"Plan, Actual\" value=\"V\" format=\"money\"")
            << QStringLiteral("[chart bar \"T\" by series: Plan: Jan=-; Feb=-; Mar=- | Actual: Jan=80.50; Feb=-20.00; Mar=- | Target: Jan=100.00;"
                              " Feb=-; Mar=100.00 | Other: Jan=-; Feb=-; Mar=1.00]");
        QTest::newRow("counts in the order the rows come")
            << QStringLiteral("series=\"S\"")
            << QStringLiteral("[chart bar \"T\" by series: Target: Jan=1; Feb=-; Mar=1 | Actual: Jan=2; Feb=1; Mar=- | Other: Jan=-; Feb=-; Mar=1]");
        QTest::newRow("one series unchanged")
            << QStringLiteral("value=\"V\" format=\"money\"")
            << QStringLiteral("[chart bar \"T\": Jan=180.50; Feb=-20.00; Mar=101.00]");
    }
    void seriesCharts()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, expected);
        test::TestDatabase db;
        const QString rows = QStringLiteral(
            "SELECT 1 AS N, 'Jan' AS M, 'Target' AS S, 100 AS V UNION ALL SELECT 2, 'Jan', 'Actual', 100.5 "
            "UNION ALL SELECT 3, 'Jan', 'Actual', -20 UNION ALL SELECT 4, 'Feb', 'Actual', -20 "
            "UNION ALL SELECT 5, 'Mar', 'Target', 100 UNION ALL SELECT 6, 'Mar', 'Other', 1");
        const auto t = Template::parse(QStringLiteral("<report><data><query>%1 ORDER BY N</query></data>"
                                                      "<reportFooter height=\"60\"><chart w=\"100\" h=\"60\" title=\"T\" category=\"M\" %2/>"
                                                      "</reportFooter></report>")
                                           .arg(rows, attributes)
                                           .toUtf8(),
                                       QStringLiteral("Series.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QCOMPARE(out->bands.back().cells.back().text, expected);
    }

    // The feature template's charts of several series drawn: the page holds
    // the two charts with their legends (LAB_REPORT_PNG=folder keeps the page
    // as a picture to look at).
    void seriesChartsDrawn()
    {
        test::TestDatabase db;
        loadFixture(db.conn());
        const auto out = featureReport()->render(db.conn());
        int page = -1;
        for (int p = 0; p < out->pageCount() && page < 0; ++p)
            for (const Primitive& pr : out->pages[size_t(p)].items)
                if (pr.chart() && !pr.chart()->series.isEmpty())
                    page = p;
        QVERIFY(page >= 0);
        const QImage img = pageImage(*out, page, 4.0);
        if (const QString dir = qEnvironmentVariable("LAB_REPORT_PNG"); !dir.isEmpty())
            img.save(QDir(dir).filePath(QStringLiteral("Feature-series.png")));
        // Each chart's area holds drawing in more than one colour: bars or
        // lines of two series, not one.
        for (const Primitive& pr : out->pages[size_t(page)].items) {
            if (!pr.chart() || pr.chart()->series.isEmpty())
                continue;
            QSet<QRgb> colours;
            const QRect area = QRectF(pr.rect.x() * 4, pr.rect.y() * 4, pr.rect.width() * 4, pr.rect.height() * 4).toRect();
            for (int y = area.top(); y < area.bottom(); y += 2)
                for (int x = area.left(); x < area.right(); x += 2) {
                    const QColor c = QColor::fromRgb(img.pixel(x, y));
                    if (c.saturation() > 120 && c.value() > 60)
                        colours.insert(QColor::fromHsv(c.hue() / 20 * 20, 255, 255).rgb());
                }
            QVERIFY2(colours.size() >= 2, qPrintable(pr.chart()->title));
        }
    }

    // A narrower parameter selects fewer rows (the parameters reach the query).
    void parametersReachTheQuery()
    {
        test::TestDatabase db;
        loadFixture(db.conn());
        auto r = featureReport();
        r->setParameterValues({QDate(2026, 3, 1), QDate(2026, 3, 9), QString(), QStringLiteral("100")});
        const auto out = r->render(db.conn());
        QCOMPARE(out->rowCount, 4);  // 150.25 three times and 1,250.00
    }

    // A keep rule on the data leaves rows out before anything is printed:
    // a group whose rows are all left out prints no header or footer, and
    // the totals, counts and RecordCount are of the rows kept. A formula
    // decides, so the rule lives beside what the row shows.
    void keptRowsOnly()
    {
        test::TestDatabase db;
        const QString rows = QStringLiteral(
            "SELECT 1 AS N, 'A' AS G, 10 AS V, 'x' AS T UNION ALL SELECT 2, 'A', 20, '' UNION ALL SELECT 3, 'B', 30, '' "
            "UNION ALL SELECT 4, 'C', 40, 'y' UNION ALL SELECT 5, 'C', 50, 'z'");
        const auto t = Template::parse(QStringLiteral("<report><data keep=\"Shown\"><query>%1 ORDER BY N</query></data>"
                                                      "<formulas><formula name=\"Shown\">not isNull(T)</formula></formulas>"
                                                      "<group name=\"G\" by=\"G\"><header height=\"5\"><field value=\"G\"/></header>"
                                                      "<footer height=\"5\"><text>{G}: {count()} row(s), {sum(V)}</text></footer></group>"
                                                      "<detail height=\"5\"><field value=\"N\"/></detail>"
                                                      "<reportFooter height=\"5\"><text>{RecordCount} of all, {sum(V)}</text></reportFooter>"
                                                      "</report>")
                                           .arg(rows)
                                           .toUtf8(),
                                       QStringLiteral("Kept.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QCOMPARE(out->rowCount, 3);
        QCOMPARE(toText(*out), QStringLiteral("GROUP HEADER G=A: A\nDETAIL: 1\nGROUP FOOTER G: A: 1 row(s), 10\n"
                                              "GROUP HEADER G=C: C\nDETAIL: 4\nDETAIL: 5\nGROUP FOOTER G: C: 2 row(s), 90\n"
                                              "REPORT FOOTER: 3 of all, 100\n"));
    }

    // A keep rule may weigh a row against the data around it: its
    // aggregates are over the rows as the query gave them (the report's, or
    // a group's), every row is asked before any is left out, and the bands
    // then see only the rows kept.
    void keepRuleWithAggregates_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("printed");
        // A: 10, 40, 50 (sum 100); B: 30, 60, 90 (sum 180); all: 280, average 46.67.
        QTest::newRow("report average") << "V &gt;= avg(V)" << "3 | A: 1, 50 | 5 | 6 | B: 2, 150 | 3 of all, 200";
        QTest::newRow("report sum") << "V * 5 &gt;= sum(V)" << "5 | 6 | B: 2, 150 | 2 of all, 150";
        QTest::newRow("report sum by name") << "V * 5 &gt;= sum(V, 'report')" << "5 | 6 | B: 2, 150 | 2 of all, 150";
        QTest::newRow("group average") << "V &gt;= avg(V, 'G')" << "2 | 3 | A: 2, 90 | 5 | 6 | B: 2, 150 | 4 of all, 240";
        QTest::newRow("group largest") << "V = max(V, 'G')" << "3 | A: 1, 50 | 6 | B: 1, 90 | 2 of all, 140";
        QTest::newRow("group count") << "count('G') = 3 and V &lt; 40" << "1 | A: 1, 10 | 4 | B: 1, 30 | 2 of all, 40";
        QTest::newRow("running total") << "runningSum(V) &lt;= 100" << "1 | 2 | 3 | A: 3, 100 | 3 of all, 100";
        QTest::newRow("in a formula") << "Above" << "2 | 3 | A: 2, 90 | 5 | 6 | B: 2, 150 | 4 of all, 240";
    }
    void keepRuleWithAggregates()
    {
        QFETCH(QString, rule);
        QFETCH(QString, printed);
        test::TestDatabase db;
        const auto t = Template::parse(keepTemplate(rule), QStringLiteral("Keep.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QStringList lines;
        for (const BandRecord& b : out->bands)
            for (const Cell& c : b.cells)
                lines << c.text;
        QCOMPARE(lines.join(QStringLiteral(" | ")), printed);
    }

    // What a keep rule cannot know before the rows are laid out is refused
    // in words that name the template, never guessed.
    void keepRuleRefused_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("page total") << "V &gt;= avg(V, 'page')"
                                    << "Keep.rpt, line 1: the keep rule of the data cannot use the page's rows, which is known only once "
                                       "the rows it keeps are laid out.";
        QTest::newRow("page number") << "PageNumber = 1"
                                     << "Keep.rpt, line 1: the keep rule of the data cannot use PageNumber, which is known only once the "
                                        "rows it keeps are laid out.";
        QTest::newRow("group heading value") << "GroupValue = 'A'"
                                             << "Keep.rpt, line 1: the keep rule of the data cannot use GroupValue, which is known only "
                                                "once the rows it keeps are laid out.";
        QTest::newRow("unknown group") << "V &gt;= avg(V, 'Section')"
                                       << "Keep.rpt, line 1: there is no group named \"Section\" (use a group's name, \"report\" or \"page\").";
    }
    void keepRuleRefused()
    {
        QFETCH(QString, rule);
        QFETCH(QString, refusal);
        test::TestDatabase db;
        const auto t = Template::parse(keepTemplate(rule), QStringLiteral("Keep.rpt"), templatesDir());
        try {
            Report::fromTemplate(t)->render(db.conn());
            QFAIL("the rule was not refused");
        } catch (const ReportError& e) {
            QCOMPARE(e.description(), refusal);
        }
    }

    // A part of the report whose rows have no value for the heading of a
    // group inside it prints no empty heading band under its title; the
    // part's rows and totals print, and a heading that says something stays.
    void emptyHeadingIsNotPrinted()
    {
        test::TestDatabase db;
        const auto t = Template::parse(
            QByteArrayLiteral("<report><data><query>SELECT 1 AS Part, 'HEMATOLOGY' AS Section, 'CBC' AS Exam "
                              "UNION ALL SELECT 2, '', 'FBS' UNION ALL SELECT 2, '', 'LIPID PROFILE' ORDER BY 1, 2, 3</query></data>"
                              "<group name=\"Part\" by=\"Part\"><header height=\"8\"><field value=\"if(Part = 1, 'FINISHED', 'DELETED')\"/></header>"
                              "<footer height=\"6\"><text>{count()} result(s)</text></footer></group>"
                              "<group name=\"Section\" by=\"Section\"><header height=\"6\">"
                              "<field x=\"0\" w=\"100\" value=\"if(Section = '', '', 'SECTION: ' &amp; Section)\"/>"
                              "<text x=\"100\" w=\"50\" visible=\"Section &lt;&gt; ''\">(by section)</text></header></group>"
                              "<detail height=\"5\"><field value=\"Exam\"/></detail></report>"),
            QStringLiteral("Parts.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QCOMPARE(toText(*out), QStringLiteral("GROUP HEADER Part=1: FINISHED\nGROUP HEADER Section=HEMATOLOGY: SECTION: HEMATOLOGY | (by section)\n"
                                              "DETAIL: CBC\nGROUP FOOTER Part: 1 result(s)\n"
                                              "GROUP HEADER Part=2: DELETED\nDETAIL: FBS\nDETAIL: LIPID PROFILE\nGROUP FOOTER Part: 2 result(s)\n"));
        // The rows of the part follow its title with no gap.
        const auto header = std::find_if(out->bands.begin(), out->bands.end(), [](const BandRecord& b) { return b.groupValue == QLatin1String("2"); });
        QVERIFY(header != out->bands.end());
        QCOMPARE((header + 1)->top, header->top + header->height);
        // The group tree still names the section.
        QCOMPARE(out->tree.size(), size_t(4));
    }

    void pageBreaks()
    {
        test::TestDatabase db;
        loadLongFixture(db.conn());
        auto r = featureReport();
        const auto out = r->render(db.conn());
        QVERIFY(out->pageCount() >= 5);
        // The section header is printed again at the top of a page it runs into,
        // and the page header on every page.
        int repeated = 0;
        for (const BandRecord& b : out->bands)
            if (b.repeated)
                ++repeated;
        QVERIFY(repeated >= 3);
        for (int p = 0; p < out->pageCount(); ++p) {
            bool header = false;
            for (const BandRecord& b : out->bands)
                header |= b.page == p && b.kind == BandKind::PageHeader;
            QVERIFY2(header, qPrintable(QStringLiteral("page %1").arg(p + 1)));
        }
        // Each node of the group tree points at the page its header landed on.
        QCOMPARE(int(out->tree.size()), 2 + 2);
        for (const GroupNode& n : out->tree) {
            bool found = false;
            for (const BandRecord& b : out->bands)
                found |= b.kind == BandKind::GroupHeader && !b.repeated && b.page == n.page && b.groupValue == n.text;
            QVERIFY2(found, qPrintable(n.text));
        }
        // Nothing is drawn below the page footer's top.
        for (const Page& pg : out->pages)
            for (const Primitive& pr : pg.items)
                QVERIFY(pr.rect.top() < 297 - 10 + 0.01);
        // The repeated headers are not in the text output: it does not change with pagination.
        QVERIFY(!toText(*out).contains(QLatin1String("PAGE HEADER")));
    }

    // A group that starts a page (its header does not fit, or it asks for a
    // new page) prints its header there once: only the groups it runs on
    // from are said again.
    void groupStartingAPagePrintsItsHeaderOnce_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::newRow("header does not fit") << QString();
        QTest::newRow("new page") << QStringLiteral(" newPage=\"true\"");
    }
    void groupStartingAPagePrintsItsHeaderOnce()
    {
        QFETCH(QString, attributes);
        test::TestDatabase db;
        QString rows = QStringLiteral("SELECT 'A' AS G, 1 AS N");
        for (int n = 2; n <= 10; ++n)
            rows += QStringLiteral(" UNION ALL SELECT '%1', %2").arg(n <= 7 ? QLatin1Char('A') : QLatin1Char('B')).arg(n);
        const auto t = Template::parse(QStringLiteral("<report page=\"custom\" width=\"100\" height=\"60\" margins=\"5\">"
                                                      "<data><query>%1 ORDER BY N</query></data>"
                                                      "<group name=\"G\" by=\"G\" repeatHeader=\"true\"%2><header height=\"10\"><field value=\"G\"/></header></group>"
                                                      "<detail height=\"5\"><field value=\"N\"/></detail></report>")
                                           .arg(rows, attributes)
                                           .toUtf8(),
                                       QStringLiteral("Break.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QCOMPARE(out->pageCount(), 2);
        QStringList headers;
        for (const BandRecord& b : out->bands)
            if (b.kind == BandKind::GroupHeader)
                headers << QStringLiteral("%1 page %2%3").arg(b.groupValue).arg(b.page + 1).arg(b.repeated ? QStringLiteral(" again") : QString());
        QCOMPARE(headers, (QStringList{QStringLiteral("A page 1"), QStringLiteral("B page 2")}));
    }

    // Every page can be read alone: a page that goes on with a patient's
    // rows names the patient, and one that goes on with an exam's later
    // items names the exam (whose first item's row names it where it
    // starts), each marked as continued, as the page's first lines. A page
    // that begins with an exam's first row does not name it twice. The
    // check names a page that goes on with a group it does not name. The
    // body holds nine bands of 5 mm, the page header one of them.
    void continuationPagesNameTheirGroups_data()
    {
        QTest::addColumn<QString>("patientRepeats");
        QTest::addColumn<QStringList>("firstLines");  // per page after the first: its bands up to its first row, "-" an empty text
        QTest::addColumn<QString>("problem");
        const QStringList named{QStringLiteral("2: PATIENT A (continued) / CBC (continued) / - I9"),
                                QStringLiteral("3: PATIENT B (continued) / UA (continued) / - U2"),
                                QStringLiteral("4: PATIENT B (continued) / ALT A1")};
        QTest::newRow("named") << QStringLiteral("true") << named << QString();
        QTest::newRow("the patient not named")
            << QStringLiteral("false") << QStringList{QStringLiteral("2: CBC (continued) / - I9"), QStringLiteral("3: UA (continued) / - U3")}
            << QStringLiteral("page 2 goes on with the rows under \"PATIENT A\" without that heading\n"
                              "page 3 goes on with the rows under \"PATIENT B\" without that heading");
    }
    void continuationPagesNameTheirGroups()
    {
        QFETCH(QString, patientRepeats);
        QFETCH(QStringList, firstLines);
        QFETCH(QString, problem);
        test::TestDatabase db;
        // Patient A: CBC of twelve items, FBS of one; patient B: UA of
        // three, BUN of five, ALT of two.
        struct Line {
            const char* patient;
            const char* exam;
            const char* item;
            int items;
        };
        const Line lines[] = {{"A", "CBC", "I", 12}, {"A", "FBS", "F", 1}, {"B", "UA", "U", 3}, {"B", "BUN", "B", 5}, {"B", "ALT", "A", 2}};
        QStringList rows;
        int n = 0;
        for (const Line& l : lines)
            for (int i = 1; i <= l.items; ++i)
                rows << QStringLiteral("SELECT %1 AS N, '%2' AS P, '%3' AS Exam, '%4%5' AS Item, %6 AS FirstItem")
                            .arg(++n)
                            .arg(QLatin1String(l.patient), QLatin1String(l.exam), QLatin1String(l.item))
                            .arg(i)
                            .arg(i == 1 ? 1 : 0);
        const auto t = Template::parse(
            QStringLiteral("<report page=\"custom\" width=\"100\" height=\"60\" margins=\"5\">"
                           "<data><query>%1 ORDER BY N</query></data>"
                           "<pageHeader height=\"5\"><text w=\"40\">Exam</text><text x=\"40\" w=\"40\">Item</text></pageHeader>"
                           "<group name=\"Patient\" by=\"P\" repeatHeader=\"%2\"><header height=\"5\"><field w=\"80\" value=\"'PATIENT ' &amp; P\"/></header></group>"
                           "<group name=\"Line\" by=\"Exam\" repeatHeader=\"only\"><header height=\"5\"><field w=\"38\" value=\"Exam\"/></header></group>"
                           "<detail height=\"5\"><field w=\"38\" value=\"if(FirstItem = 1, Exam, '')\"/><field x=\"40\" w=\"40\" value=\"Item\"/></detail></report>")
                .arg(rows.join(QStringLiteral(" UNION ALL ")), patientRepeats)
                .toUtf8(),
            QStringLiteral("Continued.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QCOMPARE(out->pageCount(), firstLines.size() + 1);
        QStringList actual;
        for (int p = 1; p < out->pageCount(); ++p) {
            QStringList bands;
            for (const BandRecord& b : out->bands) {
                if (b.page != p || b.kind == BandKind::PageHeader)
                    continue;
                QStringList texts;  // "-" for a text printed empty
                for (const Cell& c : b.cells)
                    texts << (c.text.isEmpty() ? QStringLiteral("-") : c.text);
                bands << texts.join(QLatin1Char(' '));
                if (b.kind == BandKind::Detail)
                    break;
            }
            actual << QStringLiteral("%1: %2").arg(p + 1).arg(bands.join(QStringLiteral(" / ")));
        }
        QCOMPARE(actual, firstLines);
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), problem);
    }

    // A total or a heading never stands alone on a page, nor a total with
    // one row: a footer that does not fit takes the last two rows (with the
    // headings they open under) with it, no more, and what prints under the footer goes whole; a heading that fits but leaves no room for its first line, as
    // that line prints, goes over. The page is 50 mm of body: ten rows of
    // 5 mm fill it.
    void noTotalOrHeadingAlone_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("pages");  // the page of each row band in order, "H" before a heading's
        QTest::newRow("report footer") << QStringLiteral("<detail height=\"5\"><field value=\"N\"/></detail>"
                                                         "<reportFooter height=\"10\"><field value=\"sum(N)\"/></reportFooter>")
                                       << 10 << QStringLiteral("1111111122");
        QTest::newRow("group footer") << QStringLiteral("<group name=\"G\" by=\"'A'\"><footer height=\"8\"><field value=\"sum(N)\"/></footer></group>"
                                                        "<detail height=\"5\"><field value=\"N\"/></detail>")
                                      << 10 << QStringLiteral("1111111122");
        QTest::newRow("totals only") << QStringLiteral("<group name=\"G\" by=\"N\"><footer height=\"5\"><field value=\"N\"/></footer></group>"
                                                       "<detail height=\"0\" visible=\"false\"/>"
                                                       "<reportFooter height=\"10\"><field value=\"sum(N)\"/></reportFooter>")
                                     << 10 << QStringLiteral("1111111122");
        // The details are kept for the table outputs' columns but print no
        // line: the last total goes over with the one before it.
        QTest::newRow("totals under a detail of no height") << QStringLiteral("<group name=\"G\" by=\"N\"><footer height=\"5\"><field value=\"N\"/></footer></group>"
                                                                              "<detail height=\"0\" visible=\"false\"><field value=\"N\"/></detail>"
                                                                              "<reportFooter height=\"5\"><field value=\"sum(N)\"/></reportFooter>")
                                                           << 11 << QStringLiteral("11111111122");
        QTest::newRow("heading with its row") << QStringLiteral("<group name=\"G\" by=\"if(N &lt; 9, 'A', 'B')\"><header height=\"5\"><field value=\"groupValue\"/></header></group>"
                                                                "<detail height=\"5\"><field value=\"N\"/></detail>")
                                              << 10 << QStringLiteral("H111111111H222");
        // The first line of the group after the heading grows to two lines.
        QTest::newRow("heading with its grown row")
            << QStringLiteral("<group name=\"G\" by=\"if(N &lt; 8, 'A', 'B')\"><header height=\"5\"><field value=\"groupValue\"/></header></group>"
                              "<detail height=\"5\"><field w=\"20\" grow=\"true\" value=\"if(N = 8, 'ERYTHROCYTE SEDIMENTATION RATE', 'ESR')\"/></detail>")
            << 10 << QStringLiteral("H11111111H2222");
        // The group's first line is the first total of the group inside it.
        QTest::newRow("heading with its first total")
            << QStringLiteral("<group name=\"D\" by=\"if(N &lt; 9, 'A', 'B')\"><header height=\"5\"><field value=\"groupValue\"/></header></group>"
                              "<group name=\"L\" by=\"N\"><footer height=\"5\"><field value=\"N\"/></footer></group>"
                              "<detail height=\"0\" visible=\"false\"/>")
            << 10 << QStringLiteral("H111111111H222");
        // The last row that has to start a page takes the row before it.
        QTest::newRow("last row") << QStringLiteral("<detail height=\"5\"><field value=\"N\"/></detail>"
                                                    "<reportFooter height=\"5\"><field value=\"sum(N)\"/></reportFooter>")
                                  << 11 << QStringLiteral("11111111122");
        // Who prepared the page prints under the report's total, and goes with it.
        QTest::newRow("footer with what prints under it")
            << QStringLiteral("<detail height=\"5\"><field value=\"N\"/></detail>"
                              "<reportFooter height=\"5\"><field value=\"sum(N)\"/>"
                              "<subreport name=\"PreparedBy\" y=\"5\"><report><data><query>SELECT 'GALLERY, REPORT' AS Name UNION ALL SELECT 'NOTED'</query></data>"
                              "<detail height=\"5\"><field value=\"Name\"/></detail></report></subreport></reportFooter>")
            << 9 << QStringLiteral("11111112222");
        // A page begun by the rows a group's total took over: the report's
        // total after it takes the last of them along in turn.
        QTest::newRow("a total on a page begun by rows carried over")
            << QStringLiteral("<group name=\"G\" by=\"if(N &lt; 4, 'A', 'B')\"><footer height=\"10\"><field value=\"sum(N)\"/></footer></group>"
                              "<detail height=\"15\"><field value=\"N\"/></detail>"
                              "<reportFooter height=\"15\"><field value=\"sum(N)\"/></reportFooter>")
            << 5 << QStringLiteral("12234");
        // Lines that are rows of their own (a request without results has no
        // detail under it) reach the last page with the totals.
        QTest::newRow("lines without details") << QStringLiteral("<group name=\"D\" by=\"if(N &lt; 99, 'A', 'B')\"><footer height=\"10\"><field value=\"sum(N)\"/></footer></group>"
                                                                 "<group name=\"L\" by=\"N\"><header height=\"5\"><field value=\"N\"/></header></group>"
                                                                 "<detail height=\"5\" visible=\"N = 1\"><field value=\"N\"/></detail>"
                                                                 "<reportFooter height=\"10\"><field value=\"sum(N)\"/></reportFooter>")
                                               << 12 << QStringLiteral("12");
    }
    void noTotalOrHeadingAlone()
    {
        QFETCH(QString, bands);
        QFETCH(int, rows);
        QFETCH(QString, pages);
        test::TestDatabase db;
        QString data = QStringLiteral("SELECT 1 AS N");
        for (int n = 2; n <= rows; ++n)
            data += QStringLiteral(" UNION ALL SELECT %1").arg(n);
        const auto t = Template::parse(QStringLiteral("<report page=\"custom\" width=\"100\" height=\"60\" margins=\"5\">"
                                                      "<data><query>%1 ORDER BY N</query></data>%2</report>")
                                           .arg(data, bands)
                                           .toUtf8(),
                                       QStringLiteral("Alone.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QString got;
        for (const BandRecord& b : out->bands)
            if (b.kind == BandKind::Detail || (b.kind == BandKind::GroupFooter && bands.contains(QLatin1String("by=\"N\""))))
                got += QString::number(b.page + 1);
            else if (b.kind == BandKind::GroupHeader && !b.repeated && bands.contains(QLatin1String("groupValue")))
                got += QStringLiteral("H%1").arg(b.page + 1);
        QCOMPARE(got, pages);
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), QString());
        // What went over is drawn on its new page, below the page's top.
        for (const Primitive& pr : out->pages.back().items)
            QVERIFY(pr.rect.top() >= 5 - 0.01 && pr.rect.bottom() <= 55 + 0.01);
    }

    // Where the bands of a report land on small pages (a 5-55 mm body): a
    // page's painted items lie inside its body; a total, a last row and the
    // rows carried with them fit the page they go to, or fewer go; a
    // summary that starts its own page is not kept with the total; a
    // subreport's rows that run on say its headings again, and so do the
    // groups around the rows a total takes to the last page. The pages: the
    // page of each row in order, "H" before a heading's, "r" before a
    // heading said again, "S" before a summary's first band.
    void bandsStayInTheBody_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("pages");
        const QString tall = QStringLiteral("<detail height=\"5\"><field w=\"14\" grow=\"true\" value=\"if(N &gt;= %1, 'ONE TWO THREE FOUR FIVE SIX SEVEN', 'ESR')\"/></detail>"
                                            "<reportFooter height=\"5\"><field value=\"sum(N)\"/></reportFooter>");
        // Two tall last rows do not fit a page together: the last starts a
        // page alone rather than be drawn past the body.
        QTest::newRow("two tall last rows") << tall.arg(9) << 10
                                            << QStringLiteral("1111111123");
        QTest::newRow("one tall last row") << tall.arg(10) << 10
                                           << QStringLiteral("1111111122");
        QTest::newRow("a heading with one row")
            << QStringLiteral("<group name=\"G\" by=\"if(N &lt; 10, 'A', 'B')\"><header height=\"5\"><field value=\"groupValue\"/></header></group>"
                              "<detail height=\"5\"><field value=\"N\"/></detail>")
            << 10 << QStringLiteral("H1111111111H22");
        // The total takes the last two rows, though the one before fits its page.
        QTest::newRow("a total") << QStringLiteral("<detail height=\"5\"><field value=\"N\"/></detail>"
                                                   "<reportFooter height=\"10\"><field value=\"sum(N)\"/></reportFooter>")
                                 << 10 << QStringLiteral("1111111122");
        // The report's total takes the last two rows to the last page, under
        // the headings of both groups they belong to, outer then inner (the
        // inner one's own, as the two are all its rows).
        QTest::newRow("a last page under nested headings")
            << QStringLiteral("<group name=\"S\" by=\"'A'\" repeatHeader=\"true\"><header height=\"5\"><field value=\"'SECTION ' &amp; groupValue\"/></header></group>"
                              "<group name=\"E\" by=\"if(N &lt; 6, 'X', 'Y')\" repeatHeader=\"true\"><header height=\"5\"><field value=\"'EXAM ' &amp; groupValue\"/></header></group>"
                              "<detail height=\"5\"><field value=\"N\"/></detail>"
                              "<reportFooter height=\"10\"><field value=\"sum(N)\"/></reportFooter>")
            << 7 << QStringLiteral("H1H111111r2H222");
        // Lines without details under them (requests without results) are
        // rows of their own: the total takes the last one, not every line
        // back to the last detail.
        QTest::newRow("a total after lines without details")
            << QStringLiteral("<group name=\"L\" by=\"N\"><header height=\"5\"><field value=\"N\"/></header></group>"
                              "<detail height=\"5\" visible=\"N &lt;= 2\"><field value=\"N\"/></detail>"
                              "<reportFooter height=\"10\"><field value=\"sum(N)\"/></reportFooter>")
            << 8 << QStringLiteral("H11H11H1H1H1H1H1H2");
        // Groups of one row and its total, two a page: each group starts
        // its page whole; the last page's row is a run of its own.
        QTest::newRow("one-row groups")
            << QStringLiteral("<group name=\"G\" by=\"N\"><footer height=\"10\"><field value=\"sum(N)\"/></footer></group>"
                              "<detail height=\"15\"><field value=\"N\"/></detail>"
                              "<reportFooter height=\"5\"><field value=\"sum(N)\"/></reportFooter>")
            << 5 << QStringLiteral("11223");
        // The subreport prints at its place in the footer, not below it.
        QTest::newRow("a footer with subreports")
            << QStringLiteral("<detail height=\"5\"><field value=\"N\"/></detail>"
                              "<reportFooter height=\"10\"><field h=\"5\" value=\"sum(N)\"/>"
                              "<subreport name=\"PreparedBy\" y=\"5\"><report><data><query>SELECT 'GALLERY, REPORT' AS Name UNION ALL SELECT 'NOTED'</query></data>"
                              "<detail height=\"5\"><field value=\"Name\"/></detail></report></subreport></reportFooter>")
            << 7 << QStringLiteral("111111111");
        QTest::newRow("a summary with new page before")
            << QStringLiteral("<detail height=\"5\"><field value=\"N\"/></detail>"
                              "<reportFooter height=\"5\"><field value=\"sum(N)\"/>"
                              "<subreport name=\"Summary\" y=\"5\"><report><data><query>SELECT 'ALL' AS Name</query></data>"
                              "<reportHeader height=\"5\" newPageBefore=\"true\"><text>SUMMARY</text></reportHeader>"
                              "<detail height=\"5\"><field value=\"Name\"/></detail></report></subreport></reportFooter>")
            << 9 << QStringLiteral("111111111S22");
        QTest::newRow("a continuation")
            << QStringLiteral("<detail height=\"0\" visible=\"false\"/>"
                              "<reportFooter height=\"1\"><subreport name=\"Table\" y=\"1\"><report><data><query>TABLE</query></data>"
                              "<reportHeader height=\"10\"><text>IN-PATIENTS</text><text y=\"5\">Exam</text></reportHeader>"
                              "<detail height=\"5\"><field value=\"N\"/></detail></report></subreport></reportFooter>")
            << 1 << QStringLiteral("S11111111r222222");
        // A table's title and column headings that fit at the foot of a
        // page, its first line not: they go over with the line.
        QTest::newRow("a table's heading with its first line")
            << QStringLiteral("<detail height=\"5\"><field value=\"N\"/></detail>"
                              "<reportFooter height=\"1\"><subreport name=\"Table\" y=\"1\"><report><data><query>TABLE</query></data>"
                              "<reportHeader height=\"7\"><text h=\"4\">IN-PATIENTS</text><text y=\"4\" h=\"3\">Exam</text></reportHeader>"
                              "<detail height=\"5\"><field value=\"N\"/></detail></report></subreport></reportFooter>")
            << 8 << QStringLiteral("11111111S222222222r33333");
        // A table printed inside the report keeps its own rows with its
        // totals, as the report does: its group's last row that does not
        // fit takes the row before it along, under the table's headings
        // said again, and so does its group's total that does not fit.
        const QString group = QStringLiteral(
            "<detail height=\"0\" visible=\"false\"/>"
            "<reportFooter height=\"1\"><subreport name=\"Table\" y=\"1\"><report>"
            "<data><query>SELECT N FROM (TABLE) AS t WHERE N &lt;= %1 ORDER BY N</query></data>"
            "<reportHeader height=\"10\"><text>IN-PATIENTS</text><text y=\"5\">Exam</text></reportHeader>"
            "<group name=\"S\" by=\"'HEMATOLOGY'\" repeatHeader=\"true\"><header height=\"5\"><text>HEMATOLOGY</text></header>"
            "<footer height=\"5\"><field value=\"'Total for ' &amp; count()\"/></footer></group>"
            "<detail height=\"5\"><field value=\"N\"/></detail>"
            "<reportFooter height=\"5\"><field value=\"'Total of the group ' &amp; count()\"/></reportFooter>"
            "</report></subreport></reportFooter>");
        QTest::newRow("a subreport's last row") << group.arg(7) << 1 << QStringLiteral("S1H111111r2r222");
        QTest::newRow("a subreport's group total") << group.arg(6) << 1 << QStringLiteral("S1H11111r2r222");
        // Every count of rows on pages that hold two or three: rows carried
        // over to begin a page stay rows there, so that a total later on that
        // page takes the last of them along rather than start a page alone.
        // These check the rules alone (no pages given): the body, no page of
        // totals only, the headings said again.
        const QStringList everyCount = {
            QStringLiteral("<group name=\"G\" by=\"Three\"><footer height=\"10\"><field value=\"sum(N)\"/></footer></group>"
                           "<detail height=\"15\"><field value=\"N\"/></detail>"
                           "<reportFooter height=\"15\"><field value=\"sum(N)\"/></reportFooter>"),
            QStringLiteral("<group name=\"G\" by=\"Pair\"><footer height=\"15\"><field value=\"sum(N)\"/></footer></group>"
                           "<detail height=\"10\"><field value=\"N\"/></detail>"
                           "<reportFooter height=\"20\"><field value=\"sum(N)\"/></reportFooter>"),
            QStringLiteral("<group name=\"G\" by=\"Four\" repeatHeader=\"true\"><header height=\"5\"><field value=\"'GROUP ' &amp; groupValue\"/></header>"
                           "<footer height=\"5\"><field value=\"sum(N)\"/></footer></group>"
                           "<detail height=\"15\"><field value=\"N\"/></detail>"
                           "<reportFooter height=\"20\"><field value=\"sum(N)\"/></reportFooter>"),
        };
        const char* const shape[] = {"groups of three", "pairs", "groups of four under their headings"};
        for (int s = 0; s < everyCount.size(); ++s)
            for (int n = 1; n <= 25; ++n)
                QTest::addRow("%s, %d rows", shape[s], n) << everyCount[s] << n << QString();
    }
    void bandsStayInTheBody()
    {
        QFETCH(QString, bands);
        QFETCH(int, rows);
        QFETCH(QString, pages);
        test::TestDatabase db;
        QString data = QStringLiteral("SELECT 1 AS N");
        for (int n = 2; n <= rows; ++n)
            data += QStringLiteral(" UNION ALL SELECT %1").arg(n);
        QString table = QStringLiteral("SELECT 1 AS N");
        for (int n = 2; n <= 12; ++n)
            table += QStringLiteral(" UNION ALL SELECT %1").arg(n);
        const auto t = Template::parse(QStringLiteral("<report page=\"custom\" width=\"100\" height=\"60\" margins=\"5\" size=\"10\">"
                                                      "<data><query>SELECT N, (N + 1) / 2 AS Pair, (N + 2) / 3 AS Three, (N + 3) / 4 AS Four FROM (%1) AS x ORDER BY N</query></data>%2</report>")
                                           .arg(data, QString(bands).replace(QLatin1String("TABLE"), table))
                                           .toUtf8(),
                                       QStringLiteral("Shapes.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QString got;
        for (const BandRecord& b : out->bands) {
            const QString page = QString::number(b.page + 1);
            if (b.repeated)
                got += QLatin1Char('r') + page;
            else if (b.kind == BandKind::Detail)
                got += page;
            else if (b.kind == BandKind::GroupHeader)
                got += QLatin1Char('H') + page;
            else if (b.depth > 0 && b.kind == BandKind::ReportHeader)
                got += QLatin1Char('S') + page;
        }
        if (!pages.isEmpty())
            QCOMPARE(got, pages);
        // No page holds totals and nothing else, read from the bands
        // themselves rather than from the layout check.
        QList<int> totals, others;
        for (const BandRecord& b : out->bands)
            if (!b.repeated && b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter)
                (b.depth == 0 && (b.kind == BandKind::GroupFooter || b.kind == BandKind::ReportFooter) ? totals : others) << b.page;
        for (int p : totals)
            QVERIFY2(others.contains(p), qPrintable(QStringLiteral("page %1 holds only totals: %2").arg(p + 1).arg(got)));
        for (int p = 0; p < out->pageCount(); ++p)
            for (const Primitive& pr : out->pages[size_t(p)].items)
                QVERIFY2(pr.rect.top() >= 5 - 0.01 && pr.rect.bottom() <= 55 + 0.01,
                         qPrintable(QStringLiteral("page %1: %2 at %3 to %4 mm").arg(p + 1).arg(pr.text).arg(pr.rect.top()).arg(pr.rect.bottom())));
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), QString());
    }

    // Two groups whose headings are said again, nine rows of 5 mm and 25 mm
    // of totals on a body of 50 mm under a page header of 6 mm. The last
    // row cannot take the one before it along with the totals (the two,
    // the totals, the page header and the two headings said again need
    // 51 mm): it goes over alone with them, and the row before stays at the
    // foot of its page rather than begin a page of its own there (laid out
    // as before, the check named that page: "page 3 holds only what the
    // foot of page 2 had room for"). The check measures the last page as
    // the planner does, headings included, and finds nothing wrong with
    // the row alone with its totals.
    void pageFootKeepsWhatItHasRoomFor()
    {
        test::TestDatabase db;
        QString rows = QStringLiteral("SELECT 1 AS N");
        for (int n = 2; n <= 9; ++n)
            rows += QStringLiteral(" UNION ALL SELECT %1").arg(n);
        const auto t = Template::parse(
            QStringLiteral("<report page=\"custom\" width=\"100\" height=\"60\" margins=\"5\" size=\"10\">"
                           "<data><query>SELECT N, 'A1' AS A, CASE WHEN N &lt;= 7 THEN 'B1' ELSE 'B2' END AS B FROM (%1) AS x ORDER BY N</query></data>"
                           "<pageHeader height=\"6\"><text w=\"30\">Row</text><text x=\"40\" w=\"30\">Value</text></pageHeader>"
                           "<group name=\"A\" by=\"A\" repeatHeader=\"true\"><header height=\"5\"><field w=\"80\" value=\"A\"/></header>"
                           "<footer height=\"10\"><field w=\"80\" value=\"'Total ' &amp; A\"/></footer></group>"
                           "<group name=\"B\" by=\"B\" repeatHeader=\"true\"><header height=\"5\"><field w=\"80\" value=\"B\"/></header>"
                           "<footer height=\"5\"><field w=\"80\" value=\"'Total ' &amp; B\"/></footer></group>"
                           "<detail height=\"5\"><field w=\"30\" value=\"'R' &amp; N\"/></detail>"
                           "<reportFooter height=\"10\"><field w=\"80\" value=\"'Grand total ' &amp; count()\"/></reportFooter></report>")
                .arg(rows)
                .toUtf8(),
            QStringLiteral("Foot.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QStringList pages(out->pageCount());
        for (const BandRecord& b : out->bands) {
            if (b.kind == BandKind::PageHeader)
                continue;
            QStringList texts;
            for (const Cell& c : b.cells)
                texts << c.text;
            pages[b.page] += (pages[b.page].isEmpty() ? QString() : QStringLiteral(", ")) + texts.join(QLatin1Char(' '));
        }
        QCOMPARE(pages, (QStringList{QStringLiteral("A1, B1, R1, R2, R3, R4, R5"),
                                     QStringLiteral("A1 (continued), B1 (continued), R6, R7, Total B1, B2, R8"),
                                     QStringLiteral("A1 (continued), B2 (continued), R9, Total B2, Total A1, Grand total 9")}));
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), QString());
    }

    // A title centred without a width of its own stands centred over the
    // table (here the 132 mm of a slip's columns on A4, 8 mm margins) where
    // it fits there, over the body where it does not: a long hospital name
    // in 12 pt bold prints whole at its size while the body holds it, and
    // one longer still only as much smaller as the body asks, never cut.
    void centredTitleOverTheLayoutOrTheBody_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("box");  // the width it is centred in, mm
        QTest::addColumn<bool>("fullSize");
        QTest::newRow("short") << QStringLiteral("ST. BRIGID GENERAL HOSPITAL") << 132.0 << true;
        QTest::newRow("64 letters") << QStringLiteral("SAINT BRIGID OF KILDARE GENERAL HOSPITAL AND MEDICAL CENTER, INC") << 194.0 << true;
        QTest::newRow("70 letters") << QStringLiteral("SAINT BRIGID OF KILDARE GENERAL HOSPITAL AND MEDICAL CENTER FOUNDATION") << 194.0 << false;
    }
    void centredTitleOverTheLayoutOrTheBody()
    {
        QFETCH(QString, name);
        QFETCH(double, box);
        QFETCH(bool, fullSize);
        test::TestDatabase db;
        const auto t = Template::parse(QByteArrayLiteral("<report page=\"A4\" margins=\"8\" size=\"9\">"
                                                         "<reportHeader height=\"12\"><text y=\"0\" h=\"6\" size=\"12\" bold=\"true\" align=\"center\">{HospitalName}</text>"
                                                         "<text y=\"6\" h=\"6\" align=\"center\">LABORATORY ASSESSMENT SLIP</text></reportHeader>"
                                                         "<detail height=\"5\"><text w=\"100\">Exam</text><text x=\"102\" w=\"30\" align=\"right\">Amount</text></detail>"
                                                         "</report>"),
                                       QStringLiteral("Slip.rpt"), templatesDir());
        auto report = Report::fromTemplate(t);
        report->setHospitalName(name);
        const auto out = report->render(db.conn());
        const auto& items = out->pages.front().items;
        const auto title = std::find_if(items.begin(), items.end(), [&](const Primitive& p) { return p.text == name; });
        QVERIFY(title != items.end());
        QVERIFY(!title->cut && !title->wrap);
        if (fullSize)
            QCOMPARE(title->fit, 1.0f);
        else
            QVERIFY2(title->fit < 1.0f && title->fit > 0.9f, qPrintable(QString::number(title->fit)));
        QCOMPARE(title->rect.left(), 8.0);
        QCOMPARE(title->rect.width(), box);
        // The slip's own title, short, stays over the table.
        const auto slip = std::find_if(items.begin(), items.end(), [](const Primitive& p) { return p.text == QLatin1String("LABORATORY ASSESSMENT SLIP"); });
        QCOMPARE(slip->rect.width(), 132.0);
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), QString());
    }

    // The check names a page that holds only what the foot of the page
    // before had room for, unless the template starts a page there.
    void roomLeftAtAPageFootIsReported_data()
    {
        QTest::addColumn<double>("held");  // mm the second page holds
        QTest::addColumn<bool>("startsPage");
        QTest::addColumn<QString>("problem");
        QTest::newRow("room for it") << 10.0 << false << QStringLiteral("page 2 holds only what the foot of page 1 had room for (10.0 mm of 30.0 mm)");
        QTest::newRow("no room") << 35.0 << false << QString();
        QTest::newRow("a page of its own") << 10.0 << true << QString();
    }
    void roomLeftAtAPageFootIsReported()
    {
        QFETCH(double, held);
        QFETCH(bool, startsPage);
        QFETCH(QString, problem);
        RenderedReport r;
        r.pageSize = QSizeF(100, 60);
        r.tmpl = Template::parse(QByteArrayLiteral("<report page=\"custom\" width=\"100\" height=\"60\" margins=\"5\"/>"), QStringLiteral("Room.rpt"),
                                 templatesDir());
        for (int p = 0; p < 2; ++p) {
            BandRecord b;
            b.page = p;
            b.top = 5;
            b.height = p == 0 ? 20 : held;
            b.startsPage = p == 1 && startsPage;
            Cell c;
            c.text = QString::number(p + 1);
            b.cells.push_back(c);
            r.bands.push_back(b);
            Page page;
            Primitive pr;
            pr.text = c.text;
            pr.rect = QRectF(5, 5, 90, 5);
            page.items.push_back(pr);
            r.pages.push_back(page);
        }
        QCOMPARE(layoutProblems(r).join(QLatin1Char('\n')), problem);
    }

    // The legibility check finds what is drawn outside a page's body or its
    // footer outside the paper's margins, and rows that run on to a page
    // without their headings.
    void bodyAndContinuationAreChecked_data()
    {
        QTest::addColumn<QString>("pages");  // per page: bands "D" row, "h" page header, "r" heading again, "R" report header; "|" between pages
        QTest::addColumn<double>("bottom");  // where the last row's text ends, mm
        QTest::addColumn<double>("footer");  // where the page footer's text begins, mm
        QTest::addColumn<QString>("problem");
        QTest::newRow("all in place") << QStringLiteral("hRDD|hDD") << 55.0 << 55.0 << QString();
        QTest::newRow("a row past the body") << QStringLiteral("hRDD|hDD") << 60.3 << 55.0
                                             << QStringLiteral("page 2: \"2\" is drawn outside the page's body (55.3 to 60.3 mm down, 5.0 to 95.0 mm across)");
        QTest::newRow("the footer off the paper") << QStringLiteral("hRDD|hDD") << 55.0 << 57.0
                                                  << QStringLiteral("page 1: \"Page\" is drawn outside the page's footer (57.0 to 62.0 mm down, 5.0 to 95.0 mm across)\n"
                                                                    "page 2: \"Page\" is drawn outside the page's footer (57.0 to 62.0 mm down, 5.0 to 95.0 mm across)");
        QTest::newRow("rows without headings") << QStringLiteral("RDD|DD") << 55.0 << 55.0 << QStringLiteral("page 2 goes on with the rows of the page before without their headings");
        QTest::newRow("rows under headings again") << QStringLiteral("RDD|rDD") << 55.0 << 55.0 << QString();
        QTest::newRow("a table that starts its page") << QStringLiteral("RDD|RDD") << 55.0 << 55.0 << QString();
    }
    void bodyAndContinuationAreChecked()
    {
        QFETCH(QString, pages);
        QFETCH(double, bottom);
        QFETCH(double, footer);
        QFETCH(QString, problem);
        auto r = std::make_shared<RenderedReport>();
        r->tmpl = Template::parse(QByteArrayLiteral("<report page=\"custom\" width=\"100\" height=\"65\" margins=\"5\">"
                                                    "<pageFooter height=\"5\"><text>Page</text></pageFooter></report>"),
                                  QStringLiteral("Check.rpt"), templatesDir());
        r->pageSize = QSizeF(100, 65);
        const QStringList each = pages.split(QLatin1Char('|'));
        for (int p = 0; p < each.size(); ++p) {
            Page page;
            double y = 5;
            const QString& bands = each[p];
            for (int k = 0; k < bands.size(); ++k) {
                BandRecord b;
                const QChar c = bands[k];
                b.kind = c == QLatin1Char('D') ? BandKind::Detail : c == QLatin1Char('h') ? BandKind::PageHeader : BandKind::ReportHeader;
                b.repeated = c == QLatin1Char('r');
                b.page = p;
                b.height = 5;
                Cell cell;
                cell.text = c == QLatin1Char('D') ? QString::number(k) : QStringLiteral("Exam");
                b.cells.push_back(cell);
                r->bands.push_back(b);
                Primitive pr;
                pr.text = cell.text;
                const bool last = p + 1 == each.size() && k + 1 == bands.size();
                pr.rect = QRectF(5, last ? bottom - 5 : y, 90, 5);
                page.items.push_back(pr);
                y += 5;
            }
            Primitive foot;
            foot.text = QStringLiteral("Page");
            foot.foot = true;
            foot.rect = QRectF(5, footer, 90, 5);
            page.items.push_back(foot);
            r->pages.push_back(page);
        }
        QCOMPARE(layoutProblems(*r).join(QLatin1Char('\n')), problem);
    }

    // A summary under the report footer, a table with its own title and
    // column headings, that starts a page of its own (newPageBefore on its
    // header) or begins under the body's last rows and runs on: the pages
    // it holds alone print without the body's column headings when the page
    // header says onFooterPages="false", and the check names each page that
    // prints them over the summary's own. On every page it runs on to, its
    // title is said again marked as continued.
    void summaryPagesWithoutTheBodysHeadings_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("newPage");
        QTest::addColumn<QString>("pages");  // per page: "h" the page header, "S" the summary's title, "D" rows of either
        QTest::addColumn<QString>("problem");
        QTest::newRow("a page of its own, headings left off") << QStringLiteral(" onFooterPages=\"false\"") << QStringLiteral("true")
                                                              << QStringLiteral("hD|S:SUMMARY D|S:SUMMARY (continued) D") << QString();
        QTest::newRow("a page of its own, headings by default")
            << QString() << QStringLiteral("true") << QStringLiteral("hD|hS:SUMMARY D|hS:SUMMARY (continued) D")
            << QStringLiteral("page 2 prints the page header's column headings over those of the table \"Summary\"\n"
                              "page 3 prints the page header's column headings over those of the table \"Summary\"");
        QTest::newRow("under the rows, headings left off") << QStringLiteral(" onFooterPages=\"false\"") << QStringLiteral("false")
                                                           << QStringLiteral("hDS:SUMMARY D|S:SUMMARY (continued) D|S:SUMMARY (continued) D") << QString();
        QTest::newRow("under the rows, headings by default")
            << QString() << QStringLiteral("false") << QStringLiteral("hDS:SUMMARY D|hS:SUMMARY (continued) D|hS:SUMMARY (continued) D")
            << QStringLiteral("page 2 prints the page header's column headings over those of the table \"Summary\"\n"
                              "page 3 prints the page header's column headings over those of the table \"Summary\"");
    }
    void summaryPagesWithoutTheBodysHeadings()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, newPage);
        QFETCH(QString, pages);
        QFETCH(QString, problem);
        test::TestDatabase db;
        QString data = QStringLiteral("SELECT 1 AS N");
        for (int n = 2; n <= 4; ++n)
            data += QStringLiteral(" UNION ALL SELECT %1").arg(n);
        QString summary = QStringLiteral("SELECT 1 AS N");
        for (int n = 2; n <= 12; ++n)
            summary += QStringLiteral(" UNION ALL SELECT %1").arg(n);
        const auto t = Template::parse(
            QStringLiteral("<report page=\"custom\" width=\"100\" height=\"60\" margins=\"5\">"
                           "<data><query>%1 ORDER BY N</query></data>"
                           "<pageHeader height=\"5\"%2><text w=\"40\">Row</text><text x=\"40\" w=\"40\">Value</text></pageHeader>"
                           "<detail height=\"5\"><field w=\"40\" value=\"N\"/></detail>"
                           "<reportFooter height=\"5\"><field w=\"40\" value=\"sum(N)\"/>"
                           "<subreport name=\"Summary\" y=\"5\"><report><data><query>%3 ORDER BY N</query></data>"
                           "<reportHeader height=\"10\" newPageBefore=\"%4\"><text>SUMMARY</text>"
                           "<text y=\"5\" w=\"40\">Line</text><text x=\"40\" y=\"5\" w=\"40\">Tenfold</text></reportHeader>"
                           "<detail height=\"5\"><field w=\"40\" value=\"N\"/><field x=\"40\" w=\"40\" value=\"N * 10\"/></detail></report></subreport>"
                           "</reportFooter></report>")
                .arg(data, attribute, summary, newPage)
                .toUtf8(),
            QStringLiteral("Summary.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QStringList got(out->pageCount());
        for (const BandRecord& b : out->bands) {
            QString& page = got[b.page];
            if (b.kind == BandKind::PageHeader)
                page += QLatin1Char('h');
            else if (b.kind == BandKind::ReportHeader && b.depth > 0)
                page += QStringLiteral("S:") + b.cells.front().text + QLatin1Char(' ');
            else if (b.kind == BandKind::Detail && !page.endsWith(QLatin1Char('D')))
                page += QLatin1Char('D');
        }
        QCOMPARE(got.join(QLatin1Char('|')), pages);
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), problem);
    }

    // A name that wraps in a grown box starts on its row: its first line is
    // lowered to where the single lines beside it are centred, not drawn
    // from the row's top edge above them.
    void wrappedTextReadsOnItsRow()
    {
        test::TestDatabase db;
        const auto t = Template::parse(QStringLiteral("<report size=\"8\"><detail height=\"5\">"
                                                      "<field x=\"0\" w=\"20\" value=\"'07:34 PM'\"/>"
                                                      "<field x=\"30\" w=\"22\" value=\"'ORAL GLUCOSE TOLERANCE TEST'\" grow=\"true\"/>"
                                                      "</detail><data><query>SELECT 1 AS N</query></data></report>")
                                           .toUtf8(),
                                       QStringLiteral("Wrap.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        const Primitive* single = nullptr;
        const Primitive* wrapped = nullptr;
        for (const Primitive& pr : out->pages.front().items)
            if (pr.kind == Primitive::Kind::Text)
                (pr.wrap ? wrapped : single) = &pr;
        QVERIFY(single && wrapped);
        QVERIFY2(wrapped->rect.top() > single->rect.top() + 0.1, "the wrapped name is drawn from the row's top edge");
        QVERIFY(wrapped->rect.top() < single->rect.center().y());
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), QString());
    }

    // A row is as tall as its tallest printed text: a name that fits its box
    // on one line leaves the row at its own height (no blank line under it,
    // as a name measured wider than it prints did); one that takes two lines
    // makes the row just as tall as they are, and the painter draws the very
    // lines the layout measured, on screen as on paper.
    void rowAsTallAsItsPrintedLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("oneLine");
        // Widths as the logbooks' microscopic findings print them (6.5 points in 36 mm).
        QTest::newRow("fits, ends near the box's end") << "SORIANO, BENJAMIN CASTRO" << true;
        QTest::newRow("fits, the widest letters") << "HERNANDEZ, ROMEO SALAZAR" << true;
        QTest::newRow("fits with room") << "DELA CRUZ, ANA" << true;
        QTest::newRow("two lines or more") << "VILLANUEVA, MARIA ESPERANZA GUADALUPE" << false;
        QTest::newRow("many lines") << "HERNANDEZ-VILLANUEVA, MARIA ESPERANZA GUADALUPE DE LOS SANTOS Y BAUTISTA" << false;
    }
    void rowAsTallAsItsPrintedLines()
    {
        QFETCH(QString, name);
        QFETCH(bool, oneLine);
        test::TestDatabase db;
        const auto t = Template::parse(QStringLiteral("<report size=\"6.5\" orientation=\"landscape\">"
                                                      "<data><query>SELECT '%1' AS PatientName UNION ALL SELECT 'CRUZ, ANA'</query></data>"
                                                      "<detail height=\"5\"><field x=\"0\" w=\"20\" value=\"'12/01/26 08:00'\"/>"
                                                      "<field x=\"32\" w=\"36\" value=\"PatientName\" grow=\"true\"/>"
                                                      "<field x=\"69\" w=\"13\" value=\"'0-2'\" align=\"center\" grow=\"true\"/></detail></report>")
                                           .arg(name)
                                           .toUtf8(),
                                       QStringLiteral("Rows.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QCOMPARE(out->bands.size(), size_t(2));
        const BandRecord& row = out->bands.front();
        QCOMPARE(row.grown, !oneLine);
        // The painter draws the name on the lines laid out: its pieces, in order.
        QStringList painted;
        for (const QString& text : paintedTexts(*out, 0))
            if (name.contains(text) && text != QLatin1String("CRUZ, ANA") && !text.startsWith(QLatin1String("12/")))
                painted << text;
        QCOMPARE(painted.join(QLatin1Char(' ')), name);
        QCOMPARE(painted.size() == 1, oneLine);
        // As tall as those lines (below the first line's drop to the row's
        // middle), or its own height.
        QImage paper(1, 1, QImage::Format_RGB32);  // 1200 dots per inch
        paper.setDotsPerMeterX(47244);
        paper.setDotsPerMeterY(47244);
        const double line = QFontMetricsF(reportFont(t->detail.items[1].style), &paper).lineSpacing() * 25.4 / 1200;
        QVERIFY2(qAbs(row.height - (oneLine ? 5.0 : (5.0 - line) / 2 + painted.size() * line)) < 0.05 * line,
                 qPrintable(QStringLiteral("%1 mm for %2 line(s) of %3 mm").arg(row.height).arg(painted.size()).arg(line)));
        // The next row starts right under the last line: no blank line between.
        QCOMPARE(out->bands.back().top, row.top + row.height);
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), QString());
    }

    // The sweep that the gallery runs finds a row grown taller than the lines
    // printed in it.
    void blankLineUnderARowIsReported()
    {
        Style style;
        style.size = 6.5;
        style.underline = true;  // drawn as lines beside the text
        RenderedReport r;
        r.pageSize = QSizeF(210, 297);
        r.pages.emplace_back();
        Primitive name;
        name.kind = Primitive::Kind::Text;
        name.wrap = true;
        name.style = &style;
        name.text = QStringLiteral("SORIANO, BENJAMIN CASTRO");
        name.rect = QRectF(42, 21.2, 36, 5.3);
        r.pages.front().items.push_back(name);
        BandRecord row;
        row.top = 20;
        row.height = 6.5;
        row.grown = true;
        Cell cell;
        cell.text = name.text;
        row.cells.push_back(cell);
        r.bands.push_back(row);
        QCOMPARE(layoutProblems(r), QStringList{QStringLiteral("page 1: a blank line under the row \"SORIANO, BENJAMIN CASTRO\" (2.6 mm below its last line)")});
        // Its second line printed: no blank.
        r.pages.front().items.front().text = QStringLiteral("SORIANO, BENJAMIN\nCASTRO");
        QCOMPARE(layoutProblems(r), QStringList());
    }

    // Every line of a text is drawn as wide as the layout measured it, at
    // the PDF's and a printer's resolution alike: the lines broken for a box
    // are the lines painted in it, no letter past its edge (the paragraph of
    // a histopathology sheet once ran 0.8 mm past the body at 300 dots per
    // inch and lost the end of its last word). Read back from the pixels.
    void linesDrawnAsMeasured_data()
    {
        QTest::addColumn<QString>("item");
        const QString paragraph = QStringLiteral("Sections show a gallbladder wall with mild chronic inflammation of the lamina propria, "
                                                 "Rokitansky-Aschoff sinuses and muscular hypertrophy. No dysplasia or malignancy is seen.");
        QTest::newRow("a paragraph across the body") << QStringLiteral("<field x=\"0\" w=\"190\" value=\"'%1'\" grow=\"true\"/>").arg(paragraph);
        QTest::newRow("small type") << QStringLiteral("<field x=\"0\" w=\"120\" size=\"7\" value=\"'%1'\" grow=\"true\"/>").arg(paragraph);
        QTest::newRow("large bold type") << QStringLiteral("<field x=\"0\" w=\"150\" size=\"10\" bold=\"true\" value=\"'%1'\" grow=\"true\"/>").arg(paragraph);
        QTest::newRow("a figure shrunk to its box") << QStringLiteral("<field x=\"100\" w=\"19\" value=\"1234567.89\" format=\"money\"/>");
        QTest::newRow("right aligned") << QStringLiteral("<text x=\"0\" w=\"190\" align=\"right\">GRAND TOTAL OF THE PERIOD</text>");
    }
    void linesDrawnAsMeasured()
    {
        QFETCH(QString, item);
        test::TestDatabase db;
        const auto t = Template::parse(
            QStringLiteral("<report page=\"custom\" width=\"210\" height=\"50\" margins=\"10\"><reportHeader height=\"5\">%1</reportHeader></report>")
                .arg(item)
                .toUtf8(),
            QStringLiteral("Lines.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), QString());
        const Primitive& text = out->pages.front().items.front();
        // The measuring device: 1200 dots per inch.
        QImage paper(1, 1, QImage::Format_RGB32);
        paper.setDotsPerMeterX(47244);
        paper.setDotsPerMeterY(47244);
        const QFontMetricsF fm(reportFont(*text.style, text.fit), &paper);
        const double dot = 25.4 / 1200;
        const QStringList lines = text.text.split(QLatin1Char('\n'));
        const double block = ((lines.size() - 1) * fm.lineSpacing() + fm.height()) * dot;
        const double top = text.rect.top() + (text.wrap ? 0 : (text.rect.height() - block) / 2);
        for (const int dpi : {300, 600}) {
            const double pxPerMm = dpi / 25.4;
            const QImage img = pageImage(*out, 0, pxPerMm);
            for (int k = 0; k < lines.size(); ++k) {
                // The line's own stripe: clear of the lines above and below.
                const double y0 = top + (k * fm.lineSpacing() + 0.25 * fm.height()) * dot;
                const double y1 = top + (k * fm.lineSpacing() + 0.75 * fm.height()) * dot;
                double inkLeft = 1e9, inkRight = -1;
                for (int y = qRound(y0 * pxPerMm); y <= qRound(y1 * pxPerMm); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        if (qGray(img.pixel(x, y)) < 128) {
                            inkLeft = qMin(inkLeft, x / pxPerMm);
                            inkRight = qMax(inkRight, (x + 1) / pxPerMm);
                        }
                const double width = fm.horizontalAdvance(lines[k]) * dot;
                const QRectF glyphs = fm.tightBoundingRect(lines[k]);  // the ink, in dots from the line's start
                double left = text.rect.left();
                if (text.style->align & Qt::AlignRight)
                    left = text.rect.right() - width;
                const QString where = QStringLiteral("line %1 \"%2\" at %3 dpi: ink from %4 to %5 mm, measured %6 to %7 mm, box to %8 mm")
                                          .arg(k + 1)
                                          .arg(lines[k])
                                          .arg(dpi)
                                          .arg(inkLeft)
                                          .arg(inkRight)
                                          .arg(left + glyphs.left() * dot)
                                          .arg(left + glyphs.right() * dot)
                                          .arg(text.rect.right());
                QVERIFY2(left + width <= text.rect.right() + 0.01, qPrintable(where));
                // The ink lies where the measured glyphs lie, to a dot or two.
                QVERIFY2(qAbs(inkRight - (left + glyphs.right() * dot)) < 0.15, qPrintable(where));
                QVERIFY2(qAbs(inkLeft - (left + glyphs.left() * dot)) < 0.15, qPrintable(where));
            }
        }
    }

    // A rule is as wide as the table it rules: a rule without ends of its
    // own ends where the template's columns end (on wide paper, short of the
    // body), and the check names a rule that runs past them.
    void ruleAsWideAsItsTable_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<double>("ruleEnd");  // mm from the body's left
        QTest::addColumn<QString>("problem");
        const QString columns = QStringLiteral("<text x=\"0\" w=\"100\">PATIENT</text><text x=\"100\" w=\"158\" align=\"right\">AMOUNT</text>");
        QTest::newRow("to the columns' end") << columns + QStringLiteral("<line y=\"6\"/>") << 258.0 << QString();
        QTest::newRow("a text to the margin does not widen it")
            << columns + QStringLiteral("<text x=\"0\" y=\"7\" h=\"4\">LEGAL LANDSCAPE</text><line y=\"6\"/>") << 258.0 << QString();
        QTest::newRow("no column of a width") << QStringLiteral("<text x=\"0\" align=\"right\">PAGE 1</text><line y=\"6\"/>") << 335.6 << QString();
        QTest::newRow("drawn past them")
            << columns + QStringLiteral("<line y=\"6\" x2=\"320\"/>") << 320.0
            << QStringLiteral("page 1: a rule 16.0 mm down runs to 330.0 mm across, past its table (to 268.0 mm)");
    }
    void ruleAsWideAsItsTable()
    {
        QFETCH(QString, items);
        QFETCH(double, ruleEnd);
        QFETCH(QString, problem);
        test::TestDatabase db;
        const auto t = Template::parse(
            QStringLiteral("<report page=\"Legal\" orientation=\"landscape\" margins=\"10\"><reportHeader height=\"12\">%1</reportHeader></report>")
                .arg(items)
                .toUtf8(),
            QStringLiteral("Rules.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        const auto& prims = out->pages.front().items;
        const auto rule = std::find_if(prims.begin(), prims.end(), [](const Primitive& p) { return p.kind == Primitive::Kind::Line; });
        QVERIFY(rule != prims.end());
        QVERIFY2(qAbs(rule->rect.right() - 10 - ruleEnd) < 0.05, qPrintable(QString::number(rule->rect.right())));
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), problem);
    }

    // A text wider than its box shrinks to fit it, so that a figure keeps
    // every digit; one that cannot fit even so is reported, as are two texts
    // printed into each other.
    void textThatWouldBeCut_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fits") << QStringLiteral("<field x=\"0\" w=\"40\" value=\"1234567.89\" format=\"money\" align=\"right\"/>") << false << QString();
        QTest::newRow("a little too wide") << QStringLiteral("<field x=\"0\" w=\"16\" value=\"1234567.89\" format=\"money\" align=\"right\"/>") << true
                                           << QString();
        QTest::newRow("far too wide") << QStringLiteral("<field x=\"0\" w=\"6\" value=\"1234567.89\" format=\"money\" align=\"right\"/>") << true
                                      << QStringLiteral("page 1: \"1,234,567.89\" does not fit its box");
        QTest::newRow("words wrap in a tall box") << QStringLiteral("<text x=\"0\" w=\"24\" h=\"16\">SEROLOGY AND IMMUNOLOGY</text>") << false << QString();
        QTest::newRow("into each other") << QStringLiteral("<field x=\"0\" w=\"30\" value=\"1234567.89\" format=\"money\" align=\"right\"/>"
                                                           "<text x=\"30.5\" w=\"30\">OR-A01137</text>")
                                         << false << QStringLiteral("page 1: \"1,234,567.89\" runs into \"OR-A01137\"");
    }
    void textThatWouldBeCut()
    {
        QFETCH(QString, items);
        QFETCH(bool, shrunk);
        QFETCH(QString, problem);
        test::TestDatabase db;
        const auto t = Template::parse(QStringLiteral("<report size=\"9\"><reportHeader height=\"16\">%1</reportHeader></report>").arg(items).toUtf8(),
                                       QStringLiteral("Fit.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        const Primitive& first = out->pages.front().items.front();
        QCOMPARE(first.fit < 1.0f, shrunk);
        QCOMPARE(layoutProblems(*out).join(QLatin1Char('\n')), problem);
        // The text output keeps the whole figure whatever the box (the page
        // holds the lines it prints on).
        QVERIFY(toText(*out).contains(QString(first.text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    }

    // The legibility check reads the bands where they landed: a heading at
    // the foot of a page, what prints under a total gone on to a page of its
    // own, one row alone with the totals though the row before could have
    // gone with it, a page that goes on with a group without the heading it
    // asks to be said again. The page's body is 50 mm, each band 5 mm high,
    // laid one under the other. A band is its kind (H heading, r heading
    // said again, L heading of a line inside it, I heading of the line's
    // items, D row, F group total, R report total, T a table's heading) and
    // page, "s" when a
    // subreport prints it under the band before, "n" when it starts a page by
    // itself, "*k" for k such bands.
    void lonelyBandsAreReported_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<bool>("repeatHeader");  // the group asks for its heading on the pages it runs on to
        QTest::addColumn<QString>("problem");
        QTest::newRow("heading at a page's foot") << QStringLiteral("H1 D1 D1 H1 D2 D2 F2 R2") << false
                                                  << QStringLiteral("page 1 ends with the heading \"G\"\n"
                                                                    "page 2 goes on with the rows under \"G\" without that heading");
        QTest::newRow("heading with its row") << QStringLiteral("H1 D1 D1 H2 D2 D2 F2 R2") << false << QString();
        QTest::newRow("prepared by alone") << QStringLiteral("D1 D1 D1 R1 D2s") << false << QStringLiteral("page 2 holds only totals or a heading");
        QTest::newRow("prepared by with the total") << QStringLiteral("D1 D1 D2 D2 R2 D2s") << false << QString();
        QTest::newRow("summary of its own") << QStringLiteral("D1 D1 D1 R1 D2sn D2s") << false << QString();
        // The last row did not fit a full page: the row before should have
        // gone over with it.
        QTest::newRow("one row with the totals") << QStringLiteral("D1*10 D2 R2") << false << QStringLiteral("page 2 holds a single row with the totals");
        // The last row fitted its page and the total took it over alone:
        // the row before could have gone with it all the same.
        QTest::newRow("the row a total took over alone") << QStringLiteral("D1*3 D2 R2") << false
                                                         << QStringLiteral("page 2 holds a single row with the totals");
        QTest::newRow("two rows with the totals") << QStringLiteral("D1*2 D2 D2 R2") << false << QString();
        // The same inside a subreport: its rows and totals are a table of
        // their own, whose headings are said again on the page it runs on to.
        QTest::newRow("one row with a subreport's totals") << QStringLiteral("T1s D1s*9 r2s D2s F2s R2s") << false
                                                           << QStringLiteral("page 2 holds a single row with the totals");
        QTest::newRow("two rows with a subreport's totals") << QStringLiteral("T1s D1s*8 r2s D2s D2s F2s R2s") << false << QString();
        QTest::newRow("a subreport's totals alone") << QStringLiteral("T1s D1s*9 r2s F2s R2s") << false
                                                    << QStringLiteral("page 2 holds only totals or a heading");
        // A table printed inside the report (its title and column headings)
        // ends a page, its lines on the next.
        QTest::newRow("a table's heading at a page's foot") << QStringLiteral("D1 D1 D1 T1s D2s D2s D2") << false
                                                            << QStringLiteral("page 1 ends with the heading \"T\"\n"
                                                                              "page 2 goes on with the rows of the page before without their headings");
        QTest::newRow("a table's heading with its lines") << QStringLiteral("D1 D1 D1 T2s D2s D2s D2") << false << QString();
        QTest::newRow("a group's only row") << QStringLiteral("H1 D1 D1 F1 H2 D2 F2 R2") << false << QString();
        // Groups of one row and its total, without headings, laid out whole:
        // the row on the next page is no part of the group before it.
        QTest::newRow("one-row groups") << QStringLiteral("D1 F1 D1 F1 D1 F1 D1 F1 D1 F1 D2 F2 R2") << false << QString();
        QTest::newRow("one-row groups of a report of totals") << QStringLiteral("H1 F1 H1 F1 H1 F1 H1 F1 H1 F1 H2 F2 R2") << false << QString();
        QTest::newRow("a last page without its group's heading") << QStringLiteral("H1 D1*3 D2 D2 F2 R2") << true
                                                                 << QStringLiteral("page 2 goes on with the rows under \"G\" without that heading");
        QTest::newRow("a last page under its group's heading") << QStringLiteral("H1 D1*3 r2 D2 D2 F2 R2") << true << QString();
        // Every page names the groups its rows belong to, whatever the
        // template asks for.
        QTest::newRow("a heading not asked for again") << QStringLiteral("H1 D1*3 D2 D2 F2 R2") << false
                                                       << QStringLiteral("page 2 goes on with the rows under \"G\" without that heading");
        // A request without results, a line of its own, goes over with the
        // total; the lines above it had items under a heading of their own.
        QTest::newRow("a line without items with the total") << QStringLiteral("H1 L1 I1 D1*3 r2 L2 F2 R2") << true << QString();
    }
    void lonelyBandsAreReported()
    {
        QFETCH(QString, bands);
        QFETCH(bool, repeatHeader);
        QFETCH(QString, problem);
        RenderedReport r;
        r.pageSize = QSizeF(100, 60);
        r.tmpl = Template::parse(QStringLiteral("<report page=\"custom\" width=\"100\" height=\"60\" margins=\"5\">"
                                                "<group name=\"G\" by=\"'A'\" repeatHeader=\"%1\"><header height=\"5\"><text>G</text></header></group>"
                                                "<group name=\"L\" by=\"'B'\"><header height=\"5\"><text>L</text></header></group>"
                                                "<group name=\"I\" by=\"'B'\"><header height=\"5\"><text>I</text></header></group></report>")
                                     .arg(repeatHeader ? QStringLiteral("true") : QStringLiteral("false"))
                                     .toUtf8(),
                                 QStringLiteral("Lonely.rpt"), templatesDir());
        std::vector<double> y;
        for (const QString& each : bands.split(QLatin1Char(' '))) {
            const QStringList parts = each.split(QLatin1Char('*'));
            const QString token = parts.first();
            for (int n = parts.size() > 1 ? parts.at(1).toInt() : 1; n > 0; --n) {
                BandRecord b;
                const QChar k = token.at(0);
                b.kind = QStringLiteral("HrLI").contains(k) ? BandKind::GroupHeader
                         : k == QLatin1Char('F')              ? BandKind::GroupFooter
                         : k == QLatin1Char('R')              ? BandKind::ReportFooter
                         : k == QLatin1Char('T')              ? BandKind::ReportHeader
                                                              : BandKind::Detail;
                b.repeated = k == QLatin1Char('r');
                b.level = k == QLatin1Char('L') ? 1 : k == QLatin1Char('I') ? 2 : b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter ? 0 : -1;
                b.page = token.at(1).digitValue() - 1;
                b.depth = token.contains(QLatin1Char('s')) ? 1 : 0;
                b.startsPage = token.contains(QLatin1Char('n'));
                b.height = 5;
                Cell c;
                c.text = b.kind == BandKind::GroupHeader ? QString(k == QLatin1Char('H') || k == QLatin1Char('r') ? QLatin1Char('G') : k)
                         : b.kind == BandKind::ReportHeader ? QStringLiteral("T")
                                                            : QStringLiteral("1");
                b.cells.push_back(c);
                while (int(r.pages.size()) <= b.page) {
                    r.pages.emplace_back();
                    y.push_back(5);
                }
                Primitive p;
                p.text = c.text;
                p.rect = QRectF(5, y[size_t(b.page)], 90, 5);
                y[size_t(b.page)] += 5;
                r.pages[size_t(b.page)].items.push_back(p);
                r.bands.push_back(b);
            }
        }
        QCOMPARE(layoutProblems(r).join(QLatin1Char('\n')), problem);
    }

    // A figure derived from stored limits keeps their precision.
    void decimalsOfStoredFigures_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("specific gravity") << QStringLiteral("round((1.005 + 1.030) / 2, decimals(1.005, 1.030, 0.1))") << QStringLiteral("1.018");
        QTest::newRow("whole limits") << QStringLiteral("round((70 + 110) / 2, decimals(70, 110, 0.1))") << QStringLiteral("90");
        QTest::newRow("text limits") << QStringLiteral("decimals('3.5', '5.10', 'n/a')") << QStringLiteral("2");
        QTest::newRow("none") << QStringLiteral("decimals(null)") << QStringLiteral("0");
    }
    void decimalsOfStoredFigures()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        test::TestDatabase db;
        const auto t = Template::parse(QStringLiteral("<report><reportHeader height=\"5\"><field value=\"%1\"/></reportHeader></report>")
                                           .arg(expression.toHtmlEscaped())
                                           .toUtf8(),
                                       QStringLiteral("Decimals.rpt"), templatesDir());
        QCOMPARE(toText(*Report::fromTemplate(t)->render(db.conn())).trimmed(), QStringLiteral("REPORT HEADER: ") + expected);
    }

    // The viewer control: page navigation, zoom, and the group tree that
    // goes to the page of the group clicked.
    void viewerControl()
    {
        test::TestDatabase db;
        loadLongFixture(db.conn());
        const auto out = featureReport()->render(db.conn());
        ReportView view;
        view.resize(900, 700);
        view.setReport(out);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QCOMPARE(view.currentPage(), 0);
        view.nextPage();
        QCOMPARE(view.currentPage(), 1);
        view.lastPage();
        QCOMPARE(view.currentPage(), out->pageCount() - 1);
        view.nextPage();
        QCOMPARE(view.currentPage(), out->pageCount() - 1);
        QTest::keyClick(&view, Qt::Key_PageUp);
        QCOMPARE(view.currentPage(), out->pageCount() - 2);
        view.firstPage();
        view.setZoom(1.5);
        QCOMPARE(view.zoom(), 1.5);
        QTreeWidget* tree = view.groupTree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem* b = tree->topLevelItem(1);
        QCOMPARE(b->text(0), QStringLiteral("B"));
        emit tree->itemClicked(b, 0);
        QCOMPARE(view.currentPage(), out->tree[2].page);
        QVERIFY(view.currentPage() > 0);
    }

    // A query that fails, and a name that the template does not know, give
    // one clear message each.
    void renderErrors()
    {
        test::TestDatabase db;
        auto r = featureReport();  // no fixture table
        try {
            r->render(db.conn());
            QFAIL("no error");
        } catch (const ReportError& e) {
            QVERIFY2(e.description().startsWith(QLatin1String("The data of the report Feature.rpt could not be read: ")), qPrintable(e.description()));
        }
        const auto t = Template::parse("<report>\n<reportHeader height=\"5\">\n<field value=\"Nobody\"/>\n</reportHeader>\n</report>",
                                       QStringLiteral("Names.rpt"), templatesDir());
        auto named = Report::fromTemplate(t);
        try {
            named->render(db.conn());
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(e.description(), QStringLiteral("Names.rpt, line 3: there is no field, parameter or formula named Nobody."));
        }
        // A cancelled render throws and keeps nothing.
        loadFixture(db.conn());
        auto c = featureReport();
        QVERIFY_THROWS_EXCEPTION(RenderCancelled, c->render(db.conn(), [](int, int) { return false; }));
        QVERIFY(!c->rendered());
    }

    void barcodes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("ok");
        QTest::newRow("code128") << "code128" << "L0001-abc" << true;
        QTest::newRow("code39") << "code39" << "LAB123" << true;
        QTest::newRow("code39 refuses") << "code39" << "a~b" << false;
        QTest::newRow("qr") << "qr" << "TOTAL 123.45" << true;
        QTest::newRow("empty") << "code128" << "" << false;
    }
    void barcodes()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(bool, ok);
        const auto b = encodeBarcode(type, data);
        QCOMPARE(b->error.isEmpty(), ok);
        QCOMPARE(!b->bars.empty(), ok);
    }

    // Every output of one render: PDF, Excel, RTF; and a folder that cannot
    // be written says so.
    void outputs()
    {
        test::TestDatabase db;
        loadFixture(db.conn());
        const auto out = featureReport()->render(db.conn());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        writePdf(*out, pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type/Page\n")) > 0, true);

        const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
        writeXlsx(*out, xlsx);
        QFile x(xlsx);
        QVERIFY(x.open(QIODevice::ReadOnly));
        QVERIFY(x.read(2) == "PK");

        const QString rtf = dir.filePath(QStringLiteral("r.rtf"));
        writeRtf(*out, rtf);
        QFile rt(rtf);
        QVERIFY(rt.open(QIODevice::ReadOnly));
        const QByteArray rtfText = rt.readAll();
        QVERIFY(rtfText.startsWith("{\\rtf1"));
        QVERIFY(rtfText.contains("SANTOS, MARIA"));

        for (auto write : {&writePdf, &writeXlsx, &writeRtf}) {
            try {
                write(*out, QStringLiteral("/nonexistent-folder/r.out"));
                QFAIL("no error");
            } catch (const ReportError& e) {
                QCOMPARE(e.description(), QStringLiteral("The folder /nonexistent-folder does not exist."));
            }
        }
        // A page drawn on a picture is not blank.
        const QImage img = pageImage(*out, 0, 2.0);
        QCOMPARE(img.size(), QSize(420, 594));
        int dark = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int xx = 0; xx < img.width(); xx += 2)
                dark += qGray(img.pixel(xx, y)) < 128;
        QVERIFY(dark > 200);
    }

    // Every template shipped in reports/, and the complete examples of its
    // README, read without error.
    void shippedTemplatesRead()
    {
        const QDir dir(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        const QStringList files = dir.entryList({QStringLiteral("*.rpt"), QStringLiteral("*.RPT")}, QDir::Files);
        QVERIFY(files.contains(QStringLiteral("LabReport_UserLogs.rpt")));
        for (const QString& f : files) {
            try {
                Template::load(dir.filePath(f));
            } catch (const ReportError& e) {
                QFAIL(qPrintable(e.description()));
            }
        }
        QFile readme(dir.filePath(QStringLiteral("README.md")));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        int examples = 0;
        for (qsizetype at = text.indexOf(QLatin1String("```xml\n<?xml")); at >= 0; at = text.indexOf(QLatin1String("```xml\n<?xml"), at + 1)) {
            const qsizetype start = at + 7;
            const QString xml = text.mid(start, text.indexOf(QLatin1String("```"), start) - start);
            try {
                Template::parse(xml.toUtf8(), QStringLiteral("README example %1").arg(++examples), dir.path());
            } catch (const ReportError& e) {
                QFAIL(qPrintable(e.description()));
            }
        }
        QVERIFY(examples >= 1);
    }

    // A template without a page of its own prints on the workstation's paper:
    // A4 unless the settings name another; a page of its own is kept.
    void paperSizeFromTheSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("nothing set") << "" << "" << QSizeF(210, 297);
        QTest::newRow("Letter set") << "Letter" << "" << QSizeF(215.9, 279.4);
        QTest::newRow("A5 set") << "a5" << "" << QSizeF(148, 210);
        QTest::newRow("template's own") << "Letter" << "page=\"A5\"" << QSizeF(148, 210);
    }
    void paperSizeFromTheSettings()
    {
        QFETCH(QString, setting);
        QFETCH(QString, page);
        QFETCH(QSizeF, size);
        settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Printing"), QStringLiteral("PaperSize"), setting);
        const auto t = Template::parse(QStringLiteral("<report %1><reportHeader height=\"5\"/></report>").arg(page).toUtf8(),
                                       QStringLiteral("Paper.rpt"), templatesDir());
        settings::DeleteSetting(QStringLiteral("LABORATORY"), QStringLiteral("Printing"), QStringLiteral("PaperSize"));
        QCOMPARE(t->pageSize, size);
    }

    // A page wider than the view opens at page width; a narrower one keeps
    // its real size.
    void viewerFitsAWidePage()
    {
        test::TestDatabase db;
        loadFixture(db.conn());
        const auto out = featureReport()->render(db.conn());
        ReportView view;
        view.setReport(out);
        view.resize(400, 500);
        view.show();
        QApplication::processEvents();
        view.setZoom(1.0);
        view.fitWidthWhenWider();
        QCOMPARE(view.zoom(), 0.0);
        view.resize(1300, 700);
        QApplication::processEvents();
        view.setZoom(1.0);
        view.fitWidthWhenWider();
        QCOMPARE(view.zoom(), 1.0);
    }

    // A bar chart's category names print whole, however many categories
    // share its width: flat when they fit, slanted or upright when not.
    void chartNamesPrintWhole_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("width");
        QTest::newRow("a few short names") << QStringList{QStringLiteral("E. COLI"), QStringLiteral("PROTEUS")} << 170;
        QTest::newRow("organisms of a culture report")
            << QStringList{QStringLiteral("ACINETOBACTER BAUMANNII"), QStringLiteral("ENTEROBACTER CLOACAE"), QStringLiteral("ESCHERICHIA COLI"),
                           QStringLiteral("KLEBSIELLA PNEUMONIAE"), QStringLiteral("PROTEUS MIRABILIS"), QStringLiteral("PSEUDOMONAS AERUGINOSA"),
                           QStringLiteral("STAPHYLOCOCCUS AUREUS"), QStringLiteral("STREPTOCOCCUS PYOGENES")}
            << 170;
        QStringList many;
        for (int i = 1; i <= 24; ++i)
            many << QStringLiteral("ORGANISM NUMBER %1").arg(i);
        QTest::newRow("two dozen names on a narrow chart") << many << 120;
    }
    void chartNamesPrintWhole()
    {
        QFETCH(QStringList, names);
        QFETCH(int, width);
        test::TestDatabase db;
        QStringList rows;
        for (int i = 0; i < names.size(); ++i)
            rows << QStringLiteral("SELECT %1 AS N, '%2' AS Organism, %3 AS Isolates").arg(i).arg(names[i]).arg(i + 2);
        const auto t = Template::parse(QStringLiteral("<report><data><query>%1 ORDER BY N</query></data>"
                                                      "<reportFooter height=\"70\"><chart w=\"%2\" h=\"70\" type=\"bar\" title=\"Isolates\" "
                                                      "category=\"Organism\" value=\"Isolates\"/></reportFooter></report>")
                                           .arg(rows.join(QStringLiteral(" UNION ALL ")))
                                           .arg(width)
                                           .toUtf8(),
                                       QStringLiteral("Names.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        // A name may go over two lines, drawn one after the other.
        const QStringList painted = paintedTexts(*out, 0);
        const QString page = QLatin1Char('|') + painted.join(QLatin1Char('|')) + QLatin1Char('|');
        for (const QString& name : names)
            QVERIFY2(page.contains(QLatin1Char('|') + name + QLatin1Char('|')) || page.contains(QLatin1Char('|') + QString(name).replace(QLatin1Char(' '), QLatin1Char('|')) + QLatin1Char('|')),
                     qPrintable(name + QStringLiteral(" is not whole in: ") + page));
        for (const QString& text : painted)
            QVERIFY2(!text.contains(QLatin1String("...")) && !text.contains(QChar(0x2026)), qPrintable(text));
    }

    // The workstation setting sends direct prints to PDF files in a folder.
    // A PDF's page is its paper to the hundredth of a millimetre (not
    // rounded to whole points: A4 is 595.28 points wide, not 595), and the
    // file's table of objects still points at each object.
    void pdfPageIsItsPaper_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSizeF>("mm");
        QTest::newRow("A4") << QStringLiteral("page=\"A4\"") << QSizeF(210, 297);
        QTest::newRow("Legal landscape") << QStringLiteral("page=\"Legal\" orientation=\"landscape\"") << QSizeF(355.6, 215.9);
        QTest::newRow("A5") << QStringLiteral("page=\"A5\"") << QSizeF(148, 210);
    }
    void pdfPageIsItsPaper()
    {
        QFETCH(QString, page);
        QFETCH(QSizeF, mm);
        test::TestDatabase db;
        const auto t = Template::parse(QStringLiteral("<report %1><reportHeader height=\"5\" newPageAfter=\"true\"><text>One</text></reportHeader>"
                                                      "<reportFooter height=\"5\"><text align=\"right\">Two</text></reportFooter></report>")
                                           .arg(page)
                                           .toUtf8(),
                                       QStringLiteral("Paper.rpt"), templatesDir());
        const auto out = Report::fromTemplate(t)->render(db.conn());
        QCOMPARE(out->pageCount(), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("paper.pdf"));
        writePdf(*out, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        static const QRegularExpression box(QStringLiteral("/MediaBox \\[([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\]"));
        int boxes = 0;
        for (auto m = box.globalMatch(QString::fromLatin1(pdf)); m.hasNext(); ++boxes) {
            const auto one = m.next();
            const double w = (one.captured(3).toDouble() - one.captured(1).toDouble()) * 25.4 / 72;
            const double h = (one.captured(4).toDouble() - one.captured(2).toDouble()) * 25.4 / 72;
            QVERIFY2(qAbs(w - mm.width()) < 0.01 && qAbs(h - mm.height()) < 0.01, qPrintable(one.captured(0)));
        }
        QCOMPARE(boxes, 2);
        // startxref gives where the table is; each object's entry where the object is.
        const qsizetype start = pdf.lastIndexOf("startxref");
        const qsizetype table = pdf.mid(start + 9).trimmed().split('\n').first().toLongLong();
        QCOMPARE(pdf.mid(table, 4), QByteArray("xref"));
        const QList<QByteArray> lines = pdf.mid(table).split('\n');
        const int entries = lines.at(1).split(' ').value(1).toInt();
        QVERIFY(entries > 2);
        for (int e = 1; e < entries; ++e) {
            const QByteArray entry = lines.at(2 + e);
            if (!entry.contains(" n"))
                continue;
            QCOMPARE(pdf.mid(entry.left(10).toLongLong(), QByteArray::number(e).size() + 6), QByteArray::number(e) + " 0 obj");
        }
    }

    void directPrintToFolder()
    {
        test::TestDatabase db;
        loadFixture(db.conn());
        const auto out = featureReport()->render(db.conn());
        QTemporaryDir dir;
        setDirectPrintFolder(dir.path());
        const QString a = printDirect(*out, QStringLiteral("Feature.rpt"));
        const QString b = printDirect(*out, QStringLiteral("Feature.rpt"));
        setDirectPrintFolder(QString());
        QVERIFY(a.startsWith(dir.path()));
        QVERIFY(a != b);
        QVERIFY(QFileInfo(a).fileName().startsWith(QLatin1String("Feature-")));
        QFile f(a);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");
    }
};

LAB_TEST_MAIN(TestReporting)
#include "tst_reporting.moc"
