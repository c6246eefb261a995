/*
 * Checks how item prices are loaded, worked out and rounded. LoadPriceRules turns JSON into
 * PriceRules, keeping defaults for what it refuses and adding messages to a problem list.
 * PriceBook::Build then turns rules, recipes, loot levels and block grades into one price and one
 * source per item, and Value, SellPrice and BuyPrice apply these to a stack. The fixtures follow
 * those stages: PriceFile writes a file and loads it, Book fills the inputs and needs Build before
 * the book is read, and Stacks fills the book by hand.
 */
#include "economy/prices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/items/item_registry.h"
#include "content/items/recipes.h"
#include "core/files.h"
#include "core/temp_folder.h"

namespace game {
namespace {

// Three coins, then a few plain things of every category.
struct Goods {
  ItemRegistry items;
  uint16_t copper, silver, gold, wood, stone, pick, sword, helmet, gem;
  // The category indexes categoryPrice, by default {2, 1, 15, 20, 20}, so with no better source
  // wood is worth 2, stone 1, pick 15, and sword and helmet 20. Items are numbered in the order
  // they are added, from copper 0 to gem 8.
  Goods() {
    copper = Add("copper_coin", 0);
    silver = Add("silver_coin", 0);
    gold = Add("gold_coin", 0);
    wood = Add("wood", 0);
    stone = Add("stone", 1);
    pick = Add("pick", 2);
    sword = Add("sword", 3);
    helmet = Add("helmet", 4);
    gem = Add("gem", 0);
  }
  uint16_t Add(const char* id, uint8_t category) {
    ItemDef def;
    def.id = id;
    def.name = id;
    def.category = category;
    return items.Add(std::move(def));
  }
};

// The id comes from the number of recipes already in the book, which keeps ids distinct within one
// book.
void AddRecipe(RecipeBook& book, uint16_t result, uint16_t count, std::vector<RecipeIngredient> ingredients) {
  Recipe recipe;
  recipe.id = "r" + std::to_string(book.recipes.size());
  recipe.result = result;
  recipe.count = count;
  recipe.ingredients = std::move(ingredients);
  book.Add(std::move(recipe));
}

// Builds the expected range message. The key brings its own quotes, so a caller can put a prefix
// before it, as in "categoryPrice: 'tool'".
std::string Range(const std::string& key, const char* bounds) {
  return "economy/prices.json: " + key + " debe estar entre " + bounds + "; se usa el valor por defecto";
}

struct PriceFile : ::testing::Test {
  TempFolder t;
  Goods goods;
  data::ProblemList problems;
  PriceRules rules;
  // Clears the problems but not the rules, so a test that loads twice also shows that values of
  // the earlier file do not survive. A failed ASSERT here leaves only Load, not the test that
  // called it.
  void Load(const std::string& text) {
    const std::wstring path = t / L"prices.json";
    ASSERT_TRUE(WriteFileBytes(path, text.data(), text.size(), false, false, nullptr));
    problems.clear();
    LoadPriceRules(path, goods.items, rules, problems);
  }
};

TEST_F(PriceFile, AMissingFileKeepsTheDefaultsAndFindsTheCoins) {
  // Spoils two fields first, so the checks below prove that loading resets the rules even when
  // there is no file.
  rules.coinRatio = 7;
  rules.items.push_back({3, 1.0f});
  LoadPriceRules(t / L"nada.json", goods.items, rules, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_FLOAT_EQ(rules.craftMarkup, 1.15f);
  EXPECT_FLOAT_EQ(rules.buyRate, 1.0f);
  EXPECT_FLOAT_EQ(rules.sellRate, 0.25f);
  EXPECT_FLOAT_EQ(rules.lootBase, 4.0f);
  EXPECT_FLOAT_EQ(rules.lootExp, 1.25f);
  EXPECT_EQ(rules.gradePrice, (std::array<float, 7>{1, 3, 10, 30, 90, 280, 850}));
  EXPECT_EQ(rules.categoryPrice, (std::array<float, 5>{2, 1, 15, 20, 20}));
  EXPECT_FLOAT_EQ(rules.upgradePerLevel, 0.25f);
  EXPECT_EQ(rules.rarityMult, (std::vector<float>{1, 2.5f, 6, 15, 40, 120}));
  EXPECT_TRUE(rules.items.empty());
  EXPECT_EQ(rules.coinRatio, 100u);
  EXPECT_EQ(rules.copperCoin, goods.copper);
  EXPECT_EQ(rules.silverCoin, goods.silver);
  EXPECT_EQ(rules.goldCoin, goods.gold);

  // The same rules held real coins a moment ago, so kNoCoin shows that coin numbers are looked up
  // afresh on each load.
  ItemRegistry none;
  LoadPriceRules(t / L"nada.json", none, rules, problems);
  EXPECT_EQ(rules.copperCoin, kNoCoin);
  EXPECT_EQ(rules.silverCoin, kNoCoin);
  EXPECT_EQ(rules.goldCoin, kNoCoin);
}

TEST_F(PriceFile, ABrokenFileSaysWhereAndKeepsTheDefaults) {
  // The object is cut off after a readable craftMarkup of 2. That value must not be taken: the
  // markup stays 1.15, while the coins are still found in the registry.
  Load("{\"craftMarkup\": 2,");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("economy/prices.json:", 0), 0u) << problems[0];
  EXPECT_FLOAT_EQ(rules.craftMarkup, 1.15f);
  EXPECT_EQ(rules.goldCoin, goods.gold);
}

// Every number at both ends of its range and just past them.
TEST_F(PriceFile, EachRateTakesItsWholeRangeAndRefusesBeyond) {
  struct Case {
    const char* key;
    float PriceRules::*field;
    double low, high;
    // The limits as the message prints them, where 1e6 appears as 1e+06.
    const char* bounds;
  };
  const Case kCases[] = {
      {"craftMarkup", &PriceRules::craftMarkup, 0.1, 10, "0.1 y 10"},
      {"buyRate", &PriceRules::buyRate, 0.01, 100, "0.01 y 100"},
      {"sellRate", &PriceRules::sellRate, 0, 1, "0 y 1"},
      {"lootBase", &PriceRules::lootBase, 0, 1e6, "0 y 1e+06"},
      {"lootExp", &PriceRules::lootExp, 0, 4, "0 y 4"},
      {"upgradePerLevel", &PriceRules::upgradePerLevel, 0, 10, "0 y 10"},
  };
  const PriceRules defaults;
  for (const Case& c : kCases) {
    // Both limits belong to the range, so neither may raise a problem.
    for (double v : {c.low, c.high}) {
      Load("{\"" + std::string(c.key) + "\": " + std::to_string(v) + "}");
      EXPECT_TRUE(problems.empty()) << c.key << " " << v;
      EXPECT_FLOAT_EQ(rules.*c.field, static_cast<float>(v)) << c.key;
    }
    // One value just below, one just above and one that is no number. For craftMarkup these are
    // 0.099, 10.011 and "mucho", and all three give the same range message.
    for (const std::string& bad :
         {std::to_string(c.low - 0.001), std::to_string(c.high * 1.001 + 0.001), std::string("\"mucho\"")}) {
      Load("{\"" + std::string(c.key) + "\": " + bad + "}");
      ASSERT_EQ(problems.size(), 1u) << c.key << " " << bad;
      EXPECT_EQ(problems[0], Range("'" + std::string(c.key) + "'", c.bounds));
      EXPECT_EQ(rules.*c.field, defaults.*c.field) << c.key;
    }
  }
}

TEST_F(PriceFile, TheCoinRatioIsCutToWholeCoins) {
  struct Case {
    const char* text;
    uint32_t ratio;
    bool refused;
  };
  // Fractions are dropped and not rounded, so 12.7 gives 12 and 2.9 gives 2. A refused ratio gives
  // the default 100, not the 10000 accepted by the case before it.
  const Case kCases[] = {{"12.7", 12, false}, {"2", 2, false},      {"2.9", 2, false},      {"10000", 10000, false},
                         {"1", 100, true},    {"10001", 100, true}, {"\"diez\"", 100, true}};
  for (const Case& c : kCases) {
    Load(std::string("{\"coinRatio\": ") + c.text + "}");
    EXPECT_EQ(rules.coinRatio, c.ratio) << c.text;
    if (c.refused) {
      ASSERT_EQ(problems.size(), 1u) << c.text;
      EXPECT_EQ(problems[0],
                "economy/prices.json: 'coinRatio' debe estar entre 2 y 10000; se usa el valor por defecto");
    } else {
      EXPECT_TRUE(problems.empty()) << c.text;
    }
  }
}

TEST_F(PriceFile, GradePricesNeedSevenAndGiveAwayTheUnusable) {
  const std::array<float, 7> defaults = {1, 3, 10, 30, 90, 280, 850};
  // A wrong length or a wrong type refuses the whole list with one message, even if some of its
  // numbers could be used.
  for (const char* bad : {"[1, 2, 3]", "[1, 2, 3, 4, 5, 6, 7, 8]", "{\"0\": 1}", "5"}) {
    Load(std::string("{\"gradePrice\": ") + bad + "}");
    ASSERT_EQ(problems.size(), 1u) << bad;
    EXPECT_EQ(problems[0], "economy/prices.json: 'gradePrice' debe ser una lista de 7 precios (grado 0 a VI)");
    EXPECT_EQ(rules.gradePrice, defaults) << bad;
  }
  // With seven elements the list is taken, and a text or a negative price becomes 0 without a
  // message. It does not fall back to the default of that grade.
  Load("{\"gradePrice\": [2, 4, 0, 16, 32, \"caro\", -1]}");
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(rules.gradePrice, (std::array<float, 7>{2, 4, 0, 16, 32, 0, 0}));
}

TEST_F(PriceFile, CategoryPricesAreReadByNameWithinTheirRange) {
  // Each name is judged alone: tool is past the limit and keeps its default 15, while the other
  // three are taken, 1e7 being exactly the limit. Index 1 is not named and keeps 1.
  Load("{\"categoryPrice\": {\"tool\": 2e7, \"material\": 0, \"equipment\": 1e7, \"weapon\": 7}}");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], Range("categoryPrice: 'tool'", "0 y 1e+07"));
  EXPECT_EQ(rules.categoryPrice, (std::array<float, 5>{0, 1, 15, 7, 1e7f}));
  // Any other form is left alone without a word.
  Load("{\"categoryPrice\": [1, 2, 3, 4, 5]}");
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(rules.categoryPrice, (std::array<float, 5>{2, 1, 15, 20, 20}));
}

