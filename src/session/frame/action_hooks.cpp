#include "session/frame/action_hooks.h"

#include "session/session_state.h"

namespace game {

bool UseTarget(SessionState&, bool) { return false; }

void HarvestCrop(SessionState&, const Vector3i&) {}

}  // namespace game
