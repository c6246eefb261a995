#include "session/world/lan_step.h"

#include "session/session_state.h"

namespace game {

namespace {

// Plays alone: no host, no peers, nothing sent.
LanStep& Alone() {
  static LanStep alone;
  return alone;
}

}  // namespace

LanStep& LanOf(SessionState& s) { return s.lanStep != nullptr ? *s.lanStep : Alone(); }
const LanStep& LanOf(const SessionState& s) { return s.lanStep != nullptr ? *s.lanStep : Alone(); }

}  // namespace game
