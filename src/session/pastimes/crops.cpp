/*
 * Ends timed food effects, grows planted crops from elapsed wall-clock seconds and harvests the
 * one the player hits. RunFoodAndCrops counts a timer down and, when it runs out, hands the world
 * to GrowCrops, which works out sky, water and lamp light for a crop, turns them into a rate and
 * adds the growth to its record. HarvestCrop reads that same growth to tell ripe from unripe. The
 * light cache in the session carries lamp measurements from one pass to the next, because
 * measuring is limited per pass.
 */
#include "session/pastimes/crops.h"

#include <algorithm>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/farming.h"
#include "content/items/item_content.h"
#include "creatures/creature_system.h"
#include "effects/debris_system.h"
#include "player/counters.h"
#include "player/ground_items.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/world/vitals_hero.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

namespace {

constexpr int32_t kSkyReach = 48;
constexpr uint32_t kLightMeasuresPerPass = 4;
constexpr uint32_t kLightFreshPasses = 30;  // a measurement older than this is redone when the pass has room
constexpr float kCropWetAbove = 0.3f;

// The square has a side of 2 * radius + 1, corners included: radius 4 looks at up to 81 cells,
// radius 0 at the centre cell alone.
bool WaterInSquare(const World& world, int32_t x, int32_t y, int32_t z, int32_t radius) {
  for (int32_t dz = -radius; dz <= radius; ++dz)
    for (int32_t dx = -radius; dx <= radius; ++dx)
      if (IsWaterCell(world.GetBlock(x + dx, y, z + dz))) return true;
  return false;
}

// Acts once, on the frame the time crosses zero; a time already at 0 means no effect is running.
// The time is zeroed before the stats are refreshed, and the item id is kept because the message
// still needs its name.
void EndFoodEffect(SessionState& s) {
  SessionHeroStats& p = s.heroStats;
  if (p.foodEffectTime <= 0.0f) return;
  p.foodEffectTime -= s.time.simDtF;
  if (p.foodEffectTime > 0.0f) return;
  p.foodEffectTime = 0;
  RefreshHeroStats(s);
  const ItemDef* food = s.app.itemContent ? s.app.itemContent->items.Get(p.foodEffectItem) : nullptr;
  PushHudMessage(s.hudMessages, "Se acabó el efecto de " + (food != nullptr ? food->name : std::string("la comida")));
}

}  // namespace

float CropGrowthRate(const FarmingRules& rules, const CropDef& crop, bool openSky, bool watered, int32_t blockLight) {
  const bool thirsty = crop.water && !watered;
  float rate = thirsty ? rules.dryRate : 1.0f;
  // Under a roof a crop that needs light lives on the lamps around it.
  if (!openSky && crop.light && blockLight < static_cast<int32_t>(rules.minLight)) rate *= rules.darkRate;
  return std::max(rate, 0.0f);
}

// The crop's own cell is not tested: at y = 64 the scan covers 65 to 112 and stops at the first
// block that shuts out the sky.
bool CropHasOpenSky(const World& world, int32_t x, int32_t y, int32_t z) {
  for (int32_t cy = y + 1; cy <= y + kSkyReach; ++cy) {
    const uint8_t b = world.GetBlock(x, cy, z);
    if (!IsPassable(b) && b != block::kGlass) return false;
  }
  return true;
}

bool CropNearWater(const World& world, int32_t x, int32_t y, int32_t z, int32_t radius) {
  return WaterInSquare(world, x, y - 1, z, radius) || WaterInSquare(world, x, y, z, radius);
}

