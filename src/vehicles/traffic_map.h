#pragma once

// What the game's traffic reads of the generated world, without loaded
// blocks: the wells of villages and the towers of cities (the balloon
// line), the roads (the carriages), the rail runs of mine dungeons (the
// kobold raids) and the terrain's height. The game asks the world's own
// generator; tests hand in a map of their own.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/vector.h"

namespace game {

struct RoadPath;
struct TerrainGenerator;
struct World;

// A straight run of mine rails: the seven integers of the dungeon plan and
// the level of its dungeon.
struct RailRun {
  int32_t originX = 0, originY = 0, originZ = 0;
  int32_t dirX = 0, dirZ = 0;
  int32_t length = 0;
  int32_t sideOffset = 1;  // from the run to the parallel track of the raid carts
  int32_t level = 1;
};

class TrafficMap {
 public:
  virtual ~TrafficMap() = default;
  // The village wells whose footprint meets the square of half-side
  // `radius` around (x, z), as the middle of the footprint at its base
  // height, in the order the structures code lists them.
  virtual void Wells(int32_t x, int32_t z, int32_t radius, std::vector<Vector3>& out) = 0;
  // The mooring points on top of the towers of the cities near (x, z).
  virtual void CityTowers(int32_t x, int32_t z, int32_t radius, std::vector<Vector3>& out) = 0;
  // The generated terrain height of block column (x, z).
  virtual int32_t TerrainHeight(int32_t x, int32_t z) = 0;
  // The roads that touch 256-block road region (rx, rz).
  virtual void RoadsInRegion(int32_t rx, int32_t rz, std::vector<std::shared_ptr<const RoadPath>>& out) = 0;
  // The rail runs of the dungeons whose box meets the square of half-side
  // `radius` around (x, z), dungeon by dungeon, each in its plan's order.
  virtual void RailRuns(int32_t x, int32_t z, int32_t radius, std::vector<RailRun>& out) = 0;
  // Builds ahead the structure layout that Wells and CityTowers read around
  // (x, z), at most `budget` settlement cells (taken off it); true once the
  // whole area is ready. Only the time a later query takes changes.
  virtual bool WarmArea(int32_t x, int32_t z, int32_t radius, uint32_t& budget) {
    (void)x, (void)z, (void)radius, (void)budget;
    return true;
  }
  // The same for the settlements the roads of 256-block road region
  // (rx, rz) are laid between.
  virtual bool WarmRoadRegion(int32_t rx, int32_t rz, uint32_t& budget) {
    (void)rx, (void)rz, (void)budget;
    return true;
  }
};

// The map of a terrain generator (main thread only).
class GeneratedTrafficMap final : public TrafficMap {
 public:
  explicit GeneratedTrafficMap(TerrainGenerator& generator) : gen_(generator) {}
  void Wells(int32_t x, int32_t z, int32_t radius, std::vector<Vector3>& out) override;
  void CityTowers(int32_t x, int32_t z, int32_t radius, std::vector<Vector3>& out) override;
  int32_t TerrainHeight(int32_t x, int32_t z) override;
  void RoadsInRegion(int32_t rx, int32_t rz, std::vector<std::shared_ptr<const RoadPath>>& out) override;
  void RailRuns(int32_t x, int32_t z, int32_t radius, std::vector<RailRun>& out) override;
  bool WarmArea(int32_t x, int32_t z, int32_t radius, uint32_t& budget) override;
  bool WarmRoadRegion(int32_t rx, int32_t rz, uint32_t& budget) override;

 private:
  TerrainGenerator& gen_;
};

}  // namespace game
