#pragma once

// The spell and combat effects of one play session: small particles, spell
// bodies in flight, fire whirls, emitters that stay on the ground, lightning
// arcs, light pulses and ground rings, the hits they report, and the
// per-frame instance lists through which all of them are drawn as tiny
// boxes of the nineteen effect sprite blocks.
//
// The session owns two of these: the local one simulates what this machine
// casts and its hits are applied; the remote one replays the casts of LAN
// peers for show only. Effects never change a creature's health themselves:
// they append hits, and the session turns them into damage.
//
// Determinism: every random choice comes from `rng` (xorshift32, seeded with
// a constant), in a fixed order per spawn. A spawner that meets a full pool
// still makes every draw it would have made, so both machines of a LAN game
// stay in step whatever their pools hold. Per-step constants assume the
// fixed step of 1/60 s and are kept in single precision.

#include <cstdint>
#include <functional>
#include <vector>

#include "audio/sound_ids.h"
#include "creatures/damage_zones.h"
#include "core/vector.h"
#include "render/sprite_meshes.h"
#include "world/mesh_device.h"

namespace game {

struct World;
class IRenderDevice;
struct CreatureSystem;
struct DebrisSystem;

// Spell kinds, the numbering of the item data's spell names.
namespace spell {
constexpr uint8_t kNone = 0;
constexpr uint8_t kFireball = 1;
constexpr uint8_t kFireWhirl = 2;
constexpr uint8_t kIceBolt = 3;
constexpr uint8_t kIceNova = 4;
constexpr uint8_t kChainLightning = 5;
constexpr uint8_t kThunderstorm = 6;
constexpr uint8_t kSporeCloud = 7;
constexpr uint8_t kBloom = 8;
constexpr uint8_t kShadowDrain = 9;
constexpr uint8_t kShadowVortex = 10;
constexpr uint8_t kMeteor = 11;
constexpr uint8_t kFrostLance = 12;
constexpr uint8_t kBallLightning = 13;
constexpr uint8_t kThornRing = 14;
constexpr uint8_t kShadowSkull = 15;
constexpr uint8_t kArcaneMissiles = 16;
constexpr uint8_t kTimeStop = 17;
constexpr uint8_t kStarFall = 18;
constexpr uint8_t kEmberSpray = 19;
constexpr uint8_t kThornVolley = 20;
constexpr uint8_t kBlizzard = 21;  // also the kind of the blizzard's falling shards
constexpr uint8_t kTeslaOrb = 22;
constexpr uint8_t kGraveHands = 23;
constexpr uint8_t kCount = 24;  // kinds 0..23
}  // namespace spell

// Elements of spells, particles and damage zones.
namespace element {
constexpr uint8_t kFire = 0;
constexpr uint8_t kIce = 1;
constexpr uint8_t kLightning = 2;
constexpr uint8_t kNature = 3;
constexpr uint8_t kShadow = 4;
constexpr uint8_t kArcane = 5;
}  // namespace element

// The element of a spell kind (0, fire, outside 3..23).
uint8_t SpellElement(uint8_t kind);
// 0xRRGGBB of an element; fire and unknown values give the fire colour.
uint32_t ElementColour(uint8_t element);
// The kinds cast on an area of the ground rather than flown from the hand.
bool IsAreaSpell(uint8_t kind);

// Pool caps. A full pool drops a new item silently.
inline constexpr size_t kMaxEffectParticles = 12000;
inline constexpr size_t kMaxWhirlParticles = 16000;
inline constexpr size_t kMaxMovingEffects = 64;
inline constexpr size_t kWhirlSlots = 12;
inline constexpr size_t kMaxLightPulses = 64;
inline constexpr size_t kMaxGroundAreas = 8;
inline constexpr size_t kMaxArcs = 48;
inline constexpr size_t kMaxEmitters = 24;
inline constexpr size_t kMaxHandMarks = 32;
inline constexpr size_t kHitReserve = 64;
inline constexpr uint32_t kEffectsRandomSeed = 0x2f6b3a91u;
inline constexpr float kEffectStep = 1.0f / 60.0f;
inline constexpr int kEffectSpriteCount = sprite_colour::kEffectCount;  // blocks 228..246

// Particle kinds.
namespace particle {
constexpr uint8_t kEmber = 0;   // shrinks and fades with age
constexpr uint8_t kGlow = 1;    // starts small and swells
constexpr uint8_t kPuff = 2;    // smoke that grows
constexpr uint8_t kDrop = 3;    // falls fast, constant size
constexpr uint8_t kTinted = 4;  // a spark of one effect colour (held in `element`); falls and shrinks
}  // namespace particle

struct EffectParticle {
  Vector3 position;
  Vector3 velocity;   // blocks per second
  float life = 0.0f;  // seconds left
  float invLifetime = 0.0f;
  float size = 0.0f;  // box edge in blocks
  uint8_t kind = 0;
  uint8_t element = 0;
};

// A flame spiralling up inside a whirl.
struct WhirlParticle {
  uint16_t whirl = 0;  // slot index in `whirls`
  float angle = 0.0f;
  float height = 0.0f;
  float radiusFactor = 0.0f;
  float angularSpeed = 0.0f;
  float riseSpeed = 0.0f;
  float size = 0.0f;
  float brightness = 0.0f;
};

// A spell body in flight, falling or homing.
struct MovingEffect {
  Vector3 position;
  Vector3 velocity;
  float life = 0.0f;
  float power = 0.0f;  // crater radius of the casting staff; 0 for replays
  float trailAccumulator = 0.0f;
  float phase = 0.0f;
  uint8_t kind = 0;
  Vector3 anchor;
  float radius = 0.0f;
  float timer = 0.0f;
  uint32_t target = 0;  // creature id (negative ids as their bits), 0 none
  uint32_t hitIds[4] = {};
  uint8_t hitCount = 0;
  float damageScale = 0.0f;
};

struct Whirl {
  uint16_t id = 0;  // 0: a free slot
  Vector3 position;
  Vector3 drift{0.0f, 0.0f, 0.0f};
  float radius = 1.0f;
  float height = 4.0f;
  float age = 0.0f;
  float lifetime = 4.0f;
  float strength = 1.0f;
  float spawnAccumulator = 0.0f;
  float groundTimer = 0.0f;
};

struct Emitter {
  uint8_t kind = 0;
  Vector3 position;
  float radius = 0.0f;
  float age = 0.0f;
  float lifetime = 0.0f;
  float strength = 0.0f;
  float emitAccumulator = 0.0f;
  float timer = 0.0f;
  uint32_t target = 0;  // 0: the whole area
  Vector3 anchor;
};

struct LightPulse {
  Vector3 position;
  float timeLeft = 0.0f;
  float duration = 0.0f;
  float radius = 0.0f;
  uint32_t colour = 0;
};

struct BlastMark {
  Vector3i block;
  float power = 0.0f;
};

struct GroundArea {
  Vector3 position;
  float radius = 0.0f;
  float age = 0.0f;
  float duration = 0.0f;
  uint8_t element = 0;
};

// A jagged lightning line; the seed fixes its zigzag for its whole life.
struct Arc {
  Vector3 from;
  Vector3 to;
  float timeLeft = 0.0f;
  float width = 0.0f;
  uint32_t seed = 0;
};

// Where spectral hands rose from the ground.
struct HandMark {
  Vector3 position;
  float age = 0.0f;
  float angle = 0.0f;
};

// A hit for the session to apply: on `target` alone, or on the area
// `radius` around `position` when there is no target.
struct EffectHit {
  uint8_t kind = 0;
  Vector3 position;
  float radius = 0.0f;
  uint32_t target = 0;
  float amount = 0.0f;  // fraction of the spell's strength
};

// The orb of a spell the local player is charging.
struct ChargeState {
  uint8_t element = 0;
  uint8_t active = 0;
  float level = 0.0f;
  float emitAccumulator = 0.0f;
  Vector3 position;
};

struct MoteAnchor {
  Vector3 position;
  float size = 0.0f;
};

struct EffectLight {
  Vector3 position;
  uint32_t colour = 0;  // 0xRRGGBB
  float radius = 0.0f;
  float intensity = 0.0f;
};

// What the effects ask of the rest of the game; either may stay empty.
struct EffectOutlets {
  // A sound at a point; empty: the game's sound system.
  std::function<void(audio::SoundId id, const Vector3& at, float volume, float pitch, float referenceDistance,
                     float maxDistance)>
      sound;
  // Blows up the blocks within `radius` of `centre` (a fireball's or a
  // meteor's crater); empty: the world keeps its blocks.
  std::function<void(World* world, IRenderDevice* device, DebrisSystem* debris, const Vector3& centre, float radius)>
      explode;
};

struct EffectsSystem {
  uint8_t remote = 0;
  std::vector<EffectParticle> particles;
  std::vector<WhirlParticle> whirlParticles;
  std::vector<MovingEffect> movingEffects;
  std::vector<Whirl> whirls;  // always kWhirlSlots after Init
  std::vector<LightPulse> lightPulses;
  std::vector<BlastMark> blastMarks;
  std::vector<GroundArea> groundAreas;
  std::vector<Arc> arcs;
  std::vector<Emitter> emitters;
  std::vector<HandMark> handMarks;
  std::vector<EffectHit> hitEvents;
  Vector3 listener;
  uint8_t attenuate = 0;
  std::vector<EffectHit> pendingHits;
  std::vector<int32_t> scratchIds;
  ChargeState charge;
  std::vector<MoteAnchor> moteAnchors;
  float clock = 0.0f;
  uint16_t nextWhirlId = 1;
  uint32_t rng = kEffectsRandomSeed;
  EffectSprites sprites;  // meshes and instance lists of blocks 228..246
  uint32_t particleCount = 0, whirlParticleCount = 0, movingEffectCount = 0, activeWhirlCount = 0;
  uint32_t instancesDrawn = 0, drawCalls = 0;
  float updateMs = 0.0f, drawListMs = 0.0f;
  EffectOutlets outlets;
  std::vector<int32_t> scratchIds2;  // a second list for queries made while the first is in use