TEST_F(PriceFile, RarityFactorsReplaceTheListElementByElement) {
  // The new list also sets the length, so three elements leave three factors and not six. A
  // negative factor becomes 0, but one that is no number becomes 1.
  Load("{\"rarityMult\": [2, -1, \"x\"]}");
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(rules.rarityMult, (std::vector<float>{2, 0, 1}));
  for (const char* bad : {"[]", "3", "{\"a\": 1}"}) {
    Load(std::string("{\"rarityMult\": ") + bad + "}");
    ASSERT_EQ(problems.size(), 1u) << bad;
    EXPECT_EQ(problems[0], "economy/prices.json: 'rarityMult' debe ser una lista (común primero)");
    EXPECT_EQ(rules.rarityMult, (std::vector<float>{1, 2.5f, 6, 15, 40, 120})) << bad;
  }
}

TEST_F(PriceFile, FixedPricesSkipUnknownItemsAndBadPrices) {
  // The key "gem" appears twice on purpose: both entries reach rules.items in file order, and
  // Build settles which one counts. A price of 0 is valid and is kept.
  Load(R"({"items": {"gem": 500, "dragon_egg": 9, "wood": -1, "stone": "barato", "pick": 0, "gem": 1}})");
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "economy/prices.json: 'items': el objeto 'dragon_egg' no existe; se salta");
  EXPECT_EQ(problems[1], "economy/prices.json: 'items': el precio de 'wood' debe ser un número de 0 o más");
  EXPECT_EQ(problems[2], "economy/prices.json: 'items': el precio de 'stone' debe ser un número de 0 o más");
  ASSERT_EQ(rules.items.size(), 3u);
  EXPECT_EQ(rules.items[0].item, goods.gem);
  EXPECT_EQ(rules.items[0].price, 500.0f);
  EXPECT_EQ(rules.items[1].item, goods.pick);
  EXPECT_EQ(rules.items[1].price, 0.0f);
  EXPECT_EQ(rules.items[2].item, goods.gem);

  PriceBook book;
  std::array<uint8_t, 256> grades{};
  // Wood's listed price was refused, so it falls back to its category price of 2. Pick stays at
  // its listed 0 and does not take the 15 of its category.
  book.Build(goods.items, RecipeBook{}, rules, {}, grades);
  EXPECT_EQ(book.price[goods.gem], 500.0f);  // the first of two wins
  EXPECT_EQ(book.price[goods.pick], 0.0f);
  EXPECT_EQ(book.price[goods.wood], 2.0f);
}

