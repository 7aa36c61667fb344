// Money arithmetic and formatting, text rules, the per-user settings store.
#include "platform/core/money.h"
#include "platform/core/passwordhash.h"
#include "platform/core/text.h"
#include "platform/db/connectionsettings.h"
#include "platform/settings/settingsstore.h"
#include "support/testsupport.h"

#include <QFileInfo>

using namespace lab;

// Qt Test runs the private slots in the order they stand here. A slot ending in _data fills a
// table for the slot of the same name without that ending, which then runs once per row and
// fetches the columns by name. The pairing is by name alone, so a renamed column or slot must be
// changed on both sides. settingsStore and connectionThroughAService touch the same saved Server
// entry, so their order matters.
class TestCore : public QObject {
    Q_OBJECT
private slots:
    // Rows for moneyFromText, further down. A refused text is expected to give zero cents as well
    // as a false flag.
    void moneyFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("plain") << "1234.5" << true << qint64(123450);
        QTest::newRow("separators") << "1,234.50" << true << qint64(123450);
        QTest::newRow("half up") << "0.005" << true << qint64(1);
        QTest::newRow("half away from zero, negative") << "-0.005" << true << qint64(-1);
        // 2.6749 is 267.49 cents, so it goes down to 267. Rounding first to three places (2.675)
        // and then to two would wrongly give 268.
        QTest::newRow("just below half") << "2.6749" << true << qint64(267);
        QTest::newRow("blanks") << "  12 " << true << qint64(1200);
        QTest::newRow("empty is zero") << "" << true << qint64(0);
        QTest::newRow("exponent") << "1.5e2" << true << qint64(15000);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        // 1e17 is 1e19 cents, beyond the largest qint64 (about 9.22e18).
        QTest::newRow("huge does not wrap") << "100000000000000000" << false << qint64(0);
        QTest::newRow("huge exponent does not wrap") << "1e39" << false << qint64(0);
        // Scaling one digit at a time would take a billion steps here. The value is a valid number
        // that rounds to zero, so it is accepted.
        QTest::newRow("long negative exponent is quick") << "1e-999999999" << true << qint64(0);
        // This exponent does not fit a 32-bit int either, so it must be refused without being cut
        // down to a smaller one.
        QTest::newRow("long positive exponent is quick") << "1e999999999999" << false << qint64(0);
        QTest::newRow("many zeros then a digit") << "0." + QString(100000, QLatin1Char('0')) + "1" << true << qint64(0);
        // 12.345e-1 is 1.2345, or 123.45 cents, which rounds to 123.
        QTest::newRow("exponent and places") << "12.345e-1" << true << qint64(123);
        QTest::newRow("not a number") << "NaN" << false << qint64(0);
        QTest::newRow("infinity") << "inf" << false << qint64(0);
        QTest::newRow("bare exponent") << "1e" << false << qint64(0);
    }

    // What a user types into an amount box: refused with a message naming
    // the box when it is not a number or does not fit a money column.
    void moneyFromInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");
        // An empty message means the text is accepted; moneyFromInput derives the expected return
        // value from it.
        QTest::addColumn<QString>("message");
        const QString tooLarge = QStringLiteral("The rate A \"%1\" is too large: an amount is at most 999,999,999,999.99.");
        const QString notANumber = QStringLiteral("The rate A \"%1\" is not a number.");
        QTest::newRow("1e17") << "100000000000000000" << qint64(0) << tooLarge.arg("100000000000000000");
        QTest::newRow("-1e17") << "-1e17" << qint64(0) << tooLarge.arg("-1e17");
        QTest::newRow("1e39") << "1e39" << qint64(0) << tooLarge.arg("1e39");
        // 99999999999999 cents is the limit itself and is still accepted, with the thousands
        // separators in place.
        QTest::newRow("column's largest") << "999,999,999,999.99" << qint64(99999999999999) << QString();
        QTest::newRow("column's smallest") << "-999999999999.99" << qint64(-99999999999999) << QString();
        // This is 99999999999999.5 cents, which rounds up to 100000000000000. The limit therefore
        // has to hold for the rounded amount, not only for the text as typed.
        QTest::newRow("rounds past the largest") << "999999999999.995" << qint64(0) << tooLarge.arg("999999999999.995");
        QTest::newRow("1e-999999999") << "1e-999999999" << qint64(0) << QString();
        QTest::newRow("NaN") << "NaN" << qint64(0) << notANumber.arg("NaN");
        QTest::newRow("12.345") << "12.345" << qint64(1235) << QString();
        QTest::newRow("1,234.50") << "1,234.50" << qint64(123450) << QString();
        // An amount box left empty or holding only blanks counts as zero and gives no message.
        QTest::newRow("empty") << "" << qint64(0) << QString();
        QTest::newRow("blanks") << "   " << qint64(0) << QString();
        QTest::newRow("words") << "ten" << qint64(0) << notANumber.arg("ten");
        // A comma separates thousands only: anything else is refused, never
        // read as another amount.
        const QString badComma = QStringLiteral("The rate A \"%1\" is not a number: a comma only separates thousands (1,234.50).");
        QTest::newRow("12,345,678") << "12,345,678" << qint64(1234567800) << QString();
        QTest::newRow("-1,000") << "-1,000" << qint64(-100000) << QString();
        // The separators are checked in the digits before the exponent: 1,234e1 is 12340.00.
        QTest::newRow("1,234e1") << "1,234e1" << qint64(1234000) << QString();
        // The cases cover groups that are too short, too long or empty, a first group of more than
        // three digits, a leading or trailing comma, and a comma after the decimal point. The text
        // also serves as the row's name.
        for (const char* bad : {"1,5", "1,50", "1,5.00", "1,2345", "1234,567", ",500", "1,,000", "1,000,", "1,000,00", "1.000,50",
                                "1,23e3", "1,00.5"})
            QTest::newRow(bad) << bad << qint64(0) << badComma.arg(QLatin1String(bad));
    }
    void moneyFromInput()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QFETCH(QString, message);
        // Starts at 77 cents, so a refused text passes only if fromInput itself sets the amount to
        // zero rather than leaving it as it was.
        Money m = Money::fromCents(77);
        QString got;
        QCOMPARE(Money::fromInput(text, QStringLiteral("rate A"), m, &got), message.isEmpty());
        QCOMPARE(m.cents(), cents);
        QCOMPARE(got, message);
    }

    // A Decimal is worth units divided by ten to the power of scale: 12.5 is 125 units at scale 1.
    void decimalsNeverWrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("scale");
        QTest::newRow("rate") << "12.5" << true << qint64(125) << 1;
        // Eighteen digits are kept, one before the point and seventeen after. The next digit is a
        // 9, so rounding would end in 679; the expected 678 shows that the rest is cut off.
        QTest::newRow("many places are cut at 18") << "1.23456789012345678901" << true << qint64(123456789012345678) << 17;
        QTest::newRow("too large") << "1e19" << false << qint64(0) << 0;
        QTest::newRow("tiny") << "1e-999999999" << true << qint64(0) << 0;
        // A positive exponent is worked into the units, giving 2500 at scale 0 and not 25 at a
        // negative scale.
        QTest::newRow("exponent to whole") << "2.5e3" << true << qint64(2500) << 0;
    }
    void decimalsNeverWrap()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, units);
        QFETCH(int, scale);
        Decimal d;
        QCOMPARE(Decimal::parse(text, d), ok);
        // For a refused text only the return value is checked; the units and scale in that row are
        // not compared.
        if (ok) {
            QCOMPARE(d.units, units);
            QCOMPARE(d.scale, scale);
        }
    }
    void moneyFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, cents);
        // Starts as false, so the accepted rows pass only if fromText sets the flag.
        bool good = false;
        const Money m = Money::fromText(text, &good);
        QCOMPARE(good, ok);
        QCOMPARE(m.cents(), cents);
    }

    void moneyFromDatabaseNumbers()
    {
        // A REAL read back from SQLite must land on the cent that was stored.
        QCOMPARE(Money::fromVariant(QVariant(0.1 + 0.2)).cents(), qint64(30));
        // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value
        // would give 267.
        QCOMPARE(Money::fromVariant(QVariant(2.675)).cents(), qint64(268));
        QCOMPARE(Money::fromVariant(QVariant(1234567.89)).cents(), qint64(123456789));
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("12.50"))).cents(), qint64(1250));
        // An integer is read as whole currency units, not as cents: 7 becomes 700.
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(7))).cents(), qint64(700));
        QCOMPARE(Money::fromVariant(QVariant()).cents(), qint64(0));
        double sum = 0;
        // Adding 0.1 a thousand times in binary ends slightly under 100; the drift must not cost a
        // cent.
        for (int i = 0; i < 1000; ++i) sum += 0.1;
        QCOMPARE(Money::fromVariant(sum).cents(), qint64(10000));
    }

    void moneyRates_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("12.5% of 100.00") << qint64(10000) << "12.5" << qint64(1250);
        // 30% of 33333 cents is 9999.9, which rounds to 10000.
        QTest::newRow("30% of 333.33 rounds half away") << qint64(33333) << "30" << qint64(10000);
        QTest::newRow("15% of 0.10 = 0.015 -> 0.02") << qint64(10) << "15" << qint64(2);
        // 15% of -10 cents is -1.5. Half away from zero gives -2, where rounding halves upward
        // would give -1.
        QTest::newRow("negative amount") << qint64(-10) << "15" << qint64(-2);
        QTest::newRow("zero rate") << qint64(55555) << "0" << qint64(0);
    }
    void moneyRates()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, percent);
        QFETCH(qint64, expected);
        QCOMPARE(Money::fromCents(cents).percentOf(percent).cents(), expected);
    }

    void moneyFormats()
    {
        QCOMPARE(Money::fromCents(123456789).toDisplay(), QStringLiteral("1,234,567.89"));
        // Whole-number division of -5 by 100 gives 0 and loses the sign, so the minus has to be
        // kept separately.
        QCOMPARE(Money::fromCents(-5).toString(), QStringLiteral("-0.05"));
        // toString leaves out the thousands separators that toDisplay puts in.
        QCOMPARE(Money::fromCents(100000).toString(), QStringLiteral("1000.00"));
        QCOMPARE((Money::fromCents(250) * 3 + Money::fromCents(1)).cents(), qint64(751));
        QCOMPARE(Money::fromCents(1000).times(QStringLiteral("1.5")).cents(), qint64(1500));
    }

    void textRules()
    {
        QCOMPARE(text::apostrophesToBackQuotes(QStringLiteral("O'BRIEN")), QStringLiteral("O`BRIEN"));
        // A hyphen starts a new word just as a blank does, and capitals inside a word are lowered.
        QCOMPARE(text::properCase(QStringLiteral("IN-PATIENT requests")), QStringLiteral("In-Patient Requests"));
        QCOMPARE(text::rtrim(QStringLiteral(" A1  ")), QStringLiteral(" A1"));
        QVERIFY(text::sameCode(QStringLiteral("cbc "), QStringLiteral("CBC")));
        // Letter case and trailing blanks do not count in a code, but a leading blank does.
        QVERIFY(!text::sameCode(QStringLiteral(" CBC"), QStringLiteral("CBC")));
    }

    // A sample result in the middle of a normal range as written: at the
    // finer limit's precision, a half rounded away from zero, whatever
    // stands between the limits or after them; nothing for a text that
    // gives no two limits.
    void rangeMiddles_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("middle");
        QTest::newRow("whole limits, a half up") << "0 - 15" << "8";
        QTest::newRow("whole limits") << "35 - 45" << "40";
        QTest::newRow("two decimals kept") << "7.35 - 7.45" << "7.40";
        // The middle is 1.0175. The finer limit, 1.005, has three decimals, so the half rounds to
        // 1.018.
        QTest::newRow("the finer limit's precision") << "1.005 - 1.03" << "1.018";
        QTest::newRow("a fine upper limit") << "0.00 - 0.04" << "0.02";
        QTest::newRow("no spaces, a unit after") << "3.5-5.5mmol/L" << "4.5";
        QTest::newRow("the word to") << "53 to 115" << "84";
        // The middle is 13.75, rounded to 13.8 at one decimal.
        QTest::newRow("an en dash") << QStringLiteral("12.0 \u2013 15.5") << "13.8";
        QTest::newRow("thousands set apart") << "150,000 - 450,000" << "300000";
        // The first hyphen is a sign and the second separates the limits. The middle, -0.5, rounds
        // away from zero to -1.
        QTest::newRow("a negative low limit") << "-3 - 2" << "-1";
        QTest::newRow("both limits negative") << "-5 - -2" << "-4";
        QTest::newRow("one limit") << "< 200" << "";
        QTest::newRow("words") << "NEGATIVE" << "";
        // Two numbers alone do not make a range: a colon between them does not count as a
        // separator.
        QTest::newRow("a titer") << "1:8" << "";
        QTest::newRow("empty") << "" << "";
    }
    void rangeMiddles()
    {
        QFETCH(QString, range);
        QFETCH(QString, middle);
        QCOMPARE(text::rangeMiddle(range), middle);
    }

    void settingsStore()
    {
        using namespace lab::settings;
        // Nothing is stored under this name yet, so the caller's default comes back; without a
        // default, the answer is an empty string.
        QCOMPARE(GetSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("Agent"), QStringLiteral("0")),
                 QStringLiteral("0"));
        QCOMPARE(GetSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("Missing")), QString());
        SaveSetting(QStringLiteral("HALVIX Current User"), QStringLiteral("Connection"), QStringLiteral("Server"), QStringLiteral("db1"));
        // Application names are compared without regard to case.
        QCOMPARE(GetSetting(QStringLiteral("Halvix Current User"), QStringLiteral("Connection"), QStringLiteral("Server")),
                 QStringLiteral("db1"));
        // A slash in a name cannot reach another entry.
        SaveSetting(QStringLiteral("A/B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("x"));
        QCOMPARE(GetSetting(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), QString());
        // The file names the databases: its user's alone.
        QVERIFY(!(QFileInfo(storePath()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    }

    // A named service leaves what it does not override to PostgreSQL's
    // service file; the program adds no defaults of its own then.
    void connectionThroughAService()
    {
        // The variables are saved and cleared first, so that the settings of the machine running
        // the test cannot change the result. kept has the same order as names, which the loop at
        // the end relies on.
        const QList<QByteArray> names{"LAB_DB_ENGINE", "LAB_PG_SERVICE", "LAB_PG_HOST", "LAB_PG_PORT", "LAB_PG_DATABASE", "LAB_PG_USER"};
        QList<QByteArray> kept;
        for (const QByteArray& n : names) {
            kept << qgetenv(n.constData());
            qunsetenv(n.constData());
        }
        qputenv("LAB_DB_ENGINE", "postgres");
        qputenv("LAB_PG_SERVICE", "halvix");
        qputenv("LAB_PG_USER", "labmodule");
        db::ConnectionSettings::setConfigured(std::nullopt);
        // settingsStore saved db1 under this name, so it is removed before the connection settings
        // are worked out.
        settings::DeleteSetting(QStringLiteral("Halvix Current User"), QStringLiteral("Connection"), QStringLiteral("Server"));
        const db::ConnectionSettings s = db::ConnectionSettings::configured();
        QCOMPARE(s.service, QStringLiteral("halvix"));
        QCOMPARE(s.host, QString());
        // With a service named, port 0 and the empty host and database mean that no value was
        // given.
        QCOMPARE(s.port, 0);
        QCOMPARE(s.database, QString());
        QCOMPARE(s.user, QStringLiteral("labmodule"));
        QCOMPARE(s.describe(), QStringLiteral("PostgreSQL service \"halvix\""));
        qputenv("LAB_PG_HOST", "labserver");
        // The second call sees the variable set just before it, so configured() takes the
        // environment as it is at the time of the call. A host given this way applies even with a
        // service named.
        QCOMPARE(db::ConnectionSettings::configured().host, QStringLiteral("labserver"));
        for (int i = 0; i < names.size(); ++i) {
            // qgetenv gives a null array for a variable that was not set and an empty one for a
            // variable set to nothing. Testing isNull keeps the two apart.
            if (kept[i].isNull())
                qunsetenv(names[i].constData());
            else
                qputenv(names[i].constData(), kept[i]);
        }
    }

    void passwordHashes()
    {
        const QString h = passwords::hash(QStringLiteral("lab1001"));
        QVERIFY(!h.contains(QStringLiteral("lab1001")));
        // The stored text begins with the name of its algorithm, Argon2id.
        QVERIFY(h.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(passwords::verify(h, QStringLiteral("lab1001")));
        QVERIFY(!passwords::verify(h, QStringLiteral("lab1002")));
        // An account with no stored hash must not be opened by an empty password.
        QVERIFY(!passwords::verify(QString(), QStringLiteral("")));
        QVERIFY(passwords::hash(QStringLiteral("lab1001")) != h);  // salted
    }
};

// The class is declared in a .cpp file, so the output of moc has to be included after it.
LAB_TEST_MAIN(TestCore)
#include "tst_core.moc"
