/*
 * Checks how an item stack gets its rarity and affixes, and how these change its stats. A roll
 * first climbs a ladder of rarities, one draw per step until one fails, and then spends two draws
 * on each affix: one picks it, one sets its strength. `Recorder` scripts those draws and counts
 * them, so a change in the number or order of draws breaks the tests even when the result looks
 * right. The small builders give rules and items with just the fields a roll reads, and the last
 * test runs the ladder on the game's own generator.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/items/rarity_rolls.h"

namespace {

// A random source that hands out a script of values and counts the draws.
struct Recorder {
  // Used in order and started again at the end; an empty script answers 0.5 each time.
  std::vector<float> values;
  std::size_t calls = 0;
  game::RandomSource Source() {
    // The source holds a pointer to this object, so the `Recorder` must outlive it and stay where
    // it is. Sources made from the same `Recorder` share `calls`, so a later roll goes on in the
    // script where the last one stopped.
    return [this]() {
      const float v = values.empty() ? 0.5f : values[calls % values.size()];
      ++calls;
      return v;
    };
  }
};

game::RarityRules Rules(int rarityCount, float chance) {
  game::RarityRules rules;
  for (int i = 0; i < rarityCount; ++i) {
    game::RarityDef r;
    r.id = "r" + std::to_string(i);
    r.name = "Rareza " + std::to_string(i);
    // Rarity 0 is the base that a roll starts from, not a step to climb, so it gets no chance.
    // Rarity i grants i affixes.
    r.chance = i == 0 ? 0.0f : chance;
    r.affixes = static_cast<uint8_t>(i);
    rules.rarities.push_back(r);
  }
  return rules;
}

// `mask` is a set of class bits matched against `AffixClassOf`, for example 2 for weapons and 8
// for jewels. `stat` is an index into `kAffixStatTable`.
game::AffixDef Affix(uint8_t stat, uint8_t mask, float min, float max, float weight = 1) {
  game::AffixDef a;
  a.id = std::string(game::kAffixStatTable[stat].key);
  a.stat = stat;
  a.classMask = mask;
  a.min = min;
  a.max = max;
  a.weight = weight;
  return a;
}

game::ItemDef Ring() {
  game::ItemDef d;
  d.id = "ring";
  d.equipSlot = 5;
  d.category = 4;
  return d;
}

game::ItemDef Sword() {
  game::ItemDef d;
  d.id = "sword";
  d.weaponType = 4;
  d.equipStats.damage = 0.2f;
  return d;
}

TEST(RarityRolls, Classes) {
  game::ItemDef d;
  EXPECT_EQ(game::AffixClassOf(d), 0);
  d.equipSlot = 2;
  EXPECT_EQ(game::AffixClassOf(d), 4);
  d.equipSlot = 8;
  EXPECT_EQ(game::AffixClassOf(d), 8);
  d.equipSlot = 7;
  EXPECT_EQ(game::AffixClassOf(d), 16);
  // The slot is still 7; the category alone turns class 16 into 0.
  d.category = 1;
  EXPECT_EQ(game::AffixClassOf(d), 0);
  d.equipSlot = 6;
  EXPECT_FALSE(game::CanHaveRarity(d));
  // Slot 6 and category 1 are still set, but a weapon type decides first and gives class 2.
  d.weaponType = 5;
  EXPECT_EQ(game::AffixClassOf(d), 2);
}

TEST(RarityRolls, FewRaritiesAndCountGuard) {
  game::RarityRules rules = Rules(1, 0);
  rules.rarities[0].affixes = 1;
  rules.affixes.push_back(Affix(0, 8, 1, 2));
  game::ItemStack s;
  s.id = 1;
  s.count = 1;
  s.rarity = 3;
  s.affix[2] = 4;
  Recorder rec;
  // With a single rarity there is nothing to roll, so this variant returns before touching the
  // stack or drawing.
  game::RollRarityIfEquipment(rules, Ring(), s, 10, 0, rec.Source(), 0);
  EXPECT_EQ(s.rarity, 3);  // untouched
  EXPECT_EQ(rec.calls, 0u);
  // The unguarded variant overwrites what the stack had. The ladder has no step to draw for, so
  // both draws belong to the one affix.
  game::RollRarityAndAffixes(rules, Ring(), s, 10, 0, rec.Source(), 0);
  EXPECT_EQ(s.rarity, 0);
  EXPECT_EQ(s.affix[0], 1);  // the base rarity's affixes are still drawn
  EXPECT_EQ(s.affix[2], 0);
  EXPECT_EQ(rec.calls, 2u);
  // Without rarities the old affixes are still cleared, but nothing is drawn.
  rules = Rules(0, 0);
  s.affix[0] = 9;
  game::RollRarityAndAffixes(rules, Ring(), s, 10, 0, rec.Source(), 0);
  EXPECT_EQ(s.affix[0], 0);
  EXPECT_EQ(rec.calls, 2u);
  rules = Rules(3, 0.5f);
  // Three rarities would allow a roll, but a stack of two is left as it is.
  s.count = 2;
  s.rarity = 1;
  game::RollRarityIfEquipment(rules, Ring(), s, 10, 0, rec.Source(), 0);
  EXPECT_EQ(s.rarity, 1);
  EXPECT_EQ(rec.calls, 2u);
}

TEST(RarityRolls, LadderDrawCounts) {
  game::RarityRules rules = Rules(5, 0.5f);
  rules.rarities[3].minDanger = 50;
  game::ItemStack s;
  s.count = 1;
  Recorder zeros{{0.0f}};
  game::ItemDef plain;  // no class: no affix draws
  game::RollRarityAndAffixes(rules, plain, s, 10, 0, zeros.Source(), 0);
  EXPECT_EQ(s.rarity, 2);  // stops at rarity 3's level test without a draw
  EXPECT_EQ(zeros.calls, 2u);
  // The largest float below 1. It fails the first step, and a failed step ends the climb, hence
  // one draw and not four.
  Recorder ones{{0.99999994f}};
  game::RollRarityAndAffixes(rules, plain, s, 100, 0, ones.Source(), 0);
  EXPECT_EQ(s.rarity, 0);
  EXPECT_EQ(ones.calls, 1u);
  // Luck -1 makes every p 0; only the floor lifts.
  Recorder z2{{0.0f}};
  game::RollRarityAndAffixes(rules, plain, s, 10, 4, z2.Source(), -1.0f);
  // A draw of 0 does not pass a p of 0, so a step succeeds only when the draw is strictly below p.
  EXPECT_EQ(z2.calls, 1u);
  EXPECT_EQ(s.rarity, 4);  // floor 4: rarity 4 needs no level
  rules.rarities[4].minDanger = 60;
  // Floor 5 lies past the last index, 4. At level 10 rarities 4 (needs 60) and 3 (needs 50) are
  // closed, so the floor comes down to 2.
  game::RollRarityAndAffixes(rules, plain, s, 10, 5, z2.Source(), -1.0f);
  EXPECT_EQ(s.rarity, 2);
  // maxChance caps chance 1.
  rules = Rules(2, 1.0f);
  // Uncapped, a chance of 1 would pass any draw below 1. Here 0.95 fails and 0.85 passes, so the
  // cap in force lies between them.
  Recorder high{{0.95f}};
  game::RollRarityAndAffixes(rules, plain, s, 10, 0, high.Source(), 0);
  EXPECT_EQ(s.rarity, 0);
  Recorder low{{0.85f}};
  game::RollRarityAndAffixes(rules, plain, s, 10, 0, low.Source(), 0);
  EXPECT_EQ(s.rarity, 1);
}

TEST(RarityRolls, AffixDraws) {
  game::RarityRules rules = Rules(5, 0.0f);
  rules.rarities[0].affixes = 4;
  rules.affixes.push_back(Affix(0, 2, 1, 2));        // armor, weapon
  rules.affixes.push_back(Affix(3, 2, 0.1f, 0.2f));  // damage, weapon
  rules.affixes.push_back(Affix(1, 8, 5, 6));        // health, jewel only
  game::AffixDef ofBaseArmor = Affix(0, 2, 0.5f, 1);
  ofBaseArmor.id = "armor2";
  ofBaseArmor.ofBase = true;
  rules.affixes.push_back(ofBaseArmor);  // never: the sword has no armour
  game::ItemStack s;
  s.count = 1;
  // In order: the ladder, then pick and strength of the first affix, then pick and strength of the
  // second. Four affixes are asked for, but only two fit the sword and none is used twice.
  Recorder rec{{0.0f, 0.999f, 0.0f, 0.5f, 0.999f}};
  game::RollRarityAndAffixes(rules, Sword(), s, 1, 0, rec.Source(), 0);
  // One ladder draw fails (p 0), then two affixes of two draws each; the
  // candidates then run out.
  EXPECT_EQ(rec.calls, 5u);
  // Stored as index + 1, because 0 means an empty slot.
  EXPECT_EQ(s.affix[0], 2);  // x = 0.999: t = 0.999 * 2 - 1 >= 0 -> second
  EXPECT_EQ(s.roll[0], 0);
  EXPECT_EQ(s.affix[1], 1);
  EXPECT_EQ(s.roll[1], 255);  // 0.999 * 256
  EXPECT_EQ(s.affix[2], 0);
  EXPECT_EQ(s.affix[3], 0);
  // A ring gets its rarity but only jewel affixes.
  rules.affixes[2].classMask = 2;
  game::ItemStack r;
  r.count = 1;
  Recorder rec2;
  game::RollRarityAndAffixes(rules, Ring(), r, 1, 0, rec2.Source(), 0);
  EXPECT_EQ(r.affix[0], 0);
  EXPECT_EQ(rec2.calls, 1u);
}

TEST(RarityRolls, StatsAndValues) {
  game::RarityRules rules = Rules(2, 0.0f);
  rules.rarities[0].bonus = 0.5f;
  rules.affixes.push_back(Affix(3, 2, 0.1f, 0.3f));
  game::AffixDef ofBase = Affix(0, 2, 0.5f, 1.0f);
  ofBase.ofBase = true;
  rules.affixes.push_back(ofBase);
  game::ItemDef sword = Sword();
  sword.equipStats.armor = 4;
  sword.equipStats.light = 3;
  game::ItemStack s;
  s.count = 1;
  s.affix[0] = 1;
  // Roll 0 stands for `min` and 255 for `max`, so this affix is worth its full 0.3.
  s.roll[0] = 255;
  s.affix[1] = 2;
  s.roll[1] = 0;
  EXPECT_FLOAT_EQ(game::AffixValue(rules, sword, s, 0), 0.3f);
  EXPECT_FLOAT_EQ(game::AffixValue(rules, sword, s, 1), 2.0f);  // 0.5 of the own 4 armour
  EXPECT_EQ(game::AffixValue(rules, sword, s, 2), 0.0f);
  EXPECT_EQ(game::AffixValue(rules, sword, s, 7), 0.0f);
  const game::StatBlock stats = game::ItemStatsWithAffixes(rules, sword, s);
  // The rarity bonus scales the item's own stat and the affix is added afterwards: 0.2 * 1.5 + 0.3
  // = 0.6. For armour, 4 * 1.5 + 2 = 8; the share of 0.5 is taken from the unscaled 4, not from 6.
  EXPECT_FLOAT_EQ(stats.damage, 0.2f * 1.5f + 0.3f);
  EXPECT_FLOAT_EQ(stats.armor, 4 * 1.5f + 2.0f);
  EXPECT_EQ(stats.light, 3.0f);  // outside the table: not scaled
  game::ItemDef plain = sword;
  // Without a weapon type the item has no class, so the bonus of 0.5 is not applied and armour
  // stays 4.
  plain.weaponType = 0;
  game::ItemStack none;
  none.count = 1;
  EXPECT_EQ(game::ItemStatsWithAffixes(rules, plain, none).armor, 4.0f);
  EXPECT_EQ(game::RarityName(rules, 1), "Rareza 1");
  EXPECT_EQ(game::RarityName(rules, 9), "");
  game::StatBlock b;
  EXPECT_EQ(game::StatFieldByIndex(b, 22), nullptr);
  EXPECT_EQ(game::StatFieldByIndex(b, 13), &b.spellCost);
  EXPECT_EQ(game::StatFieldByIndex(b, 21), &b.resistHoly);
  EXPECT_EQ(game::StatFieldByIndex(b, 6), &b.mana);
}

TEST(RarityRolls, LuckAndFloors) {
  game::RarityRules rules = Rules(4, 0.1f);
  // Level 0 counts as 1, which gives 0.002. Below, rank 9 is limited to the last entry, 2.0.
  EXPECT_FLOAT_EQ(game::RarityLuck(rules, {0, 2}), 0.002f + 0.5f);
  EXPECT_FLOAT_EQ(game::RarityLuck(rules, {100, 9}), 0.2f + 2.0f);
  rules.bossMin = 2;
  rules.uniqueMinByLevel = {{10, 1}, {50, 3}};
  EXPECT_EQ(game::DropRarityFloor(rules, {5, 0, 1, 0}), 2);
  EXPECT_EQ(game::DropRarityFloor(rules, {60, 0, 1, 1}), 3);
  // Level 5 is below the first row, at 10, so no floor applies.
  EXPECT_EQ(game::DropRarityFloor(rules, {5, 0, 0, 1}), 0);
  EXPECT_EQ(game::DropRarityFloor(rules, {5, 0, 0, 0}), 0);
}

// The game's draw against its description, and the ladder's distribution
// over many seeds against the chances it should give.
TEST(RarityRolls, GameDrawAndChiSquare) {
  uint32_t state = 0;
  // A state of 0 would stay 0 under the xorshift steps below, so the generator moves it to another
  // value first. The result is the new state over 2^32: 1359758873 / 2^32 is about 0.3165935.
  EXPECT_FLOAT_EQ(game::RandomUnitFloat(state), 0.31659353f);
  EXPECT_EQ(state, 1359758873u);
  uint32_t x = 1359758873u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  game::RandomUnitFloat(state);
  EXPECT_EQ(state, x);

  game::RarityRules rules = Rules(4, 0.5f);
  rules.maxChance = 0.9f;
  game::ItemDef plain;
  std::array<double, 4> counts = {};
  const int n = 40000;
  for (int seed = 1; seed <= n; ++seed) {
    // The multiplier is odd, so the 40000 seeds give distinct states and none is 0. Seeds are
    // fixed, so the test gives the same result on each run.
    uint32_t st = static_cast<uint32_t>(seed) * 2654435761u;
    game::RandomUnitFloat(st);
    game::ItemStack s;
    game::RollRarityAndAffixes(
        rules, plain, s, 10, 0, [&st]() { return game::RandomUnitFloat(st); }, 0);
    counts[s.rarity] += 1;
  }
  // Half the rolls stop at rarity 0, half of the rest at 1, and so on. The last rarity has no
  // further step to fail, so it keeps 0.125 like the one before it: 20000, 10000, 5000 and 5000
  // rolls.
  const double expected[4] = {0.5, 0.25, 0.125, 0.125};
  double chi = 0;
  for (int i = 0; i < 4; ++i) {
    const double e = expected[i] * n;
    chi += (counts[i] - e) * (counts[i] - e) / e;
  }
  EXPECT_LT(chi, 16.27);  // 3 degrees of freedom, p = 0.001
}

}  // namespace
