/*
 * Runs the folder loaders on temporary folders of small JSON files and checks which types survive,
 * in what order, and which messages are left. Files are read in name order, and that order decides
 * both the list and which of two equal ids is kept. Messages gather in one list: a fatal fault
 * starts with the file's name, a warning with the type's id. LoadFolder covers a single folder;
 * later tests call the loaders that join several.
 */
#include <gtest/gtest.h>

#include "content/creature_defs/creature_content.h"
#include "creature_file_fixture.h"
#include "items_fixture.h"

namespace game {
namespace {

// Builds a complete creature file around one body part. members is raw JSON text without a closing
// comma; the comma is added here, and only when there are members, as a stray one would break the
// JSON.
std::string Body(const std::string& id, const std::string& members = "") {
  std::string text = "{\"id\": \"" + id + "\", ";
  if (!members.empty()) text += members + ", ";
  return text + R"("parts": [{"bone": "body", "model": "mobs/body", "at": [0, 0, 0]}]})";
}

struct Loaded {
  std::vector<CreatureType> list;
  data::ProblemList problems;
};

// withItems false passes a null registry, which turns off the reading of loot; race bodies are
// read that way.
Loaded LoadFolder(const ItemsTempFolder& tmp, const std::string& folder, bool withItems = true) {
  creature_test::FakeModels models;
  const ItemRegistry items = creature_test::TestItems();
  Loaded out;
  LoadCreatureTypesFolder(out.list, tmp.Wide(folder), models.Access(), out.problems, withItems ? &items : nullptr);
  return out;
}

TEST(CreatureLoaderTest, MissingOrEmptyFolderSaysNothing) {
  ItemsTempFolder tmp;
  EXPECT_TRUE(LoadFolder(tmp, "mobs").problems.empty());
  // The name does not end in .json, so the content is not parsed and raises no message.
  tmp.Write("mobs/readme.txt", "no es JSON");
  const Loaded l = LoadFolder(tmp, "mobs");
  EXPECT_TRUE(l.list.empty());
  EXPECT_TRUE(l.problems.empty());
}

TEST(CreatureLoaderTest, OneMessagePerBadFileAndTheFirstIdWins) {
  ItemsTempFolder tmp;
  tmp.Write("mobs/a_wolf.json", Body("wolf", R"("name": "Lobo")"));
  tmp.Write("mobs/b_wolf.json", Body("wolf", R"("name": "Otro lobo")"));
  tmp.Write("mobs/c_bad.json", Body("bad", R"("temper": "grumpy")"));
  tmp.Write("mobs/d_list.json", "[" + Body("listed") + "]");
  tmp.Write("mobs/e_syntax.json", "{\n  \"id\": \"x\",\n  \"a\" 1\n}");
  // The description alone is 1024 * 1024 bytes, so the JSON around it pushes the file over the
  // limit.
  tmp.Write("mobs/f_big.json", "{\"id\": \"big\", \"description\": \"" + std::string(1024 * 1024, 'x') + "\"}");
  tmp.Write("mobs/g_warn.json",
            Body("boar", R"("stats": {"level": 0}, "loot": [{"item": "bone"}, {"item": "ghost"}])"));
  tmp.Write("mobs/h_warn_then_fail.json", Body("crab", R"("stats": {"level": 0}, "halo": {})"));
  // An extension in capitals is accepted too.
  tmp.Write("mobs/I_upper.JSON", Body("owl"));
  const Loaded l = LoadFolder(tmp, "mobs");
  ASSERT_EQ(l.list.size(), 3u);
  // Upper-case names sort before lower-case ones.
  EXPECT_EQ(l.list[0].id, "owl");
  EXPECT_EQ(l.list[1].id, "wolf");
  EXPECT_EQ(l.list[1].name, "Lobo");
  EXPECT_EQ(l.list[2].id, "boar");
  ASSERT_EQ(l.list[2].loot.size(), 1u);
  EXPECT_EQ(l.list[2].loot[0].item, 1);

  data::JsonValue ignored;
  data::JsonError syntax;
  ASSERT_FALSE(data::ParseJson("{\n  \"id\": \"x\",\n  \"a\" 1\n}", ignored, syntax));
  ASSERT_EQ(syntax.line, 3u);
  // In the order of the files, not grouped by kind. The warning of crab stays although its file
  // then fails and crab is missing from the list.
  const std::vector<std::string> expected = {
      "b_wolf.json: 'wolf' ya estaba definido; se ignora",
      "c_bad.json: 'temper' debe ser passive, defensive o hostile",
      "d_list.json: el archivo debe ser un objeto {...}",
      "e_syntax.json:3:7: " + syntax.message,
      "f_big.json: no se pudo leer (¿más de 1 MB?)",
      "boar: 'level' debe ser un entero entre 1 y 500",
      "boar: loot[1]: el objeto 'ghost' no existe",
      "crab: 'level' debe ser un entero entre 1 y 500",
      "h_warn_then_fail.json: 'halo' necesita \"color\": \"RRGGBB\", size 0-8 y pulse 0-10",
  };
  EXPECT_EQ(l.problems, expected);
  EXPECT_EQ(syntax.column, 7u);
}

TEST(CreatureLoaderTest, RaceFilesIgnoreLootAndKeepFoodAsText) {
  ItemsTempFolder tmp;
  tmp.Write("races/human.json",
            Body("human", R"("loot": [{"item": "ghost"}], "tame": {"food": "bread"}, "modifiers": {"x": 1})"));
  const Loaded l = LoadFolder(tmp, "races", false);
  EXPECT_TRUE(l.problems.empty());
  ASSERT_EQ(l.list.size(), 1u);
  EXPECT_TRUE(l.list[0].loot.empty());
  EXPECT_EQ(l.list[0].tameFood, "bread");
  // Without a registry the food name cannot become an index, so the text is kept and the index
  // stays 65535; tameable is set all the same.
  EXPECT_EQ(l.list[0].tameFoodItem, 65535);
  EXPECT_EQ(l.list[0].tameable, 1);
}

TEST(CreatureLoaderTest, TheFourFoldersAndTheirLists) {
  ItemsTempFolder tmp;
  tmp.Write("races/wolf.json", Body("wolf", R"("name": "Raza lobo", "loot": [{"item": "ghost"}])"));
  tmp.Write("mobs/wolf.json", Body("wolf", R"("name": "Lobo salvaje")"));
  tmp.Write("villagers/wolf.json", Body("wolf", R"("name": "Lobo aldeano")"));
  tmp.Write("villagers/baker.json", Body("baker", R"("faction": {"id": "town", "role": "villager"})"));
  tmp.Write("factions/ogre.json", Body("ogre", R"("faction": {"id": "ogres"})"));
  creature_test::FakeModels models;
  const ItemRegistry items = creature_test::TestItems();
  CreatureDefs defs;
  data::ProblemList problems;
  LoadRaceBodies(tmp.wide, models.Access(), defs, problems);
  LoadCreatureTypes(tmp.wide, models.Access(), items, defs, problems);
  // The race list is separate: a race body may share its id with a creature.
  ASSERT_EQ(defs.raceTypes.size(), 1u);
  EXPECT_EQ(defs.raceTypes[0].name, "Raza lobo");
  EXPECT_TRUE(defs.raceTypes[0].loot.empty());
  // Mobs come first, then factions, then villagers, so the wolf in mobs wins over the one in
  // villagers, and ogre stands before baker.
  ASSERT_EQ(defs.creatureTypes.size(), 3u);
  EXPECT_EQ(defs.creatureTypes[0].name, "Lobo salvaje");
  EXPECT_EQ(defs.creatureTypes[1].id, "ogre");
  EXPECT_EQ(defs.creatureTypes[2].id, "baker");
  // The message has the bare file name, not its folder.
  EXPECT_EQ(problems, std::vector<std::string>{"wolf.json: 'wolf' ya estaba definido; se ignora"});
}

// A modder's boss in the creatures folder roams like any creature unless
// its file keeps it home with a spawn count of 0; a faction member never
// roams, boss or not.
TEST(CreatureLoaderTest, AModdersBossRoamsUnlessItsFileKeepsItHome) {
  ItemsTempFolder tmp;
  tmp.Write("mobs/a_troll.json", Body("troll", R"("boss": {"title": "Rey troll", "radius": 48})"));
  tmp.Write("mobs/b_hydra.json", Body("hydra", R"("boss": {"radius": 48}, "spawn": {"count": 0})"));
  tmp.Write("mobs/c_ogre.json", Body("ogre_lord", R"("boss": {"radius": 48}, "faction": {"id": "ogres"})"));
  creature_test::FakeModels models;
  const ItemRegistry items = creature_test::TestItems();
  CreatureDefs defs;
  data::ProblemList problems;
  LoadCreatureTypes(tmp.wide, models.Access(), items, defs, problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(defs.creatureTypes.size(), 3u);
  // troll keeps the default of 2, the 0 in hydra's file is respected, and ogre_lord gets 0 from
  // its faction without naming a count.
  const int32_t expected[] = {2, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(defs.creatureTypes[i].isBoss, 1) << defs.creatureTypes[i].id;
    EXPECT_EQ(defs.creatureTypes[i].spawnCount, expected[i]) << defs.creatureTypes[i].id;
  }
}

TEST(CreatureLoaderTest, NoRaceBodyIsReported) {
  ItemsTempFolder tmp;
  tmp.Write("races/broken.json", Body("elf", R"("style": "elvish")"));
  creature_test::FakeModels models;
  CreatureDefs defs;
  data::ProblemList problems;
  LoadRaceBodies(tmp.wide, models.Access(), defs, problems);
  const std::vector<std::string> expected = {
      "broken.json: 'style' debe ser biped, quadruped, hopper, flyer, insect o swim",
      "mods/races: no hay ninguna raza válida; los jugadores no se dibujarán"};
  // The closing message comes only when no body is left: with human.json added below, the broken
  // file still reports itself and that line is gone.
  EXPECT_EQ(problems, expected);
  tmp.Write("races/human.json", Body("human"));
  CreatureDefs again;
  problems.clear();
  LoadRaceBodies(tmp.wide, models.Access(), again, problems);
  EXPECT_EQ(problems, std::vector<std::string>{expected[0]});
  ASSERT_EQ(again.raceTypes.size(), 1u);
}

// The hero's statistics come from player/stats.json with the other rules.
TEST(CreatureLoaderTest, PlayerStatsAreReadWithTheRules) {
  ItemsTempFolder tmp;
  tmp.Write("player/stats.json", R"({"stats": {"health": 55, "damage": 7}})");
  const ItemRegistry items = creature_test::TestItems();
  CreatureDefs defs;
  data::ProblemList problems;
  LoadCreatureDefs(tmp.wide, items, defs, problems);
  // The folder holds nothing but the stats file, and that raises no message.
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(defs.playerStats.health, 55.0f);
  EXPECT_EQ(defs.playerStats.damage, 7.0f);
}

}  // namespace
}  // namespace game
