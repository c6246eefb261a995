/*
 * Handles the right mouse button in the world. RunRightPress turns a held button into a single
 * press and offers it in turn to a rail junction, the full bucket, the empty bucket and food.
 * Buckets share SwapBucket, which trades the item and changes the cell together, and block changes
 * go through SetCell so the LAN hears of them. The two rail and water searches and the pour test
 * only read the world, which leaves the changes to the press handlers.
 */
#include "session/actions/right_press.h"

#include <algorithm>
#include <cmath>

#include "app/window.h"
#include "audio/sound_ids.h"
#include "audio/sound_system.h"
#include "content/items/item_content.h"
#include "content/items/tooltips.h"
#include "core/log.h"
#include "core/vector_math.h"
#include "player/inventory.h"
#include "session/actions/block_breaking.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/support/hero_delivery.h"
#include "session/support/world_sound.h"
#include "session/world/vitals_hero.h"
#include "world/blocks.h"
#include "world/raycast.h"
#include "world/water.h"
#include "world/world.h"
#include "session/actions/inventory_clicks.h"
#include "core/translation.h"

namespace game {

namespace {

using audio::kSoundStepStone;
constexpr const char* kEmptyBucket = "bucket";
constexpr const char* kFullBucket = "water_bucket";
// The look is sampled, not walked cell by cell, so a corner crossed for less than 0.2 can fall
// between two samples.
constexpr float kWaterLookStep = 0.2f;
constexpr int kWaterLookSamples = 26;  // 0 to 5 blocks

// +z, +x, -z, -x.
constexpr int32_t kDirections[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

bool IsRail(uint8_t b) { return b == block::kRail || b == block::kRailSwitch; }

// A plant the water may take the place of; kelp and sea grass already
// stand in water.
bool IsDrySmallPlant(uint8_t b) { return IsSmallPlant(b) && b != block::kKelp && b != block::kSeaGrass; }

uint32_t ItemIndex(const SessionState& s, const char* id) {
  return s.app.itemContent != nullptr ? s.app.itemContent->items.FindById(id) : kNoItemIndex;
}

// The local edit and the LAN message belong together; a cell changed by only one of them would
// differ between the players.
void SetCell(SessionState& s, const Vector3i& c, uint8_t block) {
  s.world.world->EditBlock(c.x, c.y, c.z, block, *s.platform.device);
  LanOf(s).SendBlockSet(c.x, c.y, c.z, block);
}

bool ThrowLever(SessionState& s, const BlockRayHit& hit) {
  if (!hit.hit || !IsRail(hit.block)) return false;
  if (RailLeverAt(*s.world.world, hit.cellX, hit.cellY, hit.cellZ) != RailLever::Junction) return false;
  // `thrown` is the state after the press: a plain rail turns into the switch, and a switch back
  // into a plain rail.
  const bool thrown = hit.block == block::kRail;
  SetCell(s, Vector3i{hit.cellX, hit.cellY, hit.cellZ}, thrown ? block::kRailSwitch : block::kRail);
  PlayWorldSound(kSoundStepStone, Vector3{hit.pointX, hit.pointY, hit.pointZ}, 0.7f, 1.4f);
  PushHudMessage(s.hudMessages, std::string(thrown ? kLeverThrown : kLeverBack));
  return true;
}

// The bucket in hand for one of the other kind, and the cell turned to
// water or emptied; false (nothing changes) without the other kind's item
// or the bucket.
bool SwapBucket(SessionState& s, const Vector3i& cell, uint8_t block, const char* giveId) {
  const uint32_t give = ItemIndex(s, giveId);
  // Both conditions are settled before the world is touched. The item lookup comes first because
  // ConsumeSelected already takes the bucket, which would be lost if there were nothing to give
  // for it.
  if (give == kNoItemIndex || !ConsumeSelected(s.inventory)) return false;
  SetCell(s, cell, block);
  GiveItemOrDrop(HeroDelivery(s), static_cast<uint16_t>(give), 1);
  audio::SoundSystem::Instance().PlayBlockSound(cell);
  return true;
}

void PourBucket(SessionState& s, const BlockRayHit& hit) {
  Vector3i cell;
  if (!hit.hit || !BucketPourCell(*s.world.world, hit, cell)) {
    PushHudMessage(s.hudMessages, std::string(kPourNowhere));
    return;
  }
  if (!SwapBucket(s, cell, block::kWater, kEmptyBucket)) return;
  // Counted only after the swap went through, so a refused pour leaves the statistic alone.
  IncrementStatistic(s.counters, "place", "water");
  Log("Balde: echada en (%d, %d, %d)", cell.x, cell.y, cell.z);
}

void FillBucket(SessionState& s) {
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  Vector3i cell;
  bool passedFlowing = false;
  // The guest flag is passed as `anyWater`, so a LAN guest may fill from flowing water as well.
  if (!FindStillWater(*s.world.world, s.world.water, s.view.eyePosition, look, s.flags.isLanGuest, cell,
                      passedFlowing)) {
    PushHudMessage(s.hudMessages, std::string(passedFlowing ? kWaterRuns : kLookAtWater));
    return;
  }
  if (!SwapBucket(s, cell, block::kAir, kFullBucket)) return;
  Log("Balde: lleno en (%d, %d, %d)", cell.x, cell.y, cell.z);
}

void Eat(SessionState& s, const ItemDef& food) {
  // The id is read before ConsumeSelected, which can empty the slot when the last piece is eaten.
  const uint16_t item = s.inventory.slots[s.inventory.selectedSlot].id;
  if (!ConsumeSelected(s.inventory)) return;
  IncrementStatistic(s.counters, "eat", food.id);
  if (food.foodHeal > 0.0f && s.heroStats.built) s.heroStats.derived.combat.Heal(food.foodHeal);
  // Mana and stamina stop at their maximum: 90 plus a food's 20 with a maximum of 100 gives 100.
  s.vitals.mana = std::min(s.vitals.mana + food.foodMana, s.vitals.maxMana);
  s.vitals.stamina = std::min(s.vitals.stamina + food.foodStamina, s.vitals.maxStamina);
  std::vector<std::string>& eaten = s.saving.hero.eaten;
  // Looked up before the food is added to the list; afterwards each first meal would look like a
  // repeat. A repeat still restores and still starts its timed effect, but adds no permanent
  // stats.
  const bool already = food.hasPermanent && std::find(eaten.begin(), eaten.end(), food.id) != eaten.end();
  std::vector<std::string> lines;
  if (food.hasPermanent && !already) {
    eaten.push_back(food.id);
    lines = StatModifierLines(food.permanentStats);
  }
  if (food.foodSeconds > 0.0f) {
    s.heroStats.foodEffectTime = food.foodSeconds;  // a new meal replaces the running one
    s.heroStats.foodEffectItem = item;
  }
  // The stats are worked out again only when this meal changed them, through a first permanent
  // bonus or a timed effect.
  if ((food.hasPermanent && !already) || food.foodSeconds > 0.0f) RefreshHeroStats(s);
  PushHudMessage(s.hudMessages, MealMessage(food, already, lines));
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.Play(kSoundUiClick, 0.8f);
  // RunRightPress counts this rest down and refuses another meal until it reaches zero.
  s.hand.useCooldown = kEatRest;
}

}  // namespace

RailLever RailLeverAt(const World& world, int32_t x, int32_t y, int32_t z) {
  if (!IsRail(world.GetBlock(x, y, z))) return RailLever::NoRail;
  int connected = 0;
  for (const auto& d : kDirections) {
    const int32_t nx = x + d[0], nz = z + d[1];
    // A rail one block higher on any side settles the answer at once, however many other rails
    // connect.
    if (IsRail(world.GetBlock(nx, y + 1, nz))) return RailLever::Slope;
    // Each direction counts once, whether its rail lies level or one lower. Rails at +x and -x
    // with a lowered one at +z make 3, a junction; without the third it is straight.
    if (IsRail(world.GetBlock(nx, y, nz)) || IsRail(world.GetBlock(nx, y - 1, nz))) ++connected;
  }
  return connected >= 3 ? RailLever::Junction : RailLever::Straight;
}

bool BucketPourCell(const World& world, const BlockRayHit& hit, Vector3i& cell) {
  cell = Vector3i{hit.cellX, hit.cellY, hit.cellZ};
  // A small dry plant gives its own cell to the water. Otherwise the water goes to the cell in
  // front of the face that was hit: the top of (4, 10, 7) with normal (0, 1, 0) leads to (4, 11,
  // 7).
  if (!IsDrySmallPlant(world.GetBlock(cell.x, cell.y, cell.z))) {
    // Without a normal there is no face to pour against. `cell` is already written by then, so
    // callers may use it only after true.
    if (hit.normalX == 0 && hit.normalY == 0 && hit.normalZ == 0) return false;
    cell = Vector3i{cell.x + hit.normalX, cell.y + hit.normalY, cell.z + hit.normalZ};
  }
  const uint8_t b = world.GetBlock(cell.x, cell.y, cell.z);
  return b == block::kAir || b == block::kWater || IsDrySmallPlant(b);
}

bool FindStillWater(const World& world, const WaterState& water, const Vector3& eye, const Vector3& direction,
                    bool anyWater, Vector3i& cell, bool& passedFlowing) {
  passedFlowing = false;
  for (int i = 0; i < kWaterLookSamples; ++i) {
    const Vector3 p = eye + direction * (kWaterLookStep * static_cast<float>(i));
    // Floor is needed for negative coordinates: -0.3 lies in cell -1, while a plain cast would
    // give 0.
    const Vector3i c{static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)),
                     static_cast<int32_t>(std::floor(p.z))};
    const uint8_t b = world.GetBlock(c.x, c.y, c.z);
    if (b == block::kWater) {
      // Water with no entry in `levels` counts as still.
      if (anyWater || !water.levels.contains(MakeWaterCellKey(c.x, c.y, c.z))) {
        cell = c;
        return true;
      }
      // The look goes on through flowing water, so still water behind it can be found. The flag
      // lets the caller choose a fitting message if none is.
      passedFlowing = true;
      continue;
    }
    // A block that is neither passable nor a small plant ends the look, so water behind a wall is
    // out of reach.
    if (!IsPassable(b) && !IsSmallPlant(b)) return false;
  }
  return false;
}

