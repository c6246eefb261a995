/*
 * Feeds JSON texts to ParseEffects and ParseStatName and pins which are accepted, which fields
 * they fill and the exact Spanish message of a refusal. Both functions return false and set the
 * message when they refuse input. Neither undoes earlier work: effects read before a bad one stay
 * in the list, and a refused stat leaves its field as it was. The last test ties the table of stat
 * names to the memory layout of StatBlock.
 */
#include <gtest/gtest.h>

#include "content/items/effects.h"
#include "items_fixture.h"

namespace {

using game::HitEffect;

struct EffectCase {
  const char* json;
  const char* message;  // empty: accepted
};

// The rows sit on the edges of the rules: nine effects against a limit of 8, 60 seconds against
// 60.5, and a chance of 1 against 0, which is refused although the message speaks of "entre 0 y
// 1". A value given to stun is let through, though 99 would be out of range for bleed.
TEST(ItemEffects, ParseTable) {
  const EffectCase cases[] = {
      {R"([])", ""},
      {R"({})", "'effects' debe ser una lista [{...}]"},
      {R"([{"type":"stun","seconds":1},{"type":"stun","seconds":1},{"type":"stun","seconds":1},
          {"type":"stun","seconds":1},{"type":"stun","seconds":1},{"type":"stun","seconds":1},
          {"type":"stun","seconds":1},{"type":"stun","seconds":1},{"type":"stun","seconds":1}])",
       "'effects' admite como mucho 8 efectos"},
      {R"([5])", "cada efecto es un {...}"},
      {R"([{"type":"bleed","value":1,"seconds":2,"power":3}])", "'effects.power' no existe"},
      {R"([{"type":"explode"}])",
       "el efecto 'explode' no existe (bleed, burn, poison, stun, slow, knockback, lifesteal, bonusVs, armorPierce, "
       "thorns, guardRanged)"},
      {R"([{"type":"thorns","value":5,"on":"hit"}])", "el efecto 'thorns' no se dispara con 'hit'"},
      {R"([{"type":"thorns","value":5,"on":"crit"}])", "el efecto 'thorns' no se dispara con 'crit'"},
      {R"([{"type":"bleed","value":1,"seconds":1,"on":"hurt"}])", "el efecto 'bleed' no se dispara con 'hurt'"},
      {R"([{"type":"bleed","value":1,"seconds":1,"on":"always"}])", "'on' debe ser hit, crit o hurt"},
      {R"([{"type":"armorPierce","value":0.5,"on":"crit"}])", "'armorPierce' sólo va con 'on': 'hit'"},
      {R"([{"type":"bonusVs","value":0.5,"tag":"undead","on":"crit"}])", "'bonusVs' sólo va con 'on': 'hit'"},
      {R"([{"type":"knockback","value":2,"chance":0}])", "'chance' debe estar entre 0 y 1"},
      {R"([{"type":"knockback","value":2,"chance":1}])", ""},
      {R"([{"type":"bleed","value":6,"seconds":1}])", "'value' de 'bleed' debe estar entre 0.01 y 5"},
      {R"([{"type":"bleed","seconds":1}])", "'value' de 'bleed' debe estar entre 0.01 y 5"},
      {R"([{"type":"thorns","value":0.05}])", "'value' de 'thorns' debe estar entre 0.1 y 100000"},
      {R"([{"type":"bleed","value":1}])", "'bleed' necesita 'seconds' entre 0 y 60"},
      {R"([{"type":"bleed","value":1,"seconds":60}])", ""},
      {R"([{"type":"bleed","value":1,"seconds":60.5}])", "'bleed' necesita 'seconds' entre 0 y 60"},
      {R"([{"type":"stun","seconds":2}])", ""},
      {R"([{"type":"stun","seconds":2,"value":99}])", ""},
      {R"([{"type":"bonusVs","value":0.5,"tag":"undead"}])", ""},
      {R"([{"type":"bonusVs","value":0.5,"tag":"undead2"}])",
       "'bonusVs' necesita 'tag' (minúsculas, p. ej. \"undead\")"},
      {R"([{"type":"bonusVs","value":0.5,"tag":"Undead"}])",
       "'bonusVs' necesita 'tag' (minúsculas, p. ej. \"undead\")"},
      {R"([{"type":"bonusVs","value":0.5}])", "'bonusVs' necesita 'tag' (minúsculas, p. ej. \"undead\")"},
  };
  for (const EffectCase& c : cases) {
    std::vector<HitEffect> effects;
    std::string message;
    const bool ok = game::ParseEffects(ParseOrDie(c.json), effects, message);
    // Accepted must coincide with an empty expected message, so a row fails both when bad input
    // passes and when good input is refused.
    EXPECT_EQ(ok, c.message[0] == '\0') << c.json;
    if (!ok) {
      EXPECT_EQ(message, c.message) << c.json;
    }
  }
}

