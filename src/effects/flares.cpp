/*
 * Thrown flares fly and bounce here until they come to rest, become flare blocks, burn down and
 * turn back to air, giving off embers on the way. UpdateFlares drives one step in a fixed order:
 * flight, an occasional scan for unrecorded flare blocks, burning, then embers. A flare that
 * settles therefore starts burning in the same step, and new embers move at once. The flares,
 * embers, timers and random state sit in MovingBlockEffects, while edits to the world are also
 * appended to the FlareChanges list. Draw reads the same records and builds the ember mesh when it
 * is first needed.
 */
#include "effects/flares.h"

#include <algorithm>
#include <cmath>

#include "core/matrix4.h"
#include "core/vector_math.h"
#include "models/model_registry.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/light.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr float kFlareGravity = 20.0f;
constexpr float kEmberGravity = 6.0f;
// The share of speed kept on hitting a wall, with the direction reversed: 12 blocks/s comes back
// as 4.8.
constexpr float kRebound = 0.4f;
constexpr float kFloorRebound = 0.35f;
constexpr float kGroundFriction = 0.7f;
constexpr float kSettleSpeed = 1.2f;
constexpr float kLongestFlight = 6.0f;
// Reaches are stored squared, so distances can be compared without a square root.
constexpr float kEmberReach2 = 48.0f * 48.0f;
constexpr float kEmberDrawReach2 = 64.0f * 64.0f;
// The scan box is 41 by 41 cells and 21 high, up to 35301 block lookups, which is why it runs on a
// timer and not each step.
constexpr int32_t kScanHalfWidth = 20, kScanHalfHeight = 10;

// Rounds down, not toward zero, so x -0.5 falls in cell -1 and not in cell 0.
uint8_t BlockAt(const World& world, float x, float y, float z) {
  return world.GetBlock(FloorToInt(x), FloorToInt(y), FloorToInt(z));
}

// The draws go into locals first, which fixes their order. Sideways speed is within 1 block/s on
// each axis, and life runs from 0.35 to 0.75 s. Callers check kMaxFlareEmbers before calling.
void AddEmber(MovingBlockEffects& e, const Vector3& at, float rise) {
  const float r1 = e.Random(), r2 = e.Random(), r3 = e.Random(), r4 = e.Random();
  e.embers.push_back(
      FlareEmber{at, Vector3{(r1 - 0.5f) * 2.0f, rise + 1.5f * r2, (r3 - 0.5f) * 2.0f}, 0.35f + 0.4f * r4});
}

// The edit, the change entry and the burn record belong together: without the record the next scan
// would take the block for an unknown flare and give it the shorter timer.
void PlaceFlare(MovingBlockEffects& e, World& world, IRenderDevice* device, const Vector3i& cell) {
  EditBlockOrGrid(world, cell.x, cell.y, cell.z, block::kFlare, device);
  FlareChanges().push_back(FlareChange{cell, block::kFlare});
  e.placedFlares.push_back(PlacedFlare{cell, kPlacedFlareSeconds});
}

// A flare that came to rest goes into its cell, else the one above, else
// it is lost.
void Settle(MovingBlockEffects& e, ThrownFlare& f, World& world, IRenderDevice* device) {
  const Vector3i c{FloorToInt(f.position.x), FloorToInt(f.position.y), FloorToInt(f.position.z)};
  const Vector3i above{c.x, c.y + 1, c.z};
  if (FlareMayReplace(world.GetBlock(c.x, c.y, c.z)))
    PlaceFlare(e, world, device, c);
  else if (FlareMayReplace(world.GetBlock(above.x, above.y, above.z)))
    PlaceFlare(e, world, device, above);
  // A negative age marks the flare for removal. UpdateFlares erases it after its loop, since
  // erasing here would disturb the vector being walked.
  f.age = -1.0f;
}

