/*
 * Runs meteor strikes from launch to impact and draws them as instanced cubes. Spawn checks and
 * stores a strike; Update counts down its time, leaves a trail of sparks and, when the time is up,
 * records an impact and throws a burst. A meteor's position is not stored but worked out from its
 * remaining time by MeteorHead, so Update and Draw agree on it. Sparks outlive their meteor and
 * share one capped list. Draw sorts what is near enough into glow, rock and smoke lists, one for
 * each mesh.
 */
#include "effects/meteors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/vector_math.h"
#include "render/device.h"
#include "world/section_mesh.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr float kDrawReach2 = 400.0f * 400.0f;
constexpr uint8_t kHeadGlowBlock = 242;
constexpr uint8_t kRockBlock = 240;
constexpr uint8_t kSmokeBlock = 245;

// When the list is full the new spark is dropped and the older ones live on.
void AddSpark(MeteorSystem& m, const MeteorSpark& s) {
  if (m.sparks.size() < kMaxMeteorSparks) m.sparks.push_back(s);
}

// Six sparks behind the head: three of fire, three of smoke. The draws are
// made whether or not there is room.
void Trail(MeteorSystem& m, const Vector3& head) {
  for (int i = 0; i < 6; ++i) {
    const float r1 = m.Random(), r2 = m.Random(), r3 = m.Random();
    const float r4 = m.Random(), r5 = m.Random(), r6 = m.Random();
    const float r7 = m.Random(), r8 = m.Random();
    MeteorSpark s;
    s.position = head + Vector3{(r1 - 0.5f) * 1.2f, (r2 - 0.5f) * 1.2f, (r3 - 0.5f) * 1.2f};
    // The upward part runs from -0.4 to 1.6, so the trail drifts mostly upward, while sideways
    // speed is even about zero.
    s.velocity = Vector3{(r4 - 0.5f) * 2.0f, (r5 - 0.2f) * 2.0f, (r6 - 0.5f) * 2.0f};
    if (i < 3) {
      s.life = 0.4f + 0.4f * r7;
      s.size = 0.3f + 0.4f * r8;
    } else {
      s.smoke = 1;
      s.life = 1.6f + r7;
      s.size = 0.8f + 0.8f * r8;
    }
    AddSpark(m, s);
  }
}

// Throws 60 sparks from half a block above the target, every third one smoke: 20 smoke and 40
// fire.
void Burst(MeteorSystem& m, const Vector3& target) {
  for (int k = 0; k < 60; ++k) {
    const float a = m.Random() * kTwoPi;
    const float r2 = m.Random(), r3 = m.Random(), r4 = m.Random();
    MeteorSpark s;
    s.position = target + Vector3{0.0f, 0.5f, 0.0f};
    // x and z draw their own speeds, 3 to 10 blocks/s, so the burst is ragged and not a clean
    // circle. All sparks start upward, at 4 to 13 blocks/s.
    s.velocity = Vector3{(3.0f + 7.0f * r3) * std::cos(a), 4.0f + 9.0f * r2, (3.0f + 7.0f * r4) * std::sin(a)};
    const float r5 = m.Random(), r6 = m.Random();
    if (k % 3 == 0) {
      s.smoke = 1;
      s.life = 2.5f + 1.5f * r5;
      s.size = 1.0f + 1.2f * r6;
    } else {
      s.life = 0.8f + 0.6f * r5;
      s.size = 0.3f + 0.3f * r6;
    }
    AddSpark(m, s);
  }
}

void MoveSparks(MeteorSystem& m, float dt) {
  for (MeteorSpark& s : m.sparks) {
    s.life -= dt;
    // Smoke speeds up as it rises, while fire is pulled down.
    s.velocity.y += (s.smoke ? 1.5f : -9.0f) * dt;
    s.position = s.position + s.velocity * dt;
  }
  std::erase_if(m.sparks, [](const MeteorSpark& s) { return s.life <= 0.0f; });
}

// Moves activity part of the way to its goal, four times faster up than down. With dt 0.05 it goes
// from 0 to 0.1 when a meteor appears, but from 1 to just 0.975 when the last is gone.
void SmoothActivity(MeteorSystem& m, float dt) {
  const float t = m.meteors.empty() ? 0.0f : 1.0f;
  const float k = t > m.activity ? dt * 2.0f : dt * 0.5f;
  m.activity = k >= 1.0f ? t : m.activity + (t - m.activity) * k;
}

