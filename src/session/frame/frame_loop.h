#pragma once

// One pass of the frame loop, from the window's events to the presented
// image and the frame limiter. The phases run in this order:
//   1 events, 2 the death hand-off, 3 frame time, 4 menus and the death
//   screen, 5 time bookkeeping, 6 chat, clock, LAN leave events and server
//   duties, 7 water, autosave and settings, 8 key actions, 9 player actions,
//   10 world events outside the step, 11 the fixed steps, 12 progress
//   events, 13 camera, streaming, view, weather and sky,
//   14 the 3-D passes and the HUD, 15 full-screen overlays, 16 the
//   screenshot and the UI flush, 17 present, limiter, presence and title,
//   18 end of frame.

#include <cstdint>
#include <functional>

namespace game {

struct SessionState;

inline constexpr double kFixedStep = 0.016666666666666666;
inline constexpr uint32_t kMaxStepsPerFrame = 4;
inline constexpr double kMaxFrameDt = 0.25;

// Every per-frame value to its first value, the session's start time and
// the frame clock.
void PrepareFrameLoop(SessionState& state);

// One frame; false when the loop ends (the window closed at the head, or a
// phase asked to leave and this frame was finished).
bool RunFrame(SessionState& state);

// 10. The world's events outside the fixed step: dungeons, traps,
// incursions, the block the use key asked for, then meteors, falling
// columns and flares.
void RunWorldEvents(SessionState& state);

// The frame time of `elapsedNs`, capped at 0.25 s.
double CappedFrameDt(int64_t elapsedNs);

// Runs `step` once per 1/60 s of the accumulator, at most four times; a
// backlog of one step or more left after the fourth is dropped whole.
// Answers the number of steps run.
uint32_t RunFixedSteps(double& accumulator, const std::function<void()>& step);

}  // namespace game
