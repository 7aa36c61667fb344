#pragma once

// A multi-line box keeps no more than the column it is saved to: typing or
// pasting past that stops at the limit, and a line under the box's text
// says how much it keeps until the user next changes the text, so that a
// save is never refused for a length nobody could see and nothing is left
// out without a word that can be read.

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace lab::ui {

// Holds `box` to what `column` of `table` keeps ("LABORATORY..tbX",
// "Remarks"), or to `atMost` characters when the window keeps fewer.
void holdToColumn(QPlainTextEdit* box, const QString& table, const QString& column, int atMost = 0);

// The column a box was held to ("LABORATORY..tbX.Remarks"), empty for a box
// that was not; and the most characters it takes (0: not held).
QString heldColumn(const QWidget* box);
int heldLength(const QWidget* box);

// What a held box says (its line "lblBoxFull") when typing or pasting
// reaches its limit.
QString boxFullText(int characters);

} // namespace lab::ui