std::string MealMessage(const ItemDef& food, bool permanentAlreadyEaten, const std::vector<std::string>& statLines) {
  // Each case is one whole sentence, so the English line can order it as it likes.
  std::string stats;
  for (size_t i = 0; i < statLines.size(); ++i) stats += (i > 0 ? ", " : "") + Tr(statLines[i]);
  // Minutes are rounded up: 90 seconds read as 2, and a 20 second effect as 1 rather than 0.
  const std::string minutes = std::to_string(static_cast<int32_t>(std::ceil(food.foodSeconds / 60.0f)));
  const bool timed = food.foodSeconds > 0.0f;
  if (food.hasPermanent && permanentAlreadyEaten) {
    return timed ? TrFormat("Comes {0} (su efecto para siempre ya lo tienes) (efecto {1} min)", {food.name, minutes})
                 : TrFormat("Comes {0} (su efecto para siempre ya lo tienes)", {food.name});
  }
  if (food.hasPermanent) {
    return timed ? TrFormat("Comes {0}: {1} para siempre (efecto {2} min)", {food.name, stats, minutes})
                 : TrFormat("Comes {0}: {1} para siempre", {food.name, stats});
  }
  return timed ? TrFormat("Comes {0} (efecto {1} min)", {food.name, minutes}) : TrFormat("Comes {0}", {food.name});
}

