#pragma once
// Small stand-ins for the neighbours of the world model: a flat terrain
// generator and a render device that records what it was asked to do.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "world/world.h"

namespace game::test {

constexpr uint8_t kGrass = 1;
constexpr uint8_t kDirt = 2;

// A source that is never asked for land: the tests lay their columns by
// hand or read only the world's settings.
struct NoLand : TerrainSource {
  void Configure(const GeneratorParams&) override {}
  void GenerateColumn(int32_t, int32_t, VoxelGrid32* [6]) override {}
};

// Stone below 60, dirt 60..63, grass at 64: the surface height is 65.
struct FlatSource : TerrainSource {
  int ground = 64;
  std::mutex* logMutex = nullptr;
  std::vector<std::pair<int32_t, int32_t>>* log = nullptr;
  std::atomic<int>* configures = nullptr;
  std::atomic<int>* generating = nullptr;  // raised while inside GenerateColumn
  int delayMs = 0;
  float cradle = 0.0f;

  void Configure(const GeneratorParams&) override {
    if (configures) configures->fetch_add(1);
  }
  void GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) override {
    if (generating) generating->fetch_add(1);
    if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    for (int y = 0; y <= ground; ++y) {
      const uint8_t b = y == ground ? kGrass : (y >= ground - 4 ? kDirt : block::kStone);
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) grids[y >> 5]->Set(x, y & 31, z, b);
    }
    if (log) {
      std::lock_guard<std::mutex> lock(*logMutex);
      log->push_back({cx, cz});
    }
    if (generating) generating->fetch_sub(1);
  }
  Vector3 FindSpawnPoint() override { return Vector3{16.5f, 66.0f, 16.5f}; }
  float CradleKm() const override { return cradle; }
};

// Open sea: stone up to y 39, water from 40 to 63.
struct SeaSource : TerrainSource {
  void Configure(const GeneratorParams&) override {}
  void GenerateColumn(int32_t, int32_t, VoxelGrid32* grids[6]) override {
    for (int y = 0; y <= 63; ++y) {
      const uint8_t b = y < 40 ? block::kStone : block::kWater;
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) grids[y >> 5]->Set(x, y & 31, z, b);
    }
  }
};

inline TerrainSourceFactory FlatFactory() {
  return [](uint32_t) { return std::make_unique<FlatSource>(); };
}

struct RecordingDevice : IMeshDevice {
  uint64_t nextId = 1;
  std::set<uint64_t> live;
  std::vector<uint64_t> created;
  std::vector<uint64_t> destroyed;
  std::map<uint64_t, size_t> vertexCounts;

  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    MeshHandle h;
    h.id = nextId++;
    h.indexCount = static_cast<uint32_t>(mesh.indices.size());
    live.insert(h.id);
    created.push_back(h.id);
    vertexCounts[h.id] = mesh.vertices.size();
    return h;
  }
  void DestroyMesh(MeshHandle& h) override {
    if (live.erase(h.id)) destroyed.push_back(h.id);
    h.id = 0;
    h.indexCount = 0;
  }
};

// A world whose columns are loaded synchronously around the origin.
inline std::unique_ptr<World> MakeWorldOf(TerrainSourceFactory factory, int radius, unsigned threads = 1) {
  auto w = std::make_unique<World>(42u, std::move(factory), threads);
  for (int cz = -radius; cz <= radius; ++cz)
    for (int cx = -radius; cx <= radius; ++cx) w->EnsureColumn(cx, cz);
  w->meshing.remeshQueue.clear();
  w->lighting.relightQueue.clear();
  return w;
}

inline std::unique_ptr<World> MakeFlatWorld(int radius = 1, unsigned threads = 1) {
  return MakeWorldOf(FlatFactory(), radius, threads);
}

inline std::unique_ptr<World> MakeSeaWorld(int radius = 1, unsigned threads = 1) {
  return MakeWorldOf([](uint32_t) { return std::make_unique<SeaSource>(); }, radius, threads);
}

}  // namespace game::test
