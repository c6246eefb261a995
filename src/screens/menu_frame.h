#pragma once

// What every front-end screen does around its own frame: the UI units it
// lays itself out in, the window title, clearing the pending input when it
// opens and closes, the capped time step and the frame pacing. The frame
// limiter is the program's one: the menus, the options' frame-rate row and
// the play session share it.

#include <cstdint>
#include <string>

namespace game {

class PlatformWindow;

struct FrameLimiter {
  int32_t frameLimit = 60;  // frames per second; 0 or less: no limit
  int32_t activeLimit = 0;  // the rate the deadline was last set for
  int64_t deadline = 0;     // monotonic nanoseconds; 0: none yet
};
FrameLimiter& TheFrameLimiter();

// Without the focus a screen runs at 15 frames per second at most.
inline constexpr int32_t kUnfocusedFrameLimit = 15;

// The end-of-frame step on a given clock: moves the deadline on by one
// period and answers how long to sleep (0 when the frame is late or there
// is no limit). A late frame restarts the deadline from now instead of
// making the next frames shorter.
int64_t PaceFrameAt(FrameLimiter& limiter, bool focused, int64_t nowNs);

// The end-of-frame wait of the screens, after the frame was presented.
void PaceMenuFrame(const PlatformWindow& window);

// A screen's size in UI units and the scale that maps them to pixels.
struct MenuUnits {
  float scale = 1.0f;
  float width = 0.0f;
  float height = 0.0f;
  // A minimised or zero-sized window draws nothing.
  bool Drawable() const { return width >= 1.0f && height >= 1.0f; }
  // What the batch is flushed with: a scale that is not above 0 means none.
  float FlushScale() const { return scale > 0.0f ? scale : 1.0f; }
};
MenuUnits MenuUnitsOf(const PlatformWindow& window);

// The usable window height in UI units.
float UiHeight(const PlatformWindow& window);

// What a screen does instead of a frame while its window is too small.
void SleepSkippedFrame();

// The first steps of every screen's frame: the window's events, the time
// step (at most 0.1 s), the backdrop's clock and the screen's size. Closed
// when the window was closed; Skipped, after the short sleep, while the
// window is too small to draw in.
enum class MenuFrame : uint8_t { Closed = 0, Skipped = 1, Ready = 2 };
MenuFrame BeginMenuFrame(PlatformWindow& window, int64_t& previousNs, float& dt, MenuUnits& units);

// Seconds since `previousNs` (which moves to now), at most `cap`.
float TakeFrameSeconds(int64_t& previousNs, float cap);

// "Glimmerholt · " + the screen's name.
std::wstring ScreenTitle(const char* name);

// Drops the key edges, the click, the mouse movement, the wheel, the typed
// text and the input-consumed mark: what a screen does when it opens.
void ClearPendingInput(PlatformWindow& window);
// On closing also remember a left button still held, so that the next
// screen or the session does not take it as a new press.
void LeaveScreen(PlatformWindow& window);

// True, and the edge cleared, when the key was pressed this frame; false
// while a text entry holds the keyboard.
bool ConsumeMenuKeyPress(PlatformWindow& window, uint8_t code, bool textEntryActive = false);

}  // namespace game
