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
    quint32 time = 0;  // the X server's time of the key (0: not known)
};

// Set on a window as it shows: the X server's time then (serverTimeNow()).
// A key the X server timed before it was typed before the window showed:
// the catcher below hands it to `take` with that window, never to it.
inline constexpr char kShownAtServerTime[] = "labShownAtServerTime";

// The X server's time now (a round trip on a link of its own); 0 off X.
quint32 serverTimeNow();

// Whether a key the X server timed `keyTime` was typed before the window
// showed (its kShownAtServerTime).
bool typedBeforeShown(quint32 keyTime, const QWidget* window);

// The window that takes the keys once `closing` has gone: its parent's,
// else the one it was opened over, else a modal window beneath or the main
// window.
QWidget* windowBehind(const QWidget* closing);

// A key the toolkit gives a window, its X server's time: the keys read
// before it are no longer on their way.
void keyArrived(quint32 time);

// The keys the catcher passed on to the toolkit that it has not yet given
// (it gives what it read together once it has read it all) and that go to a
// window `blocked` says a window opened since blocks: the toolkit would drop
// them. They are taken from the catcher's record, in the order typed.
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
// window. And a key typed before a window
// marked with kShownAtServerTime showed, read only once it shows, is handed
// to `take` with that window too; so is a key given to a window of the
// program while none is active yet (the toolkit would find no mnemonic for
// it). The keys it passes on are recorded until the toolkit gives them
// (keysOnTheirWayTo).
void catchKeysOfBlockedWindows(std::function<void(QWidget* modal, const TypedKey& key)> take);

} // namespace lab::ui
