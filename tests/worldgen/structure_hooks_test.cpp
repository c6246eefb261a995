#include "worldgen/structure_hooks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/column_gen.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// Stands in for the structures code: plans come from small tables, every
// call is written down, and each stamp leaves a block of its own kind so
// the order of the stamps shows in the column.
class FakeStampers final : public StructureStampers {
 public:
  std::map<std::pair<int, int>, DungeonBox> dungeons;
  std::map<std::pair<int, int>, std::pair<int, int>> cities;  // region -> centre
  std::map<std::pair<int, int>, std::vector<SettlementPlacement>> cells;
  std::vector<SettlementCounter> counters;
  std::vector<std::string> calls;
  std::map<std::pair<int, int>, int> cellBuilds;

  bool DungeonForCell(TerrainGenerator&, int32_t i, int32_t k, DungeonHandle& out) override {
    calls.push_back("dungeon? " + std::to_string(i) + "," + std::to_string(k));
    auto it = dungeons.find({i, k});
    if (it == dungeons.end()) return false;
    out.box = it->second;
    return true;
  }
  void StampDungeon(TerrainGenerator&, const DungeonHandle& d, int32_t, int32_t, VoxelGrid32* sections[6],
                    const int32_t[32][32]) override {
    calls.push_back("dungeon " + std::to_string(d.box.minX));
    Mark(sections, 1);
  }
  bool CityForRegion(TerrainGenerator&, int32_t i, int32_t k, CityHandle& out) override {
    auto it = cities.find({i, k});
    if (it == cities.end()) return false;
    out.x = it->second.first;
    out.z = it->second.second;
    return true;
  }
  void StampCityGrounds(const CityHandle& city, int32_t, int32_t, VoxelGrid32* sections[6],
                        const int32_t[32][32]) override {
    calls.push_back("city " + std::to_string(city.x) + "," + std::to_string(city.z));
    Mark(sections, 2);
  }
  void BuildSettlementCell(TerrainGenerator&, int32_t i, int32_t k, std::vector<SettlementPlacement>& out) override {
    ++cellBuilds[{i, k}];
    auto it = cells.find({i, k});
    if (it != cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  void StampStructure(const SettlementPlacement& p, int32_t, int32_t, VoxelGrid32* sections[6],
                      const int32_t[32][32]) override {
    calls.push_back("structure " + std::to_string(p.x) + "," + std::to_string(p.z));
    Mark(sections, 3);
  }
  void CountersInColumn(TerrainGenerator&, int32_t x, int32_t z, int32_t radius,
                        std::vector<SettlementCounter>& out) override {
    calls.push_back("counters " + std::to_string(x) + "," + std::to_string(z) + " " + std::to_string(radius));
    out.insert(out.end(), counters.begin(), counters.end());
  }
  void StampRoads(TerrainGenerator&, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                  const int32_t[32][32]) override {
    calls.push_back("roads " + std::to_string(originX) + "," + std::to_string(originZ));
    Mark(sections, 4);
  }
  bool IsInsideSettlement(TerrainGenerator&, int32_t x, int32_t, int32_t) override { return x == 1234; }
  bool NearSettlement(TerrainGenerator&, int32_t x, int32_t) override { return x == 1235; }
  bool IsNearRoad(TerrainGenerator&, int32_t x, int32_t) override { return x == 1236; }
  bool RoadPassesBlock(TerrainGenerator&, int32_t x, int32_t, int32_t, float) override { return x == 1237; }

  // The kind of the stamp on cell (0, 100, 0), over whatever was there.
  static void Mark(VoxelGrid32* sections[6], uint8_t kind) { GenColumn::SetBlock(sections, 0, 100, 0, kind); }
  std::vector<std::string> Stamps() const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }
};

struct StructureHooksSections {
  std::unique_ptr<VoxelGrid32> grids[6];
  VoxelGrid32* ptrs[6] = {};
  int32_t heights[32][32] = {};
  StructureHooksSections() {
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<VoxelGrid32>();
      ptrs[s] = grids[s].get();
    }
  }
  int Furniture() const {
    int n = 0;
    for (const auto& g : grids)
      for (uint8_t b : g->blocks) n += b == block::kFurniture;
    return n;
  }
};

