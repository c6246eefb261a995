#pragma once

// The small physical leftovers of block work and explosions: fragments that
// fly, bounce and fade, the sparks of a pickaxe striking a block too hard for
// it, and the bombs (and rockets) that fly under gravity and blow up where
// they touch a solid block. The session owns one system for the whole play,
// steps it once per fixed step of 1/60 s and draws its fragments each frame.
//
// Every fragment and spark draws from one process-wide generator
// (RandomFloat), in a fixed order per spawner, so a freshly started game
// always yields the same sequence.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/vector.h"
#include "render/sprite_meshes.h"
#include "world/mesh_device.h"

namespace game {

struct World;
class IRenderDevice;

inline constexpr int kDebrisBlockCount = 228;  // block ids 0..227 (0 holds no mesh)

struct DebrisParticle {
  Vector3 position;
  Vector3 velocity;   // blocks per second
  uint8_t block = 0;  // its lone-block mesh gives the colour
  float life = 0.0f;
  float maxLife = 0.0f;  // life at spawn: the draw shrinks the fragment by life / maxLife
  float size = 0.0f;     // edge of the drawn box, in blocks
};

struct ThrownBomb {
  Vector3 position;
  Vector3 velocity;
  float power = 0.0f;  // handed to the explosion
  float fuse = 0.0f;   // seconds left; 4 at launch
  uint8_t active = 0;
};

// A bomb that went off in the current step: the cell it entered.
struct BombBlast {
  Vector3i cell;
  float power = 0.0f;
};

struct DebrisSystem;

// Blows up the blocks within `radius` of the point, throwing their fragments
// into the debris; the creatures' explosion is handed in by the session.
using ExplodeBlocks = std::function<void(World& world, IRenderDevice* device, DebrisSystem& debris, float x, float y,
                                         float z, float radius)>;

struct DebrisSystem {
  std::vector<DebrisParticle> particles;  // no cap
  std::vector<ThrownBomb> bombs;          // no cap
  std::vector<BombBlast> blasts;          // this step's explosions
  std::array<MeshHandle, kDebrisBlockCount> blockMeshes{};
  std::array<std::vector<SpriteInstance>, kDebrisBlockCount> instanceLists;
  // Empty: the game's own explosion (debris_blast.h).
  ExplodeBlocks explode;

  // A bomb at `from` flying along `direction` (normalised; a direction
  // shorter than 1e-5 gives no speed) with a 4-second fuse.
  void Launch(const Vector3& from, const Vector3& direction, float speed, float power);
  // One fixed step of 1/60 s.
  void Update(World& world, IRenderDevice* device);
  // The lone-block mesh of every block id 1..227; nothing without a device.
  void BuildMeshes(IRenderDevice* device);
  // Gives the meshes back to the device (the handles become empty).
  void ReleaseMeshes(IMeshDevice* device);
};

// A uniform number in [a, b) from the one generator of every fragment and
// spark: MT19937 seeded with 777, one 32-bit output per call.
float RandomFloat(float a, float b);
// Puts that generator back where a fresh process starts it, for the tests
// and benchmarks that check a known sequence.
void RestartRandomFloat();

// `count` fragments of `block` around `at` (nothing, and no draws, below 1).
void SpawnBlockParticles(DebrisSystem& debris, const Vector3& at, uint8_t block, int count);
// The same with every fragment's size times `sizeScale`.
void SpawnScaledBlockParticles(DebrisSystem& debris, const Vector3& at, uint8_t block, int count, float sizeScale);
// Fourteen sparks fanned across `direction`, flying back toward the striker.
void SpawnSparkParticles(DebrisSystem& debris, const Vector3& at, const Vector3& direction);

// The frame's draw: every bomb as a half-block box of block 9, every
// fragment shrunk by its remaining life in its block's colour, one instanced
// draw per block that has any. No distance culling.
void FillDebrisInstances(DebrisSystem& debris);
void DrawDebris(DebrisSystem& debris, IRenderDevice* device);

}  // namespace game
