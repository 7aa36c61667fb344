#pragma once

// The widget-free half of the shared form utilities: key rules, the parsing
// of grid layout texts, the duplicate test of request grids and two look-ups.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lab {

// The back-quote for a typed apostrophe, any other key unchanged.
int BlockApostrophe(int keyAscii);

// The headings of FormatGridHeader: the pieces ended by "?" for columns 1 to
// count - 1; a last piece without its "?" is not a heading.
QStringList gridHeadings(int count, const QString& headings);

enum class ColumnAlign { Left, Right, Center };
// The marks "<", ">" and "^" of an alignment text, in order, one per column
// from column 0; other characters skipped.
QList<ColumnAlign> gridAlignments(const QString& text);

// A comma-separated list of twips ("3500,1000,,"): item n for column or row
// n; an empty item sets nothing (nullopt); the last item counts with or
// without its comma.
QList<std::optional<int>> twipsList(const QString& text);

// The first line r (1 .. rows - 1, r != row) whose code equals `code`
// exactly, or -1.
int findDuplicateLine(int rows, int row, const QString& code, const std::function<QString(int)>& codeOfLine);

// The result-format code of a format definition (fn_LabGetFormatCode), the
// empty text when it answers 0 or nothing. Database failures reach the caller.
QString GetFormatCode(const QString& first, const QString& second);

// Whether an exam may be charged: always when unrestricted charging is off or
// the admission is cleared for the laboratory; otherwise unless the exam
// master marks the exam restricted (Unrestricted "0" or empty). An exam that
// is not in the master passes.
bool IsUnrestrictedExam(const QString& examCode, bool unrestrictedSwitch, bool clearedForLab);

} // namespace lab
