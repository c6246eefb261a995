// Hits and zones of the local system turned into damage, and every one of
// the 23 spells cast in a test world among creatures.
#include <gtest/gtest.h>

#include "effects/effects_hits.h"
#include "effects_fixture.h"

namespace {

using namespace game;
using effects_test::Fixture;

// The context only points into the fixture, so the fixture must outlive it.
HitContext ContextFor(Fixture& f) {
  HitContext c;
  c.creatures = &f.creatures;
  c.types = &f.types;
  return c;
}

// The id must belong to a creature still in the system, because the result of FindCreature is used
// without a check.
float Health(Fixture& f, int32_t id) { return f.creatures.FindCreature(id)->stats.health; }

// Strengths are looked up by spell kind and start at 0, so a kind the test does not set, such as
// the thorn volley, does no damage.
TEST(EffectHits, StrengthScalesAndKindPicksTheDamage) {
  Fixture f;
  const int32_t a = f.Add(Vector3{0.5f, 65, 0.5f});
  const int32_t b = f.Add(Vector3{2.5f, 65, 0.5f});
  const int32_t far = f.Add(Vector3{20.5f, 65, 0.5f});
  SpellStrengths strengths{};
  strengths[spell::kIceBolt] = 10.0f;
  strengths[spell::kFireball] = 20.0f;
  strengths[spell::kShadowSkull] = -5.0f;  // negative counts as 0
  HitContext context = ContextFor(f);
  const float before = Health(f, a);
  const std::vector<EffectHit> hits = {
      {spell::kIceBolt, Vector3{0.5f, 65.5f, 0.5f}, 1.5f, static_cast<uint32_t>(a), 1.0f},  // target alone
      {spell::kShadowSkull, Vector3{0.5f, 65.5f, 0.5f}, 1.0f, static_cast<uint32_t>(a), 1.0f},
      {spell::kThornVolley, Vector3{0.5f, 65.5f, 0.5f}, 0.5f, static_cast<uint32_t>(b), 0.45f},  // strength 0
  };
  // The result counts creatures hurt. Of the three hits only the ice bolt has a strength above 0,
  // so the answer is 1 and b keeps its health.
  EXPECT_EQ(ApplyEffectHits(hits, strengths, context, f.creatures, 1), 1);
  EXPECT_LT(Health(f, a), before);
  EXPECT_EQ(Health(f, b), before);
  // The sum accepts either effect of the ice bolt, a chill or a slow.
  EXPECT_GT(f.creatures.FindCreature(a)->stats.chillCount + f.creatures.FindCreature(a)->stats.slowSeconds, 0.0f);
  // A fireball always hits its area, whoever it named.
  const std::vector<EffectHit> ball = {
      {spell::kFireball, Vector3{1.5f, 65.5f, 0.5f}, 3.0f, static_cast<uint32_t>(a), 1.0f}};
  const float bBefore = Health(f, b);
  // The ball at x = 1.5 with radius 3 covers a at 0.5 and b at 2.5, one block to either side,
  // though it names only a. The creature at 20.5 is far outside.
  EXPECT_EQ(ApplyEffectHits(ball, strengths, context, f.creatures, 1), 2);
  EXPECT_LT(Health(f, b), bBefore);
  // The value was read from a, but it serves for every creature here since all were added with the
  // same health.
  EXPECT_EQ(Health(f, far), before);
}

TEST(EffectHits, TimeStopFreezesAllButGroupSpawns) {
  Fixture f;
  const int32_t plain = f.Add(Vector3{0.5f, 65, 0.5f});
  const int32_t boss = f.Add(Vector3{1.5f, 65, 0.5f});
  f.creatures.FindCreature(boss)->special = 1;
  // All strengths stay 0: freezing does not depend on the spell's damage.
  SpellStrengths strengths{};
  HitContext context = ContextFor(f);
  std::vector<uint32_t> frozen;
  context.status = [&](uint32_t id, StatusKind kind, float a, float) {
    EXPECT_EQ(kind, kStatusFrozen);
    // The hit's own strength of 0.5 scales the duration, so half the rule's seconds are reported.
    EXPECT_FLOAT_EQ(a, 0.5f * f.creatures.Rules().timeStopSeconds);
    frozen.push_back(id);
  };
  // Target 0 names nobody, so the hit works on its radius of 6, which covers both creatures.
  const std::vector<EffectHit> hits = {{spell::kTimeStop, Vector3{0.5f, 66, 0.5f}, 6.0f, 0, 0.5f}};
  ApplyEffectHits(hits, strengths, context, f.creatures, 1);
  ASSERT_EQ(frozen.size(), 1u);
  EXPECT_EQ(frozen[0], static_cast<uint32_t>(plain));
  EXPECT_GT(f.creatures.FindCreature(plain)->stats.frozenSeconds, 0.0f);
  EXPECT_EQ(f.creatures.FindCreature(boss)->stats.frozenSeconds, 0.0f);
}

TEST(EffectHits, DamageZonesHurtInsideOnly) {
  Fixture f;
  const int32_t inside = f.Add(Vector3{1.5f, 65, 0.5f});
  const int32_t outside = f.Add(Vector3{6.5f, 65, 0.5f});
  const int32_t above = f.Add(Vector3{0.5f, 75, 0.5f});
  SpellStrengths strengths{};
  strengths[spell::kBloom] = 60.0f;
  HitContext context = ContextFor(f);
  const float before = Health(f, inside);
  // The zone reaches 4 blocks sideways and from 65 up to 68. One creature stands 1 block from the
  // centre, one 6 blocks away, and one directly over it at 75, so radius and height are each
  // tested alone.
  const std::vector<DamageZone> zones = {{spell::kBloom, Vector3{0.5f, 65, 0.5f}, 4.0f, 3.0f, 0, 1.0f, 0}};
  EXPECT_EQ(ApplyDamageZones(zones, strengths, context, f.creatures, 1), 1);
  EXPECT_LT(Health(f, inside), before);
  EXPECT_EQ(Health(f, outside), before);
  EXPECT_EQ(Health(f, above), before);
  // The context must come back with no zone marked, ready for use with ordinary hits.
  EXPECT_EQ(context.zone, 0);
}

// Every spell, cast as a player would among three creatures: each leaves
// something to see and reaches a creature (a hit naming or covering one, or
// a damage zone over one).
TEST(EffectHits, EveryOneOfTheTwentyThreeSpellsShowsAndStrikes) {
  for (int k = 1; k <= 23; ++k) {
    // Each kind gets a new world and three new creatures, so nothing left by an earlier spell can
    // count for it. The speed and power matter only to kinds that are not area spells.
    const effects_test::CastOutcome outcome = effects_test::CastAmongCreatures(static_cast<uint8_t>(k), 40.0f, 1.0f);
    EXPECT_TRUE(outcome.shown) << k;
    EXPECT_TRUE(outcome.struck) << k;
    // This stays true when a spell makes no hits at all, as one that works only through a damage
    // zone may.
    EXPECT_TRUE(outcome.onlyItsKind) << k;
  }
}

}  // namespace
