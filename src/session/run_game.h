#pragma once

// One play session, from its set-up through the frame loop to its shutdown.

#include "app/context.h"

namespace game {

struct SessionState;

// The session on the shell's window and device. Runs on the thread that
// owns them and returns only after every worker thread it started has been
// joined.
SessionEnd RunGame(AppContext& app, const GameStart& start);

// The same over a prepared state whose platform (window, device, clock) the
// caller chose; tests run sessions headless through it.
SessionEnd RunSession(SessionState& state);

}  // namespace game
