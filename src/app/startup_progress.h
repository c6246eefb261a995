#pragma once

// The loading bar of start-up: every file read pulses, and the read hook
// turns the pulses of the current step into a bar position and redraws the
// loading screen, at most every 80 ms, without a second thread.

#include <cstdint>
#include <functional>
#include <string>

namespace game {

struct LoadingScreen;

// Draws one frame of the loading screen (and pumps the window's events).
using DrawLoadingFn =
    std::function<void(LoadingScreen& screen, const std::string& label, const std::string& detail, float bar)>;

int64_t MonotonicNanoseconds();

inline constexpr int64_t kStartupRedrawGapNs = 80000000;

struct StartupProgress {
  LoadingScreen* screen = nullptr;  // null: draw nothing (the dedicated server)
  const char* label = "";
  float barFrom = 0.0f;
  float barTo = 0.0f;
  uint32_t pulseBase = 0;
  uint32_t expectedPulses = 1;
  bool busy = false;  // a redraw is under way; the files it reads must not redraw again
  int64_t lastDraw = 0;
  int64_t stepStart = 0;
  std::string timings;  // "label t s" of each finished step, joined by ", "

  DrawLoadingFn draw;                          // how to reach the loading screen
  int64_t (*clock)() = &MonotonicNanoseconds;  // monotonic nanoseconds

  StartupProgress() : stepStart(MonotonicNanoseconds()) {}

  void BeginStep(const char* stepLabel, uint32_t expected, float from, float to);
  float BarPosition() const;
  void Redraw();
};

// The read hook; `progress` is the StartupProgress.
void ShowStartupProgress(void* progress);

}  // namespace game
