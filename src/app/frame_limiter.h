#pragma once

// The frame limiter that the play session and the menus share: one
// deadline for the whole program, so leaving a session for the menus keeps
// the same pace. A late frame moves the deadline to now, so the limiter
// never tries to catch up on lost frames.

#include <cstdint>

namespace game {

struct FrameLimiter {
  int32_t frameCap = 60;     // the settings' maxFps, stored every frame
  int32_t lastCap = 0;       // the effective cap of the previous limited frame
  int64_t nextDeadline = 0;  // monotonic nanoseconds; 0 = unset
};

// The program's one limiter.
FrameLimiter& ProgramFrameLimiter();

// The cap in force: `maxFps` while the window has the focus (0 or less: no
// limit, answered as 0); without the focus at most 30 with a LAN role and
// 15 in solo play.
int32_t EffectiveFrameCap(int32_t maxFps, bool focused, bool lanRole);

// Moves the deadline on by one period of the cap and answers how long to
// wait before the next frame may start (0: go on at once).
double FrameLimiterWait(FrameLimiter& limiter, int32_t maxFps, bool focused, bool lanRole, int64_t nowNs);

}  // namespace game
