/*
 * Checks how crafting recipes are read from a folder of JSON files, and two helpers around them:
 * the table of stations and the count of plain items in an inventory. A small item registry stands
 * behind the loading tests, because results and materials must be known items. One test feeds
 * single faulty recipes and expects one message each; another loads two files together and checks
 * stored values, order and duplicates.
 */
#include <gtest/gtest.h>

#include "content/items/recipes.h"
#include "items_fixture.h"

namespace {

game::ItemRegistry SmallRegistry() {
  game::ItemRegistry reg;
  const char* ids[] = {"wood_log", "planks", "stick", "stone", "campfire", "a", "b", "c",
                       "d",        "e",      "f",     "g",     "h",        "i", "j"};
  for (const char* id : ids) {
    game::ItemDef def;
    def.id = id;
    def.name = std::string("N_") + id;
    // Lets the tests reach both sides of the stack limit: 64 planks are accepted as a result, 65
    // are refused.
    if (def.id == "planks") def.maxStack = 64;
    // This makes the campfire a result that places a station, so its recipe must come out with
    // `buildsStation` set.
    if (def.id == "campfire") def.placesBlock = 58;
    reg.Add(std::move(def));
  }
  return reg;
}

struct RecipeCase {
  const char* json;
  const char* message;
};

TEST(Recipes, BadRecipesGiveTheirMessages) {
  // Rows go through the checks in order: id, result, count, station, ingredients. Checking stops
  // at the first fault, so a row may lack all that comes later: `{"id":"X"}` has no result either,
  // but only the id is reported. The list with ten entries starts with a bad one, 1, and still
  // gets the message about too many, since the length is tested before the entries.
  const RecipeCase cases[] = {
      {R"(5)", "r.json: cada receta debe ser un {...}"},
      {R"("x")", "r.json: cada receta debe ser un {...}"},
      {R"({"id":"X"})", "r.json: 'id' ausente o inválido (sólo a-z, 0-9 y _, máx. 48)"},
      {R"({"id":"r","result":"gold"})", "r.json: 'r': 'result' no es un objeto conocido"},
      {R"({"id":"r","result":"planks","count":0.5})",
       "r.json: 'r': 'count' debe estar entre 1 y el apilado máximo del resultado"},
      {R"({"id":"r","result":"planks","count":65})",
       "r.json: 'r': 'count' debe estar entre 1 y el apilado máximo del resultado"},
      {R"({"id":"r","result":"planks","station":"Forge"})",
       "r.json: 'r': 'station' debe ser hand, workbench, forge, anvil, cauldron, loom, runic_forge, elven_forge, "
       "titan_anvil, creation_altar, campfire, cooking_pot, oven o barrel"},
      {R"({"id":"r","result":"planks"})", "r.json: 'r': 'ingredients' debe ser una lista con al menos un material"},
      {R"({"id":"r","result":"planks","ingredients":[]})",
       "r.json: 'r': 'ingredients' debe ser una lista con al menos un material"},
      {R"({"id":"r","result":"planks","ingredients":[1,{"item":"a"},{"item":"b"},{"item":"c"},{"item":"d"},{"item":"e"},{"item":"f"},{"item":"g"},{"item":"h"},{"item":"i"}]})",
       "r.json: 'r': demasiados materiales (máx. 9)"},
      {R"({"id":"r","result":"planks","ingredients":[1]})",
       "r.json: 'r': cada material debe ser { \"item\": ..., \"count\": ... }"},
      {R"({"id":"r","result":"planks","ingredients":[{"item":"gold"}]})", "r.json: 'r': material desconocido 'gold'"},
      {R"({"id":"r","result":"planks","ingredients":[{"item":"a","count":1000}]})",
       "r.json: 'r': la cantidad de un material debe estar entre 1 y 999"},
      {R"({"id":"r","result":"planks","ingredients":[{"item":"a"},{"item":"a","count":2}]})",
       "r.json: 'r': el material 'a' aparece dos veces"},
  };
  const game::ItemRegistry reg = SmallRegistry();
  for (const RecipeCase& c : cases) {
    // A new folder and book for each row, so an earlier recipe cannot cause a duplicate or fill
    // the book.
    ItemsTempFolder dir;
    // The file holds a bare recipe here and a list of recipes in the next test; the loader takes
    // both.
    dir.Write("recipes/r.json", c.json);
    game::RecipeBook book;
    data::ProblemList problems;
    game::LoadRecipes(book, dir.Wide("recipes"), reg, problems);
    EXPECT_TRUE(book.recipes.empty()) << c.json;
    EXPECT_EQ(problems, std::vector<std::string>{c.message}) << c.json;
  }
}

TEST(Recipes, StoredValuesOrderAndDuplicates) {
  const game::ItemRegistry reg = SmallRegistry();
  ItemsTempFolder dir;
  // Written first but read second: files are taken by name, so "planks" from a.json stays and this
  // one is reported and ignored.
  dir.Write("recipes/b.json", R"([{"id":"planks","result":"stick","ingredients":[{"item":"planks"}]}])");
  dir.Write("recipes/a.json", R"([
    {"id":"planks","result":"planks","count":2.9,"ingredients":[{"item":"wood_log"}]},
    {"id":"fire","result":"campfire","station":"workbench","name":"Hoguera","ingredients":[{"item":"stone","count":5.7},{"item":"stick"}]},
    {"id":"full","result":"planks","count":64,"ingredients":[{"item":"a"},{"item":"b"},{"item":"c"},{"item":"d"},{"item":"e"},{"item":"f"},{"item":"g"},{"item":"h"},{"item":"i"}]}
  ])");
  game::RecipeBook book;
  data::ProblemList problems;
  game::LoadRecipes(book, dir.Wide("recipes"), reg, problems);
  // The recipes keep the order of a.json, which the indices below rely on.
  ASSERT_EQ(book.recipes.size(), 3u);
  EXPECT_EQ(problems, std::vector<std::string>{"b.json: 'planks' ya estaba definida; se ignora"});
  const game::Recipe& planks = book.recipes[0];
  // 2.9 is cut to 2, as 5.7 becomes 5 for the stone below.
  EXPECT_EQ(planks.count, 2);
  // Without a name the recipe takes that of its result item, not its own id.
  EXPECT_EQ(planks.name, "N_planks");
  // No "station" in the file means station 0, crafting by hand.
  EXPECT_EQ(planks.station, 0);
  EXPECT_FALSE(planks.buildsStation);
  ASSERT_EQ(planks.ingredients.size(), 1u);
  EXPECT_EQ(planks.ingredients[0].count, 1);
  const game::Recipe& fire = book.recipes[1];
  EXPECT_EQ(fire.name, "Hoguera");
  EXPECT_EQ(fire.station, 1);
  EXPECT_TRUE(fire.buildsStation);
  EXPECT_EQ(fire.ingredients[0].count, 5);
  // Nine materials are the most allowed; the tenth was refused above.
  EXPECT_EQ(book.recipes[2].ingredients.size(), 9u);
  EXPECT_FALSE(fire.hiddenUntilFirstIngredient);
}

