// The X side of the catcher, kept apart: Xlib's macros (KeyPress, None,
// Bool, Status) clash with the toolkit's names.
#include "platform/ui/blockedkeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#undef KeyPress
#undef KeyRelease

namespace lab::ui {

namespace {

// The key and the text the toolkit gives for the keys a user types (the
// keys of a Latin keyboard, the editing and moving keys, F1 to F35, the
// modifiers).
bool translate(KeySym sym, Qt::KeyboardModifiers modifiers, int* key, QString* text)
{
    struct Named {
        KeySym sym;
        int key;
        const char* text;
    };
    static const Named named[] = {
        {XK_Return, Qt::Key_Return, "\r"},   {XK_KP_Enter, Qt::Key_Enter, "\r"},  {XK_Tab, Qt::Key_Tab, "\t"},
        {XK_ISO_Left_Tab, Qt::Key_Backtab, ""}, {XK_Escape, Qt::Key_Escape, "\x1b"}, {XK_BackSpace, Qt::Key_Backspace, "\b"},
        {XK_Delete, Qt::Key_Delete, ""},     {XK_Insert, Qt::Key_Insert, ""},     {XK_Home, Qt::Key_Home, ""},
        {XK_End, Qt::Key_End, ""},           {XK_Left, Qt::Key_Left, ""},         {XK_Up, Qt::Key_Up, ""},
        {XK_Right, Qt::Key_Right, ""},       {XK_Down, Qt::Key_Down, ""},         {XK_Prior, Qt::Key_PageUp, ""},
        {XK_Next, Qt::Key_PageDown, ""},     {XK_Shift_L, Qt::Key_Shift, ""},     {XK_Shift_R, Qt::Key_Shift, ""},
        {XK_Control_L, Qt::Key_Control, ""}, {XK_Control_R, Qt::Key_Control, ""}, {XK_Alt_L, Qt::Key_Alt, ""},
        {XK_Alt_R, Qt::Key_Alt, ""},         {XK_Meta_L, Qt::Key_Meta, ""},       {XK_Meta_R, Qt::Key_Meta, ""},
        {XK_Super_L, Qt::Key_Super_L, ""},   {XK_Super_R, Qt::Key_Super_R, ""},   {XK_Caps_Lock, Qt::Key_CapsLock, ""},
        {XK_Num_Lock, Qt::Key_NumLock, ""},  {XK_Menu, Qt::Key_Menu, ""},
    };
    for (const Named& n : named)
        if (n.sym == sym) {
            *key = n.key;
            *text = QString::fromLatin1(n.text);
            return true;
        }
    if (sym >= XK_F1 && sym <= XK_F35) {
        *key = Qt::Key_F1 + int(sym - XK_F1);
        return true;
    }
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff)) {
        const QChar c{char16_t(sym)};
        *key = c.toUpper().unicode();
        if (!(modifiers & Qt::ControlModifier))
            *text = QString(c);
        return true;
    }
    return false;
}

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

// The window of the program that takes the keys now or next: the modal
// window open, else the active one, else a window shown (the main window
// while nothing has the keys between two windows).
QWidget* keysOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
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
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        Display* display = x11 ? x11->display() : nullptr;
        if (!display)
            return false;
        Qt::KeyboardModifiers modifiers;
        if (k->state & XCB_MOD_MASK_SHIFT)
            modifiers |= Qt::ShiftModifier;
        if (k->state & XCB_MOD_MASK_CONTROL)
            modifiers |= Qt::ControlModifier;
        if (k->state & XCB_MOD_MASK_1)
            modifiers |= Qt::AltModifier;
        if (k->state & XCB_MOD_MASK_4)
            modifiers |= Qt::MetaModifier;
        const int group = (k->state >> 13) & 3;
        KeySym sym = XkbKeycodeToKeysym(display, k->detail, group, (modifiers & Qt::ShiftModifier) ? 1 : 0);
        if (sym == NoSymbol)
            sym = XkbKeycodeToKeysym(display, k->detail, group, 0);
        TypedKey typed;
        typed.type = QEvent::KeyPress;
        typed.modifiers = modifiers;
        typed.time = k->time;
        if (!translate(sym, modifiers, &typed.key, &typed.text))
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

void keyArrived(quint32 time)
{
    if (time == 0)
        return;
    // The toolkit gives keys in the order read: those read before this one
    // have arrived, or never will.
    onTheirWay().removeIf([time](const OnItsWay& k) { return qint32(time - k.key.time) >= 0; });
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