namespace {

// The light of a roofed crop: measured when the pass has room for it (the
// unmeasured and the stale ones), else the last measurement. False: not
// measured yet, the crop waits.
bool RoofedCropLight(World& world, uint64_t key, int32_t x, int32_t y, int32_t z, CropLightCache& lights,
                     uint32_t& measures, int32_t& light) {
  auto found = lights.byCell.find(key);
  const bool known = found != lights.byCell.end();
  // A measurement from pass 10 serves through pass 39 and becomes stale in pass 40. When the pass
  // has no room left, a stale value is still used; only a crop with no value at all has to wait.
  const bool stale = !known || lights.pass - found->second.pass >= kLightFreshPasses;
  if (stale && measures < kLightMeasuresPerPass) {
    ++measures;
    light = world.BlockLightAt(x, y, z);
    lights.byCell[key] = CropLight{static_cast<uint8_t>(light), lights.pass};
    return true;
  }
  if (!known) return false;
  light = found->second.light;
  return true;
}

}  // namespace

void GrowCrops(World& world, const FarmingData& farming, bool wet, int64_t now, CropLightCache& lights) {
  const FarmingRules& rules = farming.rules;
  ++lights.pass;
  uint32_t measures = 0;
  for (auto& [key, crop] : world.placed.crops) {
    const int32_t x = CellKeyX(key), y = CellKeyY(key), z = CellKeyZ(key);
    // Skipped crops keep their old lastUpdate, so the seconds spent without a column are credited
    // on the first pass that finds it again.
    if (!world.FindColumn(x, z) || crop.crop >= farming.crops.size()) continue;
    const CropDef& def = farming.crops[crop.crop];
    const bool openSky = CropHasOpenSky(world, x, y, z);
    const bool watered = CropNearWater(world, x, y, z, rules.hydrateRadius) || (rules.rainHydrates && wet && openSky);
    // Stays 0 when no lamp light is needed. The test below passes openSky as true to leave
    // darkness out of the question: a crop already stopped by thirst would not grow under any
    // lamp, so it must not use up a measurement.
    int32_t light = 0;
    // The light only matters to a roofed crop that needs it and would grow.
    if (!openSky && def.light && CropGrowthRate(rules, def, true, watered, 0) > 0.0f &&
        !RoofedCropLight(world, key, x, y, z, lights, measures, light))
      continue;
    const float rate = CropGrowthRate(rules, def, openSky, watered, light);
    // A clock turned back never takes growth away.
    const int64_t last = static_cast<int64_t>(crop.lastUpdate);
    // The whole elapsed time is credited at the rate found now, whatever the conditions were in
    // between. At rate 0.5, 600 seconds add 5 minutes of growth, capped at def.minutes, which is
    // the ripe mark.
    const int64_t elapsed = now > last ? now - last : 0;
    crop.growth = std::min(crop.growth + rate * static_cast<float>(elapsed) / 60.0f, def.minutes);
    // Written even when the clock went back, so growth resumes from the new time instead of
    // waiting for the clock to pass the old one.
    crop.lastUpdate = static_cast<uint64_t>(now);
  }
  // Forget the crops that are gone.
  if (lights.byCell.size() > 2 * world.placed.crops.size() + 64) {
    std::erase_if(lights.byCell, [&world](const auto& e) { return world.placed.crops.count(e.first) == 0; });
  }
}

void RunFoodAndCrops(SessionState& s) {
  EndFoodEffect(s);
  SessionPastimes& p = s.pastimes;
  p.cropTimer -= s.time.simDtF;
  const CreatureDefs* defs = s.app.creatureDefs;
  // The timer is set afresh rather than added to, so one long frame gives a single pass and not
  // several. While definitions or world are absent it stays run down, and the pass comes on the
  // first frame that has both.
  if (p.cropTimer > 0.0f || defs == nullptr || defs->farming.crops.empty() || !s.world.world) return;
  p.cropTimer = defs->farming.rules.updateSeconds;
  const int64_t now = s.platform.wallSeconds ? s.platform.wallSeconds() : 0;
  GrowCrops(*s.world.world, defs->farming, s.sky.weather.wetness > kCropWetAbove, now, p.cropLights);
}

