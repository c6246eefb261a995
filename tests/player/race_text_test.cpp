/*
 * Checks the lookup of built-in races and the Spanish text that describes a race's modifiers. The
 * text joins a signed percentage for each noticeable modifier with the trait names.
 */
#include "player/race_text.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(RaceText, BuiltinRacesAreFoundByTheirExactId) {
  const BuiltinRace* elf = FindRace("elf");
  ASSERT_NE(elf, nullptr);
  // The result points into the built-in table itself, not to a copy.
  EXPECT_EQ(elf, &kBuiltinRaces[1]);
  EXPECT_EQ(elf->name, "Elfo Silvano");
  EXPECT_EQ(FindRace("golem")->name, "Gólem Rúnico");
  for (const char* id : {"Elf", "elves", "", "human "}) EXPECT_EQ(FindRace(id), nullptr) << id;
}

TEST(RaceText, ModifiersReadAsSignedPercentagesThenTraits) {
  struct Case {
    float factor;
    std::string text;
  };
  // A change of 0.4% is still written, as an unsigned 0%, while 0.05% is left out. Halves round
  // away from zero: 12.5 gives +13 and -12.5 gives -13.
  const Case cases[] = {{1.2f, "+20% vida"}, {0.9f, "-10% vida"},   {1.004f, "0% vida"},
                        {1.0005f, ""},       {1.125f, "+13% vida"}, {0.875f, "-13% vida"}};
  for (const Case& c : cases) {
    std::string text;
    AppendModifierPercent(text, "vida", c.factor);
    EXPECT_EQ(text, c.text) << c.factor;
  }

  RaceRegistry races;
  RaceDef quick;
  quick.id = "quick";
  quick.modifiers[kModHealth] = 1.2f;
  quick.modifiers[kModSpeed] = 0.9f;
  quick.traits[kTraitXpBonus] = 0.15f;
  races.races.push_back(quick);
  RaceDef plain;
  plain.id = "plain";
  for (float& m : plain.modifiers) m = 1.0005f;
  races.races.push_back(plain);
  EXPECT_EQ(DescribeRaceModifiers(&races, "quick", "x"), "+20% vida · -10% velocidad · Mente Adaptable");
  EXPECT_EQ(DescribeRaceModifiers(&races, "plain", "x"), "Equilibrado: sin modificadores");
  // An unknown id is described by the registry's fallback race; only without a registry is the
  // given summary returned.
  races.fallback.modifiers[kModArmor] = 1.5f;
  EXPECT_EQ(DescribeRaceModifiers(&races, "nadie", "x"), "+50% armadura");
  EXPECT_EQ(DescribeRaceModifiers(nullptr, "quick", "resumen"), "resumen");
  EXPECT_EQ(DescribeRaceModifiers(nullptr, "quick", {}), "");
}

}  // namespace
}  // namespace game