// Turns a centre into the low corner the instance needs. The 64 added to the size sets glowing
// cubes apart from smoke, which stores the plain negated size.
SpriteInstance Emissive(const Vector3& centre, float e) {
  const float h = e * 0.5f;
  return SpriteInstance{centre.x - h, centre.y - h, centre.z - h, -(e + 64.0f)};
}

void DrawStrike(MeteorSystem& m, const Meteor& me, const Vector3& camera) {
  // Progress runs from 0 at launch to 1 at impact; the clamp keeps it from passing 1.
  const float p = 1.0f - std::max(me.timeLeft, 0.0f) / me.fallTime;
  const float ring = MeteorRingRadius(me, p);
  const int32_t markers = MeteorRingMarkers(ring);
  for (int32_t j = 0; j < markers; ++j) {
    const float angle = kTwoPi * static_cast<float>(j) / static_cast<float>(markers) + 0.8f * m.clock;
    const float e = 0.25f + 0.12f * std::sin(14.0f * m.clock + static_cast<float>(j));
    const float x = me.target.x + ring * std::cos(angle), z = me.target.z + ring * std::sin(angle);
    m.glowInstances.push_back(SpriteInstance{x - e * 0.5f, me.target.y + 0.08f, z - e * 0.5f, -(e + 64.0f)});
  }
  for (int i = 0; i < 18; ++i) {
    const float a = m.Random() * kTwoPi;
    // The square root spreads the glows evenly over the disc; a plain draw would crowd them at the
    // centre.
    const float d = 0.9f * ring * std::sqrt(m.Random());
    const float e = 0.12f + 0.18f * m.Random() * (0.5f + p);
    const float height = 0.05f + 0.4f * m.Random() * p;
    m.glowInstances.push_back(SpriteInstance{me.target.x + d * std::cos(a) - e * 0.5f, me.target.y + height,
                                             me.target.z + d * std::sin(a) - e * 0.5f, -(e + 64.0f)});
  }
  const Vector3 head = MeteorHead(me);
  const Vector3 toCamera = head - camera;
  // The cut comes after the ring and ground glows, so those are listed at any distance and just
  // the rock and its flames are left out.
  if (Dot(toCamera, toCamera) > kDrawReach2) return;
  // The rock grows with the strike: radius 4 gives 1.8 blocks. The flames around it are half to
  // full that size and sit up to 0.7 of it from the centre on each axis.
  const float size = 0.15f * me.radius + 1.2f;
  m.rockInstances.push_back(Emissive(head, size));
  for (int i = 0; i < 10; ++i) {
    const float e = (0.5f + 0.5f * m.Random()) * size;
    const float ox = m.Random() - 0.5f, oy = m.Random() - 0.5f, oz = m.Random() - 0.5f;
    m.glowInstances.push_back(Emissive(head + Vector3{ox, oy, oz} * (1.4f * size), e));
  }
}

void DrawList(IRenderDevice* device, const MeshHandle& mesh, const std::vector<SpriteInstance>& list) {
  if (list.empty() || mesh.indexCount == 0) return;
  // The device takes plain floats, so SpriteInstance must stay a packed run of floats with its
  // fields in this order.
  device->DrawMeshInstanced(mesh, reinterpret_cast<const float*>(list.data()), static_cast<uint32_t>(list.size()),
                            0.0f);
}

}  // namespace

float MeteorSystem::Random() { return NextUnitDraw(rng); }

// Halfway through the fall the head is 70 blocks out. Dividing is possible because Spawn keeps
// fallTime at 0.5 or more; a time below zero leaves the head on the target.
Vector3 MeteorHead(const Meteor& m) {
  const float f = std::max(m.timeLeft, 0.0f) / m.fallTime * kMeteorFallDistance;
  return m.target + m.direction * f;
}

// Shrinks from 1.6 times the radius to the radius itself: for radius 4, from 6.4 to 4 blocks,
// which takes the marker count from 88 to 64.
float MeteorRingRadius(const Meteor& m, float progress) { return (1.6f - 0.6f * progress) * m.radius; }

