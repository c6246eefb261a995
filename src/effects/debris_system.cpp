/*
 * Simulates and draws flying block fragments, sparks and bombs. The spawners and Launch append
 * records, Update moves them one fixed step, and DrawDebris turns the survivors into one instance
 * list per block id. A bomb that hits something leaves its list, sets off an explosion that can
 * add new fragments, and is noted in blasts until the next Update. The random values come from one
 * shared generator, so the order and number of draws are part of the behaviour. BuildMeshes has to
 * run before anything becomes visible.
 */
#include "effects/debris_system.h"

#include <cmath>
#include <random>

#include "core/vector_math.h"
#include "effects/debris_blast.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/section_mesh.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr float kFragmentGravityStep = 22.0f / 60.0f;  // 22 blocks/s² at 60 steps a second
constexpr float kBombGravityStep = 9.8f / 60.0f;
constexpr float kBombFuse = 4.0f;
constexpr uint8_t kBombBlock = 9;    // drawn in the red flower's colour
constexpr uint8_t kTrailBlock = 10;  // the yellow flower's: a burning trail
constexpr uint8_t kSilverOre = 75;   // spark colours: bright and pale first,
constexpr uint8_t kIronBars = 51;    // then grey and stone for the rest
constexpr uint8_t kCobblestone = 41;
constexpr int kSparkCount = 14;

// Removes the record at i by moving the last one into its place.
template <typename T>
void SwapRemove(std::vector<T>& list, size_t i) {
  // The order of the list is not kept, and a reference to slot i now names another record or none.
  // Callers therefore leave i unchanged after a removal, so the record moved in is handled too.
  list[i] = list.back();
  list.pop_back();
}

// Takes eight random numbers in a fixed order: three for the offset, three for the velocity, then
// life and size. Reordering them changes every later fragment of a known sequence.
void AddFragment(DebrisSystem& debris, const Vector3& at, uint8_t block, float sizeScale) {
  DebrisParticle p;
  p.block = block;
  const float ox = RandomFloat(-0.3f, 0.3f);
  const float oy = RandomFloat(-0.3f, 0.3f);
  const float oz = RandomFloat(-0.3f, 0.3f);
  p.position = Vector3{at.x + ox, at.y + oy, at.z + oz};
  const float vx = RandomFloat(-6.0f, 6.0f);
  const float vy = RandomFloat(4.0f, 10.0f);
  const float vz = RandomFloat(-6.0f, 6.0f);
  p.velocity = Vector3{vx, vy, vz};
  p.life = RandomFloat(0.8f, 1.8f);
  p.maxLife = p.life;
  p.size = RandomFloat(0.2f, 0.35f) * sizeScale;
  debris.particles.push_back(p);
}

// For sparks 0 to 13 this gives ore at 0, 4, 8 and 12, yellow only at 6, bars at the seven odd
// ones, and cobblestone at 2 and 10. The first test wins, so 0 and 12 never reach the second.
uint8_t SparkBlock(int i) {
  if (i % 4 == 0) return kSilverOre;
  if (i % 6 == 0) return block::kFlowerYellow;
  return (i & 1) ? kIronBars : kCobblestone;
}

void StepFragments(DebrisSystem& debris, const World& world) {
  auto& list = debris.particles;
  for (size_t i = 0; i < list.size();) {
    DebrisParticle& p = list[i];
    p.life -= kSimStep;
    if (p.life <= 0.0f) {
      SwapRemove(list, i);
      continue;
    }
    // The velocity changes before the position, so the new speed already counts in this step.
    p.velocity.y -= kFragmentGravityStep;
    const Vector3 next = p.position + p.velocity * kSimStep;
    const uint8_t b = world.GetBlock(FloorToInt(next.x), FloorToInt(next.y), FloorToInt(next.z));
    if (b != block::kAir && b != block::kWater) {
      // On a hit the fragment keeps its old position and only its velocity changes: a fall of -10
      // becomes a rise of 3.5, and sideways speed drops by 40 percent. Water does not stop it.
      p.velocity = Vector3{p.velocity.x * 0.6f, p.velocity.y * -0.35f, p.velocity.z * 0.6f};
    } else {
      p.position = next;
    }
    ++i;
  }
}

