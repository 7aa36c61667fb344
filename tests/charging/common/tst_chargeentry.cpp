// The one charge-entry model under every charging window: a typed quantity,
// fee or price, the reader's fee by the window's rule, the one total and the
// lines handed to the posting, each case run under the presets of the
// windows it concerns. Without a database: the lines carry what the pricing
// would have found.
#include "charging/common/chargeentry.h"
#include "support/testsupport.h"

#include <QTest>

using namespace lab;
using namespace lab::charging;

Q_DECLARE_METATYPE(lab::charging::ChargingWindow)
Q_DECLARE_METATYPE(lab::charging::Issue)

namespace {

Money m(const char* text) { return Money::fromText(QString::fromLatin1(text)); }

// A priced line of 100.00 whose exam carries a reader with a fee of 150.00
// and an open fee and quantity, at most 5.
ChargeLine readerLine(const QString& code = QStringLiteral("7001"))
{
    ChargeLine l;
    l.code = code;
    l.exam = QStringLiteral("BONE MARROW READING");
    l.itemPrice = l.price = m("100.00");
    l.settings.withReader = true;
    l.settings.openFee = true;
    l.settings.openQuantity = true;
    l.settings.maxQuantity = 5;
    l.feeRate = m("150.00");
    return l;
}

} // namespace

class TestChargeEntry : public QObject {
    Q_OBJECT

private slots:
    // The fee a line carries after it is added, after its reader is picked
    // and after its quantity becomes 3.
    void readerFee_data()
    {
        QTest::addColumn<ChargingWindow>("window");
        QTest::addColumn<Money>("added");
        QTest::addColumn<Money>("withReader");
        QTest::addColumn<Money>("threeUnits");
        QTest::addColumn<Money>("total");
        // Cash: the fee is the rate per unit once a reader is named, and
        // follows the quantity.
        QTest::newRow("cash assessment") << ChargingWindow::CashAssessment << Money() << m("150.00") << m("450.00") << m("750.00");
        // The counters carry the priced fee from the start; the in-patient
        // reader brings rate × quantity, the out-patient reader the rate;
        // a later quantity leaves the fee as it is.
        QTest::newRow("counter in-patient") << ChargingWindow::CounterInpatient << m("150.00") << m("150.00") << m("150.00") << m("450.00");
        QTest::newRow("counter out-patient") << ChargingWindow::CounterOutpatient << m("150.00") << m("150.00") << m("150.00") << m("450.00");
    }
    void readerFee()
    {
        QFETCH(ChargingWindow, window);
        QFETCH(Money, added);
        QFETCH(Money, withReader);
        QFETCH(Money, threeUnits);
        QFETCH(Money, total);
        ChargeEntry e(EntryPreset::of(window));
        const int i = e.append(readerLine());
        QCOMPARE(e.lines.at(i).fee, added);
        e.setReader(i, QStringLiteral("D003"), QStringLiteral("REYES,ANA"));
        QCOMPARE(e.lines.at(i).fee, withReader);
        QVERIFY(e.setQuantity(i, QStringLiteral("3")).isEmpty());
        QCOMPARE(e.lines.at(i).fee, threeUnits);
        QCOMPARE(e.lines.at(i).amount, m("300.00"));
        QCOMPARE(e.total(), total);
    }

    // A fee typed on the line stays when the quantity changes afterwards.
    void typedFeeStays()
    {
        ChargeEntry e(EntryPreset::of(ChargingWindow::CashAssessment));
        const int i = e.append(readerLine());
        e.setReader(i, QStringLiteral("D003"), QStringLiteral("REYES,ANA"));
        QVERIFY(e.setFee(i, QStringLiteral("80")).isEmpty());
        e.setQuantity(i, QStringLiteral("2"));
        QCOMPARE(e.lines.at(i).fee, m("80.00"));
        QCOMPARE(e.total(), m("280.00"));
    }

