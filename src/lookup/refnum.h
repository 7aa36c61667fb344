#pragma once

// The rules of the charge-slip number picker (frmRefNumSearch), apart from
// its window: which mode a typed text searches in, which column holds the
// patient's name, and the list's column widths.

#include <QList>
#include <QString>

namespace lab::lookup {

// True when at least one character of the text is a digit.
bool HasNumeric(const QString& text);
// The first argument of sp_Lab_Get_RefNum for a search kind and text: a text
// with a digit searches by number ("7" for kind "5", "8" for kind "6", "4"
// otherwise); any other text by name, the mode being the kind itself.
QString refNumMode(const QString& kind, const QString& text);
// The list column holding the patient's name: 2 for kinds "5" and "6", else 1.
int refNumNameColumn(const QString& kind);
// Column widths in twips, by column from 0.
QList<int> refNumColumnWidths(const QString& kind);

} // namespace lab::lookup