void StepBombs(DebrisSystem& debris, World& world, IRenderDevice* device) {
  auto& list = debris.bombs;
  for (size_t i = 0; i < list.size();) {
    ThrownBomb& b = list[i];
    b.fuse -= kSimStep;
    // A fuse that runs out removes the bomb without an explosion; only touching a block sets one
    // off.
    if (b.fuse <= 0.0f || !b.active) {
      SwapRemove(list, i);
      continue;
    }
    b.velocity.y -= kBombGravityStep;
    const Vector3 next = b.position + b.velocity * kSimStep;
    const Vector3i c{FloorToInt(next.x), FloorToInt(next.y), FloorToInt(next.z)};
    if (IsPassable(world.GetBlock(c.x, c.y, c.z))) {
      // The chance is drawn for each flying bomb on every step, and about 60 percent of the draws
      // leave a trail fragment, which takes eight more numbers.
      if (RandomFloat(0.0f, 1.0f) > 0.4f) SpawnScaledBlockParticles(debris, b.position, kTrailBlock, 1, 0.35f);
      b.position = next;  // the trail grows the fragments, never the bombs
      ++i;
      continue;
    }
    // Copied out first because b no longer refers to this bomb after SwapRemove. The bomb also
    // leaves the list before the explosion, whose handler receives the whole system and could
    // change that list.
    const float power = b.power;
    b.active = 0;
    SwapRemove(list, i);
    // The blast sits at the centre of the cell entered, not at the bomb: x = -1.3 falls in cell -2
    // and gives -1.5.
    const float x = static_cast<float>(c.x) + 0.5f, y = static_cast<float>(c.y) + 0.5f,
                z = static_cast<float>(c.z) + 0.5f;
    if (debris.explode)
      debris.explode(world, device, debris, x, y, z, power);
    else
      Explode(world, device, debris, x, y, z, power);
    debris.blasts.push_back(BombBlast{c, power});
  }
}

std::mt19937& DebrisGenerator() {
  static std::mt19937 generator(777u);
  return generator;
}

}  // namespace

void RestartRandomFloat() { DebrisGenerator().seed(777u); }

float RandomFloat(float a, float b) {
  std::mt19937& generator = DebrisGenerator();
  // The standard conversion of one 32-bit output, in single precision; a
  // rounding up to 1 falls back to the largest float below it.
  float u = static_cast<float>(generator()) * 0x1p-32f;
  if (u >= 1.0f) u = 0.99999994f;
  // An output of 2147483648 makes u 0.5, so the range -6 to 6 yields 0.
  return a + (b - a) * u;
}

void SpawnBlockParticles(DebrisSystem& debris, const Vector3& at, uint8_t block, int count) {
  SpawnScaledBlockParticles(debris, at, block, count, 1.0f);
}

void SpawnScaledBlockParticles(DebrisSystem& debris, const Vector3& at, uint8_t block, int count, float sizeScale) {
  for (int i = 0; i < count; ++i) AddFragment(debris, at, block, sizeScale);
}

// Builds a frame from the direction d, a horizontal side vector r and u perpendicular to both,
// then spreads the sparks along r. Each spark takes eleven random numbers.
void SpawnSparkParticles(DebrisSystem& debris, const Vector3& at, const Vector3& direction) {
  const Vector3 d = Normalize(direction);
  Vector3 r{-d.z, 0.0f, d.x};
  const float rl = Length(r);
  // A vertical direction has no horizontal side vector, so the x axis stands in and the division
  // by a length near zero is avoided.
  r = rl > 0.001f ? Vector3{r.x / rl, r.y / rl, r.z / rl} : Vector3{1.0f, 0.0f, 0.0f};
  const Vector3 u = Normalize(Cross(r, d));
  for (int i = 0; i < kSparkCount; ++i) {
    // Runs from 0.5 for the first spark to -0.5 for the last. The 13 is kSparkCount - 1 and has to
    // change with it.
    const float t = 0.5f - static_cast<float>(i) / 13.0f;
    const float a = RandomFloat(-0.06f, 0.06f) + 1.35f * t;
    const float f = RandomFloat(0.9f, 1.35f);
    const float b = RandomFloat(-0.06f, 0.06f);
    const float lateral = a * f * 0.85f;
    const float vertical = 0.35f * t + b;
    DebrisParticle p;
    p.position = at + d * (0.95f * f) + r * lateral + u * vertical;
    const float jx = RandomFloat(-0.6f, 0.6f);
    const float jy = RandomFloat(-0.6f, 0.6f);
    const float jz = RandomFloat(-0.6f, 0.6f);
    const float k = RandomFloat(-1.0f, 0.8f);
    const float s = RandomFloat(4.0f, 8.0f);
    const float g = RandomFloat(2.0f, 4.0f);
    p.velocity = d * g - r * s + u * k + Vector3{jx, jy, jz};
    p.block = SparkBlock(i);
    p.life = RandomFloat(0.2f, 0.38f);
    p.maxLife = p.life;
    p.size = RandomFloat(0.045f, 0.075f);
    debris.particles.push_back(p);
  }
}

