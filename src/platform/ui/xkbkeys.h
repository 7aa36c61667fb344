#pragma once

// Keys read from the X server's stream as the toolkit reads them: the
// keyboard's own layout, read from the server, and the state each key was
// typed in (Shift, Caps Lock, NumLock, AltGr, the layout's group).

#include "platform/ui/blockedkeys.h"

#include <cstdint>

struct xcb_connection_t;

namespace lab::ui {

// The key the toolkit would give for the X key press `keycode` typed in the
// X state `state` (the event's modifier mask and group): its key, its
// modifiers (the keypad's included) and its text. False for a key the
// keyboard has no symbol for. `link` is the toolkit's connection to the X
// server.
bool readXKey(xcb_connection_t* link, uint8_t keycode, uint16_t state, TypedKey* key);

// Whether an event of the X server's stream says that the keyboard's layout
// has changed; if so, it is read again at the next key.
bool noteKeyboardChange(xcb_connection_t* link, const void* xcbEvent);

} // namespace lab::ui
