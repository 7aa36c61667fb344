/*
 * Loads exam records through stored procedures and answers questions about their rates and fees.
 * LoadExam fills one object and LoadExams builds many from a single call; both pass each row
 * through fromRow, which refuses a null in the columns read through required(). The fee and rate
 * methods then work only on the loaded values. The two shared records at the end live in modMain()
 * and are created on first use.
 */
#include "catalogue/clsloadexam.h"
#include "rules/chargingrules.h"
#include "session/modmain.h"

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// A Boolean column: null is false; a bit, a number or a Boolean text.
bool boolOf(const db::Row& r, const char* field)
{
    const QVariant v = r.value(L(field));
    if (v.isNull())
        return false;
    bool ok = false;
    // Numbers are tried first, so "1" and "-1" are true and "0.0" is false; only a text that is no
    // number goes on to the word lists.
    const double n = db::variantToText(v).trimmed().toDouble(&ok);
    if (ok)
        return n != 0;
    const QString t = db::variantToText(v).trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("y") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("n") || t == QLatin1String("no") || t.isEmpty())
        return false;
    throw db::DbError(QStringLiteral("Type mismatch: the column %1 holds '%2'.").arg(L(field), t));
}

// False only for "N" exactly; null and every other text are true.
bool notN(const db::Row& r, const char* field) { return r.text(L(field)) != QLatin1String("N"); }

// A column that the procedure never answers null.
QVariant required(const db::Row& r, const char* field)
{
    const QVariant v = r.value(L(field));
    if (v.isNull())
        throw db::DbError(QStringLiteral("Invalid use of Null: the column %1 is empty.").arg(L(field)));
    return v;
}

double numberOf(const QVariant& v) { return db::variantToText(v).trimmed().toDouble(); }

} // namespace

// Gives a number as text without trailing zeros: "150.5000" becomes "150.5" and "20.00" becomes
// "20". Null gives "0", and a text that is no number comes back trimmed but otherwise as it was.
QString plainDecimalText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("0");
    QString t = db::variantToText(value).trimmed();
    Decimal dec;
    if (!Decimal::parse(t, dec)) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return t;
        // Reached when Decimal refuses the text but a double can read it; the fixed notation with
        // six decimals leaves no exponent behind.
        t = QString::number(d, 'f', 6);
    }
    // Zeros are cut only after a decimal point, otherwise "100" would shrink to "1".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // A value such as "-0.00" has been cut to "-0" by now and loses its sign here.
    if (t == QLatin1String("-0") || t.isEmpty())
        t = QStringLiteral("0");
    return t;
}

// Without a connection of its own the record takes the module's, as it stands at construction.
// That one may be null too, which LoadExam checks before its call.
clsLoadExam::clsLoadExam(db::ConnectionPtr connection)
    : m_connection(connection ? std::move(connection) : modMain().Connection)
{
}

// A class outside kExamRateClasses gives a zero amount, so callers that must tell "no rate" from
// "rate of zero" need ListedRate.
Money clsLoadExam::Rate(const QString& rateClass) const
{
    const Money rates[] = {d.RateA, d.RateB, d.RateC, d.RateD, d.RateE, d.RateF, d.RateG, d.RateI};
    return charging::amountOfClass(rates, rateClass, charging::kExamRateClasses).value_or(Money());
}

std::optional<Money> clsLoadExam::ListedRate(const QString& rateClass) const
{
    // The index found here also addresses RateListed, which fromRow fills in the order A to G,
    // then I; RateI is therefore at 7, and the class list must keep that order. The size test
    // stops a longer class list from reading past the flags.
    const std::optional<int> i = charging::roomClassIndex(rateClass, charging::kExamRateClasses);
    if (!i || *i >= int(std::size(d.RateListed)) || !d.RateListed[*i])
        return std::nullopt;
    return Rate(rateClass);
}

// Nothing is returned for a class without a reader's fee, while a fee text that cannot be read as
// money counts as zero. The fees are held as texts, so the conversion happens at each call.
std::optional<Money> clsLoadExam::ProfFee(const QString& roomClass) const
{
    const QString fees[] = {d.ProfFeeA, d.ProfFeeB, d.ProfFeeC, d.ProfFeeD, d.ProfFeeE};
    const std::optional<QString> fee = charging::amountOfClass(fees, roomClass, charging::kReaderFeeClasses);
    if (!fee)
        return std::nullopt;
    bool ok = false;
    const Money m = Money::fromText(fee->trimmed(), &ok);
    return ok ? m : Money();
}

