// Flames over what burns: where they stand, how big, and that the frame
// draws them with the effects and then lets them go.
#include <gtest/gtest.h>

#include <vector>

#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "session/draw/burning_flames.h"
#include "shipped_play.h"

namespace {

using namespace game;
using test::ShippedPlay;

void SetOnFire(CombatStats& stats, float seconds) {
  stats.dotKind = DamageKind::Fire;
  stats.dotSeconds = seconds;
  stats.dotDps = 0.0f;
}

// A creature 1.1 body heights plus a quarter block up; a horde unit the
// same with its smaller factor; a poisoned, a far and an untyped creature
// give nothing.
TEST(BurningFlames, OverCreaturesAndHordeUnitsInRange) {
  std::vector<CreatureType> types(1);
  types[0].width = 0.6f;
  types[0].height = 2.0f;
  CreatureSystem creatures;
  creatures.types = &types;
  creatures.creatures.reserve(8);
  auto add = [&](const Vector3& at, uint32_t type, DamageKind kind) {
    Creature& c = creatures.creatures[creatures.AppendCreature()];
    c.active = 1;
    c.typeIndex = type;
    c.scale = 1.5f;
    c.body.position = at;
    SetOnFire(c.stats, 3.0f);
    c.stats.dotKind = kind;
  };
  add(Vector3{1, 10, 1}, 0, DamageKind::Fire);
  add(Vector3{2, 10, 2}, 0, DamageKind::Poison);
  add(Vector3{70, 10, 0}, 0, DamageKind::Fire);  // beyond 64 blocks
  add(Vector3{3, 10, 3}, 7, DamageKind::Fire);   // no such type
  HordeUnit unit;
  unit.removed = 0;
  unit.position = Vector3{5, 20, 5};
  unit.width = 0.5f, unit.height = 1.0f;
  SetOnFire(unit.stats, 1.0f);
  creatures.hordes.units.push_back(unit);
  unit.removed = 1;
  creatures.hordes.units.push_back(unit);
  std::vector<MoteAnchor> out;
  AddCreatureFlames(creatures, types, Vector3{0, 10, 0}, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FLOAT_EQ(out[0].position.y, 10.0f + 1.1f * 3.0f + 0.25f);
  EXPECT_FLOAT_EQ(out[0].size, 0.32f * 3.0f);
  EXPECT_FLOAT_EQ(out[1].position.y, 20.0f + 1.1f + 0.25f);
  EXPECT_FLOAT_EQ(out[1].size, 0.28f);  // 0.22 of a one-block unit is less
}

// In play: a burning creature's flame is drawn in the frame (three motes of
// seven boxes) and consumed; the burning hero shows his only from behind.
TEST(BurningFlames, TheFrameDrawsThemWithTheEffects) {
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  ASSERT_TRUE(s.effects.started);
  ASSERT_TRUE(p.rig.Frame());
  const uint32_t before = s.effects.local.instancesDrawn;
  Creature& c = s.creatures.creatures[s.creatures.AppendCreature()];
  c.active = 1;
  c.typeIndex = 0;
  c.id = static_cast<int32_t>(s.creatures.nextId++);
  c.body.position = s.hero.body.position + Vector3{3.0f, 0.0f, 0.0f};
  c.stats = ScaleCreatureStats(1, 0, s.creatures.Rules(), 1000.0f, 0, 0, 0);
  SetOnFire(c.stats, 30.0f);
  ASSERT_TRUE(p.rig.Frame());
  EXPECT_EQ(s.effects.local.instancesDrawn, before + 21u);
  EXPECT_TRUE(s.effects.local.moteAnchors.empty());
  c.stats.dotSeconds = 0.0f;
  SetOnFire(s.heroStats.derived.combat, 30.0f);
  s.view.thirdPerson = false;
  ASSERT_TRUE(p.rig.Frame());
  EXPECT_EQ(s.effects.local.instancesDrawn, before);
  s.view.thirdPerson = true;
  ASSERT_TRUE(p.rig.Frame());
  EXPECT_EQ(s.effects.local.instancesDrawn, before + 21u);
}

}  // namespace
