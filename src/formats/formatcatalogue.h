#pragma once

// The catalogue of result formats: each format is a number with a
// description and a pair of one-character codes (form type, value type).
// An exam stores only the pair; the number found back from the pair selects
// the exam's entry layout, the pair its sample print-out.

#include "platform/db/connection.h"

#include <QStringList>

namespace lab::formats {

// The codes a form type or a value type may take, in the pick lists' order:
// the empty entry, "0" to "9", "A" to "Z".
QStringList formatCodeList();

// The list of the catalogue: whole (searching false) or the formats whose
// description begins with the text, taken literally. Columns FormCode,
// Description, FormType, ValueType, Active, in that order.
db::Recordset listFormFormats(db::Connection& c, bool searching, const QString& text);

// The formats the format search (kind 7) offers for a typed text: all for
// an empty text, else the format of that number and those whose description
// begins with the text (taken literally). Columns FormCode, Description,
// FormType, ValueType.
db::Recordset searchFormatsToPick(db::Connection& c, const QString& text);

// The code a new format will be shown: one more than the largest stored
// ("1" for an empty catalogue). Not reserved: the save takes its own.
QString nextFormatCode(db::Connection& c);

// The Active column of the list: empty counts as ticked.
bool formatActiveFromText(const QString& text);

struct FormatEntry {
    QString code;         // the number, as text (ignored for a new entry)
    QString description;
    bool active = true;
    QString formType;
    QString valueType;
};

enum class FormatSaveMode {
    Existing,  // changes the format of entry.code, which must be stored
    New,       // takes the next free number inside the save
};

// Saves one format and answers its number. A new format takes the next free
// number inside the save's transaction and never changes another format;
// an edited one changes only its own number. Throws DbError, writing
// nothing, for an empty description, a number that is not a whole number
// from 1 to 32767, a number not in the catalogue, or a database failure.
QString saveFormFormat(db::Connection& c, const FormatEntry& entry, FormatSaveMode mode);

} // namespace lab::formats
