// Casting: the draws each spawner takes from the random source (the same
// whether or not its pools have room), the bodies and sprays it leaves,
// chain lightning's jumps and the area spells' emitters.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/vector_math.h"
#include "effects_fixture.h"

namespace {

using namespace game;
using effects_test::DrawsBetween;
using effects_test::Fixture;
using effects_test::ReferenceRandom;

// The aim runs 20 blocks straight along +z, so expected velocities have a single part, in z, and
// the sideways direction lies along x.
const Vector3 kHand{0.5f, 66.5f, 0.5f};
const Vector3 kAimed{0.5f, 66.5f, 20.5f};

// Draws of an elemental burst with `embers` embers: five per ember and per
// drop (three numbers and a direction), six per puff (two and two directions).
constexpr int64_t Burst(int64_t embers) { return embers * 5 + 20 * 6 + 24 * 5; }

struct CastCase {
  uint8_t kind;
  int64_t draws;  // with no creature about and room everywhere
  size_t bodies;  // moving effects left
  size_t emitters;
  size_t particles;  // particles left
};

// Casts from the hand (projectile kinds) or on the aimed point (area kinds)
// with full strength.
void Cast(Fixture& f, uint8_t kind) {
  // The two families have different entry points: area kinds take the world, a place on the ground
  // and an aim direction, the others take a start, an aimed point, the creatures and a speed.
  if (IsAreaSpell(kind))
    f.fx.SpawnEmitterEffect(kind, f.world.get(), kAimed, Vector3{0, 0, 1}, 1.0f);
  else
    f.fx.SpawnEffect(kind, kHand, kAimed, &f.creatures, 40.0f, 1.0f);
}

TEST(SpellSpawn, EveryKindTakesItsDrawsAndLeavesItsBodies) {
  // Kinds 0 and 24 lie outside the range of spells and must do nothing. A burst's particles are
  // its embers plus 20 puffs and 24 drops, so the ice nova leaves 98 + 44 = 142 particles for 490
  // + 120 + 120 = 730 draws. With no creature about, the shadow drain sprays but finds no one to
  // hold an emitter on.
  const CastCase cases[] = {
      {0, 0, 0, 0, 0},
      {spell::kFireball, 14 * 5, 1, 0, 14},
      {spell::kFireWhirl, 0, 0, 0, 0},
      {spell::kIceBolt, 12 * 5, 1, 0, 12},
      {spell::kIceNova, Burst(98), 0, 0, 98 + 20 + 24},
      {spell::kChainLightning, 1 + Burst(35), 0, 0, 35 + 20 + 24},
      {spell::kThunderstorm, 0, 0, 1, 0},
      {spell::kSporeCloud, 12 * 5, 1, 0, 12},
      {spell::kBloom, Burst(42), 0, 1, 42 + 44},
      {spell::kShadowDrain, 10 * 4, 0, 0, 10},
      {spell::kShadowVortex, 0, 0, 1, 0},
      {spell::kMeteor, 0, 1, 0, 0},
      {spell::kFrostLance, 12 * 5, 1, 0, 12},
      {spell::kBallLightning, 12 * 5, 1, 0, 12},
      {spell::kThornRing, Burst(70), 0, 1, 70 + 44},
      {spell::kShadowSkull, 12 * 5, 1, 0, 12},
      {spell::kArcaneMissiles, 16 * 5, 3, 0, 16},
      {spell::kTimeStop, Burst(84), 0, 1, 84 + 44},
      {spell::kStarFall, 3 + 4 * 4, 5, 0, 0},
      {spell::kEmberSpray, 6 * 5 + 18 * 5, 6, 0, 18},
      {spell::kThornVolley, 10 * 5, 3, 0, 10},
      {spell::kBlizzard, Burst(35), 0, 1, 35 + 44},
      {spell::kTeslaOrb, Burst(42), 0, 1, 42 + 44},
      {spell::kGraveHands, 0, 0, 1, 0},
      {24, 0, 0, 0, 0},
  };
  for (const CastCase& c : cases) {
    // Each kind gets its own fixture, so its draws are counted from the seed and its lists start
    // empty.
    Fixture f;
    Cast(f, c.kind);
    EXPECT_EQ(DrawsBetween(kEffectsRandomSeed, f.fx.rng), c.draws) << int(c.kind);
    EXPECT_EQ(f.fx.movingEffects.size(), c.bodies) << int(c.kind);
    EXPECT_EQ(f.fx.emitters.size(), c.emitters) << int(c.kind);
    EXPECT_EQ(f.fx.particles.size(), c.particles) << int(c.kind);

    // A full particle pool takes the same draws and adds nothing.
    Fixture full;
    full.fx.particles.resize(kMaxEffectParticles);
    Cast(full, c.kind);
    // Equal states mean equally many draws from the same seed. A spawner that skips its draws when
    // the pool is full would fail here.
    EXPECT_EQ(full.fx.rng, f.fx.rng) << int(c.kind);
    EXPECT_EQ(full.fx.particles.size(), kMaxEffectParticles) << int(c.kind);
  }
}

TEST(SpellSpawn, FireballGoldenTrace) {
  Fixture f;
  // Strength 2 must arrive as the body's power, while its damage scale stays at 1.
  f.fx.SpawnEffect(spell::kFireball, kHand, kAimed, &f.creatures, 40.0f, 2.0f);
  ASSERT_EQ(f.fx.movingEffects.size(), 1u);
  const MovingEffect& e = f.fx.movingEffects[0];
  EXPECT_EQ(e.velocity.z, 40.0f);
  EXPECT_EQ(e.velocity.x, 0.0f);
  EXPECT_EQ(e.life, 4.0f);
  EXPECT_EQ(e.power, 2.0f);
  EXPECT_EQ(e.damageScale, 1.0f);
  ReferenceRandom ref;
  for (size_t i = 0; i < 14; ++i) {
    // The draws must be taken in the spawner's order: size, life, speed, then the direction.
    // Declarators run from left to right; as arguments of one call their order would not be fixed.
    const float a = ref.Unit(), b = ref.Unit(), c = ref.Unit();
    const Vector3 r = ref.Direction();
    const EffectParticle& p = f.fx.particles[i];
    EXPECT_EQ(p.kind, particle::kEmber);
    EXPECT_EQ(p.element, element::kFire);
    EXPECT_EQ(p.position.z, kHand.z);
    // The comparison is exact, so each formula repeats the spawner's own order of operations; an
    // equal but rearranged expression could differ in the last bit. The spread speed lies between
    // 1 and 3, on top of a forward speed of 2.
    EXPECT_EQ(p.velocity.x, 0.0f + r.x * (2.0f * c + 1.0f));
    EXPECT_EQ(p.velocity.z, 2.0f + r.z * (2.0f * c + 1.0f));
    EXPECT_EQ(p.life, 0.15f * b + 0.15f);
    EXPECT_EQ(p.size, 0.08f * a + 0.08f);
  }
  ASSERT_EQ(f.fx.lightPulses.size(), 1u);
  EXPECT_EQ(f.fx.lightPulses[0].radius, 1.5f);
  EXPECT_EQ(f.fx.lightPulses[0].colour, 0xffb050u);
}

TEST(SpellSpawn, EmberSprayGoldenTrace) {
  Fixture f;
  f.fx.SpawnEffect(spell::kEmberSpray, kHand, kAimed, &f.creatures, 30.0f, 1.0f);
  ReferenceRandom ref;
  // The bodies draw before the 18 spray particles do, which lets the reference start from the seed
  // and read five numbers per ember.
  for (size_t i = 0; i < 6; ++i) {
    const float u1 = ref.Unit(), u2 = ref.Unit(), u3 = ref.Unit(), u4 = ref.Unit(), u5 = ref.Unit();
    const MovingEffect& e = f.fx.movingEffects[i];
    EXPECT_EQ(e.life, 0.2f * u1 + 0.4f);
    EXPECT_EQ(e.phase, 6.0f * u2);
    // The factor lies between 0.85 and 1.1, so a speed of 30 becomes 25.5 to 33. It also scales
    // the upward and sideways parts, which leaves the shape of the spray independent of the speed.
    const float k = (0.25f * u5 + 0.85f) * 30.0f;
    EXPECT_EQ(e.velocity.y, (0.16f * u3 - 0.06f) * k);
    EXPECT_EQ(e.velocity.x, (0.0f + -1.0f * (0.3f * u4 - 0.15f)) * k);  // side is (-1, 0, 0) aiming along +z
    EXPECT_EQ(e.damageScale, 0.25f);
  }
}

TEST(SpellSpawn, FullBodyListCancelsSinglesAndCutsShortMultiples) {
  for (uint8_t kind : {spell::kFireball, spell::kIceBolt, spell::kSporeCloud, spell::kFrostLance, spell::kBallLightning,
                       spell::kShadowSkull}) {
    Fixture f;
    // The list is filled before the cast. A spell of a single body checks for room first and then
    // leaves out its spray, light and draws as well, so the random state is still the seed.
    f.fx.movingEffects.resize(kMaxMovingEffects);
    f.fx.SpawnEffect(kind, kHand, kAimed, &f.creatures, 40.0f, 1.0f);
    EXPECT_EQ(f.fx.rng, kEffectsRandomSeed) << int(kind);  // nothing at all
    EXPECT_TRUE(f.fx.particles.empty());
    EXPECT_TRUE(f.fx.lightPulses.empty());
  }
  // With 63 alive, one missile and one ember and the full spray.
  for (uint8_t kind : {spell::kArcaneMissiles, spell::kEmberSpray, spell::kThornVolley}) {
    // The second fixture casts the same spell with room for all its bodies and serves as the
    // measure for the spray and the draws.
    Fixture f, room;
    f.fx.movingEffects.resize(kMaxMovingEffects - 1);
    f.fx.SpawnEffect(kind, kHand, kAimed, &f.creatures, 40.0f, 1.0f);
    room.fx.SpawnEffect(kind, kHand, kAimed, &room.creatures, 40.0f, 1.0f);
    EXPECT_EQ(f.fx.movingEffects.size(), kMaxMovingEffects) << int(kind);
    EXPECT_EQ(f.fx.particles.size(), room.fx.particles.size()) << int(kind);
    // Bodies that find no room still take their draws; otherwise the spray after them would come
    // out differently.
    EXPECT_EQ(f.fx.rng, room.fx.rng) << int(kind);
    EXPECT_EQ(f.fx.lightPulses.size(), 1u);
  }
  // Star fall with 62 alive adds two stars and stops.
  Fixture f;
  f.fx.movingEffects.resize(kMaxMovingEffects - 2);
  f.fx.SpawnEmitterEffect(spell::kStarFall, f.world.get(), kAimed, Vector3{0, 0, 1}, 1.0f);
  EXPECT_EQ(f.fx.movingEffects.size(), kMaxMovingEffects);
  // The ground version of star fall spawns its stars through another call and has to respect the
  // same cap.
  Fixture g;
  g.fx.movingEffects.resize(kMaxMovingEffects - 2);
  g.fx.SpawnGroundEffect(spell::kStarFall, *g.world, kAimed, Vector3{0, 0, 1});
  EXPECT_EQ(g.fx.movingEffects.size(), kMaxMovingEffects);
}

TEST(SpellSpawn, CastAtItsOwnPointFliesAlongPlusZ) {
  Fixture f;
  // Start and aim are the same point, so there is no direction to normalise. A fixed +z is used
  // instead, and the bolt keeps its full speed.
  f.fx.SpawnEffect(spell::kIceBolt, kHand, kHand, &f.creatures, 40.0f, 1.0f);
  EXPECT_EQ(f.fx.movingEffects[0].velocity.z, 40.0f);
  EXPECT_EQ(f.fx.movingEffects[0].velocity.x, 0.0f);
}

TEST(SpellSpawn, ChainLightningJumps) {
  Fixture f;
  // The aimed creature, one 5 blocks on, one 5 further (10 from the first),
  // and one out of every reach.
  const int32_t first = f.Add(Vector3{0.5f, 65.0f, 10.5f});
  const int32_t second = f.Add(Vector3{5.5f, 65.0f, 10.5f});
  const int32_t third = f.Add(Vector3{10.5f, 65.0f, 10.5f});
  f.Add(Vector3{30.5f, 65.0f, 10.5f});
  f.fx.SpawnEffect(spell::kChainLightning, Vector3{0.5f, 65.5f, 0.5f}, Vector3{0.5f, 65.5f, 12.5f}, &f.creatures, 40.0f,
                   1.0f);
  struct Jump {
    int32_t id;
    float amount;
  };
  // The hit weakens with each jump, from 1 to 0.7 to 0.5, and the creatures are struck in order of
  // their distance along the chain.
  const Jump jumps[] = {{first, 1.0f}, {second, 0.7f}, {third, 0.5f}};
  ASSERT_EQ(f.fx.pendingHits.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.fx.pendingHits[i].target, static_cast<uint32_t>(jumps[i].id)) << i;
    EXPECT_EQ(f.fx.pendingHits[i].amount, jumps[i].amount) << i;
    // A radius of zero goes with a hit on one named creature. The miss further down is the
    // reverse: target 0 and a radius of 1 around a point.
    EXPECT_EQ(f.fx.pendingHits[i].radius, 0.0f);
    EXPECT_EQ(f.fx.pendingHits[i].kind, spell::kChainLightning);
  }
  EXPECT_EQ(f.fx.arcs.size(), 3u);
  // The arc's width matches the amount of its own jump, 0.7 for the second.
  EXPECT_FLOAT_EQ(f.fx.arcs[1].width, 0.7f);
  ASSERT_EQ(f.sounds.size(), 3u);
  EXPECT_FLOAT_EQ(f.sounds[2].pitch, 1.25f);
  // The hits come first in the next step.
  f.Step();
  // More events than the three may come in this step, but the waiting hits must be handled before
  // them, and the waiting list must then be empty.
  ASSERT_GE(f.fx.hitEvents.size(), 3u);
  EXPECT_EQ(f.fx.hitEvents[0].target, static_cast<uint32_t>(first));
  EXPECT_TRUE(f.fx.pendingHits.empty());

