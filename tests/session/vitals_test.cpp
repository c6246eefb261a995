// The hero's statistics in the session, his vitals in the fixed step and
// the blows of creatures on him.

#include <gtest/gtest.h>

#include <cmath>

#include "hand_fixture.h"
#include "session/world/vitals_hero.h"

namespace game {
namespace {

using test::HandRig;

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
  EXPECT_EQ(h.rules.combat, &rig.defs.combat);
  EXPECT_GT(rig.S().vitals.maxMana, 0.0f);
  EXPECT_FLOAT_EQ(rig.S().vitals.mana, rig.S().vitals.maxMana);

  // Taking the chest off keeps the share of health the hero had.
  rig.S().heroStats.derived.combat.health = 25.0f;
  rig.S().inventory.equipment[static_cast<uint32_t>(EquipPosition::Chest)] = ItemStack{};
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
  RefreshHeroStats(rig.S());
  EXPECT_FALSE(rig.S().heroStats.built);
}

TEST(HeroStats, TheRespawnHealsAndGivesAGrace) {
  HandRig rig;
  BuildHeroStats(rig.S());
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

}  // namespace
}  // namespace game
