// The hero's statistics in the session, his vitals in the fixed step and
// the blows of creatures on him.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hand_fixture.h"
#include "core/vector_math.h"
#include "session/world/step_second_half.h"
#include "session/world/vitals_hero.h"
#include "session/world/vitals_step.h"

namespace game {
namespace {

using test::HandRig;

// Registers a one-off chest, offhand or other equipment item and returns the id it got, which is
// what an inventory slot stores. The same string serves as id and name, and stats not set here
// keep their ItemDef defaults.
uint16_t AddArmour(HandRig& rig, const char* id, EquipSlot slot, float armour, float health) {
  ItemDef def;
  def.id = id;
  def.name = id;
  def.category = static_cast<uint8_t>(ItemCategory::Equipment);
  def.equipSlot = static_cast<uint8_t>(slot);
  def.equipStats.armor = armour;
  def.equipStats.health = health;
  return rig.Items().Add(std::move(def));
}

// The file's base and the worn piece add up: 40 + 10 health and 2 + 5 armour. A build starts the
// hero at full health and mana.
TEST(HeroStats, BuiltFromTheStatsFileAndTheWornEquipment) {
  HandRig rig;
  rig.defs.playerStats.health = 40.0f;
  rig.defs.playerStats.armor = 2.0f;
  const uint16_t chest = AddArmour(rig, "peto", EquipSlot::Chest, 5.0f, 10.0f);
  rig.S().inventory.equipment[static_cast<uint32_t>(EquipPosition::Chest)] = ItemStack{};
  rig.S().inventory.equipment[static_cast<uint32_t>(EquipPosition::Chest)].id = chest;
  rig.S().inventory.equipment[static_cast<uint32_t>(EquipPosition::Chest)].count = 1;
  rig.S().experience.level = 1;
  BuildHeroStats(rig.S());

  const SessionHeroStats& h = rig.S().heroStats;
  ASSERT_TRUE(h.built);
  EXPECT_FLOAT_EQ(h.derived.combat.maxHealth, 50.0f);
  EXPECT_FLOAT_EQ(h.derived.combat.health, 50.0f);
  EXPECT_FLOAT_EQ(h.derived.combat.armor, 7.0f);
  // Compares addresses, so the built rules must point at the fixture's own combat definitions and
  // not at a copy.
  EXPECT_EQ(h.rules.combat, &rig.defs.combat);
  EXPECT_GT(rig.S().vitals.maxMana, 0.0f);
  EXPECT_FLOAT_EQ(rig.S().vitals.mana, rig.S().vitals.maxMana);

  // Taking the chest off keeps the share of health the hero had.
  rig.S().heroStats.derived.combat.health = 25.0f;
  rig.S().inventory.equipment[static_cast<uint32_t>(EquipPosition::Chest)] = ItemStack{};
  // Changing a slot does not touch the derived stats by itself; the refresh recomputes them.
  // Health was 25 of 50, so half of the new maximum of 40 is 20.
  RefreshHeroStats(rig.S());
  EXPECT_FLOAT_EQ(h.derived.combat.maxHealth, 40.0f);
  EXPECT_FLOAT_EQ(h.derived.combat.health, 20.0f);
  EXPECT_FLOAT_EQ(h.derived.combat.armor, 2.0f);
}

TEST(HeroStats, WithoutCreatureRulesNothingIsBuilt) {
  HandRig rig;
  rig.app.creatureDefs = nullptr;
  BuildHeroStats(rig.S());
  EXPECT_FALSE(rig.S().heroStats.built);
  // The refresh must not build by a side door: with no creature definitions it leaves the stats
  // unbuilt too.
  RefreshHeroStats(rig.S());
  EXPECT_FALSE(rig.S().heroStats.built);
}

TEST(HeroStats, TheRespawnHealsAndGivesAGrace) {
  HandRig rig;
  BuildHeroStats(rig.S());
  // A reference into the session, so the expectations after the revival read the live values.
  CombatStats& c = rig.S().heroStats.derived.combat;
  c.health = 0.0f;
  c.dotSeconds = 3.0f;
  rig.S().heroVitals.air = 0.0f;
  rig.S().heroVitals.drownSeconds = 2.5f;
  ReviveHeroVitals(rig.S());
  EXPECT_FLOAT_EQ(c.health, c.maxHealth);
  EXPECT_FLOAT_EQ(c.dotSeconds, 0.0f);
  EXPECT_FLOAT_EQ(c.invulnerable, rig.defs.combat.respawnGrace);
  EXPECT_FLOAT_EQ(rig.S().heroVitals.air, 30.0f);
  EXPECT_FLOAT_EQ(rig.S().heroVitals.drownSeconds, 0.0f);
}

// --- Vitals in the fixed step.

struct VitalsRig : HandRig {
  // The level is set before the build that reads the session. Noon lies outside the night hours,
  // so the night trait stays out of tests that do not set the clock themselves.
  VitalsRig() {
    S().experience.level = 1;
    BuildHeroStats(S());
    S().clock.hours = 12.0f;
  }
  CombatStats& Hero() { return S().heroStats.derived.combat; }
  void Put(int32_t x, int32_t y, int32_t z, uint8_t id) { W().EditBlock(x, y, z, id, device); }
  // Water from the ground up to y 70 over the hero's column.
  void Flood(int32_t from = 65) {
    // The column at x 16, z 16 holds the hero's eye at 16.5, 16.5. A start above 70 places
    // nothing.
    for (int32_t y = from; y <= 70; ++y) Put(16, y, 16, block::kWater);
  }
  // Sixty steps make one second of game time.
  void Steps(int32_t n) {
    for (int32_t i = 0; i < n; ++i) StepVitals(S());
  }
};

TEST(Vitals, HardLandingsHurtByResistanceAndNeverIntoWater) {
  struct Case {
    float resist;
    float speed;
    float submersion;
    float expectedShare;  // of the raw damage
  };
  // At speed 20 the raw damage is 1000 * 0.05 * (20 - 13) = 350. Half resistance leaves 175, and
  // resistance of 1 or more still leaves a tenth, 35. Even slight submersion cancels the fall, 13
  // is the last harmless speed, and speeds that are not finite do no damage.
  const Case cases[] = {
      {0.0f, 20.0f, 0.0f, 1.0f},  {0.5f, 20.0f, 0.0f, 0.5f}, {1.0f, 20.0f, 0.0f, 0.1f},    {3.0f, 20.0f, 0.0f, 0.1f},
      {0.0f, 20.0f, 0.05f, 0.0f}, {0.0f, 13.0f, 0.0f, 0.0f}, {0.0f, INFINITY, 0.0f, 0.0f}, {0.0f, NAN, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    VitalsRig rig;
    // With 1000 health the worst case, 350, cannot kill, so the lost health shows the whole
    // damage.
    rig.Hero().maxHealth = rig.Hero().health = 1000.0f;
    rig.S().heroStats.derived.skills.values[kSkillFallResist] = c.resist;
    rig.S().hero.body.landingSpeed = c.speed;
    rig.S().hero.body.submersion = c.submersion;
    rig.Steps(1);
    // The finite check keeps the expectation usable: a share of 0 times infinity would be NaN,
    // which no comparison accepts.
    const float raw = std::isfinite(c.speed) ? 1000.0f * 0.05f * (c.speed - 13.0f) : 0.0f;
    EXPECT_NEAR(1000.0f - rig.Hero().health, c.expectedShare * raw, 0.01f) << c.resist << " " << c.speed;
  }
}

TEST(Vitals, BreathRunsOutUnderWaterDrownsAndRefillsAtTheSurface) {
  VitalsRig rig;
  rig.Hero().maxHealth = rig.Hero().health = 100.0f;
  rig.Flood();
  rig.S().heroVitals.air = 3.0f;  // as loaded: the first living step fills it
  rig.Steps(1);
  EXPECT_TRUE(rig.S().heroVitals.headUnderWater);
  EXPECT_FLOAT_EQ(rig.S().heroVitals.maxAir, 30.0f);
  // The same step first fills the 3 breath to 30 and then takes its own sixtieth of a second.
  EXPECT_NEAR(rig.S().heroVitals.air, 30.0f - 1.0f / 60.0f, 1e-4f);
  EXPECT_TRUE(rig.S().heroVitals.bubbleActive);
  rig.Steps(59);
  EXPECT_NEAR(rig.S().heroVitals.air, 29.0f, 1e-3f);
  // At zero breath: 15 % of the maximum for each whole second.
  rig.S().heroVitals.air = 0.0f;
  rig.Steps(59);
  EXPECT_FLOAT_EQ(rig.Hero().health, 100.0f);
  // The 59 steps before stop just short of a full second. Two more instead of one leave room for
  // rounding in the summed sixtieths, and are still far from the second bite.
  rig.Steps(2);
  EXPECT_NEAR(rig.Hero().health, 85.0f, 1e-3f);
  EXPECT_GT(rig.S().screens.hurtFlash, 0.0f);
  // Out of the water: 10 breath a second and the drowning clock stops.
  for (int32_t y = 65; y <= 70; ++y) rig.Put(16, y, 16, block::kAir);
  rig.Steps(60);
  EXPECT_FALSE(rig.S().heroVitals.headUnderWater);
  // Refilling starts from 0, so sixty steps at 10 a second give 10, well below the maximum.
  EXPECT_NEAR(rig.S().heroVitals.air, 10.0f, 1e-3f);
  EXPECT_FLOAT_EQ(rig.S().heroVitals.drownSeconds, 0.0f);
}

TEST(Vitals, BubbleCoralHelpsFromFewerThanTwentyFourLayersThroughWaterAlone) {
  // The eye stands in layer 66 (65 + 1.6).
  struct Case {
    int32_t coral;
    int32_t wall;  // a solid layer between, 0 for none
    bool breathes;
  };
  // Coral in layer 43 is 23 below the eye's layer 66 and helps; layer 42 is 24 below and does not.
  // The stone in layer 55 cuts off coral that would otherwise be near enough.
  const Case cases[] = {{43, 0, true}, {42, 0, false}, {50, 0, true}, {50, 55, false}};
  for (const Case& c : cases) {
    VitalsRig rig;
    for (int32_t y = c.coral + 1; y <= 70; ++y) rig.Put(16, y, 16, block::kWater);
    rig.Put(16, c.coral, 16, block::kBubbleCoral);
    // Placed after the water because it has to replace one of the water cells.
    if (c.wall != 0) rig.Put(16, c.wall, 16, block::kStone);
    EXPECT_EQ(BubblesUnderHead(rig.W(), Vector3{16.5f, 66.6f, 16.5f}), c.breathes) << c.coral << " " << c.wall;
    // This step uses up the first filling of the breath. Without it the 10 set next would be
    // overwritten with 30 and every case would seem to breathe.
    rig.Steps(1);
    rig.S().heroVitals.air = 10.0f;
    rig.Steps(1);
    // Bubbles restore the full 30 in a single step; without them the breath goes on falling from
    // 10.
    EXPECT_EQ(rig.S().heroVitals.air == 30.0f, c.breathes) << c.coral;
  }
}

TEST(Vitals, NightVigorHoldsFromEightInTheEveningUntilSix) {
  RaceDef race;
  race.id = "noctambulo";
  race.traits[kTraitNightVigor] = 0.5f;
  struct Case {
    float hour;
    float armour;
  };
  // Armour of 10 with a trait of 0.5 becomes 15 at night. The window takes in 20.0, leaves out 6.0
  // and runs across midnight.
  const Case cases[] = {{20.0f, 15.0f}, {19.99f, 10.0f}, {5.99f, 15.0f}, {6.0f, 10.0f}, {0.0f, 15.0f}};
  for (const Case& c : cases) {
    VitalsRig rig;
    rig.S().heroStats.derived.race = &race;
    rig.S().heroStats.derived.scaledBase.armor = 10.0f;
    rig.S().clock.hours = c.hour;
    rig.Steps(1);
    EXPECT_FLOAT_EQ(rig.Hero().armor, c.armour) << c.hour;
  }
  EXPECT_TRUE(IsNightHour(20.0f));
  EXPECT_FALSE(IsNightHour(6.0f));
}

TEST(Vitals, DamageOverTimeEndsWithItsTimerAndDeathSetsDead) {
  VitalsRig rig;
  rig.Hero().maxHealth = rig.Hero().health = 100.0f;
  rig.Hero().dotSeconds = 0.01f;
  rig.Hero().dotDps = 60.0f;
  rig.Hero().dotKind = DamageKind::Fire;
  rig.Steps(1);
  // Only the time left on the timer counts, not the whole step: 60 * 0.01 = 0.6 damage, where a
  // full sixtieth would have cost 1.
  EXPECT_NEAR(rig.Hero().health, 99.4f, 1e-4f);
  EXPECT_FLOAT_EQ(rig.Hero().dotSeconds, 0.0f);
  EXPECT_FLOAT_EQ(rig.Hero().dotDps, 0.0f);

  rig.S().inventoryScreen.open = true;
  // Damage queued here is applied by the next vitals step, which also clears the queue. 500 is far
  // more than the 99.4 health left.
  rig.S().heroVitals.pendingDamage = 500.0f;
  rig.Steps(1);
  EXPECT_TRUE(rig.S().flags.dead);
  EXPECT_FALSE(rig.S().inventoryScreen.open);
  EXPECT_FLOAT_EQ(rig.S().heroVitals.pendingDamage, 0.0f);
  EXPECT_FALSE(rig.S().heroVitals.bubbleActive);
  // The dead hero's vitals stand still.
  rig.S().hero.body.landingSpeed = 40.0f;
  const float health = rig.Hero().health;
  // A living hero with 100 maximum health would take a raw 100 * 0.05 * 27 = 135 from this
  // landing.
  rig.Steps(1);
  EXPECT_FLOAT_EQ(rig.Hero().health, health);
}

// --- Creature blows on the hero.

struct VitalsPeerLan : LanStep {
  std::vector<PeerPosition> peers;
  std::vector<uint8_t> sentTo;
  bool IsHost() const override { return true; }
  void PeerPositions(std::vector<PeerPosition>& out) const override { out = peers; }
  // Keeps only the slot, since the tests ask who was sent a blow and how often.
  void SendDamageEvent(uint8_t slot, float, const Vector3&) override { sentTo.push_back(slot); }
};

// With no creature behind the id, the outcome rests on the damage and the point alone.
PlayerHitRequest Blow(float damage, const Vector3& point) {
  PlayerHitRequest b;
  b.attackerId = 999;  // no such creature
  b.damage = damage;
  b.point = point;
  return b;
}

TEST(CreatureBlows, AFullShieldBlocksWithSparksAndNoHurt) {
  VitalsRig rig;
  const uint16_t shield = rig.Items().Add([] {
    ItemDef d;
    d.id = "escudo";
    d.name = "Escudo";
    d.category = static_cast<uint8_t>(ItemCategory::Equipment);
    d.equipSlot = static_cast<uint8_t>(EquipSlot::Offhand);
    d.equipStats.block = 1.0f;
    d.equipStats.blockArc = 90.0f;
    return d;
  }());
  ItemStack& off = rig.S().inventory.equipment[static_cast<uint32_t>(EquipPosition::Offhand)];
  off.id = shield;
  off.count = 1;
  // Resolves the worn item into the derived shield pointer, which the check below needs before any
  // blow can be blocked.
  RefreshHeroStats(rig.S());
  ASSERT_NE(rig.S().heroStats.derived.equipment.shield, nullptr);
  const std::vector<DebrisParticle>& sparks = rig.S().debris.debris.particles;
  rig.S().combat.blocking = true;
  rig.S().view.camera.yaw = 0.0f;
  rig.S().view.camera.pitch = 0.0f;
  const Vector3 look = DirectionFromYawPitch(0.0f, 0.0f);
  const Vector3 p = rig.S().hero.body.position;
  const float health = rig.Hero().health;
  // The point lies two blocks along the look, in the middle of the 90 degree arc, and a block of
  // 1.0 takes the whole damage.
  rig.S().creatures.hitRequests.push_back(Blow(10.0f, Vector3{p.x + 2 * look.x, p.y + 1, p.z + 2 * look.z}));
  LandCreatureBlows(rig.S());
  EXPECT_FLOAT_EQ(rig.Hero().health, health);
  ASSERT_EQ(sparks.size(), 18u);
  EXPECT_EQ(sparks[0].block, 51);
  EXPECT_EQ(sparks[5].block, 42);
  EXPECT_EQ(sparks[3].block, 6);
  EXPECT_EQ(sparks[1].block, 40);
  EXPECT_FLOAT_EQ(rig.S().screens.hurtFlash, 0.0f);
  EXPECT_TRUE(rig.S().creatures.hitRequests.empty());

  // From behind the shield does not help.
  rig.S().creatures.hitRequests.push_back(Blow(10.0f, Vector3{p.x - 2 * look.x, p.y + 1, p.z - 2 * look.z}));
  LandCreatureBlows(rig.S());
  EXPECT_LT(rig.Hero().health, health);
  EXPECT_FLOAT_EQ(rig.S().screens.hurtFlash, kHurtFlashSeconds);
}

TEST(CreatureBlows, TheShieldCoversItsArcAndABlowAtTheHerosOwnPlace) {
  const Vector3 hero{0, 0, 0};
  const Vector3 north{0, 0, 1};
  EXPECT_TRUE(ShieldCovers(north, hero, Vector3{0, 5, 0}, 10.0f));  // straight above
  EXPECT_TRUE(ShieldCovers(north, hero, Vector3{0, 0, 3}, 10.0f));
  // The arc is the full width, half to each side. The point 1, 1 is 45 degrees off and just inside
  // 90; 1.01 is slightly more and falls out.
  EXPECT_TRUE(ShieldCovers(north, hero, Vector3{1, 0, 1}, 90.0f));
  EXPECT_FALSE(ShieldCovers(north, hero, Vector3{1.01f, 0, 1}, 90.0f));
  EXPECT_FALSE(ShieldCovers(north, hero, Vector3{0, 0, -3}, 180.0f));
  EXPECT_TRUE(ShieldCovers(Vector3{0, 1, 0}, hero, Vector3{0, 0, -3}, 10.0f));  // looking straight up
}

TEST(CreatureBlows, ABlowThatKillsVoidsTheRestOfTheStep) {
  VitalsRig rig;
  rig.Hero().health = 5.0f;
  const Vector3 p = rig.S().hero.body.position;
  rig.S().creatures.hitRequests.push_back(Blow(100.0f, Vector3{p.x + 1, p.y, p.z}));
  rig.S().creatures.hitRequests.push_back(Blow(100.0f, Vector3{p.x + 1, p.y, p.z}));
  LandCreatureBlows(rig.S());
  EXPECT_TRUE(rig.S().flags.dead);
  // The first blow kills, so the second is never counted as landed, yet it leaves the queue with
  // the first.
  EXPECT_EQ(rig.S().heroVitals.blowsLanded, 1u);
  EXPECT_TRUE(rig.S().creatures.hitRequests.empty());
  EXPECT_FLOAT_EQ(rig.S().screens.deathScreenTime, 0.0f);
}

TEST(CreatureBlows, AHostHandsABlowToAGuestNearerThanFourBlocks) {
  struct Case {
    float guestDistance;
    bool forwarded;
  };
  const Case cases[] = {{3.0f, true}, {4.0f, false}, {3.99f, true}};
  for (const Case& c : cases) {
    VitalsRig rig;
    VitalsPeerLan lan;
    rig.S().lanStep = &lan;
    const Vector3 p = rig.S().hero.body.position;
    const Vector3 point{p.x + 5.0f, p.y, p.z};  // the host stands 5 away
    // The guest is put 7 higher on purpose: only the horizontal distance counts, or even the case
    // of 3 would be out of reach. Exactly 4 is already too far.
    lan.peers.push_back(PeerPosition{3, Vector3{point.x, point.y + 7.0f, point.z + c.guestDistance}});
    const float health = rig.Hero().health;
    rig.S().creatures.hitRequests.push_back(Blow(4.0f, point));
    LandCreatureBlows(rig.S());
    EXPECT_EQ(lan.sentTo.size(), c.forwarded ? 1u : 0u) << c.guestDistance;
    if (c.forwarded) {
      EXPECT_EQ(lan.sentTo[0], 3);
    }
    // A forwarded blow leaves the host unhurt. One that finds no guest lands on the host, even
    // from 5 blocks away.
    EXPECT_EQ(rig.Hero().health == health, c.forwarded) << c.guestDistance;
  }
}

TEST(Explosions, HeardAsFarAsTheirPowerAndSentAsAByte) {
  EXPECT_FLOAT_EQ(ExplosionRange(30.0f), 360.0f);
  // Range is not simply proportional to power: at the rate of the line above, 2 would give only
  // 24.
  EXPECT_FLOAT_EQ(ExplosionRange(2.0f), 40.0f);
  EXPECT_EQ(ExplosionByte(30.0f), 255);
  // Tenths of power, cut and not rounded: 25.7 becomes 25. A power of 30 would be 300 and stops at
  // 255, and negative power gives 0.
  EXPECT_EQ(ExplosionByte(2.57f), 25);
  EXPECT_EQ(ExplosionByte(-1.0f), 0);
}

}  // namespace
}  // namespace game
