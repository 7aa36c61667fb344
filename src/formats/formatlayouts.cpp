/*
 * Maps a format number to an entry layout and moves an exam's values through it.
 * formatFieldsFromExam copies the record into text fields, layoutValues picks what each column
 * shows, collectFormatFields checks the edited cells and puts them back, and formatSaveValues
 * orders the result for the save procedure. The columns tie these steps together: each one names
 * the field it shows and the field it collects. Fields without a column in the layout pass through
 * unchanged, so a save sends them back as they were read.
 */
#include "formats/formatlayouts.h"
#include "catalogue/clsloadexam.h"

#include <QLocale>
#include <QRegularExpression>

namespace lab::formats {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

using F = FormatField;

// An editable column shows and collects the same field, so an untouched text cell goes back as it
// came.
LayoutColumn col(const char* heading, int width, F field, NumberKind number = NumberKind::Text)
{
    return {L(heading), width, false, field, field, number};
}

// Both fields are None: the cell starts empty and the save skips it, whatever it holds.
LayoutColumn locked(const char* heading, int width)
{
    return {L(heading), width, true, F::None, F::None, NumberKind::Text};
}

} // namespace

// Reuses the const lookup; the cast only takes off the const added on this line. Do not write
// through None, because it answers the one static string that other lookups of None share.
// collectFormatFields skips such columns for this reason.
QString& FormatFields::operator[](FormatField f)
{
    return const_cast<QString&>(static_cast<const FormatFields&>(*this)[f]);
}

const QString& FormatFields::operator[](FormatField f) const
{
    static const QString none;
    switch (f) {
    case F::DescriptiveMinValue: return DescriptiveMinValue;
    case F::DescriptiveMaxValue: return DescriptiveMaxValue;
    case F::AdditionalDescription: return AdditionalDescription;
    case F::MaleMinValue: return MaleMinValue;
    case F::MaleMaxValue: return MaleMaxValue;
    case F::FeMaleMinValue: return FeMaleMinValue;
    case F::FeMaleMaxValue: return FeMaleMaxValue;
    case F::cuUnit: return cuUnit;
    case F::siUnit: return siUnit;
    case F::ConversionFactor: return ConversionFactor;
    case F::PromptData: return PromptData;
    case F::Remarks: return Remarks;
    case F::PromptData2: return PromptData2;
    case F::DefaultValue: return DefaultValue;
    case F::Operator: return Operator;
    case F::None: break;
    }
    return none;
}

// The 'f' format avoids exponents, and the shortest precision keeps just the digits needed to read
// the same double back, so 0.1 gives "0.1". A negative zero would come out as "-0" and is turned
// into "0".
QString numberText(double value)
{
    QString t = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (t == QLatin1String("-0"))
        t = L("0");
    return t;
}

FormatFields formatFieldsFromExam(const clsLoadExam& e)
{
    FormatFields f;
    f.DescriptiveMinValue = e.DescriptiveMinValue();
    f.DescriptiveMaxValue = e.DescriptiveMaxValue();
    f.AdditionalDescription = e.AdditionalDescription();
    f.MaleMinValue = numberText(e.MaleMinValue());
    f.MaleMaxValue = numberText(e.MaleMaxValue());
    f.FeMaleMinValue = numberText(e.FeMaleMinValue());
    f.FeMaleMaxValue = numberText(e.FeMaleMaxValue());
    f.cuUnit = e.cuUnit();
    f.siUnit = e.siUnit();
    f.ConversionFactor = numberText(e.ConversionFactor());
    f.PromptData = e.PromptData();
    f.Remarks = e.Remarks();
    f.PromptData2 = e.PromptData2();
    f.DefaultValue = e.DefaultValue();
    f.Operator = e.Operator();
    f.FormType = e.FormType();
    f.ValueType = e.ValueType();
    return f;
}

// A text that is no whole number answers 0, which has no case in formatLayout and so gives a
// layout without panel or columns.
int layoutNumber(const QString& formatCode)
{
    bool ok = false;
    const int n = formatCode.trimmed().toInt(&ok);
    return ok ? n : 0;
}

