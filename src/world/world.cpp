#include "world/world.h"

#include <algorithm>

namespace game {

World::World(uint32_t seedIn, TerrainSourceFactory makeSource, unsigned workerThreads) {
  seed = seedIn;
  generator = makeSource(seedIn);
  DefaultEmission(lighting.emission);
  meshing.worker.makeSource = makeSource;
  meshing.worker.hardwareThreadsOverride = workerThreads;

  // The spawn is searched while the generator is still centred on the origin;
  // afterwards every generator is centred on it.
  spawn = generator->FindSpawnPoint();
  GeneratorParams params;
  params.seed = seedIn;
  params.centreX = static_cast<int32_t>(spawn.x);
  params.centreZ = static_cast<int32_t>(spawn.z);
  params.cradleRadius = 1000.0f * generator->CradleKm();
  params.hasItemLookup = 0;
  generator->Configure(params);
  meshing.worker.pendingParams = params;
  meshing.worker.Start(seedIn);
}

World::~World() { meshing.worker.Stop(); }

Column* World::ColumnAt(int32_t cx, int32_t cz) {
  auto it = store.columns.find(MakeColumnKey(cx, cz));
  return it == store.columns.end() ? nullptr : &it->second;
}

const Column* World::ColumnAt(int32_t cx, int32_t cz) const {
  auto it = store.columns.find(MakeColumnKey(cx, cz));
  return it == store.columns.end() ? nullptr : &it->second;
}

uint8_t World::GetBlock(int32_t x, int32_t y, int32_t z) const {
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(kWorldHeight)) return 0;
  const Column* c = ColumnAt(ColumnOf(x), ColumnOf(z));
  if (!c) return 0;
  const VoxelGrid32* g = c->sections[y >> 5].grid.get();
  if (!g) return 0;
  return g->blocks[VoxelGrid32::Index(LocalOf(x), y & 31, LocalOf(z))];
}

bool World::FindColumn(int32_t x, int32_t z) const { return ColumnAt(ColumnOf(x), ColumnOf(z)) != nullptr; }

int32_t World::SurfaceHeight(int32_t x, int32_t z) const {
  const Column* c = ColumnAt(ColumnOf(x), ColumnOf(z));
  if (!c) return 65;
  const int lx = LocalOf(x), lz = LocalOf(z);
  for (int sy = kSectionsPerColumn - 1; sy >= 0; --sy) {
    const VoxelGrid32* g = c->sections[sy].grid.get();
    if (!g || g->nonAirCount == 0) continue;
    for (int ly = 31; ly >= 0; --ly) {
      uint8_t b = g->Get(lx, ly, lz);
      if (!IsPassable(b) && !IsLeafBlock(b) && !IsTrunkBlock(b)) return sy * 32 + ly + 1;
    }
  }
  return 65;
}

uint8_t World::HeightMapAt(int32_t x, int32_t z, const Column& hint, int32_t hintCx, int32_t hintCz) const {
  const int32_t cx = ColumnOf(x), cz = ColumnOf(z);
  if (cx == hintCx && cz == hintCz) return hint.heightMap[LocalOf(z) * 32 + LocalOf(x)];
  if (const Column* c = ColumnAt(cx, cz)) return c->heightMap[LocalOf(z) * 32 + LocalOf(x)];
  // Not loaded: the nearest edge cell of the hint column.
  const int64_t lx = std::clamp<int64_t>(int64_t(x) - int64_t(hintCx) * 32, 0, 31);
  const int64_t lz = std::clamp<int64_t>(int64_t(z) - int64_t(hintCz) * 32, 0, 31);
  return hint.heightMap[lz * 32 + lx];
}

void ColumnHeightMap(Column& column) {
  for (int lz = 0; lz < 32; ++lz) {
    for (int lx = 0; lx < 32; ++lx) {
      uint8_t h = 0;
      for (int sy = kSectionsPerColumn - 1; sy >= 0 && h == 0; --sy) {
        const VoxelGrid32* g = column.sections[sy].grid.get();
        if (!g || g->nonAirCount == 0) continue;
        for (int ly = 31; ly >= 0; --ly) {
          if (!IsLightPassing(g->Get(lx, ly, lz))) {
            h = static_cast<uint8_t>(sy * 32 + ly + 1);
            break;
          }
        }
      }
      column.heightMap[lz * 32 + lx] = h;
    }
  }
}

