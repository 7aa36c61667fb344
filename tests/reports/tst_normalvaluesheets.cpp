// The normal values as the demo hospital prints them, exam by exam: the
// normal-values page lists every exam that has something to show, each
// figure under its heading with its value and unit, and leaves out the exams
// with nothing; the sample sheet with normal values gives every exam with a
// range a sample result within it. And, on a small catalogue, what the page
// makes of the cut-off layouts (whose unit box holds a note, not a unit) and
// of an exam that has nothing to show.
#include "databases/databases.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QRegularExpression>

using namespace lab;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
const QString kAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");

// The detail rows a print-out (or one of its subreports) printed: each row
// its cells' texts in the template's order.
QList<QStringList> detailRows(const reporting::RenderedReport& out, const QString& subreport = QString())
{
    QList<QStringList> rows;
    for (const reporting::BandRecord& b : out.bands) {
        if (b.kind != reporting::BandKind::Detail || b.subreport != subreport || b.repeated)
            continue;
        QStringList cells;
        for (const reporting::Cell& c : b.cells)
            cells << c.text;
        rows << cells;
    }
    return rows;
}

// "low - high" with numbers at both ends, as the catalogue writes a range
// ("-2 - 2" for a base excess).
bool isRange(const QString& text)
{
    static const QRegularExpression range(QStringLiteral("^\\s*-?\\d+(\\.\\d+)?\\s*-\\s*-?\\d+(\\.\\d+)?\\s*$"));
    return range.match(text).hasMatch();
}

// The ranges a normal-values text names ("M: 0 - 15   F: 0 - 20", "3.9 - 6.1").
QList<QPair<double, double>> rangesIn(const QString& text)
{
    static const QRegularExpression range(QStringLiteral("(-?\\d+(?:\\.\\d+)?)\\s*-\\s*(-?\\d+(?:\\.\\d+)?)"));
    QList<QPair<double, double>> out;
    for (auto it = range.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out << qMakePair(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

bool within(const QString& result, const QList<QPair<double, double>>& ranges)
{
    bool ok = false;
    const double v = result.toDouble(&ok);
    if (!ok)
        return false;
    for (const auto& r : ranges)
        if (v >= r.first && v <= r.second)
            return true;
    return false;
}

// An exam of the catalogue as its normal values are kept.
struct CatalogueExam {
    QString code, name, cuUnit, cutOff;
    int layout = 0;
    bool numericRange = false, descriptiveRange = false, descriptive = false, ageOrReagentRanges = false, factor = false;
    bool hasRange() const { return numericRange || descriptiveRange; }
};

QList<CatalogueExam> activeExams(db::Connection& c, const QString& where = QStringLiteral("1 = 1"))
{
    QList<CatalogueExam> exams;
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT e.LabExamID, e.LabExam, COALESCE(e.cuUnit, '') AS cuUnit, COALESCE(e.DefaultValue, '') AS CutOff, "
                       "COALESCE(e.MaleMaxValue, 0) AS MaleMax, COALESCE(e.FeMaleMaxValue, 0) AS FemaleMax, "
                       "COALESCE(e.DescriptiveMinValue, '') AS DescMin, COALESCE(e.DescriptiveMaxValue, '') AS DescMax, "
                       "COALESCE(e.ConversionFactor, 0) AS Factor, "
                       "COALESCE((SELECT MIN(f.FormCode) FROM LABORATORY..tbLab_BuildFormFormats f WHERE COALESCE(f.ValueType, '') = "
                       "COALESCE(e.ValueType, '') AND COALESCE(f.FormType, '') = COALESCE(e.FormType, '')), 0) AS Layout, "
                       "(SELECT COUNT(*) FROM LABORATORY..tbLab_BuildAgeNValues a WHERE a.ExamID = e.LabExamID) "
                       "+ (SELECT COUNT(*) FROM BUILD_FILE..tbCoLabReagentValues r WHERE r.ExamCode = e.LabExamID) AS Ranges "
                       "FROM BUILD_FILE..tbCoLabExam e WHERE COALESCE(e.Status, 'A') = 'A' AND ")
        + where);
    for (const db::Row r : rs) {
        CatalogueExam e;
        e.code = r.text(L("LabExamID")).trimmed();
        e.name = r.text(L("LabExam")).trimmed();
        e.cuUnit = r.text(L("cuUnit")).trimmed();
        e.cutOff = r.text(L("CutOff")).trimmed();
        e.layout = r.integer(L("Layout"));
        e.numericRange = r.money(L("MaleMax")).cents() > 0 || r.money(L("FemaleMax")).cents() > 0;
        const QString descMin = r.text(L("DescMin")).trimmed(), descMax = r.text(L("DescMax")).trimmed();
        e.descriptiveRange = isRange(descMin) || isRange(descMax);
        e.descriptive = !descMin.isEmpty() || !descMax.isEmpty();
        e.ageOrReagentRanges = r.integer(L("Ranges")) > 0;
        e.factor = r.money(L("Factor")).cents() > 0;
        exams << e;
    }
    return exams;
}

bool cutOffLayout(int layout) { return layout == 5 || layout == 45; }

} // namespace

