/*
 * Wraps a screen's frame: BeginMenuFrame pumps events, measures the step and computes the UI size,
 * and PaceMenuFrame sleeps at the end. Pacing keeps its deadline in one shared limiter, while each
 * caller holds its own previous time for the step. The input helpers clear what one screen leaves
 * pending before another reads it.
 */
#include "screens/menu_frame.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/window.h"
#include "core/translation.h"
#include "screens/menu_backdrop.h"

namespace game {

FrameLimiter& TheFrameLimiter() {
  static FrameLimiter limiter;
  return limiter;
}

// Deadlines add up, so a slightly long frame shortens the next wait. At 60 fps the period is
// 16,583,333 ns: a first frame at 1.000 s waits all of it, and one at 1.020 s waits 13,166,666 ns.
int64_t PaceFrameAt(FrameLimiter& limiter, bool focused, int64_t nowNs) {
  int32_t fps = limiter.frameLimit;
  if (focused) {
    if (fps <= 0) {
      // Kept current so that a limit set later counts from now.
      limiter.deadline = nowNs;
      return 0;
    }
  } else {
    fps = fps <= 0 ? kUnfocusedFrameLimit : std::min(fps, kUnfocusedFrameLimit);
  }
  const auto period = static_cast<int64_t>(0.995 / static_cast<double>(fps) * 1e9);
  // A deadline built on another rate's period is dropped, as on the first frame.
  if (fps != limiter.activeLimit || limiter.deadline == 0) limiter.deadline = nowNs;
  limiter.deadline += period;
  limiter.activeLimit = fps;
  if (limiter.deadline > nowNs) return limiter.deadline - nowNs;
  limiter.deadline = nowNs;
  return 0;
}

void PaceMenuFrame(const PlatformWindow& window) {
  const int64_t wait = PaceFrameAt(TheFrameLimiter(), window.focused, MonotonicNanoseconds());
  if (wait > 0) SleepPrecise(static_cast<double>(wait) / 1e9);
}

MenuUnits MenuUnitsOf(const PlatformWindow& window) {
  MenuUnits units;
  units.scale = UiScaleForWindow(window.width, window.height, window.guiScale) * window.uiScaleFactor;
  const float scale = units.FlushScale();
  units.width = static_cast<float>(window.width) / scale;
  units.height = UiHeight(window);
  return units;
}

float UiHeight(const PlatformWindow& window) {
  float scale = UiScaleForWindow(window.width, window.height, window.guiScale) * window.uiScaleFactor;
  // Must match FlushScale, or width and height would use different units; the negated test also
  // catches NaN.
  if (!(scale > 0.0f)) scale = 1.0f;
  return static_cast<float>(window.height) / scale;
}

void SleepSkippedFrame() {
  timespec req{0, 16000000};
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

// Time is taken even when the frame is skipped, so the backdrop runs on. On Closed, `dt` and
// `units` are left untouched.
MenuFrame BeginMenuFrame(PlatformWindow& window, int64_t& previousNs, float& dt, MenuUnits& units) {
  if (!window.PumpEvents()) return MenuFrame::Closed;
  dt = TakeFrameSeconds(previousNs, 0.1f);
  MenuBackdrop::Get().Advance(dt);
  units = MenuUnitsOf(window);
  if (units.Drawable()) return MenuFrame::Ready;
  SleepSkippedFrame();
  return MenuFrame::Skipped;
}

float TakeFrameSeconds(int64_t& previousNs, float cap) {
  const int64_t now = MonotonicNanoseconds();
  const float dt = static_cast<float>(static_cast<double>(now - previousNs) / 1e9);
  // Moves on even if the step is capped: after a 0.5 s stall the excess is dropped, not caught up.
  previousNs = now;
  if (!(dt > 0.0f)) return 0.0f;
  return std::min(dt, cap);
}

std::wstring ScreenTitle(const char* name) {
  std::wstring title = L"Glimmerholt \u00B7 ";
  // Screen names are UTF-8 text of the Latin-1 range at most, in the
  // interface's language like everything else on the screen.
  for (const char* p = TrC(name); *p != '\0';) title += static_cast<wchar_t>(DecodeUiChar(p));
  return title;
}

void ClearPendingInput(PlatformWindow& window) {
  for (uint8_t& k : window.keyPressed) k = 0;
  window.leftClicked = false;
  window.mouseDeltaX = 0.0f;
  window.mouseDeltaY = 0.0f;
  window.wheel = 0.0f;
  window.text.clear();
  window.inputTaken = false;
}

void LeaveScreen(PlatformWindow& window) {
  ClearPendingInput(window);
  window.leftDownPrev = window.leftDown;
}

bool ConsumeMenuKeyPress(PlatformWindow& window, uint8_t code, bool textEntryActive) {
  if (window.keyPressed[code] == 0) return false;
  // The edge stays set here, so the key press is still there for the text entry.
  if (textEntryActive) return false;
  window.keyPressed[code] = 0;
  return true;
}

}  // namespace game
