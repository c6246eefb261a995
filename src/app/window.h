#pragma once

// The game's one X11 window and the input record that each frame reads.
// Xlib stays behind X11WindowState (app/window_native.h) so that the rest of
// the game builds without X headers.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace game {

struct X11WindowState;

class PlatformWindow {
 public:
  PlatformWindow();
  ~PlatformWindow();
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // Opens the window (1280 x 720, centred) with a framebuffer configuration
  // fit for an OpenGL 3.3 context. False, with nothing left open, when there
  // is no display or no suitable configuration.
  bool Create(const std::wstring& title);
  void Destroy();
  // The dedicated server keeps its window but never shows it.
  void Hide();

  // Drains the X11 event queue into the record; call once at the start of
  // every frame. Returns `open`.
  bool PumpEvents();
  // Whoever consumed the frame's input calls this at its end.
  void EndInputFrame();
  // Captures or frees the mouse as `wantCapture` says.
  void SetMouseCaptured();
  void SetTitle(const std::wstring& title);
  // The text of the CLIPBOARD selection as UTF-8; empty when there is none.
  std::string PasteClipboard();

  std::unique_ptr<X11WindowState> native;
  bool keysTaken = false;
  float guiScale = 0.0f;
  float uiScaleFactor = 1.0f;
  uint32_t width = 1280;
  uint32_t height = 720;
  bool open = false;
  bool focused = true;
  std::function<void(uint32_t, uint32_t)> onResize;
  uint8_t keyDown[256] = {};
  uint8_t keyPressed[256] = {};
  bool rightDown = false;
  bool leftDown = false;
  bool leftClicked = false;
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  float mouseDeltaX = 0.0f;
  float mouseDeltaY = 0.0f;
  float wheel = 0.0f;
  bool inputTaken = false;
  bool leftDownPrev = false;
  bool wantCapture = false;
  bool captured = false;
  std::wstring text;  // typed this frame, at most kMaxTypedPerFrame characters

  static constexpr size_t kMaxTypedPerFrame = 64;

 private:
  void ReleaseCapture();
  void AppendTyped(const std::wstring& typed, uint8_t code);
  void OnMotion(int x, int y);
  bool clickedThisPump_ = false;       // the left button went down in this pump
  bool rightClickedThisPump_ = false;  // the right button went down in this pump
  bool rightUpPending_ = false;        // and came up in it too: up at the next pump
};

// The character the key with this code gives with Shift in the current
// keyboard layout of the open window (33..255 except 127), else 0. It is the
// key-character hook of the key labels.
uint32_t VirtualKeyToChar(uint8_t code);

// Sleeps until `seconds` have passed since the call; the last half
// millisecond is spent yielding, for a wake-up sharper than nanosleep alone.
void SleepPrecise(double seconds);

// The console server writes whole lines as they happen.
void SetStdoutLineBuffered();

// The 64 x 64 window icon, rows from the top, each pixel 0xAARRGGBB.
std::array<uint32_t, 64 * 64> BuildWindowIcon();

}  // namespace game
