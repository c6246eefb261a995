// The left button's attacks on the flat test world: the fist's reach
// against the hand's, a weapon's blows into a kill, a gun's crater that
// spares chests and water, the staff's charge and its spell strengths, a
// shield, a thrown flare, and a click held from a closed panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "creatures/creature_system.h"
#include "hand_fixture.h"
#include "session/actions/hand_actions.h"
#include "session/combat/attacks.h"
#include "session/combat/combat_start.h"
#include "session/world/effects_step.h"
#include "creatures/explosions.h"

namespace game::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct AttackRig : HandRig {
  int arrows = 0, flares = 0, fizzles = 0, flashes = 0;
  std::vector<float> charges;
  std::vector<Vector3> flareVelocities;

  AttackRig() {
    CreatureType boar;
    boar.id = "boar";
    boar.width = 0.8f;
    boar.height = 1.0f;
    boar.temper = static_cast<uint8_t>(CreatureTemper::Hostile);
    defs.creatureTypes.push_back(boar);
    S().creatures.types = &defs.creatureTypes;
    S().creatures.creatures.reserve(8);
    S().time.frameDt = kFrame;
    S().time.frameDtF = static_cast<float>(kFrame);
    StartCombat(S());
    StartEffects(S());
  }
  ~AttackRig() { ReleaseEffects(S()); }
  // What the hand sent out this frame, taken from the systems it went to:
  // arrows, thrown flares, a fizzle's six sparks, a released charge's
  // flash and the charged spells by their strength.
  void TakeWhatTheHandSent() {
    SessionState& s = S();
    arrows += static_cast<int>(s.debris.localShots.shots.size());
    s.debris.localShots.shots.clear();
    for (const ThrownFlare& f : s.debris.movingBlocks.thrownFlares) {
      ++flares;
      flareVelocities.push_back(f.velocity);
    }
    s.debris.movingBlocks.thrownFlares.clear();
    EffectsSystem& fx = s.effects.local;
    const auto sparks = std::count_if(fx.particles.begin(), fx.particles.end(),
                                      [](const EffectParticle& p) { return p.kind == particle::kEmber; });
    fizzles += static_cast<int>(sparks / 6);
    fx.particles.clear();
    flashes += static_cast<int>(fx.lightPulses.size());
    fx.lightPulses.clear();
    for (const Emitter& e : fx.emitters) charges.push_back(e.strength);
    fx.emitters.clear();
  }
  // A creature floating at eye height whose near face lies `ahead` blocks
  // in front of the eyes (the hero looks along +z).
  int32_t BoarAhead(float ahead, float health = 30.0f) {
    CreatureSystem& cs = S().creatures;
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = Vector3{16.5f, 66.1f, 16.5f + ahead + 0.4f};
    c.stats = ScaleCreatureStats(1, 0, defs.combat, health, 0, 5, 0);
    return c.id;
  }
  float HealthOf(int32_t id) { return S().creatures.CombatStatsOf(id) ? S().creatures.CombatStatsOf(id)->health : 0; }
  uint16_t AddWeapon(const std::string& id, WeaponType type, float damage, float cooldown = 0.5f) {
    ItemDef def;
    def.id = id;
    def.name = id;
    def.category = static_cast<uint8_t>(ItemCategory::Weapon);
    def.weaponType = static_cast<uint8_t>(type);
    def.damage = damage;
    def.cooldown = cooldown;
    return content.items.Add(std::move(def));
  }
  // One frame of the hand: the buttons as given, then the timers run.
  void Frame(bool left, bool right = false) {
    window.leftDown = left;
    window.rightDown = right;
    RunHandActions(S());
    TakeWhatTheHandSent();
  }
};

TEST(Attacks, TheFistReachesFartherThanTheHandOnBlocks) {
  struct Case {
    float ahead;
    bool punched;
  };
  for (const Case k : {Case{5.8f, true}, Case{5.95f, true}, Case{6.2f, false}}) {
    AttackRig rig;
    const int32_t id = rig.BoarAhead(k.ahead);
    rig.Frame(true);
    EXPECT_EQ(rig.HealthOf(id) < 30.0f, k.punched) << k.ahead;
    EXPECT_EQ(rig.S().hand.mineCooldown > 0.0f, k.punched) << k.ahead;
  }
  // A block as far as a punched creature is out of the hand's reach.
  AttackRig rig;
  rig.S().view.eyePosition = Vector3{16.5f, 66.6f, 16.2f};
  rig.S().view.camera.SetPosition(rig.S().view.eyePosition);
  rig.W().EditBlock(16, 66, 22, block::kStone, rig.device);  // its face 5.8 ahead
  rig.Frame(true);
  EXPECT_EQ(rig.S().hand.mine.hits, 0u);
  EXPECT_EQ(rig.S().hand.mineCooldown, 0.0f);
  EXPECT_EQ(rig.W().GetBlock(16, 66, 22), block::kStone);
}

