#include "render/sprite_meshes.h"

#include <memory>

#include "render/device.h"

namespace game {

SectionMesh& BuildLoneBlockMesh(SectionMesh& out, uint8_t colour) {
  auto centre = std::make_unique<VoxelGrid32>();
  auto below = std::make_unique<VoxelGrid32>();
  below->sectionY = -1;
  centre->Set(0, 0, 0, colour);
  MeshSectionInput in;
  in.centre = centre.get();
  in.below = below.get();
  in.above = nullptr;
  in.allSolid = 1;
  return MeshSection(out, in);
}

void PrepareSpriteMeshes(std::span<SpriteMesh> sprites, IMeshDevice* device) {
  SectionMesh mesh;
  for (SpriteMesh& s : sprites) {
    if (device != nullptr) {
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
    s.instances.clear();
  }
}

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
