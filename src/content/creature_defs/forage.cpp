#include "content/creature_defs/forage.h"

#include <string_view>

#include "content/items/rarity_rolls.h"
#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

std::string_view BiomeKeyOf(u8 id) {
  for (const BiomeInfo& info : kBiomeTable) {
    if (info.id == id) return info.key;
  }
  return "plains";
}

bool ListsBlock(const std::vector<u8>& blocks, u8 block) {
  for (u8 b : blocks) {
    if (b == block) return true;
  }
  return false;
}

bool GrowsIn(const std::vector<std::string>& biomes, std::string_view biome, std::string_view base) {
  if (biomes.empty()) return true;
  for (const std::string& name : biomes) {
    if (name == biome || name == base) return true;
  }
  return false;
}

}  // namespace

void DropForageItems(const ForageContext& context, i32 x, i32 y, i32 z, u8 block) {
  // Every extra drop hangs on a draw: without the session's generator there
  // is nothing to decide with.
  if (context.randomState == nullptr) return;
  u8 biomeId = kBiomePlains;
  u8 baseId = kBiomePlains;
  if (context.sampleBiomes) context.sampleBiomes(x, z, biomeId, baseId);
  const std::string_view biome = BiomeKeyOf(biomeId);
  const std::string_view base = BiomeKeyOf(baseId);

  const f32 blend = context.seasonBlend;
  const f32 spring = (context.season == 0 ? 1.0f - blend : 0.0f) + (context.nextSeason == 0 ? blend : 0.0f);
  const f32 wild = 1.0f + (context.springWildFinds - 1.0f) * spring;

  const Vector3 at{static_cast<f32>(x) + 0.5f, static_cast<f32>(y) + 0.1f, static_cast<f32>(z) + 0.5f};
  u32& state = *context.randomState;
  auto drop = [&](u16 item) {
    if (context.dropItem) context.dropItem(at, item);
  };

  if (context.farming != nullptr) {
    for (const CropDef& crop : context.farming->crops) {
      if (!(crop.wildChance > 0.0f)) continue;
      const bool blockFits = crop.wildBlocks.empty() ? IsSmallPlant(block) : ListsBlock(crop.wildBlocks, block);
      if (!blockFits || !GrowsIn(crop.wildBiomes, biome, base)) continue;
      const f32 r = RandomUnitFloat(state);
      if (crop.wildChance * wild > r) drop(crop.seed);
    }
  }

  if (context.fishing != nullptr) {
    for (const BaitDrop& bait : context.fishing->baitDrops) {
      if (bait.block != block) continue;
      const f32 r = RandomUnitFloat(state);
      if (bait.chance * wild > r) drop(bait.item);
    }
  }

  if (!IsSmallPlant(block) || context.mushrooms == nullptr || context.mushrooms->empty()) return;
  const f32 autumn = (context.season == 2 ? 1.0f - blend : 0.0f) + (context.nextSeason == 2 ? blend : 0.0f);
  const f32 r1 = RandomUnitFloat(state);
  if (!(autumn * context.autumnMushroomChance > r1)) return;
  const f32 r2 = RandomUnitFloat(state);
  const std::size_t names = context.mushrooms->size();
  const f32 product = r2 * static_cast<f32>(names);
  const std::size_t index = static_cast<std::size_t>(product) % names;
  if (context.items == nullptr) return;
  const u32 item = context.items->FindById((*context.mushrooms)[index]);
  if (item < 65535u) drop(static_cast<u16>(item));
}

BiomeSampler TerrainBiomeSampler(const TerrainGenerator& generator) {
  return [&generator](i32 x, i32 z, u8& biome, u8& baseBiome) {
    ColumnSample sample;
    SampleTerrainColumn(sample, generator, x, z);
    biome = sample.biome;
    baseBiome = sample.baseBiome;
  };
}

}  // namespace game
