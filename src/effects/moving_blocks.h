#pragma once

// Block-sized things that move through the world outside the block grid:
// runs of stalactites and icicles that break off the ceiling and fall, and
// flares, which are thrown, bounce, settle as flare blocks and burn out
// (flares.cpp). The session owns one record for the whole play.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "render/sprite_meshes.h"
#include "world/mesh_device.h"

namespace game {

struct World;
class IRenderDevice;
struct ModelRegistry;

inline constexpr size_t kMaxThrownFlares = 16;
inline constexpr size_t kMaxFlareEmbers = 400;
inline constexpr uint32_t kMovingBlockRandomSeed = 0x9e3779b9u;
inline constexpr uint16_t kNoMovingBlockModel = 0xFFFF;

// A falling run of hanging blocks.
struct FallingColumn {
  Vector3 position;    // x, z at the block centre; y at the bottom of the lowest block
  float speed = 0.0f;  // blocks per second, 0 at release
  float startY = 0.0f;
  std::vector<uint8_t> blocks;  // top first, tip last; emptied when it lands
};

struct ColumnLanding {
  Vector3 position;
  float damage = 0.0f;
  float radius = 0.0f;
  uint8_t block = 0;
};

struct ThrownFlare {
  Vector3 position;
  Vector3 velocity;
  float age = 0.0f;   // seconds since the throw; -1 discards it
  float spin = 0.0f;  // radians
};

struct PlacedFlare {
  Vector3i cell;
  float timeLeft = 0.0f;  // seconds until it burns out
};

struct FlareEmber {
  Vector3 position;
  Vector3 velocity;
  float life = 0.0f;
};

// A block a flare placed (213) or burnt out (0), for the LAN peers.
struct FlareChange {
  Vector3i cell;
  uint8_t block = 0;
};

struct MovingBlockEffects {
  std::vector<FallingColumn> columns;
  std::vector<ThrownFlare> thrownFlares;  // at most kMaxThrownFlares, oldest first
  std::vector<PlacedFlare> placedFlares;
  std::vector<FlareEmber> embers;  // at most kMaxFlareEmbers
  float scanTimer = 0.0f;          // seconds to the next scan for unknown flare blocks
  uint32_t rng = kMovingBlockRandomSeed;
  uint16_t flareModel = kNoMovingBlockModel;
  MeshHandle emberMesh;
  std::vector<SpriteInstance> emberInstances;
  std::vector<ColumnLanding> landings;  // of the latest UpdateFallingBlocks; the session clears it
  // Blocks 207..212 in order: stone stalactite and its tip, limestone ones,
  // icicle and its tip.
  std::array<uint16_t, 6> stalactiteModels = {kNoMovingBlockModel, kNoMovingBlockModel, kNoMovingBlockModel,
                                              kNoMovingBlockModel, kNoMovingBlockModel, kNoMovingBlockModel};

  // The embers' mesh and the room of their instance list; nothing without a device.
  void Init(IRenderDevice* device);
  void ReleaseMeshes(IMeshDevice* device);
  // Once a frame with the frame's simulation time (at most 0.05 s counts).
  void UpdateFallingBlocks(World& world, float dt);

  void ThrowFlare(const Vector3& from, const Vector3& velocity);
  void UpdateFlares(World& world, IRenderDevice* device, const Vector3& player, float dt);
  void Draw(IRenderDevice* device, ModelRegistry& models, World& world, const Vector3& camera);

  // One draw in [0, 1]: (x & 0xFFFFFF) / 16777215 of the next xorshift32 state.
  float Random();
};

// The damage a landing column deals at its centre: 18, plus 6 a block of
// fall, times 0.6 + 0.2 a block of the column.
float ColumnLandingDamage(float fall, size_t blockCount);

// Stalactites, icicles and their tips: the blocks that hang and fall.
bool IsHangingBlock(uint8_t id);

// When (x, y, z) holds a stalactite or icicle, the whole hanging run through
// it turns to air and starts to fall; `removed` receives every cell emptied
// (for the LAN peers). False when there is nothing to release.
bool ReleaseHangingRun(std::vector<FallingColumn>& columns, World& world, IRenderDevice* device, int32_t x, int32_t y,
                       int32_t z, std::vector<Vector3i>* removed = nullptr);

// Each block of each falling column with its stalactite model at 1/16
// scale, lit by the sky light where it is.
void DrawFallingColumns(const MovingBlockEffects& effects, IRenderDevice* device, const ModelRegistry& models,
                        const World& world);

// Sets a block with or without a device: without one the grid is still
// written, with no mesh uploaded.
void EditBlockOrGrid(World& world, int32_t x, int32_t y, int32_t z, uint8_t block, IRenderDevice* device);

}  // namespace game