  // --- Set-up and release (effects_system.cpp). Init reserves every pool
  // and sizes the whirl slots with or without a device; only the meshes
  // need one.
  void Init(IRenderDevice* device);
  // Hands the sprite meshes back to the device.
  void ReleaseMeshes(IRenderDevice* device);

  // --- Random numbers.
  float RandomUnit();  // [0, 1): (x >> 8) * 2^-24 of one xorshift32 step
  Vector3 RandomDirection();

  // --- Plain adds (callers check the particle cap first).
  void AddEmber(const Vector3& p, const Vector3& v, uint8_t element, float lifetime, float size);
  void AddGlow(const Vector3& p, const Vector3& v, uint8_t element, float lifetime, float size);
  void AddPuff(const Vector3& p, const Vector3& v, uint8_t element, float lifetime, float size);
  void AddDrop(const Vector3& p, const Vector3& v, uint8_t element, float lifetime, float size);
  // Adds a particle only while the pool has room: the draws of its values
  // are made by the caller whether or not it is added.
  void EmitParticle(uint8_t kind, const Vector3& p, const Vector3& v, uint8_t element, float lifetime, float size);
  bool ParticlesFull() const { return particles.size() >= kMaxEffectParticles; }
  Emitter* AddEmitter(uint8_t kind, const Vector3& position, float radius, float lifetime, float strength);
  void StartWhirl(World* world, const Vector3& position, float dirX, float dirZ, float strength);
  void AddArc(const Vector3& from, const Vector3& to, float width);
  // Appends a light pulse while the reserved room lasts.
  void AddLightPulse(const Vector3& p, float time, float radius, uint32_t colour);
  // Appends a ground ring while fewer than kMaxGroundAreas exist.
  void AddGroundArea(const Vector3& p, float radius, float duration, uint8_t element);
  float GroundBelow(World* world, const Vector3& p, int32_t yOffset) const;
  float DistanceFactor(const Vector3& p) const;
  void PlaySound(audio::SoundId id, const Vector3& at, float volume, float pitch, float ref, float max) const;

