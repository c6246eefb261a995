/*
 * Checks how race definitions are loaded from a folder of JSON files: the values taken, the
 * neutral defaults, the exact Spanish messages and the lookup by id. Most tests go through
 * `OneRace`, which writes one file into a temporary folder, loads it and keeps the races and
 * messages for the assertions. The lookup test builds its own folder, because it needs several
 * files and a registry that already holds an entry. Expected arrays follow the index order of
 * traits and modifiers, so reordering either means reordering them here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/creature_defs/races.h"
#include "items_fixture.h"

namespace game {
namespace {

// Loads one race file named `name` and answers the messages.
struct OneRace {
  // Both lists are filled once by the constructor. The folder object is local to it, so a test can
  // look only at these results and not at the files.
  std::vector<RaceDef> races;
  data::ProblemList problems;
  OneRace(const std::string& name, const std::string& text) {
    ItemsTempFolder dir;
    // The file name matters as well as the text, because messages quote it: a fault in x.json
    // begins with "raza x.json:".
    dir.Write("races/" + name, text);
    LoadRaces(races, dir.Wide("races"), problems);
  }
};

TEST(RacesTest, TraitTableAsTheHeroesScreenShowsIt) {
  const char* keys[] = {"xpBonus",    "rangedCooldown", "swimSpeed",  "jumpBoost", "battleThirst",
                        "nightVigor", "fallImmune",     "floraRegen", "breathHold"};
  const char* names[] = {"Mente Adaptable", "Disciplina Balística", "Anfibio", "Salto Elástico",
                         "Sed de Batalla",  "Vigor Nocturno",       "Alas",    "Sintonía Silvestre",
                         "Aliento Largo"};
  // The 0 for fallImmune is no upper limit: it is a yes or no trait, and `true` is stored as 1.
  const float max[] = {1, 1, 3, 3, 2, 1, 0, 3, 10};
  // The bound comes from the table, not from the three arrays, so a new trait needs an entry in
  // each of them at the same index.
  for (uint32_t i = 0; i < kRaceTraitCount; ++i) {
    EXPECT_EQ(kRaceTraitTable[i].key, keys[i]);
    EXPECT_EQ(kRaceTraitTable[i].displayName, names[i]);
    EXPECT_EQ(kRaceTraitTable[i].max, max[i]);
  }
}

TEST(RacesTest, OnlyAnIdGivesANeutralRace) {
  OneRace r("elf.json", R"({"id": "elf"})");
  ASSERT_EQ(r.races.size(), 1u);
  EXPECT_EQ(r.races[0].id, "elf");
  // Without a name the id is shown instead. Neutral means 1 for a modifier and 0 for a trait.
  EXPECT_EQ(r.races[0].name, "elf");
  for (float m : r.races[0].modifiers) EXPECT_EQ(m, 1.0f);
  for (float t : r.races[0].traits) EXPECT_EQ(t, 0.0f);
  EXPECT_TRUE(r.problems.empty());
}

TEST(RacesTest, ReadsModifiersAndTraits) {
  // Several values sit exactly on a limit, which shows that ranges include their ends: health 0.1
  // and speed 5, jumpBoost 3, breathHold 10 and xpBonus 0. The key "skin" is not reported, since
  // only unknown keys inside "modifiers" and "traits" are.
  OneRace r("orc.json", R"({"id": "orc", "name": "Orco", "skin": [1, 2],
    "modifiers": {"health": 0.1, "damage": 1.25, "armor": 2, "regen": 0.5, "speed": 5},
    "traits": {"fallImmune": true, "jumpBoost": 3, "xpBonus": 0, "breathHold": 10, "battleThirst": 1.5}})");
  ASSERT_EQ(r.races.size(), 1u);
  const RaceDef& orc = r.races[0];
  EXPECT_EQ(orc.name, "Orco");
  const float modifiers[] = {0.1f, 1.25f, 2.0f, 0.5f, 5.0f};
  for (uint32_t i = 0; i < kRaceModifierCount; ++i) EXPECT_EQ(orc.modifiers[i], modifiers[i]) << i;
  EXPECT_EQ(orc.traits[kTraitFallImmune], 1.0f);
  EXPECT_EQ(orc.traits[kTraitJumpBoost], 3.0f);
  EXPECT_EQ(orc.traits[kTraitXpBonus], 0.0f);
  EXPECT_EQ(orc.traits[kTraitBreathHold], 10.0f);
  EXPECT_EQ(orc.traits[kTraitBattleThirst], 1.5f);
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
}

struct BadRace {
  const char* json;
  std::vector<std::string> messages;
};

// Every fault costs its value, never the race; the messages come in the
// order modifier ranges, unknown modifier keys, then traits in file order.
TEST(RacesTest, EveryFaultHasItsMessage) {
  // In the third row "mana" and "speed" are written before "armor", yet armor is reported first:
  // range faults follow the modifier order, and unknown keys come after them. Traits keep the
  // order of the file, so breathHold comes before xpBonus.
  const BadRace cases[] = {
      {R"({"id": "x", "modifiers": {"health": 0.09}})",
       {"raza x.json: 'modifiers.health' debe ser un número entre 0.1 y 5"}},
      {R"({"id": "x", "modifiers": {"health": "1.2"}})",
       {"raza x.json: 'modifiers.health' debe ser un número entre 0.1 y 5"}},
      {R"({"id": "x", "modifiers": {"mana": 2, "speed": 6, "armor": 0}})",
       {"raza x.json: 'modifiers.armor' debe ser un número entre 0.1 y 5",
        "raza x.json: 'modifiers.speed' debe ser un número entre 0.1 y 5",
        "raza x.json: 'modifiers.mana' no existe (health, damage, armor, regen, speed)"}},
      {R"({"id": "x", "modifiers": {"mana": 2}})",
       {"raza x.json: 'modifiers.mana' no existe (health, damage, armor, regen, speed)"}},
      {R"({"id": "x", "modifiers": [1, 2]})", {"raza x.json: 'modifiers' debe ser un objeto"}},
      {R"({"id": "x", "modifiers": {"health": 2, "health": 9}})", {}},
      {R"({"id": "x", "traits": {"wings": true}})", {"raza x.json: el rasgo 'wings' no existe; se ignora"}},
      {R"({"id": "x", "traits": {"fallImmune": 1}})",
       {"raza x.json: el rasgo 'fallImmune' es de sí o no (true o false)"}},
      {R"({"id": "x", "traits": {"jumpBoost": 3.5}})",
       {"raza x.json: el rasgo 'jumpBoost' debe ser un número entre 0 y 3"}},
      {R"({"id": "x", "traits": {"breathHold": -1, "xpBonus": true}})",
       {"raza x.json: el rasgo 'breathHold' debe ser un número entre 0 y 10",
        "raza x.json: el rasgo 'xpBonus' debe ser un número entre 0 y 1"}},
      {R"({"id": "x", "traits": [0.15]})",
       {"raza x.json: 'traits' debe ser un objeto {\"xpBonus\": 0.15, \"fallImmune\": true}"}},
      {R"({"id": "x", "traits": {"nope": 1}, "modifiers": {"regen": 7}})",
       {"raza x.json: 'modifiers.regen' debe ser un número entre 0.1 y 5",
        "raza x.json: el rasgo 'nope' no existe; se ignora"}},
  };
  for (const BadRace& c : cases) {
    OneRace r("x.json", c.json);
    // Compares the whole list, so an extra, missing or reordered message fails as well as a wrong
    // text.
    EXPECT_EQ(r.problems, c.messages) << c.json;
    ASSERT_EQ(r.races.size(), 1u) << c.json;
    // No row holds a valid trait, so whatever the fault was, each trait must still be 0.
    for (float t : r.races[0].traits) EXPECT_EQ(t, 0.0f) << c.json;
  }
  // A repeated modifier key: only the first counts.
  OneRace twice("x.json", R"({"id": "x", "modifiers": {"health": 2, "health": 9}})");
  // The second value, 9, is above the limit of 5, but the same text gives no message in the table
  // above: the repeated key is not even checked.
  EXPECT_EQ(twice.races[0].modifiers[kModHealth], 2.0f);
  // A trait given twice is read twice: the later good value wins.
  OneRace later("x.json", R"({"id": "x", "traits": {"swimSpeed": 1, "swimSpeed": 2.5, "swimSpeed": 9}})");
  // 1 is stored, 2.5 replaces it, and 9 exceeds the limit of 3, so it gives the single message and
  // leaves 2.5 in place.
  EXPECT_EQ(later.races[0].traits[kTraitSwimSpeed], 2.5f);
  EXPECT_EQ(later.problems.size(), 1u);
  // Faulty values keep their neutral defaults.
  OneRace kept("x.json", R"({"id": "x", "modifiers": {"damage": 0}, "traits": {"fallImmune": "yes"}})");
  EXPECT_EQ(kept.races[0].modifiers[kModDamage], 1.0f);
  EXPECT_EQ(kept.races[0].traits[kTraitFallImmune], 0.0f);
}

TEST(RacesTest, FilesThatGiveNoRaceSayNothing) {
  // A missing id, an id that is not text, JSON cut short and a list at the top level all drop the
  // file silently, unlike the faults above, which keep the race and report.
  for (const char* text : {R"({"name": "Sin id"})", R"({"id": ""})", R"({"id": 7})", "{\"id\": \"x\"", "[1]"}) {
    OneRace r("x.json", text);
    EXPECT_TRUE(r.races.empty()) << text;
    EXPECT_TRUE(r.problems.empty()) << text;
  }
  OneRace empty("x.json", R"({"id": "x", "name": ""})");
  ASSERT_EQ(empty.races.size(), 1u);
  EXPECT_EQ(empty.races[0].name, "");
  OneRace odd("x.json", R"({"id": "Ñandú-2", "name": 3})");
  ASSERT_EQ(odd.races.size(), 1u);
  // The number 3 is no usable name, so the id takes its place without a message. The id itself may
  // hold capitals, accents and a hyphen.
  EXPECT_EQ(odd.races[0].name, "Ñandú-2");
}

TEST(RacesTest, LookupFindsTheFirstFileAndFallsBack) {
  ItemsTempFolder dir;
  // Written in the reverse of name order, so the test can tell reading by file name from reading
  // by creation time.
  dir.Write("races/second.json", R"({"id": "orc", "modifiers": {"health": 2}})");
  dir.Write("races/first.json", R"({"id": "orc", "modifiers": {"health": 3}})");
  // Only .json files count; goblin must stay unknown below.
  dir.Write("races/notes.txt", R"({"id": "goblin"})");
  RaceRegistry registry;
  // An entry from before the load: it must be gone afterwards, which shows that `LoadRaces`
  // replaces the list and does not append to it.
  registry.races.push_back(RaceDef{"stale", "Viejo", {}, {}});
  data::ProblemList problems;
  LoadRaces(registry.races, dir.Wide("races"), problems);
  // Both orcs stay in the list. A repeated id is no fault here; the lookup simply stops at the
  // first, from first.json with health 3.
  ASSERT_EQ(registry.races.size(), 2u);
  EXPECT_EQ(FindRaceDef(registry, "orc").modifiers[kModHealth], 3.0f);
  // The result refers to the element inside the vector, so it must not be kept across another
  // `LoadRaces`.
  EXPECT_EQ(&FindRaceDef(registry, "orc"), &registry.races[0]);
  // "ORC" is unknown although "orc" is loaded: ids are compared with case.
  for (const char* unknown : {"", "goblin", "stale", "ORC"}) {
    const RaceDef& none = FindRaceDef(registry, unknown);
    EXPECT_EQ(&none, &registry.fallback) << unknown;
    EXPECT_TRUE(none.id.empty());
    for (float m : none.modifiers) EXPECT_EQ(m, 1.0f);
    for (float t : none.traits) EXPECT_EQ(t, 0.0f);
    // This overload gets only the list and has no registry fallback to hand out, but still answers
    // with a race whose id is empty.
    EXPECT_TRUE(FindRaceDef(registry.races, unknown).id.empty());
  }
  EXPECT_EQ(&FindRaceDef(registry.races, "orc"), &registry.races[0]);

  // No folder: no races, no message.
  LoadRaces(registry.races, dir.Wide("missing"), problems);
  // A missing folder also empties the list, so the orcs loaded above do not survive.
  EXPECT_TRUE(registry.races.empty());
  EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace game
