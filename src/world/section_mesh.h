#pragma once
#include <cstdint>
#include <vector>

#include "world/voxel_grid.h"

namespace game {

// The packed vertex of every mesh in the game: two little-endian words.
//   packedData: x 0-5, y 6-11, z 12-17 (0..32, grid-local), normal 18-20
//               (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z), ambient occlusion 21-22
//               (3 = open), colour 23-30 (block id or palette index).
//   light:      block light 0-3, sky light 4-7.
struct TerrainVertex {
  uint32_t packedData = 0;
  uint32_t light = 0;
};
static_assert(sizeof(TerrainVertex) == 8);

// Where each face direction's quads lie in a mesh: those of section face f
// (0 -X, 1 +X, 2 -Y, 3 +Y, 4 -Z, 5 +Z, the order of the connectivity masks;
// vertex normal code f ^ 1) fill indices start[f] up to start[f + 1];
// start[6] is the whole count. A pass that knows where the eye is draws only
// the directions that can face it.
inline constexpr int kFaceDirections = 6;
struct MeshFaceRanges {
  uint32_t start[kFaceDirections + 1] = {};
};

// A section's ground plan in 8 x 8 tiles of cells, four by four.
inline constexpr int kGroundTiles = 16;

// A mesh on the CPU side, ready for upload.
struct SectionMesh {
  std::vector<TerrainVertex> vertices;
  std::vector<uint32_t> indices;
  MeshFaceRanges faces;  // filled by MeshSection
  // Per section face (-X, +X, -Y, +Y, -Z, +Z) the mask of faces it can see
  // through open cells; 63 = everything.
  uint8_t faceLinks[6] = {63, 63, 63, 63, 63, 63};

  SectionMesh() = default;
  SectionMesh(SectionMesh&&) noexcept = default;
  SectionMesh& operator=(SectionMesh&&) noexcept = default;
  SectionMesh(const SectionMesh&) = default;
  SectionMesh& operator=(const SectionMesh&) = default;
};

// Light volumes cover the grid and a one-cell border: 34^3 bytes, cell
// (x, y, z) in -1..32 at (y + 1) * 1156 + (z + 1) * 34 + (x + 1).
constexpr int kPaddedEdge = 34;
constexpr int kPaddedSize = 34 * 34 * 34;
constexpr int PaddedIndex(int x, int y, int z) { return (y + 1) * 1156 + (z + 1) * 34 + (x + 1); }

struct MeshSectionInput {
  const VoxelGrid32* centre = nullptr;
  const VoxelGrid32* below = nullptr;  // null: counts as solid underneath
  const VoxelGrid32* above = nullptr;  // null: counts as air overhead
  uint8_t allSolid = 0;                // 1: every non-empty cell is an opaque palette index
  const uint8_t* blockLight = nullptr;
  const uint8_t* skyLight = nullptr;
  // Ambient occlusion for this call: -1 reads the process-wide switch,
  // 0 or 1 override it (jobs pass the value copied when they were made).
  int8_t ambientOcclusion = -1;
};

// Process-wide mesh ambient-occlusion switch, set from the meshAO setting.
// Atomic: the column workers read it while the main thread may write it.
void SetMeshAmbientOcclusion(bool on);
bool MeshAmbientOcclusion();

// The six indices of a quad's two triangles over its four corners: every
// quad of the mesher's meshes is its four vertices in turn, drawn so.
inline constexpr uint32_t kQuadCorners[6] = {0, 1, 2, 2, 3, 0};

// Whether quad q of `mesh` is vertices 4q .. 4q + 3 with the indices
// 4q + kQuadCorners, for every quad: such meshes can share one index buffer.
bool HasPlainQuadIndices(const SectionMesh& mesh);

// Greedy mesher: merges equal neighbouring faces into rectangles, its quads
// grouped by face direction (out.faces). `out` is reset (capacity kept)
// first.
SectionMesh& MeshSection(SectionMesh& out, const MeshSectionInput& in);

// Reorders the quads of `mesh` (four vertices and six indices each, in the
// same order) by face direction, keeping their order within a direction,
// and fills mesh.faces.
void GroupQuadsByFace(SectionMesh& mesh);

}  // namespace game
