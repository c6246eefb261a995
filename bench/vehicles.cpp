// The vehicles' frame: moving 30 boats, 30 carts and 3000 particles (goal:
// under 0.5 ms a frame) and drawing them in both passes on a counting
// device (goal: under 1 ms); and the traffic's searches of the generated
// world: the balloon line's planning (wells and towers out to 2200 blocks
// and 65 height samples) from cold caches, the same spread over frames, and
// the carriage's road search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "shipped_models.h"
#include "structures/stampers.h"
#include "structures/templates.h"
#include "structures/dungeon_defs.h"
#include "vehicles/balloon_line.h"
#include "vehicles/carriages.h"
#include "vehicles/traffic_map.h"
#include "vehicles/vehicle_loading.h"
#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_system.h"
#include "world/world.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"

namespace {

using namespace game;
using game::bench::LoadShippedModels;
using game::bench::ShippedModels;

// Sea from 56 to 63 over stone, with eight rail lines along x at y 64 on
// stone piers of the first two rows of columns.
struct Harbour : TerrainSource {
  void Configure(const GeneratorParams&) override {}
  // Each of the six grids covers 32 blocks of height, so y >> 5 picks the grid and y & 31 the
  // layer in it: y 63 is layer 31 of grid 1, y 64 is layer 0 of grid 2.
  void GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) override {
    for (int32_t y = 0; y <= 63; ++y)
      for (int32_t z = 0; z < 32; ++z)
        for (int32_t x = 0; x < 32; ++x) grids[y >> 5]->Set(x, y & 31, z, y <= 55 ? block::kStone : block::kWater);
    // Only columns with cz 0 carry rails. The lines lie at world z 2, 6 and so on to 30, one every
    // four blocks, and join across columns because every x is filled.
    if (cz != 0) return;
    for (int32_t z = 2; z < 32; z += 4)
      for (int32_t x = 0; x < 32; ++x) {
        grids[63 >> 5]->Set(x, 63 & 31, z, block::kStone);
        grids[64 >> 5]->Set(x, 64 & 31, z, block::kRail);
      }
    (void)cx;
  }
};

// Builds the scene both frame benchmarks use: the world first, then the definitions, then the
// vehicles that refer to them by index. The world is declared first and so outlives the vehicle
// system.
struct Fleet {
  std::unique_ptr<World> world;
  VehicleSystem vehicles;
  Fleet() {
    world = std::make_unique<World>(
        7u, [](uint32_t) { return std::make_unique<Harbour>(); }, 1);
    // The columns cover x from -64 to 95 and z from 0 to 95, which takes in every starting place
    // below: boats at x -24 to 16 and z 40 to 72, carts at x -30 to 18 and z 2.5 to 30.5.
    for (int32_t cz = 0; cz <= 2; ++cz)
      for (int32_t cx = -2; cx <= 2; ++cx) world->EnsureColumn(cx, cz);
    ShippedModels& shipped = LoadShippedModels();
    data::ProblemList problems;
    LoadVehicles(vehicles, shipped.mods, shipped.models, &shipped.device, problems);
    const int32_t boat = vehicles.FindDef("rowboat"), cart = vehicles.FindDef("minecart");
    for (int i = 0; i < 30; ++i) {
      const uint32_t b = vehicles.Spawn(static_cast<uint32_t>(boat),
                                        {static_cast<float>(i % 6) * 8.0f - 24.0f, 63.6f, 40.0f + (i / 6) * 8.0f},
                                        nullptr, 0.3f * static_cast<float>(i));
      vehicles.SetInput(b, VehicleInput{1.0f, i % 3 == 0 ? 0.5f : 0.0f, 0});
      // Four carts share a line, and the half block puts them over the middle of the rail: cart 5
      // starts at x -14, z 6.5, on the line at z 6. With 30 carts the eighth line gets two.
      const uint32_t c = vehicles.Spawn(static_cast<uint32_t>(cart),
                                        {static_cast<float>(i % 4) * 16.0f - 30.0f, 64.0f, 2.5f + (i / 4) * 4.0f},
                                        world.get(), 1.5708f);
      vehicles.SetInput(c, VehicleInput{1.0f, 0, 0});
    }
    for (int i = 0; vehicles.particles.size() < kMaxVehicleParticles; ++i) {
      VehicleParticle p;
      // Particles lie on a grid 60 wide and 40 deep that repeats after 2400: number 130 gets x -20
      // and z 42. The height steps through seven levels from 64 to 65.2.
      p.position = {static_cast<float>(i % 60) - 30.0f, 64.0f + static_cast<float>(i % 7) * 0.2f,
                    40.0f + static_cast<float>(i / 60 % 40)};
      p.velocity = {0.3f, 1.0f, 0.1f};
      p.life = p.lifetime = 1e6f;
      p.size = 0.15f;
      p.waterLevel = 63.84f;
      p.kind = static_cast<uint8_t>(i % 3);
      p.floating = static_cast<uint8_t>(i % 2);
      vehicles.particles.push_back(p);
    }
  }
};

