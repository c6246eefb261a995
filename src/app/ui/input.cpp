/*
 * Turns the window's raw mouse and key state into one frame of interface input. The pointer is
 * converted to interface units first, then the pending presses are consumed, and only then is it
 * decided which of them the interface may see.
 */
#include "app/ui/input.h"

#include "app/ui/batch.h"
#include "app/window.h"

namespace game {

void UiPointer(const PlatformWindow& window, float& x, float& y) {
  float scale = UiScaleForWindow(window.width, window.height, window.guiScale) * window.uiScaleFactor;
  // Like the flush: a factor that is not above 0 means no scaling, never a
  // mouse at infinity.
  if (!(scale > 0.0f)) scale = 1.0f;
  x = static_cast<float>(window.mouseX) / scale;
  y = static_cast<float>(window.mouseY) / scale;
}

UiInput UiInput::BeginFrame(PlatformWindow& window, bool textFieldFocused) {
  UiInput in;
  UiPointer(window, in.mouseX, in.mouseY);
  // Reads a press and clears it, so one press acts in one frame only.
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
  // Returns only after everything was cleared; otherwise withheld presses would act in a later
  // frame. The pointer position is still reported.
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