  // --- Spawners (spell_projectiles.cpp, spell_areas.cpp, effects_bursts.cpp).
  void SpawnEffect(uint8_t kind, const Vector3& from, const Vector3& to, CreatureSystem* creatures, float speed,
                   float power);
  void SpawnEmitterEffect(uint8_t kind, World* world, const Vector3& target, const Vector3& aim, float strength);
  void SpawnGroundEffect(uint8_t kind, World& world, const Vector3& point, const Vector3& direction);
  void SpawnParticles(const Vector3& p, float scale);
  void SpawnKindParticles(const Vector3& p, uint8_t element, float scale);
  // `count` sparks of an effect colour (228 to 246; others give none)
  // thrown up around `p`, as a shot's impact; `factor` scales their size.
  void SpawnFireParticles(const Vector3& p, uint8_t colour, int32_t count, float factor);
  void SpawnImpact(MovingEffect& e, const Vector3& p, bool inWater, World* world, IRenderDevice* device,
                   DebrisSystem* debris, CreatureSystem* creatures);
  void SpawnRingBurst(const Vector3& feet);
  void EmitBurst(const Vector3& p, uint8_t element);
  void EmitBurstLarge(const Vector3& p, uint8_t element);
  void EmitFrostBurst(const Vector3& p);
  // The elemental burst at any scale (embers 70 x scale, 20 puffs, 24 drops,
  // a light pulse).
  void EmitBurstTemplate(const Vector3& p, uint8_t element, float scale);
  bool FindAimTarget(CreatureSystem& creatures, const Vector3& origin, const Vector3& direction, uint32_t* outId,
                     Vector3* outCentre, float range);

