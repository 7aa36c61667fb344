#pragma once

// Reagent normal values: for an exam and one reagent kit, a general, a male
// and a female range, the SI and conventional units with the factor between
// them (stored as typed, never applied), a status and the result format
// that applies.

#include "platform/db/connection.h"

#include <QStringList>

namespace lab::formats {

// The 17 columns of the editor's list and entry grid (headings, widths in
// twips; the entry grid locks columns 0 to 3). The last three show the
// record's format and are never read back from the grid.
constexpr int kReagentValueColumns = 17;
const QStringList& reagentValueHeadings();
const QList<int>& reagentValueWidths();  // 0 hides; -1 the grid's default

// An exam's records (Lab_BF_SearchReagentNValues), read by position:
// 0 Code, 1 ExamCode, 2 ReagentCode, 3 the reagent's name, 4 to 12 the
// values, 13 Status, 14 FormType, 15 ValueType, 16 FormCode.
db::Recordset listReagentValues(db::Connection& c, const QString& examCode);

struct ReagentValueRecord {
    QString code;  // ignored for a new record
    QString examCode;
    QString reagentCode;
    // MinValue, MaxValue, MaleMinValue, MaleMaxValue, FemaleMinValue,
    // FemaleMaxValue, SI unit, conventional unit, factor.
    QStringList values;
    bool active = true;
    QString formType, valueType, formCode;
};

// The 17 values of Lab_BF_SaveReagentNValues, in order (the code "0" for a
// new record).
QVariantList reagentValueSaveValues(const ReagentValueRecord& r, bool isNew, const QString& employeeCode);

// Why the record cannot be saved; empty when it may.
QString reagentValueProblem(const ReagentValueRecord& r);

// The code the editor shows for a new record; not reserved.
QString nextReagentValueCode(db::Connection& c);

// Saves the record with its log line "BUILD REAGENT VALUES <code>" and
// answers its code; a new record takes its code inside the save. Throws
// DbError, writing nothing.
QString saveReagentValue(db::Connection& c, const ReagentValueRecord& r, bool isNew, const QString& employeeCode);

} // namespace lab::formats
