/*
 * Tests dungeon traps and spikes against one hero position and draws the moving parts. Update ages
 * the cooldowns and timers, checks spikes in the world grid, then the traps of currentPlan, and
 * last moves the darts, including those a plate launched in the same frame. The step functions
 * append to events and blockChanges, which nothing here empties, so the caller has to drain them.
 * Draw walks nearbyPlans instead and shows the darts as Update left them. Swing and gas keep no
 * state: they are recomputed from the trap's cell and the time passed in.
 */
#include "creatures/traps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/matrix4.h"
#include "core/vector_math.h"
#include "models/model_registry.h"
#include "render/device.h"
#include "structures/dungeon_plan.h"
#include "world/blocks.h"
#include "world/grid_only_device.h"
#include "world/light.h"
#include "world/section_mesh.h"
#include "world/world.h"
#include "worldgen/gen_hash.h"

namespace game {

namespace {

constexpr float kLongestFrame = 0.1f;
constexpr float kReach = 6.0f;  // along the trap and up or down: nearer traps are tested

constexpr float kSpikeRest = 1.0f;
constexpr float kSpikeDamage = 60.0f;
constexpr float kSpikeLift = 4.0f;

constexpr float kSwingAmplitude = 0.42f;
constexpr double kSwingsPerSecond = 0.7;
constexpr float kPivotHeight = 4.0f;
constexpr float kBladeReach = 3.3f;  // pivot to blade tip
constexpr float kBladeRest = 0.8f;
constexpr float kBladeDamage = 35.0f;
constexpr float kBladeShove = 11.0f;

constexpr float kVentPeriod = 4.0f;
constexpr float kVentPuff = 1.6f;
constexpr float kCloudRadius = 1.9f;
constexpr float kGasRest = 0.5f;
constexpr float kGasDamage = 4.0f;
constexpr float kGasPoisonSeconds = 3.0f;

constexpr float kFloorGivesWay = 0.5f;  // charge
constexpr float kPlateRest = 2.5f;
constexpr float kDartSpeed = 20.0f;
constexpr float kDartFlight = 3.0f;
constexpr float kDartStuck = 4.0f;
constexpr float kDartDamage = 10.0f;
constexpr float kDartPoisonSeconds = 5.0f;

constexpr float kDrawReach2 = 48.0f * 48.0f;
// Enough for ten vents puffing at once (10 x 48 = 480) before the vector has to grow.
constexpr size_t kParticleRoom = 512;
constexpr int kPuffsPerVent = 48;

float F(int32_t v) { return static_cast<float>(v); }

// The trap's coordinates around the hero: along its direction, across it
// and up from its level.
struct TrapOffset {
  float ox = 0, oz = 0, along = 0, lateral = 0, dy = 0;
};

// Measures from the centre of the trap's cell. With direction (0, 1), along is oz and lateral is
// ox; with (1, 0), along is ox and lateral is -oz.
TrapOffset OffsetOf(const DungeonTrap& t, const Vector3& p) {
  TrapOffset o;
  o.ox = p.x - (F(t.x) + 0.5f);
  o.oz = p.z - (F(t.z) + 0.5f);
  o.along = o.ox * F(t.dx) + o.oz * F(t.dz);
  o.lateral = F(t.dz) * o.ox - F(t.dx) * o.oz;
  o.dy = p.y - F(t.y);
  return o;
}

struct Feet {
  int32_t x = 0, y = 0, z = 0;  // the cell under the feet
  uint8_t under = 0;
};

// Every block change of a trap goes through here, so that the grid and the list of changes cannot
// drift apart.
void Edit(World& world, IRenderDevice* device, int32_t x, int32_t y, int32_t z, uint8_t block,
          std::vector<TrapBlockChange>& changes) {
  if (device != nullptr) {
    world.EditBlock(x, y, z, block, *device);
  } else {
    GridOnlyDevice none;
    world.EditBlock(x, y, z, block, none);
  }
  changes.push_back(TrapBlockChange{x, y, z, block});
}

void StepSpikes(TrapSystem& ts, const Vector3& p, const World& world) {
  const int32_t x = FloorToInt(p.x), z = FloorToInt(p.z);
  // Two samples, 0.05 below and above the feet, catch a hero standing on top of the spikes as well
  // as one whose feet are inside their cell.
  const bool below = world.GetBlock(x, FloorToInt(p.y - 0.05f), z) == block::kSpikes;
  const bool inside = world.GetBlock(x, FloorToInt(p.y + 0.05f), z) == block::kSpikes;
  if (!(below || inside) || ts.spikeCooldown > 0.0f) return;
  ts.spikeCooldown = kSpikeRest;
  TrapEvent e;
  e.kind = TrapEventKind::Spikes;
  e.damage = kSpikeDamage;
  e.push = Vector3{0.0f, kSpikeLift, 0.0f};
  e.position = Vector3{F(x) + 0.5f, p.y, F(z) + 0.5f};
  ts.events.push_back(e);
}

// Hits when the hero is within 0.6 of the blade's plane and the tip's present position overlaps
// him both sideways and in height.
void StepBlade(TrapSystem& ts, const DungeonTrap& t, const TrapOffset& o, const Vector3& p, double time) {
  if (std::fabs(o.along) > 0.6f || ts.bladeCooldown > 0.0f) return;
  const float theta = PendulumAngle(t, time);
  const float s = std::sin(theta), c = std::cos(theta);
  // The tip hangs 0.7 above the trap level at the bottom of the swing (4 - 3.3) and about 0.99 at
  // its ends, where cos 0.42 is 0.913.
  const float tipHeight = F(t.y) + kPivotHeight - kBladeReach * c;
  const float margin = std::fabs(s) + 0.45f;
  const bool across = std::fabs(o.lateral - kBladeReach * s) <= 0.35f + c;
  // The blade can be jumped: at the bottom margin is 0.45, so feet more than 1.15 above the trap
  // level clear a tip at 0.7.
  const bool level = tipHeight <= p.y + 1.8f + margin && tipHeight >= p.y - margin;
  if (!across || !level) return;
  ts.bladeCooldown = kBladeRest;
  // The shove points away from the blade's plane, back to the side the hero is on; exactly in the
  // plane counts as the positive side.
  const float side = o.along >= 0.0f ? 1.0f : -1.0f;
  TrapEvent e;
  e.kind = TrapEventKind::Blade;
  e.damage = kBladeDamage;
  e.push = Vector3{kBladeShove * side * F(t.dx), 4.0f, kBladeShove * side * F(t.dz)};
  e.position = Vector3{F(t.x) + 0.5f, F(t.y) + 1.0f, F(t.z) + 0.5f};
  ts.events.push_back(e);
}

void StepVent(TrapSystem& ts, const DungeonTrap& t, const TrapOffset& o, float dt, double time) {
  const float cycle = VentCycle(t, time);
  // The strength passes 0.15 from about 0.08 s to 1.52 s of the cycle, so the faint start and end
  // of a puff are harmless.
  const bool active = cycle < kVentPuff && std::sin(std::numbers::pi_v<float> * cycle / kVentPuff) > 0.15f;
  const bool inCloud = std::sqrt(o.ox * o.ox + o.oz * o.oz) <= kCloudRadius && o.dy >= -0.5f && o.dy <= 2.2f;
  if (!active || !inCloud) return;
  // Counted down here and not in Update, so what is left of the rest is kept when the hero steps
  // out or the puff ends.
  ts.gasCooldown -= dt;
  if (ts.gasCooldown > 0.0f) return;
  ts.gasCooldown = kGasRest;
  TrapEvent e;
  e.kind = TrapEventKind::Gas;
  e.damage = kGasDamage;
  e.poison = 1;
  e.poisonSeconds = kGasPoisonSeconds;
  e.position = Vector3{F(t.x) + 0.5f, F(t.y), F(t.z) + 0.5f};
  ts.events.push_back(e);
}

// The 3 x 3 cracked floor around the trap falls; a rail on it goes too.
void CollapseFloor(TrapSystem& ts, const DungeonTrap& t, World& world, IRenderDevice* device) {
  // Offsets across the trap's direction; with (0, 1) they are x - 1, x and x + 1, and the loop
  // over i adds the three rows along it.
  const int32_t cross[3][2] = {{-t.dz, t.dx}, {0, 0}, {t.dz, -t.dx}};
  for (int32_t i = -1; i <= 1; ++i) {
    for (const auto& a : cross) {
      const int32_t x = t.x + i * t.dx + a[0], z = t.z + i * t.dz + a[1];
      if (world.GetBlock(x, t.y - 1, z) == block::kCrackedFloor)
        Edit(world, device, x, t.y - 1, z, block::kAir, ts.blockChanges);
      // Rails are checked in every one of the nine cells, whether or not the floor below was
      // cracked.
      const uint8_t above = world.GetBlock(x, t.y, z);
      if (above == block::kRail || above == block::kRailSwitch)
        Edit(world, device, x, t.y, z, block::kAir, ts.blockChanges);
    }
  }
  TrapEvent e;
  e.kind = TrapEventKind::FloorCollapse;
  e.position = Vector3{F(t.x) + 0.5f, F(t.y) - 1.0f, F(t.z) + 0.5f};
  ts.events.push_back(e);
}

// Charges while the hero stands on cracked floor one level below the trap's y. The 1.6 limit
// reaches just past the 1.5 half width of the 3 x 3 area.
void StepFloor(TrapSystem& ts, const DungeonTrap& t, const TrapOffset& o, const Feet& feet, float& timer, World& world,
               IRenderDevice* device, float dt) {
  if (feet.under != block::kCrackedFloor || feet.y != t.y - 1) return;
  if (std::fabs(o.along) > 1.6f || std::fabs(o.lateral) > 1.6f) return;
  // Update has already taken dt from the timer, so adding 2 dt makes a net gain of dt per frame,
  // and the floor yields after a little under half a second. Off the floor the charge drains at
  // the same rate; the max stops a long absence from counting as debt.
  const float charge = std::max(timer, 0.0f) + 2.0f * dt;
  if (charge < kFloorGivesWay) {
    timer = charge;
    return;
  }
  timer = 0.0f;
  CollapseFloor(ts, t, world, device);
}

void StepPlate(TrapSystem& ts, const DungeonTrap& t, const TrapOffset& o, const Feet& feet, float& timer,
               const World& world) {
  if (feet.under != block::kPressurePlate || feet.y != t.y - 1) return;
  if (std::fabs(o.along) > 0.9f || std::fabs(o.lateral) > 0.9f || timer > 0.0f) return;
  // The rest starts before the launcher is looked up, so a plate whose launcher is gone still
  // waits 2.5 s between attempts.
  timer = kPlateRest;
  // The launcher sits two cells to one side and one up: with direction (0, 1) and side 1 it is at
  // x + 2, and its darts fly towards -x.
  const int32_t lx = t.x + 2 * t.side * t.dz, ly = t.y + 1, lz = t.z - 2 * t.side * t.dx;
  if (world.GetBlock(lx, ly, lz) != block::kDartLauncher) return;
  const float side = F(t.side), dx = F(t.dx), dz = F(t.dz);
  // 0.6 from the launcher's centre is 0.1 outside its face, which keeps the launcher's own cell
  // out of the darts' wall test.
  const Vector3 base{F(lx) + 0.5f - 0.6f * side * dz, F(t.y) + 1.5f, F(lz) + 0.5f + 0.6f * side * dx};
  const Vector3 velocity{-kDartSpeed * side * dz, 0.0f, kDartSpeed * side * dx};
  for (int32_t j = -1; j <= 1; ++j) {
    const float fj = F(j);
    // The outer two start 0.3 to either side of the middle dart and 0.25 lower.
    const Vector3 start{base.x + 0.3f * fj * dx, base.y - 0.25f * fj * fj, base.z + 0.3f * fj * dz};
    ts.darts.push_back(TrapDart{start, velocity, kDartFlight, 0});
  }
}

// Timers are keyed by the trap's position in plan.traps, so that order has to stay fixed while a
// plan is in use.
void StepPlanTraps(TrapSystem& ts, const DungeonPlan& plan, const Vector3& p, World& world, IRenderDevice* device,
                   float dt, double time) {
  Feet feet;
  feet.x = FloorToInt(p.x);
  feet.y = FloorToInt(p.y - 0.05f);
  feet.z = FloorToInt(p.z);
  feet.under = world.GetBlock(feet.x, feet.y, feet.z);
  for (uint32_t i = 0; i < plan.traps.size(); ++i) {
    const DungeonTrap& t = plan.traps[i];
    const TrapOffset o = OffsetOf(t, p);
    // Sideways distance is left to each trap's own test.
    if (std::fabs(o.along) > kReach || std::fabs(o.dy) > kReach) continue;
    // The reference stays valid while the trap is stepped, because an unordered_map does not move
    // its elements.
    float& timer = ts.timers.try_emplace(TrapKey(plan.cellKey, i), 0.0f).first->second;
    switch (t.kind) {
      case 0:
        StepFloor(ts, t, o, feet, timer, world, device, dt);
        break;
      case 1:
        StepPlate(ts, t, o, feet, timer, world);
        break;
      case 2:
        StepBlade(ts, t, o, p, time);
        break;
      case 3:
        StepVent(ts, t, o, dt, time);
        break;
      default:
        break;
    }
  }
}

// Four short moves a frame, so a dart at 20 blocks a second neither jumps
// past the hero nor through a one-block wall.
void FlyDart(TrapSystem& ts, TrapDart& d, const Vector3& p, const World& world, float dt) {
  // Stuck darts age too, which is how they vanish from the wall once their time is up.
  d.life -= dt;
  if (d.stuck != 0 || d.life <= 0.0f) return;
  // At the longest frame a move is 20 x 0.025 = 0.5 blocks, less than the 0.9 width of the hero's
  // box.
  const float h = dt / 4.0f;
  for (int k = 0; k < 4; ++k) {
    d.position = d.position + d.velocity * h;
    const float up = d.position.y - p.y;
    // The hero is tested before the wall, so a dart that reaches both in one move hits him. Zero
    // life then lets Update erase it.
    if (std::fabs(d.position.x - p.x) < 0.45f && std::fabs(d.position.z - p.z) < 0.45f && up > 0.0f && up < 1.85f) {
      TrapEvent e;
      e.kind = TrapEventKind::Dart;
      e.damage = kDartDamage;
      e.push = d.velocity * 0.08f;
      e.poisonSeconds = kDartPoisonSeconds;
      e.position = d.position;
      ts.events.push_back(e);
      d.life = 0.0f;
      return;
    }
    const uint8_t b = world.GetBlock(FloorToInt(d.position.x), FloorToInt(d.position.y), FloorToInt(d.position.z));
    if (b != block::kAir && !IsPassable(b)) {
      d.stuck = 1;
      d.life = kDartStuck;
      return;
    }
  }
}

void SetLightAt(IRenderDevice* device, const World& world, float x, float y, float z) {
  const float sky = static_cast<float>(SampleSkyLight(world, x, y, z)) / 15.0f;
  const float blockLight =
      world.lighting.enabled != 0 ? static_cast<float>(SampleBlockLight(world, x, y, z)) / 15.0f : 0.0f;
  device->SetModelLight(blockLight, sky);
}

void DrawPendulum(const TrapSystem& ts, IRenderDevice* device, const ModelRegistry& models, const World& world,
                  const DungeonTrap& t, bool shadowPass, double time) {
  if (!models.IsModel(ts.bladeModel)) return;
  const float cx = F(t.x) + 0.5f, cz = F(t.z) + 0.5f;
  // The parts hang in the pivot's frame: each is scaled from voxels to blocks, shifted below the
  // pivot, and then swung with it.
  const Matrix4 frame = PendulumFrame(t, time);
  if (!shadowPass) SetLightAt(device, world, cx, F(t.y) + 1.5f, cz);
  constexpr float kVoxel = 1.0f / 16.0f;
  if (models.IsModel(ts.armModel))
    models.DrawModel(device, ts.armModel,
                     frame * Matrix4::Translation(-2.5f * kVoxel, -2.5f, -2.5f * kVoxel) *
                         Matrix4::Scale(kVoxel, 1.25f * kVoxel, kVoxel));
  models.DrawModel(device, ts.bladeModel,
                   frame * Matrix4::Translation(-1.0f, -3.6875f, -2.5f * kVoxel) * Matrix4::Scale(kVoxel));
}

// 48 puffs circle the vent, rising and spreading with the puff's strength.
void EmitGas(TrapSystem& ts, const DungeonTrap& t, const Vector3& camera, double time) {
  const float cycle = VentCycle(t, time);
  if (!(cycle < kVentPuff)) return;
  const float s = std::sin(std::numbers::pi_v<float> * cycle / kVentPuff);
  // Drawn from strength 0.02 while StepVent hurts from 0.15, so the gas shows a moment before it
  // harms.
  if (!(s > 0.02f)) return;
  const uint32_t trapHash = TrapHash(t.x, t.y, t.z);
  const float ft = static_cast<float>(time);
  for (uint32_t k = 0; k < kPuffsPerVent; ++k) {
    // A hash of vent and puff number fixes each puff's speed, radius, height and size, so puffs
    // move smoothly from frame to frame without being stored.
    const uint32_t h = (k * 0x9E3779B9u) ^ (trapHash + k * 0x9E3779B1u);
    const float a =
        (0.3f + 0.05f * F(static_cast<int32_t>((h >> 6) & 7u))) * ft + 0.01f * F(static_cast<int32_t>(h % 628u));
    // At full strength the radius reaches 0.2 + 0.017 x 99 = 1.88 and the height about 2.2,
    // matching the cloud StepVent tests.
    const float r = 0.2f + 0.017f * F(static_cast<int32_t>((h >> 10) % 100u)) * s;
    const Vector3 centre{F(t.x) + 0.5f + r * std::cos(a),
                         F(t.y) + 0.05f + 0.022f * F(static_cast<int32_t>((h >> 17) % 100u)) * s,
                         F(t.z) + 0.5f + r * std::sin(a)};
    float size = (0.07f + 0.012f * F(static_cast<int32_t>((h >> 24) & 15u))) * (0.5f + s);
    const Vector3 d = centre - camera;
    const float d2 = Dot(d, d);
    if (d2 < 1.0f) size *= 0.5f * std::sqrt(d2);  // puffs shrink against the eye
    if (size < 0.01f) continue;
    const float half = 0.5f * size;
    ts.particles.push_back(SpriteInstance{centre.x - half, centre.y - half, centre.z - half, -(size + 64.0f)});
  }
}

}  // namespace

// The + 1 keeps index 0 from multiplying to zero, which would leave that trap's key to the plan id
// alone.
uint64_t TrapKey(uint64_t planId, uint32_t index) {
  return (0x9E3779B97F4A7C15ull * planId) ^ (0xBF58476D1CE4E5B9ull * (static_cast<uint64_t>(index) + 1u));
}

uint32_t TrapHash(int32_t x, int32_t y, int32_t z) { return CellHash(x, y, z, 0u); }

// A hash ending in 250 gives phase 0.25: at time 0 that blade is at its full 0.42 radians and that
// vent 1 s into its cycle.
float TrapPhase(const DungeonTrap& t) { return static_cast<float>(TrapHash(t.x, t.y, t.z) % 1000u) * 0.001f; }

// One swing there and back takes about 1.43 s. The turns are kept in double until the sine, so the
// motion stays smooth when time is large.
float PendulumAngle(const DungeonTrap& t, double time) {
  const double turns = kSwingsPerSecond * time + static_cast<double>(TrapPhase(t));
  return kSwingAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * turns));
}

