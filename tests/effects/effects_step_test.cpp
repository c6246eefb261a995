// The step: probes of moving bodies, piercing, bursts, removal order, the
// caps under a storm of casts, impacts, whirls, emitters' strikes and the
// ageing of particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/vector_math.h"
#include "effects_fixture.h"
#include "world/blocks.h"

namespace {

using namespace game;
using effects_test::DrawsBetween;
using effects_test::Fixture;

// Builds a moving body ready to push straight into movingEffects, so it starts at exactly the
// given point and velocity instead of what SpawnEffect would choose. Fields not set here keep
// their defaults; the fireball tests set power themselves.
MovingEffect Body(uint8_t kind, Vector3 p, Vector3 v, float life = 4.0f) {
  MovingEffect e;
  e.kind = kind;
  e.position = p;
  e.velocity = v;
  e.life = life;
  e.damageScale = 1.0f;
  return e;
}

TEST(EffectsStep, ProbesPerStep) {
  struct Case {
    float speed;
    int probes;
  };
  // The count is the path of one step, speed / 60, cut into pieces of at most half a block,
  // rounded up and never below one. So 29.9 gives 0.498 blocks and one probe, 31 gives 0.517 and
  // two, 61 gives 1.017 and three, 200 gives 3.33 and seven. The speeds keep clear of exactly 30
  // and 60, where float rounding could decide.
  const Case cases[] = {{0.0f, 1}, {20.0f, 1}, {29.9f, 1}, {31.0f, 2}, {59.0f, 2}, {61.0f, 3}, {200.0f, 7}};
  for (const Case& c : cases) EXPECT_EQ(EffectProbeCount(Vector3{0, 0, c.speed}), c.probes) << c.speed;
  EXPECT_EQ(EffectProbeCount(Vector3{12.0f, 0, 16.0f}), 1);  // 20 blocks a second along a slant

  // At 20 blocks a second a lance moves a third of a block a step; at 31 it
  // moves in two probes that end at the same place.
  for (float speed : {20.0f, 31.0f}) {
    Fixture f;
    f.fx.movingEffects.push_back(Body(spell::kFrostLance, Vector3{0.5f, 70.5f, 0.5f}, Vector3{0, 0, speed}));
    f.Step();
    ASSERT_EQ(f.fx.movingEffects.size(), 1u);
    EXPECT_NEAR(f.fx.movingEffects[0].position.z, 0.5f + speed / 60.0f, 1e-5f);
  }
}

TEST(EffectsStep, FrostLancePiercesThreeCreaturesAndEndsAtTheFourth) {
  Fixture f;
  std::vector<int32_t> ids;
  // The creatures stand at z 3.5, 6.5, 9.5, 12.5 and 15.5, in line with the lance. The fifth is
  // there to show that nothing flies on past the fourth.
  for (int i = 0; i < 5; ++i) ids.push_back(f.Add(Vector3{0.5f, 65.0f, 3.5f + 3.0f * static_cast<float>(i)}));
  f.fx.movingEffects.push_back(Body(spell::kFrostLance, Vector3{0.5f, 65.5f, 0.5f}, Vector3{0, 0, 30.0f}));
  std::vector<uint32_t> struck;
  int stepsAlive = 0;
  for (int step = 0; step < 120 && !f.fx.movingEffects.empty(); ++step) {
    f.Step();
    // hitEvents must be read after each step: it holds the hits of that step alone. Were older
    // hits left in it, struck would collect the same target again and its size would not be four.
    for (const EffectHit& h : f.fx.hitEvents)
      if (h.kind == spell::kFrostLance) struck.push_back(h.target);
    // This stays true on the steps between the third and the fourth hit, so the lance is checked
    // on each of them, not just at the moment of the third hit.
    if (struck.size() == 3) {
      EXPECT_EQ(f.fx.movingEffects.size(), 1u);  // still flying after the third
    }
    ++stepsAlive;
  }
  // An assertion that stops the test, because the loop below reads struck[0] to struck[3].
  ASSERT_EQ(struck.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(struck[i], static_cast<uint32_t>(ids[i])) << i;  // never one twice
  EXPECT_TRUE(f.fx.movingEffects.empty());
  // At half a block a step the fourth creature, 12 blocks away, is reached in about 24 steps. The
  // body's life of 4 seconds would last 240, so an end before 60 comes from the piercing limit and
  // not from age.
  EXPECT_LT(stepsAlive, 60);
}

TEST(EffectsStep, ElementalBurstSizes) {
  struct Case {
    int which;
    size_t embers;
    float light;
    uint32_t colour;
  };
  // Embers and light grow together, at 50 embers for each unit of light radius: 35 with 0.7, 42
  // with 0.84. The last row passes its scale openly: 0.9 gives 70 * 0.9 = 63 embers and 1.4 * 0.9
  // = 1.26 of light.
  const Case cases[] = {
      {0, 35, 0.7f, 0x8cf070}, {1, 42, 0.84f, 0x8cf070}, {2, 49, 0.98f, 0x8fd8ff}, {3, 63, 1.26f, 0xc8d4ff}};
  for (const Case& c : cases) {
    EffectsSystem fx;
    fx.Init(nullptr);
    const Vector3 p{0, 70, 0};
    if (c.which == 0) fx.EmitBurst(p, element::kNature);
    if (c.which == 1) fx.EmitBurstLarge(p, element::kNature);
    if (c.which == 2) fx.EmitFrostBurst(p);
    if (c.which == 3) fx.EmitBurstTemplate(p, element::kLightning, 0.9f);
    const size_t embers = std::count_if(fx.particles.begin(), fx.particles.end(),
                                        [](const EffectParticle& q) { return q.kind == particle::kEmber; });
    EXPECT_EQ(embers, c.embers) << c.which;
    // The other 44 particles don't depend on the size of the burst; the call with scale 0 at the
    // end of the test yields just these.
    EXPECT_EQ(fx.particles.size(), c.embers + 44) << c.which;
    ASSERT_EQ(fx.lightPulses.size(), 1u);
    EXPECT_FLOAT_EQ(fx.lightPulses[0].radius, c.light);
    EXPECT_EQ(fx.lightPulses[0].colour, c.colour);

    // Into a full pool: the same draws and still the light.
    EffectsSystem full;
    full.Init(nullptr);
    full.particles.resize(kMaxEffectParticles);
    if (c.which == 0) full.EmitBurst(p, element::kNature);
    if (c.which == 1) full.EmitBurstLarge(p, element::kNature);
    if (c.which == 2) full.EmitFrostBurst(p);
    if (c.which == 3) full.EmitBurstTemplate(p, element::kLightning, 0.9f);
    // Equal states mean that a burst takes its random numbers even when no particle fits. If a
    // full pool skipped the draws, everything random after it would depend on how full the pool
    // had been.
    EXPECT_EQ(full.rng, fx.rng);
    EXPECT_EQ(full.lightPulses.size(), 1u);
  }
  // The fire element takes the fire burst instead, without a light.
  EffectsSystem fx;
  fx.Init(nullptr);
  fx.EmitBurst(Vector3{}, element::kFire);
  EXPECT_EQ(fx.particles.size(), 70u + 40u + 30u);
  EXPECT_TRUE(fx.lightPulses.empty());
  fx.particles.clear();
  // With scale 0 there are no embers, but a light pulse is still added, with radius 0. The fire
  // burst left the list of pulses empty, so back() is the one from this call.
  fx.SpawnKindParticles(Vector3{}, element::kIce, 0.0f);
  EXPECT_EQ(fx.particles.size(), 44u);
  EXPECT_EQ(fx.lightPulses.back().radius, 0.0f);
}

// A dead record is replaced by the last one, and the place must then be looked at again before
// going on. Here place 0 dies and receives the fourth particle, which dies too, then the third,
// which lives. Going on too early would leave a record unstepped for a step.
TEST(EffectsStep, RemovalStepsTheMovedRecord) {
  Fixture f;
  auto particleWithLife = [](float life, float z) {
    EffectParticle p;
    p.life = life;
    p.invLifetime = 1.0f / life;
    p.kind = particle::kGlow;
    // A glow has neither drag nor gravity, so 6 blocks a second is exactly 0.1 a step.
    p.velocity = Vector3{0, 0, 6.0f};
    p.position = Vector3{0, 0, z};
    return p;
  };
  // A life of exactly one step reaches 0 in the step and counts as over.
  f.fx.particles.push_back(particleWithLife(kEffectStep, 0));   // dies now
  f.fx.particles.push_back(particleWithLife(1.0f, 10));         // lives
  f.fx.particles.push_back(particleWithLife(1.0f, 20));         // moves into place 0
  f.fx.particles.push_back(particleWithLife(kEffectStep, 30));  // dies now, at the end
  f.Step();
  ASSERT_EQ(f.fx.particles.size(), 2u);
  for (const EffectParticle& p : f.fx.particles) {
    EXPECT_FLOAT_EQ(p.life, 1.0f - kEffectStep);
    // Taking z modulo 10 removes the starting place, so the order of the survivors doesn't matter.
    // A particle skipped by the step would give 0 and one stepped twice 0.2.
    EXPECT_NEAR(p.position.z - std::floor(p.position.z / 10.0f) * 10.0f, 0.1f, 1e-5f);  // moved exactly once
  }
  // Moving bodies too: the one moved into a freed place still flies.
  f.fx.movingEffects.push_back(Body(spell::kIceBolt, Vector3{0.5f, 70.5f, 0.5f}, Vector3{0, 0, 6}, kEffectStep));
  f.fx.movingEffects.push_back(Body(spell::kFrostLance, Vector3{3.5f, 70.5f, 0.5f}, Vector3{0, 0, 6}));
  f.Step();
  ASSERT_EQ(f.fx.movingEffects.size(), 1u);
  EXPECT_FLOAT_EQ(f.fx.movingEffects[0].position.z, 0.6f);
}

TEST(EffectsStep, NoCapIsEverExceeded) {
  Fixture f;
  for (int i = 0; i < 40; ++i)
    f.Add(Vector3{static_cast<float>(i % 8) * 2.0f - 8.0f, 65.0f, static_cast<float>(i / 8) * 2.0f + 6.0f});
  for (int step = 0; step < 600; ++step) {
    const uint8_t kind = static_cast<uint8_t>(1 + step % 23);
    const Vector3 hand{0.5f, 67.0f, 0.5f};
    const Vector3 aimed{static_cast<float>(step % 7) - 3.0f, 65.0f, 10.0f};
    if (IsAreaSpell(kind))
      f.fx.SpawnEmitterEffect(kind, f.world.get(), aimed, Vector3{0, 0, 1}, 1.0f);
    else
      f.fx.SpawnEffect(kind, hand, aimed, &f.creatures, 40.0f, 0.0f);
    // 7 and 23 share no factor, so the ground effects also run through all kinds from 1 to 23, in
    // another order than the casts above. Each step thus mixes two different sources of particles,
    // bodies and emitters.
    f.fx.SpawnGroundEffect(static_cast<uint8_t>(1 + (step * 7) % 23), *f.world, aimed, Vector3{1, 0, 0});
    f.Step();
    ASSERT_LE(f.fx.particles.size(), kMaxEffectParticles);
    ASSERT_LE(f.fx.whirlParticles.size(), kMaxWhirlParticles);
    ASSERT_LE(f.fx.movingEffects.size(), kMaxMovingEffects);
    ASSERT_LE(f.fx.emitters.size(), kMaxEmitters);
    ASSERT_LE(f.fx.arcs.size(), kMaxArcs);
    ASSERT_LE(f.fx.groundAreas.size(), kMaxGroundAreas);
    ASSERT_LE(f.fx.lightPulses.size(), kMaxLightPulses);
    ASSERT_LE(f.fx.handMarks.size(), kMaxHandMarks);
    // Whirls are compared for equality because they live in a fixed set of slots. A slot is freed
    // by setting its id to 0, and the list neither grows nor shrinks.
    ASSERT_EQ(f.fx.whirls.size(), kWhirlSlots);
  }
  EXPECT_EQ(f.fx.particleCount, f.fx.particles.size());
  // Makes sure the storm really filled the pools; with few particles the limits above would prove
  // little.
  EXPECT_GT(f.fx.particles.size(), 1000u);
}

TEST(EffectsStep, SameSeedSameCallsSameState) {
  auto run = [](Fixture& f) {
    f.Add(Vector3{0.5f, 65.0f, 8.5f});
    for (int k = 1; k <= 23; ++k) {
      const uint8_t kind = static_cast<uint8_t>(k);
      if (IsAreaSpell(kind))
        f.fx.SpawnEmitterEffect(kind, f.world.get(), Vector3{2.5f, 66.0f, 9.5f}, Vector3{0, 0, 1}, 0.7f);
      else
        f.fx.SpawnEffect(kind, Vector3{0.5f, 66.5f, 0.5f}, Vector3{0.5f, 65.5f, 8.5f}, &f.creatures, 40.0f, 0.0f);
      // Seven steps are far fewer than most effects need to end, so the casts overlap and the
      // order in which they share the random source counts too.
      f.Step(7);
    }
  };
  Fixture a, b;
  run(a);
  run(b);
  EXPECT_EQ(a.fx.rng, b.fx.rng);
  ASSERT_EQ(a.fx.particles.size(), b.fx.particles.size());
  for (size_t i = 0; i < a.fx.particles.size(); ++i) {
    // Exact comparison is meant: the same calls in the same order must give the same bits, not
    // merely close values.
    ASSERT_EQ(a.fx.particles[i].position.x, b.fx.particles[i].position.x);
    ASSERT_EQ(a.fx.particles[i].life, b.fx.particles[i].life);
  }
  // Shows that the runs drew heavily from the random source, so the equal states above are not two
  // untouched seeds.
  EXPECT_GT(DrawsBetween(kEffectsRandomSeed, a.fx.rng, 5000000), 1000);
}

TEST(EffectsStep, FireballIntoAPondBoilsWithoutAHit) {
  Fixture f([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    // The water fills y 62 to 65, so its surface lies at 66, one block above the ground around it.
    // On a straight path the ball covers the 3.5 blocks to z = 4 in 0.175 seconds and has sunk
    // from 66.2 to 65.85, so it enters the top layer of water.
    if (z >= 4 && z <= 8 && y >= 62 && y <= 65 && x >= -3 && x <= 3) return block::kWater;
    return 255;
  });
  MovingEffect ball = Body(spell::kFireball, Vector3{0.5f, 66.2f, 0.5f}, Vector3{0, -2.0f, 20.0f});
  ball.power = 1.0f;
  f.fx.movingEffects.push_back(ball);
  bool hit = false;
  for (int step = 0; step < 60 && !f.fx.movingEffects.empty(); ++step) {
    f.Step();
    hit = hit || !f.fx.hitEvents.empty();
  }
  EXPECT_TRUE(f.fx.movingEffects.empty());
  EXPECT_FALSE(hit);
  EXPECT_TRUE(f.fx.blastMarks.empty());
  EXPECT_GT(f.fx.particles.size(), 30u);  // steam
}

TEST(EffectsStep, FireballImpactDigsOnlyOnTheCastersMachine) {
  // With remote 0 the system belongs to the caster; with 1 it replays the cast of another machine.
  // Both must report the hit, but calling explode and leaving a blast mark belong to the caster
  // alone, or the crater would be dug twice.
  for (uint8_t remote : {0, 1}) {
    Fixture f;
    f.fx.remote = remote;
    int explosions = 0;
    f.fx.outlets.explode = [&](World*, IRenderDevice*, DebrisSystem*, const Vector3& c, float r) {
      ++explosions;
      EXPECT_EQ(c.y, 65.5f);  // the centre of the cell of the impact
      EXPECT_EQ(r, 2.0f);
    };
    const int32_t target = f.Add(Vector3{0.5f, 65.0f, 6.5f});
    MovingEffect ball = Body(spell::kFireball, Vector3{0.5f, 65.5f, 0.5f}, Vector3{0, 0, 20.0f});
    ball.power = 2.0f;
    f.fx.movingEffects.push_back(ball);
    std::vector<EffectHit> hits;
    bool marked = false;
    for (int step = 0; step < 60 && !f.fx.movingEffects.empty(); ++step) {
      f.Step();
      hits.insert(hits.end(), f.fx.hitEvents.begin(), f.fx.hitEvents.end());
      marked = marked || !f.fx.blastMarks.empty();
    }
    // The hits of all steps are gathered, so this also rules out a second report of the same
    // impact. The one event names the creature struck and carries the radius of the push.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target, static_cast<uint32_t>(target));
    EXPECT_EQ(hits[0].radius, 3.5f);
    // The crater goes in on the caster's machine only; a replay still
    // pushes.
    EXPECT_EQ(explosions, remote ? 0 : 1);
    EXPECT_EQ(marked, remote == 0);
    // A ball that meets the ground itself digs.
    Fixture g;
    g.fx.remote = remote;
    int dug = 0;
    g.fx.outlets.explode = [&](World*, IRenderDevice*, DebrisSystem*, const Vector3&, float) { ++dug; };
    MovingEffect down = Body(spell::kFireball, Vector3{0.5f, 66.5f, 0.5f}, Vector3{0, -20.0f, 0});
    down.power = 2.0f;
    g.fx.movingEffects.push_back(down);
    for (int step = 0; step < 60 && !g.fx.movingEffects.empty(); ++step) g.Step();
    EXPECT_EQ(dug, remote ? 0 : 1);
  }
}

TEST(EffectsStep, WhirlFlamesAndTheirLimit) {
  Fixture f;
  f.fx.StartWhirl(f.world.get(), Vector3{0.5f, 66.0f, 0.5f}, 0, 0, 1.0f);
  f.Step();
  // First step: fade 1/21 of 780 a second.
  const float expected = (520.0f + 260.0f) / 60.0f * ((1.0f / 60.0f) / 0.35f);
  EXPECT_EQ(f.fx.whirlParticles.size(), static_cast<size_t>(expected));
  f.Step(60);
  EXPECT_GT(f.fx.whirlParticles.size(), 100u);
  // With 15999 flames it adds at most one and carries no more than 1.
  f.fx.whirlParticles.resize(kMaxWhirlParticles - 1, f.fx.whirlParticles[0]);
  for (WhirlParticle& p : f.fx.whirlParticles) p.height = 0.0f;
  f.Step();
  EXPECT_LE(f.fx.whirlParticles.size(), kMaxWhirlParticles);
  EXPECT_LE(f.fx.whirls[0].spawnAccumulator, 1.0f);
  // The slot is freed after its lifetime and its flames go in that step.
  f.Step(400);
  EXPECT_EQ(f.fx.whirls[0].id, 0);
  EXPECT_TRUE(f.fx.whirlParticles.empty());
  EXPECT_EQ(f.fx.activeWhirlCount, 0u);
}

TEST(EffectsStep, ParticleMotionByKindAndElement) {
  struct Case {
    uint8_t kind, element;
    float vy;  // after one step from (1, 1, 1)
    float vx;
  };
  // Drag is applied first and the vertical push after it: a fire ember goes from 1 to 0.9633 and
  // then up by 0.0583. The other order would give about 1.0195 instead of 1.0217. Ice and
  // lightning embers sink, fire and nature ones rise, and a drop gains 12 / 60 = 0.2 downwards
  // without drag.
  const Case cases[] = {
      {particle::kEmber, element::kFire, 1.0f * 0.9633333f + 0.0583333f, 0.9633333f},
      {particle::kEmber, element::kIce, 1.0f * 0.9633333f - 1.0f / 30.0f, 0.9633333f},
      {particle::kEmber, element::kLightning, 1.0f * 0.9633333f - 1.0f / 30.0f, 0.9633333f},
      {particle::kEmber, element::kNature, 1.0f * 0.9633333f + 0.02f, 0.9633333f},
      {particle::kGlow, element::kFire, 1.0f, 1.0f},
      {particle::kPuff, element::kFire, 1.0f * 0.98f + 0.0133333f, 0.98f},
      {particle::kDrop, element::kFire, 1.0f - 0.2f, 1.0f},
  };
  for (const Case& c : cases) {
    Fixture f;
    EffectParticle p;
    p.kind = c.kind;
    p.element = c.element;
    p.life = 1.0f;
    p.invLifetime = 1.0f;
    p.velocity = Vector3{1, 1, 1};
    f.fx.particles.push_back(p);
    f.Step();
    const EffectParticle& q = f.fx.particles[0];
    EXPECT_EQ(q.velocity.y, c.vy) << int(c.kind) << " " << int(c.element);
    EXPECT_EQ(q.velocity.x, c.vx) << int(c.kind);
    // The position moves by the new velocity, not by the old 1, so the velocity has to be updated
    // before the position.
    EXPECT_EQ(q.position.y, c.vy / 60.0f);
  }
}

TEST(EffectsStep, ThunderstormStrikesCreaturesInRangeOrTheGround) {
  for (bool crowd : {false, true}) {
    Fixture f;
    std::set<uint32_t> ids;
    if (crowd)
      for (int i = 0; i < 3; ++i) ids.insert(static_cast<uint32_t>(f.Add(Vector3{1.5f * i, 65.0f, 2.0f})));
    f.fx.AddEmitter(spell::kThunderstorm, Vector3{0.5f, 65.0f, 0.5f}, 7.0f, 5.0f, 0.8f);
    int strikes = 0;
    // Below zero means no strike yet, so the first one is not measured against a gap.
    float lastStrike = -1.0f;
    for (int step = 1; step <= 300; ++step) {
      f.Step();
      for (const EffectHit& h : f.fx.hitEvents) {
        ASSERT_EQ(h.kind, spell::kThunderstorm);
        EXPECT_EQ(h.amount, 0.8f);
        EXPECT_EQ(h.radius, 1.2f);
        const float age = static_cast<float>(step) / 60.0f;
        EXPECT_GT(age, 0.09f);
        EXPECT_LT(age, 5.0f - 0.17f);
        if (lastStrike >= 0.0f) {
          // Two strikes in one step would have a gap of 0 and fail here as well.
          EXPECT_GE(age - lastStrike, 0.19f);
        }
        lastStrike = age;
        ++strikes;
        if (crowd) {
          EXPECT_TRUE(ids.count(h.target)) << h.target;
        } else {
          // Target 0 stands for the ground, where no creature was struck.
          EXPECT_EQ(h.target, 0u);
        }
      }
    }
    EXPECT_GE(strikes, 12);
    // The limit follows from the checks above: strikes fall between 0.09 and 4.83 seconds, a span
    // of 4.74, which holds 24 gaps of 0.19 and so at most 25 strikes.
    EXPECT_LE(strikes, 25);
    EXPECT_TRUE(f.fx.emitters.empty());
  }
}

TEST(EffectsStep, TeslaOrbZapsTheThreeNearest) {
  Fixture f;
  std::vector<int32_t> ids;
  // The creatures stand 1 to 5 blocks from the orb, all within its reach of 7.5, so the choice of
  // three is made by distance and not by range.
  for (int i = 0; i < 5; ++i) ids.push_back(f.Add(Vector3{0.5f + 1.0f + static_cast<float>(i), 65.0f, 0.5f}));
  Emitter* orb = f.fx.AddEmitter(spell::kTeslaOrb, Vector3{0.5f, 65.0f, 0.5f}, 7.5f, 6.0f, 0.5f);
  orb->timer = 0.3f;
  std::vector<std::vector<uint32_t>> rounds;
  for (int step = 0; step < 120; ++step) {
    const size_t soundsBefore = f.sounds.size();
    f.Step();
    std::vector<uint32_t> zapped;
    for (const EffectHit& h : f.fx.hitEvents) {
      EXPECT_EQ(h.amount, 0.3f);
      zapped.push_back(h.target);
    }
    if (!zapped.empty()) {
      rounds.push_back(zapped);
      // One sound for a round, not one for each creature zapped.
      EXPECT_EQ(f.sounds.size(), soundsBefore + 1);
    }
  }
  ASSERT_GE(rounds.size(), 4u);
  for (const auto& r : rounds) {
    ASSERT_EQ(r.size(), 3u);
    // The order counts too: the nearest comes first, in every round.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r[k], static_cast<uint32_t>(ids[k]));
  }
  // Alone, it shows idle arcs and is silent.
  Fixture alone;
  alone.fx.AddEmitter(spell::kTeslaOrb, Vector3{0.5f, 65.0f, 0.5f}, 7.5f, 6.0f, 1.0f);
  alone.Step(60);
  EXPECT_TRUE(alone.sounds.empty());
  EXPECT_GT(DrawsBetween(kEffectsRandomSeed, alone.fx.rng), 0);
}

TEST(EffectsStep, GraveHandsGrabUpToEight) {
  struct Case {
    int creatures;
    size_t hits, marks;
  };
  // Hits are the number of creatures up to 8. Marks are the same number but at least 4, so with
  // nobody in reach four hands still rise, and nine creatures give 8 of both.
  const Case cases[] = {{0, 0, 4}, {2, 2, 4}, {4, 4, 4}, {9, 8, 8}};
  for (const Case& c : cases) {
    Fixture f;
    // i / 3 is a division of whole numbers, so nine creatures form a grid of three by three around
    // the hands.
    for (int i = 0; i < c.creatures; ++i) f.Add(Vector3{0.5f + static_cast<float>(i % 3), 65.0f, 0.5f + i / 3});
    f.fx.SpawnGroundEffect(spell::kGraveHands, *f.world, Vector3{0.5f, 66.0f, 0.5f}, Vector3{1, 0, 0});
    size_t hits = 0;
    for (int step = 0; step < 100; ++step) {
      f.Step();
      for (const EffectHit& h : f.fx.hitEvents) {
        EXPECT_EQ(h.amount, 1.0f);
        ++hits;
      }
      if (step == 30) {
        EXPECT_EQ(f.fx.handMarks.size(), c.marks) << c.creatures;
      }
    }
    EXPECT_EQ(hits, c.hits) << c.creatures;
    EXPECT_TRUE(f.fx.emitters.empty());
    EXPECT_TRUE(f.fx.handMarks.empty());
  }
}

TEST(EffectsStep, BlizzardWithAFullBodyListSnowsButThrowsNoShard) {
  Fixture f;
  f.fx.AddEmitter(spell::kBlizzard, Vector3{0.5f, 65.0f, 0.5f}, 6.5f, 6.0f, 1.0f);
  // Bodies without speed and with a life of 100 keep the list full for all the steps below, so no
  // place comes free by itself.
  f.fx.movingEffects.resize(kMaxMovingEffects, Body(spell::kFrostLance, Vector3{0.5f, 100.0f, 0.5f}, Vector3{}, 100));
  f.Step(30);
  EXPECT_EQ(f.fx.movingEffects.size(), kMaxMovingEffects);
  EXPECT_LE(f.fx.emitters[0].timer, 0.0f);
  EXPECT_GT(f.fx.particles.size(), 10u);
  f.fx.movingEffects.clear();
  f.Step();
  // The shard held back is thrown as soon as there is room, and just one: the time spent waiting
  // doesn't build up into a volley.
  EXPECT_EQ(f.fx.movingEffects.size(), 1u);
  EXPECT_EQ(f.fx.movingEffects[0].damageScale, 0.45f);
  EXPECT_NEAR(Length(f.fx.movingEffects[0].velocity), 22.0f, 1e-4f);
}

}  // namespace
