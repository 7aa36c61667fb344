#include "platform/ui/xfocus.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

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

} // namespace lab::ui
