/*
 * Asks the X server directly which window gets the keys, and can move them, since the toolkit
 * learns of a focus change only when it reads the event. The focus calls share the toolkit's own
 * link, so a query sees the effect of a focus request sent before it; each query waits for the
 * server's answer. Without an X11 link they do nothing or give a fixed answer. Reading the
 * server's clock uses a second link, kept between calls.
 */
#include "platform/ui/xfocus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace lab::ui {

namespace {

// Null without an application or on a platform other than X11. The link belongs to the toolkit, so
// callers must not disconnect it.
xcb_connection_t* connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void giveXFocus(QWidget* window)
{
    xcb_connection_t* link = connection();
    // The server refuses the focus to a window that is not viewable, so a hidden one is left
    // alone.
    if (!link || !window || !window->isVisible() || !window->windowHandle())
        return;
    xcb_set_input_focus(link, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->windowHandle()->winId()), XCB_CURRENT_TIME);
    // xcb only buffers the request; without the flush it could sit unsent until something else
    // writes to the link.
    xcb_flush(link);
}

// Changes only the toolkit's idea of the active window, not the server's focus. Synchronous
// delivery makes it take effect before the call returns; setActiveWindow covers a handle that is
// missing or hidden, or an activation that did not take.
void activateAsTheKeysGo(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    if (QWindow* handle = window->windowHandle(); handle && handle->isVisible())
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(handle, Qt::ActiveWindowFocusReason);
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
}

bool hasXFocus(const QWidget* window)
{
    xcb_connection_t* link = connection();
    // Without X there is nothing to compare, so a caller waiting for the focus is not held up.
    if (!link)
        return true;
    if (!window || !window->windowHandle())
        return false;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(link, xcb_get_input_focus(link), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus == xcb_window_t(window->windowHandle()->winId());
}

QWidget* windowWithXFocus()
{
    xcb_connection_t* link = connection();
    if (!link)
        return nullptr;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(link, xcb_get_input_focus(link), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return nullptr;
    // handle() is tested first because winId() would create a platform window for one that has
    // none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() && w->windowHandle()->handle() && xcb_window_t(w->windowHandle()->winId()) == focus)
            return w;
    return nullptr;
}

// Who the X server gives the keys to now.
enum class KeysHolder { ThisProgram, NoProgram, AnotherProgram };

// Sorts the focus from the cheapest test to the dearest. Without X it answers ThisProgram, so both
// questions below are false; a failed focus reply counts as NoProgram.
static KeysHolder keysHolder()
{
    xcb_connection_t* link = connection();
    if (!link)
        return KeysHolder::ThisProgram;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(link, xcb_get_input_focus(link), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return KeysHolder::NoProgram;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && xcb_window_t(w->winId()) == focus)
            return KeysHolder::ThisProgram;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(link, xcb_query_tree(link, focus), nullptr);
    const bool root = tree && tree->root == focus;
    std::free(tree);
    if (root)
        return KeysHolder::NoProgram;
    // A focus window that is gone (no reply), unmapped or bypasses the window manager is not
    // counted as another program's.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(link, xcb_get_window_attributes(link, focus), nullptr);
    const bool unmanaged = !attributes || attributes->override_redirect || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return unmanaged ? KeysHolder::NoProgram : KeysHolder::AnotherProgram;
}

bool keysWithNoProgram() { return keysHolder() == KeysHolder::NoProgram; }

bool keysWithAnotherProgram() { return keysHolder() == KeysHolder::AnotherProgram; }

unsigned xServerTime()
{
    if (!connection())
        return 0;
    // The time is read off a property change on a window of a link of its
    // own: the toolkit's link has its events read by the toolkit.
    static xcb_connection_t* own = nullptr;
    static xcb_window_t window = XCB_NONE;
    if (!own) {
        own = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even on failure, which must still be disconnected;
        // clearing the pointer lets the next call try again.
        if (xcb_connection_has_error(own)) {
            xcb_disconnect(own);
            own = nullptr;
            return 0;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
        window = xcb_generate_id(own);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(own, XCB_COPY_FROM_PARENT, window, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }
    // Appending zero bytes leaves the property as it was, yet the server still reports a change,
    // stamped with its time.
    xcb_change_property(own, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(own);
    while (xcb_generic_event_t* event = xcb_wait_for_event(own)) {
        // The top bit marks an event sent by a client: 156 & 0x7f gives 28, PropertyNotify.
        const bool changed = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time = changed ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        if (changed)
            return unsigned(time);
    }
    return 0;
}

} // namespace lab::ui
