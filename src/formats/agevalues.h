#pragma once

// Normal values by age: the age rows of an exam, each an age text with its
// range in SI units, the same range in conventional units, the factor
// between them, an operator and a status. Every value is stored as typed.

#include "platform/db/connection.h"

#include <QList>
#include <QStringList>

namespace lab::formats {

// The age editor's grid, 14 columns: AgeCode, Age, MinValue, MaxValue,
// RangeValue, Unit, ConvMinValue, ConvMaxValue, ConvRangeValue,
// ConversionFactor, Conv Unit, Operator, Status, Index (SortOrder, shown and
// never sent).
constexpr int kAgeEntryColumns = 14;
const QStringList& ageEntryHeadings();
const QList<int>& ageEntryWidths();  // twips

// The rows of an exam (Lab_BF_SearchAgeNValues): AgeCode, ExamID, Age,
// MinValue, MaxValue, RangeValue, Unit, ConvMinValue, ConvMaxValue,
// ConvRangeValue, ConvFactor, ConvUnit, Operator, Status, SortOrder.
db::Recordset listAgeValues(db::Connection& c, const QString& examCode);

// A listed row as the grid's 14 cells.
QStringList ageEntryFromListRow(const db::Row& listed);

// The 14 values Lab_BF_SaveAgeNValues takes for one grid row, in order:
// AgeCode, the exam, Age, MinValue, MaxValue, Unit, ConvMinValue,
// ConvMaxValue, factor, conventional unit, Operator, Status, RangeValue,
// ConvRangeValue.
QVariantList ageSaveValues(const QStringList& entry, const QString& examCode);

// Whether a grid row is saved: only a row with an age that is not blank.
bool ageRowIsSaved(const QStringList& entry);

// Why a save of these grid rows under the exam is refused; empty when it
// may go ahead.
QString ageSaveProblem(const QString& examCode, const QList<QStringList>& entries);

// Saves the grid rows that have an age, in grid order, in one transaction
// (a new row, "0" or an empty AgeCode, takes its code inside it). Throws
// DbError, writing nothing, when refused or when a row fails.
void saveAgeValues(db::Connection& c, const QString& examCode, const QList<QStringList>& entries);

// The age groups of an exam that the age-group search (kind 10) offers:
// all for an empty text, else the group of that code and those whose age
// begins with the text, taken literally. Columns AgeCode, Age.
db::Recordset searchAgeGroupsToPick(db::Connection& c, const QString& examCode, const QString& text);

// The one-row editor: an age, a minimum, a maximum, a unit and a status;
// the conventional values of the row are left as they are.
struct SingleNormalValue {
    QString code;  // the row's AgeCode; ignored for a new row
    QString examCode;
    QString age, minValue, maxValue, unit;
    bool active = true;
};

// The code the one-row editor shows for a new row: one more than the
// largest stored. Not reserved: the save takes its own.
QString nextAgeCode(db::Connection& c);

// Saves one row with its log line "BUILD NORMAL VALUES <code>" and answers
// its code; a new row takes its code inside the save. Throws DbError,
// writing nothing.
QString saveSingleNormalValue(db::Connection& c, const SingleNormalValue& v, bool isNew, const QString& employeeCode);

} // namespace lab::formats
