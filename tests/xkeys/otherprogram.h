#pragma once

// Another program's window on the same screen, on a link of its own: the
// user may turn to it by a click, and it counts the keys the X server
// gives it.

#include <QPoint>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace lab::test::xkeys {

class OtherProgram {
public:
    OtherProgram()
    {
        m_link = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_link)).data;
        m_root = screen->root;
        m_window = xcb_generate_id(m_link);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(m_link, XCB_COPY_FROM_PARENT, m_window, m_root, 760, 420, 240, 160, 1, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_link, m_window);
        xcb_flush(m_link);
    }
    ~OtherProgram() { xcb_disconnect(m_link); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Where the user clicks to turn to it: the middle of its window, on the
    // screen (a window manager places it where it likes); a null point
    // where a window of another program covers it there.
    QPoint whereToClick()
    {
        xcb_translate_coordinates_reply_t* at =
            xcb_translate_coordinates_reply(m_link, xcb_translate_coordinates(m_link, m_window, m_root, 120, 80), nullptr);
        const QPoint middle = at ? QPoint(at->dst_x, at->dst_y) : QPoint();
        std::free(at);
        return !middle.isNull() && topAt(middle) == topOf(m_window) ? middle : QPoint();
    }
    // Whether the X server gives it the keys. Its clicks are answered
    // first, as its own event loop would have by now.
    bool hasKeys()
    {
        answerEvents();
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(m_link, xcb_get_input_focus(m_link), nullptr);
        const bool has = reply && reply->focus == m_window;
        std::free(reply);
        return has;
    }
    bool viewable()
    {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(m_link, xcb_get_window_attributes(m_link, m_window), nullptr);
        const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return shown;
    }
    int keysGiven()
    {
        answerEvents();
        return m_keys;
    }

private:
    // Counts the keys it is given. A click on it takes the keys, as a
    // program does where no window manager gives them (with one, the window
    // manager has given them on that click already): at the click's time,
    // which it also tells the window manager as the time of its last use.
    // A turn made by the click passes through the window manager in the
    // order the user made it, after every request a program made before.
    void answerEvents()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_link)) {
            const uint8_t kind = e->response_type & 0x7f;
            if (kind == XCB_KEY_PRESS)
                ++m_keys;
            if (kind == XCB_BUTTON_PRESS) {
                const xcb_timestamp_t time = reinterpret_cast<const xcb_button_press_event_t*>(e)->time;
                xcb_change_property(m_link, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &time);
                xcb_set_input_focus(m_link, XCB_INPUT_FOCUS_PARENT, m_window, time);
                xcb_flush(m_link);
            }
            std::free(e);
        }
    }
    // The window just below the screen's root that holds the window (a
    // window manager's frame around it, or the window itself).
    xcb_window_t topOf(xcb_window_t w)
    {
        for (;;) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_link, xcb_query_tree(m_link, w), nullptr);
            const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
            std::free(tree);
            if (parent == XCB_NONE || parent == m_root)
                return w;
            w = parent;
        }
    }
    // The window on top at a place of the screen.
    xcb_window_t topAt(QPoint p)
    {
        xcb_translate_coordinates_reply_t* at =
            xcb_translate_coordinates_reply(m_link, xcb_translate_coordinates(m_link, m_root, m_root, int16_t(p.x()), int16_t(p.y())), nullptr);
        const xcb_window_t child = at ? at->child : XCB_NONE;
        std::free(at);
        return child;
    }
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_link, xcb_intern_atom(m_link, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    xcb_connection_t* m_link = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    int m_keys = 0;
};

} // namespace lab::test::xkeys
