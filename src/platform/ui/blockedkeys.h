#pragma once

#include <QEvent>
#include <QString>
#include <functional>

class QWidget;

namespace lab::ui {

// A key as the user typed it.
struct TypedKey {
    QEvent::Type type = QEvent::KeyPress;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Without a window manager the X server gives the keys to the window that
// last asked for them: a window that has just opened over another has them
// only a moment after it shows. A key typed in that moment reaches the
// window beneath, which the new (modal) window blocks, and the toolkit
// drops it before any filter sees it. The catcher takes such a key from the
// X server's stream first and hands it to `take` with the modal window the
// user typed into; the toolkit never sees it. Nothing happens on another
// platform than X. A key the X server gave a window that has closed by the
// time it is read (the toolkit drops it too) is caught the same way, for the
// window that takes the keys next: the modal or active one, else the main
// window. Under a window manager, a window of the program that closes with
// the keys hands them to the window behind it itself, so that nothing typed
// meanwhile goes to no window at all.
void catchKeysOfBlockedWindows(std::function<void(QWidget* modal, const TypedKey& key)> take);

} // namespace lab::ui
