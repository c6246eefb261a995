/*
 * Adapts the planners and stampers of cities, dungeons, roads and settlements to the column
 * generator's hooks. The generator first asks for a dungeon or city handle, then passes it back to
 * the matching stamp call; the shared plan inside the handle stays alive in between. One object
 * serves the whole process, so the lists it reuses are thread-local. InstallStructures loads the
 * templates and dungeon definitions, reports their problems, and only then hands the object to the
 * generator.
 */
#include "structures/stampers.h"

#include "core/log.h"
#include "structures/cities.h"
#include "structures/dungeon_plan.h"
#include "structures/dungeon_stamp.h"
#include "structures/road_stamp.h"
#include "structures/roads.h"
#include "structures/settlements.h"
#include "structures/structure_stamp.h"
#include "structures/templates.h"
#include "world/terrain_source.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

class GameStructureStampers final : public StructureStampers {
 public:
  // A null plan means the cell has no dungeon; `out` is then left as it was, so callers must look
  // at the result before the handle.
  bool DungeonForCell(TerrainGenerator& gen, int32_t i, int32_t k, DungeonHandle& out) override {
    std::shared_ptr<const DungeonPlan> plan = DungeonPlan::ForCell(gen, i, k);
    if (!plan) return false;
    out.box = {plan->minX, plan->minY, plan->minZ, plan->maxX, plan->maxY, plan->maxZ};
    // The box is copied first because this move leaves `plan` empty.
    out.plan = std::move(plan);
    return true;
  }
  void StampDungeon(TerrainGenerator& gen, const DungeonHandle& dungeon, int32_t originX, int32_t originZ,
                    VoxelGrid32* sections[6], const int32_t heights[32][32]) override {
    game::StampDungeon(gen, *dungeon.plan, originX, originZ, sections, heights);
  }
  bool CityForRegion(TerrainGenerator& gen, int32_t i, int32_t k, CityHandle& out) override {
    std::shared_ptr<const CityPlan> city = CityPlan::Get(gen, i, k);
    if (!city) return false;
    out.x = city->x;
    out.z = city->z;
    out.plan = std::move(city);
    return true;
  }
  void StampCityGrounds(const CityHandle& city, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                        const int32_t heights[32][32]) override {
    game::StampCityGrounds(*city.plan, originX, originZ, sections, heights);
  }
  // Goes to Build and not to Get, so the per-cell cache behind Get is bypassed here.
  void BuildSettlementCell(TerrainGenerator& gen, int32_t i, int32_t k,
                           std::vector<SettlementPlacement>& out) override {
    SettlementCell::Build(gen, i, k, out);
  }
  void StampStructure(const SettlementPlacement& placement, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                      const int32_t heights[32][32]) override {
    game::StampStructure(placement, originX, originZ, sections, heights);
  }
  void CountersInColumn(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                        std::vector<SettlementCounter>& out) override {
    // SettlementCountersInColumn appends, so entries left from the thread's previous call must go
    // first.
    services_.clear();
    SettlementCountersInColumn(gen, x, z, radius, services_);
    for (const CityService& s : services_) out.push_back({s.kind, s.x, s.y, s.z, s.facing, s.width, s.depth, s.height});
  }
  void StampRoads(TerrainGenerator& gen, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                  const int32_t heights[32][32]) override {
    game::StampRoads(gen, originX, originZ, sections, heights);
  }
  bool IsInsideSettlement(TerrainGenerator& gen, int32_t x, int32_t z, int32_t margin) override {
    return SettlementCell::IsInside(gen, x, z, margin);
  }
  bool NearSettlement(TerrainGenerator& gen, int32_t x, int32_t z) override { return SettlementCell::Near(gen, x, z); }
  bool IsNearRoad(TerrainGenerator& gen, int32_t x, int32_t z) override { return RoadPath::IsNear(gen, x, z); }
  bool RoadPassesBlock(TerrainGenerator& gen, int32_t x, int32_t z, int32_t boxMargin, float reach) override {
    return RoadPath::PassesBlock(gen, x, z, boxMargin, reach);
  }
  void FurnitureNearColumn(TerrainGenerator& gen, int32_t cx, int32_t cz,
                           std::vector<StructurePlacement>& out) override {
    // The middle of the column in blocks: column 2 gives 80, and column -1 gives -16. The radius
    // of 16 used below then reaches the column's edges.
    const int32_t x = cx * 32 + 16, z = cz * 32 + 16;
    plans_.clear();
    DungeonPlansInRange(gen, x, z, 16, plans_);
    for (const auto& plan : plans_) {
      for (const DungeonProp& p : plan->props)
        out.push_back({p.id, p.x, p.y, p.z, p.rotation, p.sizeX, p.sizeZ, p.sizeY});
    }
    // Drops the shared pointers at once; otherwise this thread's scratch list would keep the plans
    // alive until its next call.
    plans_.clear();
    services_.clear();
    SettlementCountersInColumn(gen, x, z, 16, services_);
    for (const CityService& s : services_) out.push_back({s.kind, s.x, s.y, s.z, s.facing, s.width, s.depth, s.height});
  }

 private:
  // Scratch lists of the calling thread.
  static thread_local std::vector<CityService> services_;
  static thread_local std::vector<std::shared_ptr<const DungeonPlan>> plans_;
};

thread_local std::vector<CityService> GameStructureStampers::services_;
thread_local std::vector<std::shared_ptr<const DungeonPlan>> GameStructureStampers::plans_;

}  // namespace

// The static object is built on the first call, even if several threads race for it, and the
// reference stays good until the process ends.
StructureStampers& TheStructureStampers() {
  static GameStructureStampers stampers;
  return stampers;
}

void InstallStructures(std::vector<std::string>& problems) {
  const StructureRegistry& registry = StructureRegistry::Get();
  const DungeonTemplates& dungeons = LoadDungeonDefs();
  Log("Estructuras: %zu plantillas, %zu mazmorras", registry.templates.size(), dungeons.defs.size());
  // Both lists stay with their owners and are copied from here, so a second call would report the
  // same problems again.
  for (const std::vector<std::string>* list : {&registry.problems, &dungeons.problems}) {
    for (const std::string& p : *list) {
      // The text goes in as an argument, since a percent sign taken from a file name would
      // otherwise be read as a format.
      Log("%s", p.c_str());
      problems.push_back(p);
    }
  }
  SetStructureStampers(&TheStructureStampers());
}

}  // namespace game
