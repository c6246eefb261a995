#pragma once
#include <cstdint>
#include <vector>

#include "world/light.h"
#include "world/section_mesh.h"
#include "world/section_things.h"
#include "world/voxel_grid.h"

namespace game {

// Edges of the job's volumes (x fastest, then z, then y).
constexpr int kBlockLightEdge = 62;  // section-relative -15 .. 46
constexpr int kSkyLightEdge = 48;    // section-relative -8 .. 39

// A light-and-mesh job: a self-contained snapshot of one section and its
// surroundings, and the meshes made from it. Workers read nothing else.
struct ColumnJobResult {
  uint64_t key = 0;
  int32_t section = 0;
  uint32_t stamp = 0;
  VoxelGrid32 centre;
  VoxelGrid32 below;
  VoxelGrid32 above;
  uint8_t hasBelow = 0;
  uint8_t hasAbove = 0;
  uint8_t lightingEnabled = 0;
  uint8_t meshAO = 1;      // the ambient-occlusion switch, copied when the job was made
  uint8_t meshWanted = 1;  // 0: nobody draws the world; the job makes empty meshes
  uint8_t blockLight[kPaddedSize] = {};
  uint8_t skyLight[kPaddedSize] = {};
  uint8_t blockFloodNeeded = 0;
  std::vector<uint8_t> blockIds;
  BlockEmission emission[256];
  uint8_t skyFloodNeeded = 0;
  std::vector<uint8_t> skyIds;
  uint8_t heights[48 * 48] = {};
  SectionMesh fullMesh;
  uint8_t buildLod1 = 0;
  SectionMesh lod1Mesh;
  uint8_t buildLod2 = 0;
  SectionMesh lod2Mesh;
  SectionThings things;  // the centre's plants and model blocks
  // Of the centre as each of its meshes draws it, see SolidTileLayers.
  uint32_t solidTileLayers[3][kGroundTiles] = {};
};

// Per 8 x 8 block tile of a section's ground plan (tile (z / 8) * 4 + x / 8),
// bit y set when every cell the mesh of `grid` draws at height y in the
// tile stops sight: the layers the terrain pass may take as ground nothing
// shows through. `grid` holds cells of `cellSize` blocks (1, or 2 and 4 for
// the coarse meshes, drawn one block up).
void SolidTileLayers(const VoxelGrid32& grid, int cellSize, uint32_t layers[kGroundTiles]);

// Runs a job on the calling thread; touches only the job and this thread's
// scratch.
void LightAndMeshJob(ColumnJobResult& job);

// Half-resolution copy for the lower-detail meshes.
void DownsampleSection(const VoxelGrid32& src, VoxelGrid32& dst, int32_t n, int32_t y0);
// The same with heights past the top of `src` read from layer 0 of `above`.
void DownsampleWithAbove(const VoxelGrid32& src, const VoxelGrid32* above, VoxelGrid32& dst, int32_t n, int32_t y0);

}  // namespace game
