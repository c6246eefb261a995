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

// A 1 x height x 1 column of one palette index, uploaded; the caller owns
// the handle.
MeshHandle MakeColumnMesh(IMeshDevice& device, uint8_t value, int32_t height);

}  // namespace game