int32_t MeteorRingMarkers(float ringRadius) { return static_cast<int32_t>(10.0f * ringRadius + 24.0f); }

bool MeteorSystem::Spawn(const Vector3& target, float radius, float fallTime) {
  // A clamp made of comparisons lets NaN through: refuse it first.
  if (!IsFinite(target) || !std::isfinite(radius) || !std::isfinite(fallTime)) return false;
  Meteor m;
  m.target = target;
  m.radius = std::clamp(radius, 1.0f, 12.0f);
  m.fallTime = std::clamp(fallTime, 0.5f, 10.0f);
  m.timeLeft = m.fallTime;
  const float a = Random() * kTwoPi;
  // Leans about 24 degrees from straight up, in a random compass direction. It must be unit length
  // for MeteorHead to start the fall at the full distance.
  m.direction = Normalize(Vector3{0.45f * std::cos(a), 1.0f, 0.45f * std::sin(a)});
  if (meteors.size() >= kMaxMeteors) meteors.erase(meteors.begin());
  meteors.push_back(m);
  return true;
}

void MeteorSystem::Update(float dt) {
  if (!(dt > 0.0f)) return;
  dt = std::min(dt, kMaxEffectFrame);
  clock += dt;
  for (Meteor& m : meteors) {
    m.timeLeft -= dt;
    // Runs after the time is cut, so the last trail of a strike starts at the target itself.
    Trail(*this, MeteorHead(m));
    if (m.timeLeft <= 0.0f) {
      impacts.push_back(MeteorImpact{m.target, m.radius});
      Burst(*this, m.target);
    }
  }
  // Finished meteors go after the loop, which keeps its references valid, and before
  // SmoothActivity, which asks whether the list is empty.
  std::erase_if(meteors, [](const Meteor& m) { return m.timeLeft <= 0.0f; });
  MoveSparks(*this, dt);
  SmoothActivity(*this, dt);
}

void MeteorSystem::Draw(IRenderDevice* device, const Vector3& camera) {
  if (device == nullptr || (meteors.empty() && sparks.empty())) return;
  if (headGlowMesh.indexCount == 0) BuildMeshes(device);
  glowInstances.clear();
  rockInstances.clear();
  smokeInstances.clear();
  for (const Meteor& m : meteors) DrawStrike(*this, m, camera);
  for (const MeteorSpark& s : sparks) {
    const Vector3 d = s.position - camera;
    if (Dot(d, d) > kDrawReach2) continue;
    float e = s.size;
    if (2.0f * s.life < 1.0f) e *= 2.0f * s.life;  // shrinks over its last half second
    // Leaves out cubes too small to matter: a spark of size 0.5 with 0.015 s left would be 0.015
    // wide.
    if (e < 0.02f) continue;
    const float h = e * 0.5f;
    const SpriteInstance box{s.position.x - h, s.position.y - h, s.position.z - h, s.smoke ? -e : -(e + 64.0f)};
    (s.smoke ? smokeInstances : glowInstances).push_back(box);
  }
  DrawList(device, smokeMesh, smokeInstances);
  DrawList(device, headGlowMesh, glowInstances);
  DrawList(device, rockMesh, rockInstances);
}

void MeteorSystem::BuildMeshes(IRenderDevice* device) {
  if (device == nullptr) return;
  // One scratch mesh serves all three builds, so each result goes to the device before the next
  // build reuses it.
  SectionMesh mesh;
  headGlowMesh = device->CreateMesh(BuildLoneBlockMesh(mesh, kHeadGlowBlock));
  rockMesh = device->CreateMesh(BuildLoneBlockMesh(mesh, kRockBlock));
  smokeMesh = device->CreateMesh(BuildLoneBlockMesh(mesh, kSmokeBlock));
}

// Handles are reset even without a device, so a later Draw sees no indices and builds the meshes
// again.
void MeteorSystem::ReleaseMeshes(IMeshDevice* device) {
  for (MeshHandle* m : {&headGlowMesh, &rockMesh, &smokeMesh}) {
    if (device != nullptr && m->id != 0) device->DestroyMesh(*m);
    *m = MeshHandle{};
  }
}

}  // namespace game
