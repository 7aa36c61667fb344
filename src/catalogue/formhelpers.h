#pragma once

// Small pieces the catalogue's windows share: the embossed heading, the
// apostrophe and upper-case rules of typed text, and Enter-key actions.

#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace lab::catalogue {

// The window's heading label (lblHeader_0), drawn with a raised look.
QLabel* makeHeader(QWidget* parent, const QString& text);

// A typed apostrophe arrives as a back-quote, as the hospital's stored data
// has it; with upper set every typed letter arrives as a capital.
void guardTyping(QLineEdit* box, bool upper = false);

// Runs the action when Enter or Return is pressed in the widget; the key
// goes no further.
void onEnter(QWidget* widget, std::function<void()> action);

// Drops every typed key but the digits 0 to 9 and Backspace (the cursor
// keys still move).
void digitsOnly(QLineEdit* box);


// Runs the action when the widget loses the focus.
void onFocusOut(QWidget* widget, std::function<void()> action);

} // namespace lab::catalogue
