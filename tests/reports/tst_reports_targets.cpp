// The department's performance against its targets: the examinations graph
// on the report fixture (December's work) with targets for some months, a
// target of zero and months without one; a year without data; and each
// month's actual against the annual statistics of the same month.
#include "databases/sectiontargets.h"
#include "reportfixture.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include "platform/db/transaction.h"
#include "platform/reporting/painter.h"

#include <QDir>

using namespace lab;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");

// Hematology: January to June 2, July 0, December 3; chemistry: December 1
// and a yearly target only (no month reads it). August to November: none.
std::unique_ptr<test::TestDatabase> withTargets()
{
    auto db = std::make_unique<test::TestDatabase>();
    db::Connection& c = db->conn();
    c.pinClock(test::kReportNow);
    test::loadReportFixture(c);
    db::Transaction tx(c);
    auto put = [&](const char* section, int month, int procedures) {
        c.execute(L("INSERT INTO LABORATORY..tbLabSectionTarget (LabSectionID, TargetYear, TargetMonth, Procedures) VALUES (?, 2026, ?, ?)"),
                  {L(section), month, procedures});
    };
    for (int m = 1; m <= 6; ++m)
        put("1", m, 2);
    put("1", 7, 0);
    put("1", 12, 3);
    put("2", 12, 1);
    put("2", 0, 40);
    tx.commit();
    return db;
}

} // namespace

class TestReportsTargets : public QObject {
    Q_OBJECT

private slots:
    void graph_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("golden");
        QTest::newRow("a year with targets") << "2026" << "target_exams_2026.txt";
        QTest::newRow("a year without data or targets") << "2031" << "target_exams_empty.txt";
    }
    void graph()
    {
        QFETCH(QString, year);
        QFETCH(QString, golden);
        auto db = withTargets();
        const auto out = test::renderTemplate(db->conn(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("GraphExamPerformanceTarget_Department.rpt"),
                                              L("LABORATORY"), {year, L("1")});
        test::compareGolden(kGolden, golden, reporting::toText(*out));
        // LAB_REPORT_PNG=folder keeps the first page as a picture to look at.
        if (const QString dir = qEnvironmentVariable("LAB_REPORT_PNG"); !dir.isEmpty())
            reporting::pageImage(*out, 0, 4.0).save(QDir(dir).filePath(QStringLiteral("target-%1.png").arg(year)));
    }

    // A month's per cent is of the sections that give that month's target,
    // as the year's is: December's work is the hematology's 3 and the
    // chemistry's 3 (income: 300.00 and 900.00); a section without December's target adds to the
    // actual, never to the per cent.
    void monthPercentOfTheSectionsWithATarget_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("withoutTarget");  // sections whose December target is taken away
        QTest::addColumn<QString>("december");            // target | actual | per cent
        QTest::newRow("both sections give one") << "1" << QStringList{} << "4 | 6 | 150.0";
        QTest::newRow("the chemistry gives none") << "1" << QStringList{L("2")} << "3 | 6 | 100.0";
        QTest::newRow("the hematology gives none") << "1" << QStringList{L("1")} << "1 | 6 | 300.0";
        QTest::newRow("neither gives one") << "1" << QStringList{L("1"), L("2")} << " | 6 | no target";
        QTest::newRow("income, the hematology's only") << "2" << QStringList{} << "300.00 | 1200.00 | 100.0";
    }

    void monthPercentOfTheSectionsWithATarget()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, withoutTarget);
        QFETCH(QString, december);
        auto db = withTargets();
        db::Connection& c = db->conn();
        c.execute(L("UPDATE LABORATORY..tbLabSectionTarget SET Income = 300.00 WHERE LabSectionID = '1' AND TargetMonth = 12"));
        for (const QString& section : withoutTarget)
            c.execute(L("DELETE FROM LABORATORY..tbLabSectionTarget WHERE LabSectionID = ? AND TargetMonth = 12"), {section});
        QString got;
        for (const db::Row r : c.call(L("LABORATORY..Lab_Report_PerformanceTarget"), {L("2026"), code}))
            if (r.integer(L("Month")) == 12 && r.text(L("Series")) == L("ACTUAL")) {
                const QString target = r.isNull(L("Target")) ? QString() : r.text(L("Target"));
                got = target + L(" | ") + r.text(L("Actual")) + L(" | ") + r.text(L("Percent"));
                QCOMPARE(r.text(code == L("1") ? L("ProcedurePercent") : L("IncomePercent")), r.text(L("Percent")));
            }
        QCOMPARE(got, december);
    }

    // One source: each month's actual is the annual statistics' procedures
    // of that month; the target row is there only where a target is.
    void actualsAreTheAnnualFigures()
    {
        auto db = withTargets();
        db::Connection& c = db->conn();
        const db::Recordset annual = c.call(L("LABORATORY..Lab_Report_Annual"), {L("2026"), QString(), QString(), L("1"), L("MONTH"), L("2")});
        QHash<int, qint64> procedures;
        for (const db::Row r : annual)
            procedures.insert(int(r.integer(L("Month"))), r.integer(L("Procedures")));
        QStringList targets;
        for (const db::Row r : c.call(L("LABORATORY..Lab_Report_PerformanceTarget"), {L("2026"), L("1")})) {
            QCOMPARE(r.integer(L("Actual")), procedures.value(int(r.integer(L("Month")))));
            if (r.text(L("Series")) == QLatin1String("TARGET"))
                targets << QStringLiteral("%1=%2").arg(r.integer(L("Month"))).arg(r.integer(L("Figure")));
        }
        QCOMPARE(targets.join(L(" ")), L("1=2 2=2 3=2 4=2 5=2 6=2 7=0 12=4"));
    }
};

LAB_TEST_MAIN(TestReportsTargets)
#include "tst_reports_targets.moc"
