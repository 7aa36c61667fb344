// The one high/low rule against the ranges as the catalogue writes them:
// with or without spaces, with a unit right after the numbers or apart,
// thousands set apart with commas or not.
#include "databases/resultflag.h"
#include "support/testsupport.h"

using namespace lab;

class tst_ResultFlag : public QObject {
    Q_OBJECT

private slots:
    void flagAgainstTheRange_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("flag");
        // A unit right after the upper limit.
        QTest::newRow("within 3.5-5.5mmol/L") << "5.2" << "3.5-5.5mmol/L" << "";
        QTest::newRow("above 3.5-5.5mmol/L") << "5.6" << "3.5-5.5mmol/L" << "H";
        QTest::newRow("within 4.5-11.5x10^9/L") << "11.2" << "4.5-11.5x10^9/L" << "";
        QTest::newRow("below 4.5-11.5x10^9/L") << "4.4" << "4.5-11.5x10^9/L" << "L";
        QTest::newRow("within <5.5mg/dL") << "5.2" << "<5.5mg/dL" << "";
        QTest::newRow("at <5.5mg/dL") << "5.5" << "<5.5mg/dL" << "H";
        QTest::newRow("above 70-110mg/dL") << "250" << "70-110mg/dL" << "H";
        QTest::newRow("within 70-110mg/dL") << "100" << "70-110mg/dL" << "";
        QTest::newRow("below 70-110mg/dL") << "69.9" << "70-110mg/dL" << "L";
        // The same ranges spaced.
        QTest::newRow("within 3.5 - 5.5 mmol/L") << "5.2" << "3.5 - 5.5 mmol/L" << "";
        QTest::newRow("above 3.5 - 5.5 mmol/L") << "5.51" << "3.5 - 5.5 mmol/L" << "H";
        QTest::newRow("within 4.5 - 11.5 x10^9/L") << "11.2" << "4.5 - 11.5 x10^9/L" << "";
        QTest::newRow("within < 5.5 mg/dL") << "5.2" << "< 5.5 mg/dL" << "";
        QTest::newRow("above 70 - 110 mg/dL") << "250" << "70 - 110 mg/dL" << "H";
        QTest::newRow("upper limit 3.9 - 6.1") << "6.1" << "3.9 - 6.1" << "";
        QTest::newRow("below 3.9 - 6.1") << "3.2" << "3.9 - 6.1" << "L";
        // The limits apart by a dash or the word "to".
        QTest::newRow("above 3.5\u20135.5 (en dash)") << "6" << QStringLiteral("3.5\u20135.5") << "H";
        QTest::newRow("below 3.5 \u2013 5.5 mmol/L (en dash)") << "3" << QStringLiteral("3.5 \u2013 5.5 mmol/L") << "L";
        QTest::newRow("above 3.5\u20145.5 (em dash)") << "6" << QStringLiteral("3.5\u20145.5") << "H";
        QTest::newRow("above 3.5 to 5.5") << "6" << "3.5 to 5.5" << "H";
        QTest::newRow("below 3.5 TO 5.5 mmol/L") << "3" << "3.5 TO 5.5 mmol/L" << "L";
        QTest::newRow("within 3.5 to 5.5") << "4" << "3.5 to 5.5" << "";
        QTest::newRow("within 150,000 to 450,000/uL") << "200,000" << "150,000 to 450,000/uL" << "";
        QTest::newRow("a word that only starts with to") << "6" << "3.5 tot 5.5" << "";
        // One-sided limits, strict and inclusive.
        QTest::newRow("at >10") << "10" << ">10" << "L";
        QTest::newRow("above >10") << "10.5" << ">10" << "";
        QTest::newRow("at >= 60 mL/min") << "60" << ">= 60 mL/min" << "";
        QTest::newRow("below >=60mL/min") << "59" << ">=60mL/min" << "L";
        QTest::newRow("at <= 200 mg/dL") << "200" << "<= 200 mg/dL" << "";
        QTest::newRow("above <=200mg/dL") << "201" << "<=200mg/dL" << "H";
        // Thousands set apart with commas, in the range or the result.
        QTest::newRow("below 150,000-450,000/uL") << "50000" << "150,000-450,000/uL" << "L";
        QTest::newRow("above 150,000 - 450,000") << "500000" << "150,000 - 450,000" << "H";
        QTest::newRow("within 150,000 - 450,000 /uL") << "250000" << "150,000 - 450,000 /uL" << "";
        QTest::newRow("result 50,000 below 150000-450000") << "50,000" << "150000-450000" << "L";
        QTest::newRow("above <1,000.5 U/L") << "1000.6" << "<1,000.5 U/L" << "H";
        QTest::newRow("below >= 1,500") << "1499" << ">= 1,500" << "L";
        QTest::newRow("a comma that is no thousands") << "2" << "1,5-3" << "";
        // What gives no flag: a result or a range that is not numbers.
        QTest::newRow("result not a number") << "HEMOLYZED" << "3.5-5.5mmol/L" << "";
        QTest::newRow("result with a sign") << "< 5" << "3.5-5.5" << "";
        QTest::newRow("range in words") << "5.2" << "NEGATIVE" << "";
        QTest::newRow("no range") << "5.2" << "" << "";
    }
    void flagAgainstTheRange()
    {
        QFETCH(QString, result);
        QFETCH(QString, range);
        QFETCH(QString, flag);
        QCOMPARE(databases::resultFlag(result, range), flag);
    }
};

LAB_TEST_MAIN(tst_ResultFlag)
#include "tst_resultflag.moc"
