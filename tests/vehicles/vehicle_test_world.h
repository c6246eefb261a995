#pragma once

// Small hand-built worlds for the vehicle tests: stone up to a ground
// height, then the blocks a test sets one by one (rails, water, walls), in
// as few loaded columns as the test asks for; and the definitions of a
// plain boat and a cart written out in the test.

#include <map>
#include <memory>
#include <tuple>

#include "vehicles/vehicle_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace vehicle_test {

using Cell = std::tuple<int32_t, int32_t, int32_t>;
using BlockMap = std::map<Cell, uint8_t>;

struct MapSource : game::TerrainSource {
  BlockMap blocks;
  int32_t ground = 63;    // stone from 0 to here
  int32_t waterTop = -1;  // water above the ground up to here
  MapSource(BlockMap b, int32_t g, int32_t w) : blocks(std::move(b)), ground(g), waterTop(w) {}
  void Configure(const game::GeneratorParams&) override {}
  void GenerateColumn(int32_t cx, int32_t cz, game::VoxelGrid32* grids[6]) override {
    for (int32_t y = 0; y <= ground; ++y)
      for (int32_t z = 0; z < 32; ++z)
        for (int32_t x = 0; x < 32; ++x) grids[y >> 5]->Set(x, y & 31, z, game::block::kStone);
    for (int32_t y = ground + 1; y <= waterTop; ++y)
      for (int32_t z = 0; z < 32; ++z)
        for (int32_t x = 0; x < 32; ++x) grids[y >> 5]->Set(x, y & 31, z, game::block::kWater);
    for (const auto& [cell, block] : blocks) {
      const auto [x, y, z] = cell;
      if (x >> 5 != cx || z >> 5 != cz || y < 0 || y > 191) continue;
      grids[y >> 5]->Set(x & 31, y & 31, z & 31, block);
    }
  }
};

// Columns cx0..cx1 x cz0..cz1 are loaded.
inline std::unique_ptr<game::World> MakeWorld(const BlockMap& blocks, int32_t ground = 63, int32_t cx0 = 0,
                                              int32_t cz0 = 0, int32_t cx1 = 0, int32_t cz1 = 0,
                                              int32_t waterTop = -1) {
  auto w = std::make_unique<game::World>(
      7u, [blocks, ground, waterTop](uint32_t) { return std::make_unique<MapSource>(blocks, ground, waterTop); }, 1);
  for (int32_t cz = cz0; cz <= cz1; ++cz)
    for (int32_t cx = cx0; cx <= cx1; ++cx) w->EnsureColumn(cx, cz);
  return w;
}

// A rowing boat 1.4 wide, 3.2 long and 0.8 high.
inline game::VehicleDef RowBoat() {
  game::VehicleDef d;
  d.id = "rowboat";
  d.name = "Barca";
  d.parts.push_back(game::VehiclePart{"hull", game::kNoVehicleModel, {}, {}, 0});
  d.seats = {game::Vector3{0, 0.5f, 0}, game::Vector3{0, 0.5f, -1}};
  d.seatStands = {0, 0};
  d.driveKind = game::DriveKind::Oars;
  d.speed = 12;
  d.reverseSpeed = 4;
  d.turnRate = 1.8f;
  d.accel = 2;
  return d;
}

// A minecart 0.9 wide and 1.2 long, with one seat.
inline game::VehicleDef Cart() {
  game::VehicleDef d;
  d.id = "minecart";
  d.name = "Vagoneta";
  d.isCart = 1;
  d.parts.push_back(game::VehiclePart{"box", game::kNoVehicleModel, {}, {}, 0});
  d.seats = {game::Vector3{0, 0.3f, 0}};
  d.seatStands = {0};
  d.halfWidth = 0.45f;
  d.halfLength = 0.6f;
  d.height = 0.7f;
  d.speed = 20;
  d.reverseSpeed = 4;
  d.turnRate = 0;
  d.accel = 3;
  return d;
}

// A straight rail along x at height y from x0 to x1 (both included).
inline void RailAlongX(BlockMap& m, int32_t x0, int32_t x1, int32_t y, int32_t z) {
  for (int32_t x = x0; x <= x1; ++x) m[{x, y, z}] = game::block::kRail;
}

}  // namespace vehicle_test