TEST(NumberOrDefault, AnAbsentMemberSaysNothingAndAPrefixLeadsTheMessage) {
  data::ProblemList problems;
  const DataWarningContext context{"economy/merchants.json", &problems};
  data::JsonValue object;
  data::JsonError error;
  ASSERT_TRUE(data::ParseJson(R"({"a": 0.5, "b": 3})", object, error));
  // out holds the default on entry and changes only when a value is accepted. That is why 9
  // survives the absent "z", and the 0.5 read from "a" survives the refused "b".
  float out = 9.0f;
  NumberOrDefault(context, object, "z", out, "", 0, 1);
  EXPECT_EQ(out, 9.0f);
  EXPECT_TRUE(problems.empty());
  NumberOrDefault(context, object, "a", out, "", 0.5, 1);
  EXPECT_EQ(out, 0.5f);
  NumberOrDefault(context, object, "b", out, "merchants[2]: ", 0.01, 2.5);
  EXPECT_EQ(out, 0.5f);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0],
            "economy/merchants.json: merchants[2]: 'b' debe estar entre 0.01 y 2.5; se usa el valor por defecto");
  FormatDataWarning(context, "hola");
  EXPECT_EQ(problems.back(), "economy/merchants.json: hola");
}

// Building the book.

struct Book : ::testing::Test {
  Goods goods;
  RecipeBook recipes;
  PriceRules rules;
  std::vector<int32_t> loot;
  std::array<uint8_t, 256> grades{};
  PriceBook book;
  // No file is loaded here, so the coin numbers are set by hand; the other rules keep their
  // defaults. A loot level of 0 means that nothing drops the item.
  Book() {
    rules.copperCoin = goods.copper;
    rules.silverCoin = goods.silver;
    rules.goldCoin = goods.gold;
    loot.assign(goods.items.Count(), 0);
  }
  // The book does not follow later changes to the inputs, so call this again after each change; it
  // replaces the earlier prices.
  void Build() { book.Build(goods.items, recipes, rules, loot, grades); }
  PriceSource Source(uint16_t id) const { return static_cast<PriceSource>(book.source[id]); }
};

