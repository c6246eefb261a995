// The session's blasts: stalactites a blast shakes loose and their cells
// for the peers, meteors and falling columns on the hero, the effects'
// craters and the ground effects of the hero's shots, and the spells'
// zones through the step's door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effects_hits.h"
#include "hand_fixture.h"
#include "session/combat/combat_start.h"
#include "session/session_content.h"
#include "session/world/blast_step.h"
#include "session/world/debris_step.h"
#include "session/world/effects_step.h"
#include "session/world/step_second_half.h"
#include "session/world/vitals_hero.h"

namespace {

using namespace game;
using game::test::HandRig;

struct RecordingLan : LanStep {
  std::vector<std::string> changes;
  void SendBlockChange(int32_t x, int32_t y, int32_t z, uint8_t b) override {
    changes.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ":" + std::to_string(b));
  }
};

struct BlastRig : HandRig {
  RecordingLan lan;
  BlastRig() {
    S().experience.level = 1;
    BuildHeroStats(S());
    StartCombat(S());
    StartEffects(S());
    StartDebris(S());
    StartBlasts(S());
    S().lanStep = &lan;
  }
  ~BlastRig() {
    ReleaseDebris(S());
    ReleaseEffects(S());
  }
  CombatStats& Hero() { return S().heroStats.derived.combat; }
  void Put(int32_t x, int32_t y, int32_t z, uint8_t id) { W().EditBlock(x, y, z, id, device); }
  int32_t AddBoar(const Vector3& feet) {
    if (defs.creatureTypes.empty()) {
      CreatureType boar;
      boar.id = "boar";
      boar.width = 0.8f;
      boar.height = 1.0f;
      defs.creatureTypes.push_back(boar);
      S().creatures.types = &defs.creatureTypes;
    }
    CreatureSystem& cs = S().creatures;
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.typeIndex = 0;
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = feet;
    c.body.position = feet;
    c.stats = ScaleCreatureStats(1, 0, cs.Rules(), 1000.0f, 0, 5, 0);
    return c.id;
  }
};

TEST(SessionBlasts, AnIcicleStruckInItsMiddleFallsWholeAndItsCellsGoToThePeers) {
  BlastRig rig;
  rig.Put(20, 80, 20, block::kIcicle);
  rig.Put(20, 79, 20, block::kIcicle);
  rig.Put(20, 78, 20, block::kIcicleTip);
  ASSERT_TRUE(DropStalactiteAndShare(rig.S(), 20, 79, 20));
  const std::vector<std::string> sent = {"20,80,20:0", "20,79,20:0", "20,78,20:0"};
  EXPECT_EQ(rig.lan.changes, sent);
  ASSERT_EQ(rig.S().debris.movingBlocks.columns.size(), 1u);
  const FallingColumn& column = rig.S().debris.movingBlocks.columns[0];
  ASSERT_EQ(column.blocks.size(), 3u);
  EXPECT_EQ(column.blocks.back(), block::kIcicleTip);
  EXPECT_FLOAT_EQ(column.position.y, 78.0f);
  for (int y = 78; y <= 80; ++y) EXPECT_EQ(rig.W().GetBlock(20, y, 20), block::kAir);
  // Air is no stalactite: nothing changes and nothing is sent.
  rig.lan.changes.clear();
  EXPECT_FALSE(DropStalactiteAndShare(rig.S(), 20, 79, 20));
  EXPECT_TRUE(rig.lan.changes.empty());
}

TEST(SessionBlasts, AnArrowThatSticksInAStalactiteBringsItDown) {
  BlastRig rig;
  SessionState& s = rig.S();
  rig.Put(18, 75, 16, block::kStalactiteStone);
  rig.Put(18, 74, 16, block::kStalactiteStoneTip);
  Shot stuck;
  stuck.position = Vector3{18.4f, 74.5f, 16.5f};
  stuck.stuck = 1;
  stuck.life = kStuckShotLife - 1.0f / 60.0f;  // struck a step ago
  Shot old = stuck;
  old.position = Vector3{30.5f, 74.5f, 16.5f};
  old.life = 5.0f;
  rig.Put(30, 74, 16, block::kIcicleTip);
  s.debris.localShots.shots = {stuck, old};
  DropStalactitesStruckByArrows(s);
  EXPECT_EQ(rig.W().GetBlock(18, 75, 16), block::kAir);
  EXPECT_EQ(rig.W().GetBlock(30, 74, 16), block::kIcicleTip);  // long stuck: nothing new
  EXPECT_EQ(rig.lan.changes.size(), 2u);
}