// Installs a fake for one test and takes it away again.
struct Installed {
  explicit Installed(StructureStampers* s) { SetStructureStampers(s); }
  ~Installed() { SetStructureStampers(nullptr); }
};

TerrainGenerator MakeGenerator() {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 5);
  return gen;
}

TEST(StructureHooks, WithoutStampersNothingIsStampedOrInside) {
  TerrainGenerator gen = MakeGenerator();
  StructureHooksSections s;
  StampColumnStructures(gen, 0, 0, s.ptrs, s.heights);
  for (const auto& g : s.grids) EXPECT_EQ(g->nonAirCount, 0u);
  EXPECT_FALSE(IsInsideSettlement(gen, 1234, 0, 10));
  EXPECT_FALSE(NearSettlement(gen, 1235, 0));
  EXPECT_FALSE(IsNearRoad(gen, 1236, 0));
  EXPECT_FALSE(RoadPassesBlock(gen, 1237, 0, 5, 3.5f));
  FakeStampers fake;
  Installed on(&fake);
  EXPECT_TRUE(IsInsideSettlement(gen, 1234, 0, 10));
  EXPECT_TRUE(NearSettlement(gen, 1235, 0));
  EXPECT_TRUE(IsNearRoad(gen, 1236, 0));
  EXPECT_TRUE(RoadPassesBlock(gen, 1237, 0, 5, 3.5f));
  EXPECT_FALSE(IsNearRoad(gen, 1234, 0));
}

TEST(StructureHooks, DungeonCellsAskedAroundTheColumn) {
  struct Case {
    int32_t originX;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {0, {"dungeon? -1,-1", "dungeon? 0,-1", "dungeon? -1,0", "dungeon? 0,0"}},
      {128, {"dungeon? 0,-1", "dungeon? 0,0"}},
      {-1024, {"dungeon? -2,-1", "dungeon? -1,-1", "dungeon? -2,0", "dungeon? -1,0"}},
      {896, {"dungeon? 0,-1", "dungeon? 1,-1", "dungeon? 0,0", "dungeon? 1,0"}},
  };
  for (const Case& c : cases) {
    FakeStampers fake;
    Installed on(&fake);
    TerrainGenerator gen = MakeGenerator();
    StructureHooksSections s;
    StampColumnStructures(gen, c.originX, 0, s.ptrs, s.heights);
    std::vector<std::string> asked;
    for (const std::string& call : fake.calls)
      if (call.rfind("dungeon?", 0) == 0) asked.push_back(call);
    EXPECT_EQ(asked, c.asked) << c.originX;
  }
}

TEST(StructureHooks, OnlyPlansThatReachTheColumnAreStamped) {
  FakeStampers fake;
  // Column (2, 1): x 64..95, z 32..63, centre (80, 48).
  fake.dungeons[{0, 0}] = {96, 10, 0, 200, 40, 200};    // starts just east: no
  fake.dungeons[{-1, 0}] = {-500, 10, 40, 64, 40, 40};  // touches x 64 and z 40: yes
  fake.cities[{0, 0}] = {80 + 76, 48 - 76};             // 76 on both axes: yes
  fake.cities[{-1, 0}] = {80 - 77, 48};                 // 77 on one axis: no
  fake.cells[{0, 0}] = {
      {64 - 3 - 20, 40, 20, 5, 0, 0, 0},  // ends 3 before the west edge: yes
      {64 - 4 - 20, 40, 20, 5, 0, 0, 0},  // one farther: no
      {96 + 3, 40, 4, 4, 0, 0, 0},        // 3 past the east edge (+32): yes
      {96 + 4, 40, 4, 4, 0, 0, 0},        // no
  };
  Installed on(&fake);
  TerrainGenerator gen = MakeGenerator();
  StructureHooksSections s;
  StampColumnStructures(gen, 64, 32, s.ptrs, s.heights);
  const std::vector<std::string> want = {"dungeon -500", "city 156,-28", "structure 41,40", "structure 99,40",
                                         "roads 64,32"};
  EXPECT_EQ(fake.Stamps(), want);
  // Roads went last, over everything else.
  EXPECT_EQ(GenColumn::GetBlock(s.ptrs, 0, 100, 0), 4);
}

