// Ward request processing without widgets: the patient's VIP mark, the
// pricing rules of a station's request line, the loading of a patient's
// lines, the pending list's colours and the acknowledgement of a request for
// cancellation.
#include "rules/chargingrules.h"
#include "charging/common/patientvip.h"
#include "charging/ward/pendingrequests.h"
#include "charging/ward/stationpricing.h"
#include "charging/ward/wardload.h"
#include "platform/db/procedures.h"
#include "session/modmain.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;
using namespace lab::ward;

namespace {

// Lets the tables keep amounts as plain text such as "250.00", which are turned into Money when
// used. The expected values thus never pass through a floating-point number.
Money m(const char* t) { return Money::fromText(QLatin1String(t)); }

// One row of the pricing table: the facts in short and what must come out.
struct PriceCase {
    // Used as the name of the data row, so a failure names the rule concerned.
    const char* name;
    // Chooses between the ward's rules and the blood bank's. The same facts can give different
    // prices: for Y/Y the ward adds the markup and the blood bank does not.
    StationRules rules;
    const char* stat;      // the station's Stat
    const char* examStat;  // the exam's own STAT setting
    const char* amount;
    // a = AM pick-up, e = ER room, E = MarkUpforER on, s = StatOnSurcharge on,
    // R = surcharge for the window's patient type, L = for the line's,
    // x = exam not in the catalogue, z = ZOV hemodialysis exemption,
    // 3 = exam class "3", I = section "I"
    const char* flags;
    const char* hmoRate;   // TALUN special HMO rate, "0" none
    // The type the line is charged under, which need not be what the station asked for: a routine
    // request can come out as STAT.
    const char* type;
    // The unit price before any markup. It is the station's amount, except where a special HMO
    // rate takes its place: 180.00 instead of 250.00.
    const char* itemPrice;
    // The unit price after the markup: 200.00 with 20 % gives 240.00, and 0.03 gives 0.036,
    // rounded to 0.04.
    const char* price;
    // Says whether the final price contains a markup, not whether the exam allows one. An exempt
    // line therefore expects false even though its other facts call for a surcharge.
    bool surcharged;
    // True for a line with no price that is still printed. A zero price alone is not enough; the
    // class or the section decides.
    bool printOnly;
};

// The exam's markup (and surcharge) percentage is 20 % throughout.
const PriceCase kPriceCases[] = {
    // STAT requested, STAT exam: marked up, typed STAT.
    {"Y/Y marked up", StationRules::Ward, "Y", "Y", "250.00", "", "0", "STAT", "250.00", "300.00", true, false},
    {"Y/Y half cent rounds away", StationRules::Ward, "Y", "Y", "0.03", "", "0", "STAT", "0.03", "0.04", true, false},
    // STAT requested, routine exam: surcharged only where the exam carries it.
    {"Y/N with surcharge", StationRules::Ward, "Y", "N", "200.00", "R", "0", "STAT", "200.00", "240.00", true, false},
    {"Y/N without surcharge", StationRules::Ward, "Y", "N", "200.00", "L", "0", "ROUTINE", "200.00", "200.00", false, false},
    // STAT requested, exam either way: the ER marks up only with MarkUpforER.
    {"Y/- ward marked up", StationRules::Ward, "Y", "", "100.00", "", "0", "STAT", "100.00", "120.00", true, false},
    {"Y/- ER, switch off", StationRules::Ward, "Y", "", "100.00", "e", "0", "STAT", "100.00", "100.00", false, false},
    {"Y/- ER, switch on", StationRules::Ward, "Y", "", "100.00", "eE", "0", "STAT", "100.00", "120.00", true, false},
    // Routine request of a STAT exam: STAT at the station's price.
    {"N/Y", StationRules::Ward, "N", "Y", "900.00", "L", "0", "STAT", "900.00", "900.00", false, false},
    // Routine request of a routine exam.
    {"N/N surcharged", StationRules::Ward, "N", "N", "100.00", "L", "0", "ROUTINE", "100.00", "120.00", true, false},
    {"N/N surcharged, STAT on surcharge", StationRules::Ward, "N", "", "100.00", "Ls", "0", "STAT", "100.00", "120.00", true, false},
    {"N/N no surcharge", StationRules::Ward, "N", "N", "100.00", "Rs", "0", "ROUTINE", "100.00", "100.00", false, false},
    {"AM pick-up keeps its price", StationRules::Ward, "N", "N", "80.00", "aL", "0", "IN AM PICK UP", "80.00", "80.00", false, false},
    {"AM pick-up, STAT on surcharge", StationRules::Ward, "N", "N", "80.00", "aLs", "0", "STAT", "80.00", "80.00", false, false},
    {"empty Stat reads STAT", StationRules::Ward, "", "N", "100.00", "", "0", "STAT", "100.00", "100.00", false, false},
    {"empty Stat, AM pick-up", StationRules::Ward, "", "N", "100.00", "a", "0", "IN AM PICK UP", "100.00", "100.00", false, false},
    // TALUN: the HMO's rate is the unit price the rules start from.
    {"TALUN HMO rate", StationRules::Ward, "N", "N", "250.00", "", "180.00", "ROUTINE", "180.00", "180.00", false, false},
    {"TALUN HMO rate, STAT exam", StationRules::Ward, "Y", "Y", "250.00", "", "180.00", "STAT", "180.00", "216.00", true, false},
    // ZOV station KS: the station's amount whatever the rules gave, and the
    // surcharge flag follows that final price.
    {"ZOV exempt", StationRules::Ward, "Y", "Y", "250.00", "z", "0", "STAT", "250.00", "250.00", false, false},
    {"ZOV exempt, surcharged routine", StationRules::Ward, "N", "N", "100.00", "Lsz", "0", "STAT", "100.00", "100.00", false, false},
    // An exam not in the catalogue: its station amount, nothing added.
    {"unknown exam", StationRules::Ward, "Y", "", "5000.00", "xRL", "0", "STAT", "5000.00", "5000.00", false, false},
    // Zero-priced lines of class "3" or section "I" print only.
    {"zero, class 3", StationRules::Ward, "N", "N", "0", "3", "0", "ROUTINE", "0", "0", false, true},
    {"zero, section I", StationRules::Ward, "N", "N", "0", "I", "0", "ROUTINE", "0", "0", false, true},
    {"zero, other class", StationRules::Ward, "N", "N", "0", "", "0", "ROUTINE", "0", "0", false, false},
    // The blood bank's table.
    {"BBK Y/Y", StationRules::BloodBank, "Y", "Y", "450.00", "R", "0", "STAT", "450.00", "450.00", false, false},
    {"BBK Y/N surcharged, stays routine", StationRules::BloodBank, "Y", "N", "450.00", "Rs", "0", "ROUTINE", "450.00", "540.00", true, false},
    {"BBK Y/- surcharged", StationRules::BloodBank, "Y", "", "450.00", "R", "0", "STAT", "450.00", "540.00", true, false},
    {"BBK N/Y", StationRules::BloodBank, "N", "Y", "450.00", "L", "0", "STAT", "450.00", "450.00", false, false},
    {"BBK N/N line's surcharge", StationRules::BloodBank, "N", "N", "450.00", "Ls", "0", "ROUTINE", "450.00", "540.00", true, false},
    {"BBK AM pick-up", StationRules::BloodBank, "N", "N", "450.00", "aL", "0", "ROUTINE", "450.00", "450.00", false, false},
    {"BBK ignores sites and ER", StationRules::BloodBank, "Y", "", "450.00", "ez", "180.00", "STAT", "450.00", "450.00", false, false},
};

// Spells out a table row as the facts the pricing takes. The flags are told apart by case, so e
// (ER room) and E (the ER switch) are independent of each other, and a letter that is absent means
// no.
StationLineFacts factsOf(const PriceCase& p)
{
    const QString flags = QLatin1String(p.flags);
    StationLineFacts f;
    f.stat = QLatin1String(p.stat);
    f.examStat = QLatin1String(p.examStat);
    f.amount = m(p.amount);
    f.amPickup = flags.contains(QLatin1Char('a'));
    f.erRoom = flags.contains(QLatin1Char('e'));
    f.markUpForER = flags.contains(QLatin1Char('E'));
    f.statOnSurcharge = flags.contains(QLatin1Char('s'));
    f.surchargeForRequest = flags.contains(QLatin1Char('R'));
    f.surchargeForLine = flags.contains(QLatin1Char('L'));
    // The one inverted flag: an exam counts as found unless x is given, so that most rows need not
    // mention it.
    f.examFound = !flags.contains(QLatin1Char('x'));
    f.hemodialysisExempt = flags.contains(QLatin1Char('z'));
    // Class "1" and, on the next line, section "2" stand for ordinary values that do not trigger
    // the print-only rule.
    f.examClass = flags.contains(QLatin1Char('3')) ? QStringLiteral("3") : QStringLiteral("1");
    f.section = flags.contains(QLatin1Char('I')) ? QStringLiteral("I") : QStringLiteral("2");
    f.markupPercentage = QStringLiteral("20");
    // A rate of "0" becomes zero money, which the rules take as no special rate, so the station's
    // amount is used.
    f.specialHmoRate = m(p.hmoRate);
    return f;
}

} // namespace

