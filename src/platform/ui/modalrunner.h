#pragma once

#include <functional>

class QWidget;
class QDialog;

namespace lab::ui {

// Opening a window modally goes through here; nothing else calls exec().
// Production runs the window's own event loop until it closes. Tests install
// a handler that acts inside the window (fills boxes, clicks buttons) and
// closes it; the handler's answer is what runModal returns.
using ModalHandler = std::function<int(QWidget* window)>;

// Shows the window modally and waits until it is hidden. Answers the dialog's
// result for a QDialog, 0 for another window.
int runModal(QWidget* window);

// Installs a handler for the next modal windows (a stack: the handler set
// last answers first). While no handler is set, windows run for real.
void pushModalHandler(ModalHandler handler);
void popModalHandler();

// Installs a handler for the life of the object (tests).
class ScopedModalHandler {
public:
    explicit ScopedModalHandler(ModalHandler handler) { pushModalHandler(std::move(handler)); }
    ~ScopedModalHandler() { popModalHandler(); }
    ScopedModalHandler(const ScopedModalHandler&) = delete;
    ScopedModalHandler& operator=(const ScopedModalHandler&) = delete;
};

} // namespace lab::ui