// Moves one axis at a time, so a flare that hits a wall in x bounces back in x but keeps its
// motion in z.
void FlyFlare(MovingBlockEffects& e, ThrownFlare& f, World& world, IRenderDevice* device, float dt) {
  f.age += dt;
  f.spin += 9.0f * dt;
  f.velocity.y -= kFlareGravity * dt;
  const Vector3 n = f.position + f.velocity * dt;
  if (IsSolidForFlare(BlockAt(world, n.x, f.position.y, f.position.z)))
    f.velocity.x = -kRebound * f.velocity.x;
  else
    f.position.x = n.x;
  if (IsSolidForFlare(BlockAt(world, f.position.x, f.position.y, n.z)))
    f.velocity.z = -kRebound * f.velocity.z;
  else
    f.position.z = n.z;
  // Looks 0.05 below the new height and rests the flare at the same margin above the block. With
  // n.y at 10.03 the floor cell is 9; if that is solid, the flare is put at 10.05.
  const float floorY = std::floor(n.y - 0.05f);
  const bool onGround = IsSolidForFlare(BlockAt(world, f.position.x, floorY, f.position.z));
  if (onGround) {
    f.position.y = floorY + 1.05f;
    // A flare already on its way up keeps its speed; reversing it too would pull it back to the
    // floor.
    if (f.velocity.y < 0.0f) f.velocity.y = -kFloorRebound * f.velocity.y;
    f.velocity.x *= kGroundFriction;
    f.velocity.z *= kGroundFriction;
  } else {
    f.position.y = n.y;
  }
  const float r = e.Random();
  if (r < 0.6f && e.embers.size() < kMaxFlareEmbers) AddEmber(e, f.position, 0.5f);
  const float speed = std::fabs(f.velocity.y) + std::sqrt(f.velocity.x * f.velocity.x + f.velocity.z * f.velocity.z);
  // Being slow is not enough, since a flare is also slow at the top of its arc, so it must touch
  // the ground as well. The age limit ends flights that never calm down, even in mid-air.
  if ((onGround && speed < kSettleSpeed) || f.age > kLongestFlight) Settle(e, f, world, device);
}

// Flare blocks near the player that no record burns (a loaded world's, or
// another player's) get a shorter timer of their own.
void ScanForFlares(MovingBlockEffects& e, const World& world, const Vector3& player) {
  const int32_t px = FloorToInt(player.x), py = FloorToInt(player.y), pz = FloorToInt(player.z);
  // The height range is cut to layers 0 to 191, while x and z are unbounded.
  for (int32_t y = std::max(py - kScanHalfHeight, 0); y <= std::min(py + kScanHalfHeight, 191); ++y)
    for (int32_t z = pz - kScanHalfWidth; z <= pz + kScanHalfWidth; ++z)
      for (int32_t x = px - kScanHalfWidth; x <= px + kScanHalfWidth; ++x) {
        if (world.GetBlock(x, y, z) != block::kFlare) continue;
        const Vector3i cell{x, y, z};
        // The record list is searched for flare blocks alone, so ordinary cells cost one lookup.
        const bool known = std::any_of(e.placedFlares.begin(), e.placedFlares.end(),
                                       [&](const PlacedFlare& p) { return p.cell == cell; });
        if (!known) e.placedFlares.push_back(PlacedFlare{cell, kFoundFlareSeconds});
      }
}

void BurnPlacedFlares(MovingBlockEffects& e, World& world, IRenderDevice* device, const Vector3& player, float dt) {
  for (PlacedFlare& p : e.placedFlares) {
    p.timeLeft -= dt;
    const float ex = static_cast<float>(p.cell.x) + 0.85f, ez = static_cast<float>(p.cell.z) + 0.5f;
    const float dx = ex - player.x, dz = ez - player.z;
    // Distance is measured across the ground, ignoring height, and limits the embers alone: the
    // timer above runs however far away the player is.
    if (dx * dx + dz * dz < kEmberReach2) {
      const float r = e.Random();
      if (r < 0.5f && e.embers.size() < kMaxFlareEmbers)
        AddEmber(e, Vector3{ex, static_cast<float>(p.cell.y) + 0.12f, ez}, 1.0f);
    }
    // The block may have been replaced while the timer ran. In that case the world is left as it
    // is and just the record goes.
    if (p.timeLeft <= 0.0f && world.GetBlock(p.cell.x, p.cell.y, p.cell.z) == block::kFlare) {
      EditBlockOrGrid(world, p.cell.x, p.cell.y, p.cell.z, block::kAir, device);
      FlareChanges().push_back(FlareChange{p.cell, block::kAir});
    }
  }
  std::erase_if(e.placedFlares, [](const PlacedFlare& p) { return p.timeLeft <= 0.0f; });
}

void MoveEmbers(MovingBlockEffects& e, float dt) {
  for (FlareEmber& m : e.embers) {
    m.velocity.y -= kEmberGravity * dt;
    m.position = m.position + m.velocity * dt;
    m.life -= dt;
  }
  std::erase_if(e.embers, [](const FlareEmber& m) { return m.life <= 0.0f; });
}

}  // namespace

