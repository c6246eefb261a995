/*
 * Follows furniture from JSON text to items and recipes. LoadFurniture reads a folder into a
 * catalog and reports bad entries, then RegisterFurnitureItems crosses the pieces with the
 * materials and adds items, variant records and recipes. The tests compare the whole problem list,
 * so the wording, the order and the absence of further messages are all checked. Loader tests go
 * through a temporary folder, while some registration tests fill the catalog by hand to reach
 * states that are awkward to write as JSON.
 */
#include <gtest/gtest.h>

#include "content/items/furniture.h"
#include "content/items/furniture_items.h"
#include "items_fixture.h"

namespace {

struct Loaded {
  game::FurnitureCatalog catalog;
  data::ProblemList problems;
};

// The text goes into a file named f.json, which is why the loader's messages start with that name.
// The folder object lives only for this call, so the catalog returned has to stand on its own.
Loaded Load(const std::string& text) {
  ItemsTempFolder dir;
  dir.Write("furniture/f.json", text);
  Loaded l;
  game::LoadFurniture(l.catalog, dir.Wide("furniture"), l.problems);
  return l;
}

TEST(Furniture, PieceMessages) {
  struct Case {
    const char* piece;
    const char* message;
  };
  // Checking a piece ends at its first fault: the entry with id Chair also lacks a name, yet only
  // the id is reported. Limits are tried just past their edge, such as a seat at 3.01 on a piece 3
  // high. A storage piece with 0.5 slots gets the message for having none, since the number is cut
  // to 0. A bad extra list is reported under the name 'ingredients'.
  const Case cases[] = {
      {R"(3)", "f.json: cada pieza debe ser un {...}"},
      {R"({"id":"Chair"})", "f.json: 'id' ausente o inválido (a-z, 0-9 y _, máx. 40)"},
      {R"({"id":"chair"})", "f.json: 'chair': falta 'name'"},
      {R"({"id":"chair","name":"Silla","model":"Furniture/chair"})", "f.json: 'chair': 'model' inválido"},
      {R"({"id":"chair","name":"Silla","model":"a.b"})", "f.json: 'chair': 'model' inválido"},
      {R"({"id":"chair","name":"Silla","size":[2,1]})", "f.json: 'chair': 'size' es [ancho, fondo, alto]"},
      {R"({"id":"chair","name":"Silla","size":[2,1.5,3]})",
       "f.json: 'chair': cada lado de 'size' es un entero de 1 a 4"},
      {R"({"id":"chair","name":"Silla","size":[5,1,1]})", "f.json: 'chair': cada lado de 'size' es un entero de 1 a 4"},
      {R"({"id":"chair","name":"Silla","use":"sit"})",
       "f.json: 'chair': 'use' debe ser none, seat, storage, bed, bounty, altar, tomb o merchant"},
      {R"({"id":"chair","name":"Silla","size":[1,1,3],"seat":3.01})", "f.json: 'chair': 'seat' fuera de la pieza"},
      {R"({"id":"chair","name":"Silla","seat":1.5})", "f.json: 'chair': 'seat' fuera de la pieza"},
      {R"({"id":"chair","name":"Silla","slots":55})", "f.json: 'chair': 'slots' de 0 a 54"},
      {R"({"id":"chair","name":"Silla","use":"storage","slots":0.5})",
       "f.json: 'chair': guarda cosas pero no tiene 'slots'"},
      {R"({"id":"chair","name":"Silla","count":65})", "f.json: 'chair': 'count' de 1 a 64"},
      {R"({"id":"chair","name":"Silla","maxStack":0})", "f.json: 'chair': 'maxStack' de 1 a 999"},
      {R"({"id":"chair","name":"Silla","cost":100})", "f.json: 'chair': 'cost' de 1 a 99"},
      {R"({"id":"chair","name":"Silla","extra":5})", "f.json: 'chair': 'ingredients' debe ser una lista"},
      {R"({"id":"chair","name":"Silla","extra":[5]})",
       "f.json: 'chair': ingrediente inválido (item y count de 1 a 999)"},
      {R"({"id":"chair","name":"Silla","extra":[{"item":"x","count":1000}]})",
       "f.json: 'chair': ingrediente inválido (item y count de 1 a 999)"},
  };
  for (const Case& c : cases) {
    const Loaded l = Load(std::string(R"({"pieces":[)") + c.piece + "]}");
    // Comparing with a list of one message also fails when a second message follows the first.
    EXPECT_EQ(l.problems, std::vector<std::string>{c.message}) << c.piece;
    EXPECT_TRUE(l.catalog.pieces.empty()) << c.piece;
  }
  // Collection pieces bring their own ingredients, and a missing list, a wrong type and an empty
  // list each have their own message. The station is looked at first: the Forge entry also has an
  // empty list, but only its station is reported.
  const Case collection[] = {
      {R"({"id":"lamp","name":"L","station":"Forge","ingredients":[]})", "f.json: 'lamp': 'station' desconocida"},
      {R"({"id":"lamp","name":"L"})", "f.json: 'lamp': una pieza de colección necesita 'ingredients'"},
      {R"({"id":"lamp","name":"L","ingredients":{}})", "f.json: 'lamp': 'ingredients' debe ser una lista"},
      {R"({"id":"lamp","name":"L","ingredients":[]})", "f.json: 'lamp': 'ingredients' vacío"},
  };
  for (const Case& c : collection) {
    const Loaded l = Load(std::string(R"({"collection":[)") + c.piece + "]}");
    EXPECT_EQ(l.problems, std::vector<std::string>{c.message}) << c.piece;
  }
}

TEST(Furniture, FileAndMaterialMessages) {
  EXPECT_EQ(Load("[]").problems, std::vector<std::string>{"f.json: debe ser un {...}"});
  // The format is cut to a whole number before it is compared and printed, so 2.7 is told as 2,
  // and 0.5 in the next check counts as 0 and loads.
  EXPECT_EQ(Load(R"({"format":2.7,"pieces":[{"id":"a","name":"A"}]})").problems,
            std::vector<std::string>{"f.json: formato 2 más nuevo que el del juego"});
  EXPECT_EQ(Load(R"({"format":0.5,"pieces":[{"id":"a","name":"A"}]})").catalog.pieces.size(), 1u);
  // A wrong type in one section does not stop the other from being read, so both messages arrive,
  // pieces first.
  EXPECT_EQ(
      Load(R"({"pieces":{},"materials":3})").problems,
      (std::vector<std::string>{"f.json: 'pieces' debe ser una lista", "f.json: 'materials' debe ser una lista"}));
  struct Case {
    const char* material;
    const char* message;
  };
  // As with pieces, the first fault wins, in the order id, name, item, station, colors. An item
  // written as Log gets the same message as a missing one. Colours fail both for a wrong length,
  // five digits here, and for letters outside hexadecimal.
  const Case cases[] = {
      {R"(1)", "f.json: cada material debe ser un {...}"},
      {R"({"id":""})", "f.json: 'id' ausente o inválido"},
      {R"({"id":"oak"})", "f.json: 'oak': falta 'name'"},
      {R"({"id":"oak","name":"roble","item":"Log"})", "f.json: 'oak': falta 'item' (el material que gasta)"},
      {R"({"id":"oak","name":"roble","item":"log","station":"x"})", "f.json: 'oak': 'station' desconocida"},
      {R"({"id":"oak","name":"roble","item":"log"})", "f.json: 'oak': falta 'colors' {ranura: \"RRGGBB\"}"},
      {R"({"id":"oak","name":"roble","item":"log","colors":{"wood":"FFFFFF"}})",
       "f.json: 'oak': ranura de color desconocida 'wood'"},
      {R"({"id":"oak","name":"roble","item":"log","colors":{"main":"FFAA0"}})",
       "f.json: 'oak': el color de 'main' debe ser \"RRGGBB\""},
      {R"({"id":"oak","name":"roble","item":"log","colors":{"main":"GG0000"}})",
       "f.json: 'oak': el color de 'main' debe ser \"RRGGBB\""},
      {R"({"id":"oak","name":"roble","item":"log","colors":{}})", "f.json: 'oak': 'colors' vacío"},
  };
  for (const Case& c : cases) {
    const Loaded l = Load(std::string(R"({"materials":[)") + c.material + "]}");
    EXPECT_EQ(l.problems, std::vector<std::string>{c.message}) << c.material;
  }
}

TEST(Furniture, StoredValues) {
  const Loaded l = Load(R"({
    "pieces":[{"id":"chest","name":"Arcón","use":"storage","size":[2,1,3],"seat":3,"grip":[1,"x",3],"cost":4,
               "station":"forge","ingredients":[{"item":"a"}]},
              {"id":"bed","name":"Cama","use":"bed","slots":4,"grip":[1,2]}],
    "collection":[{"id":"chest","name":"Otra","ingredients":[{"item":"a"}]},
                  {"id":"lamp","name":"Lámpara","light":true,"cost":50,"extra":3,"ingredients":[{"item":"a","count":2.9}]}],
    "materials":[{"id":"oak","name":"roble","item":"wood_log","colors":{"main":"#FFaa00","dark":"8b5a2b","main":"000001"}},
                 {"id":"oak","name":"x","item":"y","colors":{"main":"000000"}}]})");
  // Ids are shared between pieces and collection, so the second chest is refused although it
  // stands in the other list. For pieces and materials alike the first entry stays.
  const std::vector<std::string> expected = {"f.json: 'chest' repetida", "f.json: material 'oak' repetido"};
  EXPECT_EQ(l.problems, expected);
  ASSERT_EQ(l.catalog.pieces.size(), 3u);
  const game::FurniturePiece& chest = l.catalog.pieces[0];
  EXPECT_EQ(chest.model, "furniture/chest");
  // No slots were given, so a storage piece gets 9. The bed below states 4 and keeps it.
  EXPECT_EQ(chest.slots, 9);
  EXPECT_EQ(chest.seat, 3.0f);
  EXPECT_EQ(chest.grip[0], 1.0f);
  // The text "x" in the middle of the grip is passed over without a message and the default stays,
  // while the numbers on either side are still taken. The bed's missing third number likewise
  // leaves 0.5.
  EXPECT_EQ(chest.grip[1], 2.0f);
  EXPECT_EQ(chest.grip[2], 3.0f);
  EXPECT_EQ(chest.cost, 4);
  EXPECT_EQ(chest.station, 1);
  // An entry under pieces is paid for with its material, so the ingredients it lists are ignored.
  EXPECT_TRUE(chest.ingredients.empty());
  EXPECT_EQ(l.catalog.pieces[1].slots, 4);
  EXPECT_EQ(l.catalog.pieces[1].grip[2], 0.5f);
  const game::FurniturePiece& lamp = l.catalog.pieces[2];
  EXPECT_FALSE(lamp.fromMaterials);
  // A collection piece ignores cost and extra. Neither the 50 nor the 3 is reported, though extra
  // as a number is a fault under pieces.
  EXPECT_EQ(lamp.cost, 1);
  ASSERT_EQ(lamp.ingredients.size(), 1u);
  // A count of 2.9 is cut to 2.
  EXPECT_EQ(lamp.ingredients[0].count, 2);
  ASSERT_EQ(l.catalog.materials.size(), 1u);
  const auto& colors = l.catalog.materials[0].colors;
  // The repeated main key is kept as a third entry in file order instead of replacing the first.
  // The leading # is optional and the digits may be in either case.
  ASSERT_EQ(colors.size(), 3u);
  EXPECT_EQ(colors[0].paletteIndex, 2);
  EXPECT_EQ(colors[0].red, 0xFF);
  EXPECT_EQ(colors[0].green, 0xAA);
  EXPECT_EQ(colors[0].blue, 0x00);
  EXPECT_EQ(colors[0].alpha, 255);
  EXPECT_EQ(colors[1].paletteIndex, 3);
  EXPECT_EQ(colors[2].blue, 1);
}

