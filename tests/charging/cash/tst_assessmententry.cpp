// The cash assessment's lines on the database: the surcharge time from one
// clock reading, the per-line quantity limit, the price and fee edits, the
// markup engine's figures in this window, the package expansion and the
// patient look-ups.
#include "catalogue/clsloadexam.h"
#include "charging/cash/assessmententry.h"
#include "charging/cash/assessmentpatient.h"
#include "charging/cash/packageexpansion.h"
#include "charging/posting/chargeslipposting.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::cash;

namespace {

const QDateTime kNow(QDate(2026, 12, 11), QTime(10, 0));  // a Friday

// A line of the demo exam, with the values of its own exam record.
AssessmentLine demoLine(const QString& code, Money price)
{
    clsLoadExam exam(modMain().Connection);
    exam.LoadExam(code);
    AssessmentLine l;
    l.code = code;
    l.exam = exam.Exam();
    l.sectionId = exam.SectionID();
    takeExamRecord(l, exam);
    l.itemPrice = l.price = price;
    return l;
}

} // namespace

class TestAssessmentEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    db::Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        c().pinClock(kNow);
        m_db->loadDemo();
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // The surcharge time comes from one reading of the server's hour; any
    // holiday greeting (a Sunday too) makes the whole day surcharge time.
    void surchargeTimeFromOneReading_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("surcharge");
        QTest::newRow("18:59") << QDateTime(kNow.date(), QTime(18, 59, 59)) << false;
        QTest::newRow("19:00") << QDateTime(kNow.date(), QTime(19, 0)) << true;
        QTest::newRow("05:59") << QDateTime(kNow.date(), QTime(5, 59, 59)) << true;
        QTest::newRow("06:00") << QDateTime(kNow.date(), QTime(6, 0)) << false;
        QTest::newRow("Sunday noon") << QDateTime(QDate(2026, 12, 13), QTime(12, 0)) << true;
    }
    void surchargeTimeFromOneReading()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, surcharge);
        c().pinClock(now);
        const QString greeting = GetHolidayGreeting();
        QCOMPARE(readSurchargeTime(!greeting.isEmpty()), surcharge);
    }

    // Each line is checked against its own exam's maximum, whatever exam was
    // added last; bad texts become 1 with the window's messages.
    void quantityCheckedAgainstTheLinesOwnMaximum_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("amount");
        const QString invalid = invalidQuantityMessage();
        const QString above = quantityAboveMaximumMessage();
        // Line 0: blood typing, up to 10 units at 150; line 1: glucose, 1 at 100.
        QTest::newRow("five units within ten") << 0 << "5" << qint64(5) << "" << "750.00";
        QTest::newRow("two above one") << 1 << "2" << qint64(1) << above << "100.00";
        QTest::newRow("eleven above ten") << 0 << "11" << qint64(1) << above << "150.00";
        QTest::newRow("decimal point") << 0 << "2.0" << qint64(1) << invalid << "150.00";
        QTest::newRow("zero") << 0 << "0" << qint64(1) << invalid << "150.00";
        QTest::newRow("negative") << 0 << "-3" << qint64(1) << invalid << "150.00";
        QTest::newRow("not a number") << 0 << "abc" << qint64(1) << "" << "150.00";
    }
    void quantityCheckedAgainstTheLinesOwnMaximum()
    {
        QFETCH(int, line);
        QFETCH(QString, typed);
        QFETCH(qint64, quantity);
        QFETCH(QString, message);
        QFETCH(QString, amount);
        AssessmentEntry e;
        e.append(demoLine(QStringLiteral("91"), Money::fromText(QStringLiteral("150"))));
        e.append(demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100"))));
        QCOMPARE(e.lines.at(0).maxQuantity, qint64(10));
        QCOMPARE(e.lines.at(1).maxQuantity, qint64(1));
        const EntryMessage m = e.setQuantity(line, typed);
        QCOMPARE(m.text, message);
        QCOMPARE(e.lines.at(line).quantity, quantity);
        QCOMPARE(e.lines.at(line).amount.toString(), amount);
    }

    // The Item Price of an editable line: a number of at most two decimals,
    // not negative; a refused text keeps the old price. A STAT line is
    // charged its base raised by the exam's markup; the amount always
    // follows quantity x price.
    void itemPriceEdit_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::newRow("routine") << "ROUTINE" << "250.5" << false << "250.50" << "250.50";
        QTest::newRow("stat raised 20%") << "STAT" << "250" << false << "300.00" << "300.00";
        QTest::newRow("not a number") << "ROUTINE" << "12a" << true << "100.00" << "100.00";
        QTest::newRow("negative") << "ROUTINE" << "-5" << true << "100.00" << "100.00";
        QTest::newRow("three decimals") << "ROUTINE" << "1.234" << true << "100.00" << "100.00";
    }
    void itemPriceEdit()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        AssessmentEntry e;
        AssessmentLine l = demoLine(QStringLiteral("70"), Money::fromText(QStringLiteral("100")));  // markup 20%
        l.type = type;
        l.fixRate = false;
        e.append(l);
        const EntryMessage m = e.setItemPrice(0, typed);
        QCOMPARE(m.text, refused ? invalidPriceMessage() : QString());
        QCOMPARE(e.lines.at(0).price.toString(), price);
        QCOMPARE(e.lines.at(0).amount.toString(), amount);
        QCOMPARE(e.totalCaption(), QStringLiteral("P ") + Money::fromText(amount).toDisplay());
    }

    // A reader's fee is the quantity times ProfFeeA of the line's own exam;
    // a line without a reader has no fee. The total is what the cashier
    // collects: amounts and fees. A reader without a revenue code is charged
    // under "MD".
    void readerFeeAndTotal()
    {
        AssessmentEntry e;
        AssessmentLine pap = demoLine(QStringLiteral("99"), Money::fromText(QStringLiteral("500")));
        QVERIFY(pap.withPF);
        QCOMPARE(pap.profFeeA, QStringLiteral("450"));
        e.append(pap);
        QCOMPARE(e.lines.at(0).fee, Money());  // no reader yet
        pap.openQuantity = true;
        e.setReader(0, QStringLiteral("D001"), QStringLiteral("REYES,ANTONIO"));
        QCOMPARE(e.lines.at(0).fee.toString(), QStringLiteral("450.00"));
        e.lines[0].maxQuantity = 5;
        e.setQuantity(0, QStringLiteral("2"));
        QCOMPARE(e.lines.at(0).fee.toString(), QStringLiteral("900.00"));
        QCOMPARE(e.lines.at(0).amount.toString(), QStringLiteral("1000.00"));
        QCOMPARE(e.total().toString(), QStringLiteral("1900.00"));
        QCOMPARE(e.totalCaption(), QStringLiteral("P 1,900.00"));

        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoDoctor SET ChargeRevenueID = NULL WHERE DoctorID = 'D001'"));
        QCOMPARE(posting::GetDoctorRevenueID(c(), QStringLiteral("D001")), QStringLiteral("MD"));
        QCOMPARE(posting::GetDoctorRevenueID(c(), QStringLiteral("NOBODY")), QStringLiteral("MD"));
    }

    // The engine in this window: a STAT row gets the STAT amount with the
    // box unticked, ER on every row when ticked; a line whose own price
    // carries a surcharge gets no STAT amount; a STAT type change with a
    // rate leaves the price to the engine.
    void engineFiguresInThisWindow()
    {
        AssessmentEntry e;
        e.engine.options.stat = markups::MarkupRate::of(QStringLiteral("50"), QStringLiteral("+"));
        e.engine.options.er = markups::MarkupRate::of(QStringLiteral("30"), QStringLiteral("+"));
        AssessmentLine a = demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100")));
        AssessmentLine b = demoLine(QStringLiteral("70"), Money::fromText(QStringLiteral("200")));
        b.surcharged = true;
        e.append(a);
        e.append(b);
        e.setType(0, QStringLiteral("STAT"));
        e.setType(1, QStringLiteral("STAT"));
        QCOMPARE(e.lines.at(0).price.toString(), QStringLiteral("100.00"));
        QCOMPARE(e.lines.at(0).amount.toString(), QStringLiteral("150.00"));
        QCOMPARE(e.lines.at(1).amount.toString(), QStringLiteral("200.00"));
        e.engine.boxes.er = true;
        e.recompute();
        QCOMPARE(e.total().toString(), QStringLiteral("410.00"));

        // Without a STAT rate the line is re-priced by the exam's markup.
        AssessmentEntry f;
        f.append(demoLine(QStringLiteral("70"), Money::fromText(QStringLiteral("200"))));
        f.setType(0, QStringLiteral("STAT"));
        QCOMPARE(f.lines.at(0).price.toString(), QStringLiteral("240.00"));
        f.setType(0, QStringLiteral("anything"));
        QCOMPARE(f.lines.at(0).type, QStringLiteral("ROUTINE"));
        QCOMPARE(f.lines.at(0).price.toString(), QStringLiteral("200.00"));
    }

    // The package: members in list order with their listed specimens and the
    // rate of the room class from their own exam record; a member not in the
    // catalogue is left out and named, the rest are added; lines typed
    // before stay and members already on the grid are skipped.
    void packageExpansion()
    {
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabProfileDetail SET ExamID = 'GONE' WHERE ProfileID = '103' AND ExamID = '33'"));
        const PackageExpansion x = expandPackage(modMain().Connection, QStringLiteral(" 103 "), QStringLiteral("b"));
        QCOMPARE(x.outcome, PackageExpansion::Outcome::Expanded);
        QCOMPARE(x.missing, QStringList{"GONE"});
        QStringList codes;
        for (const PackageMemberLine& m : x.members)
            codes << m.line.code;
        QCOMPARE(codes, (QStringList{"1", "22", "27", "28", "35", "57", "58"}));
        clsLoadExam glucose(modMain().Connection);
        glucose.LoadExam(QStringLiteral("22"));
        QCOMPARE(x.members.at(1).classRate.value(), glucose.RateB());
        QCOMPARE(x.members.at(1).line.specimenId, QStringLiteral("2"));

        AssessmentEntry e;
        e.append(demoLine(QStringLiteral("70"), Money::fromText(QStringLiteral("900"))));
        e.append(demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100"))));
        QList<std::optional<Money>> bases;
        const int added = appendPackage(e, x, [&bases](const QString&, const std::optional<Money>& base) {
            bases << base;
            ExamLinePrice p;
            p.itemPrice = p.price = base.value_or(Money());
            return p;
        });
        QCOMPARE(added, 6);
        QCOMPARE(e.lines.size(), 8);
        QCOMPARE(e.lines.at(0).code, QStringLiteral("70"));
        QCOMPARE(e.lines.at(1).price.toString(), QStringLiteral("100.00"));  // the typed line keeps its price
        QCOMPARE(e.lines.at(2).code, QStringLiteral("1"));
        QCOMPARE(bases.size(), 6);

        // Other rate classes take the exam's own rate of that class; an
        // out-patient without a class prices like a hand-added exam.
        const PackageExpansion f = expandPackage(modMain().Connection, QStringLiteral("103"), QStringLiteral("F"));
        clsLoadExam cbc(modMain().Connection);
        cbc.LoadExam(QStringLiteral("1"));
        QCOMPARE(f.members.first().classRate.value(), cbc.RateF());
        QVERIFY(!expandPackage(modMain().Connection, QStringLiteral("103"), QString()).members.first().classRate.has_value());

        QCOMPARE(expandPackage(modMain().Connection, QStringLiteral("22"), QStringLiteral("A")).outcome,
                 PackageExpansion::Outcome::NoProfile);
        c().execute(QStringLiteral("DELETE FROM BUILD_FILE..tbCoLabProfileDetail WHERE ProfileID = '45'"));
        QCOMPARE(expandPackage(modMain().Connection, QStringLiteral("45"), QStringLiteral("A")).outcome,
                 PackageExpansion::Outcome::NoMembers);
    }

    // Specimens: one is taken directly, several are listed, a filter that
    // matches nothing falls back to the whole list, none gives "0" "None".
    void specimens()
    {
        const SpecimenLookup one = lookUpSpecimens(c(), QStringLiteral("22"), QString());
        QVERIFY(one.direct);
        QCOMPARE(one.choices.first().code, QStringLiteral("2"));
        const SpecimenLookup several = lookUpSpecimens(c(), QStringLiteral("83"), QStringLiteral("NOTHING LIKE IT"));
        QVERIFY(!several.direct);
        QCOMPARE(several.choices.size(), 3);
        const SpecimenLookup none = lookUpSpecimens(c(), QStringLiteral("103"), QString());
        QVERIFY(none.direct);
        QCOMPARE(none.choices.first().code, QStringLiteral("0"));
        QCOMPARE(none.choices.first().name, QStringLiteral("None"));
    }

    // A walk-in's ID is framed by T and C and its room class is "A"; the
    // look-up sets no admission date, so none of another patient shows.
    void walkInLookUp()
    {
        QCOMPARE(walkInIdNumber(QStringLiteral("000123")), QStringLiteral("T000123C"));
        const std::optional<AssessmentPatient> p = lookUpWalkIn(QStringLiteral("W7"));
        QVERIFY(p.has_value());
        QCOMPARE(p->idNum, QStringLiteral("TW7C"));
        QCOMPARE(p->roomClass, QStringLiteral("A"));
        QCOMPARE(p->civilStatus, QStringLiteral("Separated"));
        QCOMPARE(p->name, QStringLiteral("JAVIER, NESTOR QUIJANO"));
        QVERIFY(!p->admissionDate.isValid());
    }
};

LAB_TEST_MAIN(TestAssessmentEntry)
#include "tst_assessmententry.moc"
