#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/vector.h"

namespace game {

struct VoxelGrid32;

// What makes every generator produce the same world.
struct GeneratorParams {
  uint32_t seed = 1337;
  int32_t centreX = 0;
  int32_t centreZ = 0;
  float cradleRadius = 0.0f;  // blocks
  uint8_t hasItemLookup = 0;
};

// A furniture object that a structure places into a column.
struct StructurePlacement {
  std::string item;  // text id of the furniture item
  int32_t x = 0, y = 0, z = 0;
  uint8_t facing = 0, width = 1, depth = 1, height = 1;
};

// The terrain generator of one thread, seen from the world model. The
// generator lives above the world in the layering, so the world reaches it
// only through this interface and a factory handed down by the session.
class TerrainSource {
 public:
  virtual ~TerrainSource() = default;
  // Applies world centre, cradle radius and item-lookup flag and empties
  // the result caches (the seed was given when the source was made).
  virtual void Configure(const GeneratorParams& params) = 0;
  // Fills the six grids of column (cx, cz), bottom section first. The grids
  // arrive all air with their header set. Any thread, one source per thread.
  virtual void GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) = 0;
  // The first suitable land point near the world origin, searched with
  // this source while its centre is still (0, 0).
  virtual Vector3 FindSpawnPoint() { return Vector3{16.5f, 66.0f, 16.5f}; }
  // Radius of the cradle around the centre, in kilometres.
  virtual float CradleKm() const { return 0.0f; }
  // Structure furniture whose plans or counters touch the column: dungeon
  // placements first, then settlement counters.
  virtual void StructurePlacements(int32_t cx, int32_t cz, std::vector<StructurePlacement>& out) {
    (void)cx;
    (void)cz;
    (void)out;
  }
};

// Makes a fresh source for a seed (centre 0, cradle 0, caches empty).
using TerrainSourceFactory = std::function<std::unique_ptr<TerrainSource>(uint32_t seed)>;

}  // namespace game