    // A typed quantity against the line's own maximum (the window's rule
    // decides whether a maximum of 0 is a limit), on a line at quantity 2:
    // a refused number becomes 1, text that is no number is refused in
    // words in every window and leaves the quantity and amount as they were.
    void quantity_data()
    {
        QTest::addColumn<ChargingWindow>("window");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<bool>("told");
        for (const ChargingWindow w : {ChargingWindow::CashAssessment, ChargingWindow::CounterInpatient, ChargingWindow::CounterOutpatient}) {
            const char* name = w == ChargingWindow::CashAssessment ? "cash" : w == ChargingWindow::CounterInpatient ? "in-patient" : "out-patient";
            QTest::addRow("%s within", name) << w << qint64(5) << "4" << qint64(4) << false;
            QTest::addRow("%s above", name) << w << qint64(5) << "6" << qint64(1) << true;
            QTest::addRow("%s decimal", name) << w << qint64(5) << "2.5" << qint64(1) << true;
            QTest::addRow("%s zero", name) << w << qint64(5) << "0" << qint64(1) << true;
            QTest::addRow("%s text", name) << w << qint64(5) << "two" << qint64(2) << true;
            QTest::addRow("%s decimal comma", name) << w << qint64(5) << "1,5" << qint64(2) << true;
        }
        QTest::newRow("cash, no maximum on file") << ChargingWindow::CashAssessment << qint64(0) << "3" << qint64(1) << true;
        QTest::newRow("counter, no maximum on file") << ChargingWindow::CounterInpatient << qint64(0) << "3" << qint64(3) << false;
        QTest::newRow("ward text") << ChargingWindow::Ward << qint64(5) << "two" << qint64(2) << true;
        QTest::newRow("ward within") << ChargingWindow::Ward << qint64(5) << "5" << qint64(5) << false;
    }
    void quantity()
    {
        QFETCH(ChargingWindow, window);
        QFETCH(qint64, maximum);
        QFETCH(QString, typed);
        QFETCH(qint64, quantity);
        QFETCH(bool, told);
        ChargeEntry e(EntryPreset::of(window));
        ChargeLine l = readerLine();
        l.settings.maxQuantity = maximum;
        l.quantity = 2;
        const int i = e.append(l);
        QCOMPARE(!e.setQuantity(i, typed).isEmpty(), told);
        QCOMPARE(e.lines.at(i).quantity, quantity);
        QCOMPARE(e.lines.at(i).amount, m("100.00") * quantity);
    }

    // A typed fee or item price: the cash counter takes digits (commas only
    // grouping thousands, as its grid shows an amount) with at most two
    // decimals; the counters any number of the money column,
    // rounded to the cent. A refused text keeps the old value.
    void typedMoney_data()
    {
        QTest::addColumn<ChargingWindow>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<Money>("value");
        QTest::newRow("cash plain") << ChargingWindow::CashAssessment << "75.5" << true << m("75.50");
        QTest::newRow("cash three decimals") << ChargingWindow::CashAssessment << "75.555" << false << Money();
        // The grid shows "1,075.50": the same text typed back is that amount.
        QTest::newRow("cash grouped") << ChargingWindow::CashAssessment << "1,075.50" << true << m("1075.50");
        QTest::newRow("cash comma not grouping") << ChargingWindow::CashAssessment << "1,5" << false << Money();
        QTest::newRow("cash comma after four digits") << ChargingWindow::CashAssessment << "1075,500" << false << Money();
        QTest::newRow("cash negative") << ChargingWindow::CashAssessment << "-5" << false << Money();
        QTest::newRow("counter three decimals") << ChargingWindow::CounterOutpatient << "75.555" << true << m("75.56");
        QTest::newRow("counter grouped") << ChargingWindow::CounterInpatient << "1,075.50" << true << m("1075.50");
        QTest::newRow("counter negative") << ChargingWindow::CounterInpatient << "-5" << false << Money();
        QTest::newRow("counter text") << ChargingWindow::CounterOutpatient << "abc" << false << Money();
        QTest::newRow("counter empty reads 0") << ChargingWindow::CounterInpatient << "" << true << Money();
        QTest::newRow("late charge empty") << ChargingWindow::LateCharge << "" << false << Money();
        QTest::newRow("late charge grouped") << ChargingWindow::LateCharge << "1,075.50" << true << m("1075.50");
        // A negative price or fee would charge the patient less than
        // nothing: every window refuses it, the ward's edited grid too.
        QTest::newRow("ward negative") << ChargingWindow::Ward << "-5" << false << Money();
        QTest::newRow("ward grouped") << ChargingWindow::WardEdited << "1,075.50" << true << m("1075.50");
    }
    void typedMoney()
    {
        QFETCH(ChargingWindow, window);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(Money, value);
        ChargeEntry e(EntryPreset::of(window));
        ChargeLine l = readerLine();
        l.type = QStringLiteral("ROUTINE");
        const int i = e.append(l);
        const Money feeBefore = e.lines.at(i).fee;
        QCOMPARE(e.setFee(i, typed).isEmpty(), taken);
        QCOMPARE(e.lines.at(i).fee, taken ? value : feeBefore);
        QCOMPARE(e.setItemPrice(i, typed).isEmpty(), taken);
        QCOMPARE(e.lines.at(i).itemPrice, taken ? value : m("100.00"));
        QCOMPARE(e.lines.at(i).price, taken ? value : m("100.00"));
        QCOMPARE(e.total(), e.lines.at(i).amount + e.lines.at(i).fee);
    }

    // A line whose exam fixes its rate keeps its price, and a closed fee
    // stays, whatever is typed.
    void lockedCellsChangeNothing()
    {
        ChargeEntry e(EntryPreset::of(ChargingWindow::CounterInpatient));
        ChargeLine l = readerLine();
        l.settings.fixedRate = true;
        l.settings.openFee = false;
        const int i = e.append(l);
        QVERIFY(e.setItemPrice(i, QStringLiteral("1.00")).isEmpty());
        QVERIFY(e.setFee(i, QStringLiteral("1.00")).isEmpty());
        QCOMPARE(e.lines.at(i).price, m("100.00"));
        QCOMPARE(e.lines.at(i).fee, m("150.00"));
    }

