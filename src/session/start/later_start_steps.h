#pragma once

// The set-up steps whose systems belong to later parts of the game. Each is
// called at its place in the order and does nothing until its system lands;
// whoever builds the system fills the step here, not a second step
// elsewhere.

namespace game {

struct SessionState;

// 2. The effects' and the weather's fixed meshes (effects and weather);
// the session's own are built by BuildSessionMeshes just before.
void BuildFixedMeshes(SessionState& state);
// 6. Sky events and the LAN session object (effects, LAN play); the
// saved player entry and the explored map follow in LoadSavedPlayerAndMap.
void StartSkyLanAndMap(SessionState& state);
// 8. The rule files in their fixed order (creatures, items, economy,
// guide, vehicles and the session's tuning files).
void LoadSessionRuleFiles(SessionState& state);
// 8. The records built from them: hordes, difficulty, codex, prices,
// companion, skills, equipment totals, race and model.
void BuildSessionRecords(SessionState& state);

}  // namespace game

namespace game {

// Shutdown 3 to 6: the LAN leave, the vehicles the session spawned, and the
// meshes of the effects, dropped items, clouds and debris; the session's
// own go back in ReleaseSessionMeshes just after.
void LeaveLanAndReleaseSystems(SessionState& state);

}  // namespace game
