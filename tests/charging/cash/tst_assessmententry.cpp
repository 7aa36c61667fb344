// The cash assessment's lines on the database: the surcharge time from one
// clock reading, the per-line quantity limit, the price and fee edits, the
// markup engine's figures in this window, the package expansion and the
// patient look-ups.
#include "catalogue/clsloadexam.h"
#include "charging/cash/assessmententry.h"
#include "charging/pricing/linecompletion.h"
#include "charging/cash/assessmentpatient.h"
#include "charging/cash/assessmentprint.h"
#include "charging/cash/assessmentsave.h"
#include "charging/cash/paidassessment.h"
#include "charging/cash/packageexpansion.h"
#include "charging/posting/chargeslipposting.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "support/golden.h"
#include "support/testsupport.h"
#include "charging/posting/wardposting.h"
#include "charging/posting/workslip.h"
#include "lookup/requestform.h"

using namespace lab;
using namespace lab::cash;

namespace {

const QDateTime kNow(QDate(2026, 12, 11), QTime(10, 0));  // a Friday

// A line of the demo exam at a base price, with the values of its own exam
// record, priced routine without a surcharge.
AssessmentLine demoLine(const QString& code, Money price)
{
    const pricing::AddedExam a =
        pricing::priceAddedExam(code, {}, assessmentPricing(QStringLiteral("TW7C"), QStringLiteral("2"), false, false, true, price));
    return assessmentLine(a);
}

// An admission the window's own patient search settles on.
class FakeAdmissionSearch : public suite::IPatientSearch {
public:
    bool ValidateAdmission(const QString&) override
    {
        Admission.Idnumber = QStringLiteral("26001201");
        Admission.HospitalNumber = QStringLiteral("100231");
        Admission.AdmissionDate = QDateTime(QDate(2026, 12, 8), QTime(9, 0));
        Admission.Room.RoomID = QStringLiteral("201");
        Admission.Room.RoomClassID = QStringLiteral("B");
        Admission.Patient.LastName = QStringLiteral("DELA CRUZ");
        Admission.Patient.FirstName = QStringLiteral("JUAN");
        Admission.Patient.MiddleName = QStringLiteral("SANTOS");
        Admission.Patient.Sex = QStringLiteral("M");
        Admission.Patient.BirthDate = QDateTime(QDate(1980, 1, 2), QTime(0, 0));
        Admission.Patient.CivilStatus = {QStringLiteral("2"), QStringLiteral("Married")};
        return true;
    }
};

AssessmentHeader walkIn()
{
    AssessmentHeader h;
    h.kind = PatientKind::WalkIn;
    h.patientName = QStringLiteral("JAVIER, NESTOR QUIJANO");
    h.hospNum = QStringLiteral(" W7 ");
    h.idNum = QStringLiteral("TW7C");
    h.doctorCode = QStringLiteral("0");
    h.doctorName = QStringLiteral("DR. O'BRIEN");
    h.remarks = QStringLiteral("patient's own request");
    h.transplant = 1;
    h.dialysis = 2;
    h.service = 1;
    h.signedInEmployee = QStringLiteral("1001");
    return h;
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

    // The assessment's pricing: the base price by CashBasis ("1" the cash
    // price of the ID number, "2" and "3" the ID number's, else none: the
    // exam is refused), the
    // out-patient surcharge, a STAT exam in surcharge time at its base
    // price, STAT on surcharge, "In AM Pickup" routine without surcharge.
    void pricingTable_data()
    {
        QTest::addColumn<QString>("basis");
        QTest::addColumn<bool>("surchargeTime");
        QTest::addColumn<QString>("statType");
        QTest::addColumn<bool>("statOnSurcharge");
        QTest::addColumn<bool>("amPickup");
        QTest::addColumn<QString>("expected");  // type item price
        // Exam 70 (base 900: A 1170, C 990), surcharge 20 %; the patient's room is class C.
        QTest::newRow("1: cash price") << "1" << false << "" << false << false << "ROUTINE 1170.00 1404.00";
        QTest::newRow("2: the patient's price") << "2" << false << "" << false << false << "ROUTINE 990.00 1188.00";
        QTest::newRow("3: the patient's price") << "3" << false << "" << false << false << "ROUTINE 990.00 1188.00";
        // No basis gives no price: the exam is refused, never charged 0.00.
        QTest::newRow("0: no price") << "0" << false << "" << false << false << "refused";
        QTest::newRow("empty: no price") << "" << true << "" << false << false << "refused";
        QTest::newRow("day, STAT exam surcharged") << "2" << false << "Y" << false << false << "ROUTINE 990.00 1188.00";
        QTest::newRow("night, STAT exam at base") << "2" << true << "Y" << false << false << "STAT 990.00 990.00";
        QTest::newRow("night, routine exam surcharged") << "2" << true << "N" << false << false << "ROUTINE 990.00 1188.00";
        QTest::newRow("STAT on surcharge") << "2" << false << "" << true << false << "STAT 990.00 1188.00";
        QTest::newRow("night, STAT exam, STAT on surcharge") << "1" << true << "Y" << true << false << "STAT 1170.00 1170.00";
        QTest::newRow("AM pick-up") << "2" << false << "" << true << true << "ROUTINE 990.00 990.00";
        QTest::newRow("AM pick-up, night, STAT exam") << "2" << true << "Y" << false << true << "STAT 990.00 990.00";
    }
    void pricingTable()
    {
        QFETCH(QString, basis);
        QFETCH(bool, surchargeTime);
        QFETCH(QString, statType);
        QFETCH(bool, statOnSurcharge);
        QFETCH(bool, amPickup);
        QFETCH(QString, expected);
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID, RoomClassID) VALUES ('R9', 'C')"));
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID) VALUES ('26009901', 'H9', 'R9')"));
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET ProcedureType = ? WHERE LabExamID = '70'"), {statType});
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET StatOnSurcharge = ?"), {statOnSurcharge ? 1 : 0});
        const pricing::AddedExam a = pricing::priceAddedExam(
            QStringLiteral("70"), {}, assessmentPricing(QStringLiteral("26009901"), basis, surchargeTime, false, amPickup, std::nullopt));
        if (expected == QLatin1String("refused")) {
            QCOMPARE(a.outcome, pricing::AddOutcome::NoPrice);
            return;
        }
        QCOMPARE(a.outcome, pricing::AddOutcome::Added);
        const AssessmentLine l = assessmentLine(a);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(l.type, l.itemPrice.toString(), l.price.toString()), expected);
        QCOMPARE(l.priceSurcharged, l.price != l.itemPrice);
        QCOMPARE(l.feeRate, Money());  // exam 70 carries no reader's fee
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
        const QString invalid = pricing::invalidQuantityMessage();
        const QString above = pricing::aboveMaximumMessage();
        // Line 0: blood typing, up to 10 units at 150; line 1: glucose, 1 at 100.
        QTest::newRow("five units within ten") << 0 << "5" << qint64(5) << "" << "750.00";
        QTest::newRow("two above one") << 1 << "2" << qint64(1) << above << "100.00";
        QTest::newRow("eleven above ten") << 0 << "11" << qint64(1) << above << "150.00";
        QTest::newRow("decimal point") << 0 << "2.0" << qint64(1) << invalid << "150.00";
        QTest::newRow("zero") << 0 << "0" << qint64(1) << invalid << "150.00";
        QTest::newRow("negative") << 0 << "-3" << qint64(1) << invalid << "150.00";
        QTest::newRow("not a number") << 0 << "abc" << qint64(1) << "'abc' is not a quantity: type a whole number" << "150.00";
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
        QCOMPARE(e.lines.at(0).settings.maxQuantity, qint64(10));
        QCOMPARE(e.lines.at(1).settings.maxQuantity, qint64(1));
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
        l.settings.fixedRate = false;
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
        QVERIFY(pap.settings.withReader);
        QCOMPARE(pap.feeRate.toString(), QStringLiteral("450.00"));
        e.append(pap);
        QCOMPARE(e.lines.at(0).fee, Money());  // no reader yet
        e.setReader(0, QStringLiteral("D001"), QStringLiteral("REYES,ANTONIO"));
        QCOMPARE(e.lines.at(0).fee.toString(), QStringLiteral("450.00"));
        e.lines[0].settings.maxQuantity = 5;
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
        b.priceSurcharged = true;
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
            codes << m.code;
        QCOMPARE(codes, (QStringList{"1", "22", "27", "28", "35", "57", "58"}));
        clsLoadExam glucose(modMain().Connection);
        glucose.LoadExam(QStringLiteral("22"));
        QCOMPARE(x.members.at(1).classRate.value(), glucose.RateB());
        QCOMPARE(x.members.at(1).specimenId, QStringLiteral("2"));

        AssessmentEntry e;
        e.append(demoLine(QStringLiteral("70"), Money::fromText(QStringLiteral("900"))));
        e.append(demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100"))));
        QList<std::optional<Money>> bases;
        const int added = appendPackage(e, x, [&bases](const QString& code, const std::optional<Money>& base) {
            bases << base;
            return pricing::priceAddedExam(code, {}, assessmentPricing(QStringLiteral("TW7C"), QStringLiteral("0"), false, false, false, base));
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
        const pricing::SpecimenChoice one = pricing::chooseSpecimens(QStringLiteral("22"), QString());
        QVERIFY(one.kind != pricing::SpecimenChoice::List);
        QCOMPARE(one.taken().code, QStringLiteral("2"));
        const pricing::SpecimenChoice several = pricing::chooseSpecimens(QStringLiteral("83"), QStringLiteral("NOTHING LIKE IT"));
        QVERIFY(several.kind == pricing::SpecimenChoice::List);
        QCOMPARE(several.specimens.size(), 3);
        const pricing::SpecimenChoice none = pricing::chooseSpecimens(QStringLiteral("103"), QString());
        QVERIFY(none.kind != pricing::SpecimenChoice::List);
        QCOMPARE(none.taken().code, QStringLiteral("0"));
        QCOMPARE(none.taken().name, QStringLiteral("None"));
    }

    // Numbers: the assessment counter without the invoice format (and for a
    // walk-in under it), the out-patient and confined invoice series under
    // it; a failed save uses up its number; a number already used is
    // skipped.
    void numbers()
    {
        c().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET AssessmentNum = 1233"));
        c().execute(QStringLiteral("UPDATE LABORATORY..tbLabSlip SET ChargeSlip = 41, ChargeSlipIn = 7"));
        QCOMPARE(drawAssessmentNumber(c(), PatientKind::Outpatient, false, QStringLiteral("1001")), QStringLiteral("LB1234"));
        AssessmentEntry e;
        e.append(demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100"))));
        c().execute(QStringLiteral("DROP TABLE LABORATORY..tbLabRequestForm"));  // the save's first statement fails
        const AssessmentSaveResult failed = saveAssessment(c(), walkIn(), e.lines, false);
        QCOMPARE(failed.outcome, AssessmentSaveResult::Failed);
        QCOMPARE(failed.number, QStringLiteral("LB1235"));
        QCOMPARE(failed.title, QStringLiteral("Save Error"));
        QVERIFY(failed.message.startsWith(QStringLiteral("Unable to Save Data!")));
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = 'LB1235'")), 0);
        QCOMPARE(drawAssessmentNumber(c(), PatientKind::WalkIn, true, QStringLiteral("1001")), QStringLiteral("LB1236"));

        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (RefNum, IdNum, ItemID) VALUES ('LB1000000000042', 'X', '1')"));
        QCOMPARE(drawAssessmentNumber(c(), PatientKind::Outpatient, true, QStringLiteral("1001")), QStringLiteral("LB1000000000043"));
        QCOMPARE(drawAssessmentNumber(c(), PatientKind::Confined, true, QStringLiteral("1001")), QStringLiteral("LB2000000000008"));
    }

    // Two workstations saving at once get distinct numbers.
    void twoWorkstationsGetDistinctNumbers()
    {
        const QStringList failures = test::atOnce(*m_db, 2, [](db::Connection& conn, int) {
            AssessmentLine l;
            l.code = QStringLiteral("22");
            l.quantity = 1;
            l.amount = Money::fromText(QStringLiteral("100"));
            const AssessmentSaveResult r = saveAssessment(conn, walkIn(), {l}, false);
            if (!r.saved())
                throw db::DbError(r.message);
        });
        QCOMPARE(failures, (QStringList{QString(), QString()}));
        const db::Recordset rs = c().query(QStringLiteral("SELECT DISTINCT RefNum FROM BILLING..tbCashAssessment WHERE HospNum = 'W7' AND RefNum LIKE 'LB%'"));
        QCOMPARE(rs.rowCount(), 2);
    }

    // The rows of a line without a reader and of one with a reader: the
    // item row, then the fee row under the same number with quantity 1 and
    // the reader's revenue code; the server's date; the supervisor who
    // cleared the charge in the rows and the log, the signed-in user in the
    // request-form rows; names with apostrophes stored as typed.
    void rowsOfASave()
    {
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET PrintCashRequestForm = '1'"));
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoDoctor SET ChargeRevenueID = NULL WHERE DoctorID = 'D001'"));
        AssessmentEntry e;
        AssessmentLine glucose = demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100")));
        glucose.specimenId = QStringLiteral("2");
        e.append(glucose);
        AssessmentLine pap = demoLine(QStringLiteral("99"), Money::fromText(QStringLiteral("500")));
        pap.type = QStringLiteral("STAT");
        pap.specimenId = QStringLiteral("8");
        e.append(pap);
        e.setReader(1, QStringLiteral("D001"), QStringLiteral("REYES,ANTONIO"));
        AssessmentHeader h = walkIn();
        h.chargingEmployee = QStringLiteral("2002");
        h.requestFormRows = true;
        const AssessmentSaveResult r = saveAssessment(c(), h, e.lines, false);
        QVERIFY2(r.saved(), qPrintable(r.message));
        QCOMPARE(r.number, QStringLiteral("LB5401"));
        QCOMPARE(r.lastSectionId, QStringLiteral("7"));
        const db::Recordset rows = c().query(
            QStringLiteral("SELECT ItemID, Amount, Quantity, LineNo, UserID, RevenueID, Stat, SpecimenID, Fee, Extra20, Barcode, "
                           "DoctorName, Remarks, TransDate, Transplant, Dialysis, Service, HospNum FROM BILLING..tbCashAssessment "
                           "WHERE RefNum = 'LB5401' ORDER BY AssessmentID"));
        QCOMPARE(rows.rowCount(), 3);
        const auto val = [&](int r, const char* col) { return rows.row(r).text(QString::fromLatin1(col)); };
        QCOMPARE(val(0, "ItemID"), QStringLiteral("22"));
        QCOMPARE(val(0, "RevenueID"), QStringLiteral("LB"));
        QCOMPARE(val(0, "Stat"), QStringLiteral("N"));
        QCOMPARE(val(0, "HospNum"), QStringLiteral("W7"));
        QCOMPARE(val(1, "ItemID"), QStringLiteral("99"));
        QCOMPARE(val(1, "Stat"), QStringLiteral("Y"));
        QCOMPARE(Money::fromText(val(1, "Fee")).toString(), QStringLiteral("450.00"));
        QCOMPARE(val(1, "Barcode"), QStringLiteral("PLB54018"));
        QCOMPARE(val(2, "ItemID"), QStringLiteral("D001"));
        QCOMPARE(Money::fromText(val(2, "Amount")).toString(), QStringLiteral("450.00"));
        QCOMPARE(val(2, "Quantity").toDouble(), 1.0);
        QCOMPARE(val(2, "LineNo"), QStringLiteral("1"));
        QCOMPARE(val(2, "RevenueID"), QStringLiteral("MD"));
        QCOMPARE(val(2, "Extra20"), QStringLiteral("D001"));
        QCOMPARE(Money::fromText(val(2, "Fee")), Money());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(val(i, "UserID"), QStringLiteral("2002"));
            QCOMPARE(val(i, "DoctorName"), QStringLiteral("DR. O'BRIEN"));
            QCOMPARE(db::variantToDateTime(rows.row(i).value(QStringLiteral("TransDate"))).date(), kNow.date());
            QCOMPARE(val(i, "Transplant"), QStringLiteral("1"));
            QCOMPARE(val(i, "Service"), QStringLiteral("1"));
        }
        QCOMPARE(val(0, "Remarks"), QStringLiteral("patient's own request"));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm"), QStringLiteral("EmployeeCode = '1001' AND RefNum = 'LB5401'")), 2);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"),
                                 QStringLiteral("Userid = '2002' AND Remarks = 'SAVED ASSESSMENT LB5401'")), 1);

        // Nothing to save is refused before a number is drawn.
        const AssessmentSaveResult empty = saveAssessment(c(), h, {}, false);
        QCOMPARE(empty.outcome, AssessmentSaveResult::Refused);
        QVERIFY(empty.number.isEmpty());
        QCOMPARE(drawAssessmentNumber(c(), PatientKind::WalkIn, false, QStringLiteral("1001")), QStringLiteral("LB5402"));
    }

    // A failure on a late row leaves no row of the assessment.
    void failureRollsBackWhole()
    {
        AssessmentEntry e;
        for (const char* code : {"22", "23", "24", "25"})
            e.append(demoLine(QString::fromLatin1(code), Money::fromText(QStringLiteral("100"))));
        e.lines[3].amount = Money::fromText(QStringLiteral("-1"));  // the procedure refuses it
        const AssessmentSaveResult r = saveAssessment(c(), walkIn(), e.lines, false);
        QCOMPARE(r.outcome, AssessmentSaveResult::Failed);
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = ?"), {r.number}), 0);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE 'SAVED ASSESSMENT%'")), 0);
    }

    // A paid assessment is posted as out-patient lines under its OR: master
    // lines "O" / "OPD" with the OR number, barcodes, bill lines "LB" and
    // the reader's line, the OR's rows marked posted; a line that cannot be
    // posted rolls the whole posting back.
    void paidPosting()
    {
        c().execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR5555', Posted = 0 WHERE RefNum = 'C1193L'"));
        AssessmentEntry e;
        AssessmentLine glucose = demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100")));
        glucose.specimenId = QStringLiteral("2");
        e.append(glucose);
        AssessmentLine pap = demoLine(QStringLiteral("99"), Money::fromText(QStringLiteral("500")));
        pap.specimenId = QStringLiteral("8");
        e.append(pap);
        e.setReader(1, QStringLiteral("D001"), QStringLiteral("REYES,ANTONIO"));
        AssessmentHeader h = walkIn();
        h.hospNum = QStringLiteral("W5");
        h.idNum = QStringLiteral("W5");
        h.doctorCode = QStringLiteral("D015");
        const posting::PostingResult r = postPaidAssessment(c(), h, e.lines, QStringLiteral("OR5555"), false);
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        QCOMPARE(r.refNum, QStringLiteral("LB5401"));
        const db::Recordset master = c().query(QStringLiteral("SELECT * FROM LABORATORY..tbLabMaster WHERE RefNum = ? ORDER BY ItemID"), {r.refNum});
        QCOMPARE(master.rowCount(), 2);
        QCOMPARE(master.first().text(QStringLiteral("PatientType")), QStringLiteral("O"));
        QCOMPARE(master.first().text(QStringLiteral("RoomID")), QStringLiteral("OPD"));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabBarcode"), QStringLiteral("RefNum = ?"), {r.refNum}) >= 2, true);
        const db::Recordset bill = c().query(QStringLiteral("SELECT RevenueID, ItemID FROM BILLING..tbBillOPDailyOut WHERE RefNum = ? ORDER BY ItemID"),
                                             {r.refNum});
        QCOMPARE(bill.rowCount(), 3);
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("ORNumber = 'OR5555' AND Posted = 0")), 0);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ?"),
                                 {QStringLiteral("SAVE ASSESSMENT ") + r.refNum}), 1);

        // Taken up already (at another workstation): not posted twice.
        const posting::PostingResult again = postPaidAssessment(c(), h, e.lines, QStringLiteral("OR5555"), false);
        QCOMPARE(again.outcome, posting::PostingResult::Refused);
        QCOMPARE(again.message, alreadyTakenUpMessage(QStringLiteral("OR5555")));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("ORNum = 'OR5555'")), 2);

        // An exam that is not in the catalogue: nothing of the posting stays.
        c().execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET Posted = 0 WHERE ORNumber = 'OR5555'"));
        AssessmentLine gone = glucose;
        gone.code = QStringLiteral("GONE");
        const posting::PostingResult refused = postPaidAssessment(c(), h, {glucose, gone}, QStringLiteral("OR5555"), false);
        QVERIFY(!refused.posted());
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("ORNumber = 'OR5555' AND Posted = 1")), 0);
    }

    // Eight workstations take up one paid receipt at the same moment: each
    // reads it as not yet taken up, one posts it, the others are told it
    // has been taken up and keep nothing.
    void paidReceiptTakenUpAtOnce()
    {
        c().execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR7777', Posted = 0 WHERE RefNum = 'C1193L'"));
        AssessmentLine glucose = demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100")));
        glucose.specimenId = QStringLiteral("2");
        AssessmentHeader h = walkIn();
        h.hospNum = QStringLiteral("W5");
        h.idNum = QStringLiteral("W5");
        h.doctorCode = QStringLiteral("D015");
        const int workstations = 8;
        QList<posting::PostingResult> results(workstations);
        const QStringList failures = test::atOnce(*m_db, workstations, [&](db::Connection& own, int w) {
            results[w] = postPaidAssessment(own, h, {glucose}, QStringLiteral("OR7777"), false);
        });
        QCOMPARE(failures, QStringList(workstations));
        int posted = 0;
        for (const posting::PostingResult& r : results) {
            if (r.posted()) {
                ++posted;
                continue;
            }
            QCOMPARE(r.outcome, posting::PostingResult::Refused);
            QCOMPARE(r.message, alreadyTakenUpMessage(QStringLiteral("OR7777")));
        }
        QCOMPARE(posted, 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("ORNum = 'OR7777'")), 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbBillOPDailyOut"), QStringLiteral("RefNum IN (SELECT RefNum FROM LABORATORY..tbLabMaster WHERE ORNum = 'OR7777')")), 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("ORNumber = 'OR7777' AND Posted = 0")), 0);
    }

    // The work-table slip prints every line and, after it, the fee line of
    // a reader with the name the line holds; the request form says
    // "CASH BASIS".
    void printValues()
    {
        AssessmentEntry e;
        e.append(demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("100"))));
        e.append(demoLine(QStringLiteral("99"), Money::fromText(QStringLiteral("500"))));
        e.setReader(1, QStringLiteral("1045"), QStringLiteral("CRUZ,ANA"));
        const QList<posting::WorkSlipLine> slip = workSlipLines(e.lines);
        QCOMPARE(slip.size(), 3);
        QCOMPARE(slip.at(2).code, QStringLiteral("1045J"));
        QCOMPARE(slip.at(2).description, QStringLiteral("CRUZ,ANA"));
        QCOMPARE(slip.at(2).remarks, QStringLiteral("Professional Fee"));
        PrintHeader p;
        p.patientName = QStringLiteral("JAVIER, NESTOR");
        p.room = QStringLiteral("301");
        const QVariantList v = workSlipValues(p, QStringLiteral("LB1"), QDateTime(kNow.date(), QTime(14, 5, 9)));
        QCOMPARE(v.size(), 21);
        QCOMPARE(v.at(4).toString(), QStringLiteral("OPD-PAY"));
        QCOMPARE(v.at(9).toString(), QStringLiteral("12/11/2026"));
        QCOMPARE(v.at(15).toString(), QStringLiteral("02:05:09 PM"));
        p.confined = true;
        QCOMPARE(workSlipValues(p, QStringLiteral("LB1"), kNow).at(4).toString(), QStringLiteral("301"));
        const QVariantList rf = requestFormValues(p, QStringLiteral("Y"), QStringLiteral("2"), QStringLiteral("LB1"), QString());
        QCOMPARE(rf.size(), 22);
        QCOMPARE(rf.at(14).toString(), QStringLiteral("CASH BASIS"));
        QCOMPARE(rf.at(21).toString(), QStringLiteral("LB1"));
    }

    // The print-outs of a saved assessment: the charge slip of the unposted
    // items and their reader's fee, by the number alone; the work-table slip
    // of the printing user's rows; the request form as "CASH BASIS".
    void printOuts()
    {
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET PrintCashRequestForm = '1'"));
        AssessmentEntry e;
        AssessmentLine glucose = demoLine(QStringLiteral("22"), Money::fromText(QStringLiteral("156")));
        glucose.specimenId = QStringLiteral("2");
        e.append(glucose);
        AssessmentLine pap = demoLine(QStringLiteral("99"), Money::fromText(QStringLiteral("500")));
        pap.specimenId = QStringLiteral("8");
        e.append(pap);
        e.setReader(1, QStringLiteral("D001"), QStringLiteral("REYES,ANTONIO"));
        AssessmentHeader h = walkIn();
        h.requestFormRows = true;
        const AssessmentSaveResult r = saveAssessment(c(), h, e.lines, false);
        QVERIFY(r.saved());
        const QString dir = QStringLiteral(LAB_CASH_TEST_DIR "/golden");
        const QString reports = QStringLiteral(LAB_SOURCE_REPORTS_DIR);
        test::compareGolden(dir, QStringLiteral("LabChargeslip_NewFormat_assessment.txt"),
                            reporting::toText(*test::renderTemplate(c(), reports, QStringLiteral("LabChargeslip_NewFormat.rpt"), QStringLiteral("Laboratory"),
                                                                    posting::chargeSlipValues(QStringLiteral("12 MABINI ST., MANILA"), h.idNum, r.number))));

        PrintHeader p;
        p.patientName = h.patientName;
        p.typedName = h.patientName;
        p.hospNum = QStringLiteral("W7");
        p.idNum = h.idNum;
        p.sex = QStringLiteral("M");
        p.age = QStringLiteral("49");
        p.civilStatus = QStringLiteral("Separated");
        p.doctorName = h.doctorName;
        p.transplantText = QStringLiteral("Transplant");
        p.dialysisText = QStringLiteral("Post-Dialysis");
        p.birthDate = QDate(1977, 5, 30);
        p.employeeCode = QStringLiteral("1001");
        p.medTechName = QStringLiteral("ANNA TESTER, RMT");
        p.hospitalTitle = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
        p.hospitalAddress = QStringLiteral("12 MABINI ST., MANILA");
        p.hospitalTin = QStringLiteral("000-123-456");
        p.service = true;
        posting::writeChargeSlipWorkRows(c(), p.employeeCode, workSlipLines(e.lines));
        test::compareGolden(dir, QStringLiteral("LabChargeSlip_assessment.txt"),
                            reporting::toText(*test::renderTemplate(c(), reports, QStringLiteral("LabChargeSlip.RPT"), QStringLiteral("Laboratory"),
                                                                    workSlipValues(p, r.number, QDateTime(kNow.date(), QTime(14, 5, 9))))));
        test::compareGolden(dir, QStringLiteral("LabRequestForm_assessment.txt"),
                            reporting::toText(*test::renderTemplate(c(), reports, QStringLiteral("LabRequestForm.RPT"), QStringLiteral("LABORATORY"),
                                                                    requestFormValues(p, QStringLiteral("N"), r.lastSectionId, r.number,
                                                                                      lookup::admittingDiagnosis(c(), h.idNum)))));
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

    // An out-patient's civil status code becomes its word and no room class
    // is set; a look-up while another runs answers nothing at once; a
    // confined patient brings the room, its class and the admission date.
    void outpatientAndConfinedLookUps()
    {
        c().execute(QStringLiteral("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = '4' WHERE HospNum = '100234'"));
        const std::optional<AssessmentPatient> op = lookUpOutpatient(QStringLiteral("26-0501B"));
        QVERIFY(op.has_value());
        QCOMPARE(op->idNum, QStringLiteral("26-0501B"));
        QCOMPARE(op->civilStatus, QStringLiteral("Separated"));
        QVERIFY(op->roomClass.isEmpty());
        QVERIFY(op->admissionDate.isValid());
        QVERIFY(!modMain().CashLinkMode);

        modMain().CashLinkMode = true;
        modMain().OutPatientListFlag = true;
        QVERIFY(!lookUpOutpatient(QStringLiteral("26-0501B")).has_value());
        QVERIFY(!modMain().OutPatientListFlag);
        modMain().CashLinkMode = false;

        FakeAdmissionSearch search;
        const std::optional<AssessmentPatient> in = lookUpConfined(search, QStringLiteral(" 26001201 "));
        QVERIFY(in.has_value());
        QCOMPARE(in->roomClass, QStringLiteral("B"));
        QCOMPARE(in->room, QStringLiteral("201"));
        QCOMPARE(in->admissionDate, QDate(2026, 12, 8));
        QCOMPARE(in->name, QStringLiteral("DELA CRUZ, JUAN SANTOS"));
        QCOMPARE(in->civilStatus, QStringLiteral("Married"));
    }
};

LAB_TEST_MAIN(TestAssessmentEntry)
#include "tst_assessmententry.moc"