// Reads the first row only, so callers must make sure there is one. The values gather in a local
// record, and an exception from a bad column leaves the caller's object without half of them.
clsLoadExam::Members clsLoadExam::fromRow(const db::Recordset& rs)
{
    const db::Row r = rs.first();
    Members m;
    m.ExamID = r.text(L("ExamID"));
    m.Exam = r.text(L("Exam"));
    m.RateA = r.money(L("RateA"));
    m.RateB = r.money(L("RateB"));
    m.RateC = r.money(L("RateC"));
    m.RateD = r.money(L("RateD"));
    m.RateE = r.money(L("RateE"));
    m.RateF = r.money(L("RateF"));
    m.RateG = r.money(L("RateG"));
    m.RateI = r.money(L("RateI"));
    const char* rateColumns[] = {"RateA", "RateB", "RateC", "RateD", "RateE", "RateF", "RateG", "RateI"};
    // Remembers which rates were null, so that ListedRate can tell a missing rate from a stored
    // zero.
    for (std::size_t i = 0; i < std::size(rateColumns); ++i)
        m.RateListed[i] = !r.isNull(L(rateColumns[i]));
    m.Status = r.text(L("Status"));
    m.Classification = r.isNull(L("Classification")) ? QStringLiteral("A") : r.text(L("Classification"));
    m.ProfFeeA = plainDecimalText(required(r, "ProfFeeA"));
    m.ProfFeeB = plainDecimalText(required(r, "ProfFeeB"));
    m.ProfFeeC = plainDecimalText(required(r, "ProfFeeC"));
    m.ProfFeeD = plainDecimalText(required(r, "ProfFeeD"));
    m.ProfFeeE = plainDecimalText(required(r, "ProfFeeE"));
    m.WithPF = r.text(L("WithPF")).isEmpty() ? false : boolOf(r, "WithPF");
    m.OpenProfFee = boolOf(r, "OpenProfFee");
    m.OpenQuantity = boolOf(r, "OpenQuantity");
    // On only for exactly "Y", so null means off; the flags read through notN work the other way
    // round, and null turns them on.
    m.FixRate = r.text(L("FixRate")) == QLatin1String("Y");
    m.IsProcedure = boolOf(r, "IsProcedure");
    m.ProfID1 = db::variantToText(required(r, "ProfID1"));
    m.ShortName = db::variantToText(required(r, "ShortName"));
    m.DivisionCode = db::variantToText(required(r, "DivisionCode"));
    m.Division = db::variantToText(required(r, "Division"));
    m.ProcedureType = db::variantToText(required(r, "ProcedureType"));
    m.SectionID = db::variantToText(required(r, "SectionID"));
    m.Section = db::variantToText(required(r, "Section"));
    m.AutoMarkUp = notN(r, "AutoMarkUp");
    m.Form = db::variantToText(required(r, "Form"));
    m.LabGroup = db::variantToText(required(r, "LabGrp"));
    m.Common = notN(r, "Common");
    m.Confidential = notN(r, "Confidential");
    m.MedicareType = db::variantToText(required(r, "MedicareType"));
    m.ISOFormCode = db::variantToText(required(r, "ISOCode"));
    // boolOf alone would read a null as false, so the null is refused first.
    required(r, "HolidayMarkUp");
    m.HolidayMarkUp = boolOf(r, "HolidayMarkUp");
    m.SupExamID = db::variantToText(required(r, "SupplementalExamID"));
    m.SupExam = db::variantToText(required(r, "SupplementalExam"));
    m.ConversionFactor = numberOf(required(r, "ConversionFactor"));
    m.cuUnit = db::variantToText(required(r, "cuUnit"));
    m.siUnit = db::variantToText(required(r, "siUnit"));
    m.DescriptiveMaxValue = db::variantToText(required(r, "DescriptiveMaxValue"));
    m.DescriptiveMinValue = db::variantToText(required(r, "DescriptiveMinValue"));
    m.AdditionalDescription = db::variantToText(required(r, "AdditionalDescription"));
    m.MaleMinValue = numberOf(required(r, "MaleMinValue"));
    m.MaleMaxValue = numberOf(required(r, "MaleMaxValue"));
    m.FeMaleMinValue = numberOf(required(r, "FeMaleMinValue"));
    m.FeMaleMaxValue = numberOf(required(r, "FeMaleMaxValue"));
    m.PromptData = db::variantToText(required(r, "PromptData"));
    m.PromptData2 = db::variantToText(required(r, "PromptData2"));
    m.Remarks = db::variantToText(required(r, "Remarks"));
    m.FormType = db::variantToText(required(r, "FormType"));
    m.ValueType = db::variantToText(required(r, "ValueType"));
    m.ResultName = db::variantToText(required(r, "ResultName"));
    m.EditNurseRequest = r.text(L("EditNurseRequest"));
    m.PathoSelection = r.text(L("PathoSelection"));
    m.WithReagent = r.text(L("WithReagent")).isEmpty() ? false : boolOf(r, "WithReagent");
    m.MarkupPercentage = plainDecimalText(required(r, "MarkupPercentage"));
    bool ok = false;
    // The quantity must be a whole number that fits 16 bits: 32767 passes, while 32768 and "12.5"
    // raise the error. Writing the number back as text also drops leading zeros, "007" becoming
    // "7".
    const int maxQty = db::variantToText(required(r, "MaxQty")).trimmed().toInt(&ok);
    if (!ok || maxQty < -32768 || maxQty > 32767)
        throw db::DbError(QStringLiteral("Overflow: the maximum quantity %1 is out of range.").arg(r.text(L("MaxQty"))));
    m.MaxQty = QString::number(maxQty);
    m.ResultWholePage = r.text(L("WholePage"));
    m.DefaultValue = r.text(L("DefaultValue"));
    m.Operator = db::variantToText(required(r, "Operator"));
    m.ThresholdValue = r.text(L("ThresholdValue"));
    // The stored breakdown flag, which the editor shows and writes back.
    m.Detail = rs.hasColumn(L("Detail")) ? boolOf(r, "Detail") : false;
    return m;
}

