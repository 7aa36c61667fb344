#pragma once

#include "platform/db/schema.h"

#include <QString>
#include <QVariantList>

namespace lab::db {

// The most characters a text column keeps, by what it holds: a code (a key,
// a number, an ID) is short, a name or a short value longer, a remark, a
// report or a result longest. A column in an index keeps at most what an
// index entry holds on either engine, whatever the characters are. Every
// saved text is held to its column's length in one place (refusedValues,
// which the connection asks before each statement), so that the same text is
// kept or refused alike on both engines, and never cut.
constexpr int kCodeLength = 60;
constexpr int kNameLength = 200;
constexpr int kLongTextLength = 8000;
constexpr int kIndexedLength = 600;

// The calendar a date may lie in: earlier or later dates are typing errors,
// and an end of "9999-12-31" would not compare with stored dates alike on
// both engines.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

// Takes the lengths of the text columns of the schema (and which columns are
// a table's name, which may not be empty). Opening or creating the databases
// declares them; the last declaration holds.
void declareTextLimits(const QList<Table>& tables);
// The most characters `column` of `table` keeps; 0 when it is not a declared
// text column. The table may be written "LABORATORY..tbX" or "tbX".
int textLimit(const QString& table, const QString& column);

// The refusal of a statement's values before it runs ("" when they may go):
// a text that an INSERT or UPDATE writes into a column that cannot keep it
// whole, an empty name where the table needs a name, a date outside the
// calendar. Names the field and the limit, and quotes only the start of
// what was typed.
QString refusedValues(const QString& sql, const QVariantList& params);

// The same test for one date: "" when it lies in the calendar.
QString refusedDate(const QDate& date, const QString& field = QString());

// The engine's answer to a clash of keys (a unique index or primary key),
// told in words naming the fields; the engine's text unchanged when it is
// not such a clash.
QString keyClashInWords(const QString& engineText, const QString& nativeCode = QString());

// Typed text as a message quotes it: the first few dozen characters, and
// "…" when there was more.
QString quotedStart(const QString& text);

// A column name as a message names the field: "SpecimenID" -> "specimen ID".
QString fieldLabel(const QString& column);

} // namespace lab::db
