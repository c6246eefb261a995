/*
 * Paces frames by pushing one shared deadline on a period per call and returning the seconds left;
 * the caller does the waiting.
 */
#include "app/frame_limiter.h"

#include <algorithm>

namespace game {

FrameLimiter& ProgramFrameLimiter() {
  static FrameLimiter limiter;
  return limiter;
}

int32_t EffectiveFrameCap(int32_t maxFps, bool focused, bool lanRole) {
  if (focused) return maxFps > 0 ? maxFps : 0;
  const int32_t limit = lanRole ? 30 : 15;
  // Unfocused solo play turns 144 or unlimited into 15, while 10 stays 10.
  return maxFps > 0 ? std::min(maxFps, limit) : limit;
}

double FrameLimiterWait(FrameLimiter& limiter, int32_t maxFps, bool focused, bool lanRole, int64_t nowNs) {
  limiter.frameCap = maxFps;
  const int32_t cap = EffectiveFrameCap(maxFps, focused, lanRole);
  if (cap <= 0) {
    limiter.nextDeadline = nowNs;
    return 0.0;
  }
  // A cap of 60 gives 16,583,333 ns, slightly under a true sixtieth.
  const int64_t period = static_cast<int64_t>(0.995 / static_cast<double>(cap) * 1e9);
  // A changed cap counts from now, so its first wait is one whole new period.
  if (cap != limiter.lastCap || limiter.nextDeadline == 0) limiter.nextDeadline = nowNs;
  limiter.nextDeadline += period;
  limiter.lastCap = cap;
  if (limiter.nextDeadline <= nowNs) {
    limiter.nextDeadline = nowNs;
    return 0.0;
  }
  return static_cast<double>(limiter.nextDeadline - nowNs) / 1e9;
}

}  // namespace game
