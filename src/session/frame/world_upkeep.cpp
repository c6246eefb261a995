#include "session/frame/world_upkeep.h"

#include "session/frame/play_settings.h"
#include "session/frame/session_save.h"
#include "session/support/problem_log.h"
#include "session/session_state.h"
#include "session/support/save_game.h"
#include "session/world/ground_items_step.h"
#include "world/blocks.h"

namespace game {

namespace {

bool HoldsWater(uint8_t b) { return b == block::kWater || b == block::kKelp || b == block::kSeaGrass; }

// A changed cell wakes the water when it or one of its six neighbours
// holds water.
bool TouchesWater(const World& w, const Vector3i& c) {
  if (HoldsWater(w.GetBlock(c.x, c.y, c.z))) return true;
  static constexpr int kSides[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& d : kSides)
    if (HoldsWater(w.GetBlock(c.x + d[0], c.y + d[1], c.z + d[2]))) return true;
  return false;
}

void RunWater(SessionState& s) {
  World& world = *s.world.world;
  s.world.changedCells.clear();
  s.world.changedCells.swap(world.edits.changedCells);
  if (s.flags.isLanGuest) return;
  for (const Vector3i& c : s.world.changedCells) {
    s.world.water.levels.erase(MakeWaterCellKey(c.x, c.y, c.z));
    if (TouchesWater(world, c)) WakeWaterAround(s.world.water, c.x, c.y, c.z);
  }
  s.world.waterChanges.clear();
  WaterTick(s.world.water, world, s.platform.device, s.world.waterChanges, s.time.simDtF);
  // The water flows on the host alone; its guests take its changes.
  for (const WaterChange& c : s.world.waterChanges) LanOf(s).SendBlockSet(c.x, c.y, c.z, c.block);
}

// Edited columns show the change on the map (the fixed step makes it grow
// around the hero).
void KeepMapUp(SessionState& s) {
  const World& world = *s.world.world;
  for (const Vector3i& c : s.world.changedCells) WorldMap::UpdatePixel(s.saving.map, world, c.x, c.z);
}

void RunAutosave(SessionState& s) {
  s.world.autosaveTimer += s.time.simDt;
  if (s.world.autosaveTimer < kAutosaveSeconds) return;
  SaveSession(s, kSaveReasonAutosave);
  s.world.autosaveTimer = 0.0;
}

void CountDownTimers(SessionState& s) {
  if (s.statusTimer > 0.0f) s.statusTimer -= s.time.frameDtF;
}

}  // namespace

void KeepWorldUp(SessionState& s) {
  if (!s.world.world) return;
  RunWater(s);
  DropDisplacedObjects(s);
  KeepMapUp(s);
  RunAutosave(s);
  CountDownTimers(s);
  ApplyPlaySettings(s);
  LogNewProblems(s);
}

}  // namespace game
