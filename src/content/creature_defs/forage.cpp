/*
 * Decides which extra items one block yields: wild crop seeds, then bait, then a mushroom in
 * autumn. Every chance is drawn from the session's single random state, so the order of the
 * checks, and which of them draw at all, shapes every later result. Spring scales the first two
 * kinds, and each catalogue in the context may be missing.
 */
#include "content/creature_defs/forage.h"

#include <string_view>

#include "content/items/rarity_rolls.h"
#include "world/blocks.h"

namespace game {

namespace {

std::string_view BiomeKeyOf(uint8_t id) {
  for (const BiomeInfo& info : kBiomeTable) {
    if (info.id == id) return info.key;
  }
  return "plains";
}

bool ListsBlock(const std::vector<uint8_t>& blocks, uint8_t block) {
  for (uint8_t b : blocks) {
    if (b == block) return true;
  }
  return false;
}

// Either the biome itself or its base may match; an empty list fits everywhere.
bool GrowsIn(const std::vector<std::string>& biomes, std::string_view biome, std::string_view base) {
  if (biomes.empty()) return true;
  for (const std::string& name : biomes) {
    if (name == biome || name == base) return true;
  }
  return false;
}

}  // namespace

void DropForageItems(const ForageContext& context, int32_t x, int32_t y, int32_t z, uint8_t block) {
  // Every extra drop hangs on a draw: without the session's generator there
  // is nothing to decide with.
  if (context.randomState == nullptr) return;
  uint8_t biomeId = kBiomePlains;
  uint8_t baseId = kBiomePlains;
  // Without a sampler both ids stay at plains.
  if (context.sampleBiomes) context.sampleBiomes(x, z, biomeId, baseId);
  const std::string_view biome = BiomeKeyOf(biomeId);
  const std::string_view base = BiomeKeyOf(baseId);

  const float blend = context.seasonBlend;
  // Fades across the change of season. In season 0 with blend 0.25 spring is 0.75, and a
  // springWildFinds of 2 makes wild 1.75.
  const float spring = (context.season == 0 ? 1.0f - blend : 0.0f) + (context.nextSeason == 0 ? blend : 0.0f);
  const float wild = 1.0f + (context.springWildFinds - 1.0f) * spring;

  const Vector3 at{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.1f, static_cast<float>(z) + 0.5f};
  uint32_t& state = *context.randomState;
  auto drop = [&](uint16_t item) {
    if (context.dropItem) context.dropItem(at, item);
  };

  if (context.farming != nullptr) {
    for (const CropDef& crop : context.farming->crops) {
      // Skipped crops take no draw, so they leave the random sequence alone.
      if (!(crop.wildChance > 0.0f)) continue;
      const bool blockFits = crop.wildBlocks.empty() ? IsSmallPlant(block) : ListsBlock(crop.wildBlocks, block);
      if (!blockFits || !GrowsIn(crop.wildBiomes, biome, base)) continue;
      const float r = RandomUnitFloat(state);
      if (crop.wildChance * wild > r) drop(crop.seed);
    }
  }

  if (context.fishing != nullptr) {
    for (const BaitDrop& bait : context.fishing->baitDrops) {
      if (bait.block != block) continue;
      const float r = RandomUnitFloat(state);
      if (bait.chance * wild > r) drop(bait.item);
    }
  }

  if (!IsSmallPlant(block) || context.mushrooms == nullptr || context.mushrooms->empty()) return;
  const float autumn = (context.season == 2 ? 1.0f - blend : 0.0f) + (context.nextSeason == 2 ? blend : 0.0f);
  const float r1 = RandomUnitFloat(state);
  // Both factors limit the chance: autumn 0.5 and autumnMushroomChance 0.2 need a draw below 0.1.
  if (!(autumn * context.autumnMushroomChance > r1)) return;
  const float r2 = RandomUnitFloat(state);
  const std::size_t names = context.mushrooms->size();
  const float product = r2 * static_cast<float>(names);
  // With 5 names, r2 = 0.5 gives 2.5 and so index 2. The remainder keeps the index valid should
  // the product round up to the count.
  const std::size_t index = static_cast<std::size_t>(product) % names;
  if (context.items == nullptr) return;
  const uint32_t item = context.items->FindById((*context.mushrooms)[index]);
  // A mushroom name with no matching item drops nothing, though both draws are spent.
  if (item < 65535u) drop(static_cast<uint16_t>(item));
}

}  // namespace game
