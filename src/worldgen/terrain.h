#pragma once

#include <cstdint>
#include <unordered_map>

#include "worldgen/caverns.h"
#include "worldgen/gen_settings.h"
#include "worldgen/structure_hooks.h"

namespace game {

struct StructureRegistry;
struct DungeonTemplates;
struct StructureCaches;

// The plan caches of the structures code (cities, dungeons, roads), whose
// type only that code knows: made there on first use and freed with the
// generator. A copied generator starts with empty caches of its own, so two
// threads never share one.
struct StructureCacheSlot {
  StructureCaches* caches = nullptr;
  void (*release)(StructureCaches*) = nullptr;

  StructureCacheSlot() = default;
  StructureCacheSlot(const StructureCacheSlot&) {}
  StructureCacheSlot& operator=(const StructureCacheSlot& other) {
    if (this != &other) Reset();
    return *this;
  }
  ~StructureCacheSlot() { Reset(); }
  void Reset() {
    if (caches != nullptr) release(caches);
    caches = nullptr;
  }
};

// Generator state of one thread: the noise table, the world centre and the
// memo caches of the planners. Never shared between threads.
struct TerrainGenerator {
  uint8_t perm[512] = {};
  uint32_t seed = 0;
  const StructureRegistry* structures = nullptr;
  const DungeonTemplates* dungeonTemplates = nullptr;
  uint8_t structureMarkers = 0;
  // Set by the world once it can turn item names into ids (structure
  // furniture needs that).
  uint8_t itemLookup = 0;
  int32_t centreX = 0;
  int32_t centreZ = 0;
  float cradleRadius = 0.0f;
  // The settings this generator shapes the world with; the process-wide
  // ones unless a caller (a test, a preview) hands in its own.
  const GenerationSettings* settings = nullptr;
  const GenerationSettings& Settings() const { return settings != nullptr ? *settings : *GenerationSettings::Get(); }
  std::unordered_map<uint64_t, CavernCacheEntry> caverns;
  // Settlement cell (i << 32 | k) -> its building placements.
  std::unordered_map<uint64_t, std::vector<SettlementPlacement>> settlementCells;
  StructureCacheSlot structureCaches;

  // Fresh generator for the seed: table built, centre (0, 0), caches empty.
  static void Init(TerrainGenerator& gen, uint32_t seed);
};

// Empties every memo cache; only speed changes.
void ClearGeneratorCaches(TerrainGenerator& gen);

// What every stage and query knows about one block column.
struct ColumnSample {
  int32_t height = 0;
  uint8_t baseBiome = 2;
  uint8_t biome = 2;
  float biomeStrength = 0;
  float oasisLake = 0;
  float voidMask = 0;
  float lavaMask = 0;
  float temperature = 0;
  float humidity = 0;
  float mountain = 0;
  float forest = 0;
  float wet = 0;
  float water = 0;
  float savanna = 0;
  float desert = 0;
  float jungle = 0;
  int32_t snowLine = 0;
};
static_assert(sizeof(ColumnSample) == 64);

void SampleTerrainColumn(ColumnSample& out, const TerrainGenerator& gen, int32_t x, int32_t z);

// The biome sampler over a generator, for what picks by biome (foraging).
BiomeSampler TerrainBiomeSampler(const TerrainGenerator& generator);

// Zone kilometres of a block position from the generator's centre.
float ZoneKm(const TerrainGenerator& gen, float x, float z);

}  // namespace game
