/*
 * Keeps a moving window of cloud cells around the camera. Update finds which cells the window
 * covers, has the nearest unbuilt ones filled from noise and meshed, draws the built ones, then
 * destroys those the window has left. The cells map holds everything between calls, and its seen
 * flags, reset at the start of each Update, decide what is evicted. Init must run first because
 * the noise reads its shuffled table, and Release gives the remaining meshes back.
 */
#include "effects/clouds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "render/camera.h"
#include "render/device.h"
#include "world/section_mesh.h"
#include "world/voxel_grid.h"
#include "worldgen/noise.h"

namespace game {

namespace {

struct MissingCell {
  float distance2;
  uint64_t key;
  int32_t cx, cz;
};

// Samples the noise at layer-wide voxel coordinates, so neighbouring cells continue each other:
// cell 0 ends at column 31 and cell 1 starts at column 32. A cell without any cloud is still
// marked built, which stops Update from building it again.
void BuildCell(NoiseCellCache& cache, IRenderDevice& device, CloudCell& cell, int32_t cx, int32_t cz) {
  auto grid = std::make_unique<VoxelGrid32>();
  auto below = std::make_unique<VoxelGrid32>();
  grid->sectionY = 0;
  grid->dirty = 1;
  below->sectionY = -1;
  for (int32_t z = 0; z < 32; ++z) {
    for (int32_t x = 0; x < 32; ++x) {
      const int32_t layers = CloudLayers(CloudNoise(cache, 32 * cx + x, 32 * cz + z));
      for (int32_t y = 0; y < layers; ++y) grid->SetUnchecked(x, y, z, kCloudBlock);
    }
  }
  MeshSectionInput in;
  in.centre = grid.get();
  in.below = below.get();
  in.allSolid = 1;
  SectionMesh mesh;
  MeshSection(mesh, in);
  cell.mesh = device.CreateMesh(mesh);
  cell.indexCount = cell.mesh.indexCount;
  cell.built = 1;
}

}  // namespace

uint64_t CloudCellKey(int32_t cx, int32_t cz) {
  // The cast to uint32_t keeps a negative cz out of the upper half. Cell (0, -1) gives
  // 0x00000000FFFFFFFF; sign extension would set the upper bits too and collide with (-1, -1).
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
}

float CloudNoise(const NoiseCellCache& cache, int32_t voxelX, int32_t voxelZ) {
  float n = 0.0f, weight = 1.0f, frequency = 0.045f;
  for (int o = 0; o < 3; ++o) {
    n += weight *
         SimplexNoise2D(cache.perm, frequency * static_cast<float>(voxelX), frequency * static_cast<float>(voxelZ));
    weight *= 0.5f;
    frequency *= 2.0f;
  }
  // The three weights 1, 0.5 and 0.25 add up to 1.75, so the division brings the sum back to the
  // range of a single octave.
  return n / 1.75f;
}

int32_t CloudLayers(float noise) {
  // Written as a negated comparison so that a NaN also gives no cloud.
  if (!(noise >= 0.18f)) return 0;
  const float t = std::trunc((noise - 0.18f) * 9.0f);
  // Each further 1/9 of noise adds a voxel: 0.18 gives 1, 0.30 gives trunc(1.08) + 1 = 2, and from
  // about 0.52 on it stays at 4. The limit is applied before the cast, so a huge value cannot
  // overflow the integer.
  return static_cast<int32_t>(std::min(t, 3.0f)) + 1;
}

void NoiseCellCache::Init() {
  for (int i = 0; i < 256; ++i) perm[i] = static_cast<uint8_t>(i);
  // A fixed start value makes the shuffle, and so the cloud pattern, the same on every run.
  uint32_t next = 7331;
  for (int i = 255; i >= 1; --i) {
    next = next * 1664525u + 1013904223u;
    const uint32_t j = next % static_cast<uint32_t>(i + 1);
    std::swap(perm[i], perm[j]);
  }
  // The second half repeats the first, so an index up to 511 needs no wrap.
  std::copy(perm, perm + 256, perm + 256);
  drift = 0;
  // This only forgets the handles; meshes still held must go through Release first.
  cells.clear();
  radius = 230;
}

void NoiseCellCache::Update(IRenderDevice* device, float cameraX, float cameraZ, const float* viewProjection) {
  if (!device) return;
  const FrustumPlanes view = viewProjection != nullptr ? SideAndFarFrustumPlanes(viewProjection) : FrustumPlanes{};
  const float r = radius;
  // The camera is moved into the layer's own frame, where the cells stand still. The drift is
  // added back only when drawing.
  const float xr = cameraX - drift;
  // Floor, not truncation, keeps negative cells right: with the camera at 0 and radius 230 the
  // range is -2 to 1.
  const int32_t x0 = static_cast<int32_t>(std::floor((xr - r) / kCloudCellBlocks));
  const int32_t x1 = static_cast<int32_t>(std::floor((xr + r) / kCloudCellBlocks));
  const int32_t z0 = static_cast<int32_t>(std::floor((cameraZ - r) / kCloudCellBlocks));
  const int32_t z1 = static_cast<int32_t>(std::floor((cameraZ + r) / kCloudCellBlocks));
  for (auto& [key, cell] : cells) cell.seen = 0;
  // The nearest missing cells first, ties by key.
  static thread_local std::vector<MissingCell> missing;
  missing.clear();
  const float reach2 = (r + kCloudCellBlocks) * (r + kCloudCellBlocks);
  for (int32_t cz = z0; cz <= z1; ++cz) {
    for (int32_t cx = x0; cx <= x1; ++cx) {
      const float dx = (static_cast<float>(cx) + 0.5f) * kCloudCellBlocks - xr;
      const float dz = (static_cast<float>(cz) + 0.5f) * kCloudCellBlocks - cameraZ;
      const float d2 = dx * dx + dz * dz;
      // Skips far corners of the square for building only. A cell built earlier is still drawn and
      // kept while it lies inside the square.
      if (d2 > reach2) continue;
      const uint64_t key = CloudCellKey(cx, cz);
      const auto it = cells.find(key);
      if (it == cells.end() || !it->second.built) missing.push_back({d2, key, cx, cz});
    }
  }
  std::sort(missing.begin(), missing.end(), [](const MissingCell& a, const MissingCell& b) {
    return a.distance2 != b.distance2 ? a.distance2 < b.distance2 : a.key < b.key;
  });
  const size_t builds = std::min<size_t>(missing.size(), kCloudCellsPerCall);
  for (size_t i = 0; i < builds; ++i) BuildCell(*this, *device, cells[missing[i].key], missing[i].cx, missing[i].cz);
  for (int32_t cz = z0; cz <= z1; ++cz) {
    for (int32_t cx = x0; cx <= x1; ++cx) {
      const auto it = cells.find(CloudCellKey(cx, cz));
      if (it == cells.end() || !it->second.built) continue;
      CloudCell& cell = it->second;
      // Set before the empty and frustum checks, so a cell that is not drawn this frame still
      // survives the eviction below.
      cell.seen = 1;
      if (cell.indexCount == 0) continue;
      const Vector3 corner{kCloudCellBlocks * static_cast<float>(cx) + drift, kCloudHeight,
                           kCloudCellBlocks * static_cast<float>(cz)};
      // Four voxels of four blocks at most; the mesh's corners reach one
      // voxel past the cell's edge.
      if (viewProjection != nullptr &&
          BoxOutsideFrustum(view, corner.x, corner.y, corner.z, corner.x + kCloudCellBlocks + 4.0f, corner.y + 16.0f,
                            corner.z + kCloudCellBlocks + 4.0f))
        continue;
      device->DrawMesh(cell.mesh, corner, 4.0f);
    }
  }
  for (auto it = cells.begin(); it != cells.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    device->DestroyMesh(it->second.mesh);
    it = cells.erase(it);
  }
}

void NoiseCellCache::Release(IMeshDevice* device) {
  // Without a device the handles are simply dropped.
  if (device)
    for (auto& [key, cell] : cells) device->DestroyMesh(cell.mesh);
  cells.clear();
}

}  // namespace game
