// The markup engine: every kind per host, exemptions, operators, the limit,
// the single rounding, per-line surcharge flags, the options load and the day
// and hour tests; the markup frame of a host window.
#include "charging/markups/markupchecks.h"
#include "charging/markups/markupcontrols.h"
#include "charging/markups/markupengine.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace lab;
using namespace lab::markups;

namespace {

// Takes the rate and the operator as plain Latin-1 text, so a row can give an operator the engine
// does not know, or an empty one, as well as a good one.
MarkupRate rate(const char* r, const char* op) { return MarkupRate::of(QLatin1String(r), QLatin1String(op)); }

// Builds a coded line with a base of 2 × 100.00 = 200.00 unless told otherwise. A negative item
// price means "same as the price", so an item price of 0 can still be asked for.
MarkupLine line(const char* type, qint64 qty = 2, qint64 priceCents = 10000, qint64 itemPriceCents = -1)
{
    MarkupLine l;
    l.code = QStringLiteral("CBC");
    l.type = QLatin1String(type);
    l.quantity = MarkupLine::quantityOf(qty);
    l.price = Money::fromCents(priceCents);
    l.itemPrice = Money::fromCents(itemPriceCents < 0 ? priceCents : itemPriceCents);
    return l;
}

// Writes the exemption flags to the global ModMain, where the engine finds them without being
// handed them. They hold "0" or "1" as text, and leaving out the last argument sets the
// beyond-hours flag back to "0".
void setExemptions(const QString& stat, const QString& er, const QString& holiday, const QString& beyond = QStringLiteral("0"))
{
    modMain().MarkUpExStat = stat;
    modMain().MarkUpExER = er;
    modMain().MarkUpExHoliday = holiday;
    modMain().MarkUpExBeyond = beyond;
}

} // namespace

