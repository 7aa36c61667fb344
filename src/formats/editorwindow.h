#pragma once

// What the result-format and normal-value editors share on screen: the
// "ERROR" message of a failed command, the save that shows it, and the rule
// that turns a typed apostrophe into a back-quote anywhere in the window
// (grid cells included).

#include "platform/db/dberror.h"

#include <QObject>
#include <functional>

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace lab::formats {

// "ERROR" followed by the description, OK only, no title of its own.
void showEditorError(const db::DbError& e, QWidget* parent);

// The control, given its object name.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A command button that Enter in a box never presses.
QPushButton* commandButton(QWidget* parent, const char* name, const char* caption);

// The window's heading (lblHeader_0), large and bold.
QLabel* headingLabel(QWidget* parent, const QString& text);

// A read-only list of whole rows, one chosen at a time.
QTableWidget* listGrid(QWidget* parent, const char* name, int columns);

// The exam row of an editor: the label, the code box txtExamID (typed
// search text, then the picked code) and the read-only name box txtExam,
// added to the layout.
void addExamRow(QWidget* window, QBoxLayout* layout, const QString& label, QLineEdit*& codeBox, QLineEdit*& nameBox);

// The signed-in user's employee code ("" before anyone signed in).
QString signedInEmployee();

// The exam search (kind 1, "C") for the typed text: the picked exam's code
// and name go into the two boxes and the code is answered; nothing picked
// leaves the boxes as they are and answers "".
QString pickExamInto(QLineEdit* codeBox, QLineEdit* nameBox, const QString& typed);

// Runs the save; on a DbError shows it and answers false.
bool runEditorSave(QWidget* parent, const std::function<void()>& save);

// Sends a back-quote to the receiver in place of a typed apostrophe and
// answers true; answers false for any other key.
bool retypeApostrophe(QObject* receiver, QKeyEvent* key);

// Applies retypeApostrophe to every key typed into the window while it
// lives.
class ApostropheGuard : public QObject {
public:
    explicit ApostropheGuard(QWidget* window);
    ~ApostropheGuard() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* m_window;
};

} // namespace lab::formats