  // Nothing in the aim: the aimed point is struck for 0.5 with a burst.
  Fixture empty;
  empty.fx.SpawnEffect(spell::kChainLightning, kHand, kAimed, &empty.creatures, 40.0f, 1.0f);
  ASSERT_EQ(empty.fx.pendingHits.size(), 1u);
  EXPECT_EQ(empty.fx.pendingHits[0].target, 0u);
  EXPECT_EQ(empty.fx.pendingHits[0].radius, 1.0f);
  EXPECT_EQ(empty.fx.pendingHits[0].amount, 0.5f);
  EXPECT_EQ(empty.fx.pendingHits[0].position.z, kAimed.z);
}

TEST(SpellSpawn, ShadowDrainLatchesOntoItsVictim) {
  Fixture f;
  const int32_t victim = f.Add(Vector3{0.5f, 65.0f, 8.5f});
  f.fx.SpawnEffect(spell::kShadowDrain, kHand, kAimed, &f.creatures, 40.0f, 1.0f);
  ASSERT_EQ(f.fx.emitters.size(), 1u);
  // The emitter keeps the victim's id, not a pointer or an index, and its anchor stays at the
  // casting hand.
  EXPECT_EQ(f.fx.emitters[0].target, static_cast<uint32_t>(victim));
  EXPECT_EQ(f.fx.emitters[0].anchor.z, kHand.z);
  f.Step(10);
  EXPECT_EQ(f.fx.emitters.size(), 1u);
  EXPECT_GT(f.fx.particles.size(), 0u);
  // The victim goes: the drain ends in the same step.
  f.creatures.creatures[0].removed = 1;
  f.Step();
  EXPECT_TRUE(f.fx.emitters.empty());
}