void clsLoadExam::LoadExam(const QString& examCode)
{
    // Whatever happens below, the record never keeps another exam's values.
    m_found = false;
    d = Members();
    if (!m_connection)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    const db::Recordset rs = m_connection->call(QStringLiteral("sp_LabLoadExamEntry"), {examCode});
    // An unknown code is no error: the record stays empty and m_found stays false.
    if (rs.isEmpty())
        return;
    d = fromRow(rs);
    m_found = true;
}

// Fetches many exams in one call, with each code as its own argument. Codes the procedure returns
// no row for are absent from the result, so callers must test for the key; one row that fromRow
// refuses ends the whole batch with an exception.
QHash<QString, clsLoadExam> clsLoadExam::LoadExams(const db::ConnectionPtr& connection, const QStringList& examCodes)
{
    QHash<QString, clsLoadExam> records;
    if (examCodes.isEmpty())
        return records;
    const db::ConnectionPtr c = connection ? connection : modMain().Connection;
    if (!c)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    QVariantList codes;
    for (const QString& code : examCodes)
        codes << code;
    const db::Recordset rs = c->call(QStringLiteral("sp_LabLoadExamEntries"), codes);
    for (int i = 0; i < rs.rowCount(); ++i) {
        clsLoadExam exam(c);
        // fromRow reads only a first row, so row i is wrapped in a recordset of its own with the
        // same columns.
        exam.d = fromRow(db::Recordset(rs.columns(), {rs.rawRow(i)}));
        exam.m_found = true;
        // The key is trimmed, though the record's ExamID is not, so look-ups need a trimmed code.
        // A later row with the same key replaces the earlier one.
        records.insert(exam.d.ExamID.trimmed(), exam);
    }
    return records;
}

// Every caller gets the same object, so loading another exam through it changes what all holders
// of the reference see.
clsLoadExam& SharedLoadExam()
{
    ModMain& m = modMain();
    if (!m.LoadExam)
        m.LoadExam = std::make_shared<clsLoadExam>(m.Connection);
    return *m.LoadExam;
}

// Kept apart from SharedLoadExam, so that loading a surcharge exam leaves the exam loaded there
// untouched.
clsLoadExam& SharedSurchargeExam()
{
    ModMain& m = modMain();
    if (!m.SurchargeExam)
        m.SurchargeExam = std::make_shared<clsLoadExam>(m.Connection);
    return *m.SurchargeExam;
}

} // namespace lab
