#pragma once

// Saving an exam's result format: its format fields, and with them its
// threshold and its coded entry layout when their panels show, as one
// transaction. Also the threshold's cut-off choices and the stored threshold
// and coded layout of an exam.

#include "formats/formatlayouts.h"
#include "platform/db/connection.h"

#include <QList>
#include <optional>

namespace lab::formats {

// One entry of the cut-off list: its code and the text the list shows
// (code, hyphen, value, 100 blanks, code; without hyphen and value when the
// value is null).
struct CutOffChoice {
    QString code;
    QString text;
};
QString cutOffChoiceText(const QString& code, const QString& value, bool valueIsNull);
QList<CutOffChoice> loadCutOffChoices(db::Connection& c);

struct StoredThreshold {
    QString value;       // the threshold text
    QString cutOffCode;  // the cut-off chosen with it
};
// The exam's stored threshold, or nothing.
std::optional<StoredThreshold> loadThreshold(db::Connection& c, const QString& examCode);

struct CodedFormat {
    QString text;
    bool halfSheet = false;
};
// The exam's stored coded layout, or nothing.
std::optional<CodedFormat> loadCodedFormat(db::Connection& c, const QString& examCode);

struct ExamFormatSave {
    QString examCode;
    QString formatCode;  // the picked format's number; empty when none was picked
    QString formType;    // the picked format's pair
    QString valueType;
    FormatFields fields;
    QString employeeCode;
    std::optional<StoredThreshold> threshold;  // saved when its panel shows
    std::optional<CodedFormat> codedFormat;    // saved when its panel shows
};

// Refusals before anything is written; empty when the save may go ahead.
QString examFormatProblem(const ExamFormatSave& s);

// Writes the format fields, then the threshold, then the coded layout, in
// one transaction. Throws DbError (writing nothing) when refused
// (examFormatProblem) or when the database fails.
void saveExamFormat(db::Connection& c, const ExamFormatSave& s);

} // namespace lab::formats
