// The demo history's results as a laboratory would have stored them: each
// value in its exam's unit with its normal range beside it, mostly within the
// limits and some high or low, text results from the bench's answers; the
// morning's work never after the clock; and a result sheet printing a value
// with the precision it is stored with.
#include "databases/databases.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;

class TestDemoResults : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    db::Connection& c() { return m_db->conn(); }

    // The stored values of one exam's lines.
    QStringList results(const QString& exam)
    {
        QStringList out;
        for (const db::Row& r : c().query(QStringLiteral("SELECT v.Result FROM LABORATORY..tbLabResultValues v WHERE v.ItemID = ? ORDER BY v.RequestNum"),
                                          {exam}))
            out << r.text(QStringLiteral("Result"));
        return out;
    }

private slots:
    void initTestCase()
    {
        // Early in the morning: this morning's round has not happened yet.
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(QDateTime(QDate(2026, 12, 13), QTime(6, 34)));
        m_db->loadDemo();
        databases::loadDemoHistory(c());
    }
    void cleanupTestCase() { m_db.reset(); }

    // A numeric exam's values: numbers in its unit, most within its limits,
    // some outside them; its unit and range stored beside each.
    void numbersWithinTheirLimits_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QString>("unit");
        QTest::newRow("albumin") << "40" << 35.0 << 52.0 << "g/L";
        QTest::newRow("HDL cholesterol") << "31" << 1.04 << 1.55 << "mmol/L";
        QTest::newRow("glycosylated hemoglobin") << "24" << 4.0 << 5.6 << "%";
        QTest::newRow("haemoglobin") << "2" << 12.0 << 17.5 << "g/dL";
        QTest::newRow("sodium") << "42" << 135.0 << 145.0 << "mmol/L";
        QTest::newRow("potassium") << "43" << 3.5 << 5.1 << "mmol/L";
    }
    void numbersWithinTheirLimits()
    {
        QFETCH(QString, exam);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QString, unit);
        int within = 0, outside = 0;
        for (const QString& v : results(exam)) {
            bool ok = false;
            const double x = v.toDouble(&ok);
            QVERIFY2(ok, qPrintable(v));
            QVERIFY2(x >= low * 0.5 && x <= high * 2, qPrintable(v));
            (x >= low && x <= high ? within : outside)++;
        }
        QVERIFY2(within > 3 * outside && outside > 0, qPrintable(QStringLiteral("%1 within, %2 outside").arg(within).arg(outside)));
        QCOMPARE(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabResultValues WHERE ItemID = ? AND (COALESCE(Units, '') <> ? "
                                           "OR COALESCE(NormalRange, '') = '')"),
                            {exam, unit})
                     .toInt(),
                 0);
    }

    // A text exam's values are its bench's answers.
    void textsFromTheirAnswers_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("RPR") << "69" << QStringList{"NON-REACTIVE", "REACTIVE 1:8", "REACTIVE 1:32"};
        QTest::newRow("pregnancy test") << "59" << QStringList{"NEGATIVE", "POSITIVE"};
        QTest::newRow("antibody screening") << "95" << QStringList{"NO UNEXPECTED ANTIBODY DETECTED", "ANTI-E DETECTED"};
    }
    void textsFromTheirAnswers()
    {
        QFETCH(QString, exam);
        QFETCH(QStringList, answers);
        const QStringList stored = results(exam);
        QVERIFY(!stored.isEmpty());
        for (const QString& v : stored)
            QVERIFY2(answers.contains(v), qPrintable(v));
    }

    // Nearly every stored value has its range beside it (the free-text
    // items of the sheets and the reports of cultures and tissues have none).
    void rangesBesideTheValues()
    {
        const int all = c().scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabResultValues")).toInt();
        const int ranged = c().scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabResultValues WHERE COALESCE(NormalRange, '') <> ''")).toInt();
        QVERIFY2(ranged * 10 > all * 7, qPrintable(QStringLiteral("%1 of %2").arg(ranged).arg(all)));
    }

    // Nothing charged or resulted after the clock.
    void nothingAfterNow()
    {
        const QDateTime now = c().serverNow();
        QCOMPARE(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabMaster WHERE RequestDate > ?"), {now}).toInt(), 0);
        QCOMPARE(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabLogBook WHERE ResultDate > ?"), {now}).toInt(), 0);
        QCOMPARE(c().scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RequestDate > ?"), {now}).toInt(), 0);
    }

    // The sample sheet with normal values shows the specific gravity with
    // the three decimals its range is stored with.
    void sampleSheetKeepsThePrecision()
    {
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("LabPrint_With_NormalValues.RPT"),
                                              QStringLiteral("LABORATORY"), {QStringLiteral("ADDRESS"), QString()});
        QString line;
        for (const QString& l : reporting::toText(*out).split(QLatin1Char('\n')))
            if (l.contains(QLatin1String("SPECIFIC GRAVITY")))
                line = l.trimmed();
        QCOMPARE(line, QStringLiteral("DETAIL: SPECIFIC GRAVITY | 1.018 | 1.005 - 1.030 |"));
    }
};

LAB_TEST_MAIN(TestDemoResults)
#include "tst_demoresults.moc"
