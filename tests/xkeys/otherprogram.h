#pragma once

// Another program's window on the same screen, on a link of its own: the
// user may turn to it, and it counts the keys the X server gives it.

#include <xcb/xcb.h>

#include <cstdlib>

namespace lab::test::xkeys {

class OtherProgram {
public:
    OtherProgram()
    {
        m_link = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_link)).data;
        m_window = xcb_generate_id(m_link);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(m_link, XCB_COPY_FROM_PARENT, m_window, screen->root, 760, 420, 240, 160, 1, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_link, m_window);
        xcb_flush(m_link);
    }
    ~OtherProgram() { xcb_disconnect(m_link); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    // The user turns to it: it takes the keys.
    void takeKeys()
    {
        xcb_set_input_focus(m_link, XCB_INPUT_FOCUS_PARENT, m_window, XCB_CURRENT_TIME);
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
    xcb_connection_t* m_link = nullptr;
    xcb_window_t m_window = 0;
    int m_keys = 0;
};

} // namespace lab::test::xkeys