TEST(Attacks, AWallShieldsACreatureFromTheFist) {
  AttackRig rig;
  const int32_t id = rig.BoarAhead(4.0f);
  rig.W().EditBlock(16, 66, 19, block::kStone, rig.device);  // 2.5 ahead
  rig.Frame(true);
  EXPECT_FLOAT_EQ(rig.HealthOf(id), 30.0f);
}

TEST(Attacks, ASwordKillsInBlowsSpacedByItsCooldown) {
  AttackRig rig;
  SessionState& s = rig.S();
  const uint16_t sword = rig.AddWeapon("sword", WeaponType::Melee, 11.0f, 0.5f);
  rig.content.items.items[sword].reach = 2.5f;
  rig.Hold(sword);
  const int32_t id = rig.BoarAhead(1.0f, 30.0f);
  int frames = 0;
  while (rig.HealthOf(id) > 0.0f && frames < 600) {
    rig.Frame(true);
    ++frames;
  }
  ASSERT_EQ(s.combat.killList.size(), 1u);
  EXPECT_EQ(s.combat.killList[0].target, static_cast<uint32_t>(id));
  EXPECT_EQ(s.combat.damageNumbers.size(), 3u);  // 11 + 11 + 11 against 30
  EXPECT_GE(frames, 61);                         // two cooldowns of 0.5 s between the blows
  EXPECT_TRUE(s.hero.attackedThisFrame);
  EXPECT_EQ(s.combat.feedback.lastTarget, static_cast<uint32_t>(id));
  EXPECT_GT(s.view.shakeTime, 0.0f);
}

TEST(Attacks, AGunsCraterSparesChestsGatesAndWater) {
  AttackRig rig;
  SessionState& s = rig.S();
  const uint16_t gun = rig.AddWeapon("rifle", WeaponType::Hitscan, 10.0f);
  rig.content.items.items[gun].craterRadius = 1.0f;
  rig.Hold(gun);
  s.view.camera.pitch = 1.5707f;  // straight down at (16, 64, 16)
  rig.W().EditBlock(17, 64, 16, block::kChest, rig.device);
  rig.W().EditBlock(15, 64, 16, block::kWater, rig.device);
  rig.W().EditBlock(16, 64, 17, block::kLockedGate, rig.device);
  rig.Frame(true);
  EXPECT_EQ(rig.W().GetBlock(16, 64, 16), block::kAir);
  EXPECT_EQ(rig.W().GetBlock(16, 63, 16), block::kAir);
  EXPECT_NE(rig.W().GetBlock(16, 63, 15), block::kAir);  // a sphere: the box's corners stay
  EXPECT_EQ(rig.W().GetBlock(17, 64, 16), block::kChest);
  EXPECT_EQ(rig.W().GetBlock(15, 64, 16), block::kWater);
  EXPECT_EQ(rig.W().GetBlock(16, 64, 17), block::kLockedGate);
  EXPECT_NE(rig.W().GetBlock(16, 62, 16), block::kAir);  // radius 1 goes one cell deep
  EXPECT_TRUE(ExplosionKeeps(block::kFurniture));
  EXPECT_TRUE(ExplosionKeeps(block::kFurnitureLight));
}

