// Tooltip wording of stats, effects, food and equipment; equipment totals.

#include "content/items/tooltips.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "content/items/rarity_rolls.h"

namespace game {

namespace {

// The attribute lets the compiler check the arguments against the format string, which a plain
// variadic function would not get.
std::string Format(std::size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string Format(std::size_t size, const char* format, ...) {
  char buf[128];
  va_list args;
  va_start(args, format);
  // Text is cut to at most size - 1 bytes plus the terminator, and the minimum keeps a larger size
  // from writing past buf.
  std::vsnprintf(buf, std::min(size, sizeof buf), format, args);
  va_end(args);
  return buf;
}

// The stats that add up, with how they scale.
enum class Group : uint8_t { Flat, Fraction, Time, Best, None };

// Indexed by position in kStatNameTable, not by name, so a stat added or moved there needs the
// same change here or it will scale under the wrong rule.
constexpr Group kGroups[33] = {
    Group::Flat,     Group::Flat,     Group::Flat,     Group::Fraction, Group::Fraction, Group::Fraction,
    Group::None,     Group::None,     Group::None,     Group::None,     Group::None,     Group::Flat,
    Group::Flat,     Group::Flat,     Group::Fraction, Group::Fraction, Group::Fraction, Group::Fraction,
    Group::Best,     Group::Best,     Group::Fraction, Group::Fraction, Group::Fraction, Group::Best,
    Group::Best,     Group::Time,     Group::Best,     Group::Fraction, Group::Fraction, Group::Fraction,
    Group::Fraction, Group::Fraction, Group::Fraction,
};

// Takes a fraction and prints it as a signed percentage: 0.05 with a factor of 1.4 gives "+7.0 %"
// before the word.
std::string Percent(float x, float fraction, const char* word) {
  const float scaled = x * fraction;
  return Format(96, "%+.1f %% %s", static_cast<double>(scaled) * 100.0, word);
}

// Prints the scaled amount itself with one decimal: 10 with a factor of 1.95 gives "+19.5" before
// the word.
std::string Flat(float x, float flat, const char* word) {
  return Format(96, "+%.1f %s", static_cast<double>(x * flat), word);
}

}  // namespace

// Every level adds 8 %, and the jumps at levels 10, 15 and 20 accumulate. Level 9 gives 1.72,
// level 10 gives 1.8 + 0.15 = 1.95, and level 20 gives 2.6 + 0.15 + 0.35 + 0.6 = 3.7.
float FlatUpgradeFactor(uint32_t level) {
  float f = 1.0f + 0.08f * static_cast<float>(level);
  if (level > 9) f += 0.15f;
  if (level > 14) f += 0.35f;
  if (level > 19) f += 0.6f;
  return f;
}

// Grows more slowly than the flat factor and has no jumps: level 10 gives 1.4 and level 20 gives
// 1.8.
float FractionUpgradeFactor(uint32_t level) { return 1.0f + 0.04f * static_cast<float>(level); }

// Accumulates into target, so it can be called once per item. Each stat's group decides whether it
// is scaled by one of the two factors, added as it is, or not added at all.
void AddScaledStats(StatBlock& target, const StatBlock& source, float flat, float fraction) {
  for (std::size_t i = 0; i < kStatNameTable.size(); ++i) {
    float& t = target.*kStatNameTable[i].field;
    const float s = source.*kStatNameTable[i].field;
    switch (kGroups[i]) {
      case Group::Flat:
        t += s * flat;
        break;
      case Group::Fraction:
        t += s * fraction;
        break;
      case Group::Time:
        t += s;
        break;
      case Group::Best:
        // Only the strongest source counts and upgrades do not scale it: sources of 5 and 8 give
        // 8, not 13.
        t = std::max(t, s);
        break;
      case Group::None:
        break;
    }
  }
}

// Appends to `lines` without clearing it, so callers can put their own lines first. F multiplies
// the flat amounts and P the percentages; a stat at zero produces no line.
void DescribeStatModifiers(const StatBlock& s, std::vector<std::string>& lines, float F, float P) {
  if (s.armor != 0) lines.push_back(Flat(s.armor, F, "armadura"));
  if (s.health != 0) lines.push_back(Flat(s.health, F, "vida"));
  if (s.regen != 0) lines.push_back(Flat(s.regen, F, "vida por segundo"));
  if (s.mana != 0) lines.push_back(Flat(s.mana, F, "maná"));
  if (s.manaRegen != 0) lines.push_back(Flat(s.manaRegen, F, "maná por segundo"));
  if (s.stamina != 0) lines.push_back(Flat(s.stamina, F, "estamina"));
  if (s.damage != 0) lines.push_back(Percent(s.damage, P, "daño"));
  if (s.attackSpeed != 0) lines.push_back(Percent(s.attackSpeed, P, "velocidad de ataque"));
  if (s.moveSpeed != 0) lines.push_back(Percent(s.moveSpeed, P, "velocidad"));
  if (s.critChance != 0) lines.push_back(Percent(s.critChance, P, "probabilidad de crítico"));
  if (s.critDamage != 0) lines.push_back(Percent(s.critDamage, P, "daño crítico"));
  if (s.dodge != 0) lines.push_back(Percent(s.dodge, P, "esquiva"));
  if (s.mineSpeed != 0) lines.push_back(Percent(s.mineSpeed, P, "velocidad de minado"));
  if (s.staminaRegen != 0) lines.push_back(Percent(s.staminaRegen, P, "recuperación de estamina"));
  if (s.swimSpeed != 0) lines.push_back(Percent(s.swimSpeed, P, "velocidad de nado"));
  // Light, water vision, air time and magnet are printed as stored, without F or P.
  if (s.light > 0) lines.push_back(Format(96, "Da luz propia (radio %.0f)", static_cast<double>(s.light)));
  if (s.waterVision > 0) lines.push_back(Format(96, "Ves %.0f m más bajo el agua", static_cast<double>(s.waterVision)));
  // Breathing under water makes extra air time pointless, so the second line appears only without
  // the first.
  if (s.waterBreathing > 0) {
    lines.push_back("Respira bajo el agua");
  } else if (s.airTime > 0) {
    lines.push_back(Format(96, "+%.0f s de aire bajo el agua", static_cast<double>(s.airTime)));
  }
  if (s.spellCost != 0) {
    // A positive spellCost is a saving, hence the minus sign in the text: 0.1 with P at 1 reads
    // "-10.0 %".
    lines.push_back(Format(96, "-%.1f %% coste de hechizos", static_cast<double>(s.spellCost * P) * 100.0));
  }
  if (s.magnet > 0) lines.push_back(Format(96, "Atrae el botín desde %.0f bloques", static_cast<double>(s.magnet)));
  if (s.fly > 0) lines.push_back("Vuela: mantén Saltar en el aire (gasta estamina)");
  if (s.resistFire != 0) lines.push_back(Percent(s.resistFire, P, "resistencia al fuego"));
  if (s.resistIce != 0) lines.push_back(Percent(s.resistIce, P, "resistencia al hielo"));
  if (s.resistLightning != 0) lines.push_back(Percent(s.resistLightning, P, "resistencia al rayo"));
  if (s.resistPoison != 0) lines.push_back(Percent(s.resistPoison, P, "resistencia al veneno"));
  if (s.resistShadow != 0) lines.push_back(Percent(s.resistShadow, P, "resistencia a la sombra"));
  if (s.resistHoly != 0) lines.push_back(Percent(s.resistHoly, P, "resistencia a lo sagrado"));
}

std::vector<std::string> StatModifierLines(const StatBlock& stats) {
  std::vector<std::string> lines;
  DescribeStatModifiers(stats, lines, 1.0f, 1.0f);
  return lines;
}

// The trigger and the chance form a shared prefix, and the chance is left out when it is 1 or
// more. Trigger 1, chance 0.25 and a Bleed of 0.05 for 4 seconds read "Con crítico: 25 % de
// sangrado (5 %/s, 4 s)".
std::string DescribeEffect(const HitEffect& e) {
  const char* T = e.trigger == 0 ? "Al golpear" : e.trigger == 1 ? "Con crítico" : "Al recibir";
  const std::string C = e.chance < 1.0f ? Format(128, "%.0f %% de ", static_cast<double>(e.chance * 100.0f)) : "";
  const double V = static_cast<double>(e.value * 100.0f);
  const double S = static_cast<double>(e.seconds);
  switch (static_cast<EffectKind>(e.kind)) {
    case EffectKind::Bleed:
      return Format(128, "%s: %ssangrado (%.0f %%/s, %g s)", T, C.c_str(), V, S);
    case EffectKind::Burn:
      return Format(128, "%s: %squemadura (%.0f %%/s, %g s)", T, C.c_str(), V, S);
    case EffectKind::Poison:
      return Format(128, "%s: %sveneno (%.0f %%/s, %g s)", T, C.c_str(), V, S);
    case EffectKind::Stun:
      return Format(128, "%s: %saturdir %g s", T, C.c_str(), S);
    case EffectKind::Slow:
      // For Slow the value is the share of speed that remains, so 0.7 is worded as a slowdown of
      // 30 %.
      return Format(128, "%s: %sralentiza un %.0f %% %g s", T, C.c_str(), 100.0 - V, S);
    case EffectKind::Knockback:
      return Format(128, "%s: %sempuja lejos", T, C.c_str());
    case EffectKind::Lifesteal:
      return Format(128, "%s: %scura el %.0f %% del daño", T, C.c_str(), V);
    case EffectKind::BonusVs: {
      // Three tags have a Spanish wording; any other tag is shown as written in the data.
      const char* word = e.tag == "undead"  ? "no muertos"
                         : e.tag == "beast" ? "bestias"
                         : e.tag == "demon" ? "demonios"
                                            : e.tag.c_str();
      return Format(128, "+%.0f %% de daño a %s", V, word);
    }
    case EffectKind::ArmorPierce:
      // Like BonusVs and GuardRanged, this wording omits the trigger and the chance.
      return Format(128, "Ignora el %.0f %% de la armadura", V);
    case EffectKind::Thorns:
      // Uses the raw value rather than V, because thorns return an amount of damage and not a
      // percentage.
      return Format(128, "%s: %sdevuelve %.0f de daño", T, C.c_str(), static_cast<double>(e.value));
    case EffectKind::GuardRanged:
      return Format(128, "-%.0f %% de daño a distancia", V);
  }
  return std::string();
}

// Puts each affix alone into a zeroed StatBlock and lets DescribeStatModifiers word it, so affix
// lines read like ordinary stat lines. Empty slots and numbers beyond the affix table are skipped.
std::vector<std::string> DescribeAffixes(const RarityRules& rules, const ItemDef& def, const ItemStack& stack) {
  std::vector<std::string> lines;
  if (stack.IsEmpty()) return lines;
  for (uint32_t s = 0; s < 5; ++s) {
    const uint32_t a = stack.affix[s];
    if (a == 0 || a > rules.affixes.size()) continue;
    StatBlock block;
    block.blockMove = 0;  // all zeros: only the affix's own line
    *StatFieldByIndex(block, rules.affixes[a - 1].stat) = AffixValue(rules, def, stack, s);
    // Factors of 1 show the affix as rolled, without the item's upgrade level.
    DescribeStatModifiers(block, lines, 1.0f, 1.0f);
  }
  return lines;
}

std::vector<std::string> DescribeFood(const ItemDef& item) {
  std::vector<std::string> lines;
  if (!item.hasFood) return lines;
  if (item.foodHeal > 0) lines.push_back(Format(96, "%s %.0f", "Cura", static_cast<double>(item.foodHeal)));
  if (item.foodMana > 0) lines.push_back(Format(96, "%s %.0f", "Maná", static_cast<double>(item.foodMana)));
  if (item.foodStamina > 0) lines.push_back(Format(96, "%s %.0f", "Estamina", static_cast<double>(item.foodStamina)));
  // The timed stats and effects are listed only when there is a duration to show them under.
  if (item.foodSeconds > 0) {
    const float minutes = item.foodSeconds / 60.0f;
    // From one minute upward the time is rounded to whole minutes: 100 seconds reads "2 min",
    // while 45 seconds stays "45 s".
    lines.push_back(minutes >= 1.0f ? Format(96, "Durante %.0f min:", static_cast<double>(minutes))
                                    : Format(96, "Durante %.0f s:", static_cast<double>(item.foodSeconds)));
    std::vector<std::string> inner;
    DescribeStatModifiers(item.foodStats, inner, 1.0f, 1.0f);
    for (const HitEffect& e : item.foodEffects) inner.push_back(DescribeEffect(e));
    for (const std::string& l : inner) lines.push_back("  " + l);
  }
  if (item.hasPermanent) {
    lines.push_back("Para siempre, la primera vez:");
    std::vector<std::string> inner;
    DescribeStatModifiers(item.permanentStats, inner, 1.0f, 1.0f);
    for (const std::string& l : inner) lines.push_back("  " + l);
  }
  lines.push_back("Clic derecho: comer");
  return lines;
}

// Describes the item with its rarity and upgrade but without its affixes, which DescribeAffixes
// words separately. The factors come from the `level` argument, not from stack.level, so callers
// must pass the level they want shown.
std::vector<std::string> DescribeEquipment(const ItemDef& item, uint8_t level, const std::vector<EquipmentSet>& sets,
                                           const RarityRules& rules, const ItemStack& stack) {
  std::vector<std::string> lines;
  ItemStack plain = stack;
  // Cleared on a copy, so the caller's stack keeps its affixes while the stats below carry only
  // the rarity bonus.
  for (int i = 0; i < 5; ++i) plain.affix[i] = 0;
  const StatBlock stats = ItemStatsWithAffixes(rules, item, plain);
  const float F = FlatUpgradeFactor(level);
  const float P = FractionUpgradeFactor(level);
  if (level != 0)
    lines.push_back(Format(96, "Mejora: +%u (x%.2f poder)", static_cast<unsigned>(level), static_cast<double>(F)));
  if (item.weaponType != 0 && item.damage > 0) {
    float damage = item.damage;
    // Weapon damage is a field of the item and not part of its StatBlock, so ItemStatsWithAffixes
    // has not scaled it. Damage 20 with bonus 0.25 at level 10 gives 20 * 1.25 * 1.95 = 48.75,
    // shown as 49.
    if (stack.rarity < rules.rarities.size()) damage *= 1.0f + rules.rarities[stack.rarity].bonus;
    damage *= F;
    lines.push_back(Format(96, "Daño %.0f", static_cast<double>(damage)));
  }
  DescribeStatModifiers(stats, lines, F, P);
  // Gliding speed has its own growth of 2 % per level, separate from F and P: a speed of 1.5 at
  // level 10 shows as 1.80. The falling speed does not change with the level.
  if (stats.glideFall > 0) {
    lines.push_back(Format(96, "Planea (cae %g b/s, vel. x%.2f)", static_cast<double>(stats.glideFall),
                           static_cast<double>((1.0f + 0.02f * static_cast<float>(level)) * stats.glideSpeed)));
  }
  if (item.hasHangGlider) {
    lines.push_back("Ala delta: Saltar en el aire la abre y la cierra");
    lines.push_back(Format(96, "Planea %g:1 a %.0f b/s; en picado, hasta %.0f", static_cast<double>(item.gliderRatio),
                           static_cast<double>(item.gliderSpeed), static_cast<double>(item.gliderMaxSpeed)));
    lines.push_back("Mira abajo para picar y arriba para remontar");
    if (item.gliderStamina > 0) {
      lines.push_back(Format(96, "Gasta %g de estamina por segundo", static_cast<double>(item.gliderStamina)));
    }
  }
  if (stats.block > 0) {
    lines.push_back(
        Format(96, "Clic der.: para el %.0f %% del daño de frente", static_cast<double>(stats.block * 100.0f)));
  }
  for (const HitEffect& e : item.effects) lines.push_back(DescribeEffect(e));
  if (!item.setId.empty()) {
    for (const EquipmentSet& set : sets) {
      if (set.id != item.setId) continue;
      lines.push_back(Format(96, "Conjunto: %s (%u piezas)", set.name.c_str(), static_cast<unsigned>(set.pieces)));
      std::vector<std::string> inner;
      // Set bonuses belong to no single item, so no upgrade factor applies; EquipmentStatTotals
      // adds them with factors of 1 as well.
      DescribeStatModifiers(set.bonus, inner, 1.0f, 1.0f);
      for (const HitEffect& e : set.bonusEffects) inner.push_back(DescribeEffect(e));
      for (const std::string& l : inner) lines.push_back("  " + l);
      break;
    }
  }
  return lines;
}

// Sums the worn items first, then a held weapon, then the bonuses of completed sets. Without
// rarity rules worn items give their base stats and the held item gives nothing; a null `sets`
// skips the set bonuses.
EquipmentTotals EquipmentStatTotals(const Inventory& inventory, const ItemRegistry& items,
                                    const std::vector<EquipmentSet>* sets, const ItemStack* held) {
  EquipmentTotals totals;
  const RarityRules* rules = items.rarityRules;
  for (uint32_t p = 0; p < kEquipPositions; ++p) {
    const ItemDef* def = WornItemAt(inventory, items, p);
    if (def == nullptr) continue;
    const ItemStack& s = inventory.equipment[p];
    const StatBlock stats = rules != nullptr ? ItemStatsWithAffixes(*rules, *def, s) : def->equipStats;
    AddScaledStats(totals.stats, stats, FlatUpgradeFactor(s.level), FractionUpgradeFactor(s.level));
    totals.maxLevel = std::max(totals.maxLevel, s.level);
    if (p == static_cast<uint32_t>(EquipPosition::Wings)) {
      totals.wings = def;
      totals.wingsLevel = s.level;
    }
    // The block value is read after rarity and affixes are applied, and an offhand item without
    // any is not reported as a shield.
    if (p == static_cast<uint32_t>(EquipPosition::Offhand) && stats.block > 0) totals.shield = def;
    totals.effects.insert(totals.effects.end(), def->effects.begin(), def->effects.end());
  }
  if (rules != nullptr && held != nullptr && !held->IsEmpty()) {
    const ItemDef* def = items.Get(held->id);
    if (def != nullptr && def->weaponType != 0) {
      ItemStack copy = *held;
      // Rarity is reset on a copy, so the weapon's stats do not get its own rung's bonus, while
      // its affixes and upgrade level still count. Its hit effects are not added to the totals
      // here.
      copy.rarity = 0;
      AddScaledStats(totals.stats, ItemStatsWithAffixes(*rules, *def, copy), FlatUpgradeFactor(held->level),
                     FractionUpgradeFactor(held->level));
    }
  }
  if (sets != nullptr) {
    for (uint32_t i = 0; i < sets->size(); ++i) {
      const EquipmentSet& set = (*sets)[i];
      const uint32_t worn = set.id.empty() ? 0 : CountEquippedSetPieces(inventory, items, set.id);
      // The bonus is all or nothing: with three of four pieces worn, the set adds neither stats
      // nor effects.
      if (worn < static_cast<uint32_t>(set.pieces)) continue;
      AddScaledStats(totals.stats, set.bonus, 1.0f, 1.0f);
      totals.effects.insert(totals.effects.end(), set.bonusEffects.begin(), set.bonusEffects.end());
      // Stores a position in `sets`, so it is only meaningful while that list keeps its order.
      totals.activeSets.push_back(i);
    }
  }
  return totals;
}

}  // namespace game
