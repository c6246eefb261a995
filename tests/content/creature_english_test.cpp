// The shipped creatures, races, skill trees, hordes and danger bands read in
// English: through mods/lang/en every name and text the player sees comes
// out English, and the numbers stay those of the data files.
#include <gtest/gtest.h>

#include <cctype>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "english_table.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/json.h"
#include "core/lang_overlay.h"
#include "core/paths.h"
#include "core/translation.h"
#include "creatures/horde_system.h"
#include "player/race_text.h"
#include "session/draw/hud_header.h"
#include "worldgen/danger.h"

namespace game {
namespace {

// The shipped data in the source tree, not a copy, so an edit to a file under mods can change the
// outcome of these tests.
std::wstring EnglishTestMods() { return Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

// Accepts whatever model name it is given, answers id 0 and reports no problem, so creatures and
// races load without model files and the problem list is left to the data and its texts.
ModelRegistryAccess AnyEnglishTestModel() {
  ModelRegistryAccess access;
  access.loadModel = [](std::string_view, uint8_t, data::ProblemList&) -> uint16_t { return 0; };
  access.addVariant = [](uint16_t model, uint8_t, const std::vector<MaterialColor>&) { return model; };
  access.modelCount = [] { return 1u; };
  access.modelSize = [](uint16_t) { return std::array<int32_t, 3>{8, 8, 8}; };
  return access;
}

// All that one language loads. The loaders share one problem list, so a single look at it covers
// the whole load.
struct CreatureSide {
  ItemContent content;
  CreatureDefs defs;
  std::vector<Horde> hordes;
  DangerRules danger;
  data::ProblemList problems;
};

// Everything of the creature side, read the way the game reads it with the
// language chosen at start-up.
void LoadCreatureSide(bool english, CreatureSide& out) {
  TranslationTable& t = TranslationTable::Instance();
  // The table is one object for the whole process and t refers to it; starting from a new one
  // keeps the previous language from leaking into this load.
  t = TranslationTable();
  t.english = english ? 1 : 0;
  t.overlayEnglish = t.english;
  // LoadLanguage gets just the table, so the language and the folder have to be set before it
  // runs.
  t.modsFolder = EnglishTestMods();
  // Goes in before the first loader and comes out after the last. Texts are replaced while the
  // files are read, so the finished structs keep their language after the table is reset.
  SetTextOverlay(&ApplyLanguageOverlay);
  LoadLanguage(t, out.problems);
  // The order follows the dependencies: creature defs and creature types are read against the
  // items, and hordes against the creature types.
  LoadItemContent(EnglishTestMods(), out.content, out.problems);
  LoadCreatureDefs(EnglishTestMods(), out.content.items, out.defs, out.problems);
  LoadRaceBodies(EnglishTestMods(), AnyEnglishTestModel(), out.defs, out.problems);
  LoadCreatureTypes(EnglishTestMods(), AnyEnglishTestModel(), out.content.items, out.defs, out.problems);
  LoadHordes(EnglishTestMods() + L"\\horde\\hordes", out.defs.creatureTypes, out.hordes, out.problems);
  std::string text;
  // If the file cannot be read, the rules keep their initial values and nothing is added to the
  // problems.
  if (ReadFileText(EnglishTestMods() + L"\\world\\danger.json", text))
    LoadDangerRulesText(out.danger, text, out.problems);
  // Puts the process-wide overlay and table back to a blank state, so other tests do not inherit
  // this language.
  SetTextOverlay(nullptr);
  t = TranslationTable();
}

// The two loads run one after the other because both go through the same translation table.
struct BothLanguages {
  CreatureSide es, en;
  BothLanguages() {
    LoadCreatureSide(false, es);
    LoadCreatureSide(true, en);
  }
};

// Loaded on the first call and shared from then on. It is never deleted, so references and
// pointers into it hold until the process ends. That first call also resets the translation table,
// so make it before setting up a table of your own.
const BothLanguages& BothLanguagesLoaded() {
  static const BothLanguages* both = new BothLanguages();
  return *both;
}

// Names that an English edition keeps as they are: the "sameInEnglish"
// texts of tools/shown_texts.json, each listed there once with its reason.
const std::set<std::string>& NamesKeptInEnglish() {
  static const std::set<std::string> same = [] {
    std::set<std::string> names;
    std::string text;
    data::JsonValue table;
    data::JsonError error;
    const std::string path = std::string(GH_SOURCE_DIR) + "/tools/shown_texts.json";
    // The text is parsed only if it was read, so when reading fails the error message after the
    // path is empty.
    if (!ReadFileText(Utf8ToWide(path), text) || !data::ParseJson(text, table, error)) {
      ADD_FAILURE() << "cannot read " << path << ": " << error.message;
      return names;
    }
    const data::JsonValue* kept = table.Find("sameInEnglish");
    // Here the names are the keys of the object; their values are not used. A missing or empty
    // list is a failure of its own, since each kept name would otherwise be reported as
    // untranslated with no hint of the cause.
    if (kept == nullptr || kept->keys.empty()) ADD_FAILURE() << path << " lists no sameInEnglish texts";
    if (kept != nullptr) names.insert(kept->keys.begin(), kept->keys.end());
    return names;
  }();
  return same;
}

// A text without a translation stays Spanish after the load, so equality is the sign of a gap:
// "Leviatán" against "Leviathan" passes, "Leviatán" twice fails unless the name is listed as kept.
// Where the Spanish is empty, the English is not looked at.
void ExpectTranslated(const std::string& spanish, const std::string& english, const std::string& where) {
  if (spanish.empty() || NamesKeptInEnglish().count(spanish) != 0) return;
  EXPECT_NE(english, spanish) << where << " is still Spanish";
  EXPECT_FALSE(english.empty()) << where;
}

// Adds one failure per problem, marked with its language, instead of stopping at the first.
TEST(CreatureEnglishTest, LoadsWithoutAProblemInEitherLanguage) {
  for (const std::string& p : BothLanguagesLoaded().es.problems) ADD_FAILURE() << "es: " << p;
  for (const std::string& p : BothLanguagesLoaded().en.problems) ADD_FAILURE() << "en: " << p;
}

TEST(CreatureEnglishTest, BossReadsInEnglishWithTheSameNumbers) {
  // Returns a pointer into the shared load, or null for an unknown id. Ids are not translated, so
  // "leviatan" finds the boss in both languages.
  const auto find = [](const std::vector<CreatureType>& list, const char* id) -> const CreatureType* {
    for (const CreatureType& t : list)
      if (t.id == id) return &t;
    return nullptr;
  };
  const CreatureType* es = find(BothLanguagesLoaded().es.defs.creatureTypes, "leviatan");
  const CreatureType* en = find(BothLanguagesLoaded().en.defs.creatureTypes, "leviatan");
  ASSERT_NE(es, nullptr);
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(es->name + ", " + es->bossTitle, "Leviatán, Terror del abismo");
  EXPECT_EQ(en->name + ", " + en->bossTitle, "Leviathan, Terror of the Deep");
  // Fatal, because the lines below index phase 1.
  ASSERT_EQ(en->bossPhases.size(), 2u);
  EXPECT_EQ(en->bossPhases[1].say, "The Leviathan roars and the whole sea trembles!");
  // The overlay may change what a phase says but not when it starts, nor the health or the number
  // of loot entries.
  EXPECT_EQ(en->bossPhases[1].below, es->bossPhases[1].below);
  EXPECT_EQ(en->stats.health, es->stats.health);
  EXPECT_EQ(en->loot.size(), es->loot.size());
}

TEST(CreatureEnglishTest, EveryCreatureNameDescriptionTitleAndShout) {
  const std::vector<CreatureType>& es = BothLanguagesLoaded().es.defs.creatureTypes;
  const std::vector<CreatureType>& en = BothLanguagesLoaded().en.defs.creatureTypes;
  ASSERT_EQ(es.size(), en.size());
  // With few or no creatures loaded, the loop would check next to nothing and still pass.
  ASSERT_GE(es.size(), 100u);
  for (size_t i = 0; i < es.size(); ++i) {
    // The lists are compared index by index, so both languages must load the same creatures in the
    // same order.
    ASSERT_EQ(es[i].id, en[i].id);
    const std::string& id = es[i].id;
    ExpectTranslated(es[i].name, en[i].name, id + " name");
    ExpectTranslated(es[i].description, en[i].description, id + " description");
    ExpectTranslated(es[i].bossTitle, en[i].bossTitle, id + " title");
    ASSERT_EQ(es[i].bossPhases.size(), en[i].bossPhases.size()) << id;
    for (size_t p = 0; p < es[i].bossPhases.size(); ++p)
      ExpectTranslated(es[i].bossPhases[p].say, en[i].bossPhases[p].say, id + " phase " + std::to_string(p));
  }
}

TEST(CreatureEnglishTest, RacesAndTheirLooks) {
  const std::vector<CreatureType>& es = BothLanguagesLoaded().es.defs.raceTypes;
  const std::vector<CreatureType>& en = BothLanguagesLoaded().en.defs.raceTypes;
  // An exact count, so adding or removing a race means updating this number; the skill trees,
  // hordes and danger bands below are pinned the same way.
  ASSERT_EQ(es.size(), 10u);
  ASSERT_EQ(en.size(), es.size());
  for (size_t i = 0; i < es.size(); ++i) {
    const std::string& id = es[i].id;
    ExpectTranslated(es[i].name, en[i].name, id + " name");
    ASSERT_EQ(es[i].appearance.size(), en[i].appearance.size()) << id;
    for (size_t a = 0; a < es[i].appearance.size(); ++a) {
      const AppearanceOption& x = es[i].appearance[a];
      const AppearanceOption& y = en[i].appearance[a];
      ExpectTranslated(x.name, y.name, id + " " + x.id);
      // Must hold before the loop below, which uses one index for both lists.
      ASSERT_EQ(x.choiceNames.size(), y.choiceNames.size()) << id << " " << x.id;
      // The colours belong to the data, so they must be identical while the names beside them
      // differ.
      EXPECT_EQ(x.choiceColors, y.choiceColors) << id << " " << x.id;
      for (size_t c = 0; c < x.choiceNames.size(); ++c)
        ExpectTranslated(x.choiceNames[c], y.choiceNames[c], id + " " + x.id + " choice " + std::to_string(c));
    }
  }
}

TEST(CreatureEnglishTest, SkillTreesBranchesRolesAndSkills) {
  const std::vector<SkillTree>& es = BothLanguagesLoaded().es.defs.skillTrees;
  const std::vector<SkillTree>& en = BothLanguagesLoaded().en.defs.skillTrees;
  ASSERT_EQ(es.size(), 10u);
  ASSERT_EQ(en.size(), es.size());
  for (size_t i = 0; i < es.size(); ++i) {
    ASSERT_EQ(es[i].branches.size(), en[i].branches.size()) << es[i].race;
    for (size_t b = 0; b < es[i].branches.size(); ++b) {
      const std::string& id = es[i].branches[b].id;
      ExpectTranslated(es[i].branches[b].name, en[i].branches[b].name, id);
      // The role is a text of its own beside the branch name and needs its own translation.
      ExpectTranslated(es[i].branches[b].role, en[i].branches[b].role, id + " role");
    }
    ASSERT_EQ(es[i].nodes.size(), en[i].nodes.size()) << es[i].race;
    for (size_t n = 0; n < es[i].nodes.size(); ++n) {
      const std::string& id = es[i].nodes[n].id;
      ExpectTranslated(es[i].nodes[n].name, en[i].nodes[n].name, id);
      ExpectTranslated(es[i].nodes[n].description, en[i].nodes[n].description, id + " description");
      // The rank limit is a number of the data file, which the overlay must leave alone.
      EXPECT_EQ(es[i].nodes[n].maxRank, en[i].nodes[n].maxRank) << id;
    }
  }
}

TEST(CreatureEnglishTest, HordesAndDangerBands) {
  const CreatureSide& es = BothLanguagesLoaded().es;
  const CreatureSide& en = BothLanguagesLoaded().en;
  ASSERT_EQ(es.hordes.size(), 8u);
  ASSERT_EQ(en.hordes.size(), es.hordes.size());
  for (size_t i = 0; i < es.hordes.size(); ++i) ExpectTranslated(es.hordes[i].name, en.hordes[i].name, es.hordes[i].id);
  ASSERT_EQ(es.danger.bands.size(), 7u);
  ASSERT_EQ(en.danger.bands.size(), es.danger.bands.size());
  // Pins one real translation, since the comparison below would accept any text that differs from
  // the Spanish.
  EXPECT_EQ(en.danger.bands.front().name, "The Cradle");
  for (size_t i = 0; i < es.danger.bands.size(); ++i) {
    ExpectTranslated(es.danger.bands[i].name, en.danger.bands[i].name, "band " + std::to_string(i));
    EXPECT_EQ(es.danger.bands[i].maxLevel, en.danger.bands[i].maxLevel);
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A Spanish word of the race lines left in a text: the modifiers' names and
// the traits' names.
std::string SpanishRaceWordIn(const std::string& text) {
  // The search is case-sensitive, so words that occur both ways are listed twice: the header
  // writes "Daño x0,75", the bonus line "-10% armadura". The first word found is returned so that
  // the failure can print it; an empty string means none.
  std::vector<std::string_view> words = {"Vida", "Daño",     "Armadura",     "Velocidad", "vida",
                                         "daño", "armadura", "regeneración", "velocidad", "Salud"};
  // Taken from the trait table, so a new trait is covered without touching this list.
  for (const RaceTraitRow& row : kRaceTraitTable) words.push_back(row.displayName);
  for (const std::string_view word : words)
    if (text.find(word) != std::string::npos) return std::string(word);
  return std::string();
}

// The heroes screen draws each built-in race's name, description and bonus
// line from the code, and the game's header its multipliers: all English.
TEST(CreatureEnglishTest, RaceTextsOfTheHeroesScreenAndHeader) {
  // Comes before the English table is set up: if this is the first use of the shared data, loading
  // it resets the translation table and would wipe the one installed below.
  const CreatureSide& es = BothLanguagesLoaded().es;
  for (const std::string& p : test::UseEnglishTable(EnglishTestMods())) ADD_FAILURE() << p;
  for (const BuiltinRace& race : kBuiltinRaces) {
    const std::string id(race.id);
    for (const std::string_view text : {race.name, race.description, race.summary}) {
      const std::string english = Tr(text);
      // These texts are looked up by their Spanish wording, so getting the same text back means
      // there is no translation.
      EXPECT_NE(english, text) << id;
      EXPECT_FALSE(LooksSpanish(english)) << id << ": " << english;
      EXPECT_EQ(SpanishRaceWordIn(english), "") << id << ": " << english;
    }
    // Built in Spanish and then translated as one finished line. The fixed examples after the loop
    // show what that takes: each part between the dots is translated, and the decimal comma of
    // "x0,75" becomes a point.
    const std::string bonuses = DescribeRaceModifiers(&es.defs.races, race.id, race.summary);
    const std::string english = Tr(bonuses);
    EXPECT_NE(english, bonuses) << id;
    EXPECT_FALSE(LooksSpanish(english)) << id << ": " << english;
    EXPECT_EQ(SpanishRaceWordIn(english), "") << id << ": " << english;
  }
  EXPECT_EQ(Tr("-10% armadura · +30% regeneración · Sintonía Silvestre"),
            "-10% armour · +30% regeneration · Wild Attunement");
  EXPECT_EQ(Tr("Daño x0,75"), "Damage x0.75");
  for (const BuiltinRace& race : kBuiltinRaces) {
    const RaceDef& def = FindRaceDef(es.defs.races, race.id);
    std::string header;
    {
      // Lives only inside this block: the first call writes the Spanish header, and the same call
      // after the block gives the translated one.
      ScopedNoTranslation spanish;
      header = RaceModifierLine(def.modifiers, def.traits);
    }
    const std::string english = RaceModifierLine(def.modifiers, def.traits);
    EXPECT_NE(english, header) << race.id;
    EXPECT_EQ(SpanishRaceWordIn(english), "") << race.id << ": " << english;
    // Looks for a comma between two digits, such as "0,75", while a comma that separates words may
    // stay. Writing i + 1 < size() keeps an empty text out of the loop, where size() - 1 would
    // wrap around. The casts matter because isdigit is undefined for negative values, which UTF-8
    // bytes can be in a signed char.
    for (size_t i = 1; i + 1 < english.size(); ++i)
      EXPECT_FALSE(english[i] == ',' && std::isdigit(static_cast<unsigned char>(english[i - 1])) &&
                   std::isdigit(static_cast<unsigned char>(english[i + 1])))
          << race.id << ": " << english;
  }
  // Reached even after failures, as this test has no fatal assertions, so the English table does
  // not outlive it.
  TranslationTable::Instance() = TranslationTable();
}

}  // namespace
}  // namespace game
