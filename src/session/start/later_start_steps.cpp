/*
 * Runs the set-up steps of many systems in a fixed order and, when the session ends, their
 * releases. The steps hand their results on through the SessionState they all take, so the order
 * of the calls carries the dependencies between them.
 */
#include "session/start/later_start_steps.h"

#include "session/session_state.h"
#include "session/actions/sculpting.h"
#include "session/combat/combat_door_fill.h"
#include "session/combat/combat_start.h"
#include "creatures/creature_drawing.h"
#include "session/actions/hand_actions.h"
#include "session/actions/stall.h"
#include "session/actions/stall_panel.h"
#include "session/start/horde_start.h"
#include "session/lan/lan_start.h"
#include "session/start/session_start.h"
#include "session/world/blast_step.h"
#include "session/world/companion_step.h"
#include "session/world/bosses_step.h"
#include "session/world/debris_step.h"
#include "session/world/hazards.h"
#include "session/world/dungeon_runtime.h"
#include "session/world/life_step.h"
#include "session/world/session_creatures.h"
#include "session/world/sites_step.h"
#include "session/world/uniques_step.h"
#include "session/world/vitals_hero.h"

namespace game {

void BuildFixedMeshes(SessionState&) {}
void StartSkyLanAndMap(SessionState& s) {
  StartWeather(s);
  MakeLanGame(s);
}
// StartDifficulty reads the world's minimum difficulty from s.world.info, so the world's info must
// be in place before this runs.
void LoadSessionRuleFiles(SessionState& s) {
  LoadHandRules(s);
  StartDifficulty(s);
  StartPouch(s);  // after the mining rules
  StartEquipmentSets(s);
  StartPrices(s);  // after the mining rules, before the stall
  LoadHordeFiles(s);
  LoadUniqueAndIncursionRules(s);
  StartSculpting(s);
}
// The seed goes first because it sets randomState from the world's seed; a chance drawn from it by
// an earlier step would not belong to this world's sequence.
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
  ConnectCombatDoors(s);
  StartBlasts(s);
  StartUniques(s);
  StartCompanion(s);
  StartStall(s);
}

}  // namespace game

namespace game {

void LeaveLanAndReleaseSystems(SessionState& s) {
  LeaveLanGame(s);
  ReleaseWeather(s);
  ReleaseSculpting(s);
  ReleaseEffects(s);
  ReleaseDebris(s);
  ReleaseHazards(s);
  ReleaseLife(s);
  // The meshes go back through s.platform.device, so the device must still exist here.
  ReleaseCreatureMeshes(s.creatures, s.platform.device);
}

}  // namespace game
