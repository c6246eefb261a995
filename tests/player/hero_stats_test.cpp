/*
 * Checks how a hero's race, skill ranks, level and equipment combine into derived stats, and the
 * formulas that use them for mana, attacks, weapons and fishing. HeroFixture wires one set of
 * inputs that ApplyRaceAndModel and RefreshPlayerDerived read through pointers and turn into
 * HeroStats. The later tests skip that wiring and set the few fields a formula needs directly.
 * Expected values are written as products, so a changed rule shows which factor moved.
 */
#include "player/hero_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "player_items.h"

namespace {

using namespace testitems;

// Builds the smallest usable tree: one branch that refers to its node by index 0, so the node has
// to sit first in the list. The effect's value is per rank, up to 5 ranks.
game::SkillTree OneNodeTree(const char* race, uint32_t effect, float value) {
  game::SkillTree tree;
  tree.race = race;
  game::SkillNode node;
  node.id = "n";
  node.maxRank = 5;
  node.effects[effect] = value;
  tree.nodes.push_back(node);
  game::SkillBranch branch;
  branch.nodes = {0};
  tree.branches.push_back(branch);
  return tree;
}

// The rules and inputs hold pointers to the fixture's own members, so a copy would still read the
// original's data. Create it in place and keep it alive while they are in use.
struct HeroFixture {
  game::ItemRegistry items = Registry();
  game::CombatRules combat;
  game::HeroStatRules rules;
  std::vector<game::RaceDef> races;
  std::vector<game::SkillTree> trees;
  game::SkillRanks ranks;
  game::HeroRaceInputs inputs;
  game::Inventory inventory;
  game::HeroStats stats;
  game::ItemStack held;

