// Rarity and affix rolls, and the stats a rolled stack gives.

#include "content/items/rarity_rolls.h"

#include <algorithm>
#include <array>
#include <vector>

namespace game {

namespace {

// The StatBlock field of each affix stat row, in row order, found by the
// row's key among the stat names the data files use.
constexpr float StatBlock::*StatFieldOf(std::string_view key) {
  // The match is on the key text, so kStatNameTable and kAffixStatTable may list their stats in
  // different orders.
  for (const StatNameRow& row : kStatNameTable) {
    if (row.key == key) return row.field;
  }
  throw "unknown stat key";  // a compile-time error in the table below
}

// Because this is built at compile time, position i here, row i of kAffixStatTable and
// AffixDef::stat == i all select the same stat. Inserting or moving a table row changes what
// existing stat numbers mean.
constexpr std::array<float StatBlock::*, kAffixStatTable.size()> kAffixFields = [] {
  std::array<float StatBlock::*, kAffixStatTable.size()> fields = {};
  for (std::size_t i = 0; i < kAffixStatTable.size(); ++i) fields[i] = StatFieldOf(kAffixStatTable[i].key);
  return fields;
}();

float OwnStat(const ItemDef& def, uint32_t stat) {
  const float* f = StatFieldByIndex(def.equipStats, stat);
  return f != nullptr ? *f : 0.0f;
}

}  // namespace

// The result is a single bit that the affix roll tests against AffixDef::classMask. A weapon type
// wins over the equip slot, so a weapon worn in the offhand still counts as 2.
uint8_t AffixClassOf(const ItemDef& def) {
  if (def.weaponType != 0) return 2;
  switch (static_cast<EquipSlot>(def.equipSlot)) {
    case EquipSlot::Helmet:
    case EquipSlot::Chest:
    case EquipSlot::Legs:
    case EquipSlot::Boots:
      return 4;
    case EquipSlot::Ring:
    case EquipSlot::Amulet:
      return 8;
    case EquipSlot::Offhand:
      return def.category == static_cast<uint8_t>(ItemCategory::Block) ? 0 : 16;
    default:
      return 0;
  }
}

bool CanHaveRarity(const ItemDef& def) { return AffixClassOf(def) != 0; }

// Levels below 1 count as 1 and ranks above 4 use the last entry. With the default tuning, level
// 10 at rank 2 gives 10 * 0.002 + 0.5 = 0.52.
float RarityLuck(const RarityRules& rules, LuckLevel at) {
  return static_cast<float>(std::max(at.level, 1)) * rules.luckPerLevel +
         rules.rankLuck[std::min<uint32_t>(at.rank, 4)];
}

float* StatFieldByIndex(StatBlock& block, uint32_t stat) { return stat < 22 ? &(block.*kAffixFields[stat]) : nullptr; }
const float* StatFieldByIndex(const StatBlock& block, uint32_t stat) {
  return stat < 22 ? &(block.*kAffixFields[stat]) : nullptr;
}

// Climbs the rarity ladder one rung at a time, raises the result to the floor, then draws distinct
// affixes by weight. Each rung tried takes one random draw and each affix takes two, so reordering
// the steps changes the outcome for a given seed.
void RollRarityAndAffixes(const RarityRules& rules, const ItemDef& def, ItemStack& stack, int32_t level, uint8_t floor,
                          const RandomSource& random, float luck) {
  const uint32_t n = static_cast<uint32_t>(rules.rarities.size());
  uint32_t rarity = 0;
  if (n >= 2) {
    for (;;) {
      const uint32_t candidate = rarity + 1;
      if (candidate >= n) break;
      const RarityDef& r = rules.rarities[candidate];
      if (level < r.minDanger) break;
      // With chance 0.3 and luck 0.52, p is 0.3 * 1.52 = 0.456. Luck of -1 or less makes p zero,
      // and the climb then stops because a draw is never below 0.
      float p = r.chance * std::max(1.0f + luck, 0.0f);
      p = std::min(p, rules.maxChance);
      if (random() >= p) break;
      rarity = candidate;
    }
    // Searches down from the floor for the highest rung the level allows. With floor 3 and level
    // 5, if rung 3 needs danger 10 and rung 2 needs 4, the result is at least 2. A better climbed
    // rarity is kept.
    const uint32_t m = std::min<uint32_t>(floor, n - 1);
    for (uint32_t k = m; k >= 1; --k) {
      if (rules.rarities[k].minDanger <= level) {
        rarity = std::max(rarity, k);
        break;
      }
    }
  }
  stack.rarity = static_cast<uint8_t>(rarity);
  // Clearing comes before the early returns, so an item without an affix class keeps no affixes
  // from an earlier roll.
  for (int i = 0; i < 5; ++i) {
    stack.affix[i] = 0;
    stack.roll[i] = 0;
  }
  if (n == 0) return;
  const uint8_t cls = AffixClassOf(def);
  if (cls == 0) return;
  std::vector<uint32_t> candidates;
  for (uint32_t i = 0; i < rules.affixes.size(); ++i) {
    const AffixDef& a = rules.affixes[i];
    if ((a.classMask & cls) == 0 || !(a.weight > 0)) continue;
    // An affix of this kind is multiplied by the item's own stat, so without a positive base it
    // would add nothing useful.
    if (a.ofBase && !(OwnStat(def, a.stat) > 0)) continue;
    candidates.push_back(i);
  }
  const uint32_t count = std::min<uint32_t>(rules.rarities[rarity].affixes, 5);
  for (uint32_t s = 0; s < count && !candidates.empty(); ++s) {
    float total = 0;
    for (uint32_t c : candidates) total += rules.affixes[c].weight;
    // With weights 1 and 3 and a draw of 0.5, t starts at 2, falls to 1 and then to -2, which
    // picks the second. The last candidate is preset in case float rounding leaves t at zero or
    // above.
    float t = random() * total;
    std::size_t chosen = candidates.size() - 1;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      t -= rules.affixes[candidates[k]].weight;
      if (t < 0) {
        chosen = k;
        break;
      }
    }
    // Stored as index plus one, because 0 marks an empty affix slot.
    stack.affix[s] = static_cast<uint8_t>(candidates[chosen] + 1);
    const float r = random() * 256.0f;
    stack.roll[s] = static_cast<uint8_t>(std::clamp(static_cast<int32_t>(r), 0, 255));
    // Removing the pick prevents the same entry from appearing twice; the weight total is summed
    // again on the next pass.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(chosen));
  }
}