TEST(SpellSpawn, AreaSpellsAtStrengthZeroStillWork) {
  Fixture f;
  // At strength 0 the nova keeps a radius of 2.5. The area shown and the hit dealt must use the
  // same radius, or the picture would not match the damage.
  f.fx.SpawnEmitterEffect(spell::kIceNova, f.world.get(), kAimed, Vector3{0, 0, 1}, 0.0f);
  ASSERT_EQ(f.fx.groundAreas.size(), 1u);
  EXPECT_EQ(f.fx.groundAreas[0].radius, 2.5f);
  EXPECT_EQ(f.fx.pendingHits[0].radius, 2.5f);
  f.fx.SpawnEmitterEffect(spell::kTimeStop, f.world.get(), kAimed, Vector3{0, 0, 1}, 0.0f);
  EXPECT_EQ(f.fx.emitters.back().radius, 6.0f);
  // A zero aim has no direction to lean along, so the meteor falls straight down. It starts 26
  // above the ground at 65, not above the aimed height of 66.5, and at strength 0 its power is
  // 0.8.
  f.fx.SpawnEmitterEffect(spell::kMeteor, f.world.get(), kAimed, Vector3{0, 0, 0}, 0.0f);
  const MovingEffect& m = f.fx.movingEffects.back();
  EXPECT_FLOAT_EQ(m.power, 0.8f);
  EXPECT_EQ(m.velocity.x, 0.0f);  // straight down
  EXPECT_EQ(m.position.y, 65.0f + 26.0f);
  EXPECT_EQ(m.anchor.y, 65.0f);
}