  HeroFixture() {
    rules.combat = &combat;
    game::RaceDef elf;
    elf.id = "elf";
    elf.modifiers[game::kModHealth] = 1.2f;
    elf.modifiers[game::kModDamage] = 1.1f;
    elf.modifiers[game::kModSpeed] = 1.5f;
    elf.traits[game::kTraitJumpBoost] = 0.44f;
    races.push_back(elf);
    trees.push_back(OneNodeTree("elf", game::kSkillHealth, 0.1f));
    ranks["elf"] = {2};
    inputs.raceId = "elf";
    inputs.races = &races;
    inputs.trees = &trees;
    inputs.ranks = &ranks;
    inputs.level = 5;
    game::ItemDef& helmet = items.items[kHelmet];
    helmet.equipStats.armor = 10.0f;
    helmet.equipStats.health = 20.0f;
    helmet.equipStats.mana = 30.0f;
    helmet.equipStats.moveSpeed = -0.95f;
  }
  // The gear only points at the fixture, so later changes to the inventory or the held stack are
  // seen through it.
  game::HeroGear Gear() {
    game::HeroGear gear;
    gear.inventory = &inventory;
    gear.items = &items;
    gear.heldStack = &held;
    return gear;
  }
};

TEST(HeroStats, RaceSkillsAndEquipmentByHand) {
  HeroFixture f;
  f.inventory.equipment[0] = Stack(kHelmet, 1);
  game::HeroGear gear = f.Gear();
  game::RefreshPlayerDerived(f.stats, f.rules, f.inputs, gear);
  // Skills: 2 ranks of +0.1 health. Base health 30 × 1.2 × 1.2 = 43.2, level
  // 5 grows it by 1 + 4 × 0.08; the helmet's 20 health × 1.2 × 1.2 = 28.8.
  EXPECT_FLOAT_EQ(f.stats.skills.values[game::kSkillHealth], 0.2f);
  EXPECT_NEAR(f.stats.combat.maxHealth, 43.2f * 1.32f + 28.8f, 1e-3);
  EXPECT_NEAR(f.stats.combat.armor, 10.0f, 1e-5);
  // Damage 5 × 1.1 grows with the level; equipment adds none.
  EXPECT_NEAR(f.stats.combat.damage, 5.0f * 1.1f * 1.32f, 1e-4);
  // The helmet's 30 mana is added flat to 100: the level's factor of 1.32 touches neither part.
  EXPECT_FLOAT_EQ(f.stats.vitals.maxMana, 130.0f);
  // -0.95 move speed is held at the floor of a tenth: 4.3 × 1.5 × 0.1.
  EXPECT_NEAR(f.stats.movement.walkSpeed, 4.3f * 1.5f * 0.1f, 1e-5);
  // The jump trait acts on height, which goes with the square of the speed: 1 + 0.44 = 1.44, and
  // its root gives the factor 1.2.
  EXPECT_NEAR(f.stats.movement.jumpSpeed, 8.0f * 1.2f, 1e-4);
}

TEST(HeroStats, RefreshKeepsTheHealthShareAndTheRankVectorFollowsTheTree) {
  HeroFixture f;
  f.ranks["elf"] = {1, 4, 4};  // longer than the tree
  game::ApplyRaceAndModel(f.stats, f.rules, f.inputs, false);
  // The ranks are reached through the inputs' pointer, so applying the race cuts the caller's own
  // vector to the tree's single node.
  EXPECT_EQ(f.ranks["elf"].size(), 1u);
  EXPECT_FLOAT_EQ(f.stats.combat.health, f.stats.combat.maxHealth);
  f.stats.combat.health = f.stats.combat.maxHealth * 0.5f;
  f.inventory.equipment[0] = Stack(kHelmet, 1);
  game::HeroGear gear = f.Gear();
  game::RefreshPlayerDerived(f.stats, f.rules, f.inputs, gear);
  // The helmet raises the maximum, and current health is scaled along with it; keeping the
  // absolute value would let the share fall below one half.
  EXPECT_NEAR(f.stats.combat.health / f.stats.combat.maxHealth, 0.5f, 1e-5);
}

TEST(HeroStats, UnknownRaceIsNeutral) {
  HeroFixture f;
  f.inputs.raceId = "troll";
  game::ApplyRaceAndModel(f.stats, f.rules, f.inputs, false);
  // With no race found neither its multipliers nor the elf's ranks count, leaving base times level
  // growth: 30 × 1.32 = 39.6. The tree pointer is null then, so readers of skillTree have to allow
  // for that.
  EXPECT_NEAR(f.stats.combat.maxHealth, 30.0f * 1.32f, 1e-4);
  EXPECT_EQ(f.stats.skillTree, nullptr);
}

TEST(HeroStats, RescaleVitals) {
  game::PlayerVitals v;
  game::RescaleVitals(v, false, 100, 2, 50, 0, 0, 0);  // a maximum of 0 before counts as full
  EXPECT_FLOAT_EQ(v.mana, 100.0f);
  v.mana = 25.0f;
  v.exhausted = true;
  // The three bases come before their three bonuses. The maximum goes from 100 to 200, so 25 mana
  // becomes 50, the same quarter, and without a refill exhaustion stays.
  game::RescaleVitals(v, false, 100, 2, 50, 100, 0, 0);
  EXPECT_FLOAT_EQ(v.maxMana, 200.0f);
  EXPECT_FLOAT_EQ(v.mana, 50.0f);
  EXPECT_TRUE(v.exhausted);
  // An infinite bonus is ignored, leaving the base of 100. Regeneration of 2 - 5 stops at 0, and
  // maximum stamina of 50 - 1000 stops at 1, which keeps later divisions by it defined.
  game::RescaleVitals(v, false, 100, 2, 50, std::numeric_limits<float>::infinity(), -5, -1000);
  EXPECT_FLOAT_EQ(v.maxMana, 100.0f);
  EXPECT_FLOAT_EQ(v.manaRegen, 0.0f);
  EXPECT_FLOAT_EQ(v.maxStamina, 1.0f);
  // The flag asks for a refill: stamina goes to its maximum and exhaustion is lifted.
  game::RescaleVitals(v, true, 100, 2, 50, 0, 0, 0);
  EXPECT_FALSE(v.exhausted);
  EXPECT_FLOAT_EQ(v.stamina, 50.0f);
}

TEST(HeroStats, SpellMana) {
  game::HeroStats s;
  s.vitals.mana = 10.0f;
  std::vector<std::string> said;
  auto warn = [&](std::string&& m) { said.push_back(m); };
  s.equipment.stats.spellCost = 0.9f;
  EXPECT_TRUE(game::CheckSpellMana(s, 10.0f, warn));
  // The discount is capped at 0.8 despite the 0.9 asked for: 10 × 0.2 costs about 2 and leaves 8.
  EXPECT_NEAR(s.vitals.mana, 10.0f - 1.9999999f, 1e-6);
  s.equipment.stats.spellCost = -0.5f;
  s.vitals.mana = 5.0f;
  EXPECT_FALSE(game::CheckSpellMana(s, 10.0f, warn));
  EXPECT_FALSE(game::CheckSpellMana(s, 10.0f, warn));
  // Two refusals in a row say it once, so holding the cast key does not flood the messages.
  EXPECT_EQ(said, (std::vector<std::string>{"Sin maná suficiente"}));
  s.vitals.mana = 10.0f;
  // A negative discount adds no cost, or 15 mana would be needed here. A shortfall as small as
  // 0.00005 is forgiven, and mana ends at 0 rather than below it.
  EXPECT_TRUE(game::CheckSpellMana(s, 10.00005f, warn));
  EXPECT_FLOAT_EQ(s.vitals.mana, 0.0f);
  EXPECT_TRUE(game::CheckSpellMana(s, 0.0f, warn));
}

TEST(HeroStats, CombatFormulas) {
  game::HeroStats s;
  game::RaceDef race;
  race.traits[game::kTraitBattleThirst] = 0.5f;
  race.traits[game::kTraitNightVigor] = 0.2f;
  race.traits[game::kTraitRangedCooldown] = 1.0f;
  s.race = &race;
  s.combat.maxHealth = 100.0f;
  s.combat.health = 30.0f;
  // At 30 of 100 health the missing 0.7 × 0.5 adds 0.35; the night trait multiplies that by 1.2 at
  // hour 21 but not at noon.
  EXPECT_NEAR(game::MissingHealthFactor(s, 21.0f), 1.35f * 1.2f, 1e-5);
  EXPECT_NEAR(game::MissingHealthFactor(s, 12.0f), 1.35f, 1e-5);
  s.equipment.stats.attackSpeed = -0.95f;
  // 1 - 0.95 is held at a tenth, so one second becomes 10. For the ranged attack the trait of 1.0
  // halves it to 5.
  EXPECT_NEAR(game::AttackCooldown(s, false, 1.0f), 10.0f, 1e-4);
  EXPECT_NEAR(game::AttackCooldown(s, true, 1.0f), 5.0f, 1e-4);
}

TEST(HeroStats, PiecewiseAndBiteDelay) {
  const std::vector<game::LevelValue> pts = {{1, 2.0f}, {11, 12.0f}, {21, 12.0f}};
  // No points at all gives 0, whereas a curve with points never goes under 1: level 1 at scale 0.1
  // is 0.2 and comes out as 1. Level 6 lies halfway from 2 to 12, hence 7, and past the last point
  // its value holds.
  EXPECT_EQ(game::PiecewiseValueAtLevel({}, 5, 1.0f), 0);
  EXPECT_EQ(game::PiecewiseValueAtLevel(pts, 6, 1.0f), 7);
  EXPECT_EQ(game::PiecewiseValueAtLevel(pts, 40, 1.0f), 12);
  EXPECT_EQ(game::PiecewiseValueAtLevel(pts, 1, 0.1f), 1);
  EXPECT_EQ(game::PiecewiseValueAtLevel(pts, 6, 0.5f), 4);  // 3.5 rounds up
  game::FishingRules fish;
  // Roll 0.5: no jitter; dry, noon: 12 s.
  EXPECT_NEAR(game::FishBiteDelay(fish, false, 12.0f, 0, 0, 0.5f), 12.0f, 1e-5);
  // Golden hour, wet, a lure of 0.5: 12 / (1.5 + 0.4 + 0.3).
  EXPECT_NEAR(game::FishBiteDelay(fish, true, 6.0f, 0.5f, 0, 0.5f), 12.0f / 2.2f, 1e-5);
  fish.goldenHours = {{22.0f, 2.0f}};
  // The window runs from 22 over midnight to 2, so hour 1 is inside it. Golden hour alone adds 0.3
  // to the divisor, and the roll of 1.5 makes the wait half as long again.
  EXPECT_NEAR(game::FishBiteDelay(fish, false, 1.0f, 0, 0, 1.5f), 12.0f * 1.5f / 1.3f, 1e-5);
}

TEST(HeroStats, HeldWeaponFactor) {
  game::ItemRegistry items = Registry();
  game::RarityRules rarity = Rarities();
  rarity.rarities[1].bonus = 0.5f;
  game::ItemStack sword = Stack(kSword, 1);
  sword.level = 15;
  sword.rarity = 1;
  // The rarity's bonus of 0.5 becomes a factor of 1.5 on the level's sum of 2.7, about 4.05 in
  // all. A plain stone stays at the neutral 1.
  EXPECT_NEAR(game::HeldWeaponFactor(items, &rarity, sword), 1.5f * (1.0f + 1.2f + 0.15f + 0.35f), 1e-5);
  EXPECT_FLOAT_EQ(game::HeldWeaponFactor(items, &rarity, Stack(kStone, 1)), 1.0f);
}

}  // namespace