void DebrisSystem::Launch(const Vector3& from, const Vector3& direction, float speed, float power) {
  ThrownBomb b;
  b.position = from;
  b.velocity = Normalize(direction) * speed;
  b.power = power;
  b.fuse = kBombFuse;
  // A new record starts inactive, and StepBombs would remove it on its first step without this.
  b.active = 1;
  bombs.push_back(b);
}

void DebrisSystem::Update(World& world, IRenderDevice* device) {
  blasts.clear();
  // Fragments go first, so those thrown by this step's trails and blasts start to move in the next
  // step.
  StepFragments(*this, world);
  StepBombs(*this, world, device);
}

void DebrisSystem::BuildMeshes(IRenderDevice* device) {
  if (device == nullptr) return;
  SectionMesh mesh;
  // Starts at 1, so handle 0 stays empty. FillDebrisInstances draws block 0 as stone instead.
  for (int id = 1; id < kDebrisBlockCount; ++id)
    blockMeshes[id] = device->CreateMesh(BuildLoneBlockMesh(mesh, static_cast<uint8_t>(id)));
}

void DebrisSystem::ReleaseMeshes(IMeshDevice* device) {
  for (MeshHandle& m : blockMeshes) {
    if (device != nullptr && m.id != 0) device->DestroyMesh(m);
    // Emptied even without a device, so a second call destroys nothing twice.
    m = MeshHandle{};
  }
}

void FillDebrisInstances(DebrisSystem& debris) {
  for (auto& list : debris.instanceLists) list.clear();
  for (const ThrownBomb& b : debris.bombs)
    if (b.active)
      debris.instanceLists[kBombBlock].push_back(
          SpriteInstance{b.position.x - 0.25f, b.position.y - 0.25f, b.position.z - 0.25f, 0.5f});
  for (const DebrisParticle& p : debris.particles) {
    const uint8_t block = p.block == 0 ? block::kStone : p.block;
    // Ids from 228 up fit in the byte but not in the array of lists.
    if (block >= kDebrisBlockCount) continue;
    const float ratio = p.maxLife > 0.0f ? p.life / p.maxLife : 0.0f;
    // A fragment never shrinks below 35 percent of its size while alive: size 0.3 at half its life
    // gives 0.3 * 0.675 = 0.2025.
    const float e = p.size * (0.35f + 0.65f * ratio);
    if (e <= 0.0f) continue;
    const float h = e * 0.5f;
    // An instance stores the low corner of the box and its edge, hence the shift by half an edge.
    debris.instanceLists[block].push_back(SpriteInstance{p.position.x - h, p.position.y - h, p.position.z - h, e});
  }
}

void DrawDebris(DebrisSystem& debris, IRenderDevice* device) {
  if (device == nullptr) return;
  FillDebrisInstances(debris);
  for (int id = 0; id < kDebrisBlockCount; ++id) {
    const auto& list = debris.instanceLists[id];
    if (list.empty() || debris.blockMeshes[id].indexCount == 0) continue;
    device->DrawMeshInstanced(debris.blockMeshes[id], reinterpret_cast<const float*>(list.data()),
                              static_cast<uint32_t>(list.size()), 0.0f);
  }
}

}  // namespace game
