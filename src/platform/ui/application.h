#pragma once

#include <QApplication>

namespace lab::ui {

// The program's application object. Every event the windows are given
// passes it: a failure that escapes a command (a statement that failed and
// that no window caught) ends there, never in the toolkit, which would end
// the program and lose what the user had typed and charged. The user is told
// in words which command failed and why; the window stays as it was, open
// and usable, and what was typed or clicked after the command (meant to
// follow it) is given up in words. The failure and its statement go to the
// log.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The words said for a command that failed: which command (a button's or
// menu item's caption, else its window's title) and why.
QString commandFailureText(const QObject* receiver, const QString& why);

} // namespace lab::ui
