#pragma once

// X11 keys to the game's key codes (Windows virtual-key numbering). Pure
// tables, so they are testable without a display.

#include <cstdint>

namespace game {

// The codes of the keys the game names in its code.
inline constexpr uint8_t kKeyTab = 9, kKeyEnter = 13, kKeyShift = 16, kKeyCtrl = 17, kKeyEscape = 27, kKeySpace = 32;

// The code for a keysym of the tables below, 0 for any other (and for every
// keysym above 0xFFFF).
uint8_t KeysymToVirtualKey(unsigned long keysym);

// The code for a key, from the unshifted keysym of its keycode (group 0,
// level 0) and the keycode itself: letters, digits, function and keypad
// digits first, then the keysym table, then the punctuation keys by their
// position on the keyboard (evdev keycodes), so they work in any layout.
uint8_t VirtualKeyFromKey(unsigned long unshiftedKeysym, unsigned keycode);

}  // namespace game
