/*
 * Checks how item data files turn into registry entries: block names and ids, the rule for a data
 * id, and LoadItems with its list of problems. The loading tests write files to a temporary
 * folder, run the loader on a registry and compare both the stored items and the messages, in
 * order. An item's numeric id is its position in the registry, so load order decides the numbers
 * expected later.
 */
#include <gtest/gtest.h>

#include "content/items/item_registry.h"
#include "items_fixture.h"

namespace {

TEST(ItemRegistry, BlockNames) {
  uint8_t id = 99;
  EXPECT_TRUE(game::BlockIdFromName("stone", id));
  EXPECT_EQ(id, 3);
  EXPECT_TRUE(game::BlockIdFromName("air", id));
  EXPECT_EQ(id, 0);
  // 77 is a marker: a failed lookup must leave the output as it was. The capital S alone makes the
  // name unknown.
  id = 77;
  EXPECT_FALSE(game::BlockIdFromName("Stone", id));
  EXPECT_EQ(id, 77);
  EXPECT_TRUE(game::BlockIdFromName("adamantine_slab", id));
  EXPECT_EQ(id, 227);
  for (const game::BlockNameRow& row : game::kBlockNameTable) {
    // Id 18 is a gap in the table: no row uses it, and BlockNameOf gives an empty name for it.
    EXPECT_NE(row.id, 18);
    EXPECT_LE(row.id, 227);
    EXPECT_EQ(game::BlockNameOf(row.id), row.name);
  }
  EXPECT_EQ(game::BlockNameOf(18), "");
}

TEST(ItemRegistry, DataIds) {
  EXPECT_TRUE(game::IsValidDataId("a"));
  EXPECT_TRUE(game::IsValidDataId(std::string(48, 'z')));
  EXPECT_FALSE(game::IsValidDataId(""));
  EXPECT_FALSE(game::IsValidDataId(std::string(49, 'z')));
  EXPECT_FALSE(game::IsValidDataId("Iron"));
  EXPECT_FALSE(game::IsValidDataId("iron-bar"));
  EXPECT_EQ(game::MakeFileMessage("a.json", "texto"), "a.json: texto");
  EXPECT_EQ(game::MakeFileMessage("a.json", std::string("texto")), "a.json: texto");
}

TEST(ItemRegistry, LoadsFilesInNameOrderWithFirstDefinitionWinning) {
  ItemsTempFolder dir;
  // Written before a.json so that creation order can't pass for name order. a.json gives x, z and
  // w ids 0 to 2, b.json adds only y as 3, and the lone object in c.json becomes 4.
  dir.Write("items/b.json", R"([{"id":"x","name":"segunda"},{"id":"y"}])");
  dir.Write("items/a.json", R"([{"id":"x","name":"primera"},{"id":"z"},{"id":"w"}])");
  dir.Write("items/c.json", R"({"id":"single"})");
  dir.Write("items/d.txt", R"({"id":"ignored"})");
  dir.Write("items/e.json", R"({"id":"broken",)");
  game::ItemRegistry reg;
  data::ProblemList problems;
  game::LoadItems(reg, dir.Wide("items"), problems);
  ASSERT_EQ(reg.Count(), 5u);
  EXPECT_EQ(reg.items[0].id, "x");
  EXPECT_EQ(reg.items[0].name, "primera");
  EXPECT_EQ(reg.items[1].id, "z");
  EXPECT_EQ(reg.items[2].id, "w");
  EXPECT_EQ(reg.items[3].id, "y");
  EXPECT_EQ(reg.items[4].id, "single");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "b.json: 'x' ya estaba definido; se ignora");
  EXPECT_EQ(problems[1].rfind("e.json:1:", 0), 0u) << problems[1];
  EXPECT_EQ(reg.FindById("w"), 2u);
  EXPECT_EQ(reg.FindById("nothing"), 0xFFFFFFFFu);
  EXPECT_EQ(reg.Get(65535), nullptr);
  EXPECT_EQ(reg.Get(5), nullptr);
  // Only the low 16 bits of the id count: 0x10002 becomes 2, which is "w".
  EXPECT_EQ(reg.Get(0x10000 + 2)->id, "w");
}