TEST(SessionBlasts, ARunHangingFromTheTopOfTheWorldFallsFromThere) {
  BlastRig rig;
  rig.Put(10, 191, 10, block::kStalactiteStone);
  rig.Put(10, 190, 10, block::kStalactiteStoneTip);
  ASSERT_TRUE(DropStalactiteAndShare(rig.S(), 10, 190, 10));
  EXPECT_EQ(rig.W().GetBlock(10, 191, 10), block::kAir);
  EXPECT_EQ(rig.S().debris.movingBlocks.columns[0].blocks.size(), 2u);
}

TEST(SessionBlasts, ABlastShakesLooseTheRunsInItsBox) {
  BlastRig rig;
  // One run within ceil(2) + 1 = 3 cells, one just beyond.
  rig.Put(13, 70, 16, block::kStalactiteLime);
  rig.Put(13, 69, 16, block::kStalactiteLimeTip);
  rig.Put(20, 70, 16, block::kStalactiteLimeTip);
  ReleaseStalactitesNear(rig.S(), Vector3{16.5f, 68.5f, 16.5f}, 2);
  EXPECT_EQ(rig.W().GetBlock(13, 70, 16), block::kAir);
  EXPECT_EQ(rig.W().GetBlock(20, 70, 16), block::kStalactiteLimeTip);
  EXPECT_EQ(rig.lan.changes.size(), 2u);
}

TEST(SessionBlasts, AMeteorHurtsTheHeroNearItAndOnlyTheHostDigs) {
  for (const bool guest : {false, true}) {
    BlastRig rig;
    SessionState& s = rig.S();
    rig.Hero().maxHealth = rig.Hero().health = 1000.0f;
    rig.Hero().armor = 0.0f;
    s.flags.isLanGuest = guest;
    s.time.simDtF = 0.05f;
    s.debris.meteorRules.cores.clear();
    // The impact 2 blocks beside the hero, inside the hit radius.
    ASSERT_LT(2.0f, s.debris.meteorRules.hitRadius);
    ASSERT_TRUE(s.debris.meteors.Spawn(Vector3{18.5f, 65.0f, 16.5f}, 1.5f, 0.5f));
    for (int i = 0; i < 12; ++i) AdvanceFallingThings(s);
    EXPECT_LT(rig.Hero().health, 1000.0f) << guest;
    EXPECT_LT(s.hero.body.push.x, 0.0f);  // thrown away from the impact
    EXPECT_GT(s.screens.hurtFlash, 0.0f);
    EXPECT_EQ(rig.W().GetBlock(18, 64, 16) == block::kAir, !guest);
    EXPECT_EQ(rig.lan.changes.empty(), guest);  // the host tells the peers of the crater
  }
}

// A meteor's damage grows by the combat rules' level growth for every level
// past the first: a level-1 meteor does exactly its base damage. Only an
// impact closer than the hit radius hurts.
TEST(SessionBlasts, AMeteorsDamageGrowsFromLevelOne) {
  struct Case {
    int32_t level;
    float distance;  // as a share of the hit radius
    float levelsPastFirst;
  };
  const Case cases[] = {{1, 0.5f, 0.0f}, {2, 0.5f, 1.0f}, {7, 0.5f, 6.0f}, {1, 0.999f, 0.0f}, {1, 1.0f, -1.0f}};
  for (const Case& k : cases) {
    BlastRig rig;
    SessionState& s = rig.S();
    rig.Hero().maxHealth = rig.Hero().health = 1000.0f;
    rig.Hero().armor = 0.0f;
    rig.Hero().level = k.level;  // same level as the meteor: no level difference
    const float growth = CombatRulesOf(s).levelGrowth;
    ASSERT_GT(growth, 0.0f);
    const float base = 50.0f, radius = 4.0f;
    s.hero.body.position = Vector3{16.5f, 65.0f, 16.5f};
    const Vector3 impact{16.5f + k.distance * radius, 65.0f, 16.5f};
    MeteorStrikesHero(s, impact, k.level, base, radius);
    const float expected = k.levelsPastFirst < 0.0f ? 0.0f : base * (1.0f + k.levelsPastFirst * growth);
    EXPECT_FLOAT_EQ(1000.0f - rig.Hero().health, expected) << "level " << k.level << " at " << k.distance;
  }
}

