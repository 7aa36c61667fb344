// The charging rules every window asks: after hours by window and hour (an
// unreadable hour surcharges nothing) and the room class's amount column.
#include "rules/chargingrules.h"
#include "support/testsupport.h"

#include <QTest>

using namespace lab;
using namespace lab::charging;

// addColumn and QFETCH carry the window through a QVariant, so Qt has to know the enum as a
// metatype. The macro must stand outside every namespace, hence the full name.
Q_DECLARE_METATYPE(lab::charging::ChargingWindow)

class TestChargingRules : public QObject {
    Q_OBJECT

private slots:
    // The rows lie on both sides of each limit. Only the hour is passed on, so "16" stands for
    // everything up to 16:59, and the minutes appear just in the row names.
    void afterHours_data()
    {
        QTest::addColumn<ChargingWindow>("window");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<bool>("after");
        using W = ChargingWindow;
        const struct {
            const char* name;
            W window;
        } lastAt16[] = {{"ward", W::Ward}, {"edited ward", W::WardEdited}, {"in-patient counter", W::CounterInpatient},
                        {"late charge", W::LateCharge}},
          lastAt18[] = {{"out-patient counter", W::CounterOutpatient}, {"cash assessment", W::CashAssessment}, {"backlog", W::Backlog}};
        // Each window gives two rows: for "ward" the hour 16 is still regular and 17 is after
        // hours. The second group does the same with 18 and 19.
        for (const auto& w : lastAt16) {
            QTest::addRow("%s 16:59", w.name) << w.window << false << "16" << false;
            QTest::addRow("%s 17:00", w.name) << w.window << false << "17" << true;
        }
        for (const auto& w : lastAt18) {
            QTest::addRow("%s 18:59", w.name) << w.window << false << "18" << false;
            QTest::addRow("%s 19:00", w.name) << w.window << false << "19" << true;
        }
        // Blanks around the number are accepted: " 5 " reads as 5, which is before the morning
        // limit of 6.
        QTest::newRow("05:59") << W::Ward << false << " 5 " << true;
        QTest::newRow("06:00") << W::CashAssessment << false << "6" << false;
        QTest::newRow("midnight") << W::CounterOutpatient << false << "0" << true;
        QTest::newRow("holiday at noon") << W::CashAssessment << true << "12" << true;
        // A holiday decides without the hour. The same empty hour gives true here and false in the
        // next row.
        QTest::newRow("Sunday, hour unread") << W::Ward << true << "" << true;
        QTest::newRow("no hour") << W::Ward << false << "" << false;
        QTest::newRow("text") << W::CounterInpatient << false << "x" << false;
        // 24 and -1 count as unreadable, not as very late or very early; a plain comparison with
        // the limits would surcharge both.
        QTest::newRow("hour 24") << W::CashAssessment << false << "24" << false;
        QTest::newRow("negative") << W::LateCharge << false << "-1" << false;
    }
    void afterHours()
    {
        QFETCH(ChargingWindow, window);
        QFETCH(bool, holiday);
        QFETCH(QString, hour);
        QFETCH(bool, after);
        QCOMPARE(isAfterHours(window, holiday, hour), after);
        // The overload that takes the parsed hour must agree with the one that takes text, for
        // unreadable hours too.
        QCOMPARE(isAfterHours(window, holiday, hourOf(hour)), after);
    }

    // The index is the letter's position in the list passed in, so one letter can have different
    // answers: "F" is 5 for a line and has no place among the fees.
    void roomClass_data()
    {
        QTest::addColumn<QString>("roomClass");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<int>("index");  // -1: none
        const QString rates = kExamRateClasses.toString(), line = kLineRateClasses.toString(),
                      package = kPackageRateClasses.toString(), fees = kReaderFeeClasses.toString();
        QTest::newRow("a, any case") << "a" << rates << 0;
        QTest::newRow("blanks") << " C " << rates << 2;
        QTest::newRow("I after G") << "I" << rates << 7;
        QTest::newRow("H has no rate") << "H" << rates << -1;
        QTest::newRow("F prices a line") << "F" << line << 5;
        QTest::newRow("G prices no line") << "G" << line << -1;
        QTest::newRow("D in a package") << "D" << package << 3;
        QTest::newRow("E not in a package") << "E" << package << -1;
        QTest::newRow("E has a fee") << "e" << fees << 4;
        QTest::newRow("F has no fee") << "F" << fees << -1;
        QTest::newRow("empty") << "" << rates << -1;
        QTest::newRow("two letters") << "AB" << rates << -1;
    }
    void roomClass()
    {
        QFETCH(QString, roomClass);
        QFETCH(QString, classes);
        QFETCH(int, index);
        QCOMPARE(roomClassIndex(roomClass, classes).value_or(-1), index);
        // The letter of the expected column comes from the list, not from the input, so " C " must
        // lose its blanks. Without an index the column name is empty.
        QCOMPARE(roomClassColumn(QStringLiteral("Rate"), roomClass, classes),
                 index < 0 ? QString() : QStringLiteral("Rate") + classes.at(index));
        // Each amount is 10 plus its position, so the result shows which element was picked: index
        // 7 must give 17.
        const int amounts[] = {10, 11, 12, 13, 14, 15, 16, 17};
        QCOMPARE(amountOfClass(amounts, roomClass, classes).value_or(-1), index < 0 ? -1 : 10 + index);
    }
};

LAB_TEST_MAIN(TestChargingRules)
#include "tst_chargingrules.moc"