// Reg hands out pointers to these members, so the World must outlive each registration made from
// it. Problems from loading and from registering gather in the same list.
struct World {
  game::FurnitureCatalog catalog;
  game::ItemRegistry items;
  game::RecipeBook recipes;
  data::ProblemList problems;
  game::FurnitureRegistration Reg() { return {&catalog, &items, &problems, &recipes, {}}; }
};

// An item's number is its place in the registry, so the order of these calls fixes the numbers the
// tests expect: the first item added is 0.
void AddItem(game::ItemRegistry& reg, const char* id) {
  game::ItemDef d;
  d.id = id;
  reg.Add(std::move(d));
}

TEST(FurnitureItems, VariantsItemsAndRecipes) {
  World w;
  AddItem(w.items, "oak_log");
  AddItem(w.items, "iron");
  AddItem(w.items, "oak_table");  // an item file already has it
  {
    // The inner block lets the folder object go before registration starts, which then works from
    // the catalog alone.
    ItemsTempFolder dir;
    dir.Write("furniture/f.json", R"({
      "pieces":[{"id":"chair","name":"Silla","cost":3,"extra":[{"item":"oak_log","count":2},{"item":"iron"}],"held":true,"model":"x/y"},
                {"id":"table","name":"Mesa"},
                {"id":"stool","name":"Taburete","count":20,"maxStack":16}],
      "collection":[{"id":"lamp","name":"Lámpara","light":true,"held":true,"grip":[1,1,1],"station":"forge",
                     "ingredients":[{"item":"iron","count":600},{"item":"iron","count":500}]},
                    {"id":"bell","name":"Campana","ingredients":[{"item":"iron"},{"item":"iron","count":4}]},
                    {"id":"many","name":"Muchos","ingredients":[{"item":"a1"}]}],
      "materials":[{"id":"oak","name":"roble","item":"oak_log","colors":{"main":"112233"}},
                   {"id":"ghost","name":"fantasma","item":"ectoplasm","colors":{"main":"112233"}}]})");
    game::LoadFurniture(w.catalog, dir.Wide("furniture"), w.problems);
  }
  // An empty list here means that what is compared below came from registration alone.
  ASSERT_TRUE(w.problems.empty());
  game::RegisterFurnitureItems(w.Reg());
  // The order shows the walk: each material in turn with every piece, then the collection pieces.
  // A name already taken or a missing ingredient leaves no item behind, whereas too large a count
  // or too large a sum only costs the recipe.
  const std::vector<std::string> expected = {
      "furniture: 'oak_table' ya estaba definido",
      "furniture: 'oak_stool': 'count' supera el apilado máximo del objeto",
      "furniture: 'ghost_chair': el ingrediente 'ectoplasm' no existe",
      "furniture: 'ghost_table': el ingrediente 'ectoplasm' no existe",
      "furniture: 'ghost_stool': el ingrediente 'ectoplasm' no existe",
      "furniture: 'lamp': un ingrediente suma más de 999",
      "furniture: 'many': el ingrediente 'a1' no existe",
  };
  EXPECT_EQ(w.problems, expected);
  // Three items were there before; oak_chair, oak_stool, lamp and bell make seven. The stool and
  // the lamp stay as items without a recipe.
  ASSERT_EQ(w.items.Count(), 7u);
  const game::ItemDef& chair = w.items.items[3];
  EXPECT_EQ(chair.id, "oak_chair");
  EXPECT_EQ(chair.name, "Silla de roble");
  EXPECT_EQ(chair.category, 1);
  EXPECT_EQ(chair.color, 185);
  EXPECT_EQ(chair.maxStack, 16);
  EXPECT_TRUE(chair.model.empty());  // held only matters for collection pieces
  EXPECT_EQ(w.items.items[5].id, "lamp");
  EXPECT_EQ(w.items.items[5].color, 186);
  EXPECT_EQ(w.items.items[5].model, "furniture/lamp");
  EXPECT_EQ(w.items.items[5].grip[0], 1.0f);
  ASSERT_EQ(w.recipes.recipes.size(), 2u);
  const game::Recipe& r = w.recipes.recipes[0];
  EXPECT_EQ(r.id, "oak_chair");
  EXPECT_TRUE(r.hiddenUntilFirstIngredient);
  ASSERT_EQ(r.ingredients.size(), 2u);
  EXPECT_EQ(r.ingredients[0].item, 0);
  // The extra oak_log is added to the three that the material costs, so one ingredient line holds
  // 5 and iron forms the second.
  EXPECT_EQ(r.ingredients[0].count, 5);  // cost 3 + extra 2
  EXPECT_EQ(r.station, 1);
  const game::Recipe& bell = w.recipes.recipes[1];
  EXPECT_EQ(bell.id, "bell");
  EXPECT_FALSE(bell.hiddenUntilFirstIngredient);
  ASSERT_EQ(bell.ingredients.size(), 1u);
  // An ingredient without a count is worth 1, and the two iron entries merge into 1 + 4 = 5. The
  // lamp fails by the same merging: 600 + 500 passes 999.
  EXPECT_EQ(bell.ingredients[0].count, 5);
  // Variant records, also for the stool and the lamp whose recipes failed.
  ASSERT_EQ(w.catalog.variants.size(), 4u);
  EXPECT_EQ(w.catalog.variants[1].itemId, 4);
  // 65535 marks a piece that has no material.
  EXPECT_EQ(w.catalog.variants[2].materialIndex, 65535);
  // Item 6 is the bell, the fourth variant, found again from its item number.
  EXPECT_EQ(w.catalog.variantByItem.at(6), 3u);
}