// One fleet runs through all the iterations, so each frame starts from the state the last one
// left; loading stays outside the timed loop.
void BM_UpdateVehicles(benchmark::State& state) {
  Fleet fleet;
  float t = 0;
  for (auto _ : state) {
    UpdateVehicles(fleet.vehicles, *fleet.world, true, Vector3{2, 0, 1}, Vector3{0, 64, 30}, 1.0f / 60.0f, t);
    t += 1.0f / 60.0f;
    // Carts at the ends of their lines are turned about, so that they keep
    // running.
    for (Vehicle& v : fleet.vehicles.vehicles)
      if (v.onRail && v.railSpeed == 0.0f) v.throttle = -v.throttle;
  }
  state.counters["particles"] = static_cast<double>(fleet.vehicles.particles.size());
}
BENCHMARK(BM_UpdateVehicles)->Unit(benchmark::kMicrosecond);

void BM_DrawVehiclesBothPasses(benchmark::State& state) {
  Fleet fleet;
  ShippedModels& shipped = LoadShippedModels();
  // The block meshes are built before the loop so that only drawing is timed. No update runs in
  // between, so the fleet stands still.
  fleet.vehicles.BuildBlockMeshes(&shipped.device);
  for (Vehicle& v : fleet.vehicles.vehicles) v.cargoFill = 0.5f;
  const Vector3 eye{0, 70, 20};
  for (auto _ : state) {
    fleet.vehicles.Draw(&shipped.device, shipped.models, *fleet.world, &shipped.defs.creatureTypes, eye, true, 80.0f);
    fleet.vehicles.Draw(&shipped.device, shipped.models, *fleet.world, &shipped.defs.creatureTypes, eye, false, 160.0f);
  }
}
BENCHMARK(BM_DrawVehiclesBothPasses)->Unit(benchmark::kMicrosecond);

// --- The traffic over the generated world of seed 5, around an area with
// villages, cities, roads and dungeons.

struct Structures {
  StructureRegistry registry;
  DungeonTemplates dungeons;
  Structures() {
    std::vector<std::string> problems;
    LoadStructureRegistry(registry, LoadShippedModels().mods, problems);
    LoadDungeonDefsFrom(LoadShippedModels().mods, dungeons);
    SetStructureStampers(&TheStructureStampers());
  }
};

TerrainGenerator Generator() {
  // Built on the first call and kept until exit: the files are read once, and the pointers set
  // below stay good in every generator returned by value. The callers have their timer paused, so
  // the first load is not measured.
  static const Structures s;
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 5);
  gen.structures = &s.registry;
  gen.dungeonTemplates = &s.dungeons;
  gen.cradleRadius = 600.0f;
  return gen;
}

const Vector3 kPlayer{256.0f, 70.0f, 2816.0f};