class TestNormalValueSheets : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_demo;

    static std::shared_ptr<const reporting::RenderedReport> normalValuesPage(db::Connection& c)
    {
        return test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("ResultNormalValues.rpt"), L("Laboratory"), {kName, kAddress}, {},
                                    L("1001"));
    }

private slots:
    void initTestCase()
    {
        m_demo = std::make_unique<test::TestDatabase>();
        m_demo->loadDemo();
        // The catalogue as the demo's history leaves it: units and limits
        // for the numeric exams, normal values for the text ones.
        databases::loadResultSheetDemoCatalogue(m_demo->conn());
    }
    void cleanupTestCase() { m_demo.reset(); }

    // Every exam of the demo catalogue on the normal-values page: one with
    // something to show (limits, descriptive values, a unit, a cut-off, ranges
    // by age or by reagent) is listed, one with nothing is not; each figure
    // listed has its heading and a value or a unit; an exam with a range
    // shows it with its unit.
    void everyExamOnTheNormalValuesPage()
    {
        db::Connection& c = m_demo->conn();
        const auto out = normalValuesPage(c);
        QHash<QString, QStringList> listed;  // code -> code, exam, headings, values, units, conversion
        for (const QStringList& row : detailRows(*out)) {
            QCOMPARE(row.size(), 6);
            listed.insert(row.at(0).trimmed(), row);
        }
        QStringList faults;
        const QList<CatalogueExam> exams = activeExams(c);
        QVERIFY(exams.size() > 100);
        for (const CatalogueExam& e : exams) {
            const bool something = e.hasRange() || e.descriptive || !e.cuUnit.isEmpty() || e.ageOrReagentRanges
                                   || (cutOffLayout(e.layout) && !e.cutOff.isEmpty());
            if (!listed.contains(e.code)) {
                if (something)
                    faults << e.name + L(": not listed");
                continue;
            }
            if (!something)
                faults << e.name + L(": listed with nothing to show");
            const QStringList& row = listed.value(e.code);
            const QStringList headings = row.at(2).split(QLatin1Char('\n'));
            const QStringList values = row.at(3).split(QLatin1Char('\n'));
            const QStringList units = row.at(4).split(QLatin1Char('\n'));
            if (row.at(2).trimmed().isEmpty() && !e.ageOrReagentRanges)
                faults << e.name + L(": listed bare");
            if (row.at(2).trimmed().isEmpty())
                continue;
            for (int i = 0; i < headings.size(); ++i) {
                if (headings.at(i).trimmed().isEmpty())
                    faults << e.name + L(": a figure without its heading");
                if (values.value(i).trimmed().isEmpty() && units.value(i).trimmed().isEmpty())
                    faults << e.name + L(": the heading ") + headings.at(i) + L(" over nothing");
            }
            if (e.hasRange()) {
                bool rangeShown = false;
                for (const QString& v : values)
                    rangeShown = rangeShown || isRange(v);
                if (!rangeShown)
                    faults << e.name + L(": its range is not shown: ") + row.at(3);
                if (!e.cuUnit.isEmpty() && !cutOffLayout(e.layout) && !units.contains(e.cuUnit))
                    faults << e.name + L(": its unit ") + e.cuUnit + L(" is not shown: ") + row.at(4);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The page's total counts the exams it lists.
        QVERIFY(reporting::toText(*out).contains(QStringLiteral("Total: %1 exam(s)").arg(listed.size())));
    }

    // Every exam of the demo catalogue on the sample sheet with normal values
    // that has a range gets a sample result inside the range printed beside
    // it, in the SI and the conventional units alike.
    void everyRangeOnTheSampleSheetHasASample()
    {
        db::Connection& c = m_demo->conn();
        const auto out = test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("LabPrint_With_NormalValues.RPT"), L("LABORATORY"),
                                              {L("ADDRESS"), QString()});
        // The rows by exam name: the sheet's own, and those of its two subreports.
        QHash<QString, QStringList> plain, si, conventional;
        for (const QStringList& row : detailRows(*out))
            plain.insert(row.at(0).trimmed(), row);
        for (const QStringList& row : detailRows(*out, L("SI")))
            si.insert(row.at(0).trimmed(), row);
        for (const QStringList& row : detailRows(*out, L("Conversion")))
            conventional.insert(row.at(0).trimmed(), row);
        const QList<CatalogueExam> exams = activeExams(
            c, L("((e.FormType = 'P' AND e.ValueType IN ('1', '7', '8', 'B')) OR e.FormType IN ('1', '7', '8', 'B'))"));
        QStringList faults;
        int ranged = 0;
        for (const CatalogueExam& e : exams) {
            if (!e.hasRange())
                continue;
            ++ranged;
            // Exam, sample result, normal values, unit (and the factor).
            QList<QStringList> rows;
            if (e.factor)
                rows << si.value(e.name) << conventional.value(e.name);
            else
                rows << plain.value(e.name);
            for (const QStringList& row : rows) {
                if (row.size() < 3) {
                    faults << e.name + L(": not on the sheet");
                    continue;
                }
                if (!within(row.at(1), rangesIn(row.at(2))))
                    faults << e.name + L(": the sample \"") + row.at(1) + L("\" beside ") + row.at(2);
            }
        }
        QVERIFY2(ranged > 50, qPrintable(QString::number(ranged)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // What the page shows of an exam by its layout, where the stored fields
    // are no limits: the cut-off layouts print their cut-off and rate note,
    // each under its heading (the note in cuUnit is no unit); an exam whose
    // fields show nothing by its layout is left out, one with ranges by age
    // only is listed for them.
    void whatThePageShows_data()
    {
        QTest::addColumn<QString>("codes");     // form type|value type
        QTest::addColumn<QString>("cutOff");    // DefaultValue
        QTest::addColumn<QString>("units");     // cuUnit|siUnit
        QTest::addColumn<bool>("ageRanges");    // a range by age on file
        QTest::addColumn<QStringList>("shown");  // headings, values, units; empty: left out
        QTest::newRow("layout 5, cut-off and rate note")
            << "P|5" << "1.0 S/CO" << "Reactive at or above the cut-off|" << false
            << QStringList{"Cut-off value\nRate note", "1.0 S/CO\nReactive at or above the cut-off", ""};
        QTest::newRow("layout 45, cut-off and rate note")
            << "5|5" << "1:8" << "Titer reported when reactive|" << false
            << QStringList{"Cut-off value\nRate note", "1:8\nTiter reported when reactive", ""};
        QTest::newRow("layout 5, a cut-off alone") << "P|5" << "1.0 S/CO" << "|" << false
                                                   << QStringList{"Cut-off value", "1.0 S/CO", ""};
        QTest::newRow("layout 45, nothing") << "5|5" << "" << "|" << false << QStringList{};
        QTest::newRow("a conventional unit alone") << "P|1" << "" << "|mg/dL" << false << QStringList{};
        QTest::newRow("a cut-off outside the cut-off layouts") << "P|1" << "1.0 S/CO" << "|" << false << QStringList{};
        QTest::newRow("ranges by age only") << "P|1" << "" << "|" << true << QStringList{"", "", ""};
    }
    void whatThePageShows()
    {
        QFETCH(QString, codes);
        QFETCH(QString, cutOff);
        QFETCH(QString, units);
        QFETCH(bool, ageRanges);
        QFETCH(QStringList, shown);
        test::TestDatabase db;
        db::Connection& c = db.conn();
        c.execute(L("INSERT INTO LABORATORY..tbLab_BuildFormFormats (FormCode, Description, FormType, ValueType, Active) VALUES "
                    "(1, 'BY SEX', 'P', '1', '1'), (5, 'CUT-OFF', 'P', '5', '1'), (45, 'CUT-OFF (SEROLOGY)', '5', '5', '1')"));
        const auto part = [](const QString& s, int i) { return s.section(QLatin1Char('|'), i, i); };
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status, FormType, ValueType, "
                    "MaleMinValue, MaleMaxValue, FeMaleMinValue, FeMaleMaxValue, ConversionFactor, DefaultValue, cuUnit, siUnit) "
                    "VALUES ('90', 'EXAM UNDER TEST', 'EUT', '2', 'A', ?, ?, 0, 0, 0, 0, 0, ?, ?, ?)"),
                  {part(codes, 0), part(codes, 1), cutOff, part(units, 0), part(units, 1)});
        if (ageRanges)
            c.execute(L("INSERT INTO LABORATORY..tbLab_BuildAgeNValues (AgeCode, ExamID, Age, MinValue, MaxValue, Unit, SortOrder) "
                        "VALUES ('1', '90', '0 - 1 MONTH', '10', '20', 'g/dL', 1)"));
        const auto out = normalValuesPage(c);
        const QList<QStringList> rows = detailRows(*out);
        const QString text = reporting::toText(*out);
        if (shown.isEmpty()) {
            QVERIFY2(rows.isEmpty(), qPrintable(text));
            QVERIFY(text.contains(L("No exam has normal values.")));
            return;
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().mid(2, 3), shown);
        QCOMPARE(text.contains(L("0 - 1 MONTH")), ageRanges);
    }
};

LAB_TEST_MAIN(TestNormalValueSheets)
#include "tst_normalvaluesheets.moc"
