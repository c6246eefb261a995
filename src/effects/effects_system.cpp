// The effects record: set-up, the shared random source, the plain adds and
// the two geometric queries every spawner uses.
#include "effects/effects_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/sound_system.h"
#include "core/vector_math.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// Elements of kinds 3..23; every other kind is fire.
constexpr std::array<uint8_t, 21> kKindElements = {1, 1, 2, 2, 3, 3, 4, 4, 0, 1, 2, 3, 4, 5, 5, 5, 0, 3, 1, 2, 4};

}  // namespace

// Kind 3 reads entry 0, so kind 11 reads entry 8 and gets fire. The range test keeps the index
// inside the 21 entries, so the bound and the table must grow together.
uint8_t SpellElement(uint8_t kind) { return kind >= 3 && kind <= 23 ? kKindElements[kind - 3] : element::kFire; }

uint32_t ElementColour(uint8_t e) {
  switch (e) {
    case element::kIce:
      return 0x8fd8ff;
    case element::kLightning:
      return 0xc8d4ff;
    case element::kNature:
      return 0x8cf070;
    case element::kShadow:
      return 0xb060ff;
    case element::kArcane:
      return 0xe878ff;
    default:
      return 0xff8a28;
  }
}

bool IsAreaSpell(uint8_t kind) {
  switch (kind) {
    case spell::kFireWhirl:
    case spell::kIceNova:
    case spell::kThunderstorm:
    case spell::kBloom:
    case spell::kShadowVortex:
    case spell::kMeteor:
    case spell::kThornRing:
    case spell::kTimeStop:
    case spell::kStarFall:
    case spell::kBlizzard:
    case spell::kTeslaOrb:
    case spell::kGraveHands:
      return true;
    default:
      return false;
  }
}

bool IsSoftBlock(uint8_t block) { return IsPassable(block); }
bool IsFoliageBlock(uint8_t block) { return IsLeafBlock(block); }

void EffectsSystem::Init(IRenderDevice* device) {
  // The pools are reserved whether or not there is a device: the dedicated
  // server and the tests step effects too, and the step relies on the 12
  // whirl slots being there.
  PrepareSpriteMeshes(sprites.sprites, device);
  particles.reserve(kMaxEffectParticles);
  whirlParticles.reserve(kMaxWhirlParticles);
  movingEffects.reserve(kMaxMovingEffects);
  // AddLightPulse also tests the capacity, so without this reserve it would drop every pulse.
  lightPulses.reserve(kMaxLightPulses);
  groundAreas.reserve(kMaxGroundAreas);
  arcs.reserve(kMaxArcs);
  emitters.reserve(kMaxEmitters);
  handMarks.reserve(kMaxHandMarks);
  hitEvents.reserve(kHitReserve);
  pendingHits.reserve(kHitReserve);
  scratchIds.reserve(kHitReserve);
  scratchIds2.reserve(kHitReserve);
  // Whirls are fixed slots, not a growing list: the default id of 0 marks them free, and
  // StartWhirl can only fill slots that exist.
  whirls.resize(kWhirlSlots);
}

void EffectsSystem::ReleaseMeshes(IRenderDevice* device) { ReleaseSpriteMeshes(sprites.sprites, device); }

