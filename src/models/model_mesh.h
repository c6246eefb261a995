#pragma once

// Voxel models become GPU meshes through the terrain's own section mesher:
// the voxels go into a section grid, every solid cell an opaque voxel whose
// palette index is its colour, so a model costs no renderer code of its own.

#include <cstdint>

#include "core/voxel_model.h"
#include "world/mesh_device.h"
#include "world/section_mesh.h"

namespace game {

// The mesh of the model, x-mirrored on request (cell i0 at d0 - 1 - i0).
SectionMesh MeshVoxelModel(const VoxelModel& model, bool mirrored = false);

// The model at half resolution, for drawing it from afar: each cell stands
// for 2 x 2 x 2 of the model's and is filled where at least half of those
// are, in their most common colour (the lower index on a tie). Drawn twice
// as large it covers the model with about a quarter of the triangles.
VoxelModel HalveVoxelModel(const VoxelModel& model);

// A 1 x height x 1 column of one palette index, uploaded; the caller owns
// the handle.
MeshHandle MakeColumnMesh(IMeshDevice& device, uint8_t value, int32_t height);

}  // namespace game