TEST_F(Book, WithoutAFileEveryItemStillGetsAPrice) {
  TempFolder t;
  data::ProblemList problems;
  LoadPriceRules(t / L"nada.json", goods.items, rules, problems);
  loot[goods.sword] = 3;
  // blockDrops goes from block to item and grades from block to grade, both by block number. Block
  // 7 thus gives stone grade 2, worth 10.
  goods.items.blockDrops[7] = goods.stone;
  grades[7] = 2;
  AddRecipe(recipes, goods.pick, 1, {{goods.wood, 2}, {goods.stone, 1}});
  Build();
  struct Case {
    uint16_t id;
    float price;
    PriceSource source;
  };
  // Prices are compared exactly, so the expected values are worked out in float. Pick costs (2 * 2
  // + 1 * 10) * 1.15 = 16.1 from its recipe, not the 15 of its category.
  const Case kCases[] = {
      {goods.copper, 1, PriceSource::Coin},
      {goods.silver, 100, PriceSource::Coin},
      {goods.gold, 10000, PriceSource::Coin},
      {goods.wood, 2, PriceSource::Category},
      {goods.stone, 10, PriceSource::Grade},
      {goods.pick, (2.0f * 2.0f + 1.0f * 10.0f) * 1.15f / 1.0f, PriceSource::Recipe},
      {goods.sword, 4.0f * std::pow(3.0f, 1.25f), PriceSource::Loot},
      {goods.helmet, 20, PriceSource::Category},
      {goods.gem, 2, PriceSource::Category},
  };
  ASSERT_EQ(book.price.size(), goods.items.Count());
  for (const Case& c : kCases) {
    EXPECT_EQ(book.price[c.id], c.price) << goods.items.Get(c.id)->id;
    EXPECT_EQ(Source(c.id), c.source) << goods.items.Get(c.id)->id;
  }
  EXPECT_EQ(book.rules.coinRatio, 100u);
}