TEST(FurnitureItems, LongIdsTenIngredientsAndTranslation) {
  World w;
  for (int i = 0; i < 10; ++i) AddItem(w.items, ("m" + std::to_string(i)).c_str());
  game::FurniturePiece piece;
  // The joined id has 20 + 1 + 30 = 51 characters. The item is still made, and it is the recipe
  // that is refused for the id.
  piece.id = std::string(30, 'p');
  piece.name = "Pieza";
  piece.fromMaterials = true;
  w.catalog.pieces.push_back(piece);
  game::FurniturePiece ten;
  ten.id = "ten";
  ten.name = "Diez";
  // Ten different ingredients are one more than a recipe can hold. They have to differ, because
  // equal ones would be merged.
  for (int i = 0; i < 10; ++i) ten.ingredients.push_back({"m" + std::to_string(i), 1});
  w.catalog.pieces.push_back(ten);
  game::FurnitureMaterial mat;
  mat.id = std::string(20, 'm');
  mat.name = "mármol";
  mat.item = "m0";
  w.catalog.materials.push_back(mat);
  game::FurnitureRegistration reg = w.Reg();
  // The arguments are the piece's name and then the material's. Returning them swapped proves that
  // the translation decides the word order, and any other key fails the test.
  reg.translate = [](const std::string& key, const std::vector<std::string>& args) {
    EXPECT_EQ(key, "@mueble:{0} de {1}");
    return args[1] + " " + args[0];
  };
  game::RegisterFurnitureItems(reg);
  const std::vector<std::string> expected = {
      "furniture: '" + std::string(20, 'm') + "_" + std::string(30, 'p') + "': id inválido",
      "furniture: 'ten': sin resultado o con 0 o más de 9 ingredientes",
  };
  EXPECT_EQ(w.problems, expected);
  EXPECT_EQ(w.items.items[10].name, "mármol Pieza");
  // Both pieces keep their item and variant record although neither gets a recipe.
  EXPECT_EQ(w.catalog.variants.size(), 2u);
  EXPECT_TRUE(w.recipes.recipes.empty());
}