// The amount tests need only an engine, a list of lines and the ModMain flags. Tests that read
// options, holidays or station lines create m_db themselves, so it is null in the others and
// insertOptions must not be called there.
class TestMarkups : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> m_db;

    // Leaves exactly one options row in the table by deleting before inserting. The values are
    // bound by position, so the list must hold 16 entries in the order of the columns named here.
    void insertOptions(const QVariantList& v)
    {
        m_db->conn().execute(QStringLiteral("DELETE FROM Laboratory..tbLabMarkUpOptions"));
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabMarkUpOptions (MarkUpLimitRate, MarkUpLimitOperator, "
                                            "BeyondRegHrsRate, BeyondRegHrsOperator, BRHStartTime, BRHEndTime, StatRate, StatOperator, "
                                            "ERRate, EROperator, HolidayRate, HolidayOperator, ExStat, ExBeyond, ExER, ExHoliday) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             v);
    }
    // Tests change single entries by index, following the column order of insertOptions: 6 is the
    // STAT rate, 8 the ER rate, 10 the holiday rate and 12 the STAT exemption. Inserting a value
    // in the middle would shift those. Only ER is exempt in this row.
    QVariantList goodOptions()
    {
        return {QStringLiteral("60"), QStringLiteral("+"), QStringLiteral("0"), QString(), QStringLiteral("08:00:00 AM"),
                QStringLiteral("05:00:00 PM"), QStringLiteral("50"), QStringLiteral("+"), QStringLiteral("30"), QStringLiteral("+"),
                QStringLiteral("10"), QStringLiteral("+"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                QStringLiteral("0")};
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so flags set by
    // one row do not reach the next.
    void init()
    {
        resetModMain();
        setExemptions(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    }
    // ModMain is reset first because some tests store the database's connection in it; the
    // database goes only after that reference is dropped.
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // Quantity 2, price 100 (base 200), STAT 50 "+", ER 30 "+", limit 60
    // "+", no exemptions unless the row says otherwise.
    void lineAmounts_data()
    {
        // The order of these columns is the order of the values streamed into each row, and QFETCH
        // finds them again by name and type. Plain literals streamed into a row are stored as
        // QString.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("boxes");      // S stat, E er, H holiday
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("exempt");     // S, E, H
        QTest::addColumn<QStringList>("rates");  // stat, er, holiday, limit as "rate op"
        QTest::addColumn<bool>("surcharged");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("messages");

        const QStringList plain{QStringLiteral("50 +"), QStringLiteral("30 +"), QStringLiteral("10 +"), QStringLiteral("60 +")};
        // Copies the plain rates and replaces one entry: 0 STAT, 1 ER, 2 holiday, 3 limit.
        auto with = [&](int i, const char* v) { QStringList r = plain; r[i] = QLatin1String(v); return r; };
        // The entry and assessment hosts must give the same amounts, so both run the same rows;
        // the host in the row's name tells them apart in a failure.
        for (const char* host : {"entry", "assessment"}) {
            const QString h = QLatin1String(host);
            // Qt Test copies the name: the bytes need only outlive the call.
            QByteArray named;
            auto name = [&](const char* what) {
                named = (h + QLatin1Char(' ') + QLatin1String(what)).toUtf8();
                return named.constData();
            };
            // STAT comes from the line's type and ER from the box. Two kinds that are not exempt
            // bring in the limit: 200 + 60 × 2 = 320, in place of 200 + 100 + 60 = 360.
            QTest::newRow(name("limit replaces stat and er")) << h << "E" << "STAT" << "" << plain << false << "320.00" << 0;
            // An exempt kind is still charged but does not count towards the limit. STAT is then
            // the only counted kind, so the plain sum stands: 200 + 50 × 2 + 30 × 2 = 360.
            QTest::newRow(name("er exempt: no limit")) << h << "E" << "STAT" << "E" << plain << false << "360.00" << 0;
            QTest::newRow(name("stat and er exempt")) << h << "E" << "STAT" << "SE" << plain << false << "360.00" << 0;
            // STAT and ER give way to the limit of 120, and the exempt holiday adds its own 10 × 2
            // = 20 beside it: 200 + 120 + 20 = 340.
            QTest::newRow(name("exempt holiday on top of limit")) << h << "EH" << "STAT" << "H" << plain << false << "340.00" << 0;
            // A limit with rate 0 means no limit, not a ceiling of nothing, so the sum of 360
            // stays.
            QTest::newRow(name("limit rate 0")) << h << "E" << "STAT" << "" << with(3, "0 +") << false << "360.00" << 0;
            // With an operator the limit cannot use, the amount falls back to the plain sum of
            // 360, and the single line yields two messages.
            QTest::newRow(name("bad limit operator")) << h << "E" << "STAT" << "" << with(3, "60 x") << false << "360.00" << 2;
            // The holiday adds 0 but is still a second kind beside STAT, so the limit applies: 200
            // + 120 = 320, not the 300 of STAT alone.
            QTest::newRow(name("holiday rate 0 still counts")) << h << "H" << "STAT" << "" << with(2, "0 +") << false << "320.00" << 0;
            // The surcharged flag takes away the STAT amount, yet STAT still counts as a kind
            // beside ER. Without that count the result would be 200 + 60 = 260 and not 320.
            QTest::newRow(name("surcharged line: no stat, limit stays")) << h << "E" << "STAT" << "" << plain << true << "320.00" << 0;
            QTest::newRow(name("surcharged line alone")) << h << "" << "STAT" << "" << plain << true << "200.00" << 0;
            // For these hosts either the box or the line's type is enough to charge STAT.
            QTest::newRow(name("stat box on routine row")) << h << "S" << "ROUTINE" << "" << plain << false << "300.00" << 0;
            // "-" takes the rate off per unit: 200 - 10 × 2 = 180.
            QTest::newRow(name("minus")) << h << "" << "STAT" << "" << with(0, "10 -") << false << "180.00" << 0;
            // "/" adds the base divided by the rate, 200 / 4 = 50; it does not divide the amount
            // itself.
            QTest::newRow(name("divide")) << h << "" << "STAT" << "" << with(0, "4 /") << false << "250.00" << 0;
            QTest::newRow(name("times")) << h << "" << "STAT" << "" << with(0, "0.25 *") << false << "250.00" << 0;
            // The space at the end matters: the text after it is empty, which gives an empty
            // operator. The kind then adds nothing and one message is reported.
            QTest::newRow(name("empty stat operator")) << h << "" << "STAT" << "" << with(0, "50 ") << false << "200.00" << 1;
            QTest::newRow(name("no kind")) << h << "" << "ROUTINE" << "" << plain << false << "200.00" << 0;
        }
        // On the ward "+" follows the box whatever the row's type, while "*" in the next rows also
        // needs a STAT row.
        QTest::newRow("ward plus: every row with the box") << "ward" << "S" << "ROUTINE" << "" << plain << false << "300.00" << 0;
        QTest::newRow("ward times: only stat rows") << "ward" << "S" << "ROUTINE" << "" << with(0, "0.5 *") << false << "200.00" << 0;
        QTest::newRow("ward times on a stat row") << "ward" << "S" << "STAT" << "" << with(0, "0.5 *") << false << "300.00" << 0;
        // Unlike the other two hosts, the ward charges no STAT for the row's type when the box is
        // clear.
        QTest::newRow("ward row type alone") << "ward" << "" << "STAT" << "" << plain << false << "200.00" << 0;
        // STAT by "*" adds nothing to a routine row, but its ticked box still counts beside ER, so
        // the limit applies: 200 + 60 × 2 = 320. Counting only kinds with an amount would give
        // 260.
        QTest::newRow("ward routine row still counts for limit") << "ward" << "SE" << "ROUTINE" << "" << with(0, "0.5 *") << false << "320.00" << 0;
    }
    void lineAmounts()
    {
        QFETCH(QString, host);
        QFETCH(QString, boxes);
        QFETCH(QString, type);
        QFETCH(QString, exempt);
        QFETCH(QStringList, rates);
        QFETCH(bool, surcharged);
        QFETCH(QString, amount);
        QFETCH(int, messages);

        MarkupEngine e(host == QLatin1String("ward") ? HostSettings::ward()
                       : host == QLatin1String("assessment") ? HostSettings::assessment()
                                                              : HostSettings::counterEntry());
        auto parse = [](const QString& s) {
            // Splits "60 +" into "60" and "+". The space is required: without one the index is -1,
            // and both parts would be the whole text.
            const int space = s.indexOf(QLatin1Char(' '));
            return rate(qPrintable(s.left(space)), qPrintable(s.mid(space + 1)));
        };
        e.options.stat = parse(rates[0]);
        e.options.er = parse(rates[1]);
        e.options.holiday = parse(rates[2]);
        e.options.limit = parse(rates[3]);
        // The boxes are filled by position: STAT, ER, holiday.
        e.boxes = {boxes.contains(QLatin1Char('S')), boxes.contains(QLatin1Char('E')), boxes.contains(QLatin1Char('H'))};
        setExemptions(exempt.contains(QLatin1Char('S')) ? QStringLiteral("1") : QStringLiteral("0"),
                      exempt.contains(QLatin1Char('E')) ? QStringLiteral("1") : QStringLiteral("0"),
                      exempt.contains(QLatin1Char('H')) ? QStringLiteral("1") : QStringLiteral("0"));
        QList<MarkupLine> lines{line(qPrintable(type))};
        lines[0].surcharged = surcharged;
        // InitMarkUps writes the amounts into the lines passed to it and returns the total and the
        // messages, so the list must be one that can be changed.
        const MarkupEngine::Result r = e.InitMarkUps(lines);
        QCOMPARE(lines[0].amount.toString(), amount);
        QCOMPARE(r.messages.size(), messages);
        for (const QString& m : r.messages)
            QCOMPARE(m, QStringLiteral("Mark-up operator is not recognized. Check Radio Setup"));
    }

    void wardUsesItemPriceExceptForHoliday()
    {
        MarkupEngine e(HostSettings::ward());
        e.options.stat = rate("0.5", "*");
        e.options.holiday = rate("0.3", "*");
        // Both kinds are exempt, so each shows its own amount in the sum and the limit has no part
        // in it.
        setExemptions(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
        e.boxes = {true, false, true};
        // item price 80, price 100, quantity 2: STAT 80 from the item price,
        // holiday 60 from the price.
        QList<MarkupLine> lines{line("STAT", 2, 10000, 8000)};
        KindAmounts k;
        QStringList messages;
        // The base still uses the price, 2 × 100 = 200. STAT adds 2 × 80 × 0.5 = 80 and the
        // holiday 2 × 100 × 0.3 = 60.
        QCOMPARE(e.computeLine(lines[0], messages, &k).toString(), QStringLiteral("340.00"));
        QCOMPARE(k.stat.toString(), QStringLiteral("80.00"));
        QCOMPARE(k.holiday.toString(), QStringLiteral("60.00"));
        // The entry windows take the price for every kind.
        MarkupEngine entry(HostSettings::counterEntry());
        // Same options, boxes and line, so the difference in the amount comes from the host
        // settings alone.
        entry.options = e.options;
        entry.boxes = e.boxes;
        // STAT is now taken from the price, 200 × 0.5 = 100, so 200 + 100 + 60 = 360.
        QCOMPARE(entry.computeLine(lines[0], messages).toString(), QStringLiteral("360.00"));
    }

    // Fractions of a centavo must be carried through the sum of the kinds and rounded once at its
    // end; rounding inside a kind would change what a patient is charged.
    void oneRoundingPerLine()
    {
        // 1.00 + 1/3 + 1/3 is 1.67; rounding each kind first would give 1.66.
        MarkupEngine e;
        e.options.stat = rate("3", "/");
        e.options.er = rate("3", "/");
        setExemptions(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
        e.boxes = {true, true, false};
        QList<MarkupLine> lines{line("STAT", 1, 100)};
        e.InitMarkUps(lines);
        QCOMPARE(lines[0].amount.toString(), QStringLiteral("1.67"));
        // Half away from zero: 0.05 + 0.05 × 0.5 = 0.075 → 0.08.
        e.options.stat = rate("0.5", "*");
        e.boxes = {true, false, false};
        lines = {line("STAT", 1, 5)};
        e.InitMarkUps(lines);
        QCOMPARE(lines[0].amount.toString(), QStringLiteral("0.08"));
    }

    // The surcharged flag belongs to one line and must not spread to its neighbours: only the
    // middle line loses its 100 of STAT, and the routine line is charged through the box.
    void perLineSurchargeFlags()
    {
        MarkupEngine e;
        e.options.stat = rate("50", "+");
        e.boxes = {true, false, false};
        QList<MarkupLine> lines{line("STAT"), line("STAT"), line("ROUTINE")};
        lines[1].surcharged = true;
        e.InitMarkUps(lines);
        QCOMPARE(lines[0].amount.toString(), QStringLiteral("300.00"));
        QCOMPARE(lines[1].amount.toString(), QStringLiteral("200.00"));
        QCOMPARE(lines[2].amount.toString(), QStringLiteral("300.00"));
    }

    void totals()
    {
        // The captions below expect a comma for thousands and a point for decimals, so the test
        // does not depend on the locale of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MarkupEngine ward(HostSettings::ward());
        QList<MarkupLine> none;
        // An empty list is valid input and totals zero. The ward and the assessment write zero
        // without its leading digit, the counter entry with it.
        QCOMPARE(ward.InitMarkUps(none).totalCaption, QStringLiteral("P .00"));
        QCOMPARE(MarkupEngine(HostSettings::assessment()).totalCaption(Money()), QStringLiteral("P .00"));
        QCOMPARE(MarkupEngine(HostSettings::counterEntry()).totalCaption(Money()), QStringLiteral("P 0.00"));
        // Lines plus readers' fees; a line without a code keeps its amount.
        QList<MarkupLine> lines{line("ROUTINE", 3, 50000), line("")};
        lines[0].fee = Money::fromCents(25050);
        lines[1].code.clear();
        lines[1].amount = Money::fromCents(1000);
        const MarkupEngine::Result r = ward.InitMarkUps(lines);
        // 3 × 500.00 = 1500.00, plus the fee of 250.50, plus the 10.00 kept by the line without a
        // code. The fee enters the total and needs no amount of its own on the line.
        QCOMPARE(r.total.toString(), QStringLiteral("1760.50"));
        QCOMPARE(r.totalCaption, QStringLiteral("P 1,760.50"));
        QCOMPARE(lines[1].amount.toString(), QStringLiteral("10.00"));
        // Below one peso the leading zero is dropped but the sign is kept.
        QCOMPARE(MarkupEngine::groupedAmount(Money::fromCents(-50)), QStringLiteral("-.50"));
        QCOMPARE(MarkupEngine(HostSettings::counterEntry()).totalCaption(r.total), QStringLiteral("P 1,760.50"));
    }

    // Regular hours lie strictly between the two times, so both end points already count as
    // beyond. With the start after the end no time can lie between them, and noon and night are
    // both beyond; the range does not wrap past midnight.
    void beyondHours_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("beyond");
        const QTime eight(8, 0), five(17, 0);
        QTest::newRow("at start") << eight << five << QTime(8, 0, 0) << true;
        QTest::newRow("just after start") << eight << five << QTime(8, 0, 1) << false;
        QTest::newRow("just before end") << eight << five << QTime(16, 59, 59) << false;
        QTest::newRow("at end") << eight << five << QTime(17, 0, 0) << true;
        QTest::newRow("start after end, noon") << five << eight << QTime(12, 0) << true;
        QTest::newRow("start after end, night") << five << eight << QTime(22, 0) << true;
    }
    void beyondHours()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QTime, now);
        QFETCH(bool, beyond);
        QCOMPARE(isBeyondRegularHours(now, from, to), beyond);
    }

    // The engine does not look at the clock: a beyond-hours rate has no effect until
    // isBeyondRegHrs is set. It then adds 20 × 2 = 40 to the base of 200.
    void beyondHoursTakePartOnlyWhenFlagged()
    {
        MarkupEngine e;
        e.options.beyond = rate("20", "+");
        QList<MarkupLine> lines{line("ROUTINE")};
        e.InitMarkUps(lines);
        QCOMPARE(lines[0].amount.toString(), QStringLiteral("200.00"));
        e.isBeyondRegHrs = true;
        e.InitMarkUps(lines);
        QCOMPARE(lines[0].amount.toString(), QStringLiteral("240.00"));
    }

    // --- with a database ---------------------------------------------

    void optionsLoad()
    {
        m_db = std::make_unique<test::TestDatabase>();
        MarkupOptions o;
        // load returns false on an empty table, which is not an error, and leaves the exemption
        // flags as they were.
        QVERIFY(!o.load(m_db->conn()));  // no row: nothing changes
        QCOMPARE(modMain().MarkUpExER, QStringLiteral("0"));

        insertOptions(goodOptions());
        QVERIFY(o.load(m_db->conn()));
        QCOMPARE(o.stat.rate.units, qint64(50));
        QCOMPARE(o.limit.op, QStringLiteral("+"));
        // A rate of 0 with a null operator loads without complaint, as for a kind that is not in
        // use.
        QCOMPARE(o.beyond.isZero(), true);
        // The hours are stored as 12-hour text, so "05:00:00 PM" must read as 17:00.
        QCOMPARE(o.regularTo, QTime(17, 0));
        // Loading also sets the exemption flags in ModMain, not just the fields of the options
        // object.
        QCOMPARE(modMain().MarkUpExER, QStringLiteral("1"));

        // A null rate reads 0.
        QVariantList v = goodOptions();
        v[8] = QVariant();
        insertOptions(v);
        QVERIFY(o.load(m_db->conn()));
        QVERIFY(o.er.isZero());

        // A rate that is not a number is reported; the options stay whole.
        o.er = rate("30", "+");
        v = goodOptions();
        v[6] = QStringLiteral("5O");  // letter O
        // Makes the bad row differ from ModMain in the STAT exemption too, so the last check shows
        // that a failed load writes no flag either.
        v[12] = QStringLiteral("1");
        modMain().MarkUpExStat = QStringLiteral("0");
        insertOptions(v);
        // The failure must leave nothing half loaded: the STAT rate stays at the 50 of the earlier
        // load.
        QVERIFY_THROWS_EXCEPTION(db::DbError, o.load(m_db->conn()));
        QCOMPARE(o.stat.rate.units, qint64(50));
        QCOMPARE(o.er.rate.units, qint64(30));
        QCOMPARE(modMain().MarkUpExStat, QStringLiteral("0"));
    }

    void dayTests()
    {
        m_db = std::make_unique<test::TestDatabase>();
        db::Connection& c = m_db->conn();
        // The controls are given no connection of their own; they reach the database through
        // ModMain.
        modMain().Connection = m_db->connection();
        // Declared before the controls so that it outlives them.
        QWidget window;
        MarkupControls m(HostSettings::counterEntry(), &window);
        c.pinClock(QDateTime(QDate(2026, 6, 12), QTime(10, 0)));  // a Friday
        // A fixed holiday of an earlier year is not today.
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbHoliday (HolidayDate, Recurring, HolidayName) VALUES (?, 0, 'OLD')"),
                  {QDateTime(QDate(2025, 6, 12), QTime(0, 0))});
        // Neither check may tick the box here: the row's date has another year and is not
        // recurring, and the day is no Sunday.
        m.ValidateHoliday();
        m.ValidateSunday();
        QVERIFY(!m.chkHoliday->isChecked());
        // HolidayFlag ticks even without a row of today.
        modMain().HolidayFlag = true;
        m.ValidateHoliday();
        QVERIFY(m.chkHoliday->isChecked());
        // The box is cleared by hand between the cases, so each tick can come only from the source
        // under test.
        m.chkHoliday->setChecked(false);
        modMain().HolidayFlag = false;
        // A recurring holiday is matched by month and day and has no year or full date.
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbHoliday (Recurring, MonthDay, HolidayName) VALUES (1, '06/12', 'INDEPENDENCE DAY')"));
        m.ValidateHoliday();
        QVERIFY(m.chkHoliday->isChecked());
        m.chkHoliday->setChecked(false);
        c.pinClock(QDateTime(QDate(2026, 6, 14), QTime(10, 0)));  // a Sunday
        // Sunday shares the holiday box. No holiday row falls on this date, so the tick comes from
        // the weekday.
        m.ValidateSunday();
        QVERIFY(m.chkHoliday->isChecked());

        // Station lines, the request number bound (an apostrophe is text).
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, Stat, StationID) VALUES (?, 'Y', 'ER')"),
                  {QStringLiteral("R'1")});
        m.ValidateStat(QStringLiteral("R'1"));
        QVERIFY(m.chkStat->isChecked());
        m.requestNumber = QStringLiteral("R'1");
        // The ER box follows the station of the request's line, here 'ER'.
        m.ValidateER();
        QVERIFY(m.chkERPatient->isChecked());
        c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET Stat = 'N'"));
        // The check works both ways: a box ticked earlier is cleared once the station line is no
        // longer 'Y'.
        m.ValidateStat();
        QVERIFY(!m.chkStat->isChecked());
        // The assessment window's copies do nothing.
        MarkupControls a(HostSettings::assessment(), &window);
        a.ValidateER();
        QVERIFY(!a.chkERPatient->isChecked());

        insertOptions(goodOptions());
        // Loads the regular hours, 8:00 to 17:00, which ValidateTime needs. At exactly 17:00 the
        // flag is set, and at noon it must be cleared again, not just left alone.
        m.GetMarkUps();
        c.pinClock(QDateTime(QDate(2026, 6, 12), QTime(17, 0)));
        m.ValidateTime();
        QVERIFY(m.engine.isBeyondRegHrs);
        c.pinClock(QDateTime(QDate(2026, 6, 12), QTime(12, 0)));
        m.ValidateTime();
        QVERIFY(!m.engine.isBeyondRegHrs);
    }

    void controlsRecomputeOnEveryChange()
    {
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        QVariantList v = goodOptions();
        v[10] = QStringLiteral("0");  // no holiday rate
        insertOptions(v);
        ui::ScopedScriptedPrompts prompts;
        QWidget window;
        QLabel lblBatchTotal(&window);
        QList<MarkupLine> lines{line("ROUTINE"), line("ROUTINE")};
        MarkupControls m(HostSettings::counterEntry(), &window);
        // The controls work on this list and label through pointers, so both must stay alive while
        // boxes can still change. Binding comes before loadForHost so that its recompute reaches
        // the lines.
        m.bind(&lines, &lblBatchTotal);
        int repaints = 0;
        // Counts recomputes, to show that loading the options and ticking the boxes ends in a
        // single one.
        connect(&m, &MarkupControls::recomputed, &window, [&] { ++repaints; });
        modMain().HolidayFlag = true;
        m.loadForHost();
        QVERIFY(!m.chkHoliday->isEnabled());  // rate 0
        QVERIFY(m.chkStat->isEnabled());
        QVERIFY(m.chkHoliday->isChecked());   // still ticked from the flag
        QCOMPARE(repaints, 1);
        // A box set in code recomputes as a click; the entry windows' STAT
        // box sets the lines' Type.
        m.chkStat->setChecked(true);
        QCOMPARE(lines[0].type, QStringLiteral("STAT"));
        QCOMPARE(lines[0].amount.toString(), QStringLiteral("320.00"));  // STAT + holiday (0) → limit
        // Both lines turn STAT, and each gets 200 + 60 × 2 = 320: the limit, since STAT and the
        // zero-rate holiday are both counted.
        QCOMPARE(lblBatchTotal.text(), QStringLiteral("P 640.00"));
        // The ward's STAT box only recomputes.
        MarkupControls ward(HostSettings::ward(), &window);
        QList<MarkupLine> wardLines{line("ROUTINE")};
        // The total label is optional; null leaves the ward without one.
        ward.bind(&wardLines, nullptr);
        ward.chkStat->setChecked(true);
        QCOMPARE(wardLines[0].type, QStringLiteral("ROUTINE"));
        // An unknown operator shows its message through the prompts.
        m.engine.options.er = rate("30", "?");
        m.chkERPatient->setChecked(true);
        QVERIFY(prompts->texts().contains(QStringLiteral("Mark-up operator is not recognized. Check Radio Setup")));
        // Markup Options shows and hides the frame.
        QVERIFY(m.fraMarkups->isHidden());
        QCOMPARE(m.fraMarkups->title(), QStringLiteral("Markups"));
        m.cmdMarkUpOption->click();
        // isHidden reads the frame's own state. The window is never shown in this test, so
        // isVisible would be false whether the frame was open or not.
        QVERIFY(!m.fraMarkups->isHidden());
        m.cmdMarkUpOption->click();
        QVERIFY(m.fraMarkups->isHidden());
    }
};

LAB_TEST_MAIN(TestMarkups)
#include "tst_markups.moc"
