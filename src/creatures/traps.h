#pragma once

// The traps of dungeons and the spikes anywhere in the world. Once a frame
// the trap system looks where the local hero stands, fires what he steps
// on or walks into (spikes, a floor that gives way, a pressure plate with
// its dart launcher, a swinging blade, a poison vent), moves the darts, and
// leaves every consequence for the session as a list of events and a list
// of changed blocks; the session hurts the hero, shows the messages, plays
// the sounds and tells the LAN peers. Drawing covers what moves: the
// pendulums, the darts and the gas. Swing and gas run on the same clock
// and trap hash in both, so what is drawn is what hurts.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/matrix4.h"
#include "core/vector.h"
#include "render/sprite_meshes.h"
#include "world/mesh_device.h"

namespace game {

struct World;
struct DungeonPlan;
struct DungeonTrap;
struct ModelRegistry;
class IRenderDevice;

inline constexpr uint16_t kNoTrapModel = 0xFFFF;

enum class TrapEventKind : uint8_t { Spikes = 0, Dart = 1, Blade = 2, Gas = 3, FloorCollapse = 4 };

struct TrapDart {
  Vector3 position;
  Vector3 velocity;
  float life = 0.0f;  // seconds; in flight at most 3, stuck in a wall 4
  uint8_t stuck = 0;
};

// One consequence for the hero; damage is before the dungeon level's growth.
struct TrapEvent {
  TrapEventKind kind = TrapEventKind::Spikes;
  float damage = 0.0f;
  uint8_t poison = 0;  // the hit counts as poison damage
  Vector3 push;        // x and z add to the hero's shove; y is the least upward speed
  float poisonSeconds = 0.0f;
  Vector3 position;
};

// A cell a collapsing floor emptied, for the LAN peers.
struct TrapBlockChange {
  int32_t x = 0, y = 0, z = 0;
  uint8_t block = 0;
};

struct TrapSystem {
  // Whoever tracks the dungeons around the hero fills these: the plans
  // whose traps are drawn, and the one the hero is in, whose traps fire.
  std::vector<std::shared_ptr<const DungeonPlan>> nearbyPlans;
  std::shared_ptr<const DungeonPlan> currentPlan;

  std::vector<TrapDart> darts;
  std::vector<TrapEvent> events;              // the session applies and clears them
  std::vector<TrapBlockChange> blockChanges;  // the session sends and clears them
  // One timer per trap (a floor's charge or a plate's rest), made at 0 the
  // first time the hero comes near; see TrapKey.
  std::unordered_map<uint64_t, float> timers;
  float spikeCooldown = 0.0f;  // shared by every spike
  float bladeCooldown = 0.0f;  // shared by every blade
  float gasCooldown = 0.0f;    // runs only while the hero stands in a live cloud

  uint16_t bladeModel = kNoTrapModel;
  uint16_t armModel = kNoTrapModel;
  uint16_t dartModel = kNoTrapModel;
  MeshHandle particleMesh;
  std::vector<SpriteInstance> particles;  // the gas of the latest main pass

  // One frame: `playerPos` is the hero's feet, `time` the seconds since
  // the game started, `device` remeshes the cells a floor takes with it
  // (null: the grid alone changes). dt <= 0 does nothing; a longer hitch
  // than 0.1 s counts as 0.1 s.
  void Update(const Vector3& playerPos, World& world, IRenderDevice* device, float dt, double time);

  // The gas puffs' single-block mesh and room for 512 puffs; nothing
  // without a device.
  void BuildMesh(IRenderDevice* device);
  // Pendulums and darts in both passes; gas, light and the one instanced
  // draw in the main pass only. `time` is Update's clock.
  void Draw(IRenderDevice* device, const ModelRegistry& models, const World& world, const Vector3& camera,
            bool shadowPass, double time);
  void ReleaseMeshes(IMeshDevice* device);
};

// The names the three trap models are loaded by.
inline constexpr const char* kPendulumBladeModel = "props/pendulum_blade";
inline constexpr const char* kPendulumArmModel = "props/pendulum_arm";
inline constexpr const char* kDartModel = "items/dart";

// The key of trap `index` of the plan with id `planId` in the timer map.
uint64_t TrapKey(uint64_t planId, uint32_t index);
// The trap's hash from its cell, and the phase in [0, 1) it shifts the
// blade's swing and the vent's cycle by.
uint32_t TrapHash(int32_t x, int32_t y, int32_t z);
float TrapPhase(const DungeonTrap& trap);
// The blade's angle from the vertical, radians across the corridor.
float PendulumAngle(const DungeonTrap& trap, double time);
// The pendulum's frame: its origin the pivot 4 blocks above the trap
// level, its z axis along the trap's direction, swung about that axis, so
// the blade's tip (0, -3.3, 0) moves across the corridor as the hit test
// expects.
Matrix4 PendulumFrame(const DungeonTrap& trap, double time);
// Where the vent is in its 4-second cycle (0 <= p < 4); it puffs while
// p < 1.6, with strength sin(pi p / 1.6).
float VentCycle(const DungeonTrap& trap, double time);

}  // namespace game
