#pragma once

#include <cmath>
#include <cstdint>

namespace game {

class PlatformWindow;

// The interface's view of one frame of input.
struct UiInput {
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  bool click = false;
  bool up = false;
  bool down = false;
  bool confirm = false;
  bool back = false;
  bool left = false;
  bool right = false;
  bool tab = false;
  bool deleteKey = false;
  float wheel = 0.0f;

  // Reads and consumes the window's presses for this frame. With a text field
  // focused, W, S and Space type instead of navigating.
  static UiInput BeginFrame(PlatformWindow& window, bool textFieldFocused);
};

// Where the pointer is, in interface units.
void UiPointer(const PlatformWindow& window, float& x, float& y);

// Whether the pointer moved since (lastX, lastY), which then take its
// position. A NaN there means none was seen yet: a screen that opens takes
// the pointer as it finds it, so a pointer resting where the last screen
// left it chooses nothing until it moves.
inline bool PointerMoved(const UiInput& input, float& lastX, float& lastY) {
  const bool seen = !std::isnan(lastX) && !std::isnan(lastY);
  const bool moved = seen && (input.mouseX != lastX || input.mouseY != lastY);
  lastX = input.mouseX;
  lastY = input.mouseY;
  return moved;
}

// The same frame without Up, Down and Enter: what a list that does not hold
// the keyboard gets, so that only the mouse acts on it.
inline UiInput MouseOnly(UiInput input) {
  input.up = input.down = input.confirm = false;
  return input;
}

// Key codes the interface navigates with.
inline constexpr uint8_t kUiKeyW = 0x57, kUiKeyS = 0x53, kUiKeySpace = 0x20, kUiKeyUp = 0x26, kUiKeyDown = 0x28,
                         kUiKeyReturn = 0x0D, kUiKeyEscape = 0x1B, kUiKeyLeft = 0x25, kUiKeyRight = 0x27,
                         kUiKeyTab = 0x09, kUiKeyDelete = 0x2E;

}  // namespace game