TEST(ItemRegistry, DroppedByAndBadObjects) {
  ItemsTempFolder dir;
  dir.Write("items/a.json", R"([
    {"id":"rock","droppedBy":["stone","air","nothing",5]},
    {"id":"coal","droppedBy":["coal_ore"]},
    {"id":"coal2","droppedBy":["coal_ore"]},
    {"id":"Bad"},
    {"id":"obj","droppedBy":{"a":"dirt"}}
  ])");
  game::ItemRegistry reg;
  data::ProblemList problems;
  game::LoadItems(reg, dir.Wide("items"), problems);
  ASSERT_EQ(reg.Count(), 4u);
  // blockDrops is indexed by block id and holds an item id, with 65535 for no drop. "Bad" is
  // refused and takes no id, so "obj" is item 3. Its droppedBy is an object, whose values are read
  // like a list's.
  EXPECT_EQ(reg.blockDrops[3], 0);
  EXPECT_EQ(reg.blockDrops[0], 65535);
  EXPECT_EQ(reg.blockDrops[24], 1);
  EXPECT_EQ(reg.blockDrops[2], 3);
  // "air" is a known block name, yet it is refused here just like the unknown name and the number
  // 5, hence three equal messages. For coal_ore the first item keeps the drop.
  const std::vector<std::string> expected = {
      "a.json: 'rock': bloque desconocido en 'droppedBy'",
      "a.json: 'rock': bloque desconocido en 'droppedBy'",
      "a.json: 'rock': bloque desconocido en 'droppedBy'",
      "a.json: 'coal2': ese bloque ya suelta otro objeto",
      "a.json: 'id' ausente o inválido (sólo a-z, 0-9 y _, máx. 48)",
  };
  EXPECT_EQ(problems, expected);
}

TEST(ItemRegistry, OversizedFileAndMissingFolder) {
  ItemsTempFolder dir;
  // The text is valid JSON just over 1048576 bytes, so size is the only reason to refuse it.
  std::string big = "[";
  while (big.size() <= 1048576) big += "{\"id\":\"abcdefghij\"},";
  big += "{\"id\":\"k\"}]";
  dir.Write("items/big.json", big);
  game::ItemRegistry reg;
  data::ProblemList problems;
  game::LoadItems(reg, dir.Wide("items"), problems);
  EXPECT_EQ(problems, std::vector<std::string>{"big.json: no se pudo leer (¿más de 1 MB?)"});
  problems.clear();
  // A folder that doesn't exist counts as having no items, not as a problem.
  game::LoadItems(reg, dir.Wide("nothing"), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(reg.Count(), 0u);
}

TEST(ItemRegistry, FullRegistryStopsTheLoad) {
  ItemsTempFolder dir;
  dir.Write("items/b.json", R"([{"id":"one_more"},{"id":"and_another"}])");
  dir.Write("items/c.json", R"({"id":"never_read"})");
  game::ItemRegistry reg;
  // Fill the registry up to its last id without going through files.
  for (uint32_t i = 0; i < game::kMaxItems; ++i) {
    game::ItemDef def;
    def.id = "i" + std::to_string(i);
    reg.Add(std::move(def));
  }
  data::ProblemList problems;
  game::LoadItems(reg, dir.Wide("items"), problems);
  // Three more items wait in two files, but the first refusal ends the whole load, so there is one
  // message and c.json adds none.
  EXPECT_EQ(problems, std::vector<std::string>{"b.json: demasiados objetos registrados"});
  EXPECT_EQ(reg.Count(), game::kMaxItems);
  EXPECT_EQ(reg.FindById("i65533"), 65533u);
}

TEST(ItemRegistry, LookupWithMessage) {
  game::ItemRegistry reg;
  game::ItemDef def;
  def.id = "copper_coin";
  reg.Add(std::move(def));
  data::ProblemList problems;
  bool ok = true;
  const game::ItemLookupContext ctx{&reg, &problems, "economy/bounties.json", &ok};
  EXPECT_EQ(game::ItemIdFromNameOrError(ctx, "copper_coin", "coins.copper"), 0);
  EXPECT_TRUE(ok);
  // A miss returns 65535, clears ok and adds a message naming the file, the field and the item.
  EXPECT_EQ(game::ItemIdFromNameOrError(ctx, "tin_coin", "coins.copper"), 65535);
  EXPECT_FALSE(ok);
  EXPECT_EQ(problems, std::vector<std::string>{
                          "economy/bounties.json: 'coins.copper' nombra un objeto que no existe ('tin_coin')"});
}

}  // namespace