TEST(SpellSpawn, GroundEffectsHaveFixedDimensions) {
  Fixture f;
  // This entry point takes no strength, so its sizes are fixed: radius 6 here against 2.5 for the
  // same spell at strength 0 above. The point is given at y 70 and is brought down to the ground
  // at 65.
  f.fx.SpawnGroundEffect(spell::kIceNova, *f.world, Vector3{0.5f, 70.0f, 0.5f}, Vector3{1, 0, 0});
  ASSERT_EQ(f.fx.pendingHits.size(), 1u);
  EXPECT_EQ(f.fx.pendingHits[0].radius, 6.0f);
  EXPECT_EQ(f.fx.pendingHits[0].position.y, 65.0f);
  f.fx.SpawnGroundEffect(spell::kTeslaOrb, *f.world, Vector3{0.5f, 70.0f, 0.5f}, Vector3{1, 0, 0});
  EXPECT_EQ(f.fx.emitters.back().timer, 0.3f);
  EXPECT_EQ(f.fx.emitters.back().radius, 7.5f);
  f.fx.SpawnGroundEffect(spell::kStarFall, *f.world, Vector3{0.5f, 70.0f, 0.5f}, Vector3{1, 0, 0});
  // The nova and the orb leave no moving bodies, so the five counted here are the stars alone.
  EXPECT_EQ(f.fx.movingEffects.size(), 5u);
  for (size_t j = 0; j < 5; ++j) {
    const MovingEffect& s = f.fx.movingEffects[j];
    EXPECT_EQ(s.anchor.y, 65.0f);
    EXPECT_EQ(s.velocity.y, -31.428572f);
    EXPECT_EQ(s.radius, 2.2f);
    // Star j waits between 0.22 j and 0.22 j + 0.08 seconds, star 2 for example from 0.44 up to
    // 0.52. The spans do not overlap, so the stars fall in the order of the list.
    EXPECT_GE(s.timer, 0.22f * static_cast<float>(j));
    EXPECT_LT(s.timer, 0.22f * static_cast<float>(j) + 0.08f);
  }
  f.fx.SpawnGroundEffect(24, *f.world, Vector3{}, Vector3{});
  // An unknown kind adds nothing; the single emitter is the one the orb left.
  EXPECT_EQ(f.fx.emitters.size(), 1u);
}