TEST_F(Book, CoinsFollowTheRatioInSinglePrecision) {
  rules.coinRatio = 12;
  Build();
  EXPECT_EQ(book.price[goods.silver], 12.0f);
  EXPECT_EQ(book.price[goods.gold], 144.0f);
  // Gold is the ratio squared, here 1e8, which a float holds exactly.
  rules.coinRatio = 10000;
  Build();
  EXPECT_EQ(book.price[goods.gold], 1e8f);
}

TEST_F(Book, TheLowestNonZeroGradeOfTheBlocksThatYieldAnItemPricesIt) {
  goods.items.blockDrops[1] = goods.stone;  // grade 0: ignored
  goods.items.blockDrops[2] = goods.stone;
  goods.items.blockDrops[3] = goods.stone;
  goods.items.blockDrops[4] = goods.gem;
  goods.items.blockDrops[255] = goods.wood;
  grades[2] = 5;
  grades[3] = 3;
  grades[4] = 9;  // past the last grade: priced as the last
  grades[255] = 1;
  // A price no other grade has, so a block of grade 0 counted by mistake would show up in the
  // result. Stone sees grades 0, 5 and 3 and must take 3, worth 30.
  rules.gradePrice[0] = 1000;
  Build();
  EXPECT_EQ(book.price[goods.stone], 30.0f);
  EXPECT_EQ(book.price[goods.gem], 850.0f);
  EXPECT_EQ(book.price[goods.wood], 3.0f);
  EXPECT_EQ(Source(goods.wood), PriceSource::Grade);
}

TEST_F(Book, ALootLevelComesBeforeTheGrade) {
  goods.items.blockDrops[2] = goods.gem;
  grades[2] = 4;
  // Loot gives 3 * sqrt(10), about 9.49, against 90 for grade 4: the order of the sources decides,
  // not the higher price.
  loot[goods.gem] = 10;
  rules.lootBase = 3.0f;
  rules.lootExp = 0.5f;
  Build();
  EXPECT_EQ(book.price[goods.gem], 3.0f * std::pow(10.0f, 0.5f));
  EXPECT_EQ(Source(goods.gem), PriceSource::Loot);
  // A loot array shorter than the registry leaves the rest to the others.
  loot.resize(2);
  Build();
  EXPECT_EQ(book.price[goods.gem], 90.0f);
}

TEST_F(Book, ListedPricesAndCoinsIgnoreTheirRecipes) {
  // The first of the two entries wins. Gem's recipe would give 2 * 1.15 = 2.3 and silver's 1.15,
  // so neither can be mistaken for the expected price.
  rules.items = {{goods.gem, 250.0f}, {goods.gem, 1.0f}};
  AddRecipe(recipes, goods.gem, 1, {{goods.wood, 1}});
  AddRecipe(recipes, goods.silver, 1, {{goods.copper, 1}});
  Build();
  EXPECT_EQ(book.price[goods.gem], 250.0f);
  EXPECT_EQ(Source(goods.gem), PriceSource::Table);
  EXPECT_EQ(book.price[goods.silver], 100.0f);
  EXPECT_EQ(Source(goods.silver), PriceSource::Coin);
}