// Unlike the direct roll, this leaves the stack untouched when it does not qualify, including
// stacks of more than one item.
void RollRarityIfEquipment(const RarityRules& rules, const ItemDef& def, ItemStack& stack, int32_t level, uint8_t floor,
                           const RandomSource& random, float luck) {
  if (rules.rarities.size() < 2 || !CanHaveRarity(def) || stack.count != 1) return;
  RollRarityAndAffixes(rules, def, stack, level, floor, random, luck);
}

uint8_t DropRarityFloor(const RarityRules& rules, const LootOrigin& origin) {
  uint8_t floor = 0;
  if (origin.boss != 0) floor = MinimumRarityForLevel(rules.bossMinByLevel, rules.bossMin, origin.level);
  if (origin.groupSpawned != 0) {
    floor = std::max(floor, MinimumRarityForLevel(rules.uniqueMinByLevel, rules.uniqueMin, origin.level));
  }
  return floor;
}

float AffixValue(const RarityRules& rules, const ItemDef& def, const ItemStack& stack, uint32_t slot) {
  if (slot > 4) return 0;
  const uint32_t a = stack.affix[slot];
  if (a == 0 || a > rules.affixes.size()) return 0;
  const AffixDef& affix = rules.affixes[a - 1];
  // Roll 0 gives min and 255 gives max. With min 2, max 6 and roll 51, the value is 0.2 * 4 + 2 =
  // 2.8.
  float v = static_cast<float>(stack.roll[slot]) / 255.0f * (affix.max - affix.min) + affix.min;
  if (affix.ofBase) v *= OwnStat(def, affix.stat);
  return v;
}

// The rarity bonus scales the base stats before the affixes are added, so it never multiplies an
// affix. Base armor 10 with bonus 0.2 and an affix worth 2.8 gives 12 + 2.8 = 14.8.
StatBlock ItemStatsWithAffixes(const RarityRules& rules, const ItemDef& def, const ItemStack& stack) {
  StatBlock stats = def.equipStats;
  if (stack.rarity < rules.rarities.size() && rules.rarities[stack.rarity].bonus > 0 && CanHaveRarity(def)) {
    const float scale = 1.0f + rules.rarities[stack.rarity].bonus;
    for (uint32_t i = 0; i < 22; ++i) {
      if (kAffixStatTable[i].scaledByRarity) stats.*kAffixFields[i] *= scale;
    }
  }
  for (uint32_t s = 0; s < 5; ++s) {
    const uint32_t a = stack.affix[s];
    if (a == 0 || a > rules.affixes.size()) continue;
    *StatFieldByIndex(stats, rules.affixes[a - 1].stat) += AffixValue(rules, def, stack, s);
  }
  return stats;
}

std::string RarityName(const RarityRules& rules, uint32_t rarity) {
  return rarity < rules.rarities.size() ? rules.rarities[rarity].name : std::string();
}

}  // namespace game