Matrix4 PendulumFrame(const DungeonTrap& t, double time) {
  return Matrix4::Translation(F(t.x) + 0.5f, F(t.y) + kPivotHeight, F(t.z) + 0.5f) *
         Matrix4::RotationY(std::atan2(F(t.dx), F(t.dz))) * Matrix4::RotationZ(PendulumAngle(t, time));
}

float VentCycle(const DungeonTrap& t, double time) {
  return static_cast<float>(
      std::fmod(time + 4.0 * static_cast<double>(TrapPhase(t)), static_cast<double>(kVentPeriod)));
}

void TrapSystem::Update(const Vector3& playerPos, World& world, IRenderDevice* device, float dt, double time) {
  // Written as a negation so that a NaN frame time is turned away as well.
  if (!(dt > 0.0f)) return;
  dt = std::min(dt, kLongestFrame);
  spikeCooldown -= dt;
  bladeCooldown -= dt;
  // All timers run down, also those of traps out of reach, so a plate finishes its rest while the
  // hero is elsewhere.
  for (auto& entry : timers) entry.second -= dt;
  StepSpikes(*this, playerPos, world);
  if (currentPlan) StepPlanTraps(*this, *currentPlan, playerPos, world, device, dt, time);
  for (TrapDart& d : darts) FlyDart(*this, d, playerPos, world, dt);
  std::erase_if(darts, [](const TrapDart& d) { return d.life <= 0.0f; });
}