TEST(ItemEffects, DefaultsAndFields) {
  std::vector<HitEffect> effects;
  std::string message;
  ASSERT_TRUE(game::ParseEffects(
      ParseOrDie(R"([{"type":"thorns","value":5},{"type":"slow","value":0.3,"seconds":2,"on":"crit","chance":0.25}])"),
      effects, message));
  ASSERT_EQ(effects.size(), 2u);
  // Triggers count from 0 in the order hit, crit, hurt. Thorns names no "on" and gets 2, hurt,
  // whereas slow asks for crit and gets 1.
  EXPECT_EQ(effects[0].trigger, 2);
  // Kinds count from 0 in the order in which the message for an unknown effect lists them: slow is
  // 4 and thorns is 9.
  EXPECT_EQ(effects[0].kind, 9);
  // Left out, chance means that the effect happens each time, and seconds stays 0 for an effect
  // that does not need it.
  EXPECT_EQ(effects[0].chance, 1.0f);
  EXPECT_EQ(effects[0].value, 5.0f);
  EXPECT_EQ(effects[0].seconds, 0.0f);
  EXPECT_EQ(effects[1].trigger, 1);
  EXPECT_EQ(effects[1].kind, 4);
  EXPECT_EQ(effects[1].chance, 0.25f);
  EXPECT_EQ(effects[1].seconds, 2.0f);
  // The effects read before a bad one stay in the list.
  ASSERT_FALSE(game::ParseEffects(ParseOrDie(R"([{"type":"thorns","value":5},{"type":"x"}])"), effects, message));
  // The list held two effects from the call above. One is left and not three, so ParseEffects
  // starts the list anew instead of adding to it.
  EXPECT_EQ(effects.size(), 1u);
}

TEST(ItemEffects, StatNames) {
  game::StatBlock stats;
  std::string message;
  // The lower limit itself is allowed; -1 below is past it.
  EXPECT_TRUE(game::ParseStatName(stats, "damage", ParseOrDie("-0.9"), message));
  EXPECT_EQ(stats.damage, -0.9f);
  EXPECT_FALSE(game::ParseStatName(stats, "damage", ParseOrDie("-1"), message));
  // The message begins inside the quoted name, without the opening quote, so whoever shows it has
  // to put that quote in front.
  EXPECT_EQ(message, "damage' debe estar entre -0.9 y 5");
  EXPECT_EQ(stats.damage, -0.9f);
  EXPECT_FALSE(game::ParseStatName(stats, "Damage", ParseOrDie("1"), message));
  EXPECT_EQ(message, "Damage' no existe");
  // A number written as a string is not converted; it gets the same message as a number out of
  // range.
  EXPECT_FALSE(game::ParseStatName(stats, "armor", ParseOrDie("\"5\""), message));
  EXPECT_EQ(message, "armor' debe estar entre 0 y 100000");
  // 1 is the default, untouched by the calls above.
  EXPECT_EQ(stats.blockMove, 1.0f);
  // Every row's key names a distinct field, in the fixed order.
  for (std::size_t i = 0; i < game::kStatNameTable.size(); ++i) {
    game::StatBlock zero;
    // blockMove starts at 1. Left so, it would hide a wrong table row: its slot would read 1
    // although another field had been set.
    zero.blockMove = 0;
    zero.*game::kStatNameTable[i].field = 1.0f;
    // Views the struct as a plain row of floats. Row i of the table must name the i-th float, so a
    // field added or moved in StatBlock needs the same change in the table.
    const float* raw = reinterpret_cast<const float*>(&zero);
    EXPECT_EQ(raw[i], 1.0f) << game::kStatNameTable[i].key;
  }
}

}  // namespace
