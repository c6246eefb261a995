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
  HitRig() {
    hide = AddItem("hide");
    CreatureType boar;
    boar.id = "boar";
    boar.width = 0.8f;
    boar.height = 1.0f;
    boar.loot.push_back({hide, 1, 1, 1.0f});
    defs.creatureTypes.push_back(boar);
    S().creatures.types = &defs.creatureTypes;
    S().creatures.creatures.reserve(4);
    StartCombat(S());
  }
  int32_t AddBoar(Vector3 at, float health) {
    CreatureSystem& cs = S().creatures;
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = at;
    c.stats = ScaleCreatureStats(1, 0, defs.combat, health, 0, 5, 0);
    return c.id;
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

}  // namespace
}  // namespace game::test