TEST_F(Book, TheCheapestRecipeWinsOverLootEvenWhenDearer) {
  rules.items = {{goods.stone, 5.0f}};
  loot[goods.sword] = 2;
  // The three recipes cost 15, 5 and 10 before the markup. The cheapest stands in the middle, so
  // taking simply the first or the last one would fail.
  AddRecipe(recipes, goods.sword, 1, {{goods.stone, 3}});
  AddRecipe(recipes, goods.sword, 1, {{goods.stone, 1}});
  AddRecipe(recipes, goods.sword, 1, {{goods.stone, 2}});
  loot[goods.helmet] = 2;
  AddRecipe(recipes, goods.helmet, 1, {{goods.stone, 3}});
  Build();
  EXPECT_EQ(book.price[goods.sword], 5.0f * 1.15f);
  EXPECT_EQ(Source(goods.sword), PriceSource::Recipe);
  // Loot level 2 is worth about 9.51, yet helmet takes 17.25 from its recipe. Recipes are compared
  // with each other and not with the loot price.
  const float loot2 = 4.0f * std::pow(2.0f, 1.25f);
  EXPECT_GT(15.0f * 1.15f, loot2);
  EXPECT_EQ(book.price[goods.helmet], 15.0f * 1.15f);
}

TEST_F(Book, AnOutputCountSharesTheCost) {
  rules.items = {{goods.gem, 5.0f}};
  // Two gems at 5 cost 10, or 11.5 with the markup, shared by two pieces of wood: 5.75 each.
  AddRecipe(recipes, goods.wood, 2, {{goods.gem, 2}});
  AddRecipe(recipes, goods.stone, 0, {{goods.gem, 1}});  // makes nothing: not a recipe of stone
  Build();
  EXPECT_EQ(book.price[goods.wood], 10.0f * 1.15f / 2.0f);
  EXPECT_EQ(book.price[goods.stone], 1.0f);
  EXPECT_EQ(Source(goods.stone), PriceSource::Category);
}

TEST_F(Book, TwoRecipesMakingEachOtherEndTheCircle) {
  // Wood from stone and stone from wood: working out wood marks it, stone's
  // recipe needs wood and is skipped, stone keeps its own price.
  AddRecipe(recipes, goods.wood, 1, {{goods.stone, 1}});
  AddRecipe(recipes, goods.stone, 1, {{goods.wood, 1}});
  Build();
  // The result depends on wood being worked out before stone. Starting from stone would leave wood
  // at its category price of 2 and make stone 2 * 1.15 = 2.3.
  EXPECT_EQ(book.price[goods.stone], 1.0f);
  EXPECT_EQ(Source(goods.stone), PriceSource::Category);
  EXPECT_EQ(book.price[goods.wood], 1.0f * 1.15f);
  EXPECT_EQ(Source(goods.wood), PriceSource::Recipe);
}

TEST_F(Book, ARecipeNeedingWhatIsBeingWorkedOutIsSkipped) {
  // pick <- sword <- pick, and sword also from gem: when the walk starts at
  // pick, sword's first recipe is skipped and its second counts.
  rules.items = {{goods.gem, 4.0f}};
  AddRecipe(recipes, goods.pick, 1, {{goods.sword, 1}});
  AddRecipe(recipes, goods.sword, 1, {{goods.pick, 1}});
  AddRecipe(recipes, goods.sword, 1, {{goods.gem, 1}});
  Build();
  // Sword is 4 * 1.15 = 4.6 from the gem, and pick adds its own markup to that, 5.29.
  EXPECT_EQ(book.price[goods.sword], 4.0f * 1.15f);
  EXPECT_EQ(book.price[goods.pick], 4.0f * 1.15f * 1.15f);
}