// Tests the ward functions directly, with a new database for each test and no window.
// priceStationLine() is checked on its own from the table above; LoadRequests() is then checked
// for collecting the same facts from the exam, the set-up and the site before it prices. The
// remaining tests cover small rules, the search in the pending list and the acknowledgement of a
// cancellation. Where a stored procedure is involved, a ScopedProcedure stands in for it until the
// end of its test.
class TestWardCore : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

    // Adds an exam to the catalogue. Its STAT setting goes into ProcedureType, where an empty text
    // means that the exam can be done either way. A fee brings the reader D003 and WithPF = 1 with
    // it; without one, the fee is zero and the reader empty.
    void exam(const char* code, const char* stat, bool surcharge, const char* markup, const char* fee = "")
    {
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, RateE, Status, Classification, "
                                   "ProcedureType, MarkupPercentage, WithSurcharge, WithPF, ProfFeeA, ProfID1) "
                                   "VALUES (?, ?, '2', 100, 'A', 'C', ?, ?, ?, ?, ?, ?)"),
                    {QLatin1String(code), QStringLiteral("EXAM ") + QLatin1String(code), QLatin1String(stat), QLatin1String(markup),
                     surcharge ? QStringLiteral("Y") : QStringLiteral("N"), *fee ? 1 : 0, *fee ? QVariant::fromValue(m(fee)) : QVariant::fromValue(Money()),
                     *fee ? QStringLiteral("D003") : QString()});
    }
    // Adds one request line to the station's table. The amount is a QVariant so that a test can
    // store null. AmPickup is always written as 0; a test that needs a morning pick-up updates the
    // row afterwards.
    void stationLine(const QString& idNum, const char* requestNum, const char* item, const char* stat, const QVariant& amount,
                     int quantity = 1, const char* room = "301", const char* station = "3A")
    {
        c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, "
                                   "RoomDescription, StationID, RevenueID, ItemID, Description, Stat, Quantity, Amount, AmPickup, ExamSClass, "
                                   "SectionID) VALUES (?, ?, 'H1', 'I', ?, 'WARD', ?, 'LB', ?, 'X', ?, ?, ?, 0, '1', '2')"),
                    {QLatin1String(requestNum), idNum, QLatin1String(room), QLatin1String(station), QLatin1String(item),
                     QLatin1String(stat), quantity, amount});
    }

