#pragma once

// The session's side of the hit context: the call every striker makes right
// before it hits creatures, which reads what the context points at from the
// live session.

#include "creatures/hit_context.h"

namespace game {

struct SessionState;

// A fresh context for one hit call or one pass over many targets; read it
// back (AccumulateHitFeedback) and let it go before the frame ends.
HitContext MakeHitContext(SessionState& state, bool heroAttack);

}  // namespace game