// A piece made in every material, named after its id.
game::FurniturePiece MaterialPiece(const std::string& id) {
  game::FurniturePiece piece;
  piece.id = id;
  piece.name = id;
  piece.fromMaterials = true;
  return piece;
}

// The lamp: one piece with a recipe of its own.
game::FurniturePiece OakLamp() {
  // With fromMaterials left alone, the piece is made once from its own ingredients and is not
  // crossed with the materials.
  game::FurniturePiece lamp;
  lamp.id = "lamp";
  lamp.name = "Lámpara";
  lamp.ingredients.push_back({"oak_log", 1});
  return lamp;
}

// Colours stay empty, which the loader would refuse but registration accepts.
game::FurnitureMaterial MaterialOf(const std::string& id, const std::string& item) {
  game::FurnitureMaterial mat;
  mat.id = id;
  mat.name = id;
  mat.item = item;
  return mat;
}

TEST(FurnitureItems, FullRegistryIsSaidOnceAndEndsTheRegistration) {
  // Three materials by three pieces and a collection piece, with room for
  // three more items: the fourth variant finds the registry full, and so
  // would every one after it.
  World w;
  AddItem(w.items, "oak_log");
  // Stops at three places below the limit, counting the oak_log already added.
  for (uint32_t i = 1; w.items.Count() < game::kMaxItems - 3; ++i) AddItem(w.items, ("x" + std::to_string(i)).c_str());
  for (const char* id : {"chair", "table", "stool"}) w.catalog.pieces.push_back(MaterialPiece(id));
  w.catalog.pieces.push_back(OakLamp());
  for (const char* id : {"oak", "pine", "birch"}) w.catalog.materials.push_back(MaterialOf(id, "oak_log"));
  game::RegisterFurnitureItems(w.Reg());
  EXPECT_EQ(w.problems, std::vector<std::string>{"furniture: demasiados objetos registrados"});
  EXPECT_EQ(w.items.Count(), game::kMaxItems);
  ASSERT_EQ(w.catalog.variants.size(), 3u);
  // The three places go to oak_chair, oak_table and oak_stool, since the first material runs
  // through all its pieces before the second begins. The message comes at pine_chair, and the lamp
  // is not tried either.
  EXPECT_EQ(w.items.Get(w.catalog.variants[2].itemId)->id, "oak_stool");
  EXPECT_EQ(w.recipes.recipes.size(), 3u);
}

