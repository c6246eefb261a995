#include "world/world.h"

#include <algorithm>

namespace game {

World::World(uint32_t seedIn, TerrainSourceFactory makeSource, unsigned workerThreads) {
    seed = seedIn;
    generator = makeSource(seedIn);
    DefaultEmission(emission);
    worker.makeSource = makeSource;
    worker.hardwareThreadsOverride = workerThreads;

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
    worker.pendingParams = params;
    worker.Start(seedIn);
}

World::~World() { worker.Stop(); }

Column* World::ColumnAt(int32_t cx, int32_t cz) {
    auto it = columns.find(MakeColumnKey(cx, cz));
    return it == columns.end() ? nullptr : &it->second;
}

const Column* World::ColumnAt(int32_t cx, int32_t cz) const {
    auto it = columns.find(MakeColumnKey(cx, cz));
    return it == columns.end() ? nullptr : &it->second;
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
            if (world.emission[g->blocks[i]].level > 0) section.emitters.push_back(static_cast<uint16_t>(i));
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
                    if (ex >= x0 && ex <= x1 && ey >= y0 && ey <= y1 && ez >= z0 && ez <= z1) *found = true;
                }
            }
        }
    }
}

Vector3 FindDryLandSpawn(const World& world, int32_t x0, int32_t z0) {
    for (int r = 0; r <= 72; r += 4) {
        for (int dz = -r; dz <= r; dz += 4) {
            for (int dx = -r; dx <= r; dx += 4) {
                if (r > 0 && std::abs(dx) != r && std::abs(dz) != r) continue;
                const int32_t x = x0 + dx, z = z0 + dz;
                const int32_t h = world.SurfaceHeight(x, z);
                if (h > 65 && !IsPassable(world.GetBlock(x, h - 1, z)))
                    return Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(h), static_cast<float>(z) + 0.5f};
            }
        }
    }
    return Vector3{static_cast<float>(x0) + 0.5f, 66.0f, static_cast<float>(z0) + 0.5f};
}

namespace {
// Level-of-detail cell rule: four solid cells win with their most frequent
// id, else four wet-or-solid cells make water, else air.
inline uint8_t ReduceCell(const uint8_t ids[8]) {
    int solid = 0, water = 0;
    for (int i = 0; i < 8; ++i) {
        uint8_t b = ids[i];
        if (b == 0) continue;
        if (b == block::kWater) ++water;
        else if (!IsSmallPlant(b) && !IsModelBlock(b)) ++solid;
    }
    if (solid >= 4) {
        uint8_t best = 0;
        int bestCount = 0;
        for (int i = 0; i < 8; ++i) {
            uint8_t b = ids[i];
            if (b == 0 || b == block::kWater || IsSmallPlant(b) || IsModelBlock(b)) continue;
            int count = 0;
            for (int k = 0; k < 8; ++k) count += ids[k] == b;
            if (count > bestCount) best = b, bestCount = count;
        }
        return best;
    }
    if (solid + water >= 4) return block::kWater;
    return 0;
}
}  // namespace

void DownsampleSection(const VoxelGrid32& src, VoxelGrid32& dst, int32_t n, int32_t y0) {
    DownsampleWithAbove(src, nullptr, dst, n, y0);
}

// Same rule with the rows shifted by y0, reading heights past the grid's
// top from the first layer of `above` (air when there is none).
void DownsampleWithAbove(const VoxelGrid32& src, const VoxelGrid32* above, VoxelGrid32& dst, int32_t n, int32_t y0) {
    dst.Clear();
    const int half = n / 2;
    for (int z = 0; z < half; ++z)
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x) {
                uint8_t ids[8];
                for (int i = 0; i < 8; ++i) {
                    const int sx = 2 * x + (i & 1), sy = y0 + 2 * y + ((i >> 1) & 1), sz = 2 * z + (i >> 2);
                    ids[i] = sy < n ? src.Get(sx, sy, sz) : (above ? above->Get(sx, sy - n, sz) : 0);
                }
                uint8_t b = ReduceCell(ids);
                if (b) dst.SetUnchecked(x, y, z, b);
            }
}

}  // namespace game