TEST(Recipes, StationsAndPlainCounts) {
  game::CraftingStation s = game::CraftingStation::Hand;
  EXPECT_TRUE(game::ParseStation("barrel", s));
  EXPECT_EQ(s, game::CraftingStation::Barrel);
  EXPECT_FALSE(game::ParseStation("Barrel", s));
  // A failed parse leaves the output as it was, so a caller has to look at the return value.
  EXPECT_EQ(s, game::CraftingStation::Barrel);
  // Starts at 1 because station 0 is the hand, which has no block.
  for (uint32_t i = 1; i < game::kStationCount; ++i) {
    uint8_t block = 0;
    // Block names in station order. They are not always the names used in recipes: the station
    // "cauldron" has the block "alchemy_cauldron".
    const char* names[] = {"",         "workbench",   "forge",       "anvil",       "alchemy_cauldron",
                           "loom",     "runic_forge", "elven_forge", "titan_anvil", "creation_altar",
                           "campfire", "cooking_pot", "oven",        "barrel"};
    ASSERT_TRUE(game::BlockIdFromName(names[i], block));
    EXPECT_EQ(game::kStationTable[i].block, block);
    EXPECT_TRUE(game::IsStationBlock(block));
  }
  EXPECT_FALSE(game::IsStationBlock(0));
  EXPECT_FALSE(game::IsStationBlock(3));

  auto inv = std::make_unique<game::Inventory>();
  inv->slots[0].id = 4;
  inv->slots[0].count = 10;
  inv->slots[50].id = 4;
  inv->slots[50].count = 5;
  inv->slots[50].level = 3;  // upgraded but plain
  inv->slots[100].id = 4;
  inv->slots[100].count = 7;
  inv->slots[100].rarity = 1;
  inv->slots[116].id = 4;
  inv->slots[116].count = 2;
  inv->slots[116].affix[0] = 1;
  // 10 + 5 = 15: an upgrade level does not matter, but the 7 with a rarity and the 2 with an affix
  // are left out although their id matches.
  EXPECT_EQ(game::CountPlainItems(*inv, 4), 15u);
  EXPECT_EQ(game::CountPlainItems(*inv, 65535), 0u);
}

}  // namespace