  // --- The step (effects_step.cpp, spell_moving.cpp, spell_emitters.cpp).
  void Update(World& world, IRenderDevice* device, DebrisSystem* debris, CreatureSystem& creatures);
  // One moving effect; false when it ended and is to be removed.
  bool StepMovingEffect(size_t index, World& world, IRenderDevice* device, DebrisSystem* debris,
                        CreatureSystem& creatures);
  void TrailMovingEffect(MovingEffect& e);
  void ExpireMovingEffect(MovingEffect& e);
  void ImpactMovingEffect(MovingEffect& e, const Vector3& p, bool water, uint32_t met, World& world,
                          IRenderDevice* device, DebrisSystem* debris, CreatureSystem& creatures);
  void UpdateEmitters(World& world, CreatureSystem& creatures);
  // One emitter's behaviour for the step, at its fade.
  void RunEmitter(Emitter& e, float fade, World& world, CreatureSystem& creatures);

  // --- Lights, damage zones and drawing (effects_lights.cpp, effects_draw.cpp).
  void CollectLights(std::vector<EffectLight>& out) const;
  void CollectDamageZones(std::vector<DamageZone>& out) const;
  void PushSpriteInstance(uint8_t block, float x, float y, float z, float edge);
  void PushLitInstance(uint8_t block, float x, float y, float z, float edge);
  void BuildDrawLists(IRenderDevice* device);
};

// How many probes a spell body at this velocity makes in one step: enough
// that none advances more than half a block.
int EffectProbeCount(const Vector3& velocity);

// Whether a probe of a spell body passes the block: air, water and the
// blocks one walks through.
bool IsSoftBlock(uint8_t block);
// Leaves and ferns, which meteors and blizzard shards also fall through.
bool IsFoliageBlock(uint8_t block);

// The sprite block of an element at an intensity (the palette's ramps).
uint8_t SpriteForElement(uint8_t element, float intensity);
// The sprite of a spell's main body.
uint8_t ElementCore(uint8_t element);

// --- Checked entry point for casts that come from LAN peers
// (effects_replay.cpp). Every value is checked before it reaches the remote
// system: a non-finite value refuses the cast, the speed is brought into
// 0..maxSpeed (the fastest staff's), the strength into 0..1, the aim to at
// most unit length, and a kind outside the set its cast type handles is
// refused. Cast type 0 flies `kind` from `a` toward `b`; type 1 casts the
// area spell `kind` on the point `a` aimed along `b`; type 2 is a level-up
// burst at the feet `a`. Replays carry no crater power. True when replayed.
enum class CastType : uint8_t { Projectile = 0, Area = 1, LevelUp = 2 };
bool ReplayCast(EffectsSystem& remote, World* world, CreatureSystem* creatures, uint8_t castType, uint8_t kind,
                const Vector3& a, const Vector3& b, float speed, float strength, float maxSpeed);
bool IsProjectileSpell(uint8_t kind);

}  // namespace game