TEST_F(Book, UnknownIngredientsAreWorthNothing) {
  // Number 40000 is not in the registry. Its five pieces add 0 to the cost, and the recipe still
  // counts with the wood alone: 2.3.
  AddRecipe(recipes, goods.pick, 1, {{goods.wood, 1}, {40000, 5}});
  Build();
  EXPECT_EQ(book.price[goods.pick], 2.0f * 1.15f);
}

// A chain of recipes as long as a registry can hold is worked out without
// running out of stack.
TEST(BookChain, AVeryLongChainOfRecipesIsPriced) {
  ItemRegistry items;
  RecipeBook recipes;
  // Must stay within uint16_t, since item numbers are cast to it below.
  const uint32_t n = 60000;
  for (uint32_t i = 0; i < n; ++i) {
    ItemDef def;
    def.id = "i" + std::to_string(i);
    items.Add(std::move(def));
    // Each item is made from the next one, so the price of item 0 rests on the whole chain down to
    // the last item, which has no recipe.
    if (i > 0) AddRecipe(recipes, static_cast<uint16_t>(i - 1), 1, {{static_cast<uint16_t>(i), 1}});
  }
  PriceRules rules;
  // With no markup the last item's category price of 2 reaches item 0 unchanged. At 1.15 per step
  // it would soon overflow a float.
  rules.craftMarkup = 1.0f;
  PriceBook book;
  book.Build(items, recipes, rules, {}, {});
  EXPECT_EQ(book.price[0], 2.0f);
  EXPECT_EQ(book.price[n - 1], 2.0f);
  EXPECT_EQ(book.source[0], static_cast<uint8_t>(PriceSource::Recipe));
  EXPECT_EQ(book.source[n - 1], static_cast<uint8_t>(PriceSource::Category));
}

TEST(LootLevels, EachItemTakesTheLowestLevelThatDropsIt) {
  auto type = [](int32_t level, std::vector<uint16_t> drops) {
    CreatureType t;
    t.stats.level = level;
    for (uint16_t d : drops) t.loot.push_back(CreatureLootEntry{d, 1, 1, 1.0f});
    return t;
  };
  const std::vector<CreatureType> types = {type(7, {1, 2}), type(3, {2, 9}), type(-4, {3}), type(0, {4}),
                                           type(5, {4, 1})};
  // Item 1 drops at 7 and 5 and takes 5, item 2 takes 3. Levels -4 and 0 are raised to 1, because
  // 0 stands for items nothing drops, such as 0 and 5. Item 9 lies past the count of 6 and is
  // ignored.
  const std::vector<int32_t> levels = LowestLootLevels(types, 6);
  EXPECT_EQ(levels, (std::vector<int32_t>{0, 5, 3, 1, 1, 0}));
}

// Value, sell and buy prices of a stack.

struct Stacks : ::testing::Test {
  PriceBook book;
  Stacks() {
    book.rules.copperCoin = 0;
    book.rules.silverCoin = 1;
    book.rules.goldCoin = 2;
    // The index is the item number: three coins, then prices picked for their rounding. Number 7
    // is worth nothing, and 0.2 and 1.9 fall between whole coppers.
    book.price = {1, 100, 10000, 10, 1.9f, 2.0f, 0.2f, 0, 2.5f};
    book.source.assign(book.price.size(), 0);
  }
  static ItemStack Stack(uint16_t id, uint8_t level = 0, uint8_t rarity = 0, uint16_t count = 1) {
    ItemStack s;
    s.id = id;
    s.count = count;
    s.level = level;
    s.rarity = rarity;
    return s;
  }
};