void TrapSystem::BuildMesh(IRenderDevice* device) {
  if (device == nullptr) return;
  SectionMesh mesh;
  particleMesh = device->CreateMesh(BuildLoneBlockMesh(mesh, sprite_colour::kTrap));
  if (particles.capacity() < kParticleRoom) particles.reserve(kParticleRoom);
}

void TrapSystem::Draw(IRenderDevice* device, const ModelRegistry& models, const World& world, const Vector3& camera,
                      bool shadowPass, double time) {
  if (device == nullptr) return;
  // The shadow pass leaves the list alone, since it neither emits nor draws gas.
  if (!shadowPass) particles.clear();
  for (const std::shared_ptr<const DungeonPlan>& plan : nearbyPlans) {
    if (!plan) continue;
    for (const DungeonTrap& t : plan->traps) {
      const Vector3 d = Vector3{F(t.x) + 0.5f, F(t.y), F(t.z) + 0.5f} - camera;
      if (Dot(d, d) > kDrawReach2) continue;
      if (t.kind == 2) DrawPendulum(*this, device, models, world, t, shadowPass, time);
      if (t.kind == 3 && !shadowPass) EmitGas(*this, t, camera, time);
    }
  }
  if (models.IsModel(dartModel)) {
    for (const TrapDart& dart : darts) {
      const Vector3& p = dart.position;
      if (!shadowPass) SetLightAt(device, world, p.x, p.y, p.z);
      // Read from the right: the model is shifted in its own units to turn about its middle,
      // scaled, turned from +z to its flight direction, and moved into place.
      models.DrawModel(device, dartModel,
                       Matrix4::Translation(p.x, p.y, p.z) *
                           Matrix4::RotationY(std::atan2(dart.velocity.x, dart.velocity.z)) * Matrix4::Scale(0.05f) *
                           Matrix4::Translation(-1.5f, -1.5f, -4.5f));
    }
  }
  if (shadowPass) return;
  // Each model set its own light, so the pass ends on a fixed one, even when there is no gas.
  device->SetModelLight(0.0f, 1.0f);
  if (particles.empty()) return;
  // The mesh is made on first need, also after ReleaseMeshes; if creation yields no indices, the
  // gas is skipped.
  if (particleMesh.indexCount == 0) BuildMesh(device);
  if (particleMesh.indexCount == 0) return;
  // The cast needs SpriteInstance to remain nothing but tightly packed floats.
  device->DrawMeshInstanced(particleMesh, reinterpret_cast<const float*>(particles.data()),
                            static_cast<uint32_t>(particles.size()), 0.0f);
}

// Clearing the handle makes a second call harmless and lets Draw build the mesh again.
void TrapSystem::ReleaseMeshes(IMeshDevice* device) {
  if (device != nullptr && particleMesh.indexCount != 0) device->DestroyMesh(particleMesh);
  particleMesh = MeshHandle{};
}

}  // namespace game
