/*
 * Meshes single blocks through the ordinary section mesher and keeps one uploaded mesh per sprite
 * colour. Preparing uploads the meshes and reserves the lists, owners then fill the instances,
 * drawing submits each list in one call, and releasing undoes the upload.
 */
#include "render/sprite_meshes.h"

#include <memory>

#include "render/device.h"

namespace game {

SectionMesh& BuildLoneBlockMesh(SectionMesh& out, uint8_t colour) {
  // The two grids are kept per thread and left empty after each call:
  // effects, debris and vehicles build many of these, and fresh 32 KiB grids
  // for each cost more than the meshing.
  thread_local std::unique_ptr<VoxelGrid32> centre, below;
  if (!centre) {
    centre = std::make_unique<VoxelGrid32>();
    below = std::make_unique<VoxelGrid32>();
    below->sectionY = -1;
  }
  centre->Set(0, 0, 0, colour);
  MeshSectionInput in;
  in.centre = centre.get();
  in.below = below.get();
  in.above = nullptr;
  in.allSolid = 1;
  MeshSection(out, in);
  // Clearing the one cell restores the empty grid the next call on this thread relies on, without
  // wiping all of it.
  centre->Set(0, 0, 0, 0);
  return out;
}

void PrepareSpriteMeshes(std::span<SpriteMesh> sprites, IMeshDevice* device) {
  SectionMesh mesh;
  for (SpriteMesh& s : sprites) {
    if (device != nullptr) {
      // The old handle goes first, so preparing again replaces a mesh instead of leaking it.
      device->DestroyMesh(s.mesh);
      s.mesh = device->CreateMesh(BuildLoneBlockMesh(mesh, s.colour));
    }
    s.instances.reserve(kSpriteInstanceReserve);
  }
}

void ReleaseSpriteMeshes(std::span<SpriteMesh> sprites, IMeshDevice* device) {
  for (SpriteMesh& s : sprites) {
    if (device != nullptr)
      device->DestroyMesh(s.mesh);
    else
      s.mesh = {};
    // Clearing keeps the capacity, so preparing again need not allocate the list anew.
    s.instances.clear();
  }
}

// The cast hands the instances over as packed floats, four each, which the header's size assertion
// guards.
void DrawSpriteMeshes(std::span<const SpriteMesh> sprites, IRenderDevice* device) {
  if (device == nullptr) return;
  for (const SpriteMesh& s : sprites)
    if (!s.instances.empty() && s.mesh.indexCount != 0)
      device->DrawMeshInstanced(s.mesh, reinterpret_cast<const float*>(s.instances.data()),
                                static_cast<uint32_t>(s.instances.size()), 0.0f);
}

EffectSprites::EffectSprites() {
  for (int k = 0; k < sprite_colour::kEffectCount; ++k)
    sprites[k].colour = static_cast<uint8_t>(sprite_colour::kEffectFirst + k);
}

SessionSprites::SessionSprites() {
  for (int k = 0; k < 4; ++k) sprites[k].colour = sprite_colour::kSession[k];
}

}  // namespace game
