#pragma once

// What the creatures ask of the generated terrain, as opposed to the loaded
// blocks: the climate and generated height of a column, the cave stratum at
// a height and the danger level of a place. The session binds these to its
// terrain generator; left unbound, a column reads as its loaded surface in a
// mild plains climate, every cave as limestone and every place as level 1,
// which is what small test worlds want.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/vector.h"

namespace game {

struct World;
struct TerrainGenerator;
struct DangerRules;

struct TerrainColumnInfo {
  int32_t height = 0;  // generated surface height
  uint8_t baseBiome = 2;
  uint8_t biome = 2;
  float temperature = 0.0f;
  float humidity = 0.0f;
};

struct CreatureTerrain {
  std::function<TerrainColumnInfo(int32_t x, int32_t z)> sample;
  std::function<uint8_t(int32_t x, int32_t y, int32_t z)> caveStratum;
  std::function<int32_t(const Vector3& position, bool night)> danger;
  // The level of the distance bands at a column, without night or depth.
  std::function<int32_t(int32_t x, int32_t z)> distanceDanger;
  // Rank chances near the start and far from it; null: the process-wide rules.
  const DangerRules* dangerRules = nullptr;
  // Keeps the bound generator alive as long as the doors that use it.
  std::shared_ptr<void> owner;

  TerrainColumnInfo Sample(const World& world, int32_t x, int32_t z) const;
  uint8_t CaveStratum(int32_t x, int32_t y, int32_t z) const { return caveStratum ? caveStratum(x, y, z) : 0; }
  int32_t Danger(const Vector3& position, bool night) const { return danger ? danger(position, night) : 1; }
  int32_t DistanceDanger(int32_t x, int32_t z) const { return distanceDanger ? distanceDanger(x, z) : 1; }
  const DangerRules& Rules() const;
};

// Binds the doors to a generator of this seed, centred like the world's
// (its spawn point's danger bands), and to the process-wide danger rules.
void BindGeneratedTerrain(CreatureTerrain& terrain, uint32_t seed, int32_t centreX, int32_t centreZ, float cradleRadius,
                          float spawnX, float spawnZ);

}  // namespace game
