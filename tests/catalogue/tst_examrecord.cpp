// The exam record, the pricing helpers and date settings, master code
// numbering and the exam master's save, specimens and profile members.
#include "catalogue/clsloadexam.h"
#include "catalogue/examproperties.h"
#include "catalogue/pricing.h"
#include "catalogue/specimens.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QSet>
#include <atomic>
#include <thread>

using namespace lab;
using namespace lab::db;

namespace {

// Latin-1 maps each byte to one character, so literals passed here should stay plain ASCII; UTF-8
// text would come out garbled.
QString L(const char* s) { return QString::fromLatin1(s); }

// One exam with every column set to a value of its own.
void insertExam(Connection& c, const QString& code, const QString& name, const QVariantMap& overrides = {})
{
    // Later tests lean on these numbers: rate E is 95.50, the markup 12.5, the maximum quantity 7,
    // and WithSurcharge is 'Y'. SurchargePatientTypes and HemoSurchargeExempted are not in the
    // list, so a test that needs them must pass them as overrides.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, DivisionCode, RateA, RateB, RateC, RateD, "
                "RateE, RateF, RateG, RateI, Status, Classification, ProfFeeA, ProfFeeB, ProfFeeC, ProfFeeD, ProfFeeE, WithPF, "
                "OpenProfFee, OpenQuantity, FixRate, IsProcedure, ProfID1, ProcedureType, AutoMarkUp, Form, LabGrp, Common, "
                "Confidential, MedicareType, ISOCode, HolidayMarkUp, SupplementalExamID, ConversionFactor, cuUnit, siUnit, "
                "DescriptiveMaxValue, DescriptiveMinValue, AdditionalDescription, MaleMinValue, MaleMaxValue, FeMaleMinValue, "
                "FeMaleMaxValue, PromptData, PromptData2, Remarks, FormType, ValueType, ResultName, EditNurseRequest, "
                "PathoSelection, WithReagent, Detail, MarkupPercentage, MaxQty, WholePage, DefaultValue, Operator, ThresholdValue, "
                "Method, WithSurcharge) VALUES (?, ?, 'SHORT', '2', '01', 130.00, 120.00, 110.00, 100.00, 95.50, 90.00, 85.00, 80.00, "
                "'A', 'L', 150, 150.5, 120.25, 100, 0, 1, 1, 1, 'Y', 1, 'D0102', 'Y', 'N', 'C', 'BBK', 'N', 'Y', '2', 'ISO-7', 1, "
                "'', 0.0555, 'mg/dL', 'mmol/L', 'HIGH', 'LOW', 'ADDED', 3.5, 6.1, 3.4, 5.9, 'PROMPT', 'PROMPT2', 'REMARK', 'F1', "
                "'N', 'GLUCOSE', 'Y', 'Y', 1, 1, 12.5, 7, 'Y', 'DEF', '<', 'TH', 'HEXOKINASE', 'Y')"),
              {code, name});
    // The column name is spliced into the statement because a placeholder can only stand for a
    // value; the value itself is bound. Each override is a separate UPDATE keyed on the code, so
    // overriding LabExamID would make the later ones miss the row.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET %1 = ? WHERE LabExamID = ?").arg(it.key()), {it.value(), code});
}

// Builds a replacement for the named procedure that fails when it is called. Tests use it to show
// that a database error reaches the caller, or that a code path never gets as far as the call.
Procedure failingProcedure(const QString& name)
{
    // The table does not exist, so the insert raises a genuine database error, which the tests see
    // as DbError.
    return {name, 0, 60, true, [](Connection& c, const ProcArgs&) -> Recordset {
                c.execute(L("INSERT INTO BUILD_FILE..tbNoSuchTable (x) VALUES (1)"));
                // Not reached once the insert throws; it is here because the lambda must return a
                // Recordset.
                return Recordset();
            }};
}

} // namespace