// One definition made by hand, with a single seat and a part without a model, so the planning
// needs no call to LoadVehicles.
VehicleSystem BalloonOnly() {
  VehicleSystem s;
  VehicleDef d;
  d.id = "goblin_balloon";
  d.isAirship = 1;
  d.parts.push_back(VehiclePart{"gondola", kNoVehicleModel, {}, {}, 0});
  d.seats = {Vector3{}};
  s.defs.push_back(d);
  return s;
}

// The whole planning in one frame, every cache cold.
void BM_BalloonPlanningCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Generator, map, vehicles and service are made anew each round, since a second call on the
    // same ones could find its work already done.
    TerrainGenerator gen = Generator();
    GeneratedTrafficMap map(gen);
    VehicleSystem vehicles = BalloonOnly();
    BalloonService line;
    state.ResumeTiming();
    // The last argument, 0, lets the planning run through in this one call; the spread benchmark
    // leaves it at its default.
    UpdateGoblinBalloons(line, map, vehicles, kPlayer, 0, 0.016f, 1000.0, 0);
    benchmark::DoNotOptimize(line.routeKey);
    // Tells a search that found a route from one that ended without, which the time alone would
    // not show.
    state.counters["route"] = line.hasRoute;
  }
}
BENCHMARK(BM_BalloonPlanningCold)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same planning spread over frames: the frame that costs most, and how
// many frames it took.
void BM_BalloonPlanningSpreadWorstFrame(benchmark::State& state) {
  // The worst frame is kept over all iterations, while the frame count is that of the last one.
  double worst = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TerrainGenerator gen = Generator();
    GeneratedTrafficMap map(gen);
    VehicleSystem vehicles = BalloonOnly();
    BalloonService line;
    int n = 0;
    while (!line.hasRoute && n < 10000) {
      // Each call is timed by hand because the library reports an average per iteration. Its timer
      // stays paused through the loop, so the result is in the counters and not in the time
      // column.
      const auto t0 = std::chrono::steady_clock::now();
      UpdateGoblinBalloons(line, map, vehicles, kPlayer, 0, 0.016f, 1000.0 + n * 0.016);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      worst = std::max(worst, ms);
      ++n;
      if (line.planning.stage == 0 && !line.hasRoute) break;  // no route here at all
    }
    frames = n;
    state.ResumeTiming();
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_BalloonPlanningSpreadWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// The carriage's search of the road regions around the player, cold.
void BM_CarriageRoadSearchCold(benchmark::State& state) {
  // The world is shared by all rounds; only the objects made inside the loop start cold.
  auto world = std::make_unique<World>(
      5u, [](uint32_t) { return std::make_unique<Harbour>(); }, 1);
  for (auto _ : state) {
    state.PauseTiming();
    TerrainGenerator gen = Generator();
    GeneratedTrafficMap map(gen);
    VehicleSystem vehicles;
    CarriageService service;
    state.ResumeTiming();
    UpdateCarriages(service, map, *world, vehicles, kPlayer, 0, 0.016f, 1000.0, 0);
    benchmark::DoNotOptimize(service.road);
    state.counters["road"] = service.road != nullptr;
  }
}
BENCHMARK(BM_CarriageRoadSearchCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CarriageRoadSearchSpreadWorstFrame(benchmark::State& state) {
  auto world = std::make_unique<World>(
      5u, [](uint32_t) { return std::make_unique<Harbour>(); }, 1);
  double worst = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TerrainGenerator gen = Generator();
    GeneratedTrafficMap map(gen);
    VehicleSystem vehicles;
    CarriageService service;
    int n = 0;
    // The first update has to run before the searching flag means anything, hence the test after
    // the body. The loop stops when the search ends, with or without a road, or after 10000
    // frames.
    do {
      const auto t0 = std::chrono::steady_clock::now();
      UpdateCarriages(service, map, *world, vehicles, kPlayer, 0, 0.016f, 1000.0 + n * 0.016);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      worst = std::max(worst, ms);
      ++n;
    } while (service.searching && n < 10000);
    frames = n;
    state.ResumeTiming();
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_CarriageRoadSearchSpreadWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