    // The posting takes the filled lines up to the first without a code,
    // with the model's amounts and fees, never a text of the grid.
    void postingLines()
    {
        ChargeEntry e(EntryPreset::of(ChargingWindow::CounterOutpatient));
        ChargeLine a = readerLine(QStringLiteral("2"));
        a.type = QStringLiteral("STAT");
        a.specimenId = QStringLiteral("01");
        const int i = e.append(a);
        e.setQuantity(i, QStringLiteral("2"));
        e.setReader(i, QStringLiteral("D003"), QStringLiteral("REYES,ANA"));
        e.append(ChargeLine());
        e.append(readerLine(QStringLiteral("4")));
        const QList<posting::PostingLine> p = e.postingLines();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.first().examCode, QStringLiteral("2"));
        QVERIFY(p.first().stat);
        QCOMPARE(p.first().specimenId, QStringLiteral("01"));
        QCOMPARE(p.first().quantity, qint64(2));
        QCOMPARE(p.first().amount, m("200.00"));
        QCOMPARE(p.first().readerId, QStringLiteral("D003"));
        QCOMPARE(p.first().readerFee, m("150.00"));
        // Removing a line takes its amount and fee out of the one total.
        const Money before = e.total();
        e.remove(2);
        QCOMPARE(e.total(), before - m("100.00") - m("150.00"));
    }

    // The blood bank issues what the station requested (2 here) or nothing;
    // the issued quantity prices the line, an issued line carries its
    // reader's fee (in the total as in the posting), and a line with nothing
    // issued stays pending at the station with no fee.
    void bloodBankIssue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Issue>("issue");
        QTest::addColumn<Money>("amount");
        QTest::addColumn<Money>("fee");
        QTest::addColumn<qint64>("posted");
        QTest::addColumn<bool>("pending");
        QTest::newRow("the requested quantity") << "2" << Issue::Requested << m("900.00") << m("150.00") << qint64(2) << false;
        QTest::newRow("written with decimals") << " 2.00 " << Issue::Requested << m("900.00") << m("150.00") << qint64(2) << false;
        QTest::newRow("nothing typed") << "" << Issue::Nothing << Money() << Money() << qint64(1) << true;
        QTest::newRow("zero") << "0" << Issue::Nothing << Money() << Money() << qint64(1) << true;
        QTest::newRow("no number") << "x" << Issue::NotANumber << Money() << Money() << qint64(1) << true;
        QTest::newRow("a decimal comma") << "2,0" << Issue::NotANumber << Money() << Money() << qint64(1) << true;
        QTest::newRow("a control character after") << QStringLiteral("2\x01") << Issue::NotANumber << Money() << Money() << qint64(1) << true;
        QTest::newRow("more than requested") << "3" << Issue::Other << m("1350.00") << m("150.00") << qint64(3) << false;
        QTest::newRow("less than requested") << "1" << Issue::Other << m("450.00") << m("150.00") << qint64(1) << false;
        QTest::newRow("part of a unit") << "1.5" << Issue::Other << Money() << Money() << qint64(1) << true;
    }
    void bloodBankIssue()
    {
        QFETCH(QString, typed);
        QFETCH(Issue, issue);
        QFETCH(Money, amount);
        QFETCH(Money, fee);
        QFETCH(qint64, posted);
        QFETCH(bool, pending);
        ChargeEntry e(EntryPreset::of(ChargingWindow::BloodBank));
        ChargeLine l = readerLine(QStringLiteral("92"));
        l.itemPrice = l.price = m("450.00");
        l.quantity = 2;
        l.readerCode = QStringLiteral("D003");
        l.fee = m("150.00");
        e.lines << l;
        e.awaitIssue();
        QCOMPARE(e.total(), Money());
        QVERIFY(!e.anyIssued());
        QCOMPARE(e.setIssued(0, typed), issue);
        QCOMPARE(e.total(), amount + fee);
        QCOMPARE(e.anyIssued(), issue == Issue::Requested);
        const posting::PostingLine p = e.postingLines().first();
        QCOMPARE(p.requestedQuantity, qint64(2));
        QCOMPARE(p.quantity, posted);
        QCOMPARE(p.amount, amount);
        QCOMPARE(p.readerFee, fee);
        QCOMPARE(p.delayed, pending);
        // A delayed line is never issued.
        e.lines[0].delayed = true;
        QVERIFY(!e.anyIssued());
    }

    // A duplicate is the same code without regard to case or blanks, on
    // another line than the one being replaced.
    void duplicates()
    {
        ChargeEntry e(EntryPreset::of(ChargingWindow::CashAssessment));
        e.append(readerLine(QStringLiteral("A7")));
        QVERIFY(e.contains(QStringLiteral(" a7 ")));
        QVERIFY(!e.contains(QStringLiteral("A7"), 0));
        QVERIFY(!e.contains(QString()));
    }
};

QTEST_GUILESS_MAIN(TestChargeEntry)
#include "tst_chargeentry.moc"
