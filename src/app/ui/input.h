#pragma once

#include <cstdint>

#include "app/ui/batch.h"

namespace game {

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
  template <typename Window>
  static UiInput BeginFrame(Window& window, bool textFieldFocused);
};

// Key codes the interface navigates with.
inline constexpr uint8_t kUiKeyW = 0x57, kUiKeyS = 0x53, kUiKeySpace = 0x20, kUiKeyUp = 0x26,
                         kUiKeyDown = 0x28, kUiKeyReturn = 0x0D, kUiKeyEscape = 0x1B,
                         kUiKeyLeft = 0x25, kUiKeyRight = 0x27, kUiKeyTab = 0x09,
                         kUiKeyDelete = 0x2E;

template <typename Window>
UiInput UiInput::BeginFrame(Window& window, bool textFieldFocused) {
  float scale = UiScaleForWindow(window.width, window.height, window.guiScale) *
                window.uiScaleFactor;
  // Like the flush: a factor that is not above 0 means no scaling, never a
  // mouse at infinity.
  if (!(scale > 0.0f)) scale = 1.0f;
  UiInput in;
  in.mouseX = static_cast<float>(window.mouseX) / scale;
  in.mouseY = static_cast<float>(window.mouseY) / scale;
  auto take = [&window](uint8_t code) {
    const bool pressed = window.keyPressed[code] != 0;
    window.keyPressed[code] = 0;
    return pressed;
  };
  const bool clicked = window.leftClicked;
  window.leftClicked = false;
  const bool w = take(kUiKeyW), s = take(kUiKeyS), space = take(kUiKeySpace);
  const bool up = take(kUiKeyUp), down = take(kUiKeyDown), ret = take(kUiKeyReturn);
  const bool esc = take(kUiKeyEscape), left = take(kUiKeyLeft), right = take(kUiKeyRight);
  const bool tab = take(kUiKeyTab), del = take(kUiKeyDelete);
  const float wheel = window.wheel;
  window.wheel = 0.0f;
  if (window.inputTaken) return in;
  in.click = clicked;
  in.wheel = wheel;
  if (window.keysTaken) return in;
  const bool letters = !textFieldFocused;
  in.up = (letters && w) || up;
  in.down = (letters && s) || down;
  in.confirm = (letters && space) || ret;
  in.back = esc;
  in.left = left;
  in.right = right;
  in.tab = tab;
  in.deleteKey = del;
  return in;
}

}  // namespace game
