#pragma once

// What the result-format and normal-value editors share on screen: the
// "ERROR" message of a failed command, the save that shows it, and the rule
// that turns a typed apostrophe into a back-quote anywhere in the window
// (grid cells included).

#include "platform/db/dberror.h"

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace lab::formats {

// "ERROR" followed by the description, OK only, no title of its own.
void showEditorError(const db::DbError& e, QWidget* parent);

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
