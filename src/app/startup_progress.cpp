/*
 * Turns counted file reads into a loading bar position and keeps a text record of how long each
 * step took. BeginStep closes the previous step and sets the base for the next, and the read hook
 * then redraws as pulses arrive.
 */
#include "app/startup_progress.h"

#include <time.h>

#include <algorithm>
#include <charconv>

#include "core/files.h"

namespace game {

int64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

float StartupProgress::BarPosition() const {
  const uint32_t done = ReadPulseCount.load() - pulseBase;
  const float p = static_cast<float>(done) / static_cast<float>(expectedPulses);
  // With a step from 0.2 to 0.6, 5 pulses of 10 expected give 0.4; surplus pulses hold the bar at
  // 0.6.
  return barFrom + (barTo - barFrom) * std::min(p, 1.0f);
}

void StartupProgress::Redraw() {
  if (screen != nullptr && draw) draw(*screen, std::string(label), std::string(), BarPosition());
  lastDraw = clock();
}

void StartupProgress::BeginStep(const char* stepLabel, uint32_t expected, float from, float to) {
  const int64_t now = clock();
  // Still the label of the step now ending; it is empty before the first step, which therefore
  // records nothing.
  if (label != nullptr && label[0] != '\0') {
    const double seconds = static_cast<double>(now - stepStart) / 1e9;
    if (!timings.empty()) timings += ", ";
    timings += label;
    timings += ' ';
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed, 1);
    timings.append(buf, r.ptr);
    timings += " s";
  }
  stepStart = now;
  label = stepLabel != nullptr ? stepLabel : "";
  barFrom = from;
  barTo = to;
  pulseBase = ReadPulseCount.load();
  // Kept at 1 or more because BarPosition divides by it.
  expectedPulses = expected == 0 ? 1 : expected;
  if (screen != nullptr && !busy) {
    busy = true;
    Redraw();
    busy = false;
  }
}

void ShowStartupProgress(void* progress) {
  auto* p = static_cast<StartupProgress*>(progress);
  if (p == nullptr || p->screen == nullptr || p->busy) return;
  // A gap of 79,999,999 ns is skipped and one of 80,000,000 draws.
  if (p->clock() - p->lastDraw <= kStartupRedrawGapNs - 1) return;
  p->busy = true;
  p->Redraw();
  p->busy = false;
}

}  // namespace game
