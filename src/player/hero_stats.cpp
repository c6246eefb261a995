/*
 * Turns race, skill ranks, gear, food and level into the numbers the hero is played with.
 * RefreshPlayerDerived gathers gear and food into the equipment totals, then ApplyRaceAndModel
 * sets race and skills, scales base and equipment by them, and goes on to combat statistics,
 * vitals and movement. Each step reads what earlier ones left in HeroStats, so the order matters.
 * The attack and mana functions use those stored results, while weapon factor, level values and
 * fishing work from their arguments alone.
 */
#include "player/hero_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/items/rarity.h"
#include "player/inventory.h"

namespace game {

namespace {

// Equipment fractions never slow the hero below a tenth.
float AtLeastTenth(float x) { return x > 0.1f ? x : 0.1f; }

// NaN fails every comparison, so it becomes 0 just as the infinities do.
float Finite(float x) { return std::fabs(x) <= std::numeric_limits<float>::max() ? x : 0.0f; }

// Without a race both helpers are neutral: modifiers multiply by 1 and traits add 0.
float ModifierOf(const HeroStats& stats, uint32_t i) { return stats.race != nullptr ? stats.race->modifiers[i] : 1.0f; }
float TraitOf(const HeroStats& stats, uint32_t i) { return stats.race != nullptr ? stats.race->traits[i] : 0.0f; }

// Static because stats.race keeps its address after the call.
const RaceDef& FallbackRace() {
  static const RaceDef neutral{};
  return neutral;
}

// Needs race, skills and equipment totals already set. The three glider values are written only
// for a hang glider and otherwise keep their old contents, so read them only when hangGlider is 1.
void ApplyMovement(HeroStats& stats, const HeroStatRules& rules) {
  const float* S = stats.skills.values;
  const StatBlock& T = stats.equipment.stats;
  PlayerMovement& m = stats.movement;
  // Skill and equipment fractions multiply instead of adding up: base 4.3, race 1, skill 0.1 and
  // equipment -0.95 give 4.3 * 1.1 * 0.1 = 0.473.
  m.walkSpeed =
      rules.baseWalk * ModifierOf(stats, kModSpeed) * (1.0f + S[kSkillSpeed]) * AtLeastTenth(1.0f + T.moveSpeed);
  const ItemDef* wings = stats.equipment.wings;
  m.canGlide = 0;
  m.hangGlider = 0;
  m.glideFall = 0.0f;
  m.glideSpeed = 1.0f;
  if (wings != nullptr) {
    if (wings->hasHangGlider) {
      m.hangGlider = 1;
      m.gliderRatio = wings->gliderRatio;
      m.gliderSpeed = wings->gliderSpeed;
      m.gliderMaxSpeed = wings->gliderMaxSpeed;
    } else {
      m.canGlide = 1;
    }
    m.glideFall = wings->equipStats.glideFall;
    // Each wings level adds 2 % of glide speed, so level 5 multiplies it by 1.1.
    m.glideSpeed = (1.0f + 0.02f * static_cast<float>(stats.equipment.wingsLevel)) * wings->equipStats.glideSpeed;
  }
  m.canFly = T.fly > 0.0f ? 1 : 0;
  // Jump height grows with the square of take-off speed, so the roots make the bonuses count as
  // height: a trait of 0.21 gives 1.1 times the speed and 21 % more height.
  m.jumpSpeed = rules.baseJump * std::sqrt(1.0f + TraitOf(stats, kTraitJumpBoost)) * std::sqrt(1.0f + S[kSkillJump]);
  m.swimSpeed = rules.baseSwim * (1.0f + TraitOf(stats, kTraitSwimSpeed)) * (1.0f + S[kSkillSwim]) *
                AtLeastTenth(1.0f + T.swimSpeed);
}

void AddFoodEffects(EquipmentTotals& totals, const std::vector<HitEffect>& effects) {
  totals.effects.insert(totals.effects.end(), effects.begin(), effects.end());
}

}  // namespace

// Effects grow linearly with rank: 3 ranks of a 0.05 effect add 0.15. Stopping at the shorter of
// the two lists lets ranks and tree differ in length.
SkillTotals SumSkillTotals(const SkillTree& tree, const SkillAllocation& ranks) {
  SkillTotals totals;
  for (size_t n = 0; n < tree.nodes.size() && n < ranks.size(); ++n) {
    if (ranks[n] == 0) continue;
    const float r = static_cast<float>(ranks[n]);
    for (uint32_t k = 0; k < kSkillEffectCount; ++k) totals.values[k] += r * tree.nodes[n].effects[k];
  }
  return totals;
}

// `old` refers to stats.combat itself, so what must survive is copied out before the assignment at
// the end. A maximum of 0, as before the first build, counts as full health. With the fraction
// kept, 50 of 100 becomes 70 of 140.
void RebuildCombatStats(HeroStats& stats, const HeroStatRules& rules, int32_t level, bool keepHealthFraction) {
  static const CombatRules kDefaults{};
  const CombatRules& combat = rules.combat != nullptr ? *rules.combat : kDefaults;
  const CombatStats& old = stats.combat;
  const float fraction = old.maxHealth > 0.0f ? old.health / old.maxHealth : 1.0f;
  const float sinceDamage = old.sinceDamage;
  const float invulnerable = old.invulnerable;
  const BaseStats& b = stats.scaledBase;
  CombatStats fresh = ScaleCreatureStats(level, 0, combat, b.health, b.armor, b.damage, b.regen);
  // Equipment health is added after level scaling, so it does not grow with the level here. The
  // floor of 1 keeps later divisions by maxHealth valid.
  fresh.maxHealth = std::max(fresh.maxHealth + stats.equipmentBonus.health, 1.0f);
  fresh.health = fresh.maxHealth;
  fresh.armor += stats.equipmentBonus.armor;
  fresh.regen += stats.equipmentBonus.regen;
  const StatBlock& T = stats.equipment.stats;
  fresh.critChance = T.critChance;
  fresh.critDamage = T.critDamage;
  fresh.dodge = T.dodge;
  const float resist[kResistCount] = {T.resistFire,   T.resistIce,    T.resistLightning,
                                      T.resistPoison, T.resistShadow, T.resistHoly};
  // Copied by position, so the list above must follow the index order of fresh.resist.
  std::copy(std::begin(resist), std::end(resist), fresh.resist);
  if (keepHealthFraction) {
    fresh.health = fresh.maxHealth * fraction;
    fresh.sinceDamage = sinceDamage;
    fresh.invulnerable = invulnerable;
  }
  stats.combat = fresh;
}

void ApplyRaceAndModel(HeroStats& stats, const HeroStatRules& rules, HeroRaceInputs& inputs, bool keepHealthFraction) {
  // Race and tree are kept as pointers, not copies, so the lists they come from must stay in place
  // while these stats are in use.
  stats.race = inputs.races != nullptr ? &FindRaceDef(*inputs.races, inputs.raceId) : &FallbackRace();
  stats.skillTree = inputs.trees != nullptr ? FindRaceSkillTree(*inputs.trees, inputs.raceId) : nullptr;
  stats.skills = SkillTotals{};
  if (inputs.ranks != nullptr) {
    // Creates an entry for a race that has none. The resize below changes the caller's ranks: new
    // nodes start at 0 and ranks past the tree's end are dropped.
    SkillAllocation& ranks = (*inputs.ranks)[inputs.raceId];
    if (stats.skillTree != nullptr) {
      ranks.resize(stats.skillTree->nodes.size(), 0);
      stats.skills = SumSkillTotals(*stats.skillTree, ranks);
    }
  }
  const float* S = stats.skills.values;
  const RaceDef& race = *stats.race;
  const BaseStats& B = rules.base;
  stats.scaledBase.health = B.health * race.modifiers[kModHealth] * (1.0f + S[kSkillHealth]);
  stats.scaledBase.armor = B.armor * race.modifiers[kModArmor] * (1.0f + S[kSkillArmor]);
  stats.scaledBase.damage =
      B.damage * race.modifiers[kModDamage] * (1.0f + S[kSkillDamage]) * (1.0f + S[kSkillMeleeDamage]);
  stats.scaledBase.regen = B.regen * race.modifiers[kModRegen] * (1.0f + S[kSkillRegen]);
  stats.scaledBase.level = B.level;
  const StatBlock& T = stats.equipment.stats;
  // Equipment gets the same race and skill factors as the base: 10 health with modifier 1.2 and
  // skill 0.5 gives 18.
  stats.equipmentBonus.health = T.health * race.modifiers[kModHealth] * (1.0f + S[kSkillHealth]);
  stats.equipmentBonus.armor = T.armor * race.modifiers[kModArmor] * (1.0f + S[kSkillArmor]);
  // Equipment damage stays out of this bonus because ScaledAttackDamage applies it as a fraction
  // of each attack.
  stats.equipmentBonus.damage = 0.0f;
  stats.equipmentBonus.regen = T.regen * race.modifiers[kModRegen] * (1.0f + S[kSkillRegen]);
  stats.equipmentBonus.level = 1;
  RebuildCombatStats(stats, rules, inputs.level, keepHealthFraction);
  RescaleVitals(stats.vitals, !keepHealthFraction, rules.baseMana, rules.baseManaRegen, rules.baseStamina, T.mana,
                T.manaRegen, T.stamina);
  stats.vitals.staminaRegenBonus = T.staminaRegen;
  ApplyMovement(stats, rules);
}

void RefreshPlayerDerived(HeroStats& stats, const HeroStatRules& rules, HeroRaceInputs& inputs, HeroGear& gear) {
  Inventory& inventory = *gear.inventory;
  const ItemRegistry& items = *gear.items;
  UpdateCarryCapacity(inventory, items);
  // A selected slot beyond the hotbar reads the last hotbar slot.
  ItemStack held = inventory.slots[std::min<uint32_t>(inventory.selectedSlot, kHotbarSlots - 1)];
  if (gear.heldStack != nullptr) *gear.heldStack = held;
  // Replaces the totals, so sculpt and food bonuses must be added after this line and before
  // ApplyRaceAndModel reads them.
  stats.equipment = EquipmentStatTotals(inventory, items, gear.sets, &held);
  if (gear.sculptBonus && !held.sculpt.empty()) gear.sculptBonus(held, stats.equipment);
  if (gear.foodTime > 0.0f) {
    if (const ItemDef* food = items.Get(gear.foodItem)) {
      AddScaledStats(stats.equipment.stats, food->foodStats, 1.0f, 1.0f);
      AddFoodEffects(stats.equipment, food->foodEffects);
    }
  }
  if (gear.eaten != nullptr) {
    // An id listed twice counts twice.
    for (const std::string& id : *gear.eaten) {
      const ItemDef* food = items.Get(items.FindById(id));
      if (food != nullptr && food->hasPermanent)
        AddScaledStats(stats.equipment.stats, food->permanentStats, 1.0f, 1.0f);
    }
  }
  // Keeps the fractions, so swapping gear neither heals the hero nor refills mana and stamina.
  ApplyRaceAndModel(stats, rules, inputs, true);
}

void RescaleVitals(PlayerVitals& vitals, bool reset, float baseMana, float baseManaRegen, float baseStamina,
                   float manaBonus, float manaRegenBonus, float staminaBonus) {
  // Both shares are taken before the maxima change: 30 of 100 mana becomes 45 of 150. An old
  // maximum of 0 counts as full.
  float fm = vitals.maxMana > 0.0f ? vitals.mana / vitals.maxMana : 1.0f;
  float fs = vitals.maxStamina > 0.0f ? vitals.stamina / vitals.maxStamina : 1.0f;
  vitals.maxMana = std::max(1.0f, baseMana + Finite(manaBonus));
  vitals.maxStamina = std::max(1.0f, baseStamina + Finite(staminaBonus));
  vitals.manaRegen = std::max(0.0f, baseManaRegen + Finite(manaRegenBonus));
  if (reset) {
    vitals.exhausted = false;
    vitals.mana = vitals.maxMana;
    vitals.stamina = vitals.maxStamina;
    return;
  }
  fm = std::isfinite(fm) ? std::clamp(fm, 0.0f, 1.0f) : 1.0f;
  fs = std::isfinite(fs) ? std::clamp(fs, 0.0f, 1.0f) : 1.0f;
  vitals.mana = vitals.maxMana * fm;
  vitals.stamina = vitals.maxStamina * fs;
}

// The equipment discount stops at 80 %: a cost of 50 with 0.9 becomes 10, and a negative discount
// leaves the cost alone.
bool CheckSpellMana(HeroStats& stats, float cost, const std::function<void(std::string&&)>& warn) {
  const float r = stats.equipment.stats.spellCost;
  if (r > 0.8f) {
    cost = cost * (1.0f - 0.8f);
  } else if (r >= 0.0f) {
    cost = cost * (1.0f - r);
  }
  if (!std::isfinite(cost) || cost <= 0.0f) return true;
  PlayerVitals& v = stats.vitals;
  // The small margin forgives float rounding; the max below then keeps mana from going under 0.
  if (cost > v.mana + 0.0001f) {
    if (stats.manaWarningCooldown <= 0.0f) {
      if (warn) warn("Sin maná suficiente");
      stats.manaWarningCooldown = 3.0f;
    }
    return false;
  }
  v.mana = std::max(0.0f, v.mana - cost);
  return true;
}

// Missing health and night multiply: at a quarter of health, battle thirst 0.5 gives 1.375, and
// night vigor 0.2 raises that to 1.65. Night runs from 20 to 6.
float MissingHealthFactor(const HeroStats& stats, float hourOfDay) {
  const CombatStats& c = stats.combat;
  const float m = c.maxHealth > 0.0f ? 1.0f - std::clamp(c.health / c.maxHealth, 0.0f, 1.0f) : 0.0f;
  const bool night = hourOfDay < 6.0f || hourOfDay >= 20.0f;
  const float n = night ? 1.0f + TraitOf(stats, kTraitNightVigor) : 1.0f;
  return (1.0f + TraitOf(stats, kTraitBattleThirst) * m) * n;
}

float ScaledAttackDamage(const HeroStats& stats, uint8_t kind, float weaponDamage, float weaponFactor,
                         float hourOfDay) {
  const float* S = stats.skills.values;
  // A kind outside the skill table gets no family bonus instead of reading past the array.
  const float family = kind < kSkillEffectCount ? S[kind] : 0.0f;
  return weaponFactor * weaponDamage * ModifierOf(stats, kModDamage) * MissingHealthFactor(stats, hourOfDay) *
         (1.0f + S[kSkillDamage]) * (1.0f + family) * AtLeastTenth(1.0f + stats.equipment.stats.damage);
}

// Speed bonuses divide the wait: 1 s with skill 0.25 and equipment 0.6 becomes 0.5 s, and a ranged
// trait of 0.25 makes it 0.4 s.
float AttackCooldown(const HeroStats& stats, bool ranged, float baseSeconds) {
  float seconds = baseSeconds / (1.0f + stats.skills.values[kSkillAttackSpeed]) /
                  AtLeastTenth(1.0f + stats.equipment.stats.attackSpeed);
  if (ranged) seconds = seconds * (1.0f / (1.0f + TraitOf(stats, kTraitRangedCooldown)));
  return seconds;
}

// A rarity index outside the rules adds no bonus, but the upgrade level still counts.
float HeldWeaponFactor(const ItemRegistry& items, const RarityRules* rarity, const ItemStack& held) {
  const ItemDef* def = held.IsEmpty() ? nullptr : items.Get(held.id);
  if (def == nullptr || !def->IsWeapon()) return 1.0f;
  float bonus = 1.0f;
  if (rarity != nullptr && held.rarity < rarity->rarities.size()) bonus = 1.0f + rarity->rarities[held.rarity].bonus;
  return bonus * FlatUpgradeFactor(held.level);
}

// Points must be in ascending level order. Levels outside them take the nearest end's value.
// Points (1, 10) and (11, 30) give 20 at level 6, and 30 with scale 1.5. The result is rounded and
// at least 1, except that an empty list gives 0.
int64_t PiecewiseValueAtLevel(const std::vector<LevelValue>& points, int32_t level, float scale) {
  if (points.empty()) return 0;
  float v;
  if (points.back().level <= level) {
    v = points.back().value;
  } else {
    v = points.front().value;
    for (size_t k = 1; k < points.size(); ++k) {
      if (level > points[k].level) continue;
      const LevelValue& a = points[k - 1];
      const LevelValue& b = points[k];
      v = a.value;
      if (level > a.level) {
        // Here the level is above a's and not above b's, so the divisor cannot be 0.
        v += static_cast<float>(level - a.level) / static_cast<float>(b.level - a.level) * (b.value - a.value);
      }
      break;
    }
  }
  v *= scale;
  if (v < 1.0f) return 1;
  return static_cast<int64_t>(v + 0.5f);
}

// The roll from 0 to 1 becomes a jitter from -1 to 1, and the bonuses add up in a divisor. With 10
// s, jitter 0.2, roll 0.75, and lure and bite both 0.5, the delay is 10 * 1.1 / 2 = 5.5 s.
float FishBiteDelay(const FishingRules& rules, bool wet, float hour, float lure, float bite, float roll) {
  const float j = roll < 0.0f ? -1.0f : (roll > 1.0f ? 1.0f : 2.0f * roll - 1.0f);
  float d = (lure > 0.0f ? 1.0f + lure : 1.0f) + (bite > 0.0f ? bite : 0.0f);
  if (wet) d += rules.wetBonus;
  // A negative bound matches at any hour, and a window whose end is below its start crosses
  // midnight: 22 to 4 holds both 23 and 3. The break grants the bonus once even when windows
  // overlap.
  for (const GoldenHours& w : rules.goldenHours) {
    bool match;
    if (w.from < 0.0f || w.to < 0.0f) {
      match = true;
    } else if (w.to >= w.from) {
      match = hour >= w.from && hour < w.to;
    } else {
      match = hour >= w.from || hour < w.to;
    }
    if (match) {
      d += rules.goldenBonus;
      break;
    }
  }
  return rules.biteSeconds * (1.0f + rules.biteJitter * j) / d;
}

}  // namespace game