TEST(StructureHooks, CounterMarkersOnlyWithTheSwitch) {
  FakeStampers fake;
  // Column (0, 0). A 2 x 1 x 1 counter turned once covers (x, z) and (x, z - 1);
  // one half-way outside the column leaves only its inside cells.
  fake.counters = {
      {"mercader", 5, 70, 9, 1, 2, 1, 1}, {"tablon", 31, 191, 3, 0, 3, 2, 2}, {"mercader", 0, 80, 0, 2, 2, 2, 1}};
  Installed on(&fake);
  TerrainGenerator gen = MakeGenerator();
  {
    StructureHooksSections s;
    StampColumnStructures(gen, 0, 0, s.ptrs, s.heights);
    EXPECT_EQ(s.Furniture(), 0);
    for (const std::string& c : fake.calls) EXPECT_EQ(c.rfind("counters", 0), std::string::npos);
  }
  gen.structureMarkers = 1;
  StructureHooksSections s;
  StampColumnStructures(gen, 0, 0, s.ptrs, s.heights);
  EXPECT_EQ(GenColumn::GetBlock(s.ptrs, 5, 70, 9), block::kFurniture);
  EXPECT_EQ(GenColumn::GetBlock(s.ptrs, 5, 70, 8), block::kFurniture);
  // (31, 191, 3): x 31 only (32, 33 are outside), z 3..4, height 191 only.
  EXPECT_EQ(GenColumn::GetBlock(s.ptrs, 31, 191, 3), block::kFurniture);
  EXPECT_EQ(GenColumn::GetBlock(s.ptrs, 31, 191, 4), block::kFurniture);
  // Turned twice from (0, 0): only the corner itself lies in the column.
  EXPECT_EQ(GenColumn::GetBlock(s.ptrs, 0, 80, 0), block::kFurniture);
  EXPECT_EQ(s.Furniture(), 5);
  const std::string asked = "counters 16,16 20";
  EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), asked), fake.calls.end());
}

TEST(StructureHooks, SettlementCellsAreBuiltOncePerGenerator) {
  FakeStampers fake;
  Installed on(&fake);
  TerrainGenerator gen = MakeGenerator();
  StructureHooksSections s;
  // Columns 0..4 along x all lie in settlement cell (0, 0) with margins
  // into (-1, 0) for the first and none beyond.
  for (int cx = 0; cx < 5; ++cx) StampColumnStructures(gen, cx * 32, 0, s.ptrs, s.heights);
  EXPECT_EQ((fake.cellBuilds[{0, 0}]), 1);
  EXPECT_EQ((fake.cellBuilds[{-1, 0}]), 1);
  EXPECT_EQ((fake.cellBuilds[{-1, -1}]), 1);
  EXPECT_EQ((fake.cellBuilds[{1, 0}]), 1);  // column 4 (x 128..159) reaches x 166
  ClearGeneratorCaches(gen);
  StampColumnStructures(gen, 0, 0, s.ptrs, s.heights);
  EXPECT_EQ((fake.cellBuilds[{0, 0}]), 2);
}

TEST(StructureHooks, EachThreadKeepsItsOwnLists) {
  FakeStampers fake;
  fake.cells[{0, 0}] = {{10, 10, 4, 4, 0, 0, 0}};
  fake.cities[{0, 0}] = {16, 16};
  Installed on(&fake);
  // The fake itself is not thread-safe, so the threads take turns; what is
  // checked is that one thread's lists never leak into another's column.
  std::vector<std::string> perThread[2];
  for (int t = 0; t < 2; ++t) {
    std::thread([&, t] {
      TerrainGenerator gen = MakeGenerator();
      StructureHooksSections s;
      fake.calls.clear();
      StampColumnStructures(gen, t == 0 ? 0 : 4096, 0, s.ptrs, s.heights);
      perThread[t] = fake.Stamps();
    }).join();
  }
  EXPECT_EQ(perThread[0], (std::vector<std::string>{"city 16,16", "structure 10,10", "roads 0,0"}));
  EXPECT_EQ(perThread[1], (std::vector<std::string>{"roads 4096,0"}));
}

}  // namespace
}  // namespace game