TEST(SessionBlasts, AColumnLandingOnTheHeroHurtsHimAndSaysSo) {
  BlastRig rig;
  SessionState& s = rig.S();
  rig.Hero().maxHealth = rig.Hero().health = 1000.0f;
  rig.Hero().armor = 0.0f;
  s.time.simDtF = 1.0f / 60.0f;
  for (int y = 72; y <= 75; ++y) rig.Put(16, y, 16, block::kIcicle);
  ASSERT_TRUE(DropStalactiteAndShare(s, 16, 72, 16));
  for (int i = 0; i < 300; ++i) AdvanceFallingThings(s);
  // Four blocks falling from 72 onto the grass top at 65: 7 blocks.
  const float expected = (7.0f * 6.0f + 18.0f) * (0.2f * 4.0f + 0.6f);
  EXPECT_NEAR(1000.0f - rig.Hero().health, expected, 0.01f);
  ASSERT_FALSE(s.hudMessages.empty());
  EXPECT_EQ(s.hudMessages.back().text, "¡Te ha caído una estalactita encima!");
}

TEST(SessionBlasts, TheEffectsCratersAndTheShotsGroundEffectsPassThroughTheDoors) {
  BlastRig rig;
  SessionState& s = rig.S();
  // A fireball's crater digs through the one explosion.
  ASSERT_TRUE(static_cast<bool>(s.effects.local.outlets.explode));
  s.effects.local.outlets.explode(&rig.W(), &rig.device, &s.debris.debris, Vector3{16.5f, 64.5f, 20.5f}, 1.0f);
  EXPECT_EQ(rig.W().GetBlock(16, 64, 20), block::kAir);
  s.effects.local.blastMarks.push_back(BlastMark{Vector3i{16, 64, 20}, 1.0f});
  std::vector<BlockExplosion> blasts;
  TakeEffectBlasts(s, blasts);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_TRUE(s.effects.local.blastMarks.empty());
  // A thorn-ring arrow's impact becomes a ground effect with its strength.
  s.debris.localShots.impacts.push_back(ShotImpact{Vector3{18, 65, 16}, Vector3{1, 0, 0}, 14, 8.0f});
  s.debris.localShots.impacts.push_back(ShotImpact{Vector3{18, 65, 16}, Vector3{1, 0, 0}, 0, 8.0f});
  std::vector<GroundEffectRequest> ground;
  TakeGroundEffects(s, ground);
  ASSERT_EQ(ground.size(), 1u);
  EXPECT_EQ(ground[0].kind, 14);
  EXPECT_FLOAT_EQ(ground[0].duration, 8.0f);
  EXPECT_FLOAT_EQ(s.effects.strengths[14], 8.0f);
  EXPECT_TRUE(s.debris.localShots.impacts.empty());
}

TEST(SessionBlasts, ZonesHurtThroughTheDoorAndTheirNumbersFloatUp) {
  BlastRig rig;
  SessionState& s = rig.S();
  s.app.creatureDefs->combat.lifesteal = 0.25f;
  const int32_t boar = rig.AddBoar(Vector3{20.0f, 65.0f, 16.0f});
  s.effects.strengths[10] = 720.0f;  // a shadow vortex: 12 a step at strength 1
  s.effects.zones.push_back(DamageZone{10, Vector3{20.0f, 65.0f, 16.0f}, 3.0f, 4.0f, 0, 1.0f, 0});
  const float heal = HurtInDamageZones(s);
  EXPECT_FLOAT_EQ(heal, 3.0f);
  CombatStats* stats = s.creatures.CombatStatsOf(boar);
  EXPECT_FLOAT_EQ(stats->maxHealth - stats->health, 12.0f);
  s.combat.damageNumbers.clear();
  for (int i = 0; i < 18; ++i) AgeStatusNumbers(s);
  ASSERT_EQ(s.combat.damageNumbers.size(), 1u);
  EXPECT_FLOAT_EQ(s.combat.damageNumbers[0].amount, 12.0f);
}

