// The X side of the catcher: the X server's events, seen before the
// toolkit reads them.
#include "platform/ui/blockedkeys.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/xkbkeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace lab::ui {

namespace {

// Whether a modal window other than the window blocks it: the toolkit drops
// the keys it is given.
QWidget* blockedBy(QWindow* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || !modal || !modal->isVisible() || !modal->windowHandle() || window == modal->windowHandle())
        return nullptr;
    for (const QWindow* w = window; w; w = w->transientParent())
        if (w == modal->windowHandle())
            return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return modal->isAncestorOf(w) ? nullptr : modal;
    return nullptr;
}

// A window of the program shown that can take the keys, other than (and
// not inside) `except`: a modal one first, else one standing alone (the
// main window) before a dialog.
QWidget* shownWindowForKeys(const QWidget* except = nullptr)
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == except || !w->isVisible() || !w->isEnabled() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip
            || w->windowType() == Qt::SplashScreen || w->testAttribute(Qt::WA_ShowWithoutActivating) || (except && except->isAncestorOf(w)))
            continue;
        if (w->isModal())
            return w;
        if (!found || (found->parentWidget() && !w->parentWidget()))
            found = w;
    }
    return found;
}

// The window of the program that takes the keys now or next (the one they
// are handed back to while nothing has them between two windows), else a
// window shown.
QWidget* keysOwner()
{
    if (QWidget* next = windowTakingKeysNext())
        return next;
    return shownWindowForKeys();
}

// Keys the toolkit has read from the X server and not yet given to a window:
// it gives what it read together only once it has read it all. A key read
// with one that gives a command reaches its window after the command has
// run, when a window the command opened may block it, and the toolkit
// drops it unseen.
struct OnItsWay {
    QPointer<QWidget> window;
    TypedKey key;
};
QList<OnItsWay>& onTheirWay()
{
    static QList<OnItsWay> keys;
    return keys;
}

void noteOnItsWay(QWidget* window, const TypedKey& key) { onTheirWay().append({window, key}); }

class Catcher : public QAbstractNativeEventFilter {
public:
    explicit Catcher(std::function<void(QWidget*, const TypedKey&)> take) : m_take(std::move(take)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & ~0x80;
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
            noteKeyboardChange(x11->connection(), event);
        // A release goes nowhere: the press it ends was given already.
        if (kind != XCB_KEY_PRESS)
            return false;
        const auto* k = static_cast<const xcb_key_press_event_t*>(message);
        // Where the toolkit gives it: the window it counts as having the
        // keys, or the one the X server gave it to (the toolkit's own
        // record of the X focus lags behind either while the keys move
        // between windows); blocked either way, the key is the modal
        // window's.
        QWindow* given = nullptr;
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == k->event)
                given = w;
        QWidget* modal = blockedBy(QGuiApplication::focusWindow());
        if (!modal)
            modal = blockedBy(given);
        QWidget* passedTo = nullptr;  // the window the toolkit gives it to, when it is passed on
        if (!modal) {
            // A key the X server gave a window that has closed meanwhile (the
            // window the user typed into a moment before it went, or one the
            // X server handed the keys while they moved between windows): the
            // toolkit finds no window to give it to and drops it. It is the
            // keys' next owner's.
            QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : given;
            if (given && target && target->isVisible()) {
                QWidget* shown = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == target)
                        shown = w;
                // Given to a window before the toolkit has heard that it has
                // the keys (the window over it has just closed): no window
                // is active, so a mnemonic or shortcut would find none and
                // be lost. It waits until the window has them.
                const bool beforeActive = !QGuiApplication::focusWindow() && shown && shown->windowType() != Qt::Popup
                                          && !QApplication::activePopupWidget();
                if (beforeActive)
                    modal = shown;
                else
                    passedTo = shown;
            } else {
                modal = keysOwner();
            }
            if (!modal && !passedTo)
                return false;
        }
        // Read as the toolkit reads it: the keyboard's layout and the state
        // the key was typed in (NumLock for the keypad, Caps Lock, AltGr).
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        TypedKey typed;
        typed.type = QEvent::KeyPress;
        typed.time = k->time;
        if (!x11 || !readXKey(x11->connection(), k->detail, k->state, &typed))
            return false;
        if (!modal) {
            // Passed on: the toolkit gives it once it has read all that
            // came with it, by when a key read before it may have opened a
            // window over its window.
            noteOnItsWay(passedTo, typed);
            return false;
        }
        m_take(modal, typed);
        return true;
    }

private:
    std::function<void(QWidget*, const TypedKey&)> m_take;
};

} // namespace

void keyArrived(int key, quint32 time)
{
    if (time == 0)
        return;
    // The toolkit gives keys in the order read: this one and those read
    // before it have arrived, or never will. Keys read in one go may bear
    // one time (a letter and the Shift before it, on a loaded machine):
    // those read after this one are still on their way, whatever their time.
    // A key the toolkit names otherwise than the record stands for the
    // first read at its time.
    QList<OnItsWay>& keys = onTheirWay();
    qsizetype arrived = -1;
    for (qsizetype i = 0; i < keys.size() && arrived < 0; ++i)
        if (keys.at(i).key.key == key && keys.at(i).key.time == time)
            arrived = i;
    for (qsizetype i = 0; i < keys.size() && arrived < 0 && qint32(time - keys.at(i).key.time) >= 0; ++i)
        if (keys.at(i).key.time == time)
            arrived = i;
    if (arrived >= 0)
        keys.remove(0, arrived + 1);
    keys.removeIf([time](const OnItsWay& k) { return qint32(time - k.key.time) > 0; });
}

QList<TypedKey> keysOnTheirWayTo(const std::function<bool(const QWidget*)>& blocked)
{
    QList<TypedKey> taken;
    // A key whose window has gone never comes; one still on its way waits
    // for the toolkit however long the command before it worked.
    onTheirWay().removeIf([](const OnItsWay& k) { return !k.window; });
    for (qsizetype i = 0; i < onTheirWay().size();) {
        if (!blocked(onTheirWay().at(i).window)) {
            ++i;
            continue;
        }
        taken.append(onTheirWay().at(i).key);
        onTheirWay().removeAt(i);
    }
    return taken;
}

void catchKeysOfBlockedWindows(std::function<void(QWidget* modal, const TypedKey& key)> take)
{
    static Catcher* catcher = nullptr;
    if (catcher || !qApp || !qApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    catcher = new Catcher(std::move(take));
    qApp->installNativeEventFilter(catcher);
}

} // namespace lab::ui