namespace {

constexpr int32_t kCropParticlesRegrown = 3;
constexpr int32_t kCropParticlesCleared = 4;

// A draw of the session's generator kept below 1, for a count that must not
// reach one past its range.
float HarvestDraw(SessionState& s) { return std::clamp(NextSessionRandom(s.randomState), 0.0f, 0.9999f); }

// Both ends are included: for 1 to 3 the span is 3, so a draw of 0.5 gives 2 and 0.9999 gives 3.
// The draw must be below 1, and a high below low gives low.
uint16_t DrawCount(uint16_t low, uint16_t high, float draw) {
  const int32_t span = std::max(0, static_cast<int32_t>(high) - static_cast<int32_t>(low)) + 1;
  return static_cast<uint16_t>(low + static_cast<int32_t>(static_cast<float>(span) * draw));
}

// A ripe crop's produce and seeds; true when the plant stays to regrow.
bool GatherRipeCrop(SessionState& s, const CropDef& def, CropRecord& crop, const Vector3& at) {
  // Both draws are taken up front, seeds first, so each ripe harvest steps the generator twice
  // whatever it yields. Swapping them changes the results for the same random state.
  const float seedDraw = HarvestDraw(s);
  const float produceDraw = HarvestDraw(s);
  ItemStack produce;
  produce.id = def.produce;
  produce.count = DrawCount(def.yieldMin, def.yieldMax, produceDraw);
  DropItemStack(s.groundItems, at, produce);
  if (const ItemDef* item = s.app.itemContent != nullptr ? s.app.itemContent->items.Get(def.produce) : nullptr)
    AddStatistic(s.counters, "harvest", item->id, produce.count);
  const uint16_t seeds = DrawCount(def.seedsMin, def.seedsMax, seedDraw);
  if (seeds != 0) {
    ItemStack seed;
    seed.id = def.seed;
    seed.count = seeds;
    DropItemStack(s.groundItems, at, seed);
  }
  // A negative regrow means the plant is used up. Otherwise growth returns to the start of that
  // phase: with 20 minutes, 5 phases and regrow 2 it becomes 2 * (20 / 4) = 10. A single phase
  // would divide by zero, so it restarts at 0.
  if (def.regrow < 0) return false;
  crop.growth =
      def.phases <= 1 ? 0.0f : static_cast<float>(def.regrow) * (def.minutes / static_cast<float>(def.phases - 1));
  return true;
}

}  // namespace

void HarvestCrop(SessionState& s, const Vector3i& c) {
  if (!s.world.world) return;
  World& world = *s.world.world;
  // Drops and particles appear at the middle of the cell, a little above its floor: cell (10, 64,
  // -3) gives (10.5, 64.3, -2.5).
  const Vector3 at{static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.3f, static_cast<float>(c.z) + 0.5f};
  const std::vector<CropDef>* defs = s.app.creatureDefs != nullptr ? &s.app.creatureDefs->farming.crops : nullptr;
  const auto found = world.placed.crops.find(MakeCellKey(c.x, c.y, c.z));
  if (found != world.placed.crops.end() && defs != nullptr && found->second.crop < defs->size()) {
    const CropDef& def = (*defs)[found->second.crop];
    if (found->second.growth < def.minutes) {
      SpawnItemDrop(s.groundItems, at, def.seed);
    } else if (GatherRipeCrop(s, def, found->second, at)) {
      // The plant stays, so the block is not edited and peers get the harvest message instead of a
      // block change. GatherRipeCrop has already turned negative regrow values away, so none
      // reaches this cast.
      LanOf(s).SendCropHarvested(c.x, c.y, c.z, found->second.crop, static_cast<uint8_t>(def.regrow));
      SpawnBlockParticles(s.debris.debris, at, block::kCrop, kCropParticlesRegrown);
      return;
    }
  }
  // Reached by an unripe crop, a ripe one that does not regrow and a cell without a known crop;
  // all three end as air.
  if (IRenderDevice* device = s.platform.device) world.EditBlock(c.x, c.y, c.z, block::kAir, *device);
  LanOf(s).SendBlockChange(c.x, c.y, c.z, 0);
  SpawnBlockParticles(s.debris.debris, at, block::kCrop, kCropParticlesCleared);
}

}  // namespace game