TEST(Attacks, AStaffsChargeFizzlesBelowAFifthAndCastsFullAfterItsTime) {
  struct Case {
    int frames;
    bool cast;
    float charge;
  };
  const Case cases[] = {{12, false, 0}, {14, false, 0}, {15, true, 15.0f / 72.0f}, {72, true, 1.0f}, {90, true, 1.0f}};
  for (const Case& k : cases) {
    AttackRig rig;
    SessionState& s = rig.S();
    const uint16_t staff = rig.AddWeapon("storm_staff", WeaponType::Staff, 8.0f);
    ItemDef& def = rig.content.items.items[staff];
    def.secondarySpell = 6;
    def.secondaryDamage = 20.0f;
    rig.Hold(staff);
    for (int i = 0; i < k.frames; ++i) rig.Frame(false, true);
    EXPECT_TRUE(s.combat.staffCharging);
    rig.Frame(false, false);
    EXPECT_FALSE(s.combat.staffCharging);
    EXPECT_EQ(s.combat.staffCharge, 0.0f);
    EXPECT_EQ(rig.fizzles, k.cast ? 0 : 1) << k.frames;
    EXPECT_EQ(rig.flashes, k.cast ? 1 : 0) << k.frames;
    ASSERT_EQ(rig.charges.size(), k.cast ? 1u : 0u) << k.frames;
    if (!k.cast) continue;
    EXPECT_NEAR(rig.charges[0], k.charge, 1e-6f) << k.frames;
    if (k.frames >= 72) {
      EXPECT_EQ(rig.charges[0], 1.0f);
    }
    // The charged spell's strength comes from the staff's secondary damage.
    EXPECT_FLOAT_EQ(s.combat.spellDamage[6], 20.0f);
  }
}

TEST(Attacks, AStaffsPrimaryCastSetsItsSpellsStrength) {
  AttackRig rig;
  SessionState& s = rig.S();
  const uint16_t staff = rig.AddWeapon("fire_staff", WeaponType::Staff, 9.0f);
  rig.content.items.items[staff].primarySpell = 1;
  rig.Hold(staff);
  rig.Frame(true);
  const std::vector<MovingEffect>& cast = s.effects.local.movingEffects;
  const int casts = static_cast<int>(cast.size());
  const float dealt = s.effects.strengths[1];
  for (const MovingEffect& spell : cast) EXPECT_EQ(spell.kind, 1);
  EXPECT_EQ(casts, 1);
  EXPECT_FLOAT_EQ(dealt, 9.0f);
  EXPECT_FLOAT_EQ(s.combat.spellDamage[1], 9.0f);
  EXPECT_GT(s.combat.weaponCooldown, 0.0f);
}

TEST(Attacks, ARaisedShieldBlocksAndTheLeftButtonDoesNothing) {
  AttackRig rig;
  SessionState& s = rig.S();
  ItemDef shield;
  shield.id = "shield";
  shield.name = "shield";
  shield.equipStats.block = 0.6f;
  const uint16_t id = rig.content.items.Add(std::move(shield));
  s.inventory.equipment[8].id = id;
  s.inventory.equipment[8].count = 1;
  rig.Hold(rig.AddWeapon("bow", WeaponType::Bow, 5.0f));
  rig.Frame(true, true);
  EXPECT_TRUE(s.combat.blocking);
  EXPECT_FALSE(s.combat.attacking);
  EXPECT_EQ(rig.arrows, 0);
  rig.Frame(true, false);
  EXPECT_FALSE(s.combat.blocking);
  EXPECT_EQ(rig.arrows, 1);
}

TEST(Attacks, FlaresAreThrownOneByOneAndUsedUp) {
  AttackRig rig;
  SessionState& s = rig.S();
  const uint16_t flare = rig.AddItem("flare");
  rig.Hold(flare, 17);
  for (int i = 0; i < 17 * 30; ++i) rig.Frame(true);
  EXPECT_EQ(rig.flares, 17);  // a flare's 0.4 s between throws: 17 in 8.5 s
  EXPECT_EQ(s.inventory.slots[0].count, 0);
  ASSERT_FALSE(rig.flareVelocities.empty());
  EXPECT_FLOAT_EQ(rig.flareVelocities[0].y, 3.0f);
  EXPECT_FLOAT_EQ(rig.flareVelocities[0].z, 12.0f);
  EXPECT_FALSE(s.hero.attackedThisFrame);
}

TEST(Attacks, AClickHeldFromAClosedPanelWaitsForTheNextPress) {
  AttackRig rig;
  SessionState& s = rig.S();
  rig.Hold(rig.AddWeapon("bow", WeaponType::Bow, 5.0f));
  s.hand.worldInteraction = false;  // the inventory holds the pointer
  rig.Frame(true);
  s.hand.worldInteraction = true;  // closed, the button still down
  for (int i = 0; i < 5; ++i) rig.Frame(true);
  EXPECT_EQ(rig.arrows, 0);
  rig.Frame(false);
  rig.Frame(true);
  EXPECT_EQ(rig.arrows, 1);
}

}  // namespace
}  // namespace game::test
