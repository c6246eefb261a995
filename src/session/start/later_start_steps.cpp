#include "session/start/later_start_steps.h"

#include "session/session_state.h"
#include "session/world/session_creatures.h"

namespace game {

void BuildFixedMeshes(SessionState&) {}
void StartSkyLanAndMap(SessionState&) {}
void LoadSessionRuleFiles(SessionState&) {}
void BuildSessionRecords(SessionState& s) { StartCreatures(s); }

}  // namespace game

namespace game {

void LeaveLanAndReleaseSystems(SessionState&) {}

}  // namespace game