void RunRightPress(SessionState& s) {
  HandState& hand = s.hand;
  // Counted down before any return, so the rest also passes in frames without a press.
  hand.useCooldown = std::max(0.0f, hand.useCooldown - s.time.simDtF);
  const PlatformWindow* window = s.platform.window;
  const bool held = window != nullptr && window->rightDown && !window->inputTaken;
  const bool pressed = held && !hand.rightHeldLastFrame;
  // Stored before the checks below, so a button kept down through the hero's death is not taken
  // for a new press afterwards.
  hand.rightHeldLastFrame = held;
  if (!pressed || !hand.worldInteraction || s.flags.dead || !s.world.world || s.platform.device == nullptr) return;
  // One ray serves the lever and the pouring; FillBucket searches along the look by itself.
  const BlockRayHit hit = AimHandRay(s, kUseReach);
  // Tried before the held item is looked at, so the lever works with an empty hand and takes
  // precedence over a bucket or food.
  if (ThrowLever(s, hit)) return;
  const ItemDef* heldItem = HeldItemDef(s);
  if (heldItem == nullptr) return;
  if (heldItem->id == kFullBucket) {
    PourBucket(s, hit);
    return;
  }
  if (heldItem->id == kEmptyBucket) {
    FillBucket(s);
    return;
  }
  // While a creature follows the food, the press feeds it instead.
  if (heldItem->hasFood && hand.useCooldown <= 0.0f && s.pets.luredCreatureId < 0) Eat(s, *heldItem);
}

}  // namespace game
