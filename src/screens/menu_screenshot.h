#pragma once

// F12 on a front-end screen: the capture of the finished frame and the
// three-second notice in the top-right corner that tells where it went.

#include <cstdint>
#include <string>
#include <vector>

#include "app/context.h"

namespace game {

class IRenderDevice;
class PlatformWindow;
struct UiBatch;

// The screenshot state of one screen.
struct MenuScreenshot {
  bool requested = false;
  std::string message;          // the notice
  float messageTimer = 0;       // seconds the notice still shows
  std::vector<uint8_t> pixels;  // the captured frame, kept so its memory is reused
  uint32_t width = 0;
  uint32_t height = 0;
};

inline constexpr uint8_t kMenuScreenshotKey = 0x7B;  // F12
inline constexpr float kMenuNoticeSeconds = 3.0f;

// After the events are pumped: F12 pressed this frame asks for a capture
// unless the window's input was consumed or a text entry has the keyboard;
// the notice counts down by dt.
void MenuScreenshotKey(MenuScreenshot& shot, PlatformWindow& window, bool textEntryActive, float dt);

// After the menu batch was flushed, so that the capture holds the whole
// screen: saves the requested capture through `writer` and starts the notice.
void TakeMenuScreenshot(MenuScreenshot& shot, IRenderDevice& device, const ScreenshotFn& writer);

// A notice box in the top-right corner of a screen `width` units wide.
void DrawMenuToast(UiBatch& batch, const std::string& text, uint32_t colour, float width);
// The screenshot notice, while it shows.
void DrawMenuScreenshotToast(UiBatch& batch, const MenuScreenshot& shot, float width);

}  // namespace game
