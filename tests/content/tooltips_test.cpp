/*
 * Checks the Spanish texts shown for items, line by line, and the sums that worn equipment adds up
 * to. The tests build stat blocks, effects, items and stacks by hand and compare the whole list of
 * lines, so wording, order and rounding are all pinned. Effect() is the shared builder for hit
 * effects, and Printf() gives expected numbers straight from the C library. The last test leaves
 * text aside and follows worn pieces, set bonuses and a held weapon into the totals.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "content/items/rarity_rolls.h"
#include "content/items/tooltips.h"

namespace {

using Lines = std::vector<std::string>;

// The word is always passed, so a format that needs none ends in %s and gets an empty word. Text
// longer than the buffer is cut, not written past its end.
std::string Printf(const char* format, double value, const char* word) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, value, word);
  return buf;
}

TEST(Tooltips, StatLines) {
  game::StatBlock s;
  s.armor = 5;
  // Flat stats are printed as they are, while fractions such as damage below are multiplied by 100
  // and carry their own sign.
  EXPECT_EQ(game::StatModifierLines(s), Lines{"+5.0 armadura"});
  s = {};
  s.damage = 0.1f;
  EXPECT_EQ(game::StatModifierLines(s), Lines{"+10.0 % daño"});
  s.damage = -0.05f;
  EXPECT_EQ(game::StatModifierLines(s), Lines{"-5.0 % daño"});
  s = {};
  s.waterBreathing = 1;
  s.airTime = 30;
  // Breathing under water makes the 30 seconds of air pointless, so that line is left out and
  // returns once the flag is cleared.
  EXPECT_EQ(game::StatModifierLines(s), Lines{"Respira bajo el agua"});
  s.waterBreathing = 0;
  EXPECT_EQ(game::StatModifierLines(s), Lines{"+30 s de aire bajo el agua"});
  s = {};
  // These two give no line here; DescribeEquipment words them in its own way for wings and
  // shields.
  s.glideFall = 2;
  s.block = 0.5f;
  EXPECT_TRUE(game::StatModifierLines(s).empty());
  game::StatBlock all;
  // Sets each stat in the name table through its member pointer, so a stat added there with a line
  // of its own must also be added to the list below.
  for (const auto& row : game::kStatNameTable) all.*row.field = 0.5f;
  const Lines lines = game::StatModifierLines(all);
  // Half a block of light prints as radius 0, since printf rounds an exact 0.5 to the even number.
  // Spell cost turns its sign, because a positive value is a saving. Water breathing at 0.5
  // already counts as on, so no line for air time appears.
  const Lines expected = {"+0.5 armadura",
                          "+0.5 vida",
                          "+0.5 vida por segundo",
                          "+0.5 maná",
                          "+0.5 maná por segundo",
                          "+0.5 estamina",
                          "+50.0 % daño",
                          "+50.0 % velocidad de ataque",
                          "+50.0 % velocidad",
                          "+50.0 % probabilidad de crítico",
                          "+50.0 % daño crítico",
                          "+50.0 % esquiva",
                          "+50.0 % velocidad de minado",
                          "+50.0 % recuperación de estamina",
                          "+50.0 % velocidad de nado",
                          "Da luz propia (radio 0)",
                          "Ves 0 m más bajo el agua",
                          "Respira bajo el agua",
                          "-50.0 % coste de hechizos",
                          "Atrae el botín desde 0 bloques",
                          "Vuela: mantén Saltar en el aire (gasta estamina)",
                          "+50.0 % resistencia al fuego",
                          "+50.0 % resistencia al hielo",
                          "+50.0 % resistencia al rayo",
                          "+50.0 % resistencia al veneno",
                          "+50.0 % resistencia a la sombra",
                          "+50.0 % resistencia a lo sagrado"};
  EXPECT_EQ(lines, expected);
}

// Half-way values round the way the C library's printf rounds them.
TEST(Tooltips, HalfWayNumbersFollowPrintf) {
  // On paper most of these fall half-way between two printed numbers, but as floats they lie
  // slightly to one side or the other.
  const float values[] = {0.0125f, 0.0375f, 0.00125f, 2.5f, 0.25f, 0.35f, 1.05f, 0.145f, -0.0125f};
  for (float v : values) {
    game::StatBlock s;
    s.armor = v;
    s.damage = v;
    const Lines lines = game::StatModifierLines(s);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Printf("+%.1f %s", static_cast<double>(v), "armadura"));
    // The value becomes a double before it is multiplied by 100, and that order shows. 0.0125f is
    // a little above 0.0125, so the double product stays above 1.25 and prints 1.3, while a float
    // product rounds to exactly 1.25 and would print 1.2.
    EXPECT_EQ(lines[1], Printf("%+.1f %% %s", static_cast<double>(v * 1.0f) * 100.0, "daño"));
    // Cleared so that the light line is the first and only one.
    s = {};
    s.light = v * 100;
    if (v > 0) {
      EXPECT_EQ(game::StatModifierLines(s).at(0),
                Printf("Da luz propia (radio %.0f)%s", static_cast<double>(v * 100), ""));
    }
  }
  // Upgrade scaling: F(20) = 3.7, P(10) = 1.4, in single precision.
  EXPECT_FLOAT_EQ(game::FlatUpgradeFactor(10), 1.95f);
  // The flat factor grows faster at higher levels: it gains 0.75 from 10 to 15 and 1.0 from 15 to
  // 20.
  EXPECT_FLOAT_EQ(game::FlatUpgradeFactor(15), 2.7f);
  EXPECT_FLOAT_EQ(game::FlatUpgradeFactor(20), 3.7f);
  EXPECT_FLOAT_EQ(game::FractionUpgradeFactor(10), 1.4f);
  game::StatBlock s;
  s.damage = 0.125f;
  Lines lines;
  // The last two arguments scale flat stats and fractions separately. Damage is a fraction, so
  // only the second one reaches it.
  game::DescribeStatModifiers(s, lines, 1.0f, game::FractionUpgradeFactor(1));
  EXPECT_EQ(lines.at(0),
            Printf("%+.1f %% %s", static_cast<double>(0.125f * game::FractionUpgradeFactor(1)) * 100.0, "daño"));
}

// The defaults describe an effect that is certain and fires on a hit; a chance of 1 adds no
// percentage to the text.
game::HitEffect Effect(uint8_t kind, float value, float seconds, float chance = 1, uint8_t trigger = 0,
                       const char* tag = "") {
  game::HitEffect e;
  e.kind = kind;
  e.value = value;
  e.seconds = seconds;
  e.chance = chance;
  e.trigger = trigger;
  e.tag = tag;
  return e;
}

TEST(Tooltips, Effects) {
  EXPECT_EQ(game::DescribeEffect(Effect(0, 0.05f, 4)), "Al golpear: sangrado (5 %/s, 4 s)");
  // Trigger 1 changes the opening words to the critical hit, and a chance below 1 is written
  // before the effect.
  EXPECT_EQ(game::DescribeEffect(Effect(1, 0.1f, 2.5f, 0.25f, 1)), "Con crítico: 25 % de quemadura (10 %/s, 2.5 s)");
  EXPECT_EQ(game::DescribeEffect(Effect(2, 0.02f, 6)), "Al golpear: veneno (2 %/s, 6 s)");
  EXPECT_EQ(game::DescribeEffect(Effect(3, 0, 1.5f)), "Al golpear: aturdir 1.5 s");
  // The value is the speed that remains: 0.3 leaves 30 %, so the text says slowed by 70 %.
  EXPECT_EQ(game::DescribeEffect(Effect(4, 0.3f, 2)), "Al golpear: ralentiza un 70 % 2 s");
  EXPECT_EQ(game::DescribeEffect(Effect(5, 3, 0)), "Al golpear: empuja lejos");
  EXPECT_EQ(game::DescribeEffect(Effect(6, 0.1f, 0)), "Al golpear: cura el 10 % del daño");
  EXPECT_EQ(game::DescribeEffect(Effect(7, 0.5f, 0, 1, 0, "undead")), "+50 % de daño a no muertos");
  EXPECT_EQ(game::DescribeEffect(Effect(7, 0.5f, 0, 1, 0, "beast")), "+50 % de daño a bestias");
  EXPECT_EQ(game::DescribeEffect(Effect(7, 0.5f, 0, 1, 0, "demon")), "+50 % de daño a demonios");
  // A tag without a translation is shown as it is written in the data.
  EXPECT_EQ(game::DescribeEffect(Effect(7, 0.5f, 0, 1, 0, "slime_king")), "+50 % de daño a slime_king");
  EXPECT_EQ(game::DescribeEffect(Effect(8, 0.2f, 0)), "Ignora el 20 % de la armadura");
  // Here the value is a flat amount, so 12 is printed as it stands, while the 0.5 chance becomes
  // 50 %.
  EXPECT_EQ(game::DescribeEffect(Effect(9, 12, 0, 0.5f, 2)), "Al recibir: 50 % de devuelve 12 de daño");
  EXPECT_EQ(game::DescribeEffect(Effect(10, 0.3f, 0, 1, 2)), "-30 % de daño a distancia");
}

TEST(Tooltips, Food) {
  game::ItemDef d;
  // An item not marked as food gives no lines at all, not even the hint for eating.
  EXPECT_TRUE(game::DescribeFood(d).empty());
  d.hasFood = true;
  d.foodHeal = 20;
  // 90 seconds is 1.5 minutes and prints as 2 min; the 45 seconds further down stay in seconds.
  d.foodSeconds = 90;
  d.foodStats.moveSpeed = 0.1f;
  d.foodEffects.push_back(Effect(9, 3, 0, 1, 2));
  d.hasPermanent = true;
  d.permanentStats.health = 5;
  // Stats and effects under a heading reuse their usual texts, indented by two spaces. The hint
  // for eating closes the list.
  const Lines expected = {"Cura 20",
                          "Durante 2 min:",
                          "  +10.0 % velocidad",
                          "  Al recibir: devuelve 3 de daño",
                          "Para siempre, la primera vez:",
                          "  +5.0 vida",
                          "Clic derecho: comer"};
  EXPECT_EQ(game::DescribeFood(d), expected);
  d = {};
  d.hasFood = true;
  d.foodMana = 10;
  d.foodStamina = 4;
  d.foodSeconds = 45;
  // The duration line appears even when no stats or effects follow it.
  EXPECT_EQ(game::DescribeFood(d), (Lines{"Maná 10", "Estamina 4", "Durante 45 s:", "Clic derecho: comer"}));
}

TEST(Tooltips, EquipmentLines) {
  game::RarityRules rules;
  rules.rarities.resize(2);
  // A bonus of 0.5 multiplies by 1.5, as in the damage worked out below.
  rules.rarities[1].bonus = 0.5f;
  rules.affixes.push_back({"armor", 0, 1, 3, false, 4, 1});
  std::vector<game::EquipmentSet> sets(1);
  sets[0].id = "iron";
  sets[0].name = "Hierro";
  sets[0].pieces = 3;
  sets[0].bonus.armor = 4;
  sets[0].bonusEffects.push_back(Effect(9, 2, 0, 1, 2));
  game::ItemDef sword;
  sword.weaponType = 4;
  sword.damage = 10;
  sword.effects.push_back(Effect(6, 0.05f, 0));
  game::ItemStack stack;
  stack.id = 0;
  stack.count = 1;
  stack.rarity = 1;
  // 10 x 1.5 x F(20) is 55.5 on paper; the single-precision product and
  // printf decide, as in the game.
  char damage[32];
  std::snprintf(damage, sizeof damage, "Daño %.0f", static_cast<double>(10.0f * 1.5f * game::FlatUpgradeFactor(20)));
  // The upgrade raises the damage but not the effect: 0.05 still reads 5 % at +20.
  EXPECT_EQ(game::DescribeEquipment(sword, 20, sets, rules, stack),
            (Lines{"Mejora: +20 (x3.70 poder)", damage, "Al golpear: cura el 5 % del daño"}));
  game::ItemDef helm;
  helm.equipSlot = 1;
  helm.equipStats.armor = 2;
  helm.setId = "iron";
  // Back to the first rarity, so the helmet's 2 armor is shown unraised.
  stack.rarity = 0;
  stack.affix[0] = 1;
  stack.roll[0] = 255;  // affixes have their own lines
  EXPECT_EQ(
      game::DescribeEquipment(helm, 0, sets, rules, stack),
      (Lines{"+2.0 armadura", "Conjunto: Hierro (3 piezas)", "  +4.0 armadura", "  Al recibir: devuelve 2 de daño"}));
  // A roll of 255 is the top of the affix's range of 1 to 3, hence +3.0.
  EXPECT_EQ(game::DescribeAffixes(rules, helm, stack), Lines{"+3.0 armadura"});
  game::ItemDef wings;
  wings.equipSlot = 6;
  wings.equipStats.glideFall = 2.5f;
  wings.equipStats.glideSpeed = 1.5f;
  // At +10 the fall speed stays at 2.5 while the glide speed goes from 1.5 to 1.80.
  EXPECT_EQ(game::DescribeEquipment(wings, 10, {}, rules, game::ItemStack{}),
            (Lines{"Mejora: +10 (x1.95 poder)", "Planea (cae 2.5 b/s, vel. x1.80)"}));
  game::ItemDef glider;
  glider.equipSlot = 6;
  // The item has no stats set, so these lines come from the flag and not from its numbers.
  glider.hasHangGlider = true;
  EXPECT_EQ(game::DescribeEquipment(glider, 0, {}, rules, game::ItemStack{}),
            (Lines{"Ala delta: Saltar en el aire la abre y la cierra", "Planea 3.5:1 a 12 b/s; en picado, hasta 32",
                   "Mira abajo para picar y arriba para remontar", "Gasta 3 de estamina por segundo"}));
  game::ItemDef shield;
  shield.equipSlot = 7;
  shield.equipStats.block = 0.45f;
  // The arc gets no number of its own in the text; only the blocked share is printed.
  shield.equipStats.blockArc = 120;
  EXPECT_EQ(game::DescribeEquipment(shield, 0, {}, rules, game::ItemStack{}),
            Lines{"Clic der.: para el 45 % del daño de frente"});
}

TEST(Tooltips, EquipmentTotals) {
  game::ItemRegistry reg;
  auto add = [&reg](const char* id, uint8_t slot, const char* set, float light, float air, float armor) {
    game::ItemDef d;
    d.id = id;
    d.equipSlot = slot;
    d.setId = set;
    d.equipStats.light = light;
    d.equipStats.airTime = air;
    d.equipStats.armor = armor;
    // Each piece carries an effect worth its armor plus one, so a value in the totals shows which
    // piece it came from.
    d.effects.push_back(Effect(9, armor + 1, 0, 1, 2));
    return reg.Add(std::move(d));
  };
  const auto helm = add("helm", 1, "a", 6, 20, 2);
  const auto chest = add("chest", 2, "a", 10, 20, 3);
  const auto boots = add("boots", 4, "b", 0, 0, 1);
  auto inv = std::make_unique<game::Inventory>();
  // Writes straight into the equipment array, whose positions count from 0 while slots count from
  // 1: the helmet, slot 1, goes in position 0.
  auto wear = [&inv](int pos, uint16_t id, uint8_t level) {
    inv->equipment[pos].id = id;
    inv->equipment[pos].count = 1;
    inv->equipment[pos].level = level;
  };
  wear(0, helm, 0);
  wear(1, chest, 10);
  wear(3, boots, 0);
  wear(2, chest, 5);  // a chest piece in the legs position counts for nothing
  std::vector<game::EquipmentSet> sets(3);
  // Set "a" needs two pieces and has the helmet and the chest, so it is active. Set "b" also needs
  // two but has only the boots.
  sets[0].id = "a";
  sets[0].pieces = 2;
  sets[0].bonus.health = 7;
  sets[1].id = "b";
  sets[1].pieces = 2;
  sets[2].id = "";
  sets[2].pieces = 2;
  sets[2].bonus.mana = 1;
  const game::EquipmentTotals t = game::EquipmentStatTotals(*inv, reg, &sets, nullptr);
  // Light takes the strongest piece, 10 over 6, while air time adds up, 20 + 20. Neither grows
  // with the chest's +10.
  EXPECT_EQ(t.stats.light, 10.0f);
  EXPECT_EQ(t.stats.airTime, 40.0f);
  // Each piece is scaled by its own level before adding: 2 + 3 x 1.95 + 1 = 8.85. The second
  // chest, in the wrong position, adds nothing.
  EXPECT_FLOAT_EQ(t.stats.armor, 2 + 3 * 1.95f + 1);
  EXPECT_EQ(t.stats.health, 7.0f);
  EXPECT_EQ(t.stats.mana, 0.0f);
  // This stat rests at 1, not 0, when nothing worn changes it.
  EXPECT_EQ(t.stats.blockMove, 1.0f);
  EXPECT_EQ(t.maxLevel, 10);
  // Holds positions in the list of sets, not ids.
  EXPECT_EQ(t.activeSets, std::vector<uint32_t>{0});
  ASSERT_EQ(t.effects.size(), 3u);
  // Effects keep the order of the positions worn, so the second is the chest's: 3 + 1 = 4, not
  // raised by its level.
  EXPECT_EQ(t.effects[1].value, 4.0f);
  EXPECT_EQ(t.wings, nullptr);

  // With the rarity link, a held weapon's stats count (without its rarity).
  game::RarityRules rules;
  rules.rarities.resize(2);
  rules.rarities[1].bonus = 1.0f;
  reg.rarityRules = &rules;
  game::ItemDef sword;
  sword.id = "sword";
  sword.weaponType = 4;
  sword.equipStats.critChance = 0.1f;
  const auto swordId = reg.Add(std::move(sword));
  game::ItemStack held;
  held.id = swordId;
  held.count = 1;
  held.rarity = 1;
  // With one piece now enough, the boots alone switch on set "b".
  sets[1].pieces = 1;
  const game::EquipmentTotals t2 = game::EquipmentStatTotals(*inv, reg, &sets, &held);
  // The rarity bonus of 1.0 would have doubled this to 0.2 if it were applied.
  EXPECT_FLOAT_EQ(t2.stats.critChance, 0.1f);
  EXPECT_EQ(t2.activeSets, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(t2.maxLevel, 10);
}

}  // namespace