private slots:
    // Sets a connection but no current user. The functions tested here get what they need as
    // arguments, including the employee's code.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
    }
    // The session gives up its connection before the database is destroyed.
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // Three results are possible: a patient with no row differs from one whose mark is 0, while a
    // mark that was never set counts as not a VIP.
    void vipMark_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QVariant>("vip");
        QTest::addColumn<int>("expected");  // -1 no row, 0 not a VIP, 1 VIP
        QTest::newRow("no row") << false << QVariant() << -1;
        QTest::newRow("VIP") << true << QVariant(1) << 1;
        QTest::newRow("not a VIP") << true << QVariant(0) << 0;
        QTest::newRow("never set") << true << QVariant() << 0;
    }
    void vipMark()
    {
        QFETCH(bool, hasRow);
        QFETCH(QVariant, vip);
        QFETCH(int, expected);
        // Another patient's VIP row must not answer for this one.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP) VALUES ('2026000777', 1)"));
        // The quote would break a query built by joining texts, and the percent sign and
        // underscore would match other numbers in a LIKE. The number has to be found exactly as it
        // is.
        const QString idNum = QStringLiteral("2026'00 1%_");
        if (hasRow)
            c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP, AdmissionTypeID) VALUES (?, ?, '1')"),
                        {idNum, vip});
        const std::optional<bool> mark = isVIP(c(), idNum);
        // Folds the optional into one number for the comparison. Without the -1, a missing row
        // could not be told from a patient who is not a VIP.
        QCOMPARE(mark.has_value() ? int(*mark) : -1, expected);
    }

    void pricingRules_data()
    {
        QTest::addColumn<int>("index");
        // The column holds the index and not the struct, since a type must be known to Qt's
        // meta-type system before it can be a test column.
        for (int i = 0; i < int(std::size(kPriceCases)); ++i)
            QTest::newRow(kPriceCases[i].name) << i;
    }
    // Prices one table row without touching the database, so a failure here lies in the rules and
    // not in the loading.
    void pricingRules()
    {
        QFETCH(int, index);
        const PriceCase& p = kPriceCases[index];
        const StationPrice r = priceStationLine(factsOf(p), p.rules);
        QCOMPARE(r.type, QLatin1String(p.type));
        QCOMPARE(r.itemPrice, m(p.itemPrice));
        QCOMPARE(r.price, m(p.price));
        QCOMPARE(r.surcharged, p.surcharged);
        QCOMPARE(r.printOnly, p.printOnly);
        // Derived and not listed in the table: a line can be charged exactly when its final price
        // is not zero. A zero line of class "3" is thus printed but not charged, and one of class
        // "1" is neither.
        QCOMPARE(r.chargeable, !m(p.price).isZero());
    }

    // The loader reads the facts where they are kept: the exam's STAT
    // setting and surcharge, the set-up's switches, the site.
    void loadPricesEachLineFromItsOwnExam_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<bool>("markUpForER");
        QTest::addColumn<QString>("room");
        // Amount is the price times the quantity, whereas the fee is given once per line: R1 shows
        // 240.00 for two at 120.00, with a fee of 150.00.
        QTest::addColumn<QStringList>("expected");  // per line: type price amount fee reader
        // R1 STAT x2 of an exam either way, R2 an unknown exam, R3 a morning
        // pick-up with a null amount whose exam carries a surcharge.
        const QString r2 = QStringLiteral("STAT 5000.00 5000.00 0.00 ");
        QTest::newRow("another site") << "BORU" << "3A" << "2026000501" << false << "301"
                                      << QStringList{"STAT 120.00 240.00 150.00 D003", r2, "STAT 0.00 0.00 150.00 D003"};
        // The same request as above without the markup: in the ER, STAT adds nothing unless
        // MarkUpforER is on, so 2 x 100.00 is 200.00.
        QTest::newRow("ER, switch off") << "BORU" << "3A" << "2026000501" << false << "ER"
                                        << QStringList{"STAT 100.00 200.00 150.00 D003", r2, "STAT 0.00 0.00 150.00 D003"};
        QTest::newRow("ER, switch on") << "BORU" << "3A" << "2026000501" << true << "ER"
                                       << QStringList{"STAT 120.00 240.00 150.00 D003", r2, "STAT 0.00 0.00 150.00 D003"};
        // Station and site must both match for the exemption. The next row has the same site with
        // another station and is marked up again.
        QTest::newRow("ZOV station KS") << "ZOV" << "KS" << "2026000501" << false << "301"
                                        << QStringList{"STAT 100.00 200.00 150.00 D003", r2, "STAT 0.00 0.00 150.00 D003"};
        QTest::newRow("ZOV other station") << "ZOV" << "3A" << "2026000501" << false << "301"
                                           << QStringList{"STAT 120.00 240.00 150.00 D003", r2, "STAT 0.00 0.00 150.00 D003"};
        // The rate of 80.00 replaces the station's amount before the markup: 80.00 with 20 % is
        // 96.00, and two make 192.00. It also gives R3 a price although its amount is null; as a
        // morning pick-up, R3 gets no markup.
        QTest::newRow("TALUN out-patient of a special HMO") << "TALUN" << "3A" << "260777P" << false << "301"
                                                            << QStringList{"STAT 96.00 192.00 150.00 D003", r2,
                                                                           "STAT 80.00 80.00 150.00 D003"};
        QTest::newRow("TALUN admission") << "TALUN" << "3A" << "2026000501" << false << "301"
                                         << QStringList{"STAT 120.00 240.00 150.00 D003", r2, "STAT 0.00 0.00 150.00 D003"};
    }
    // Stores three lines for one patient, loads them in one call and compares them as text. The
    // expected values differ only through the site, the station, the room, the patient and the ER
    // switch.
    void loadPricesEachLineFromItsOwnExam()
    {
        QFETCH(QString, site);
        QFETCH(QString, station);
        QFETCH(QString, idNum);
        QFETCH(bool, markUpForER);
        QFETCH(QString, room);
        QFETCH(QStringList, expected);
        // Must be set before LoadRequests(), which applies the special rules of a site by this
        // name.
        modMain().ClientName = site;
        // StatOnSurcharge is on in each data row. That is why R3, a routine morning pick-up, is
        // expected to come out as STAT.
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (MarkUpforER, StatOnSurcharge) VALUES (?, 1)"),
                    {markUpForER ? QStringLiteral("1") : QStringLiteral("0")});
        exam("7001", "", true, "20", "150");
        // Done for each data row, not just the exempt one, so the other rows prove that the exam's
        // mark alone does not remove the markup.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET HemoSurchargeExempted = 1 WHERE LabExamID = '7001'"));
        // A special HMO's rate of 80.00 for the out-patient's account.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AccountNum) VALUES ('260777P', 'H1', 'HMO-1')"));
        // Kept in named variables because stationLine() takes plain character pointers, which stay
        // valid only as long as these arrays do.
        const QByteArray r = room.toLatin1();
        const QByteArray s = station.toLatin1();
        // A STAT request of quantity 2; after it an exam the catalogue does
        // not know, which must not take the reader and fee of the line before.
        stationLine(idNum, "R1", "7001", "Y", QVariant::fromValue(m("100.00")), 2, r.constData(), s.constData());
        stationLine(idNum, "R2", "9999", "Y", QVariant::fromValue(m("5000.00")), 1, r.constData(), s.constData());
        stationLine(idNum, "R3", "7001", "N", QVariant(), 1, r.constData(), s.constData());  // a null amount reads 0
        c().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET AmPickup = 1 WHERE RequestNum = 'R3'"));
        // Answers with an HMO for the one out-patient and with an empty name for anyone else.
        ScopedProcedure hmo({QStringLiteral("RADIOLOGY.fn_Radio_CheckIfSpecialHMO"), 1, 1, false, [](Connection&, const ProcArgs& a) {
                                 Recordset rs({QStringLiteral("HMO")});
                                 rs.appendRow({a.text(0) == QLatin1String("260777P") ? QStringLiteral("MAXI") : QString()});
                                 return rs;
                             }});
        // Gives 80.00 to whoever asks. The TALUN admission still expects 120.00, which shows that
        // the rate is used only after the check above has named an HMO.
        ScopedProcedure rate({QStringLiteral("RADIOLOGY.Radio_SpecialHMORates"), 3, 3, false, [](Connection&, const ProcArgs&) {
                                  Recordset rs({QStringLiteral("Rate")});
                                  rs.appendRow({QVariant::fromValue(Money::fromText(QStringLiteral("80.00")))});
                                  return rs;
                              }});

        const WardLoad load = LoadRequests({idNum, QStringLiteral("I"), station});
        QCOMPARE(load.lines.size(), 3);
        // The room comes from the station's lines, as the call itself passes only the patient and
        // the station.
        QCOMPARE(load.room, room);
        QStringList got;
        // One text per line keeps type, price, amount, fee and reader together, so a failed
        // comparison shows the whole line and an exchange between lines cannot go unnoticed.
        for (const RequestLine& l : load.lines)
            got << QStringLiteral("%1 %2 %3 %4 %5").arg(l.type, l.price.toString(), l.amount.toString(), l.fee.toString(), l.readerCode);
        QCOMPARE(got, expected);
        QVERIFY(load.lines.at(0).examFound);
        // The unknown exam is still loaded and priced; only this flag tells that the catalogue has
        // no entry for it.
        QVERIFY(!load.lines.at(1).examFound);
        QVERIFY(load.printEnabled);
    }

    // The hour is a whole number, so 16 stands for any time up to 16:59. Ordinary hours run from 6
    // to 16; a holiday or Sunday is off hours whatever the hour, as the rows at 10 and 12 show.
    void offHours_data()
    {
        QTest::addColumn<bool>("holidayOrSunday");
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("off");
        QTest::newRow("holiday at noon") << true << 12 << true;
        QTest::newRow("Sunday at ten") << true << 10 << true;
        QTest::newRow("16:59") << false << 16 << false;
        QTest::newRow("17:00") << false << 17 << true;
        QTest::newRow("05:59") << false << 5 << true;
        QTest::newRow("06:00") << false << 6 << false;
    }
    void offHours()
    {
        QFETCH(bool, holidayOrSunday);
        QFETCH(int, hour);
        QFETCH(bool, off);
        QCOMPARE(charging::isAfterHours(charging::ChargingWindow::Ward, holidayOrSunday, hour), off);
    }

    // The comma belongs between the last name and what follows it, so it must disappear when
    // either side is missing, and no blank may be left at the end.
    void patientName_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("name");
        QTest::newRow("whole") << QStringList{"CRUZ", "JUAN", "SANTOS"} << "CRUZ, JUAN SANTOS";
        QTest::newRow("no middle name") << QStringList{"CRUZ", "JUAN", ""} << "CRUZ, JUAN";
        QTest::newRow("no first name") << QStringList{"CRUZ", "", ""} << "CRUZ";
        QTest::newRow("no last name") << QStringList{"", "JUAN", "SANTOS"} << "JUAN SANTOS";
    }
    void patientName()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, name);
        QCOMPARE(joinPatientName(parts.at(0), parts.at(1), parts.at(2)), name);
    }

    // When more than one mark applies, printed wins over notice and notice wins over STAT. Some
    // values carry blanks, such as "Y " and " 00 ", and must match all the same. A colour of 0
    // means that none is set.
    void rowColours_data()
    {
        QTest::addColumn<QString>("stat");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("colour");
        QTest::newRow("plain") << "N" << "22" << "" << 0;
        QTest::newRow("STAT") << "Y " << "22" << "" << kStatColour;
        QTest::newRow("notice") << "N" << " 00 " << "" << kNoticeColour;
        QTest::newRow("STAT notice is a notice") << "Y" << "00" << "" << kNoticeColour;
        QTest::newRow("printed") << "N" << "22" << "P" << kPrintedColour;
        QTest::newRow("STAT and printed is printed") << "Y" << "22" << "P" << kPrintedColour;
        QTest::newRow("printed notice is printed") << "Y" << "00" << "P " << kPrintedColour;
    }
    void rowColours()
    {
        QFETCH(QString, stat);
        QFETCH(QString, item);
        QFETCH(QString, printed);
        QFETCH(int, colour);
        QCOMPARE(pendingRowColour(stat, item, printed), colour);
    }

    // The numbers do not follow the order of the two switches: with the first one on, adding the
    // second gives "3", and the first one alone gives "4".
    void searchModes()
    {
        QCOMPARE(pendingSearchMode(false, false), QStringLiteral("1"));
        QCOMPARE(pendingSearchMode(false, true), QStringLiteral("2"));
        QCOMPARE(pendingSearchMode(true, true), QStringLiteral("3"));
        QCOMPARE(pendingSearchMode(true, false), QStringLiteral("4"));
    }

    // The names are chosen so that a wildcard would give itself away: if the underscore in "A_"
    // matched any character, AXB would be found next to A_B.
    void searchTextIsLiteral()
    {
        for (const char* last : {"O'NEIL", "OBRA", "100%", "A_B", "AXB"})
            c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, LastName, PatientType, RevenueID, "
                                       "ItemID, StationID) VALUES (?, '2026000501', ?, 'I', 'LB', '22', '3A')"),
                        {QStringLiteral("N") + QLatin1String(last), QLatin1String(last)});
        // Gives the last names found, taken as the part of PatientName before the first comma. A
        // row without a first name has no comma and comes back whole.
        const auto names = [&](const QString& text) {
            QStringList out;
            for (const Row r : searchPending(c(), QStringLiteral("1"), text))
                out << r.text(QStringLiteral("PatientName")).section(QLatin1Char(','), 0, 0);
            return out;
        };
        // Typed in small letters, so the search must ignore case as well as accept the quote.
        QCOMPARE(names(QStringLiteral("o'n")), QStringList{"O'NEIL"});
        QCOMPARE(names(QStringLiteral("100%")), QStringList{"100%"});
        QCOMPARE(names(QStringLiteral("A_")), QStringList{"A_B"});
    }

    // Replaces the procedure to see exactly what it receives. The order differs from that of the
    // call: patient, an empty text, item, time, employee, request number, with the blanks around
    // the values removed.
    void acknowledgementArguments()
    {
        QVariantList seen;
        // Copies the six values out while the call is running, so they can be compared after it
        // has returned.
        ScopedProcedure nurse({QStringLiteral("LABORATORY.lab_updatenurse"), 6, 6, true, [&](Connection&, const ProcArgs& a) {
                                   for (int i = 0; i < 6; ++i)
                                       seen << a.value(i);
                                   return Recordset();
                               }});
        const QDateTime now(QDate(2026, 3, 4), QTime(17, 5, 9));
        // The clock is pinned before the call, because the time sent has to equal this value to
        // the second.
        c().pinClock(now);
        acknowledgeCancellation(c(), QStringLiteral(" 2026000501 "), QStringLiteral("00 "), QStringLiteral(" NR9 "), QStringLiteral("1001"));
        QCOMPARE(seen.size(), 6);
        QCOMPARE(seen.at(0).toString(), QStringLiteral("2026000501"));
        QCOMPARE(seen.at(1).toString(), QString());
        QCOMPARE(seen.at(2).toString(), QStringLiteral("00"));
        // The server's time as a typed value, not regional text.
        QCOMPARE(seen.at(3).typeId(), int(QMetaType::QDateTime));
        QCOMPARE(seen.at(3).toDateTime(), now);
        QCOMPARE(seen.at(4).toString(), QStringLiteral("1001"));
        QCOMPARE(seen.at(5).toString(), QStringLiteral("NR9"));
    }

    // Uses the database's own procedure. Once acknowledged, the notice must be gone from the
    // pending list, and a second attempt has to raise an error instead of passing as done.
    void acknowledgementMarksTheNoticeOnce()
    {
        c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, LastName, PatientType, RevenueID, "
                                   "ItemID, StationID) VALUES ('NR7', '2026000501', 'CRUZ', 'I', 'LB', '00', '3A')"));
        acknowledgeCancellation(c(), QStringLiteral("2026000501"), QStringLiteral("00"), QStringLiteral("NR7"), QStringLiteral("1001"));
        // An empty search text lists what is pending. The notice was the only line in this new
        // database, so the count drops to zero.
        QCOMPARE(searchPending(c(), QStringLiteral("1"), QString()).rowCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, acknowledgeCancellation(c(), QStringLiteral("2026000501"), QStringLiteral("00"),
                                                                  QStringLiteral("NR7"), QStringLiteral("1001")));
    }
};

// As Q_OBJECT is used in a source file, the include below is needed for the test slots to be found
// and the program to link.
LAB_TEST_MAIN(TestWardCore)
#include "tst_wardcore.moc"
