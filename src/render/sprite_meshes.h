#pragma once

// Single coloured blocks drawn many times over: particles, sparks, meteor
// fragments, falling blocks, trap effects, vehicle parts, sculpting markers
// and debris. Each owner builds the block once per colour, uploads it and
// draws it instanced at many positions and sizes.

#include <cstdint>
#include <span>
#include <vector>

#include "world/mesh_device.h"
#include "world/section_mesh.h"

namespace game {

class IRenderDevice;

// The palette indices the owners draw their lone blocks in. Block ids show
// that block's colour; 228 to 249 are the extra effect colours of the block
// palette (250 to 255 are magenta and never used).
namespace sprite_colour {
constexpr uint8_t kEffectFirst = 228;  // the effects system: 228 to 246, one mesh each
constexpr int kEffectCount = 19;
constexpr uint8_t kStartup[3] = {247, 248, 249};       // made at start-up
constexpr uint8_t kSession[4] = {240, 242, 241, 243};  // the play session's own sprites
constexpr uint8_t kCreature = 243;
constexpr uint8_t kTrap = 236;
constexpr uint8_t kMovingBlock = 242;
constexpr uint8_t kMeteor[3] = {242, 240, 245};
constexpr uint8_t kVehicle[3] = {228, 191, 241};  // 191 is calcite
constexpr uint8_t kSculpt[2] = {229, 235};
}  // namespace sprite_colour

// Fills `out` with one unit block of `colour` standing on the origin, from
// (0, 0, 0) to (1, 1, 1): six quads in the order -X, +X, -Y, +Y, -Z, +Z, full
// sky light, no block light. Colour 0 gives an empty mesh. The block is
// meshed with an empty grid below it, or its bottom face would be culled.
SectionMesh& BuildLoneBlockMesh(SectionMesh& out, uint8_t colour);

// One instance of a lone block, as DrawMeshInstanced reads it: the corner
// and the size (negative: unshaded; -64 - size: glowing).
struct SpriteInstance {
  float x = 0, y = 0, z = 0, w = 0;
};
static_assert(sizeof(SpriteInstance) == 16);

// A lone-block mesh with the instances to draw this frame.
struct SpriteMesh {
  uint8_t colour = 0;
  MeshHandle mesh;
  std::vector<SpriteInstance> instances;
};

// Each list gets room for this many instances up front, so that spawning
// effects during play never reallocates.
constexpr size_t kSpriteInstanceReserve = 4096;

// Builds and uploads the mesh of every sprite's colour, in order, and gives
// every instance list its room (a larger list keeps its contents and its
// capacity). Without a device the meshes are skipped.
void PrepareSpriteMeshes(std::span<SpriteMesh> sprites, IMeshDevice* device);
// Destroys the meshes (the handles become empty) and empties the lists.
void ReleaseSpriteMeshes(std::span<SpriteMesh> sprites, IMeshDevice* device);
// One instanced draw per sprite whose list is not empty.
void DrawSpriteMeshes(std::span<const SpriteMesh> sprites, IRenderDevice* device);

// The effects system's nineteen sprites, colours 228 to 246 in order.
struct EffectSprites {
  SpriteMesh sprites[sprite_colour::kEffectCount];
  EffectSprites();
};
// The play session's four sprites, colours 240, 242, 241 and 243.
struct SessionSprites {
  SpriteMesh sprites[4];
  SessionSprites();
};

}  // namespace game
