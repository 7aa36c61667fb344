// Amounts, fees, quantities and codes that the procedures refuse before
// anything is written: not a number, too large for the column, below zero,
// or a quantity that the column would round to nothing.
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;

// Calls the stored procedures by name through the test connection, with argument lists that are
// valid except for one replaced position. Each refusal row pairs such a list with the exact
// message expected and the table that must stay empty, and one shared test body runs every row on
// a database of its own. The last test sends values that do fit, reads the stored rows back and
// pins how they were rounded. Arguments are positional, so a change in a procedure's parameter
// order has to be followed in the builders and in the indexes the rows use.
class tst_TypedValues : public QObject {
    Q_OBJECT

    static QVariantList examValues(int index, const QString& value)
    {
        QVariantList v;
        for (int i = 0; i < 42; ++i)
            v << QString();
        v[0] = QStringLiteral("900");
        v[1] = QStringLiteral("TEST EXAM");
        v[index] = value;
        return v;
    }
    // The twelve listed values put the amount at 3 and the quantity at 10, both valid, so that
    // only the replaced one can cause the refusal.
    static QVariantList masterLine(int index, const QString& value)
    {
        QVariantList v{QStringLiteral("H1"), QStringLiteral("A1"), QStringLiteral("900"), QStringLiteral("150"), QStringLiteral("U1"),
                       QStringLiteral("I"), QStringLiteral("R1"), QString(), QStringLiteral("N"), QStringLiteral("C1L"),
                       QStringLiteral("1"), QString()};
        // Pads to 26 arguments. This must come before the replacement: index 19, the reader's fee,
        // exists only after the padding.
        while (v.size() < 26)
            v << QString();
        v[index] = value;
        return v;
    }

private slots:
    void refusedBeforeWriting_data()
    {
        // Rows must stream their values in this column order and with these types; the test body
        // fetches them by column name.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("table");
        const QString exam = QStringLiteral("Laboratory..Lab_BF_Save_ExamProperties");
        const QString line = QStringLiteral("Laboratory..lab_appendlabmaster");
        QTest::newRow("rate too large") << exam << examValues(4, QStringLiteral("100000000000000000"))
                                        << "The exam rate A \"100000000000000000\" is too large: an amount is at most 999,999,999,999.99."
                                        << "BUILD_FILE..tbCoLabExam";
        // NaN needs a refusal of its own: every ordered comparison with a NaN is false, so neither
        // a below-zero test nor a too-large test would catch it.
        QTest::newRow("rate not a number") << exam << examValues(8, QStringLiteral("NaN")) << "The exam rate E \"NaN\" is not a number."
                                           << "BUILD_FILE..tbCoLabExam";
        QTest::newRow("negative fee") << exam << examValues(9, QStringLiteral("-5")) << "The professional fee A cannot be below zero (-5)."
                                      << "BUILD_FILE..tbCoLabExam";
        QTest::newRow("negative maximum quantity") << exam << examValues(36, QStringLiteral("-1"))
                                                   << "The maximum quantity cannot be below zero (-1)." << "BUILD_FILE..tbCoLabExam";
        // 0.004 is above zero as typed but becomes 0.00 at two places, so the sign has to be
        // judged after rounding. The message still quotes what was typed.
        QTest::newRow("quantity rounds to nothing") << line << masterLine(10, QStringLiteral("0.004"))
                                                    << "The quantity must be above zero (0.004)." << "LABORATORY..tbLabMaster";
        // Exponent notation is read as a number, so 1e39 is answered as too large and not as text
        // that is no number.
        QTest::newRow("amount too large") << line << masterLine(3, QStringLiteral("1e39"))
                                          << "The amount \"1e39\" is too large: an amount is at most 999,999,999,999.99."
                                          << "LABORATORY..tbLabMaster";
        // One cent below zero, the smallest negative amount that two places can hold.
        QTest::newRow("negative reader's fee") << line << masterLine(19, QStringLiteral("-0.01"))
                                               << "The reader's fee cannot be below zero (-0.01)." << "LABORATORY..tbLabMaster";
        const QString advice = QStringLiteral("BILLING..spCash_SaveCMAdvise");
        // Nine arguments, with the amount at 5, the quantity at 6 and the refund at 7. Nothing is
        // padded, so index must stay below 9.
        const auto adviceLine = [](int index, const QString& value) {
            QVariantList v{QStringLiteral("LB"), QStringLiteral("CM1"), QStringLiteral("OR1"), QStringLiteral("CRUZ, ANA"), QStringLiteral("CBC"),
                           QStringLiteral("150.00"), QStringLiteral("1"), QStringLiteral("150.00"), QStringLiteral("1001")};
            v[index] = value;
            return v;
        };
        const QString memo = QStringLiteral("Laboratory..Lab_Cancel_CreditMemoDump");
        // Seven arguments, with the amount at 5 and the quantity at 6, the last one.
        const auto memoLine = [](int index, const QString& value) {
            QVariantList v{QStringLiteral("1001"), QStringLiteral("CS1"), QStringLiteral("CBC"), QStringLiteral("CBC"), QStringLiteral("LB"),
                           QStringLiteral("150.00"), QStringLiteral("1")};
            v[index] = value;
            return v;
        };
        // Shared ending for a misplaced comma. Simply dropping the comma would turn 1,5 into 15,
        // ten times what a decimal comma means, so the value is refused.
        const char* comma = "is not a number: a comma only separates thousands (1,234.50).";
        QTest::newRow("advice amount 1,5") << advice << adviceLine(5, QStringLiteral("1,5"))
                                           << QStringLiteral("The amount \"1,5\" %1").arg(QLatin1String(comma)) << "BILLING..tbCashCMAdvice";
        QTest::newRow("advice refund AB") << advice << adviceLine(7, QStringLiteral("AB")) << "The refund \"AB\" is not a number."
                                          << "BILLING..tbCashCMAdvice";
        QTest::newRow("advice quantity 1,5") << advice << adviceLine(6, QStringLiteral("1,5"))
                                             << QStringLiteral("The quantity \"1,5\" %1").arg(QLatin1String(comma)) << "BILLING..tbCashCMAdvice";
        // Quantities have a lower limit than amounts, so the same 1e30 gets a different message
        // here than in the memo amount row.
        QTest::newRow("advice quantity 1e30") << advice << adviceLine(6, QStringLiteral("1e30"))
                                              << "The quantity \"1e30\" is too large: it has at most 8 digits before the decimal point."
                                              << "BILLING..tbCashCMAdvice";
        QTest::newRow("memo amount 1e30") << memo << memoLine(5, QStringLiteral("1e30"))
                                          << "The amount \"1e30\" is too large: an amount is at most 999,999,999,999.99."
                                          << "LABORATORY..tbLabCreditMemo";
        QTest::newRow("memo quantity AB") << memo << memoLine(6, QStringLiteral("AB")) << "The quantity \"AB\" is not a number."
                                          << "LABORATORY..tbLabCreditMemo";
        // This procedure refuses a third decimal place, while lab_appendlabmaster rounds the same
        // 1.005 to 1.01 (see takenWhenTheyFit).
        QTest::newRow("memo quantity of three places") << memo << memoLine(6, QStringLiteral("1.005"))
                                                       << "The quantity 1.005 has more decimal places than the 2 it keeps."
                                                       << "LABORATORY..tbLabCreditMemo";
        QTest::newRow("line quantity 1,5") << line << masterLine(10, QStringLiteral("1,5"))
                                           << QStringLiteral("The quantity \"1,5\" %1").arg(QLatin1String(comma)) << "LABORATORY..tbLabMaster";
        const QString antibiotic = QStringLiteral("Laboratory..Lab_BF_SaveAntibiotic");
        const auto antibioticLine = [](const QString& name) {
            return QVariantList{QStringLiteral("7"), name, QString(), QStringLiteral("A"), QStringLiteral("1001"), QStringLiteral("0"), QStringLiteral("0")};
        };
        // Two blanks count as an empty name.
        QTest::newRow("antibiotic without a name") << antibiotic << antibioticLine(QStringLiteral("  "))
                                                   << "The description cannot be empty: type a name." << "BUILD_FILE..tbCoAntibiotic";
        // The message quotes only the first 40 characters and an ellipsis, but gives the full
        // typed length, 10,000.
        QTest::newRow("antibiotic name of 10,000")
            << antibiotic << antibioticLine(QString(10000, QLatin1Char('B')))
            << QStringLiteral("The description \"%1…\" is too long: it keeps at most 200 characters, and 10,000 were typed.").arg(QString(40, QLatin1Char('B')))
            << "BUILD_FILE..tbCoAntibiotic";
        QTest::newRow("negative right code") << QStringLiteral("Laboratory..Lab_LabUserSave")
                                             << QVariantList{QStringLiteral("1001"), QStringLiteral("-3"), true}
                                             << "A right code cannot be below zero (-3)." << "Laboratory..tbLabPasswordMain";
    }
    void refusedBeforeWriting()
    {
        QFETCH(QString, routine);
        QFETCH(QVariantList, args);
        QFETCH(QString, message);
        QFETCH(QString, table);
        // A new database for each row, so the count at the end cannot see rows another case wrote.
        test::TestDatabase db;
        try {
            db.conn().call(routine, args);
            // QFAIL returns from the function and throws nothing, so the handler below never sees
            // it. An exception that is not a DbError is not caught here either.
            QFAIL("the procedure took the value");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), message);
        }
        // The right message alone is not enough: a procedure that wrote its row and then threw
        // would be caught here.
        QCOMPARE(test::countRows(db.conn(), table), 0);
    }

    // The same procedures take what fits, rounded to the cent and to the
    // quantity's two places.
    void takenWhenTheyFit()
    {
        test::TestDatabase db;
        // The comma separates thousands, and the half cent goes up: 1,234.505 is stored as
        // 1234.51, or 123451 cents.
        db.conn().call(QStringLiteral("Laboratory..Lab_BF_Save_ExamProperties"), examValues(4, QStringLiteral("1,234.505")));
        QCOMPARE(db.conn().query(QStringLiteral("SELECT RateA FROM BUILD_FILE..tbCoLabExam")).first().money(QStringLiteral("RateA")).cents(),
                 qint64(123451));
        // The amount goes in as text and the refund as a Money value of 123450 cents; both must be
        // stored as the same 1,234.50.
        db.conn().call(QStringLiteral("BILLING..spCash_SaveCMAdvise"),
                       {QStringLiteral("LB"), QStringLiteral("CM1"), QStringLiteral("OR1"), QStringLiteral("CRUZ, ANA"), QStringLiteral("CBC"),
                        QStringLiteral("1,234.50"), QStringLiteral("2.50"), QVariant::fromValue(Money::fromCents(123450)), QStringLiteral("1001")});
        const Recordset adviceLines = db.conn().query(QStringLiteral("SELECT Amount, Quantity, Refund FROM BILLING..tbCashCMAdvice"));
        const Row advice = adviceLines.first();
        QCOMPARE(advice.money(QStringLiteral("Amount")).cents(), qint64(123450));
        QCOMPARE(advice.money(QStringLiteral("Refund")).cents(), qint64(123450));
        // The quantity is read through money() only to compare its two places exactly as an
        // integer: 2.50 gives 250.
        QCOMPARE(advice.money(QStringLiteral("Quantity")).cents(), qint64(250));
        // The double nearest to 1.005 lies slightly below it and would round to 1.00, so 1.01
        // requires rounding the decimal digits as typed.
        db.conn().call(QStringLiteral("Laboratory..lab_appendlabmaster"), masterLine(10, QStringLiteral("1.005")));
        QCOMPARE(db.conn().query(QStringLiteral("SELECT Quantity FROM LABORATORY..tbLabMaster")).first().text(QStringLiteral("Quantity")).toDouble(),
                 1.01);
    }
};

LAB_TEST_MAIN(tst_TypedValues)
#include "tst_typedvalues.moc"
