#pragma once

#include <QEvent>
#include <QList>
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
    quint32 time = 0;  // the X server's time of the key, its place in the order typed (0: not known)
};

// A key the toolkit gives a window, with its X server's time: it and the
// keys read before it are no longer on their way.
void keyArrived(int key, quint32 time);

// The keys the catcher passed on to the toolkit that it has not yet given
// (it gives what it read together once it has read it all) and that go to a
// window `blocked` says a window opened since blocks: the toolkit would drop
// them. They are taken from the catcher's record, in the order typed. A key
// stays in the record until the toolkit gives it (or a key read after it)
// or its window is gone, however long the program works meanwhile.
QList<TypedKey> keysOnTheirWayTo(const std::function<bool(const QWidget*)>& blocked);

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
// window. A key given to a window of the program while none is active yet
// is handed to `take` with that window too (the toolkit would find no
// mnemonic for it). The keys it passes on are recorded until the toolkit gives them
// (keysOnTheirWayTo).
void catchKeysOfBlockedWindows(std::function<void(QWidget* modal, const TypedKey& key)> take);

} // namespace lab::ui
