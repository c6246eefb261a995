#pragma once

// The session's side of the hit context: what every context points at,
// filled once at the session start, and the call every striker makes right
// before it hits creatures.

#include "creatures/hit_context.h"

namespace game {

struct SessionState;

// After the creatures and the hero's records exist.
void BuildHitSources(SessionState& state);

// A fresh context for one hit call or one pass over many targets; read it
// back (AccumulateHitFeedback) and let it go before the frame ends.
HitContext MakeHitContext(SessionState& state, bool heroAttack);

}  // namespace game
