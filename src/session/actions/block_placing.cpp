#include "session/actions/block_placing.h"

#include <deque>
#include <unordered_set>

#include "app/window.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "player/inventory.h"
#include "session/actions/block_breaking.h"
#include "session/session_state.h"
#include "session/support/world_sound.h"
#include "session/world/dungeon_runtime.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/raycast.h"
#include "world/world.h"

namespace game {

namespace {

using audio::kSoundBlockBreak;
constexpr audio::SoundId kSoundPlace = 24;
constexpr float kGateReach = 6.0f;
constexpr const char* kSkullKey = "dungeon_key";

bool HoldsWaterPlant(uint8_t b) { return b == block::kWater || b == block::kKelp || b == block::kSeaGrass; }

bool HoldingSkullKey(const ItemDef* held) { return held != nullptr && held->id == kSkullKey; }

// The aim past small plants, for when the plant the crosshair meets first is
// the grass the hero stands in.
BlockRayHit AimPastPlants(const SessionState& s) {
  BlockRayHit hit;
  const Camera& camera = s.view.camera;
  const Vector3 origin = camera.Position();
  const Vector3& eye = s.view.eyePosition;
  RaycastBlocks(hit, *s.world.world, origin, DirectionFromYawPitch(camera.yaw, camera.pitch),
                Length(eye - origin) + kHandReach);
  const Vector3 point{hit.pointX, hit.pointY, hit.pointZ};
  if (hit.hit && Length(point - eye) > kHandReach) hit.hit = 0;
  return hit;
}

// Where the held block would go: the hit face's neighbour, or a small plant
// that it replaces. False for nothing within reach. Looking down from
// among tall grass, the first plant the ray meets is the one at the hero's
// feet, which can never take a block: the aim goes on past the plants.
bool PlacementCell(const SessionState& s, Vector3i& out) {
  BlockRayHit hit = AimHandRay(s, kHandReach);
  if (hit.hit && IsSmallPlant(hit.block) && CellInsideHero(s, Vector3i{hit.cellX, hit.cellY, hit.cellZ})) {
    hit = AimPastPlants(s);
  }
  if (!hit.hit) return false;
  const bool normal = hit.normalX != 0 || hit.normalY != 0 || hit.normalZ != 0;
  if (IsSmallPlant(hit.block)) {
    out = {hit.cellX, hit.cellY, hit.cellZ};
    return true;
  }
  if (!normal) return false;
  out = {hit.cellX + hit.normalX, hit.cellY + hit.normalY, hit.cellZ + hit.normalZ};
  return true;
}

// The opened gate's cells go to the peers and shed dust; the key is spent.
bool FinishSkullGate(SessionState& s, const BlockRayHit& gate, const std::vector<Vector3i>& removed) {
  if (removed.empty()) return false;
  for (const Vector3i& c : removed) {
    LanOf(s).SendBlockChange(c.x, c.y, c.z, 0);
    SpawnBlockParticles(s.debris.debris, CellCentre(c), block::kLockedGate, 3);
  }
  if (s.app.itemContent != nullptr) {
    const uint32_t key = s.app.itemContent->items.FindById(kSkullKey);
    if (key != kNoItemIndex) s.inventory.ConsumeOne(static_cast<uint16_t>(key));
  }
  PlayWorldSound(kSoundBlockBreak, Vector3{gate.pointX, gate.pointY, gate.pointZ}, 1.0f, 0.6f);
  IncrementStatistic(s.counters, "dungeon", "unlock");
  PushHudMessage(s.hudMessages, kGateOpened);
  return true;
}

}  // namespace

bool CellInsideHero(const SessionState& s, const Vector3i& c) {
  const MotionBody& b = s.hero.body;
  const float half = 0.5f * b.width;
  const float x0 = static_cast<float>(c.x), y0 = static_cast<float>(c.y), z0 = static_cast<float>(c.z);
  return x0 < b.position.x + half && x0 + 1.0f > b.position.x - half && y0 < b.position.y + b.height &&
         y0 + 1.0f > b.position.y && z0 < b.position.z + half && z0 + 1.0f > b.position.z - half;
}

bool PlaceHeldBlock(SessionState& s) {
  const ItemDef* held = HeldItemDef(s);
  if (held == nullptr || held->placesBlock == 0 || !s.world.world || s.platform.device == nullptr) return false;
  World& world = *s.world.world;
  Vector3i cell;
  if (!PlacementCell(s, cell)) return false;
  const uint8_t there = world.GetBlock(cell.x, cell.y, cell.z);
  if (!IsPassable(there) || CellInsideHero(s, cell)) return false;
  const uint8_t placed = held->placesBlock;
  if ((placed == block::kKelp || placed == block::kSeaGrass) && !HoldsWaterPlant(there)) {
    PushHudMessage(s.hudMessages, held->name + kWaterOnly);
    return false;
  }
  const std::string itemId = held->id;  // the slot may empty below
  if (!ConsumeSelected(s.inventory)) return false;
  IncrementStatistic(s.counters, "place", itemId);
  world.EditBlock(cell.x, cell.y, cell.z, placed, *s.platform.device);
  LanOf(s).SendBlockSet(cell.x, cell.y, cell.z, placed);
  SpawnBlockParticles(s.debris.debris, CellCentre(cell), placed, 4);
  PlayWorldSound(kSoundPlace, CellCentre(cell), 0.85f);
  return true;
}

bool OpenSkullGate(SessionState& s) {
  if (!s.world.world || s.platform.device == nullptr) return false;
  // The gate answers a little farther from the eye than a block is placed.
  const BlockRayHit gate = AimHandRay(s, kHandReach, kGateReach);
  if (!gate.hit || gate.block != block::kLockedGate) return false;
  World& world = *s.world.world;
  std::vector<Vector3i> removed;
  // The boss door of a dungeon opens whole; any other gate dissolves from
  // the cell the key touched.
  if (OpenDungeonLockedDoor(s, Vector3i{gate.cellX, gate.cellY, gate.cellZ}, removed))
    return FinishSkullGate(s, gate, removed);
  std::deque<Vector3i> queue{Vector3i{gate.cellX, gate.cellY, gate.cellZ}};
  std::unordered_set<uint64_t> seen{MakeCellKey(gate.cellX, gate.cellY, gate.cellZ)};
  static constexpr int kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  while (!queue.empty() && removed.size() < kMaxGateCells) {
    const Vector3i c = queue.front();
    queue.pop_front();
    if (world.GetBlock(c.x, c.y, c.z) != block::kLockedGate) continue;
    world.EditBlock(c.x, c.y, c.z, block::kAir, *s.platform.device);
    removed.push_back(c);
    for (const auto& f : kFaces) {
      const Vector3i n{c.x + f[0], c.y + f[1], c.z + f[2]};
      if (world.GetBlock(n.x, n.y, n.z) == block::kLockedGate && seen.insert(MakeCellKey(n.x, n.y, n.z)).second)
        queue.push_back(n);
    }
  }
  return FinishSkullGate(s, gate, removed);
}

void RunBlockPlacing(SessionState& s, bool placeKey) {
  const PlatformWindow* window = s.platform.window;
  const bool rightDown = window != nullptr && window->rightDown;
  const bool rightPressed = rightDown && !s.hand.rightDownLastFrame;
  s.hand.rightDownLastFrame = rightDown;
  const ItemDef* held = HeldItemDef(s);
  if (placeKey) {
    if (HoldingSkullKey(held))
      OpenSkullGate(s);
    else if (held != nullptr && held->placesBlock != 0)
      PlaceHeldBlock(s);
  }
  if (rightPressed && s.hand.worldInteraction && !s.flags.dead && !window->inputTaken && HoldingSkullKey(held))
    OpenSkullGate(s);
}

void DropOneFromHand(SessionState& s) {
  const uint32_t slot = s.inventory.selectedSlot;
  if (slot >= 9 || s.inventory.slots[slot].IsEmpty()) return;
  ItemStack one = s.inventory.slots[slot];
  one.count = 1;
  if (!ConsumeSelected(s.inventory)) return;
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  const Vector3 velocity = s.hero.body.velocity + look * 7.0f + Vector3{0.0f, 2.5f, 0.0f};
  DropItemStackAt(s.groundItems, s.view.eyePosition + look * 0.6f, velocity, one, 1.5f);
}

}  // namespace game
