#include "platform/ui/xfocus.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace lab::ui {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void giveXFocus(QWidget* window)
{
    xcb_connection_t* link = connection();
    if (!link || !window || !window->isVisible() || !window->windowHandle())
        return;
    xcb_set_input_focus(link, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->windowHandle()->winId()), XCB_CURRENT_TIME);
    xcb_flush(link);
}

bool hasXFocus(const QWidget* window)
{
    xcb_connection_t* link = connection();
    if (!link)
        return true;
    if (!window || !window->windowHandle())
        return false;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(link, xcb_get_input_focus(link), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus == xcb_window_t(window->windowHandle()->winId());
}

} // namespace lab::ui
