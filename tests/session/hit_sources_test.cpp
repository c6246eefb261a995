// The session's hit contexts: built over the session's own creatures, lists
// and random state, so a blow of the hero leaves its kill, its number and
// the creature's loot where the rest of the frame finds them.
#include <gtest/gtest.h>

#include "hand_fixture.h"
#include "session/combat/combat_start.h"
#include "session/combat/hit_sources.h"

namespace game::test {
namespace {

struct HitRig : HandRig {
  uint16_t hide = 0;
  uint16_t ember = 0;
  HitRig() {
    hide = AddItem("hide");
    ember = AddItem("ember");
    CreatureType boar;
    boar.id = "boar";
    boar.width = 0.8f;
    boar.height = 1.0f;
    boar.loot.push_back({hide, 1, 1, 1.0f});
    defs.creatureTypes.push_back(boar);
    CreatureType wisp = boar;  // drops its ember one kill in two
    wisp.id = "wisp";
    wisp.loot = {{ember, 1, 1, 0.5f}};
    defs.creatureTypes.push_back(wisp);
    S().creatures.types = &defs.creatureTypes;
    S().creatures.creatures.reserve(4);
    StartCombat(S());
  }
  int32_t AddBoar(Vector3 at, float health, uint32_t type = 0) {
    CreatureSystem& cs = S().creatures;
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.active = 1;
    c.typeIndex = type;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = at;
    c.stats = ScaleCreatureStats(1, 0, defs.combat, health, 0, 5, 0);
    return c.id;
  }
  Creature& Of(int32_t id) { return *S().creatures.FindCreature(id); }
  // What lies on the ground of `item`, counted over every stack.
  int Lying(uint16_t item) {
    int n = 0;
    for (const GroundItem& g : S().groundItems.items)
      if (g.id == item) n += g.count;
    return n;
  }
  // `kills` wisps killed one after the other by the hero's blows.
  int EmbersFrom(int kills) {
    for (int i = 0; i < kills; ++i) {
      const int32_t id = AddBoar(Vector3{18.0f, 65.0f, 16.5f}, 6.0f, 1);
      HitContext c = MakeHitContext(S(), true);
      HitCreature(c, static_cast<uint32_t>(id), 20.0f, 1, DamageKind::Physical, S().hero.body.position);
    }
    return Lying(ember);
  }
};

TEST(SessionHits, AHeroBlowKillsIntoTheSessionsLists) {
  HitRig rig;
  SessionState& s = rig.S();
  s.randomState = 77;
  const int32_t id = rig.AddBoar(Vector3{18.0f, 65.0f, 16.5f}, 6.0f);
  HitContext c = MakeHitContext(s, true);
  EXPECT_EQ(c.random, &s.randomState);
  const HitResult r = HitCreature(c, static_cast<uint32_t>(id), 20.0f, 1, DamageKind::Physical, Vector3{});
  ASSERT_TRUE(r.killed);
  ASSERT_EQ(s.combat.killList.size(), 1u);
  EXPECT_EQ(s.combat.killList[0].target, static_cast<uint32_t>(id));
  ASSERT_EQ(s.combat.damageNumbers.size(), 1u);
  EXPECT_EQ(s.combat.damageNumbers[0].killed, 1);
  ASSERT_EQ(s.groundItems.items.size(), 1u);
  EXPECT_EQ(s.groundItems.items[0].stack.id, rig.hide);
  EXPECT_NE(s.randomState, 77u);  // the loot roll drew from the session's state
}

TEST(SessionHits, OnlyTheHerosOwnBlowsFloatNumbers) {
  HitRig rig;
  SessionState& s = rig.S();
  const int32_t id = rig.AddBoar(Vector3{18.0f, 65.0f, 16.5f}, 50.0f);
  HitContext c = MakeHitContext(s, false);
  HitCreature(c, static_cast<uint32_t>(id), 5.0f, 1, DamageKind::Physical, Vector3{});
  EXPECT_TRUE(s.combat.damageNumbers.empty());
  EXPECT_EQ(c.lastTarget, static_cast<uint32_t>(id));
  EXPECT_FALSE(static_cast<bool>(c.remoteHit));  // no LAN game: the hit is dealt here
}

// The hero's blow takes the creature's health, pushes it away from the hero
// and brings the held weapon's effects with it: a lifesteal blade heals by
// half of what it dealt.
TEST(SessionHits, TheHerosBlowHurtsPushesAwayAndCarriesTheHeldWeaponsEffects) {
  HitRig rig;
  SessionState& s = rig.S();
  ItemDef def;
  def.id = def.name = "blade";
  HitEffect steal;
  steal.kind = static_cast<uint8_t>(EffectKind::Lifesteal);
  steal.value = 0.5f;
  def.effects.push_back(steal);
  const uint16_t blade = rig.Items().Add(std::move(def));
  rig.Hold(blade);
  const int32_t id = rig.AddBoar(Vector3{18.0f, 65.0f, 16.5f}, 50.0f);
  HitContext c = MakeHitContext(s, true);
  const HitResult r = HitCreature(c, static_cast<uint32_t>(id), 10.0f, 1, DamageKind::Physical, s.hero.body.position);
  ASSERT_FALSE(r.killed);
  ASSERT_GT(r.dealt, 0.0f);
  EXPECT_FLOAT_EQ(rig.Of(id).stats.health, 50.0f - r.dealt);
  EXPECT_GT(rig.Of(id).knockback.x, 0.0f) << "the boar stands east of the hero";
  EXPECT_FLOAT_EQ(c.lifeStealGathered, 0.5f * r.dealt);
  // Without the blade in hand the same blow heals nothing.
  s.inventory.slots[s.inventory.selectedSlot] = ItemStack{};
  HitContext bare = MakeHitContext(s, true);
  HitCreature(bare, static_cast<uint32_t>(id), 10.0f, 1, DamageKind::Physical, s.hero.body.position);
  EXPECT_FLOAT_EQ(bare.lifeStealGathered, 0.0f);
}

// Under the Crimson Moon the items the uniques' rules name drop twice as
// often: an ember that drops one kill in two drops from every kill.
TEST(SessionHits, TheCrimsonMoonDoublesTheNamedLootOnTheGround) {
  HitRig plain;
  plain.S().randomState = 99;
  EXPECT_LT(plain.EmbersFrom(12), 12);
  HitRig moon;
  moon.S().randomState = 99;
  moon.S().sky.crimsonMoonUp = true;
  moon.S().uniques.rules.crimsonDoubleLoot = {moon.ember};
  EXPECT_EQ(moon.EmbersFrom(12), 12);
}

// The critical chance and damage the hero's gear gives him, the ones his
// inventory shows, are his blows': with a sure critical the blow deals the
// rules' multiplier plus his critical damage and floats a critical number.
TEST(SessionHits, TheHerosCriticalChanceAndDamageReachHisBlows) {
  struct Case {
    const char* what;
    float chance, damage;
    float factor;  // of the plain blow
  };
  const Case kCases[] = {{"no critical chance", 0.0f, 0.5f, 1.0f},
                         {"a sure critical", 1.0f, 0.0f, 1.5f},
                         {"a sure critical with half again of critical damage", 1.0f, 0.5f, 2.0f}};
  for (const Case& c : kCases) {
    HitRig rig;
    SessionState& s = rig.S();
    rig.defs.combat.critChanceMax = 1.0f;
    rig.defs.combat.critMultiplier = 1.5f;
    CombatStats& hero = s.heroStats.derived.combat;
    hero.critChance = c.chance;
    hero.critDamage = c.damage;
    const int32_t id = rig.AddBoar(Vector3{18.0f, 65.0f, 16.5f}, 500.0f);
    HitContext hit = MakeHitContext(s, true);
    const HitResult r = HitCreature(hit, static_cast<uint32_t>(id), 10.0f, 1, DamageKind::Physical, Vector3{});
    hero.critChance = 0.0f;
    HitContext plain = MakeHitContext(s, true);
    const HitResult p = HitCreature(plain, static_cast<uint32_t>(id), 10.0f, 1, DamageKind::Physical, Vector3{});
    ASSERT_GT(p.dealt, 0.0f) << c.what;
    EXPECT_FLOAT_EQ(r.dealt, c.factor * p.dealt) << c.what;
    ASSERT_EQ(s.combat.damageNumbers.size(), 2u) << c.what;
    EXPECT_EQ(s.combat.damageNumbers[0].crit, c.chance > 0.0f ? 1 : 0) << c.what;
    EXPECT_EQ(hit.critCount, c.chance > 0.0f ? 1 : 0) << c.what;
  }
}

// A context that rolls plain stacks (no loot callback) still leaves the
// kill's drop on the session's ground.
TEST(SessionHits, APlainDropLandsOnTheSessionsGround) {
  HitRig rig;
  SessionState& s = rig.S();
  const int32_t id = rig.AddBoar(Vector3{18.0f, 65.0f, 16.5f}, 6.0f);
  HitContext c = MakeHitContext(s, true);
  c.loot = nullptr;
  ASSERT_TRUE(HitCreature(c, static_cast<uint32_t>(id), 20.0f, 1, DamageKind::Physical, Vector3{}).killed);
  EXPECT_EQ(rig.Lying(rig.hide), 1);
}

}  // namespace
}  // namespace game::test
