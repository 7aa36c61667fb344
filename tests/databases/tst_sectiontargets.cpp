// The sections' yearly targets: which row answers for a year or a month,
// and the per cent of target as the reports print it.
#include "support/testsupport.h"

#include "databases/sectiontargets.h"
#include "platform/db/transaction.h"

using namespace lab;
using namespace lab::databases;

namespace {

// Writes yearly and monthly targets, asks sectionTarget and percentOfTarget about them and
// compares the answers as text. The figure functions turn a missing value into "none", which keeps
// it apart from a target of "0" in the expected columns. loadTargets makes the table before it
// writes the rows, and the targets test calls it on a new database for each data row. The percent
// test needs no database, and the demo test loads the program's own demo rows instead.
QString figure(std::optional<qint64> v) { return v ? QString::number(*v) : QStringLiteral("none"); }
QString figure(std::optional<Money> v) { return v ? v->toString() : QStringLiteral("none"); }

// Section 1: the year's row and a row for every month (May without income);
// section 2: twelve months, no year's row; section 3: eleven months;
// section 4: a year's target of zero procedures and no income target.
void loadTargets(db::Connection& c)
{
    QList<db::Table> tables;
    addSectionTargetTables(tables);
    db::SchemaBuilder(c).ensure(tables);
    db::Transaction tx(c);
    // The year is fixed at 2025 in the statement, and month 0 marks the row for the whole year. An
    // empty QVariant leaves the figure without a value, which is not the same as a target of 0.
    auto put = [&](const QString& section, int month, const QVariant& procedures, const QVariant& income) {
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabSectionTarget (LabSectionID, TargetYear, TargetMonth, Procedures, Income) "
                                 "VALUES (?, 2025, ?, ?, ?)"),
                  {section, month, procedures, income});
    };
    // The income shows which rows answered. The year's row says 120000.00, while the eleven months
    // with an income add up to 110000.00. The procedures would be 1200 either way.
    put(QStringLiteral("1"), 0, 1200, QVariant::fromValue(Money::fromCents(12000000)));
    for (int m = 1; m <= 12; ++m) {
        put(QStringLiteral("1"), m, 100, m == 5 ? QVariant() : QVariant::fromValue(Money::fromCents(1000000)));
        put(QStringLiteral("2"), m, 10, QVariant::fromValue(Money::fromCents(100050)));
        // Section 3 stops at November, so that its year cannot be summed.
        if (m <= 11)
            put(QStringLiteral("3"), m, 5, QVariant());
    }
    put(QStringLiteral("4"), 0, 0, QVariant());
    tx.commit();
}

} // namespace

class TestSectionTargets : public QObject {
    Q_OBJECT
private slots:
    void targets_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("procedures");
        QTest::addColumn<QString>("income");
        QTest::newRow("the year's own row over its months") << "1" << 2025 << 0 << "1200" << "120000.00";
        QTest::newRow("a month's row, income left empty") << "1" << 2025 << 5 << "100" << "none";
        QTest::newRow("another year") << "1" << 2024 << 0 << "none" << "none";
        // Without a year's row the twelve months are added: 12 times 10 is 120 procedures, and 12
        // times 1000.50 is an income of 12006.00.
        QTest::newRow("a year summed from twelve months") << "2" << 2025 << 0 << "120" << "12006.00";
        // The eleven rows of 5 would add up to 55, but an incomplete year must give no target
        // rather than one that is too low.
        QTest::newRow("eleven months make no year") << "3" << 2025 << 0 << "none" << "none";
        QTest::newRow("a month without its row") << "3" << 2025 << 12 << "none" << "none";
        // A year's target is not spread over the months, so a month without its own row has none.
        QTest::newRow("a month of a year-only section") << "4" << 2025 << 3 << "none" << "none";
        QTest::newRow("a target of zero, the code typed with blanks") << " 4 " << 2025 << 0 << "0" << "none";
        QTest::newRow("a section without targets") << "7" << 2025 << 0 << "none" << "none";
    }
    void targets()
    {
        QFETCH(QString, section);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, procedures);
        QFETCH(QString, income);
        test::TestDatabase db;
        loadTargets(db.conn());
        const SectionTarget t = sectionTarget(db.conn(), section, year, month);
        QCOMPARE(figure(t.procedures), procedures);
        QCOMPARE(figure(t.income), income);
    }

    // Exact tenths, half away from zero; no target and a target of zero say so.
    void percent_data()
    {
        QTest::addColumn<qint64>("actual");
        QTest::addColumn<qint64>("target");
        // Tells "no target" from a target of zero, as both rows carry 0 in the target column.
        QTest::addColumn<bool>("hasTarget");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no target") << qint64(95) << qint64(0) << false << "no target";
        QTest::newRow("zero target") << qint64(95) << qint64(0) << true << "n/a";
        QTest::newRow("zero of zero") << qint64(0) << qint64(0) << true << "n/a";
        QTest::newRow("a third") << qint64(1) << qint64(3) << true << "33.3";
        QTest::newRow("two thirds") << qint64(2) << qint64(3) << true << "66.7";
        // One sixteenth is 6.25 per cent, exactly between two tenths, and goes up to 6.3. The next
        // row mirrors it: -6.25 becomes -6.3, away from zero and not up to -6.2.
        QTest::newRow("half a tenth up") << qint64(1) << qint64(16) << true << "6.3";
        QTest::newRow("half a tenth down, below zero") << qint64(-1) << qint64(16) << true << "-6.3";
        QTest::newRow("over target") << qint64(3) << qint64(2) << true << "150.0";
        QTest::newRow("nothing done") << qint64(0) << qint64(5) << true << "0.0";
        // The share is just below 100 per cent and rounds to 100.0. Figures of this size leave
        // little room for multiplying before the division: times 1000 still fits a qint64, times
        // 10000 does not.
        QTest::newRow("large figures") << qint64(999999999999999) << qint64(1000000000000000) << true << "100.0";
    }
    void percent()
    {
        QFETCH(qint64, actual);
        QFETCH(qint64, target);
        QFETCH(bool, hasTarget);
        QFETCH(QString, expected);
        QCOMPARE(percentOfTarget(actual, hasTarget ? std::optional<qint64>(target) : std::nullopt), expected);
        // Money in cents reads the same.
        QCOMPARE(percentOfTarget(Money::fromCents(actual), hasTarget ? std::optional<Money>(Money::fromCents(target)) : std::nullopt), expected);
    }

    // The demo writes targets for this year and the last, a month without
    // its row reading as no target.
    void demoTargets()
    {
        test::TestDatabase db;
        QList<db::Table> tables;
        addSectionTargetTables(tables);
        db::SchemaBuilder(db.conn()).ensure(tables);
        loadSectionTargetDemoData(db.conn());
        // The years are counted from the server's date, so the expected figures hold in whatever
        // year the test runs.
        const int year = db.conn().serverNow().date().year();
        QCOMPARE(figure(sectionTarget(db.conn(), QStringLiteral("1"), year - 1, 0).procedures), QStringLiteral("2400"));
        QCOMPARE(figure(sectionTarget(db.conn(), QStringLiteral("1"), year, 3).income), QStringLiteral("66000.00"));
        QCOMPARE(figure(sectionTarget(db.conn(), QStringLiteral("1"), year, 9).income), QStringLiteral("none"));
        QCOMPARE(figure(sectionTarget(db.conn(), QStringLiteral("7"), year - 1, 0).procedures), QStringLiteral("none"));
    }
};

LAB_TEST_MAIN(TestSectionTargets)
#include "tst_sectiontargets.moc"
