/*
 * Gives HarvestCrop an empty body, so calling it changes nothing.
 */
#include "session/frame/action_hooks.h"

#include "session/session_state.h"

namespace game {

void HarvestCrop(SessionState&, const Vector3i&) {}

}  // namespace game
