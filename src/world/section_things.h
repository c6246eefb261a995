#pragma once
#include <cstdint>
#include <vector>

#include "world/voxel_grid.h"

namespace game {

// A plant decoration: world position of the model's corner and its size.
struct PlantInstance {
  float x = 0, y = 0, z = 0, scale = 0;
};

// A block of a section drawn as a model.
struct BlockEntity {
  int32_t x = 0, y = 0, z = 0;
  uint8_t block = 0;
  uint8_t facing = 0;
  uint16_t item = 0xFFFF;
};

constexpr int kPlantVariants = 18;

// What a section shows besides its block mesh: the plants by variant and the
// blocks drawn as models, in cell order (y, then z, then x). The mesh job
// lists them from its snapshot on a worker; the main thread only hands the
// lists to the section. Furniture cells are listed with no item: only the
// main thread knows the placed objects, and it keeps the cells that are an
// object's origin.
struct SectionThings {
  std::vector<PlantInstance> plants[kPlantVariants];
  std::vector<BlockEntity> entities;
};

// Lists the things of `grid` into `out` (emptied first).
void ListSectionThings(const VoxelGrid32& grid, SectionThings& out);

}  // namespace game
