#pragma once

// Another program's window on the same screen, on a link of its own: the
// user may turn to it, and it counts the keys the X server gives it.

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
        m_window = xcb_generate_id(m_link);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(m_link, XCB_COPY_FROM_PARENT, m_window, screen->root, 760, 420, 240, 160, 1, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_link, m_window);
        xcb_flush(m_link);
    }
    ~OtherProgram() { xcb_disconnect(m_link); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    // The user turns to it: it takes the keys, and tells the window manager
    // when the user last used it, as a program does on each click or key, so
    // that a request to activate a window made before the turn (a window that
    // was just opening) is not taken for the user's wish.
    void takeKeys()
    {
        const xcb_timestamp_t now = serverTime();
        xcb_change_property(m_link, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &now);
        xcb_set_input_focus(m_link, XCB_INPUT_FOCUS_PARENT, m_window, now);
        xcb_flush(m_link);
    }
    bool hasKeys()
    {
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
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_link)) {
            if ((e->response_type & 0x7f) == XCB_KEY_PRESS)
                ++m_keys;
            std::free(e);
        }
        return m_keys;
    }

private:
    // The X server's time now, read off a change of a property of its own
    // window made for the purpose (the window manager changes others).
    xcb_timestamp_t serverTime()
    {
        const xcb_atom_t clock = atom("_LAB_OTHER_PROGRAM_CLOCK");
        xcb_change_property(m_link, XCB_PROP_MODE_APPEND, m_window, clock, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_link);
        while (xcb_generic_event_t* e = xcb_wait_for_event(m_link)) {
            const uint8_t kind = e->response_type & 0x7f;
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            const bool ours = kind == XCB_PROPERTY_NOTIFY && p->atom == clock && p->window == m_window;
            const xcb_timestamp_t time = ours ? p->time : 0;
            if (kind == XCB_KEY_PRESS)
                ++m_keys;
            std::free(e);
            if (ours)
                return time;
        }
        return XCB_CURRENT_TIME;
    }
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_link, xcb_intern_atom(m_link, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    xcb_connection_t* m_link = nullptr;
    xcb_window_t m_window = 0;
    int m_keys = 0;
};

} // namespace lab::test::xkeys
