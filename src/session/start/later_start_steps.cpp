#include "session/start/later_start_steps.h"

#include "session/session_state.h"

namespace game {

void BuildFixedMeshes(SessionState&) {}
void LoadWorldFiles(SessionState&) {}
void StartSkyLanAndMap(SessionState&) {}
void LoadSessionRuleFiles(SessionState&) {}
void BuildSessionRecords(SessionState&) {}

}  // namespace game

namespace game {

void LeaveLanAndReleaseSystems(SessionState&) {}

}  // namespace game