// --- The order of the step's second half, as the peers see it.

struct OrderLan : LanStep {
  std::vector<std::string> calls;
  void SendBlockChange(int32_t, int32_t, int32_t, uint8_t b) override {
    calls.push_back("block change " + std::to_string(b));
  }
  void SendGroundEffect(const GroundEffectRequest&) override { calls.push_back("send ground"); }
  void SendGuestHitReports(SessionState&) override { calls.push_back("hit reports"); }
};

// A creature's blast, a fireball's crater, a bomb's, a shot's ground ring
// and a guest's hit reports, all in one step: each reaches the peers at
// its place in the step, and the zones' healing comes after the zones.
TEST(StepSecondHalf, RunsEveryPartInItsFixedOrder) {
  BlastRig rig;
  SessionState& s = rig.S();
  OrderLan lan;
  s.lanStep = &lan;
  s.flags.isLanGuest = true;
  s.heroVitals.explosionDamage = 10.0f;
  s.creatures.blastRequests.push_back(CreatureBlast{Vector3{16.2f, 70.7f, 16.9f}, 2.0f});  // 4
  s.effects.local.SpawnEffect(1, Vector3{10.5f, 65.3f, 16.5f}, Vector3{10.5f, 55.0f, 16.5f}, &s.creatures, 40.0f,
                              2.0f);  // 8: a fireball's crater
  s.debris.debris.bombs.push_back(ThrownBomb{Vector3{22.5f, 65.05f, 16.5f}, Vector3{0, -5, 0}, 3.0f, 4.0f, 1});  // 8
  AddShot(s.debris.localShots, Vector3{16.5f, 65.3f, 22.5f}, Vector3{0, -1, 0}, 1, 7, 40.0f, 0.0f, 0.0f, 3.0f);  // 10
  s.app.creatureDefs->combat.lifesteal = 0.25f;
  rig.AddBoar(Vector3{16.5f, 65.0f, 10.5f});
  s.effects.strengths[10] = 720.0f;
  s.effects.local.SpawnEmitterEffect(10, s.world.world.get(), Vector3{16.5f, 65.0f, 10.5f}, Vector3{1, 0, 0}, 1.0f);
  rig.Hero().health = 10.0f;
  StepSecondHalf(s);
  const std::vector<std::string> expected = {"block change 20", "block change 20", "block change 30", "send ground",
                                             "hit reports"};
  EXPECT_EQ(lan.calls, expected);
  EXPECT_FLOAT_EQ(s.heroVitals.groundEffectStrength[7], 3.0f);
  EXPECT_GT(rig.Hero().health, 10.0f);  // the zones' healing
  EXPECT_TRUE(s.creatures.blastRequests.empty());
}

// Without critters no fish or small animal is looked after, and a dead
// hero in a zone that heals is not healed.
TEST(StepSecondHalf, NoCrittersNoFishAndADeadHeroIsNotHealed) {
  BlastRig rig;
  SessionState& s = rig.S();
  rig.settings.settings.critters = 0;
  s.life.fauna.density = s.life.fish.density = -1.0f;  // only the life's own step writes them
  s.app.creatureDefs->combat.lifesteal = 0.25f;
  rig.AddBoar(Vector3{16.5f, 65.0f, 10.5f});
  s.effects.strengths[10] = 720.0f;
  s.effects.local.SpawnEmitterEffect(10, s.world.world.get(), Vector3{16.5f, 65.0f, 10.5f}, Vector3{1, 0, 0}, 1.0f);
  s.flags.dead = true;
  rig.Hero().health = 0.0f;
  StepSecondHalf(s);
  EXPECT_FLOAT_EQ(s.life.fish.density, -1.0f);
  EXPECT_FLOAT_EQ(s.life.fauna.density, -1.0f);
  EXPECT_FLOAT_EQ(rig.Hero().health, 0.0f);
}

}  // namespace