std::vector<FlareChange>& FlareChanges() {
  static std::vector<FlareChange> changes;
  return changes;
}

bool IsSolidForFlare(uint8_t b) {
  return b != block::kAir && !IsPassable(b) && b != block::kWater && b != block::kKelp && b != block::kSeaGrass;
}

bool FlareMayReplace(uint8_t b) {
  return b == block::kAir || (IsSmallPlant(b) && b != block::kKelp && b != block::kSeaGrass);
}

Vector3 FlareThrowStart(const Vector3& eye, const Vector3& look) { return eye + look * 0.5f; }
Vector3 FlareThrowVelocity(const Vector3& look) { return look * 12.0f + Vector3{0.0f, 3.0f, 0.0f}; }

void MovingBlockEffects::ThrowFlare(const Vector3& from, const Vector3& velocity) {
  // At the limit the oldest flare is dropped without settling, so it leaves no block.
  if (thrownFlares.size() >= kMaxThrownFlares) thrownFlares.erase(thrownFlares.begin());
  const float r = Random();
  // The starting spin is random, from 0 to 6 radians, so flares do not tumble in step.
  thrownFlares.push_back(ThrownFlare{from, velocity, 0.0f, 6.0f * r});
}

void MovingBlockEffects::UpdateFlares(World& world, IRenderDevice* device, const Vector3& player, float dt) {
  // Written as a negation so that a NaN dt is refused along with zero and negative ones.
  if (!(dt > 0.0f)) return;
  dt = std::min(dt, kMaxEffectFrame);
  for (ThrownFlare& f : thrownFlares) FlyFlare(*this, f, world, device, dt);
  std::erase_if(thrownFlares, [](const ThrownFlare& f) { return f.age < 0.0f; });
  scanTimer -= dt;
  if (scanTimer <= 0.0f) {
    scanTimer = kFlareScanSeconds;
    ScanForFlares(*this, world, player);
  }
  BurnPlacedFlares(*this, world, device, player, dt);
  MoveEmbers(*this, dt);
}

void MovingBlockEffects::Draw(IRenderDevice* device, ModelRegistry& models, World& world, const Vector3& camera) {
  if (device == nullptr) return;
  if (!thrownFlares.empty() && models.IsModel(flareModel)) {
    const ModelEntry& entry = models.entries[flareModel];
    const float sizeX = static_cast<float>(entry.model.d0), sizeZ = static_cast<float>(entry.model.d2);
    for (const ThrownFlare& f : thrownFlares) {
      const float sky = static_cast<float>(SampleSkyLight(world, f.position.x, f.position.y, f.position.z));
      // Block light is held at full, so the flare glows in the dark while its sky light follows
      // the place it is in.
      device->SetModelLight(1.0f, sky / 15.0f);
      // Applied from right to left: the model is centred on its pivot, scaled from sixteenths to
      // blocks, tumbled about x, turned about y more slowly, then moved to the flare.
      const Matrix4 m = Matrix4::Translation(f.position.x, f.position.y, f.position.z) *
                        Matrix4::RotationY(0.7f * f.spin) * Matrix4::RotationX(f.spin) * Matrix4::Scale(1.0f / 16.0f) *
                        Matrix4::Translation(-sizeX * 0.5f, -1.5f, -sizeZ * 0.5f);
      models.DrawModel(device, flareModel, m);
    }
    device->SetModelLight(0.0f, 1.0f);
  }
  if (emberMesh.indexCount == 0) Init(device);
  emberInstances.clear();
  for (const FlareEmber& m : embers) {
    const Vector3 d = m.position - camera;
    if (Dot(d, d) > kEmberDrawReach2) continue;
    // Size is 0.11 until the last half second, then shrinks toward 0.05: with 0.25 s left it is
    // 0.08.
    const float e = 2.0f * m.life < 1.0f ? 0.05f + 0.06f * 2.0f * m.life : 0.11f;
    const float h = e * 0.5f;
    // The instance holds the cube's low corner, so half the size is taken off the centre. The last
    // value carries the size plus 64, negated: 0.11 becomes -64.11.
    emberInstances.push_back(SpriteInstance{m.position.x - h, m.position.y - h, m.position.z - h, -(e + 64.0f)});
  }
  if (!emberInstances.empty() && emberMesh.indexCount != 0)
    device->DrawMeshInstanced(emberMesh, reinterpret_cast<const float*>(emberInstances.data()),
                              static_cast<uint32_t>(emberInstances.size()), 0.0f);
}

}  // namespace game
