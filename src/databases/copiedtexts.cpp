#include "databases/copiedtexts.h"

#include "platform/db/textlimits.h"

namespace lab::databases {

QList<db::TextLength> textLengths()
{
    return {
        // A specimen is described in free text, beside the clinical history.
        {QStringLiteral("LABORATORY.tbLabCytologyRequest.Specimen"), db::kLongTextLength},
    };
}

QList<db::TextCopy> textCopies()
{
    const auto exam = [](const char* column) { return QStringLiteral("BUILD_FILE.tbCoLabExam.") + QLatin1String(column); };
    return {
        // A saved result keeps each item's name, unit and range as the
        // catalogue gave them: the range is one descriptive value, both side
        // by side ("low - high"), or a rate note.
        {QStringLiteral("LABORATORY.tbLabResultValues.ItemID"), {exam("LabExamID")}},
        {QStringLiteral("LABORATORY.tbLabResultValues.ItemName"), {exam("LabExam")}},
        {QStringLiteral("LABORATORY.tbLabResultValues.Units"), {exam("cuUnit")}},
        {QStringLiteral("LABORATORY.tbLabResultValues.NormalRange"),
         {exam("DescriptiveMinValue") + QStringLiteral(" + ") + exam("DescriptiveMaxValue"), exam("DefaultValue")}},
        // A threshold is kept in its own table and on the exam alike.
        {QStringLiteral("BUILD_FILE.tbCoLabExam.ThresholdValue"), {QStringLiteral("LABORATORY.TBLAB_BUILDTVALUES.TValue")}},
    };
}

} // namespace lab::databases
