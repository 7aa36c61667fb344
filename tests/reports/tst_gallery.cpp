// Every print-out of the module read as its reader would, on the demo
// hospital's history: nothing cut by its box (an amount always a whole
// "#,##0.00" figure), no two texts printed into each other, no page of
// totals or a heading alone; for a month and for this month's days.
#include "databases/databases.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "reports/gallerywalk.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace lab;

namespace {
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30));
} // namespace

class TestGallery : public QObject {
    Q_OBJECT

private slots:
    void everyPrintOutReads_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("November") << QDate(2026, 11, 1) << QDate(2026, 11, 30);
        QTest::newRow("this month's days") << QDate() << QDate();
    }
    void everyPrintOutReads()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        test::TestDatabase db;
        db.conn().pinClock(kNow);
        db.loadDemo();
        databases::loadDemoHistory(db.conn());
        QTemporaryDir direct;
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        // A figure formatted as money: digits in threes, two decimals, maybe
        // negative or in parentheses; "97,500." or "350.0" is one cut short.
        static const QRegularExpression whole(QStringLiteral("^\\(?-?\\d{1,3}(,\\d{3})*\\.\\d{2}\\)?$"));
        QStringList problems;
        const int printed = reports::walkGallery(
            db.connection(), {first, last}, direct.path(),
            [&](const QString& name, const reporting::RenderedReport& r) {
                for (const QString& p : reporting::layoutProblems(r))
                    problems << name + QStringLiteral(": ") + p;
                for (const reporting::BandRecord& b : r.bands)
                    for (const reporting::Cell& c : b.cells)
                        if (c.format == QLatin1String("money") && !c.text.isEmpty() && !whole.match(c.text.trimmed()).hasMatch())
                            problems << QStringLiteral("%1: page %2: amount \"%3\"").arg(name).arg(b.page + 1).arg(c.text);
            },
            [&](const QString& name, const QString& error) {
                if (!error.endsWith(QLatin1Char('?')))  // a question the walk answered
                    problems << name + QStringLiteral(": ") + error;
            });
        resetModMain();
        reporting::setReportsFolder(QString());
        QVERIFY(printed > 50);
        QCOMPARE(problems.join(QLatin1Char('\n')), QString());
    }
};

LAB_TEST_MAIN(TestGallery)
#include "tst_gallery.moc"