const std::vector<uint16_t>& SectionLightEmitters(const World& world, SectionRecord& section) {
  if (section.emittersValid) return section.emitters;
  section.emitters.clear();
  const VoxelGrid32* g = section.grid.get();
  if (g && g->nonAirCount != 0) {
    for (int i = 0; i < 32768; ++i)
      if (world.lighting.emission[g->blocks[i]].level > 0) section.emitters.push_back(static_cast<uint16_t>(i));
  }
  section.emittersValid = 1;
  return section.emitters;
}

void World::LightSourcesInBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, bool* found) {
  y0 = std::max(y0, 0);
  y1 = std::min(y1, kWorldHeight - 1);
  if (y0 > y1) return;
  for (int32_t cz = ColumnOf(z0); cz <= ColumnOf(z1); ++cz) {
    for (int32_t cx = ColumnOf(x0); cx <= ColumnOf(x1); ++cx) {
      Column* c = ColumnAt(cx, cz);
      if (!c) continue;
      for (int32_t sy = y0 >> 5; sy <= (y1 >> 5); ++sy) {
        for (uint16_t e : SectionLightEmitters(*this, c->sections[sy])) {
          const int32_t ex = cx * 32 + (e & 31), ey = sy * 32 + ((e >> 5) & 31), ez = cz * 32 + (e >> 10);
          if (ex >= x0 && ex <= x1 && ey >= y0 && ey <= y1 && ez >= z0 && ez <= z1) {
            *found = true;
            return;  // one source is all the callers ask about
          }
        }
      }
    }
  }
}

namespace {

// The hero's two blocks are free, and no leaves or trunk stand in the eight
// cells around them at his feet or his head: he arrives facing one way
// whatever grows there, and a bush or a trunk at arm's length, let alone a
// bush round a gap he stands in, would fill his first sight. A bough above
// his head is no bar. The land around must be loaded, so that every machine
// holding the same land answers alike.
bool RoomToStand(const World& world, int32_t x, int32_t h, int32_t z) {
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (!world.FindColumn(x + dx, z + dz)) return false;
  for (int32_t y = h; y <= h + 1; ++y) {
    if (!IsPassable(world.GetBlock(x, y, z))) return false;
    for (int32_t dz = -1; dz <= 1; ++dz)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const uint8_t b = world.GetBlock(x + dx, y, z + dz);
        if (IsLeafBlock(b) || IsTrunkBlock(b)) return false;
      }
  }
  return true;
}

}  // namespace

// The surface height skips leaves and trunks, so dry ground may lie inside a
// bush, a trunk or under a low bough: the first candidate with room to stand
// wins, and only when none has it is the first dry one taken as it is.
Vector3 FindDryLandSpawn(const World& world, int32_t x0, int32_t z0) {
  bool haveDry = false;
  Vector3 firstDry{};
  for (int r = 0; r <= 72; r += 4) {
    for (int dz = -r; dz <= r; dz += 4) {
      for (int dx = -r; dx <= r; dx += 4) {
        if (r > 0 && std::abs(dx) != r && std::abs(dz) != r) continue;
        const int32_t x = x0 + dx, z = z0 + dz;
        const int32_t h = world.SurfaceHeight(x, z);
        if (h <= 65 || IsPassable(world.GetBlock(x, h - 1, z))) continue;
        const Vector3 at{static_cast<float>(x) + 0.5f, static_cast<float>(h), static_cast<float>(z) + 0.5f};
        if (RoomToStand(world, x, h, z)) return at;
        if (!haveDry) firstDry = at;
        haveDry = true;
      }
    }
  }
  if (haveDry) return firstDry;
  return Vector3{static_cast<float>(x0) + 0.5f, 66.0f, static_cast<float>(z0) + 0.5f};
}

}  // namespace game
