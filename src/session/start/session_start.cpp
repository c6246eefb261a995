#include "session/start/session_start.h"

#include "core/log.h"
#include "core/save_batch.h"
#include "render/drawless_device.h"
#include "creatures/creature_drawing.h"
#include "session/actions/economy_panels.h"
#include "session/actions/hand_actions.h"
#include "session/actions/sculpting.h"
#include "session/actions/stall.h"
#include "session/actions/stall_panel.h"
#include "session/combat/combat_start.h"
#include "session/lan/lan_start.h"
#include "session/session_state.h"
#include "session/start/horde_start.h"
#include "session/support/problem_log.h"
#include "session/support/save_game.h"
#include "session/vehicles/vehicles_start.h"
#include "session/world/blast_step.h"
#include "session/world/bosses_step.h"
#include "session/world/companion_step.h"
#include "session/world/debris_step.h"
#include "session/world/dungeon_runtime.h"
#include "session/world/hazards.h"
#include "session/world/life_step.h"
#include "session/world/session_creatures.h"
#include "session/world/sites_step.h"
#include "session/world/uniques_step.h"
#include "session/world/vitals_hero.h"
#include "session/world/weather_step.h"

namespace game {

namespace {

// 8. The rule files in their fixed order.
void LoadSessionRuleFiles(SessionState& s) {
  LoadHandRules(s);
  StartDifficulty(s);
  StartPouch(s);  // after the mining rules
  StartEquipmentSets(s);
  StartPrices(s);  // after the mining rules, before the stall
  LoadHordeFiles(s);
  LoadUniqueAndIncursionRules(s);
  LoadEconomyRules(s);
  StartSculpting(s);
  LoadVehicleRules(s);  // the last rule files
}

// 8. The records built from them.
void BuildSessionRecords(SessionState& s) {
  SeedSessionRandom(s);
  StartCreatures(s);
  BindCreatureSites(s);
  StartDungeons(s);
  StartCombat(s);
  StartEffects(s);
  BuildHeroStats(s);
  DressHeroModel(s);
  StartDebris(s);
  StartHazards(s);
  StartLife(s);
  StartBlasts(s);
  StartUniques(s);
  StartCompanion(s);
  StartStall(s);
  StartVehicles(s);
  StartEconomy(s);
}

// A world opened from elsewhere than the saves folder (the dedicated
// server's, a test's) may hold a save the last run could not finish: it is
// finished before the hero and the world are read, and said once.
void FinishWorldsLastSave(SessionState& s) {
  if (s.app.noSave || s.start.worldPath.empty()) return;
  std::string message;
  if (FinishInterruptedSave(s.start.worldPath, message) == InterruptedSave::None) return;
  s.problems.push_back(message);
  Log("Guardar: %s", message.c_str());
}

// The dedicated server's window stays hidden and nobody sees its picture:
// its session draws nothing and uploads no mesh. The world, its light and
// its creatures run as ever; the meshes they hand over are dropped.
void LeaveDrawingOut(SessionState& s) {
  if (DrawsFrames(s)) return;
  s.drawless = std::make_unique<DrawlessDevice>();
  s.platform.device = s.drawless.get();
  s.platform.hud = s.platform.sky = s.platform.glow = nullptr;
  s.platform.stars = nullptr;
}

}  // namespace

bool DrawsFrames(const SessionState& s) { return s.app.server == nullptr; }

void SetUpSession(SessionState& s) {
  LeaveDrawingOut(s);
  FinishWorldsLastSave(s);
  StartHero(s);           // 1
  BuildSessionMeshes(s);  // 2
  StartWorld(s);          // 3
  LoadWorldFiles(s);      // 4
  StartTuning(s);         // 5
  StartWeather(s);        // 6
  MakeLanGame(s);
  LoadSavedPlayerAndMap(s);
  ArriveInWorld(s);         // 7
  LoadSessionRuleFiles(s);  // 8
  BuildSessionRecords(s);
  LogSaveTargets(s);
  StartLanRole(s);  // 9
  TakeStartupProblems(s);
  LogNewProblems(s);
}

void LeaveLanAndReleaseSystems(SessionState& s) {
  LeaveLanGame(s);
  EndVehicles(s);
  ReleaseWeather(s);
  ReleaseSculpting(s);
  ReleaseEffects(s);
  ReleaseDebris(s);
  ReleaseHazards(s);
  ReleaseLife(s);
  ReleaseCreatureMeshes(s.creatures, s.platform.device);
}

}  // namespace game
