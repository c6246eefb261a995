#pragma once

// The plan caches that the structures code keeps in each terrain generator:
// one per thread, so they need no lock. Each is emptied whole on a miss once
// it holds more than its limit; emptying them only costs time, since every
// plan is rebuilt the same.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace game {

struct TerrainGenerator;
struct CityPlan;
struct DungeonPlan;
struct RoadPath;

constexpr std::size_t kCityCacheLimit = 4096;
constexpr std::size_t kDungeonCacheLimit = 256;
constexpr std::size_t kRoadRegionCacheLimit = 1024;
constexpr std::size_t kRoadPairCacheLimit = 16384;

struct StructureCaches {
  // Region key -> its city; empty pointers record regions without one.
  std::unordered_map<uint64_t, std::shared_ptr<const CityPlan>> cities;
  // Dungeon cell key -> its plan; empty pointers record cells without one.
  std::unordered_map<uint64_t, std::shared_ptr<const DungeonPlan>> dungeons;
  // Road region key -> the roads that touch it.
  std::unordered_map<uint64_t, std::vector<std::shared_ptr<const RoadPath>>> roadRegions;
  // A pair of road nodes -> their road; empty pointers record pairs without one.
  std::unordered_map<uint64_t, std::shared_ptr<const RoadPath>> roadPairs;
};

// The generator's caches, made on first use.
StructureCaches& CachesOf(TerrainGenerator& gen);

}  // namespace game
