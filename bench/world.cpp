// Speed of the world model's hot paths: meshing, the light-and-mesh job of a
// section, one player edit, and the memory a loaded column costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "world/world.h"

namespace {

using namespace game;

// Rolling hills with ponds, trees, flowers and lamps: a busy surface.
struct HillySource : TerrainSource {
  void Configure(const GeneratorParams&) override {}
  void GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) override {
    // Heights outside the six grids are dropped, but x and z are not checked: callers must keep
    // them within 0 to 31.
    auto set = [&](int x, int y, int z, uint8_t b) {
      if (y >= 0 && y < 192) grids[y >> 5]->Set(x, y & 31, z, b);
    };
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        const int wx = cx * 32 + x, wz = cz * 32 + z;
        // The hash uses world coordinates in unsigned arithmetic, so wrapping is well defined for
        // negative positions too, and a place gets the same plants in whatever order the columns
        // are loaded.
        const uint32_t h = (static_cast<uint32_t>(wx) * 73856093u) ^ (static_cast<uint32_t>(wz) * 19349663u);
        // The waves add at most 9 either way, so the ground stays between 55 and 73. The cast
        // drops the fraction towards zero: a sum of -2.7 gives 62.
        const int top = 64 + int(6 * std::sin(wx * 0.21) * std::cos(wz * 0.17) + 3 * std::sin(wz * 0.53));
        for (int y = 0; y <= top; ++y) set(x, y, z, y == top ? 1 : (y > top - 4 ? 2 : 3));
        for (int y = top + 1; y <= 62; ++y) set(x, y, z, 8);
        if (top > 62) {
          // The crown reaches two blocks out from the trunk, so a trunk at x or z 3 to 28 keeps it
          // within 1 to 30 and inside this column's grids.
          if (h % 97 == 0 && x > 2 && x < 29 && z > 2 && z < 29) {
            for (int y = top + 1; y < top + 6; ++y) set(x, y, z, 6);
            // Three layers of five by five; the middle is left out of the lower two to keep the
            // trunk, which ends at top + 5.
            for (int dz = -2; dz <= 2; ++dz)
              for (int dy = 4; dy <= 6; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                  if (dx || dz || dy == 6) set(x + dx, top + dy, z + dz, 7);
          } else if (h % 7 == 0) {
            set(x, top + 1, z, 17);
          } else if (h % 13 == 0) {
            set(x, top + 1, z, 9);
          } else if (h % 251 == 0) {
            set(x, top + 1, z, 59);
          }
        }
      }
  }
};

std::unique_ptr<World> MakeWorld() {
  auto w = std::make_unique<World>(5u, [](uint32_t) { return std::make_unique<HillySource>(); });
  for (int cz = -2; cz <= 2; ++cz)
    for (int cx = -2; cx <= 2; ++cx) w->EnsureColumn(cx, cz);
  w->meshing.remeshQueue.clear();
  w->lighting.relightQueue.clear();
  w->meshing.lodFrom = 4;
  w->meshing.lodFarFrom = 8;
  return w;
}

struct NullDevice : IMeshDevice {
  uint64_t next = 1;
  MeshHandle CreateMesh(const SectionMesh& m) override { return MeshHandle{next++, 0, uint32_t(m.indices.size())}; }
  void DestroyMesh(MeshHandle& h) override { h = MeshHandle{}; }
};

void BM_MeshSection(benchmark::State& state) {
  auto w = MakeWorld();
  // Section 2 spans y 64 to 95, where much of the hills' surface runs.
  auto job = w->MakeJob(*w->ColumnAt(0, 0), 2);
  LightAndMeshJob(*job);  // light volumes ready
  auto half = std::make_unique<VoxelGrid32>();
  auto quarter = std::make_unique<VoxelGrid32>();
  SectionMesh full, lod1, lod2;
  size_t quads = 0;
  for (auto _ : state) {
    MeshSectionInput in{&job->centre, &job->below, &job->above, 0, job->blockLight, job->skyLight, -1};
    MeshSection(full, in);
    DownsampleWithAbove(job->centre, &job->above, *half, 32, 1);
    MeshSectionInput lo{half.get(), nullptr, nullptr, 0, nullptr, nullptr, -1};
    MeshSection(lod1, lo);
    // The quarter grid is made from the half grid, so this must follow the downsampling above: 32
    // cells a side become 16, then 8.
    DownsampleSection(*half, *quarter, 16, 0);
    lo.centre = quarter.get();
    MeshSection(lod2, lo);
    quads = full.vertices.size() / 4;
    benchmark::DoNotOptimize(lod2.vertices.data());
  }
  state.counters["quads"] = double(quads);
}
BENCHMARK(BM_MeshSection)->Unit(benchmark::kMillisecond);

void BM_LightAndMeshJob(benchmark::State& state) {
  auto w = MakeWorld();
  for (auto _ : state) {
    auto job = w->MakeJob(*w->ColumnAt(0, 0), 2);
    LightAndMeshJob(*job);
    benchmark::DoNotOptimize(job->fullMesh.vertices.data());
    // Handing the job back is part of the timed round, as is making it.
    w->RecycleJob(std::move(job));
  }
}
BENCHMARK(BM_LightAndMeshJob)->Unit(benchmark::kMillisecond);

void BM_EditBlock(benchmark::State& state) {
  auto w = MakeWorld();
  NullDevice device;
  int i = 0;
  for (auto _ : state) {
    // Dig and refill near the surface, at an edge every fourth time.
    const int x = (i % 4 == 0) ? 31 : 5 + (i % 20), z = 7 + (i % 9);
    // Even rounds dig and odd ones place block 3. An x of 31 is the column's last, so those edits
    // touch the border with the next column.
    w->EditBlock(x, 66, z, (i & 1) ? 3 : 0, device);
    ++i;
  }
}
BENCHMARK(BM_EditBlock)->Unit(benchmark::kMillisecond);

void BM_ColumnMemory(benchmark::State& state) {
  auto w = MakeWorld();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& [key, c] : w->store.columns) {
      bytes += sizeof(c) + 64;  // the record and its map node
      for (const SectionRecord& s : c.sections) {
        if (s.grid) bytes += sizeof(VoxelGrid32);
        // Capacity is counted, not size, since the spare room is allocated too.
        bytes += s.emitters.capacity() * sizeof(uint16_t) + s.blockEntities.capacity() * sizeof(BlockEntity);
        for (const auto& p : s.plantInstances) bytes += p.capacity() * sizeof(PlantInstance);
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  const double perColumn = double(bytes) / double(w->store.columns.size());
  state.counters["bytesPerColumn"] = perColumn;
  // A column is 32 by 32 by 192 blocks, 196608 in all, so a ratio of 1 means one byte a block.
  state.counters["ratioToBlockIds"] = perColumn / (192.0 * 1024.0);
}
BENCHMARK(BM_ColumnMemory);

}  // namespace
