// The pricing of an added exam for every charging window, the Type
// re-pricing of a line, and the database objects they ask: whether an exam
// may be charged, its rate and its professional fee for a patient.
#include "charging/pricing/exampricing.h"
#include "charging/pricing/linecompletion.h"
#include "platform/db/procedures.h"
#include "session/modmain.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;
using namespace lab::pricing;

namespace {

// Amounts are built from decimal text rather than from floating-point literals, so a comparison
// such as 144.00 against 120.00 plus 20 % is exact.
Money m(const QString& t) { return Money::fromText(t); }

// These keys carry no class themselves. The classes named here hold because init() puts the three
// admissions into rooms 301, G1 and S1 and gives those rooms their classes. Changing a room there
// shifts the expected prices in the tables below.
const char* kAdmissionB = "2026000501";  // room 301, class B
const char* kAdmissionG = "2026000502";  // room G1, class G
// init() gives this key no tbPatient row, and that absence is what makes it a registration here.
// Inserting a patient with this number would change the rows that expect 130.00 and 150.00.
const char* kRegistration = "260777P";   // not an admission: class A
const char* kAdmissionS = "2026000503";  // room S1, class S: no rate column

} // namespace

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once per
// row. Around every such run init() builds a new database with the same seven exams and three
// admissions, and cleanup() drops it, so a test may update the catalogue freely. The tests call
// the pricing functions and fold each result into one short text, which is compared with the row's
// expected text.
class TestExamPricing : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Usable only between init() and cleanup(), because m_db is empty outside a running test.
    Connection& c() { return m_db->conn(); }

    // Rates A 130, B 120, C 110, D 105, E 100, F 90, G 80, I 70; fees A 150,
    // B 140, C 130, D 120, E 110; markup 20 %.
    void exam(const char* code, const char* stat, bool surcharge, const char* cls = "C", const char* status = "A")
    {
        // The bound values follow the column list, not the parameter list: Status comes before
        // Classification here, while the helper takes cls before status. ProcedureType receives
        // the stat argument, where Y marks a STAT exam, N a routine one and an empty text either.
        // The rates all differ, so the price in a result shows which column was read: 90.00 can
        // only be RateF.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, RateA, RateB, RateC, RateD, RateE, "
                                   "RateF, RateG, RateI, ProfFeeA, ProfFeeB, ProfFeeC, ProfFeeD, ProfFeeE, Status, Classification, "
                                   "ProcedureType, MarkupPercentage, WithSurcharge, WithPF, ProfID1, MaxQty, OpenQuantity, FixRate, "
                                   "PathoSelection, OpenProfFee, Unrestricted) "
                                   "VALUES (?, ?, '2', 130, 120, 110, 105, 100, 90, 80, 70, 150, 140, 130, 120, 110, ?, ?, ?, 20, ?, "
                                   "1, 'D003', 3, 0, 'N', 'N', 0, '1')"),
                    {QLatin1String(code), QStringLiteral("EXAM ") + QLatin1String(code), QLatin1String(status), QLatin1String(cls),
                     QLatin1String(stat), surcharge ? QStringLiteral("Y") : QStringLiteral("N")});
    }

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so changes one
    // row makes to the exams or the setup table never reach the next row.
    void init()
    {
        // The session state is global to the process. It is reset before the connection is set, so
        // a ClientName such as PAV or TALUN left by an earlier row cannot alter the pricing of
        // this one.
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        exam("7001", "", true);    // either way, surcharged
        exam("7002", "Y", true);   // a STAT exam
        exam("7003", "N", true);   // a routine exam
        exam("7004", "", false);   // no surcharge
        exam("7005", "", true, "R");       // result entry only
        exam("7006", "", true, "L", "I");  // inactive
        // Exam 7004 is the one exam that is not unrestricted, which lets the cash-basis row expect
        // "restricted" for it. It also carries no surcharge, so its price equals its rate wherever
        // it is added without a special rate.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET Unrestricted = '0' WHERE LabExamID = '7004'"));
        exam("7007", "", true);    // no rate of class B (a null) nor of class C (0)
        // The two values look alike once read as money but must be told apart: the null means the
        // catalogue has no rate for class B and the exam is refused, while the 0 is a rate the
        // user can be asked to confirm.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET RateB = NULL, RateC = 0 WHERE LabExamID = '7007'"));
        // A patient's class is reached in two steps, from tbPatient.RoomID to
        // tbCoRoom.RoomClassID, so both tables need rows before an admission has a class.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID, RoomClassID) VALUES ('301', 'B'), ('G1', 'G'), ('S1', 'S')"));
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID) VALUES (?, 'H1', '301'), (?, 'H2', 'G1'), "
                                   "(?, 'H3', 'S1')"),
                    {QLatin1String(kAdmissionB), QLatin1String(kAdmissionG), QLatin1String(kAdmissionS)});
    }
    // Runs after every data row, also when a comparison in it failed. The global state is reset
    // while the database still exists, in the reverse order of init().
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // The price column keeps two cases apart: "-" means that the function returned no row, and
    // 0.00 that it returned a row holding zero. Class S gives the second and an unknown exam the
    // first, although priceForKey() yields zero for both.
    void databaseObjects_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");  // "-" no row
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("rateClass");  // the class the key priced by
        QTest::newRow("admission, class B") << kAdmissionB << "7001" << "120.00" << "140.00" << "B";
        QTest::newRow("admission, class G: no fee") << kAdmissionG << "7001" << "80.00" << "0.00" << "G";
        QTest::newRow("admission, class S: no column") << kAdmissionS << "7001" << "0.00" << "0.00" << "S";
        QTest::newRow("registration: class A") << kRegistration << "7001" << "130.00" << "150.00" << "A";
        // The suffix _Cash overrides the room class: the same admission that pays 120.00 under its
        // plain key is priced as class A here, both for the rate and for the fee.
        QTest::newRow("cash price of an admission") << QStringLiteral("%1_Cash").arg(QLatin1String(kAdmissionB)) << "7001" << "130.00"
                                                    << "150.00" << "A";
        QTest::newRow("unknown exam") << kAdmissionB << "9999" << "-" << "-" << "";
        // The apostrophe has to reach the database as part of the value. Put into the SQL text
        // unescaped it would end the string literal; here the key is simply no admission and is
        // priced as class A.
        QTest::newRow("key with an apostrophe") << "26'01" << "7001" << "130.00" << "150.00" << "A";
    }
    // Each row is checked twice, first through the database functions and then through the C++
    // helpers, so a difference between the two layers shows up. Both functions return their amount
    // in a column named Price, the fee function too.
    void databaseObjects()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, fee);
        QFETCH(QString, rateClass);
        const Recordset rp = c().call(QStringLiteral("Laboratory.dbo.fn_LabGetPrice"), {key, code});
        const Recordset rf = c().call(QStringLiteral("Laboratory.dbo.fn_LabGetProfFee"), {key, code});
        QCOMPARE(rp.isEmpty() ? QStringLiteral("-") : rp.first().money(QStringLiteral("Price")).toString(), price);
        QCOMPARE(rf.isEmpty() ? QStringLiteral("-") : rf.first().money(QStringLiteral("Price")).toString(), fee);
        // The helpers read no row as 0.
        QCOMPARE(priceForKey(key, code), price == QLatin1String("-") ? Money() : m(price));
        // For an unknown exam the class is expected to be empty, even though the admission itself
        // has class B: the class is reported only together with a row.
        QCOMPARE(keyPrice(key, code).rateClass, rateClass);
        // A class without a column is no rate at all, never a rate of 0.00.
        QCOMPARE(keyPrice(key, code).listed, price != QLatin1String("-") && rateClass != QLatin1String("S"));
    }

    // The rows separate what may be charged from what merely exists: 7005 and 7006 are in the
    // catalogue and are still refused, just like the unknown 9999.
    void classification_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("chargeable");
        QTest::newRow("charging") << "7001" << true;
        QTest::newRow("result entry only") << "7005" << false;
        QTest::newRow("inactive") << "7006" << false;
        QTest::newRow("unknown") << "9999" << false;
        // A code padded with a blank, as a fixed-width column would deliver it, must find the same
        // exam as the bare code.
        QTest::newRow("trailing blank") << "7001 " << true;
    }
    void classification()
    {
        QFETCH(QString, code);
        QFETCH(bool, chargeable);
        QCOMPARE(isChargeable(code), chargeable);
    }

    // An expected text reads from left to right: outcome, line type with "-" for none, rate, price
    // charged, and 1 or 0 for the surcharge. A rate of 120.00 with the 20 % markup gives 120.00 ×
    // 1.20 = 144.00. The key is a patient for most callers, but a room class for wardGrid and
    // backlog.
    void addedExam_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        // o = off hours, s = StatOnSurcharge on, T = site TALUN with an HMO
        // rate of 80, P = site PAV with admission type 9, S = STAT box,
        // a = AM pick-up, r = cash-basis account, Z = 7007's rate B set to
        // 0.00, y / n = the answer to the question before a rate of 0.00
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("expected");  // outcome type itemPrice price surchargeApplied [fee]
        const QString b = QLatin1String(kAdmissionB), g = QLatin1String(kAdmissionG), reg = QLatin1String(kRegistration);
        // The ward's Add Exam: fn_LabGetPrice, surcharge class "O".
        QTest::newRow("ward, day") << "wardAdd" << b << "7001" << "" << "added - 120.00 144.00 1";
        // Compared with the row before, the setting changes only the line's type, not its price.
        // The row for 7004 below shows the condition: without a surcharge on the exam the type
        // stays empty as well.
        QTest::newRow("ward, day, STAT on surcharge") << "wardAdd" << b << "7001" << "s" << "added STAT 120.00 144.00 1";
        QTest::newRow("ward, day, STAT exam") << "wardAdd" << b << "7002" << "" << "added - 120.00 144.00 1";
        // Off hours a STAT exam becomes STAT without the markup, whereas the same exam by day is
        // marked up and gets no type. A routine exam is marked up off hours too, but as ROUTINE.
        QTest::newRow("ward, off hours, IsStat Y") << "wardAdd" << b << "7002" << "os" << "added STAT 120.00 120.00 0";
        QTest::newRow("ward, off hours, IsStat N") << "wardAdd" << b << "7003" << "o" << "added ROUTINE 120.00 144.00 1";
        QTest::newRow("ward, off hours, IsStat other") << "wardAdd" << b << "7001" << "o" << "added - 120.00 144.00 1";
        QTest::newRow("ward, no surcharge, STAT on surcharge") << "wardAdd" << b << "7004" << "s" << "added - 120.00 120.00 0";
        QTest::newRow("ward, room class G") << "wardAdd" << g << "7004" << "" << "added - 80.00 80.00 0";
        // The special rate replaces the final price and not the item price: 130.00 stays as the
        // rate, and 80.00 is charged in place of the marked-up 156.00. The surcharge still counts
        // as applied.
        QTest::newRow("ward, TALUN HMO, off hours") << "wardAdd" << reg << "7003" << "oT" << "added ROUTINE 130.00 80.00 1";
        QTest::newRow("ward, TALUN, admission not looked up") << "wardAdd" << b << "7004" << "T" << "added - 120.00 120.00 0";
        // No exam "dup" exists, so a check of the catalogue would refuse it. The expected
        // "duplicate" shows that the codes already on the list are compared first, ignoring case
        // and the trailing blank.
        QTest::newRow("ward, duplicate") << "wardAdd" << b << "dup " << "" << "duplicate";
        QTest::newRow("ward, result entry only") << "wardAdd" << b << "7005" << "" << "refused";
        QTest::newRow("ward, unknown exam") << "wardAdd" << b << "9999" << "" << "refused";
        // The ward's request grid: room-class rates A to F, surcharge "I".
        QTest::newRow("grid, class B") << "wardGrid" << "B" << "7001" << "s" << "added - 120.00 144.00 1";
        // The exam does have a rate G of 80.00, which the ward's Add Exam uses for the patient in
        // room G1. The grid looks no further than class F, so the same class is refused here.
        QTest::newRow("grid, class G: no rate column") << "wardGrid" << "G" << "7001" << "" << "no price G";
        // With neither y nor n no question is installed, and a zero rate is then refused like a
        // missing one. This row and the next two share one exam and class and differ only in that.
        // The lower-case key comes back as class C.
        QTest::newRow("grid, class C rate 0, no question") << "wardGrid" << "c" << "7007" << "" << "no price C";
        QTest::newRow("grid, class C rate 0, yes") << "wardGrid" << "c" << "7007" << "y" << "added - 0.00 0.00 1";
        QTest::newRow("grid, class C rate 0, no") << "wardGrid" << "c" << "7007" << "n" << "declined C";
        QTest::newRow("grid, class G: no rate column, never asked") << "wardGrid" << "G" << "7001" << "y" << "no price G";
        QTest::newRow("grid, off hours, STAT exam") << "wardGrid" << "B" << "7002" << "o" << "added STAT 120.00 120.00 0";
        QTest::newRow("grid, out-patient") << "wardGridOut" << "" << "7001" << "o" << "added - 130.00 130.00 0";
        // Counter entry.
        QTest::newRow("in-patient, fee by class") << "inpatient" << b << "7001" << "s" << "added - 120.00 144.00 1 140.00";
        // Only the rate moves for this admission type: 90.00 is rate F, marked up to 108.00, while
        // the fee is still the 140.00 of the patient's own class B.
        QTest::newRow("in-patient, PAV type 9") << "inpatient" << b << "7001" << "P" << "added - 90.00 108.00 1 140.00";
        // The box sets the type by itself, even for an exam without a surcharge, and adds no
        // markup.
        QTest::newRow("in-patient, STAT box") << "inpatient" << b << "7004" << "S" << "added STAT 120.00 120.00 0 140.00";
        QTest::newRow("in-patient, cash basis") << "inpatient" << b << "7004" << "r" << "restricted";
        // A rate the catalogue does not have for the patient is refused, with
        // the class it was looked for: a class without a column, a null rate.
        QTest::newRow("in-patient, class without a rate column") << "inpatient" << QString::fromLatin1(kAdmissionS) << "7001" << ""
                                                                 << "no price S";
        QTest::newRow("in-patient, null rate") << "inpatient" << b << "7007" << "" << "no price B";
        QTest::newRow("in-patient, null rate, never asked") << "inpatient" << b << "7007" << "y" << "no price B";
        // Flag Z turns the null rate B into 0.00, so the question is asked and y accepts it. The
        // row above gives the same answer against the null rate and is refused without being
        // asked.
        QTest::newRow("in-patient, rate 0, yes") << "inpatient" << b << "7007" << "Zy" << "added - 0.00 0.00 1 140.00";
        QTest::newRow("late charge, rate 0, no") << "late" << b << "7007" << "Zn" << "declined B";
        QTest::newRow("ward, class without a rate column") << "wardAdd" << QString::fromLatin1(kAdmissionS) << "7004" << "" << "no price S";
        QTest::newRow("late charge, class without a rate column") << "late" << QString::fromLatin1(kAdmissionS) << "7001" << ""
                                                                  << "no price S";
        // Here the special rate replaces the item price before the markup: 80.00 × 1.20 = 96.00.
        // The ward's Add Exam does it the other way round and charges the plain 80.00.
        QTest::newRow("out-patient, TALUN HMO") << "outpatient" << reg << "7001" << "Ts" << "added STAT 80.00 96.00 1 150.00";
        // Cash assessment by CashBasis.
        QTest::newRow("assessment, cash price") << "assess1" << b << "7001" << "" << "added - 130.00 156.00 1 150.00";
        // The basis decides the rate alone. Basis 2 takes the patient's class B rate of 120.00,
        // but the fee stays at the class A amount of 150.00, as it does for the cash price.
        QTest::newRow("assessment, patient's price") << "assess2" << b << "7001" << "" << "added - 120.00 144.00 1 150.00";
        // Without a basis no class is looked up, so the refusal names none. The y shows that such
        // a line is not offered for confirmation either.
        QTest::newRow("assessment, no basis") << "assess0" << b << "7001" << "y" << "no price -";
        // AM pick-up wins over the STAT setting: the line becomes ROUTINE and loses the markup,
        // leaving 120.00 instead of 144.00.
        QTest::newRow("assessment, AM pick-up") << "assess2" << b << "7001" << "as" << "added ROUTINE 120.00 120.00 0 150.00";
        // Late charges.
        QTest::newRow("late charge, off hours") << "late" << b << "7003" << "o" << "added ROUTINE 120.00 144.00 1";
        // The backlog entry: the rate of the class A to D (others 0), the
        // out-patient surcharge, no fee and no default reader.
        QTest::newRow("backlog, class A") << "backlog" << "A" << "7001" << "" << "added - 130.00 156.00 1";
        QTest::newRow("backlog, class d") << "backlog" << "d" << "7001" << "" << "added - 105.00 126.00 1";
        // The exam has a rate E of 100.00, but the backlog entry reads classes A to D only and
        // reports the class it was asked for.
        QTest::newRow("backlog, class E") << "backlog" << "E" << "7001" << "" << "no price E";
        QTest::newRow("backlog, off hours, IsStat Y") << "backlog" << "C" << "7002" << "os" << "added STAT 110.00 110.00 0";
        QTest::newRow("backlog, off hours, IsStat N") << "backlog" << "B" << "7003" << "o" << "added ROUTINE 120.00 144.00 1";
    }
    // Turns the flags into site, setup and options, prices one exam and folds the result into a
    // text. The order matters: setup rows, ClientName and the procedures must be in place before
    // the options are built and the exam is priced.
    void addedExam()
    {
        QFETCH(QString, caller);
        QFETCH(QString, key);
        QFETCH(QString, code);
        QFETCH(QString, flags);
        QFETCH(QString, expected);
        const bool off = flags.contains(QLatin1Char('o'));
        // A row is written in either case, so the setting is an explicit 0 when the flag is
        // missing and not an absent record.
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (StatOnSurcharge) VALUES (?)"),
                    {flags.contains(QLatin1Char('s')) ? 1 : 0});
        if (flags.contains(QLatin1Char('P'))) {
            modMain().ClientName = QStringLiteral("PAV");
            c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, AdmissionTypeID) VALUES (?, '9')"), {key});
        }
        if (flags.contains(QLatin1Char('T')))
            modMain().ClientName = QStringLiteral("TALUN");
        // Both procedures are defined for every row, not just for those with flag T. Rows for
        // other sites still expect the catalogue's rates, which proves that the site decides
        // whether the special rate is used. They have to stay in scope until the exam has been
        // priced.
        ScopedProcedure hmo({QStringLiteral("RADIOLOGY.fn_Radio_CheckIfSpecialHMO"), 1, 1, false, [](Connection&, const ProcArgs& a) {
                                 Recordset rs({QStringLiteral("HMO")});
                                 rs.appendRow({QStringLiteral("MAXI")});
                                 Q_UNUSED(a);
                                 return rs;
                             }});
        ScopedProcedure rate({QStringLiteral("RADIOLOGY.Radio_SpecialHMORates"), 3, 3, false, [](Connection&, const ProcArgs&) {
                                  Recordset rs({QStringLiteral("Rate")});
                                  rs.appendRow({QVariant::fromValue(m(QStringLiteral("80.00")))});
                                  return rs;
                              }});

        AddOptions o;
        // Each factory stands for one charging window. A caller name that matches no branch falls
        // through to the late charge, so a misspelt name in the table gives a wrong window and no
        // error.
        if (caller == QLatin1String("wardAdd"))
            o = AddOptions::wardAddExam(key, off);
        else if (caller == QLatin1String("wardGrid"))
            o = AddOptions::wardRequestGrid(true, key, off);
        else if (caller == QLatin1String("wardGridOut"))
            o = AddOptions::wardRequestGrid(false, key, off);
        else if (caller == QLatin1String("inpatient"))
            o = AddOptions::counterInPatient(key, off);
        else if (caller == QLatin1String("outpatient"))
            o = AddOptions::counterOutPatient(key, off);
        else if (caller.startsWith(QLatin1String("assess")))
            o = AddOptions::assessment(key, caller.right(1), off);
        else if (caller == QLatin1String("backlog"))
            o = AddOptions::backlog(key, off);
        else
            o = AddOptions::lateCharge(key, off);
        // These are set after the factory because it returns a complete new set of options, which
        // would overwrite anything assigned earlier.
        o.statBox = flags.contains(QLatin1Char('S'));
        o.amPickup = flags.contains(QLatin1Char('a'));
        o.cashBasisPatient = flags.contains(QLatin1Char('r'));
        if (flags.contains(QLatin1Char('Z')))
            c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET RateB = 0 WHERE LabExamID = '7007'"));
        // The function stays unset unless the row has y or n, since a missing question is itself a
        // tested case. It records each question by reference, so the list must outlive the pricing
        // call.
        QStringList asked;
        if (flags.contains(QLatin1Char('y')) || flags.contains(QLatin1Char('n')))
            o.confirmZeroRate = [&](const AddedExam& a) {
                asked << zeroRateQuestion(a);
                return flags.contains(QLatin1Char('y'));
            };

        // The second argument holds the codes already on the list; DUP is there for the duplicate
        // row, and 7999 is an entry that must not match.
        const AddedExam r = priceAddedExam(code, {QStringLiteral("7999"), QStringLiteral("DUP")}, o);
        QString got;
        switch (r.outcome) {
        case AddOutcome::Duplicate: got = QStringLiteral("duplicate"); break;
        case AddOutcome::Restricted: got = QStringLiteral("restricted"); break;
        case AddOutcome::NotChargeable: got = QStringLiteral("refused"); break;
        case AddOutcome::Declined: got = QStringLiteral("declined ") + r.rateClass; break;
        case AddOutcome::NoPrice:
            // An empty class is written as "-" so that the text still shows it. The message then
            // has to speak of the patient instead of a room class.
            got = QStringLiteral("no price ") + (r.rateClass.isEmpty() ? QStringLiteral("-") : r.rateClass);
            // The refusal names the exam and the class.
            QVERIFY(noPriceMessage(r).contains(QStringLiteral("EXAM ") + code));
            QVERIFY(noPriceMessage(r).contains(r.rateClass.isEmpty() ? QStringLiteral("this patient") : QStringLiteral("room class ") + r.rateClass));
            break;
        case AddOutcome::Added:
            got = QStringLiteral("added %1 %2 %3 %4").arg(r.type.isEmpty() ? QStringLiteral("-") : r.type, r.itemPrice.toString(),
                                                          r.price.toString(), r.surchargeApplied ? QStringLiteral("1") : QStringLiteral("0"));
            // The fee is added only when one was set, so "no fee" and a fee of 0.00 give different
            // texts.
            if (r.feeSet)
                got += QLatin1Char(' ') + r.fee.toString();
            // This flag is about the amount and surchargeApplied about the rule. For a rate of
            // 0.00 the surcharge applies, yet 0.00 plus 20 % is still 0.00 and the price does not
            // count as surcharged. The ward's 80.00 against 130.00 does count, because any
            // difference is enough.
            QCOMPARE(r.priceSurcharged, r.price != r.itemPrice);
            QCOMPARE(r.description, QStringLiteral("EXAM ") + code);
            break;
        }
        QCOMPARE(got, expected);
        // Only a rate of 0.00 the table holds is asked about, once, naming the exam and the class.
        const bool zeroRate = r.outcome == AddOutcome::Declined || (r.outcome == AddOutcome::Added && r.itemPrice.isZero());
        QCOMPARE(asked.size(), zeroRate ? 1 : 0);
        if (zeroRate)
            QVERIFY(asked.first().contains(QStringLiteral("EXAM 7007 (7007) for room class ") + r.rateClass));
        if (caller == QLatin1String("backlog"))
            QVERIFY(r.settings.readerId.isEmpty() && r.settings.pathoSelection.isEmpty());
        // The window's clock state is the caller's, whatever the line gave.
        QCOMPARE(o.offHours, off);
    }

    // Each line takes its settings from its own exam, whatever was added
    // before it.
    void settingsAreTheLinesOwn()
    {
        // Every setting of 7004 is moved away from the value exam() gave it, so one carried over
        // to the next line would be visible. ProfID1 keeps D003 on purpose: with WithPF at 0 the
        // reader must still come out empty.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET MaxQty = 9, OpenQuantity = 1, FixRate = 'Y', WithPF = 0, "
                                   "PathoSelection = 'Y', OpenProfFee = 1 WHERE LabExamID = '7004'"));
        const AddOptions o = AddOptions::wardAddExam(QLatin1String(kAdmissionB), false);
        const AddedExam first = priceAddedExam(QStringLiteral("7004"), {}, o);
        const AddedExam second = priceAddedExam(QStringLiteral("7001"), {QStringLiteral("7004")}, o);
        const auto text = [](const LineSettings& s) {
            return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                .arg(s.maxQuantity)
                .arg(s.pathoSelection)
                .arg(int(s.withReader))
                .arg(int(s.openFee))
                .arg(int(s.openQuantity))
                .arg(int(s.fixedRate))
                .arg(s.readerId)
                .arg(s.editablePriceFlag());
        };
        // The double blank is the empty reader between the fixed rate and the last flag. That flag
        // is the opposite of the fixed rate: 1 gives N, the price may not be edited, and 0 gives
        // Y.
        QCOMPARE(text(first.settings), QStringLiteral("9 Y 0 1 1 1  N"));
        QCOMPARE(text(second.settings), QStringLiteral("3 N 1 0 0 0 D003 Y"));
    }

    // A quantity as it stands: blanks around it go, a comma only groups
    // thousands; any other text (a decimal comma, a control character, a
    // letter) is no number and keeps the line's quantity.
    void quantity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("expected");  // quantity and problem
        QTest::newRow("within") << "3" << 5 << "3 none";
        QTest::newRow("the maximum") << "5" << 5 << "5 none";
        QTest::newRow("blanks around") << " 2 " << 5 << "2 none";
        QTest::newRow("a plus sign") << "+2" << 5 << "2 none";
        QTest::newRow("thousands grouped") << "1,000" << 5000 << "1000 none";
        // The comma is removed before the limit is checked: the text is read as 1000, which is
        // above 5, and the quantity becomes 1.
        QTest::newRow("thousands grouped, above") << "1,000" << 5 << "1 above";
        QTest::newRow("decimal") << "2.5" << 5 << "1 invalid";
        // A digit before the point makes this a number, though not a whole one. A point alone has
        // no digit and further down counts as no number.
        QTest::newRow("decimal point only after") << "2." << 5 << "1 invalid";
        QTest::newRow("zero") << "0" << 5 << "1 invalid";
        QTest::newRow("negative") << "-1" << 5 << "1 invalid";
        // Twenty digits do not fit a 64-bit integer. The text must end as invalid and not wrap
        // round to some small quantity that would pass.
        QTest::newRow("too long") << "99999999999999999999" << 5 << "1 invalid";
        QTest::newRow("above the maximum") << "6" << 5 << "1 above";
        // The fallback quantity of 1 is not checked against the limit again, so with a maximum of
        // 0 the result is 1 together with the problem.
        QTest::newRow("maximum 0") << "1" << 0 << "1 above";
        QTest::newRow("decimal comma") << "1,5" << 5 << "no number";
        QTest::newRow("comma not grouping three") << "10,00" << 5000 << "no number";
        QTest::newRow("a control character after") << QStringLiteral("2\x01") << 5 << "no number";
        // Only blanks are trimmed. A general whitespace trim would also remove the tab and accept
        // this text as 2.
        QTest::newRow("a tab after") << "2\t" << 5 << "no number";
        QTest::newRow("a vertical tab after") << "2\v" << 5 << "no number";
        QTest::newRow("text") << "x" << 5 << "no number";
        QTest::newRow("an exponent") << "1e3" << 5000 << "no number";
        QTest::newRow("a point alone") << "." << 5 << "no number";
        QTest::newRow("nothing") << "" << 5 << "no number";
        // This is a digit two from another script. Unicode classes it as a digit, so a check by
        // character class would let it through; only 0 to 9 are accepted.
        QTest::newRow("other digits") << QStringLiteral("\u0662") << 5 << "no number";
    }
    void quantity()
    {
        QFETCH(QString, typed);
        QFETCH(int, maximum);
        QFETCH(QString, expected);
        const QuantityCheck q = checkQuantity(typed, maximum);
        // An unreadable text has no quantity to compare, so this branch checks the problem and the
        // message and then leaves the test.
        if (q.keepsQuantity()) {
            QCOMPARE(q.problem, QuantityProblem::Unreadable);
            QCOMPARE(QStringLiteral("no number"), expected);
            // The refusal says what was typed is no quantity and never shows
            // the control character.
            QVERIFY2(q.message.startsWith(QLatin1Char('\'')) && q.message.endsWith(QStringLiteral("' is not a quantity: type a whole number")),
                     qPrintable(q.message));
            // The message quotes what was typed, so a control character in the input could reach
            // the screen through it. Line feeds are exempt from the check.
            for (const QChar c : q.message)
                QVERIFY(c.category() != QChar::Other_Control || c == QLatin1Char('\n'));
            return;
        }
        const char* problem = q.problem == QuantityProblem::None ? "none" : q.problem == QuantityProblem::Invalid ? "invalid" : "above";
        QCOMPARE(QStringLiteral("%1 %2").arg(q.quantity).arg(QLatin1String(problem)), expected);
        // Checks both directions: an accepted quantity has no message, and an invalid or excessive
        // one always has one.
        QCOMPARE(q.message.isEmpty(), q.problem == QuantityProblem::None);
    }

    // A specimen is chosen directly only when the typed text picks out one. Otherwise the exam's
    // whole list is offered, even if it holds a single entry, as for 7002 where BLO does not match
    // URINE.
    void specimens_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");  // kind: codes
        QTest::newRow("one matches") << "7001" << "SER" << "single: 2";
        QTest::newRow("nothing typed") << "7001" << "" << "list: 1 2";
        QTest::newRow("nothing matches") << "7001" << "XYZ" << "list: 1 2";
        QTest::newRow("the only one does not match") << "7002" << "BLO" << "list: 3";
        QTest::newRow("no specimen") << "7003" << "" << "none: ";
        QTest::newRow("apostrophe") << "7001" << "O'" << "list: 1 2";
    }
    void specimens()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen) VALUES ('1', 'BLOOD'), ('2', 'SERUM'), "
                                   "('3', 'URINE')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExamSpecimen (LabExamID, SpecimenID) VALUES ('7001', '1'), ('7001', '2'), "
                                   "('7002', '3')"));
        // The codes are joined in the order returned, so the expected "1 2" also fixes the order
        // of the list.
        const SpecimenChoice ch = chooseSpecimens(code, typed);
        QStringList codes;
        for (const Specimen& s : ch.specimens)
            codes << s.code;
        const char* kind = ch.kind == SpecimenChoice::Single ? "single" : ch.kind == SpecimenChoice::List ? "list" : "none";
        QCOMPARE(QStringLiteral("%1: %2").arg(QLatin1String(kind), codes.join(QLatin1Char(' '))), expected);
    }

    // The fee is the patient's class fee times the quantity; an exam
    // without a reader's fee gives none.
    void readersFee()
    {
        // Class A gives 150.00 × 3 = 450.00. The next check expects a fee that is present and
        // zero, since class G has no fee column, while the last expects no value at all because
        // WithPF is 0. Callers must not treat the two alike.
        QCOMPARE(readerFee(QLatin1String(kRegistration), QStringLiteral("7001"), 3), std::optional<Money>(m(QStringLiteral("450.00"))));
        QCOMPARE(readerFee(QLatin1String(kAdmissionG), QStringLiteral("7001"), 3), std::optional<Money>(Money()));
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET WithPF = 0 WHERE LabExamID = '7004'"));
        QCOMPARE(readerFee(QLatin1String(kRegistration), QStringLiteral("7004"), 3), std::optional<Money>());
    }

    // The backlog's reader fee: the exam's fee of the rate class A to E, not
    // multiplied; none for another class or an exam without a fee.
    void rateClassFees_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rateClass");
        QTest::addColumn<QString>("expected");
        QTest::newRow("A") << "7001" << "A" << "150.00";
        // The class is trimmed and compared without regard to case, so " e" reads fee E, 110.00.
        QTest::newRow("e, any case") << "7001" << " e" << "110.00";
        QTest::newRow("F: none") << "7001" << "F" << "-";
        QTest::newRow("no fee on the exam") << "7004" << "A" << "-";
    }
    void rateClassFees()
    {
        QFETCH(QString, code);
        QFETCH(QString, rateClass);
        QFETCH(QString, expected);
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET WithPF = 0 WHERE LabExamID = '7004'"));
        const std::optional<Money> fee = rateClassFee(code, rateClass);
        QCOMPARE(fee ? fee->toString() : QStringLiteral("-"), expected);
    }

    // The amounts are chosen so that the result shows the path taken: 240.00 is the item price
    // with markup (200.00 × 1.20), 200.00 the bare item price, and 250.00 the working price left
    // as it was.
    void repricing_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("surcharged");
        QTest::addColumn<bool>("offHours");
        QTest::addColumn<QString>("expected");  // type price
        // Item price 200.00, price 250.00, markup 20 %.
        QTest::newRow("ward ROUTINE, surcharged line") << "ward" << "ROUTINE" << "7001" << true << false << "ROUTINE 240.00";
        QTest::newRow("ward ROUTINE, no surcharge") << "ward" << "ROUTINE" << "7001" << false << true << "ROUTINE 200.00";
        QTest::newRow("ward AM pick-up") << "ward" << "IN AM PICK UP" << "7001" << true << false << "IN AM PICK UP 200.00";
        // Choosing STAT marks up the item price although the line had no surcharge before. Its old
        // price of 250.00 plays no part in the result.
        QTest::newRow("ward STAT, routine exam") << "ward" << "STAT" << "7003" << false << false << "STAT 240.00";
        QTest::newRow("ward empty, STAT exam") << "ward" << "" << "7002" << false << false << "STAT 240.00";
        QTest::newRow("ward empty, routine exam, off hours") << "ward" << "" << "7003" << false << true << "ROUTINE 250.00";
        // The type stays empty for an exam that is neither STAT nor routine, so the expected text
        // begins with the blank that separates type and price.
        QTest::newRow("ward empty, either, off hours") << "ward" << "" << "7001" << false << true << " 250.00";
        QTest::newRow("ward empty, either, day") << "ward" << "" << "7001" << false << false << " 240.00";
        QTest::newRow("counter other text becomes ROUTINE") << "counter" << "X" << "7002" << false << false << "ROUTINE 200.00";
        QTest::newRow("late ROUTINE keeps the working price") << "late" << "ROUTINE" << "7001" << true << true << "ROUTINE 250.00";
        // Under the late-charge rules an exam that is STAT by nature goes back to its item price,
        // while one that can be either pays the markup by day. The ward rules above do mark up the
        // STAT exam.
        QTest::newRow("late STAT exam, no markup") << "late" << "STAT" << "7002" << false << false << "STAT 200.00";
        QTest::newRow("late STAT, either, day") << "late" << "STAT" << "7001" << false << false << "STAT 240.00";
        QTest::newRow("backlog STAT exam (Y)") << "backlog" << "STAT" << "7002" << false << false << "STAT 200.00";
        // The exam overrules the chosen type here: a routine exam is turned back to ROUTINE and
        // its working price is left untouched.
        QTest::newRow("backlog routine exam (N) stays ROUTINE") << "backlog" << "STAT" << "7003" << false << true << "ROUTINE 250.00";
        QTest::newRow("backlog STAT, either, day: markup") << "backlog" << "STAT" << "7001" << false << false << "STAT 240.00";
        QTest::newRow("backlog STAT, either, off hours") << "backlog" << "STAT" << "7001" << true << true << "STAT 250.00";
        QTest::newRow("backlog ROUTINE keeps the working price") << "backlog" << "ROUTINE" << "7001" << true << false << "ROUTINE 200.00";
    }
    void repricing()
    {
        QFETCH(QString, rules);
        QFETCH(QString, type);
        QFETCH(QString, code);
        QFETCH(bool, surcharged);
        QFETCH(bool, offHours);
        QFETCH(QString, expected);
        // A rules name other than ward, late or backlog selects the counter rules, so a typing
        // error in the table would test those instead.
        const TypeRules r = rules == QLatin1String("ward") ? TypeRules::ward()
                            : rules == QLatin1String("late") ? TypeRules::lateCharge()
                            : rules == QLatin1String("backlog") ? TypeRules::backlog()
                                                             : TypeRules::counter();
        LineForType l;
        l.type = type;
        l.code = code;
        l.itemPrice = m(QStringLiteral("200.00"));
        l.price = m(QStringLiteral("250.00"));
        l.surchargeApplied = surcharged;
        l.offHours = offHours;
        const RepricedLine got = repriceForType(l, r);
        QCOMPARE(QStringLiteral("%1 %2").arg(got.type, got.price.toString()), expected);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header; without it the class's meta-object code would be missing at link time.
LAB_TEST_MAIN(TestExamPricing)
#include "tst_exampricing.moc"
