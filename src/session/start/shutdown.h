#pragma once

#include "app/context.h"

namespace game {

struct SessionState;

// A set-up that was cancelled never enters the frame loop: the pointer is
// let go and the session leaves without its final save.
void SkipFrameLoop(SessionState& state);

// The last phase of every session, whatever ended it: pointer released,
// the final save (not after a cancelled set-up), every mesh handed back,
// the result worked out, then the world's workers stopped and joined and
// the world freed.
SessionEnd ShutDownSession(SessionState& state);

// What the shell does next, from how the session ended.
SessionEnd SessionResult(const SessionState& state);

}  // namespace game