TEST(FurnitureItems, ThousandsOfFailingVariantsStopAfterAThousandMessages) {
  // Three materials of an item nobody defines, times four hundred pieces:
  // twelve hundred variants that each fail, of which the first thousand are
  // told and the rest is not tried.
  World w;
  AddItem(w.items, "oak_log");
  for (int i = 0; i < 400; ++i) w.catalog.pieces.push_back(MaterialPiece("p" + std::to_string(i)));
  // The lamp's ingredient exists, so it would register if it were reached. The empty variant list
  // at the end shows that it is not.
  w.catalog.pieces.push_back(OakLamp());
  for (const char* id : {"ghost", "mist", "void"}) w.catalog.materials.push_back(MaterialOf(id, "ectoplasm"));
  game::RegisterFurnitureItems(w.Reg());
  ASSERT_EQ(w.problems.size(), 1001u);
  EXPECT_EQ(w.problems[0], "furniture: 'ghost_p0': el ingrediente 'ectoplasm' no existe");
  // Ghost and mist use up 800 messages, so the thousandth, at index 999, is the 200th piece of
  // void, p199. The closing message then makes 1001.
  EXPECT_EQ(w.problems[999], "furniture: 'void_p199': el ingrediente 'ectoplasm' no existe");
  EXPECT_EQ(w.problems[1000], "furniture: demasiados problemas; el resto de muebles no se registra");
  EXPECT_TRUE(w.catalog.variants.empty());
}

}  // namespace
