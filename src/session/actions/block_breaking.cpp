/*
 * Turns a held left button into timed swings at the block under the crosshair. RunBlockBreaking
 * decides whether the hand may swing, AimHandRay finds the block and SwingAtBlock settles the
 * outcome in a fixed order: blocks with their own answer, then the tool's grade, then the counted
 * hits, and last BreakBlock. Breaking empties the cell, tells the LAN peers, and hands out drops
 * and experience before area and chain tools take more cells. What lasts between frames sits in
 * s.hand: the swing cooldown, the counted hits with their idle time, and the hint throttle, which
 * CountDownHandTimers moves on.
 */
#include "session/actions/block_breaking.h"

#include <algorithm>

#include "app/key_bindings.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/forage.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "player/experience.h"
#include "player/ground_items.h"
#include "session/combat/progress.h"
#include "session/pastimes/crops.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"
#include "session/support/world_sound.h"
#include "session/support/hud_layout.h"
#include "session/world/ground_items_step.h"
#include "world/blocks.h"
#include "world/world.h"
#include "worldgen/generator_source.h"
#include "session/session_content.h"

namespace game {

namespace {

using audio::kSoundBlockBreak;
using audio::kSoundStepStone;
// Floor of the swing interval in seconds. A bare hand at 0.45 reaches it at mining speed 8 (0.45 /
// 9), and more speed gains nothing.
constexpr float kMinSwing = 0.05f;
// Seconds a partly broken block keeps its counted hits without a new one.
constexpr float kForgetHitsAfter = 1.0f;

// A block whose table entry is kNoItem drops nothing. The caller passes the kind, because the cell
// may already be air by now.
void DropBlockItem(SessionState& s, uint8_t block, const Vector3i& c) {
  const ItemRegistry* items = ItemsOf(s);
  if (items == nullptr) return;
  const uint16_t id = items->blockDrops[block];
  if (id != kNoItem) SpawnItemDrop(s.groundItems, CellDropPoint(c), id);
}

// The swing interval of the held item against the target block.
float SwingInterval(const ItemDef* held, uint8_t block, float mineSpeed) {
  // A negative speed counts as zero, so the divisor below never falls under 1 and the interval
  // never grows through it.
  const float speed = mineSpeed > 0.0f ? mineSpeed : 0.0f;
  float interval = kBareHandSwing;
  if (held != nullptr && held->IsTool()) {
    interval = held->mineInterval;
    // Only a tool with a list of fast blocks is slowed, and only on a block outside that list.
    if (held->hasFastOn && !held->fastOn[block]) interval *= held->slowFactor;
  }
  // Speed shortens the interval by division: a bare hand at speed 0.5 swings every 0.45 / 1.5 =
  // 0.3 seconds.
  return std::max(kMinSwing, interval / (1.0f + speed));
}

// A chest or a piece of furniture that still holds something refuses the
// swing: breaking it would scatter what the player stored.
bool HoldsItems(SessionState& s, const Vector3i& cell) {
  World& world = *s.world.world;
  // Contents are looked up by the placed object's own position, which can differ from the struck
  // cell. Where no object is found, the struck cell itself serves as the key.
  Vector3i anchor = cell;
  if (const PlacedObject* object = world.ObjectAt(cell.x, cell.y, cell.z)) anchor = {object->x, object->y, object->z};
  const ContainerItems* items = World::ContainerItemsAt(world.placed.objects, anchor.x, anchor.y, anchor.z);
  if (items == nullptr) return false;
  // A container whose slots are all empty does not refuse. A slot counts as filled only with both
  // an item id and a count above zero.
  return std::any_of(items->begin(), items->end(),
                     [](const ItemStack& st) { return st.id != kNoItem && st.count != 0; });
}

std::string LockedGateHint(const SessionState& s) {
  return "Una reja de calavera: la abre la llave que guarda el carcelero (clic derecho o " +
         KeyLabel(BoundKey(s, keyslot::kPlaceBlock)) + " con ella en la mano)";
}

// Blocks that answer a swing with their own behaviour; true when the swing
// ends there.
bool AnswerSpecialBlock(SessionState& s, const BlockRayHit& t, const Vector3i& cell, const Vector3& centre) {
  switch (t.block) {
    case block::kChest:
    case block::kFurniture:
    case block::kFurnitureLight:
      // Once emptied, the container goes on to the grade and hit rules like an ordinary block.
      if (!HoldsItems(s, cell)) return false;
      SpawnBlockParticles(s.debris.debris, centre, t.block, 1);
      PushHint(s, kEmptyItFirst);
      return true;
    case block::kCrop:
      HarvestCrop(s, cell);
      PlayWorldSound(kSoundBlockBreak, centre, 0.6f, 1.0f);
      return true;
    // The cracked wall and the locked gate end the swing whatever the tool, creative mode
    // included, so a swing aimed at them never gets to BreakBlock.
    case block::kCrackedWall:
      SpawnBlockParticles(s.debris.debris, centre, t.block, 2);
      PlayWorldSound(kSoundStepStone, centre, 0.65f, 0.8f);
      PushHint(s, kCrackedWallHint);
      return true;
    case block::kLockedGate:
      SpawnBlockParticles(s.debris.debris, centre, t.block, 1);
      PlayWorldSound(kSoundStepStone, centre, 0.65f, 1.3f);
      PushHint(s, LockedGateHint(s));
      return true;
    default:
      return false;
  }
}

// Runs once for the struck block. The further cells of an area or chain tool grant no experience,
// since BreakFurtherBlocks does not come through here.
void GainMiningExperience(SessionState& s) {
  if (s.app.creatureDefs == nullptr) return;
  const ProgressionRules& rules = s.app.creatureDefs->progression;
  if (rules.mineXp == 0) return;
  ExperienceContext context = HeroExperienceContext(s);
  GainExperience(context, rules.mineXp);
}

void DropForage(SessionState& s, const Vector3i& cell, uint8_t block) {
  if (s.app.creatureDefs == nullptr || ItemsOf(s) == nullptr) return;
  ForageContext context;
  context.farming = &s.app.creatureDefs->farming;
  context.fishing = &s.app.creatureDefs->fishing;
  context.items = ItemsOf(s);
  context.randomState = &s.randomState;
  // The spring's wild finds and the autumn's mushrooms follow the season
  // and the climate file; wild crops grow only in their biomes.
  const ClimateTuning& climate = s.sky.climate;
  context.springWildFinds = climate.springWildFinds;
  context.autumnMushroomChance = climate.autumnMushroomChance;
  context.mushrooms = &climate.mushrooms;
  context.season = s.sky.weather.season;
  context.nextSeason = s.sky.weather.nextSeason;
  context.seasonBlend = s.sky.weather.seasonBlend;
  if (s.world.world) {
    context.sampleBiomes = [&s](int32_t x, int32_t z, uint8_t& biome, uint8_t& baseBiome) {
      // When the column cannot be sampled, both outputs keep the values the caller gave them.
      ColumnSample column;
      if (!SampleWorldColumn(*s.world.world, x, z, column)) return;
      biome = column.biome;
      baseBiome = column.baseBiome;
    };
  }
  context.dropItem = [&s](const Vector3& at, uint16_t item) { SpawnItemDrop(s.groundItems, at, item); };
  DropForageItems(context, cell.x, cell.y, cell.z, block);
}

// The cells an area or chain tool takes besides the struck one.
void BreakFurtherBlocks(SessionState& s, const ItemDef* held, const BlockRayHit& t, const Vector3i& cell) {
  if (held == nullptr) return;
  World& world = *s.world.world;
  HandState& hand = s.hand;
  const auto& grades = hand.miningRules.grades;
  // The kind is read before the edit, because the particles, the drop and the waking all need what
  // stood there. Each cell is sent to the peers on its own.
  auto breakOne = [&](const Vector3i& c, bool passes) {
    if (!passes) return;
    const uint8_t b = world.GetBlock(c.x, c.y, c.z);
    world.EditBlock(c.x, c.y, c.z, block::kAir, *s.platform.device);
    LanOf(s).SendBlockChange(c.x, c.y, c.z, 0);
    SpawnBlockParticles(s.debris.debris, CellCentre(c), b, 2);
    DropBlockItem(s, b, c);
    // A unique sleeping in a block wakes however the block was broken.
    WakeUniqueByBlock(s, b, CellCentre(c));
  };
  // Chain goes before area: an item with both uses only its chain. An area of 1 or less means just
  // the struck cell.
  if (held->chain > 0) {
    // The struck cell is already air when this runs, so the kind to follow comes from the ray hit
    // and not from the world.
    CollectConnectedBlocks(world, cell, t.block, held, hand.miningRules, held->chain, hand.chainCells);
    for (const Vector3i& c : hand.chainCells)
      breakOne(c, ChainBreakTest(held, t.block, world.GetBlock(c.x, c.y, c.z), grades));
  } else if (held->area > 1) {
    // Despite the function's name, areaCells is read below as world cells, with no struck position
    // added to it.
    AreaBreakOffsets(BlockCell{cell.x, cell.y, cell.z}, BlockCell{t.normalX, t.normalY, t.normalZ}, held->area,
                     hand.areaCells);
    for (const BlockCell& c : hand.areaCells)
      breakOne(Vector3i{c.x, c.y, c.z}, AreaBreakTest(held, world.GetBlock(c.x, c.y, c.z), grades));
  }
}

void BreakBlock(SessionState& s, const ItemDef* held, const BlockRayHit& t, const Vector3i& cell,
                const Vector3& centre) {
  // The cell turns to air first. Everything after it works from t.block, the kind the ray saw, as
  // the world no longer holds it.
  s.world.world->EditBlock(cell.x, cell.y, cell.z, block::kAir, *s.platform.device);
  LanOf(s).SendBlockChange(cell.x, cell.y, cell.z, 0);
  SpawnBlockParticles(s.debris.debris, centre, t.block, 5);
  GainMiningExperience(s);
  PlayWorldSound(kSoundBlockBreak, centre, 0.85f, 1.0f);
  DropBlockItem(s, t.block, cell);
  DropDisplacedObjects(s);
  DropForage(s, cell, t.block);
  WakeUniqueByBlock(s, t.block, centre);
  BreakFurtherBlocks(s, held, t, cell);
  // The further cells may have taken furniture with them too.
  DropDisplacedObjects(s);
}

}  // namespace

// Null stands for the bare hand throughout: no item registry, a selected slot past the nine of the
// hotbar, or an empty stack.
const ItemDef* HeldItemDef(const SessionState& s) {
  const ItemRegistry* items = ItemsOf(s);
  if (items == nullptr || s.inventory.selectedSlot >= 9) return nullptr;
  const ItemStack& st = s.inventory.slots[s.inventory.selectedSlot];
  return st.count > 0 ? items->Get(st.id) : nullptr;
}

BlockRayHit AimHandRay(const SessionState& s, float reach, float accept) {
  BlockRayHit hit;
  if (!s.world.world) return hit;
  const Camera& camera = s.view.camera;
  const Vector3 origin = camera.Position();
  const Vector3& eye = s.view.eyePosition;
  // The ray starts at the camera, which in third person is away from the eye, so that distance is
  // added to the reach. With the camera 6.5 from the eye and a reach of 5.5 the ray runs 12.
  const float length = Length(eye - origin) + reach;
  PickBlockRay(hit, *s.world.world, origin, DirectionFromYawPitch(camera.yaw, camera.pitch), length);
  const Vector3 point{hit.pointX, hit.pointY, hit.pointZ};
  // Distance is judged from the eye, not the camera. A hit too far away only has its flag cleared;
  // the cell and block fields stay filled, so callers must test `hit` first.
  if (hit.hit && Length(point - eye) > (accept > 0.0f ? accept : reach)) hit.hit = 0;
  return hit;
}

// A hint that comes too early is dropped, not queued. All hints share one cooldown, so a different
// text within the three seconds is lost too.
void PushHint(SessionState& s, std::string&& text) {
  if (s.hand.hintCooldown > 0.0f) return;
  PushHudMessage(s.hudMessages, std::move(text));
  s.hand.hintCooldown = kHintSeconds;
}

void CountDownHandTimers(SessionState& s) {
  HandState& hand = s.hand;
  const float dt = s.time.frameDtF;
  if (hand.mineCooldown > 0.0f) hand.mineCooldown -= dt;
  if (hand.hintCooldown > 0.0f) hand.hintCooldown -= dt;
  // Idle time runs only while hits are counted; SwingAtBlock sets it back to zero on blocks that
  // need several.
  if (hand.mine.hits != 0) {
    hand.mineIdle += dt;
    if (hand.mineIdle > kForgetHitsAfter) hand.mine.hits = 0;
  }
}

void RunBlockBreaking(SessionState& s) {
  const PlatformWindow* window = s.platform.window;
  const bool swing = window != nullptr && window->leftDown && !window->inputTaken && s.hand.worldInteraction &&
                     !s.flags.dead && s.world.world != nullptr && s.platform.device != nullptr;
  if (!swing) {
    s.hero.attackedThisFrame = false;
    return;
  }
  const ItemDef* held = HeldItemDef(s);
  if (held != nullptr && held->IsWeapon()) return;  // the weapon's own attack
  // attackedThisFrame is left as it was, so it stays set between the swings of a held button.
  if (s.hand.mineCooldown > 0.0f) return;
  const BlockRayHit target = AimHandRay(s, kHandReach);
  if (!target.hit) {
    s.hero.attackedThisFrame = false;
    return;
  }
  SwingAtBlock(s, target);
  s.hero.attackedThisFrame = window->leftDown;
}

void SwingAtBlock(SessionState& s, const BlockRayHit& t) {
  HandState& hand = s.hand;
  const ItemDef* held = HeldItemDef(s);
  const Vector3i cell{t.cellX, t.cellY, t.cellZ};
  const Vector3 centre = CellCentre(cell);
  // Set before the outcome is known, so refused and glancing swings wait out the interval as well.
  hand.mineCooldown = SwingInterval(held, t.block, hand.mineSpeed);
  if (AnswerSpecialBlock(s, t, cell, centre)) return;

  const MiningRules& rules = hand.miningRules;
  // Checked before the hits are counted, so a tool too weak makes no progress. Creative mode skips
  // only the counting below, not this.
  if (!MeetsToolGrade(held, t.block, rules.grades)) {
    // The tool glances off in a spray of sparks back toward the hero.
    SpawnBlockParticles(s.debris.debris, centre, t.block, 1);
    SparkAtStruckBlock(s, Vector3{t.pointX, t.pointY, t.pointZ},
                       DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch) * -1.0f);
    PlayWorldSound(kSoundStepStone, centre, 0.65f, 1.15f);
    PushHint(s, GradeNeededMessage(rules.grades[t.block], ToolGrade(held)));
    return;
  }
  if (!hand.creativeMode) {
    if (HitsToBreak(rules, held, t.block) > 1) hand.mineIdle = 0.0f;
    if (NeedsMoreHits(hand.mine, rules, held, t.block, cell)) {
      SpawnBlockParticles(s.debris.debris, centre, t.block, 1);
      // The pitch climbs with progress from 0.75 towards 1.1: two hits of four give 0.75 + 0.35 *
      // 0.5 = 0.925.
      const float pitch = 0.75f + 0.35f * static_cast<float>(hand.mine.hits) / static_cast<float>(hand.mine.needed);
      PlayWorldSound(kSoundBlockBreak, centre, 0.35f, pitch);
      return;
    }
  }
  BreakBlock(s, held, t, cell, centre);
}

}  // namespace game
