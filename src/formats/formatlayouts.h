#pragma once

// An exam's result format: its `format fields` as the exam record holds
// them, and the entry layouts that the format's number selects. Each layout
// says which panel shows, what each column or box of it shows of the fields
// and what the save takes back. Numbers travel as exact decimal text: a limit
// of 0.5 shows "0.5" and goes back "0.5".

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace lab {
class clsLoadExam;
}

namespace lab::formats {

enum class FormatField {
    None,
    DescriptiveMinValue,
    DescriptiveMaxValue,
    AdditionalDescription,
    MaleMinValue,
    MaleMaxValue,
    FeMaleMinValue,
    FeMaleMaxValue,
    cuUnit,
    siUnit,
    ConversionFactor,
    PromptData,
    Remarks,
    PromptData2,
    DefaultValue,
    Operator,
};

// The per-exam format values; every value as text.
struct FormatFields {
    QString DescriptiveMinValue, DescriptiveMaxValue, AdditionalDescription;
    QString MaleMinValue = QStringLiteral("0"), MaleMaxValue = QStringLiteral("0");
    QString FeMaleMinValue = QStringLiteral("0"), FeMaleMaxValue = QStringLiteral("0");
    QString cuUnit, siUnit;
    QString ConversionFactor = QStringLiteral("0");
    QString PromptData, Remarks, PromptData2, DefaultValue, Operator;
    QString FormType, ValueType;  // the exam's stored pair: only finds its format number

    QString& operator[](FormatField f);
    const QString& operator[](FormatField f) const;
    bool operator==(const FormatFields&) const = default;
};

// The fields of the exam the record loaded last.
FormatFields formatFieldsFromExam(const clsLoadExam& exam);
// A double of the exam record as plain decimal text (0.5 -> "0.5", 1e-05 ->
// "0.00001").
QString numberText(double value);

enum class FormatPanel {
    None,       // nothing shows
    Grid,       // the reference-value grid
    TwoColumn,  // two free-text columns
    CutOff,     // a rate note and a cut-off value
    Threshold,  // the threshold text and its cut-off choice
};

// The number kinds that a cell may hold: the limits keep 4 decimals, the
// conversion factor 6 (the exam master's columns).
enum class NumberKind { Text, Limit, Factor };

// One grid column, or one box of the two-column and cut-off panels.
struct LayoutColumn {
    QString heading;
    int widthTwips = -1;  // -1 leaves the grid's width
    bool locked = false;
    FormatField shows = FormatField::None;     // filled into row 1
    FormatField collects = FormatField::None;  // taken back by the save
    NumberKind number = NumberKind::Text;
};

struct FormatLayout {
    int code = 0;
    FormatPanel panel = FormatPanel::None;
    QList<LayoutColumn> columns;  // for the two-column panel: Column A, Column B;
                                  // for the cut-off panel: Rate Note, Cut-Off Value
    int rowCount = 2;             // rows of the grid, the heading row included
};

// The layout number of a format code text: the number when the text is a
// whole number, else 0.
int layoutNumber(const QString& formatCode);
// The layout of a number; an unknown number shows nothing and collects
// nothing.
FormatLayout formatLayout(int layout);

// What row 1 (or the panel's boxes) shows of the fields, one text per
// column; empty where the column shows nothing.
QStringList layoutValues(const FormatLayout& layout, const FormatFields& fields);

// Takes the cells (one per column, as the user left them) into the fields.
// Numbers are checked first: an empty or non-numeric number, or one with
// more decimals or digits than its column keeps, answers a message naming
// the column and changes nothing. Answers the empty text on success.
QString collectFormatFields(const FormatLayout& layout, const QStringList& cells, FormatFields& fields);

// Whether a text is a number that a column of that kind can keep; the
// message (naming the heading) when it is not, else empty.
QString numberProblem(const QString& text, NumberKind kind, const QString& heading);

// The 19 values of Lab_BF_SaveFormFormats in order: the exam code, the
// picked format's form type and value type, the format fields, the employee.
QVariantList formatSaveValues(const QString& examCode, const QString& formType, const QString& valueType,
                              const FormatFields& fields, const QString& employeeCode);

} // namespace lab::formats
