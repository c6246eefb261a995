#pragma once

// The layer of blocky clouds at height 172, drifting slowly along +x. It is
// cut into cells of 128 x 128 blocks, each a grid of 4-block voxels filled
// from 2-D noise one to four voxels thick, meshed like a voxel model,
// uploaded once, drawn while near the camera and released when it leaves.
// At most six cells are built a frame, nearest first, so a new area fills in
// over a few frames without a hitch.

#include <cstdint>
#include <unordered_map>

#include "world/mesh_device.h"

namespace game {

class IRenderDevice;

struct CloudCell {
  MeshHandle mesh;
  uint32_t indexCount = 0;
  uint8_t built = 0;
  uint8_t seen = 0;
};

inline constexpr float kCloudHeight = 172.0f;
inline constexpr float kCloudCellBlocks = 128.0f;
inline constexpr uint32_t kCloudCellsPerCall = 6;
inline constexpr uint8_t kCloudBlock = 18;

struct NoiseCellCache {
  uint8_t perm[512] = {};
  float drift = 0;  // x offset of the whole layer, blocks
  std::unordered_map<uint64_t, CloudCell> cells;
  float radius = 230;  // reach around the camera, blocks

  // The shuffled table, no cells, no drift.
  void Init();
  // Builds the nearest missing cells, draws the built ones in reach and
  // evicts the rest; nothing without a device. With the frame's
  // view-projection, a cell wholly outside it (beyond its far plane too)
  // stays in reach but is not drawn.
  void Update(IRenderDevice* device, float cameraX, float cameraZ, const float* viewProjection = nullptr);
  // Hands every mesh back (the end of the session).
  void Release(IMeshDevice* device);
};

uint64_t CloudCellKey(int32_t cx, int32_t cz);
// The layered noise of one voxel column of the layer (cell voxel units).
float CloudNoise(const NoiseCellCache& cache, int32_t voxelX, int32_t voxelZ);
// The cloud's thickness in voxels (0..4) for a noise value.
int32_t CloudLayers(float noise);

}  // namespace game