// Keeps the top 24 bits of the new state, as many as a float holds exactly, so the largest result
// is 1 - 2^-24 and does not round up to 1. The state must not be 0, because the shifts would keep
// it there.
float EffectsSystem::RandomUnit() {
  uint32_t x = rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  rng = x;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

// A uniform height plus a uniform angle around the vertical axis spreads directions evenly over
// the sphere. With u1 = 0.75 the height is 0.5 and the ring radius about 0.866.
Vector3 EffectsSystem::RandomDirection() {
  const float u1 = RandomUnit();
  const float u2 = RandomUnit();
  const float y = 2.0f * u1 - 1.0f;
  const float theta = u2 * kTwoPi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return Vector3{r * std::cos(theta), y, r * std::sin(theta)};
}

namespace {

EffectParticle MakeParticle(uint8_t kind, const Vector3& p, const Vector3& v, uint8_t element, float lifetime,
                            float size) {
  EffectParticle e;
  e.position = p;
  e.velocity = v;
  e.life = lifetime;
  // Stored so that life * invLifetime runs from 1 down to 0 without a division; the lifetime
  // passed in must therefore be positive.
  e.invLifetime = 1.0f / lifetime;
  e.size = size;
  e.kind = kind;
  e.element = element;
  return e;
}

}  // namespace

void EffectsSystem::AddEmber(const Vector3& p, const Vector3& v, uint8_t el, float lifetime, float size) {
  particles.push_back(MakeParticle(particle::kEmber, p, v, el, lifetime, size));
}
void EffectsSystem::AddGlow(const Vector3& p, const Vector3& v, uint8_t el, float lifetime, float size) {
  particles.push_back(MakeParticle(particle::kGlow, p, v, el, lifetime, size));
}
void EffectsSystem::AddPuff(const Vector3& p, const Vector3& v, uint8_t el, float lifetime, float size) {
  particles.push_back(MakeParticle(particle::kPuff, p, v, el, lifetime, size));
}
void EffectsSystem::AddDrop(const Vector3& p, const Vector3& v, uint8_t el, float lifetime, float size) {
  particles.push_back(MakeParticle(particle::kDrop, p, v, el, lifetime, size));
}

void EffectsSystem::EmitParticle(uint8_t kind, const Vector3& p, const Vector3& v, uint8_t el, float lifetime,
                                 float size) {
  if (ParticlesFull()) return;
  particles.push_back(MakeParticle(kind, p, v, el, lifetime, size));
}

// Returns null when the pool is full, so check the result. Through the pointer a caller can set
// fields not passed here, such as target and anchor; use it at once, since removing emitters can
// shift the elements.
Emitter* EffectsSystem::AddEmitter(uint8_t kind, const Vector3& position, float radius, float lifetime,
                                   float strength) {
  if (emitters.size() >= kMaxEmitters) return nullptr;
  Emitter e;
  e.kind = kind;
  e.position = position;
  e.radius = radius;
  e.lifetime = lifetime;
  e.strength = strength;
  emitters.push_back(e);
  return &emitters.back();
}

void EffectsSystem::AddLightPulse(const Vector3& p, float time, float radius, uint32_t colour) {
  if (lightPulses.size() >= lightPulses.capacity() || lightPulses.size() >= kMaxLightPulses) return;
  lightPulses.push_back(LightPulse{p, time, time, radius, colour});
}

void EffectsSystem::AddGroundArea(const Vector3& p, float radius, float duration, uint8_t el) {
  if (groundAreas.size() >= kMaxGroundAreas) return;
  groundAreas.push_back(GroundArea{p, radius, 0.0f, duration, el});
}

void EffectsSystem::StartWhirl(World* world, const Vector3& position, float dirX, float dirZ, float strength) {
  Whirl* slot = nullptr;
  for (Whirl& w : whirls)
    if (w.id == 0) {
      slot = &w;
      break;
    }
  if (slot == nullptr) return;
  const float L = std::sqrt(dirX * dirX + dirZ * dirZ);
  Whirl w;
  // Only the heading counts, not its length; a direction too short to normalise becomes +z.
  w.drift = L > 0.001f ? Vector3{dirX / L, 0.0f, dirZ / L} : Vector3{0.0f, 0.0f, 1.0f};
  w.position = Vector3{position.x, GroundBelow(world, position, 0), position.z};
  w.id = nextWhirlId;
  nextWhirlId = static_cast<uint16_t>(nextWhirlId + 1);
  // 0 means a free slot, so the 16-bit counter continues at 1 when it wraps.
  if (nextWhirlId == 0) nextWhirlId = 1;
  w.radius = 1.6f * strength + 1.0f;
  w.height = 6.0f * strength + 4.0f;
  w.lifetime = 3.0f * strength + 3.0f;
  w.strength = strength;
  w.age = 0.0f;
  w.spawnAccumulator = 0.0f;
  w.groundTimer = 0.0f;
  *slot = w;
  AddLightPulse(w.position, 0.4f, 1.5f, 0xff8a30);
}

void EffectsSystem::AddArc(const Vector3& from, const Vector3& to, float width) {
  if (arcs.size() >= kMaxArcs) return;
  // Called only to advance rng, whose new state becomes the seed; otherwise arcs added in a row
  // would share one zigzag.
  RandomUnit();
  arcs.push_back(Arc{from, to, 0.18f, width, rng});
  AddLightPulse(to, 0.15f, 1.2f * width, 0xc8d4ff);
}

namespace {

// floor for values a float can hold a fraction of; the value itself beyond.
int32_t FloorCell(float v) {
  // From 2^23 on a float has no fraction left to floor. The clamp keeps the cast within the range
  // of int32_t.
  if (std::fabs(v) >= 8388608.0f) return static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f));
  return static_cast<int32_t>(std::floor(v));
}

}  // namespace

// Walks down through at most 20 cells and returns the top face of the first block that is neither
// passable nor leaves: from p.y = 70.4 with solid ground at 64 the result is 65. A solid starting
// cell gives its own top. Without a world or ground in reach, p.y comes back unchanged.
float EffectsSystem::GroundBelow(World* world, const Vector3& p, int32_t yOffset) const {
  if (world == nullptr) return p.y;
  const int32_t x = FloorCell(p.x), z = FloorCell(p.z);
  const int32_t y0 = FloorCell(p.y) + yOffset;
  for (int32_t i = 0; i < 20; ++i) {
    const int32_t y = y0 - i;
    const uint8_t b = world->GetBlock(x, y, z);
    if (IsSoftBlock(b) || IsFoliageBlock(b)) continue;
    return static_cast<float>(y + 1);
  }
  return p.y;
}

// Reduces effects close to the listener: 1 block away gives 0.4, within 0.25 blocks the floor of
// 0.1 applies, and from 2.5 blocks on the factor is 1.
float EffectsSystem::DistanceFactor(const Vector3& p) const {
  if (!attenuate) return 1.0f;
  return std::clamp(Length(p - listener) / 2.5f, 0.1f, 1.0f);
}

void EffectsSystem::PlaySound(audio::SoundId id, const Vector3& at, float volume, float pitch, float ref,
                              float max) const {
  if (outlets.sound) {
    outlets.sound(id, at, volume, pitch, ref, max);
    return;
  }
  audio::SoundSystem::Instance().PlayAt(id, at, Vector3{}, volume, pitch, ref, max);
}

}  // namespace game