// Qt Test runs the private slots one after another, with init() and cleanup() around each test and
// around each data row, so every run starts from a new database holding one section and one
// division. A slot ending in _data supplies the rows for the test of the same name. It runs
// outside init() and cleanup(), while m_db is null, and so must not use c().
class TestExamRecord : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Valid only between init() and cleanup(), as m_db is null outside them.
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        // Clears what an earlier test left in the session, such as the client name set by
        // specialHMOPrice().
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // LoadExam(), ApplySurcharge() and the other calls here that take no connection reach the
        // test database through the session.
        modMain().Connection = m_db->connection();
        // These two codes are the ones insertExam() writes, '2' and '01', so that a loaded exam
        // finds its section and division names.
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('2', 'CLINICAL CHEMISTRY')"));
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabDivision (DivisionCode, Division) VALUES ('01', 'CLINICAL PATHOLOGY')"));
    }
    void cleanup()
    {
        // The session is reset before the database goes, so that it does not hold on to a
        // connection whose database has been destroyed.
        resetModMain();
        m_db.reset();
    }

    void loadReadsEveryColumn()
    {
        // Exam 9 exists to give exam 10 a supplemental exam whose name can be looked up.
        insertExam(c(), L("9"), L("GLUCOSE TOLERANCE"));
        insertExam(c(), L("10"), L("FASTING BLOOD SUGAR"), {{L("SupplementalExamID"), L("9")}});
        // The procedure is called directly first, so that a missing or renamed result column is
        // reported by its name and not as a wrong value in the record.
        const Recordset raw = c().call(L("sp_LabLoadExamEntry"), {L("10")});
        for (const char* col : {"ThresholdValue", "WholePage", "PathoSelection", "EditNurseRequest", "DefaultValue", "ExamID", "Exam",
                                "SectionID", "Section", "RateA", "RateB", "RateC", "RateD", "RateE", "RateF", "RateG", "RateI",
                                "Status", "Classification", "WithPF", "ProfFeeA", "ProfFeeB", "ProfFeeC", "ProfFeeD", "ProfFeeE",
                                "OpenQuantity", "OpenProfFee", "FixRate", "IsProcedure", "ProfID1", "ShortName", "DivisionCode",
                                "Division", "ProcedureType", "AutoMarkUp", "Form", "LabGrp", "Common", "Confidential",
                                "MedicareType", "ISOCode", "HolidayMarkUp", "SupplementalExam", "SupplementalExamID",
                                "ConversionFactor", "cuUnit", "siUnit", "DescriptiveMaxValue", "DescriptiveMinValue",
                                "AdditionalDescription", "MaleMinValue", "MaleMaxValue", "FeMaleMinValue", "FeMaleMaxValue",
                                "PromptData", "PromptData2", "Remarks", "FormType", "ValueType", "ResultName", "WithReagent",
                                "MarkupPercentage", "Operator", "MaxQty"})
            QVERIFY2(raw.hasColumn(L(col)), col);

        clsLoadExam e;
        e.LoadExam(L("10"));
        QVERIFY(e.Found());
        QCOMPARE(e.ExamID(), L("10"));
        QCOMPARE(e.Exam(), L("FASTING BLOOD SUGAR"));
        QCOMPARE(e.Section(), L("CLINICAL CHEMISTRY"));
        QCOMPARE(e.Division(), L("CLINICAL PATHOLOGY"));
        // Money is compared in whole cents: the stored 95.50 is 9550.
        QCOMPARE(e.RateE(), Money::fromCents(9550));
        QCOMPARE(e.RateI(), Money::fromCents(8000));
        // The rate is picked by its letter and a small letter works too: "f" gives RateF, stored
        // as 90.00.
        QCOMPARE(e.Rate(L("f")), Money::fromCents(9000));
        // Professional fees are read as text without padding zeros: 150 stays "150", 150.5 stays
        // "150.5" and a stored 0 reads "0", not an empty string.
        QCOMPARE(e.ProfFeeA(), L("150"));
        QCOMPARE(e.ProfFeeB(), L("150.5"));
        QCOMPARE(e.ProfFeeC(), L("120.25"));
        QCOMPARE(e.ProfFeeE(), L("0"));
        QCOMPARE(e.Classification(), L("L"));
        QVERIFY(e.WithPF() && e.OpenProfFee() && e.OpenQuantity() && e.FixRate() && e.IsProcedure() && e.HolidayMarkUp());
        // The three flags are stored as letters, 'N', 'N' and 'Y' in that order.
        QVERIFY(!e.AutoMarkUp() && !e.Common() && e.Confidential());
        QVERIFY(e.WithReagent() && e.Detail());
        // insertExam() leaves the supplemental code empty, so "9" can only come from the override,
        // and the name from exam 9's own row.
        QCOMPARE(e.SupExamID(), L("9"));
        QCOMPARE(e.SupExam(), L("GLUCOSE TOLERANCE"));
        QCOMPARE(e.LabGroup(), L("BBK"));
        QCOMPARE(e.ISOFormCode(), L("ISO-7"));
        QCOMPARE(e.MarkupPercentage(), L("12.5"));
        QCOMPARE(e.MaxQty(), L("7"));
        QCOMPARE(e.ResultWholePage(), L("Y"));
        QCOMPARE(e.cuUnit(), L("mg/dL"));
        QCOMPARE(e.MaleMaxValue(), 6.1);
        QCOMPARE(e.Operator(), L("<"));
        QCOMPARE(e.ThresholdValue(), L("TH"));
    }

    void loadConversions_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("expected");
        // An invalid QVariant, which is bound as SQL NULL.
        const QVariant null;
        QTest::newRow("FixRate Y") << "FixRate" << QVariant(L("Y")) << "FixRate" << "1";
        // The comparison is case-sensitive: of the values tried, only a capital "Y" turns FixRate
        // on, and a null leaves it off.
        QTest::newRow("FixRate y") << "FixRate" << QVariant(L("y")) << "FixRate" << "0";
        QTest::newRow("FixRate null") << "FixRate" << null << "FixRate" << "0";
        QTest::newRow("AutoMarkUp N") << "AutoMarkUp" << QVariant(L("N")) << "AutoMarkUp" << "0";
        // AutoMarkUp works the other way round from FixRate: a capital "N" turns it off, while "n"
        // and null both leave it on. Common follows the same pattern, as its empty value reads as
        // on.
        QTest::newRow("AutoMarkUp n") << "AutoMarkUp" << QVariant(L("n")) << "AutoMarkUp" << "1";
        QTest::newRow("AutoMarkUp null") << "AutoMarkUp" << null << "AutoMarkUp" << "1";
        QTest::newRow("Common empty") << "Common" << QVariant(L("")) << "Common" << "1";
        // A null classification falls back to "A", whereas a null status below stays empty.
        QTest::newRow("Classification null") << "Classification" << null << "Classification" << "A";
        QTest::newRow("RateA null") << "RateA" << null << "RateA" << "0.00";
        QTest::newRow("Status null") << "Status" << null << "Status" << "";
        QTest::newRow("WithPF null") << "WithPF" << null << "WithPF" << "0";
        QTest::newRow("ProfFee 150") << "ProfFeeA" << QVariant(150) << "ProfFeeA" << "150";
        QTest::newRow("MaxQty 0") << "MaxQty" << QVariant(0) << "MaxQty" << "0";
    }
    // Writes one stored value into an otherwise complete exam, loads it and compares a single
    // member, so that a failing row points at one conversion.
    void loadConversions()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, member);
        QFETCH(QString, expected);
        insertExam(c(), L("5"), L("CBC"));
        c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET %1 = ? WHERE LabExamID = '5'").arg(column), {stored});
        clsLoadExam e;
        e.LoadExam(L("5"));
        // The row names its member as text, so the accessors are read into a table keyed by that
        // name. Flags become "0" or "1". A new data row needs its member added here, since a name
        // that is not in the table reads as an empty string.
        const QHash<QString, QString> read = {
            {L("FixRate"), QString::number(e.FixRate())},       {L("AutoMarkUp"), QString::number(e.AutoMarkUp())},
            {L("Common"), QString::number(e.Common())},         {L("Classification"), e.Classification()},
            {L("RateA"), e.RateA().toString()},                 {L("Status"), e.Status()},
            {L("WithPF"), QString::number(e.WithPF())},         {L("ProfFeeA"), e.ProfFeeA()},
            {L("MaxQty"), e.MaxQty()}};
        QCOMPARE(read.value(member), expected);
    }

    // The same object is loaded twice, first with a known code, so that values left over from the
    // first load would show.
    void unknownCodeClearsTheRecord()
    {
        insertExam(c(), L("5"), L("CBC"));
        clsLoadExam e;
        e.LoadExam(L("5"));
        QVERIFY(e.Found());
        e.LoadExam(L("404"));
        QVERIFY(!e.Found());
        QCOMPARE(e.Exam(), QString());
        QCOMPARE(e.ExamID(), QString());
        QCOMPARE(e.RateE(), Money());
        // The cleared record holds "0" in its number-like texts, not an empty string, so that
        // callers still read a number.
        QCOMPARE(e.ProfFeeA(), L("0"));
        QCOMPARE(e.MarkupPercentage(), L("0"));
        QVERIFY(!e.WithPF());
    }

    // Several exams read at once answer the records read one by one; a code
    // not in the catalogue has no record.
    void loadSeveralAtOnce()
    {
        insertExam(c(), L("9"), L("GLUCOSE TOLERANCE"));
        insertExam(c(), L("10"), L("FASTING BLOOD SUGAR"), {{L("SupplementalExamID"), L("9")}});
        // The unknown code stands between two known ones, to show that it neither stops the read
        // nor leaves an empty entry in the result.
        const QHash<QString, clsLoadExam> read = clsLoadExam::LoadExams(nullptr, {L("10"), L("404"), L("9")});
        QCOMPARE(read.size(), 2);
        QVERIFY(!read.contains(L("404")));
        for (const QString& code : {L("9"), L("10")}) {
            clsLoadExam one;
            one.LoadExam(code);
            // value() returns a copy; binding it to a const reference keeps that copy alive until
            // the end of the loop body.
            const clsLoadExam& many = read.value(code);
            QVERIFY(many.Found());
            QCOMPARE(many.ExamID(), one.ExamID());
            QCOMPARE(many.Exam(), one.Exam());
            QCOMPARE(many.Section(), one.Section());
            QCOMPARE(many.SupExam(), one.SupExam());
            QCOMPARE(many.RateE(), one.RateE());
            QCOMPARE(many.ProfFeeB(), one.ProfFeeB());
            QCOMPARE(many.MaxQty(), one.MaxQty());
        }
    }

    void aFailedLoadKeepsNoValues()
    {
        insertExam(c(), L("5"), L("CBC"));
        // 40000 does not fit the record's quantity; saving the same number is refused with
        // "Overflow" in saveValueConversions_data().
        insertExam(c(), L("6"), L("BROKEN"), {{L("MaxQty"), 40000}});
        clsLoadExam e;
        e.LoadExam(L("5"));
        // Exam 5 is loaded at this point. After the failure the record must hold neither its
        // values nor the columns of exam 6 that were read before the bad one.
        QVERIFY_THROWS_EXCEPTION(DbError, e.LoadExam(L("6")));
        QVERIFY(!e.Found());
        QCOMPARE(e.Exam(), QString());
    }

    void applySurcharge_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("patientType");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("applied");
        // Exam 1: surcharge of 10 % for every patient type; exam 2: 12.5 %
        // for in-patients only; exam 3: no surcharge.
        QTest::newRow("no surcharge rounds to the cent") << "3" << "150.456" << "O" << "150.46" << false;
        // 99.994 is below the half cent and goes down, where 150.456 above goes up.
        QTest::newRow("no surcharge rounds down") << "3" << "99.994" << "O" << "99.99" << false;
        // The price is brought to cents before the final rounding: 120.46 x 1.10 = 132.506, which
        // gives 132.51. Working from 120.456 directly would give 132.5016 and so 132.50.
        QTest::newRow("10 per cent") << "1" << "120.456" << "O" << "132.51" << true;
        // 0.05 x 1.10 = 0.055, and the exact half cent goes up to 0.06.
        QTest::newRow("10 per cent, half cent up") << "1" << "0.05" << "O" << "0.06" << true;
        // The blanks around the patient type are ignored: " I " matches the stored "I", and 100 x
        // 1.125 = 112.50.
        QTest::newRow("12.5 per cent for in-patients") << "2" << "100" << " I " << "112.50" << true;
        QTest::newRow("not for out-patients") << "2" << "100" << "O" << "100.00" << false;
        // An unknown exam is no error here: the price comes back unchanged and applied is false.
        QTest::newRow("exam not in the catalogue") << "404" << "100" << "O" << "100.00" << false;
    }
    void applySurcharge()
    {
        QFETCH(QString, exam);
        QFETCH(QString, price);
        QFETCH(QString, patientType);
        QFETCH(QString, expected);
        QFETCH(bool, applied);
        // All three exams are present for each row. Exams 2 and 3 keep the 12.5 per cent from
        // insertExam(), so for exam 3 it is WithSurcharge 'N' alone that holds the surcharge back.
        insertExam(c(), L("1"), L("TEN"), {{L("MarkupPercentage"), 10}});
        insertExam(c(), L("2"), L("TWELVE AND A HALF"), {{L("SurchargePatientTypes"), L("I")}});
        insertExam(c(), L("3"), L("NONE"), {{L("WithSurcharge"), L("N")}});
        const SurchargeOutcome s = ApplySurcharge(exam, Money::fromText(price), patientType);
        QCOMPARE(s.price.toString(), expected);
        // Checked apart from the price, because callers are told separately whether a surcharge
        // was added.
        QCOMPARE(s.applied, applied);
    }

    void surchargeNeverTouchesTheSharedRecord()
    {
        insertExam(c(), L("1"), L("TEN"), {{L("MarkupPercentage"), 10}});
        insertExam(c(), L("2"), L("TWELVE AND A HALF"));
        // Exam 2 is put in the shared record first; if ApplySurcharge() loaded exam 1 into the
        // same record, the ExamID check below would see "1".
        SharedLoadExam().LoadExam(L("2"));
        QCOMPARE(ApplySurcharge(L("1"), Money::fromText(L("200")), L("O")).price, Money::fromText(L("220")));
        QCOMPARE(SharedLoadExam().ExamID(), L("2"));
        // The surcharge has a shared record of its own, which is left holding the exam it last
        // priced.
        QCOMPARE(SharedSurchargeExam().ExamID(), L("1"));
        // The markup loads the shared record.
        QCOMPARE(ApplyExamMarkup(Money::fromText(L("200")), L("1")), Money::fromText(L("220")));
        QCOMPARE(SharedLoadExam().ExamID(), L("1"));
        // 200 x 1.125 = 225, using the 12.5 per cent that exam 2 keeps from insertExam().
        QCOMPARE(ApplyExamMarkup(Money::fromText(L("200")), L("2")), Money::fromText(L("225")));
        // An unknown code leaves the price as it is, but the shared record is still reloaded and
        // ends up not found. Code that reads SharedLoadExam() after a markup must expect this.
        QCOMPARE(ApplyExamMarkup(Money::fromText(L("200")), L("404")), Money::fromText(L("200")));
        QVERIFY(!SharedLoadExam().Found());
    }

    void specialHMOPrice_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<QString>("expected");
        QTest::newRow("TALUN, covered account") << "TALUN" << "OPD-ABC" << "80.00";
        // This account is covered by H2, whose rate for the exam is stored as 0. A zero rate
        // counts as no rate, so the normal price stands instead of the exam becoming free.
        QTest::newRow("TALUN, covered, no rate for the exam") << "TALUN" << "OPD-XYZ" << "100.00";
        QTest::newRow("TALUN, account not covered") << "TALUN" << "OPD-DEF" << "100.00";
        // The id is in the account table under H1, which has a rate of 80. Getting 100.00
        // therefore shows that an id ending in digits is treated as not covered whatever the table
        // says.
        QTest::newRow("TALUN, id ending in digits") << "TALUN" << "OPD-AB12" << "100.00";
        // Same covered account as in the first row, so only the site name makes the difference.
        QTest::newRow("another site") << "PAV" << "OPD-ABC" << "100.00";
    }
    void specialHMOPrice()
    {
        QFETCH(QString, site);
        QFETCH(QString, idNum);
        QFETCH(QString, expected);
        c().execute(L("INSERT INTO RADIOLOGY..tbRadioSpecialHMOAccount (IdNum, HMOCode) VALUES ('OPD-ABC', 'H1'), ('OPD-XYZ', 'H2'), "
                      "('OPD-AB12', 'H1')"));
        c().execute(L("INSERT INTO RADIOLOGY..tbRadioSpecialHMORates (ItemID, RevenueID, HMOCode, Rate) VALUES ('5', 'LB', 'H1', 80), "
                      "('5', 'LB', 'H2', 0)"));
        // The site is read from the session, so it must be set before the price is asked for.
        modMain().ClientName = site;
        QCOMPARE(SpecialHMOPrice(L("5"), idNum, Money::fromText(L("100"))).toString(), expected);
    }

    void anIdEndingInDigitsIsNeverLookedUp()
    {
        // With the lookup made to fail, an empty answer proves that it was not called. The second
        // check uses an id ending in a letter to prove that the broken lookup is really the one in
        // use.
        ScopedProcedure broken(failingProcedure(L("RADIOLOGY.fn_Radio_CheckIfSpecialHMO")));
        QCOMPARE(IsSpecialHMO(L(" 12345 ")), QString());
        QVERIFY_THROWS_EXCEPTION(DbError, IsSpecialHMO(L("ADM-A")));
    }

    void endsWithDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("12345") << "12345" << true;
        QTest::newRow("AB12") << "AB12" << true;
        QTest::newRow("1234A") << "1234A" << false;
        // One digit after a letter is not enough, while "AB12" passes. The rows agree with a test
        // on the last two characters of the trimmed text, where a text of a single character is
        // judged on that one alone.
        QTest::newRow("A1") << "A1" << false;
        QTest::newRow("blanks around") << " 12 " << true;
        QTest::newRow("one digit") << "5" << true;
        QTest::newRow("empty") << "" << false;
    }
    void endsWithDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(EndsWithDigits(text), expected);
    }

    void dateSettingsAndSmallHelpers()
    {
        insertExam(c(), L("5"), L("CBC"), {{L("HemoSurchargeExempted"), 1}});
        // A null procedure type, so IsStat() has an exam that exists but gives an empty answer.
        insertExam(c(), L("6"), L("ESR"), {{L("ProcedureType"), QVariant()}});
        c().execute(L("INSERT INTO LABORATORY..tbLabBarcodePrefix (LabSectionID, BarcodeID) VALUES ('2', 'C')"));
        // The clock is fixed so that the hour read below is known: 14:05 gives "14".
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 0)));
        clsDateSettings& ds = SharedDateSettings();
        QCOMPARE(ds.GetDatePart(5), L("14"));
        // A part number that is not known gives an empty string, not an error.
        QCOMPARE(ds.GetDatePart(99), QString());
        QCOMPARE(ds.IsStat(L("5")), L("Y"));
        QCOMPARE(ds.IsStat(L("6")), QString());
        QCOMPARE(ds.IsStat(L("404")), QString());
        // Both the exam code and the patient type are accepted with blanks around them.
        QVERIFY(ds.WithSurcharge(L(" 5 "), L(" O ")));
        QVERIFY(!ds.WithSurcharge(L("404"), L("O")));
        QVERIFY(IsSurchargeExempted(L("5")));
        QVERIFY(!IsSurchargeExempted(L("6")));
        QCOMPARE(GetBarcodePrefix(L("2")), L("C"));
        QCOMPARE(GetBarcodePrefix(L("9")), QString());
        // The result is the word "False" and takes nothing from the two arguments given here.
        QCOMPARE(FalseText(L("a"), L("b")), L("False"));
        // Replaced only now because the IsStat() checks above need the working function. A failure
        // must reach the caller, since an empty answer would be taken for an exam that is not
        // stat.
        ScopedProcedure broken(failingProcedure(L("LABORATORY.Lab_GetExamType")));
        QVERIFY_THROWS_EXCEPTION(DbError, ds.IsStat(L("5")));
    }

    void masterCodeNumbering_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << QStringList() << "1";
        // Compared as text, "99" would be larger than "100" and the next code would be 100, which
        // is already taken.
        QTest::newRow("compared as numbers") << QStringList{L("99"), L("100")} << "101";
        QTest::newRow("largest 250") << QStringList{L("9"), L("250"), L("30")} << "251";
        // "X12" is passed over and does not count as 12, so the next code is 7 + 1 = 8.
        QTest::newRow("codes that are not numbers") << QStringList{L("7"), L("X12")} << "8";
    }
    // Exams and specimens are numbered by the same rule, so each list of codes is tried on both
    // tables.
    void masterCodeNumbering()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        for (const QString& code : codes)
            c().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES (?, 'X')"), {code});
        QCOMPARE(NextExamCode(c()), next);
        for (const QString& code : codes)
            c().execute(L("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen) VALUES (?, 'X')"), {code});
        QCOMPARE(NextSpecimenCode(c()), next);
    }

    // Loads an exam, turns it into properties, saves them and loads again. Any value that the save
    // drops, shifts or converts differently shows up as a difference between the two lists.
    void saveRoundTripsEveryValue()
    {
        insertExam(c(), L("10"), L("FASTING BLOOD SUGAR"));
        clsLoadExam before;
        before.LoadExam(L("10"));
        ExamProperties p = ExamPropertiesFromRecord(before);
        // The method is not taken from the loaded record; it is read separately and has to be
        // filled in before the save.
        p.Method = ExamMethod(c(), L("10"));
        QCOMPARE(p.Method, L("HEXOKINASE"));
        // The properties hold the texts shown to the user, not the stored codes: '2' becomes "2 =
        // Pharmacy" and a procedure type of 'Y' becomes "Stat". The save has to turn them back.
        QCOMPARE(p.MedicareTypeText, L("2 = Pharmacy"));
        QCOMPARE(p.ProcedureTypeText, L("Stat"));
        // Guards the length of the value list handed to the save; adding or removing a property
        // means changing this count too.
        QCOMPARE(examPropertyValues(p, L("1001")).size(), 42);
        QCOMPARE(SaveExamProperties(c(), p, L("1001"), ExamSaveMode::Existing), L("10"));

        clsLoadExam after;
        after.LoadExam(L("10"));
        ExamProperties q = ExamPropertiesFromRecord(after);
        q.Method = ExamMethod(c(), L("10"));
        // Both lists are built with the same user, so a difference can only come from the exam
        // itself.
        QCOMPARE(examPropertyValues(q, L("1001")), examPropertyValues(p, L("1001")));
        QCOMPARE(after.MarkupPercentage(), L("12.5"));
        QVERIFY(after.Detail() && after.HolidayMarkUp() && after.AutoMarkUp() == before.AutoMarkUp());
        QCOMPARE(after.ResultWholePage(), L("Y"));
        QCOMPARE(after.RateE(), Money::fromCents(9550));
        QCOMPARE(after.ProfFeeB(), L("150.5"));
        QCOMPARE(ExamMethod(c(), L("10")), L("HEXOKINASE"));
        // One save writes one log line, naming the exam code and the department.
        const Recordset log = c().query(L("SELECT Userid, Department, Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate"));
        QCOMPARE(log.rowCount(), 1);
        QCOMPARE(log.first().text(L("Remarks")), L("UPDATE LAB EXAMS 10"));
        QCOMPARE(log.first().text(L("Department")), L("LB"));
    }

    void saveValueConversions_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("maxQty");
        QTest::addColumn<QString>("rateA");
        QTest::addColumn<QString>("error");  // empty: the save succeeds
        QTest::addColumn<QString>("storedMarkup");
        QTest::addColumn<QString>("storedMaxQty");
        // Empty boxes are accepted, the rate included, and are stored as 0.
        QTest::newRow("empty boxes") << "" << "" << "" << "" << "0" << "0";
        // An exact half goes to the even neighbour: 2.5 becomes 2, and 3.5 in the next row becomes
        // 4. Ordinary rounding up would store 3 here. The markup is not rounded and keeps its 12.5
        // below.
        QTest::newRow("half to even, down") << "13" << "2.5" << "10" << "" << "13" << "2";
        QTest::newRow("half to even, up") << "12.5" << "3.5" << "10" << "" << "12.5" << "4";
        QTest::newRow("quantity not a number") << "10" << "abc" << "10" << "Type mismatch" << "" << "";
        QTest::newRow("quantity too large") << "10" << "40000" << "10" << "Overflow" << "" << "";
        // Rates are refused with a message that names the rate and repeats the typed text, whereas
        // the quantity gives the general "Type mismatch".
        QTest::newRow("rate not a number") << "10" << "1" << "ten" << "The exam rate A \"ten\" is not a number." << "" << "";
    }
    // Runs in two ways: a row with an error text expects the save to be refused and the exam left
    // alone, and the other rows expect the converted values to be stored.
    void saveValueConversions()
    {
        QFETCH(QString, markup);
        QFETCH(QString, maxQty);
        QFETCH(QString, rateA);
        QFETCH(QString, error);
        QFETCH(QString, storedMarkup);
        QFETCH(QString, storedMaxQty);
        insertExam(c(), L("10"), L("FBS"));
        ExamProperties p;
        p.ExamID = L("10");
        p.ExamName = L("FBS");
        p.MarkupPercentage = markup;
        p.MaxQty = maxQty;
        p.Rate[0] = rateA;
        if (!error.isEmpty()) {
            // Written as try and catch because the text of the error is checked as well. QFAIL
            // returns from the test and does not throw, so the handler cannot swallow it.
            try {
                SaveExamProperties(c(), p, L("1001"), ExamSaveMode::Existing);
                QFAIL("the save went through");
            } catch (const DbError& e) {
                QVERIFY2(e.description().contains(error), qPrintable(e.description()));
            }
            // A refused save leaves no trace: nothing is logged and the quantity is still the 7
            // from insertExam().
            QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate")), 0);
            clsLoadExam e;
            e.LoadExam(L("10"));
            QCOMPARE(e.MaxQty(), L("7"));
            return;
        }
        SaveExamProperties(c(), p, L("1001"), ExamSaveMode::Existing);
        clsLoadExam e;
        e.LoadExam(L("10"));
        QCOMPARE(e.MarkupPercentage(), storedMarkup);
        QCOMPARE(e.MaxQty(), storedMaxQty);
    }

    void aSaveCannotWriteAnExamThatWasNotLoaded()
    {
        ExamProperties p;
        p.ExamID = L("77");
        p.ExamName = L("TYPED BUT NEVER FOUND");
        // In Existing mode the save must find the exam's row. It throws when there is none and
        // does not add the exam.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveExamProperties(c(), p, L("1001"), ExamSaveMode::Existing));
        // An empty code is refused in the same way; it does not turn the save into a new exam.
        p.ExamID.clear();
        QVERIFY_THROWS_EXCEPTION(DbError, SaveExamProperties(c(), p, L("1001"), ExamSaveMode::Existing));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabExam")), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate")), 0);
    }

    void twoWorkstationsAddingAtOnce()
    {
        insertExam(c(), L("99"), L("A"));
        insertExam(c(), L("100"), L("B"));
        // A second connection to the same database plays the other workstation.
        ConnectionPtr other = m_db->connect();
        // Both workstations are shown the same next code...
        QCOMPARE(NextExamCode(c()), L("101"));
        QCOMPARE(NextExamCode(*other), L("101"));
        // ...and each new exam takes a code of its own.
        ExamProperties mine;
        mine.ExamName = L("MINE");
        ExamProperties theirs;
        theirs.ExamName = L("THEIRS");
        // The other workstation saves first and gets the 101 that both were shown. The second save
        // then gets 102, because the code is settled at the save and not when it is displayed.
        // Callers must use the returned code.
        QCOMPARE(SaveExamProperties(*other, theirs, L("1002"), ExamSaveMode::New), L("101"));
        QCOMPARE(SaveExamProperties(c(), mine, L("1001"), ExamSaveMode::New), L("102"));
        QCOMPARE(c().scalar(L("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = '101'")).toString(), L("THEIRS"));
        QCOMPARE(c().scalar(L("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = '102'")).toString(), L("MINE"));
        // A new exam is saved blank: unchecked boxes read "N" and "0".
        clsLoadExam e;
        e.LoadExam(L("102"));
        QVERIFY(e.Found());
        // A blank form is stored as status "I", not as an empty status.
        QCOMPARE(e.Status(), L("I"));
        QVERIFY(!e.FixRate() && !e.AutoMarkUp() && !e.Detail() && !e.HolidayMarkUp());
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'UPDATE LAB EXAMS %'")), 2);
    }

    void twoWorkstationsAddingInParallel()
    {
        // Two workstations, each on its own connection and thread, add
        // exams at the same moment: every exam gets a code of its own.
        insertExam(c(), L("100"), L("A"));
        const ConnectionSettings settings = m_db->settings();
        QStringList errors[2];
        QStringList codes[2];
        std::atomic<int> ready{0};
        // Each thread writes only to its own slot of errors and codes, so these need no lock; they
        // are read after both joins. Failures are gathered as text and checked on the main thread.
        auto work = [&](int w) {
            try {
                ConnectionPtr own = Connection::open(settings, OpenMode::Existing);
                // Each thread reports in once its connection is open and then waits for the other,
                // so that the saves overlap instead of running one after the other.
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                for (int i = 0; i < 5; ++i) {
                    ExamProperties p;
                    p.ExamName = QStringLiteral("WORKSTATION %1 EXAM %2").arg(w).arg(i);
                    codes[w] << SaveExamProperties(*own, p, QString::number(1001 + w), ExamSaveMode::New);
                }
            } catch (const DbError& e) {
                // Counted here too, or a thread whose connection failed to open would leave the
                // other waiting forever. A count above 2 does no harm, as the wait only tests for
                // less than 2.
                ++ready;
                errors[w] << e.description();
            }
        };
        std::thread a(work, 0), b(work, 1);
        a.join();
        b.join();
        // Joined into one string so that a failing run prints the error texts.
        QCOMPARE(errors[0].join(L("; ")), QString());
        QCOMPARE(errors[1].join(L("; ")), QString());
        QSet<QString> all;
        for (const QStringList& list : codes)
            for (const QString& code : list)
                all.insert(code);
        // A code given out twice would collapse in the set and leave fewer than 2 x 5 = 10.
        QCOMPARE(all.size(), 10);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabExam")), 11);
        // The ten exams took 101 to 110 without a gap, so the next code is 111.
        QCOMPARE(NextExamCode(c()), L("111"));
    }

    // More workstations, with codes in the catalogue that are not numbers:
    // no save fails, no exam is written over.
    void manyWorkstationsAddingAmongOtherCodes()
    {
        // The highest numeric code is 7: neither "HEMA1" nor "12X" may count as a number, not even
        // for its leading 12.
        insertExam(c(), L("7"), L("A"));
        insertExam(c(), L("HEMA1"), L("B"));
        insertExam(c(), L("12X"), L("C"));
        constexpr int workstations = 4, adds = 5;
        QStringList saved[workstations];
        const QStringList failures = test::atOnce(*m_db, workstations, [&](Connection& own, int w) {
            for (int i = 0; i < adds; ++i) {
                ExamProperties p;
                p.ExamName = QStringLiteral("WORKSTATION %1 EXAM %2").arg(w).arg(i);
                // The code is kept together with the name, so an exam written over by another
                // workstation would show as a pair that was reported but is not stored.
                saved[w] << SaveExamProperties(own, p, QString::number(1001 + w), ExamSaveMode::New) + L("=") + p.ExamName;
            }
        });
        // One entry per workstation is expected, each empty, meaning that no save failed.
        QCOMPARE(failures, QStringList(workstations));
        QSet<QString> told;
        for (const QStringList& s : saved)
            for (const QString& one : s)
                told.insert(one);
        QSet<QString> stored;
        for (const Row r : c().query(L("SELECT LabExamID, LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExam LIKE 'WORKSTATION%'")))
            stored.insert(r.text(L("LabExamID")) + L("=") + r.text(L("LabExam")));
        QCOMPARE(told.size(), workstations * adds);
        QCOMPARE(stored, told);
        // The 20 new exams take 8 to 27, so the next code is 8 + 20 = 28.
        QCOMPARE(NextExamCode(c()), QString::number(8 + workstations * adds));
    }

    // No row may stay behind when the save procedure fails, or the code would be used up by an
    // exam that was never saved.
    void aFailedNewExamTakesNoCode()
    {
        ScopedProcedure broken(failingProcedure(L("LABORATORY.Lab_BF_Save_ExamProperties")));
        ExamProperties p;
        QVERIFY_THROWS_EXCEPTION(DbError, SaveExamProperties(c(), p, L("1001"), ExamSaveMode::New));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabExam")), 0);
    }

    void specimensAndTheirExams()
    {
        insertExam(c(), L("5"), L("CBC"));
        ConnectionPtr other = m_db->connect();
        // A first field of "1" saves a specimen, and an empty specimen code asks for a new one.
        // The links further down use "0" there, with the exam code and the specimen code in the
        // next two fields.
        SpecimenSave s{L("1"), QString(), QString(), L("WHOLE BLOOD"), L("1"), L("A"), L("BLOOD")};
        QCOMPARE(SaveSpecimen(*other, s, L("1002")), L("1"));
        s.description = L("SERUM");
        QCOMPARE(SaveSpecimen(c(), s, L("1001")), L("2"));
        s.description = L("OLD SWAB");
        // The third specimen is saved as inactive, to check below that it is not offered even
        // though it is linked.
        s.active = L("0");
        QCOMPARE(SaveSpecimen(c(), s, L("1001")), L("3"));
        // Change one, then link all three to the exam.
        SaveSpecimen(c(), {L("2"), QString(), L("2"), L("SERUM (RED TOP)"), L("1"), L("A"), L("CHEM")}, L("1001"));
        for (const char* code : {"1", "2", "3"})
            SaveSpecimen(c(), {L("0"), L("5"), L(code), QString(), L("1"), L("A"), QString()}, L("1001"));
        SaveSpecimen(c(), {L("0"), L("5"), L("1"), QString(), L("1"), L("A"), QString()}, L("1001"));  // twice: one link

        // What the request lines are offered: active linked specimens.
        Recordset offered = c().call(L("Lab_Get_Specimen"), {L("5"), QString()});
        // Specimen 3 is linked but inactive, which leaves two. They come in order of description,
        // so specimen 2, "SERUM (RED TOP)", stands before specimen 1, "WHOLE BLOOD".
        QCOMPARE(offered.rowCount(), 2);
        QCOMPARE(offered.first().text(L("Specimen")), L("SERUM (RED TOP)"));
        QCOMPARE(offered.row(1).text(L("Code")), L("1"));
        // The second argument narrows the list by the text of the specimen.
        QCOMPARE(c().call(L("Lab_Get_Specimen"), {L("5"), L("WHOLE")}).rowCount(), 1);
        QVERIFY(c().call(L("Lab_Get_Specimen"), {L("6"), QString()}).isEmpty());

        DeleteSpecimenExam(c(), L("5"), L("2"), L("1001"));
        offered = c().call(L("Lab_Get_Specimen"), {L("5"), QString()});
        QCOMPARE(offered.rowCount(), 1);
        // Two lines for specimen 2: one for adding it and one for changing its description.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'BUILD SPECIMEN 2'")), 2);
        // Four lines for three links: the repeated link adds no second row but is still logged.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'BUILD EXAM SPECIMEN 5'")), 4);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'DELETE EXAM SPECIMEN 5 2'")), 1);
    }

    void aFortyMemberProfileSurvivesLoadAndSave()
    {
        QList<ProfileMember> members;
        for (int i = 1; i <= 40; ++i) {
            insertExam(c(), QString::number(i), QStringLiteral("EXAM %1").arg(i));
            ProfileMember m;
            m.ExamID = QString::number(i);
            // The specimen is left out on every third member and fixed on every fourth, so the
            // members cover all four combinations; member 12, for one, has no specimen and is
            // fixed.
            m.SpecimenID = i % 3 == 0 ? QString() : L("2");
            m.FixedSpecimen = i % 4 == 0 ? L("1") : L("0");
            members << m;
        }
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen) VALUES ('2', 'SERUM')"));
        SaveProfileHeader(c(), L("1"), L("K"), true);
        QCOMPARE(SaveProfileMembers(c(), L("1"), members, L("1001")), 40);
        // Load, save what was loaded, load again: nothing lost or changed.
        const QList<ProfileMember> loaded = LoadProfileMembers(c(), L("1"));
        QCOMPARE(loaded.size(), 40);
        // Saving replaces the stored members. If it added to them, the load that follows would
        // return 80.
        QCOMPARE(SaveProfileMembers(c(), L("1"), loaded, L("1002")), 40);
        const QList<ProfileMember> again = LoadProfileMembers(c(), L("1"));
        QCOMPARE(again.size(), 40);
        for (int i = 0; i < 40; ++i) {
            // The members must come back in numeric order; sorted as text, counter 10 would come
            // right after 1.
            QCOMPARE(again[i].Counter, QString::number(i + 1));
            QCOMPARE(again[i].ExamID, members[i].ExamID);
            QCOMPARE(again[i].ExamName, QStringLiteral("EXAM %1").arg(i + 1));
            QCOMPARE(again[i].SpecimenID, members[i].SpecimenID);
            QCOMPARE(again[i].FixedSpecimen, members[i].FixedSpecimen);
        }
        // The charge posting and the package readers see the same members.
        QCOMPARE(c().call(L("laboratory..lab_getprofile"), {L(" 1 ")}).rowCount(), 40);
        // Row 3 counts from zero and is member 4, the first one with a fixed specimen.
        QCOMPARE(c().call(L("laboratory..LAB_Get_ExamProfiles"), {L("1")}).row(3).text(L("FixedSpecimen")), L("1"));
        const Recordset header = c().call(L("Lab_BF_SearchProfiles"));
        QCOMPARE(header.rowCount(), 1);
        // These two columns are read by position, so the order of the procedure's columns matters
        // to its readers. The flag comes back as the word "True".
        QCOMPARE(header.first().text(4), L("True"));
        QCOMPARE(header.first().text(5), L("K"));
    }

    void profileSaveSkipsBlankRowsAndIsAllOrNothing()
    {
        for (int i = 1; i <= 5; ++i)
            insertExam(c(), QString::number(i), QStringLiteral("EXAM %1").arg(i));
        // Starts with four blank members; the one at index 2 stays blank.
        QList<ProfileMember> members(4);
        members[0].ExamID = L("2");
        members[1].ExamID = L("3");
        members[3].ExamID = L("4");  // after a blank row: kept
        QCOMPARE(SaveProfileMembers(c(), L("1"), members, L("1001")), 3);
        QList<ProfileMember> loaded = LoadProfileMembers(c(), L("1"));
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded[2].ExamID, L("4"));
        // Counters are given to the written members only: exam 4 stood in the fourth row but is
        // stored as number 3.
        QCOMPARE(loaded[2].Counter, L("3"));

        // A member that cannot be written leaves the stored members as they were.
        int calls = 0;
        // The replacement writes the first member properly and fails on the second, so there is
        // real work to undo. The counter is declared before the replacement because the lambda
        // holds a reference to it.
        ScopedProcedure broken({L("LABORATORY.LAB_AddProfileEntry"), 4, 6, true, [&calls](Connection& c, const ProcArgs& a) -> Recordset {
                                    if (++calls == 2)
                                        c.execute(L("INSERT INTO BUILD_FILE..tbNoSuchTable (x) VALUES (1)"));
                                    // The arguments arrive as profile, exam, counter, while the
                                    // insert wants the counter before the exam.
                                    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID) VALUES (?, ?, ?)"),
                                              {a.text(0), a.text(2).toInt(), a.text(1)});
                                    return Recordset();
                                }});
        // Exam 5 is the member that gets written before the failure. Finding exam 2 first again
        // afterwards shows that both the new row and the removal of the old ones were undone.
        members[0].ExamID = L("5");
        QVERIFY_THROWS_EXCEPTION(DbError, SaveProfileMembers(c(), L("1"), members, L("1001")));
        loaded = LoadProfileMembers(c(), L("1"));
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded[0].ExamID, L("2"));
    }
};

// The moc include comes after the class because a class with Q_OBJECT is declared in this .cpp and
// not in a header.
LAB_TEST_MAIN(TestExamRecord)
#include "tst_examrecord.moc"
