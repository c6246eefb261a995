/*
 * Translates X11 keys into the one-byte codes the bindings use, with constant tables and no
 * mutable state. VirtualKeyFromKey computes codes for contiguous ranges, then asks
 * KeysymToVirtualKey, and last falls back on the key's physical position.
 */
#include "app/keymap.h"

#include <X11/keysym.h>

namespace game {

namespace {

struct KeysymCode {
  unsigned long keysym;
  uint8_t code;
};

// Left and right modifiers share one code, and so do the keypad's navigation keysyms and their
// main-block twins, so a binding cannot tell them apart. No row carries code 0, which leaves 0
// free to mean "not found".
constexpr KeysymCode kKeysymCodes[] = {
    {XK_space, 32},         {XK_ISO_Left_Tab, 9},  {XK_Tab, 9},
    {XK_BackSpace, 8},      {XK_Return, 13},       {XK_KP_Enter, 13},
    {XK_Pause, 19},         {XK_Scroll_Lock, 145}, {XK_Escape, 27},
    {XK_Home, 36},          {XK_KP_Home, 36},      {XK_Left, 37},
    {XK_KP_Left, 37},       {XK_Up, 38},           {XK_KP_Up, 38},
    {XK_Right, 39},         {XK_KP_Right, 39},     {XK_Down, 40},
    {XK_KP_Down, 40},       {XK_Prior, 33},        {XK_KP_Prior, 33},
    {XK_Next, 34},          {XK_KP_Next, 34},      {XK_End, 35},
    {XK_KP_End, 35},        {XK_Print, 44},        {XK_Insert, 45},
    {XK_KP_Insert, 45},     {XK_Num_Lock, 144},    {XK_Delete, 46},
    {XK_KP_Delete, 46},     {XK_KP_Multiply, 106}, {XK_KP_Add, 107},
    {XK_KP_Separator, 110}, {XK_KP_Decimal, 110},  {XK_KP_Subtract, 109},
    {XK_KP_Divide, 111},    {XK_Shift_L, 16},      {XK_Shift_R, 16},
    {XK_Control_L, 17},     {XK_Control_R, 17},    {XK_Caps_Lock, 20},
    {XK_Meta_L, 18},        {XK_Meta_R, 18},       {XK_Alt_L, 18},
    {XK_Alt_R, 18},
};

// Punctuation keys by position (evdev keycode), so a binding to the key
// right of 0 stays on that key whatever the layout prints on it.
struct PositionCode {
  // X11 keycodes under evdev are the kernel's code plus 8: the minus key is 12 there and 20 here.
  unsigned keycode;
  uint8_t code;
};

constexpr PositionCode kPositionCodes[] = {
    {20, 189}, {21, 187}, {34, 219}, {35, 221}, {47, 186}, {48, 222},
    {49, 192}, {51, 220}, {59, 188}, {60, 190}, {61, 191}, {94, 226},
};

}  // namespace

uint8_t KeysymToVirtualKey(unsigned long keysym) {
  if (keysym > 0xFFFF) return 0;
  for (const KeysymCode& k : kKeysymCodes) {
    if (k.keysym == keysym) return k.code;
  }
  return 0;
}

uint8_t VirtualKeyFromKey(unsigned long ks, unsigned keycode) {
  // Lower case is folded to the capital's code: XK_d is 100, and 100 - 97 + 65 = 68.
  if (ks >= XK_a && ks <= XK_z) return static_cast<uint8_t>(ks - XK_a + 65);
  if ((ks >= XK_A && ks <= XK_Z) || (ks >= XK_0 && ks <= XK_9)) return static_cast<uint8_t>(ks);
  if (ks >= XK_F1 && ks <= XK_F24) return static_cast<uint8_t>(112 + (ks - XK_F1));
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return static_cast<uint8_t>(96 + (ks - XK_KP_0));
  if (const uint8_t code = KeysymToVirtualKey(ks)) return code;
  // 20 and 94 are the lowest and highest keycodes in the table, so widen this range when adding a
  // row outside it. A key printing ñ at keycode 47 matches nothing above and gets 186 from its
  // position.
  if (keycode >= 20 && keycode <= 94) {
    for (const PositionCode& p : kPositionCodes) {
      if (p.keycode == keycode) return p.code;
    }
  }
  return 0;
}

}  // namespace game
