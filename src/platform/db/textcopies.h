#pragma once

// Columns whose limits their names do not tell: a column that receives
// copies of other columns keeps at least what they keep, so that a copied
// value is never refused for a length nobody typed; a column of free text
// whose name reads short keeps what its box lets a person type. A limit is
// the program's rule, not the engine's: changing one changes no table.

#include "platform/db/schema.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lab::db {

// What stands between values written side by side into one column (" - ").
constexpr int kJoinLength = 3;

// `into` ("DATABASE.table.Column") receives the values of each entry of
// `from` as they stand: one column, or several written side by side,
// joined by "+" ("DB.t.Low + DB.t.High").
struct TextCopy {
    QString into;
    QStringList from;
};

// A text column that keeps `length` characters, whatever its name says.
struct TextLength {
    QString column;  // "DATABASE.table.Column"
    int length = 0;
};

// Declares the schema's text limits (as declareTextLimits) with these
// lengths set and the receiving columns widened to their copies. A column
// in an index keeps no more than an index entry holds, whatever it receives.
void declareTextLimits(const QList<Table>& tables, const QList<TextLength>& lengths, const QList<TextCopy>& copies);

// What an entry of TextCopy::from brings: the sum of its columns' limits
// and what stands between them; -1 when one is no declared text column.
int copiedLength(const QString& entry);

} // namespace lab::db