TEST(SpellSpawn, ReplaysRefuseNonFiniteValuesAndClampTheRest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    uint8_t type, kind;
    Vector3 a, b;
    float speed, strength;
    bool accepted;
  };
  // Type 0 replays a flown spell from a start to an aimed point, type 1 an area spell at a point
  // with an aim direction, and a kind of the wrong family is refused. Type 2 is accepted even with
  // kind 0, and type 3 is no known type.
  const Case cases[] = {
      {0, spell::kFireball, kHand, kAimed, 40.0f, 1.0f, true},
      {0, spell::kFireball, kHand, Vector3{nan, 0, 0}, 40.0f, 1.0f, false},
      {0, spell::kFireball, Vector3{0, inf, 0}, kAimed, 40.0f, 1.0f, false},
      {0, spell::kFireball, kHand, kAimed, nan, 1.0f, false},
      {0, spell::kFireball, kHand, kAimed, 40.0f, inf, false},
      {0, spell::kIceNova, kHand, kAimed, 40.0f, 1.0f, false},  // an area kind is not flown
      {0, 0, kHand, kAimed, 40.0f, 1.0f, false},
      {0, 30, kHand, kAimed, 40.0f, 1.0f, false},
      {1, spell::kIceNova, kAimed, Vector3{0, 0, 1}, 0.0f, 1.0f, true},
      {1, spell::kFireball, kAimed, Vector3{0, 0, 1}, 0.0f, 1.0f, false},
      {1, spell::kMeteor, kAimed, Vector3{nan, 0, 1}, 0.0f, 1.0f, false},
      {2, 0, kHand, Vector3{}, 0.0f, 0.0f, true},
      {3, spell::kFireball, kHand, kAimed, 40.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.fx.remote = 1;
    EXPECT_EQ(ReplayCast(f.fx, f.world.get(), &f.creatures, c.type, c.kind, c.a, c.b, c.speed, c.strength, 60.0f),
              c.accepted)
        << int(c.type) << " " << int(c.kind);
  }
  // A speed beyond any staff's is brought down; a strength above 1 too;
  // replays carry no crater.
  Fixture f;
  // The last argument is the highest speed allowed, so 1e9 becomes 60. A strength of 0 is valid
  // and is kept as it is.
  ASSERT_TRUE(ReplayCast(f.fx, f.world.get(), &f.creatures, 0, spell::kFireball, kHand, kAimed, 1e9f, 0, 60.0f));
  EXPECT_EQ(f.fx.movingEffects[0].velocity.z, 60.0f);
  EXPECT_EQ(f.fx.movingEffects[0].power, 0.0f);
  ASSERT_TRUE(ReplayCast(f.fx, f.world.get(), &f.creatures, 1, spell::kThunderstorm, kAimed, Vector3{0, 0, 50}, 0, 7.0f,
                         60.0f));
  EXPECT_EQ(f.fx.emitters[0].strength, 1.0f);
  // A strength of -3 is raised to 0 and gives the same power of 0.8 as a meteor cast at strength
  // 0.
  ASSERT_TRUE(
      ReplayCast(f.fx, f.world.get(), &f.creatures, 1, spell::kMeteor, kAimed, Vector3{0, 0, 50}, 0, -3.0f, 60.0f));
  EXPECT_FLOAT_EQ(f.fx.movingEffects.back().power, 0.8f);
  EXPECT_EQ(f.fx.movingEffects.back().velocity.z, 4.0f);  // the aim was brought to unit length
}

}  // namespace
