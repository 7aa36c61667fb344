#include "platform/ui/xkbkeys.h"

#include <QtGui/private/qxkbcommon_p.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace lab::ui {

namespace {

// The keyboard extension's events that say the layout changed (xcb's own
// header for the extension cannot be read by a C++ compiler).
constexpr uint8_t kNewKeyboardNotify = 0;
constexpr uint8_t kMapNotify = 1;

// The keyboard's layout as the X server has it, read once (and again after
// the server says it changed).
struct Keyboard {
    QXkbCommon::ScopedXKBContext context;
    QXkbCommon::ScopedXKBKeymap keymap;
    bool read = false;
    bool setUp = false;
    uint8_t firstEvent = 0;  // the keyboard extension's first event code
};
Keyboard& keyboard()
{
    static Keyboard k;
    return k;
}

bool setUp(xcb_connection_t* link)
{
    Keyboard& k = keyboard();
    if (!k.setUp) {
        k.setUp = true;
        uint16_t major = 0, minor = 0;
        uint8_t error = 0;
        if (!xkb_x11_setup_xkb_extension(link, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &k.firstEvent, &error))
            return false;
        k.context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    }
    return k.context != nullptr;
}

xkb_keymap* keymap(xcb_connection_t* link)
{
    Keyboard& k = keyboard();
    if (!setUp(link))
        return nullptr;
    if (!k.read) {
        k.read = true;
        const int32_t device = xkb_x11_get_core_keyboard_device_id(link);
        k.keymap.reset(device < 0 ? nullptr
                                  : xkb_x11_keymap_new_from_device(k.context.get(), link, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    return k.keymap.get();
}

} // namespace

bool readXKey(xcb_connection_t* link, uint8_t keycode, uint16_t state, TypedKey* key)
{
    xkb_keymap* map = link ? keymap(link) : nullptr;
    if (!map)
        return false;
    const QXkbCommon::ScopedXKBState typedIn(xkb_state_new(map));
    if (!typedIn)
        return false;
    // The X server reports the modifiers in effect (those held and those
    // locked, such as Caps Lock and NumLock) and the group with each key; in
    // a layout read from the server the first eight modifiers are the X
    // server's own, bit for bit.
    xkb_state_update_mask(typedIn.get(), 0, 0, state & 0xff, 0, 0, (state >> 13) & 3);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(typedIn.get(), keycode);
    if (sym == XKB_KEY_NoSymbol)
        return false;
    Qt::KeyboardModifiers modifiers = QXkbCommon::modifiers(typedIn.get());
    if (QXkbCommon::isKeypad(sym))
        modifiers |= Qt::KeypadModifier;
    // A key the toolkit has no name for (a layout switch) is given as key 0,
    // as the toolkit gives it.
    key->key = QXkbCommon::keysymToQtKey(sym, modifiers, typedIn.get(), keycode);
    key->modifiers = modifiers;
    key->text = QXkbCommon::lookupString(typedIn.get(), keycode);
    return true;
}

bool noteKeyboardChange(xcb_connection_t* link, const void* xcbEvent)
{
    Keyboard& k = keyboard();
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if (!k.setUp || !link || (event->response_type & ~0x80) != k.firstEvent || k.firstEvent == 0)
        return false;
    // The keyboard extension's events carry their kind in the second byte.
    const uint8_t kind = event->pad0;
    if (kind != kNewKeyboardNotify && kind != kMapNotify)
        return false;
    k.read = false;
    return true;
}

} // namespace lab::ui
