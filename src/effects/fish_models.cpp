// The four ambient fish, built from ordinary blocks in their block colours:
// eight blocks long along y (tail at y 0), the body column at x 4, z 4,
// meshed once like terrain with empty sections around them.

#include <memory>

#include "effects/fish.h"
#include "world/section_mesh.h"
#include "world/voxel_grid.h"

namespace game {

namespace {

// The fields run y, x, z, so a table reads layer by layer from the tail: {3, 5, 4, 11} is snow at
// y 3, x 5, z 4.
struct FishBlock {
  uint8_t y, x, z, block;
};

// Block ids: 4 dark stone (eyes and marks), 11 snow (white), 46 blue cloth,
// 58 campfire (orange), 63 cyan coral, 64 yellow coral, 65 purple coral,
// 66 sea lantern.
constexpr FishBlock kOrangeFish[] = {
    {0, 4, 3, 4},  {0, 4, 4, 58}, {0, 4, 5, 4},  {1, 4, 4, 58}, {2, 4, 3, 11}, {2, 4, 4, 58}, {2, 4, 5, 11},
    {3, 3, 4, 11}, {3, 4, 3, 11}, {3, 4, 4, 11}, {3, 4, 5, 11}, {3, 4, 6, 4},  {3, 5, 4, 11}, {4, 2, 4, 11},
    {4, 3, 4, 58}, {4, 4, 2, 58}, {4, 4, 3, 58}, {4, 4, 4, 58}, {4, 4, 5, 58}, {4, 4, 6, 58}, {4, 5, 4, 58},
    {4, 6, 4, 11}, {5, 3, 4, 4},  {5, 4, 3, 58}, {5, 4, 4, 58}, {5, 4, 5, 11}, {5, 5, 4, 4},  {6, 4, 4, 58},
};
// The dark stone at y 4 sits at z 5 on both sides of the body, at x 3 and x 5, with snow patches
// one layer further on.
constexpr FishBlock kBlueFish[] = {
    {0, 4, 2, 4},  {0, 4, 3, 64}, {0, 4, 4, 64}, {0, 4, 5, 64}, {0, 4, 6, 4},  {1, 4, 4, 64}, {2, 4, 3, 4},
    {2, 4, 4, 64}, {2, 4, 5, 4},  {3, 3, 4, 46}, {3, 4, 3, 46}, {3, 4, 4, 4},  {3, 4, 5, 46}, {3, 5, 4, 46},
    {4, 2, 4, 64}, {4, 3, 4, 46}, {4, 3, 5, 4},  {4, 4, 2, 46}, {4, 4, 3, 46}, {4, 4, 4, 46}, {4, 4, 5, 46},
    {4, 4, 6, 46}, {4, 5, 4, 46}, {4, 5, 5, 4},  {4, 6, 4, 64}, {5, 3, 4, 11}, {5, 4, 3, 46}, {5, 4, 4, 46},
    {5, 4, 5, 46}, {5, 5, 4, 11}, {6, 4, 4, 46},
};
// The longest of the four: it alone has a block at y 7, where the others end at y 6.
constexpr FishBlock kYellowFish[] = {
    {0, 4, 3, 64}, {0, 4, 4, 64}, {0, 4, 5, 64}, {1, 4, 4, 64}, {2, 3, 4, 11}, {2, 4, 4, 64},
    {2, 5, 4, 11}, {3, 3, 4, 64}, {3, 4, 2, 64}, {3, 4, 3, 64}, {3, 4, 4, 64}, {3, 4, 5, 64},
    {3, 4, 6, 64}, {3, 5, 4, 64}, {4, 2, 4, 64}, {4, 3, 4, 64}, {4, 4, 2, 64}, {4, 4, 3, 64},
    {4, 4, 4, 64}, {4, 4, 5, 64}, {4, 4, 6, 64}, {4, 5, 4, 64}, {4, 6, 4, 64}, {5, 3, 4, 4},
    {5, 4, 3, 64}, {5, 4, 4, 64}, {5, 4, 5, 64}, {5, 5, 4, 4},  {6, 4, 4, 64}, {7, 4, 4, 64},
};
// The widest of the four: layer 4 spans z 1 to 7, where the others stay within z 2 to 6. Sea
// lanterns sit at the outer tips of the tail and of layer 4.
constexpr FishBlock kCoralFish[] = {
    {0, 4, 3, 66}, {0, 4, 4, 63}, {0, 4, 5, 66}, {1, 4, 4, 63}, {2, 4, 3, 65}, {2, 4, 4, 65}, {2, 4, 5, 65},
    {3, 3, 4, 63}, {3, 4, 2, 63}, {3, 4, 3, 63}, {3, 4, 4, 63}, {3, 4, 5, 63}, {3, 4, 6, 63}, {3, 5, 4, 63},
    {4, 2, 4, 66}, {4, 3, 4, 65}, {4, 4, 1, 66}, {4, 4, 2, 65}, {4, 4, 3, 65}, {4, 4, 4, 65}, {4, 4, 5, 65},
    {4, 4, 6, 65}, {4, 4, 7, 66}, {4, 5, 4, 65}, {4, 6, 4, 66}, {5, 3, 4, 4},  {5, 4, 3, 65}, {5, 4, 4, 65},
    {5, 4, 5, 63}, {5, 5, 4, 4},  {6, 4, 4, 63},
};

// The array length N is deduced from the table, so a table can grow without a count to update. The
// input holds plain pointers, so the three grids must outlive the MeshSection call; they and the
// mesh are dropped on return, once the device has been given the mesh.
template <size_t N>
MeshHandle BuildFish(IMeshDevice& device, const FishBlock (&blocks)[N]) {
  auto grid = std::make_unique<VoxelGrid32>();
  auto below = std::make_unique<VoxelGrid32>();
  auto above = std::make_unique<VoxelGrid32>();
  below->sectionY = -1;
  above->sectionY = 1;
  // Set takes x before y, while the tables store y first, so the fields are passed by name.
  for (const FishBlock& b : blocks) grid->Set(b.x, b.y, b.z, b.block);
  MeshSectionInput in;
  in.centre = grid.get();
  in.below = below.get();
  in.above = above.get();
  SectionMesh mesh;
  MeshSection(mesh, in);
  return device.CreateMesh(mesh);
}

}  // namespace

void BuildFishMeshes(AmbientFish& fish, IMeshDevice* device) {
  if (device) {
    // The old meshes must go before the handles are overwritten, or their ids would be lost and
    // they could no longer be destroyed.
    ReleaseFishMeshes(fish, device);
    fish.meshes[0] = BuildFish(*device, kOrangeFish);
    fish.meshes[1] = BuildFish(*device, kBlueFish);
    fish.meshes[2] = BuildFish(*device, kYellowFish);
    fish.meshes[3] = BuildFish(*device, kCoralFish);
    fish.meshesBuilt = 1;
  }
  // Schools refer to fish by first index and count, so both lists are emptied together and no
  // school is left pointing at missing fish.
  fish.schools.clear();
  fish.fish.clear();
  for (auto& list : fish.instances) list.clear();
}

// An id of 0 means no mesh and is skipped. Without a device nothing is destroyed, but the meshes
// still count as not built.
void ReleaseFishMeshes(AmbientFish& fish, IMeshDevice* device) {
  if (device)
    for (MeshHandle& m : fish.meshes)
      if (m.id != 0) device->DestroyMesh(m);
  fish.meshesBuilt = 0;
}

}  // namespace game