FormatLayout formatLayout(int layout)
{
    FormatLayout l;
    l.code = layout;
    switch (layout) {
    case 1:
        l.panel = FormatPanel::Grid;
        l.columns = {col("MaleMinValue", 2000, F::MaleMinValue, NumberKind::Limit),
                     col("MaleMaxValue", 2000, F::MaleMaxValue, NumberKind::Limit),
                     col("FemaleMinValue", 2000, F::FeMaleMinValue, NumberKind::Limit),
                     col("FemaleMaxValue", 2000, F::FeMaleMaxValue, NumberKind::Limit), col("Unit", -1, F::cuUnit)};
        break;
    case 4:
    case 6:
        l.panel = FormatPanel::TwoColumn;
        l.columns = {col("Column A", -1, F::PromptData), col("Column B", -1, F::PromptData2)};
        break;
    case 5:
    case 45:
        l.panel = FormatPanel::CutOff;
        l.columns = {col("Rate Note", -1, F::cuUnit), col("Cut-Off Value", -1, F::DefaultValue)};
        break;
    case 7:
        l.panel = FormatPanel::Grid;
        l.columns = {col("Male", 3000, F::DescriptiveMinValue), col("Female", 3000, F::DescriptiveMaxValue),
                     col("Unit", 3000, F::cuUnit)};
        break;
    case 8:
        // "SI Unit" is the exam's cuUnit and "C. Unit" its siUnit: the stored
        // data follows this pairing both ways.
        l.panel = FormatPanel::Grid;
        l.columns = {col("MaleMinValue", 1600, F::MaleMinValue, NumberKind::Limit),
                     col("MaxValue", 1600, F::MaleMaxValue, NumberKind::Limit),
                     col("FemaleMinValue", 1600, F::FeMaleMinValue, NumberKind::Limit),
                     col("MaxValue", 1600, F::FeMaleMaxValue, NumberKind::Limit), col("SI Unit", -1, F::cuUnit),
                     col("Factor", -1, F::ConversionFactor, NumberKind::Factor), col("C. Unit", -1, F::siUnit),
                     col("Operator", -1, F::Operator)};
        break;
    case 9:
        // Defines no columns: it shows no panel and keeps every field as read.
        break;
    case 10:
        l.panel = FormatPanel::Grid;
        l.columns = {locked("MaleValue", -1), locked("FeMaleValue", -1), col("Unit", -1, F::cuUnit)};
        break;
    case 11:
        // "SI" is DescriptiveMinValue with its unit in cuUnit; "Conventional"
        // DescriptiveMaxValue with its unit in siUnit.
        l.panel = FormatPanel::Grid;
        l.columns = {col("SI", -1, F::DescriptiveMinValue), col("Conventional", -1, F::DescriptiveMaxValue),
                     col("Unit", -1, F::cuUnit), col("Unit", -1, F::siUnit),
                     col("Conversion Factor", -1, F::ConversionFactor, NumberKind::Factor), col("Operator", -1, F::Operator)};
        break;
    case 13:
        // The unit cell shows the stored unit, so that an unchanged save
        // keeps it.
        l.panel = FormatPanel::Grid;
        l.columns = {locked("Result", 3000), col("Unit", 3000, F::cuUnit), locked("Remarks", 3000)};
        break;
    case 42:
        l.panel = FormatPanel::Threshold;
        break;
    default:
        break;
    }
    return l;
}

// The texts follow the column order, so index i means the same column here and in the cells given
// to collectFormatFields.
QStringList layoutValues(const FormatLayout& layout, const FormatFields& fields)
{
    QStringList v;
    for (const LayoutColumn& c : layout.columns)
        v << fields[c.shows];
    return v;
}

QString numberProblem(const QString& text, NumberKind kind, const QString& heading)
{
    if (kind == NumberKind::Text)
        return QString();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Please type a number under %1.").arg(heading);
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    // Both digit groups may be empty in the pattern, so "5." and ".5" pass. The second test
    // refuses a lone "." or sign, which has no digits at all.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return QStringLiteral("%1 under %2 is not a number.").arg(t, heading);
    const int scale = kind == NumberKind::Limit ? 4 : 6;
    if (m.captured(2).size() > scale)
        return QStringLiteral("%1 keeps at most %2 decimals.").arg(heading).arg(scale);
    // Both kinds keep 18 digits in total, so a limit may have 14 before the point and a factor 12.
    // Leading zeros are dropped before counting: "0007" counts as one digit.
    QString whole = m.captured(1);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > 18 - scale)
        return QStringLiteral("%1 under %2 is too large.").arg(t, heading);
    return QString();
}

QString collectFormatFields(const FormatLayout& layout, const QStringList& cells, FormatFields& fields)
{
    // Works on a copy, so that a problem in a later column leaves the caller's fields untouched,
    // even for the columns already taken.
    FormatFields taken = fields;
    for (int i = 0; i < layout.columns.size(); ++i) {
        const LayoutColumn& c = layout.columns.at(i);
        if (c.collects == F::None)
            continue;
        // A missing cell reads as empty: it clears a text field but is refused in a number column.
        const QString cell = cells.value(i);
        // The column number tells equal headings apart: layout 8 has "MaxValue" twice, as columns
        // 2 and 4.
        const QString problem = numberProblem(cell, c.number, QStringLiteral("\"%1\" (column %2)").arg(c.heading).arg(i + 1));
        if (!problem.isEmpty())
            return problem;
        taken[c.collects] = c.number == NumberKind::Text ? cell : cell.trimmed();
    }
    fields = taken;
    return QString();
}

// The order must match the procedure's parameters. The pair comes from the arguments, which carry
// the picked format; the FormType and ValueType inside the fields are not sent.
QVariantList formatSaveValues(const QString& examCode, const QString& formType, const QString& valueType,
                              const FormatFields& f, const QString& employeeCode)
{
    return {examCode.trimmed(), formType.trimmed(), valueType.trimmed(), f.DescriptiveMinValue, f.DescriptiveMaxValue,
            f.AdditionalDescription, f.MaleMinValue, f.MaleMaxValue, f.FeMaleMinValue, f.FeMaleMaxValue, f.cuUnit, f.siUnit,
            f.ConversionFactor, f.PromptData, f.Remarks, f.PromptData2, f.DefaultValue, f.Operator, employeeCode};
}

} // namespace lab::formats