TEST_F(Stacks, ValueTakesRarityAndUpgradeLevel) {
  // The first factor is 7 so that using it for rarity 0 would turn 10 into 70. Level and rarity
  // multiply: level 4 with rarity 1 gives 10 * (1 + 4 * 0.25) * 2.5 = 50.
  book.rules.rarityMult = {7, 2.5f, 6};
  struct Case {
    ItemStack stack;
    float value;
  };
  const Case kCases[] = {
      {Stack(3), 10},               // rarity 0 ignores the first factor
      {Stack(3, 0, 1), 25},         //
      {Stack(3, 0, 2), 60},         //
      {Stack(3, 0, 200), 60},       // past the list: the last factor
      {Stack(3, 4), 20},            // four levels at 0.25 double it
      {Stack(3, 4, 1), 50},         //
      {Stack(3, 0, 0, 0), 0},       // an empty stack
      {Stack(kNoItem), 0},          //
      {Stack(500), 0},              // beyond the book
      {Stack(3, 0, 0, 60000), 10},  // one item of the stack
  };
  for (const Case& c : kCases)
    EXPECT_EQ(book.Value(c.stack), c.value) << c.stack.id << " " << int(c.stack.level) << " " << int(c.stack.rarity);
  // With no factors at all the rarity is ignored and the base price stands.
  book.rules.rarityMult.clear();
  EXPECT_EQ(book.Value(Stack(3, 0, 3)), 10.0f);
}

TEST_F(Stacks, SellPricesRoundHalvesUpAndPayNothingForCoins) {
  struct Case {
    uint16_t id;
    int64_t sell;
  };
  // At the default rate of 0.25, items worth 1.9, 2, 10 and 2.5 come to the amounts noted beside
  // them. The coins and the worthless item 7 pay 0.
  const Case kCases[] = {{4, 0},  // 0.475
                         {5, 1},  // 0.5
                         {3, 3},  // 2.5
                         {8, 1},  // 0.625
                         {0, 0}, {1, 0}, {2, 0}, {7, 0}};
  for (const Case& c : kCases) EXPECT_EQ(book.SellPrice(Stack(c.id)), c.sell) << c.id;
  EXPECT_EQ(book.SellPrice(Stack(3, 0, 0, 0)), 0);
  // At full rate 2.5 rounds to 3, but gold still pays nothing: coins are refused as such, not
  // because of a low rate.
  book.rules.sellRate = 1.0f;
  EXPECT_EQ(book.SellPrice(Stack(8)), 3);
  EXPECT_EQ(book.SellPrice(Stack(2)), 0);
}

TEST_F(Stacks, BuyPricesAreAtLeastOneCopperForAnythingOfWorth) {
  struct Case {
    uint16_t id;
    float markup;
    int64_t buy;
  };
  // Item 6 at 0.2 would round to 0 and is raised to 1, while item 7, worth 0, stays free even at a
  // markup of 5. A markup of 0 or less also gives 0. Unlike selling, a coin does have a buy price.
  const Case kCases[] = {{6, 1.0f, 1},  {7, 1.0f, 0},  {7, 5.0f, 0}, {8, 1.0f, 3},     {4, 1.0f, 2},
                         {3, 1.5f, 15}, {3, 0.05f, 1}, {3, 0.0f, 0}, {2, 1.0f, 10000}, {3, -1.0f, 0}};
  for (const Case& c : kCases) EXPECT_EQ(book.BuyPrice(Stack(c.id), c.markup), c.buy) << c.id << " " << c.markup;
  EXPECT_EQ(book.BuyPrice(Stack(3, 0, 0, 0), 1.0f), 0);
}

TEST_F(Stacks, AHugeValueStaysInsideTheCopperRange) {
  // 3e38 * 100 is past the largest float and far past int64_t. Converting such a value directly
  // would be undefined behaviour, so both prices must stop at INT64_MAX.
  book.price[3] = 3e38f;
  book.rules.rarityMult = {1, 100};
  EXPECT_EQ(book.BuyPrice(Stack(3, 0, 1), 1.0f), INT64_MAX);
  EXPECT_EQ(book.SellPrice(Stack(3, 0, 1)), INT64_MAX);
  // Infinity times 0 is NaN, which compares false with everything and so slips through a plain
  // upper limit. It has to end as 0 and not as the maximum.
  book.rules.rarityMult = {1, 0};
  book.price[3] = INFINITY;
  EXPECT_EQ(book.BuyPrice(Stack(3, 0, 1), 1.0f), 0);  // no worth at all
  EXPECT_EQ(book.SellPrice(Stack(3, 0, 1)), 0);
}

}  // namespace
}  // namespace game
