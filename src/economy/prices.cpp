/*
 * Loads the price rules from JSON and works out a copper value for each registered item, from
 * which buying and selling prices follow. LoadPriceRules starts from the defaults and lets the
 * file override them, reporting bad entries as warnings instead of stopping. PriceBook::Build then
 * copies the rules and walks the recipes, using the loot levels and block grades it is given.
 * Value, SellPrice and BuyPrice only read the finished tables, so Build must run before them and
 * again whenever the rules, recipes or items change.
 */
#include "economy/prices.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "content/creature_defs/creature_type.h"
#include "content/items/effects.h"
#include "content/items/item_registry.h"
#include "content/items/recipes.h"
#include "core/files.h"

namespace game {

namespace {

constexpr std::string_view kPricesLabel = "economy/prices.json";

// A file may hold 1e300 where a price is due: keep the conversion to float
// defined by stopping at the largest float.
float ToPriceFloat(double value) {
  return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Keeps the low 16 bits, the width of item ids in stacks and rules.
uint16_t CoinId(const ItemRegistry& items, std::string_view id) {
  return static_cast<uint16_t>(items.FindById(id) & 0xFFFFu);
}

void ReadRates(const DataWarningContext& context, const data::JsonValue& root, PriceRules& rules) {
  NumberOrDefault(context, root, "craftMarkup", rules.craftMarkup, "", 0.1, 10);
  NumberOrDefault(context, root, "buyRate", rules.buyRate, "", 0.01, 100);
  NumberOrDefault(context, root, "sellRate", rules.sellRate, "", 0, 1);
  NumberOrDefault(context, root, "lootBase", rules.lootBase, "", 0, 1e6);
  NumberOrDefault(context, root, "lootExp", rules.lootExp, "", 0, 4);
  NumberOrDefault(context, root, "upgradePerLevel", rules.upgradePerLevel, "", 0, 10);
  // The ratio is read like the others and cut to whole coins.
  WholeNumberOrDefault(context, root, "coinRatio", rules.coinRatio, "", 2, 10000);
}

// The list is taken only at its full length, since a shorter one would leave unclear which grade
// each price belongs to. Otherwise the prices already in `rules` stay.
void ReadGradePrices(const DataWarningContext& context, const data::JsonValue& root, PriceRules& rules) {
  const data::JsonValue* list = root.Find("gradePrice");
  if (list == nullptr) return;
  if (!list->IsArray() || list->items.size() != rules.gradePrice.size()) {
    FormatDataWarning(context, "'gradePrice' debe ser una lista de 7 precios (grado 0 a VI)");
    return;
  }
  // A grade whose price is not usable is given away rather than guessed.
  for (size_t g = 0; g < rules.gradePrice.size(); ++g) {
    const data::JsonValue& v = list->items[g];
    rules.gradePrice[g] = v.IsNumber() && v.number > 0 ? ToPriceFloat(v.number) : 0.0f;
  }
}

void ReadCategoryPrices(const DataWarningContext& context, const data::JsonValue& root, PriceRules& rules) {
  const data::JsonValue* table = root.Find("categoryPrice");
  if (table == nullptr || !table->IsObject()) return;
  // The order is that of ItemDef::category, which BasePrice uses as the index. There must be at
  // least as many keys as entries in categoryPrice.
  constexpr const char* kKeys[5] = {"material", "block", "tool", "weapon", "equipment"};
  for (size_t c = 0; c < rules.categoryPrice.size(); ++c)
    NumberOrDefault(context, *table, kKeys[c], rules.categoryPrice[c], "categoryPrice: ", 0, 1e7);
}

void ReadRarityFactors(const DataWarningContext& context, const data::JsonValue& root, PriceRules& rules) {
  const data::JsonValue* list = root.Find("rarityMult");
  if (list == nullptr) return;
  if (!list->IsArray() || list->items.empty()) {
    FormatDataWarning(context, "'rarityMult' debe ser una lista (común primero)");
    return;
  }
  // The file's list replaces the old one whole and may have another length; Value copes by holding
  // the index to the last entry. Each element adds exactly one factor, even a bad one, so the
  // later rarities keep their positions: a non-number counts as 1, zero or less as 0.
  rules.rarityMult.clear();
  for (const data::JsonValue& v : list->items) {
    if (!v.IsNumber())
      rules.rarityMult.push_back(1.0f);
    else
      rules.rarityMult.push_back(v.number > 0 ? ToPriceFloat(v.number) : 0.0f);
  }
}

void ReadFixedPrices(const DataWarningContext& context, const data::JsonValue& root, const ItemRegistry& items,
                     PriceRules& rules) {
  const data::JsonValue* table = root.Find("items");
  if (table == nullptr || !table->IsObject()) return;
  for (size_t i = 0; i < table->items.size(); ++i) {
    // An object's keys and values are parallel lists, so one index serves both.
    const std::string& id = table->keys[i];
    const uint32_t item = items.FindById(id) & 0xFFFFu;
    if (item == kNoItem) {
      FormatDataWarning(context, "'items': el objeto '" + id + "' no existe; se salta");
      continue;
    }
    const data::JsonValue& v = table->items[i];
    if (!v.IsNumber() || v.number < 0) {
      FormatDataWarning(context, "'items': el precio de '" + id + "' debe ser un número de 0 o más");
      continue;
    }
    rules.items.push_back({static_cast<uint16_t>(item), ToPriceFloat(v.number)});
  }
}

// Copper, rounded half away from zero, held inside the signed range.
int64_t RoundCopper(float x) {
  // llround has no defined result past the 64-bit range, so huge values stop at the largest
  // integer. Only the upper end is guarded: callers pass positive values.
  if (x >= 9.2e18f) return std::numeric_limits<int64_t>::max();
  return std::llround(static_cast<double>(x));
}

}  // namespace

void FormatDataWarning(const DataWarningContext& context, std::string_view message) {
  if (context.problems == nullptr) return;
  std::string line(context.label);
  line += ": ";
  line += message;
  context.problems->push_back(std::move(line));
}

void NumberOrDefault(const DataWarningContext& context, const data::JsonValue& object, std::string_view key, float& out,
                     std::string_view prefix, double min, double max) {
  if (data::StoreFloatMember(&object, key, out, min, max)) return;
  FormatDataWarning(context, std::string(prefix) + "'" + std::string(key) + "' debe estar entre " + FormatG(min) +
                                 " y " + FormatG(max) + "; se usa el valor por defecto");
}

void WholeNumberOrDefault(const DataWarningContext& context, const data::JsonValue& object, std::string_view key,
                          uint32_t& out, std::string_view prefix, double min, double max) {
  // `out` comes in holding the default. The trip through float is exact for whole numbers up to
  // 16777216, and the cast back drops the fraction: 99.9 becomes 99. `min` must not be negative.
  auto value = static_cast<float>(out);
  NumberOrDefault(context, object, key, value, prefix, min, max);
  out = static_cast<uint32_t>(value);
}

void WholeNumberOrDefault(const DataWarningContext& context, const data::JsonValue& object, std::string_view key,
                          uint16_t& out, std::string_view prefix, double min, double max) {
  // `max` must stay within 65535, or the narrowing below would wrap.
  uint32_t wide = out;
  WholeNumberOrDefault(context, object, key, wide, prefix, min, max);
  out = static_cast<uint16_t>(wide);
}

void LoadPriceRules(const std::wstring& path, const ItemRegistry& items, PriceRules& rules,
                    data::ProblemList& problems) {
  rules = PriceRules{};
  // The coins are looked up before the file is read, so they are set even when it is absent or
  // unreadable.
  rules.copperCoin = CoinId(items, "copper_coin");
  rules.silverCoin = CoinId(items, "silver_coin");
  rules.goldCoin = CoinId(items, "gold_coin");
  if (!IsRegularFile(path)) return;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kPricesLabel, root, problems)) return;
  const DataWarningContext context{std::string(kPricesLabel), &problems};
  ReadRates(context, root, rules);
  ReadGradePrices(context, root, rules);
  ReadCategoryPrices(context, root, rules);
  ReadRarityFactors(context, root, rules);
  ReadFixedPrices(context, root, items, rules);
}

// For each item id, the level of the weakest creature that drops it, or 0 when none does. An item
// dropped at levels 12 and 5 gets 5.
std::vector<int32_t> LowestLootLevels(const std::vector<CreatureType>& types, uint32_t itemCount) {
  std::vector<int32_t> levels(itemCount, 0);
  for (const CreatureType& type : types) {
    // Raised to at least 1 because 0 marks an item without a dropper.
    const int32_t level = std::max<int32_t>(type.stats.level, 1);
    for (const CreatureLootEntry& entry : type.loot) {
      if (entry.item >= itemCount) continue;
      int32_t& lowest = levels[entry.item];
      if (lowest == 0 || lowest > level) lowest = level;
    }
  }
  return levels;
}

// The price of every item is worked out once, depth first through the
// recipes that make it. The walk keeps its own stack of frames so that a
// long chain of recipes in a mod cannot run the thread out of stack.
namespace {

// Holds the state of one Build. A negative price in the book means not yet worked out; Start and
// Finish replace it once, and later uses of the item read the stored value. An item is busy while
// its frame is on the stack, which is how circles are noticed.
struct PriceWalk {
  PriceBook& book;
  const ItemRegistry& items;
  const RecipeBook& recipes;
  const std::vector<int32_t>& lootLevels;
  std::vector<std::vector<uint32_t>> recipesOf;  // recipe indexes by output item, book order
  std::vector<uint8_t> grade;                    // lowest non-zero mining grade; 0 none
  std::vector<uint8_t> busy;                     // being worked out

  // One item whose recipes are being tried. `sum` gathers the ingredient cost of the current
  // recipe, `best` is the cheapest finished recipe so far with -1 for none, and `base` with
  // `source` is the fallback when no recipe counts.
  struct Frame {
    uint16_t item = 0;
    uint32_t recipe = 0;      // position in recipesOf[item]
    uint32_t ingredient = 0;  // next ingredient of that recipe
    float sum = 0.0f;
    float best = -1.0f;
    float base = 0.0f;
    PriceSource source = PriceSource::None;
  };
  std::vector<Frame> frames;

  uint32_t Count() const { return static_cast<uint32_t>(book.price.size()); }

  void Store(uint16_t item, float price, PriceSource source) {
    book.price[item] = price;
    book.source[item] = static_cast<uint8_t>(source);
  }

  // Prices that recipes cannot change. Coins come first, so a table entry for a coin has no
  // effect, and among duplicate table entries the first wins. A source of None tells the caller
  // that nothing was fixed; the price alone cannot, as 0 is a valid table price.
  float FixedPrice(uint16_t item, PriceSource& source) const {
    const PriceRules& r = book.rules;
    source = PriceSource::Coin;
    if (item == r.copperCoin) return 1.0f;
    if (item == r.silverCoin) return static_cast<float>(r.coinRatio);
    if (item == r.goldCoin) return static_cast<float>(r.coinRatio) * static_cast<float>(r.coinRatio);
    source = PriceSource::Table;
    for (const PriceFix& fix : r.items)
      if (fix.item == item) return fix.price;
    source = PriceSource::None;
    return 0.0f;
  }

  // The first source that applies wins: loot level, then mining grade, then item category. With
  // lootBase 2 and lootExp 1.5, an item first dropped at level 4 is worth 2 * 8 = 16. Grades above
  // 6 and categories above 4 use the last entry.
  float BasePrice(uint16_t item, PriceSource& source) const {
    const PriceRules& r = book.rules;
    const int32_t loot = item < lootLevels.size() ? lootLevels[item] : 0;
    if (loot > 0) {
      source = PriceSource::Loot;
      return r.lootBase * std::pow(static_cast<float>(loot), r.lootExp);
    }
    if (grade[item] > 0) {
      source = PriceSource::Grade;
      return r.gradePrice[std::min<uint32_t>(grade[item], 6)];
    }
    source = PriceSource::Category;
    const ItemDef* def = items.Get(item);
    return def == nullptr ? 0.0f : r.categoryPrice[std::min<uint32_t>(def->category, 4)];
  }

  // The price when it needs no recipe walked; otherwise marks the item,
  // pushes its frame and returns false.
  bool Start(uint32_t id, float& out) {
    // An ingredient outside the registry adds nothing to a recipe's cost.
    if (id >= Count()) {
      out = 0.0f;
      return true;
    }
    const auto item = static_cast<uint16_t>(id);
    if (book.price[item] >= 0.0f) {
      out = book.price[item];
      return true;
    }
    PriceSource source = PriceSource::None;
    out = FixedPrice(item, source);
    if (source != PriceSource::None) {
      if (busy[item] == 0) Store(item, out, source);
      return true;
    }
    out = BasePrice(item, source);
    if (recipesOf[item].empty()) {
      Store(item, out, source);
      return true;
    }
    if (busy[item] != 0) return true;
    busy[item] = 1;
    Frame frame;
    frame.item = item;
    frame.base = out;
    frame.source = source;
    frames.push_back(frame);
    return false;
  }

  // Done with the recipes of the top frame: store its price and pop it.
  float Finish() {
    const Frame f = frames.back();
    frames.pop_back();
    busy[f.item] = 0;
    // A usable recipe replaces the base price even when it comes out dearer; the base counts only
    // if every recipe was skipped.
    if (f.best < 0.0f)
      Store(f.item, f.base, f.source);
    else
      Store(f.item, f.best, PriceSource::Recipe);
    return book.price[f.item];
  }

  // Clears the partial sum too, so a recipe abandoned halfway leaves nothing behind in the next
  // one's cost.
  void NextRecipe(Frame& f) {
    ++f.recipe;
    f.ingredient = 0;
    f.sum = 0.0f;
  }

  // Each turn of the loop does one step for the top frame: finish the item, close a recipe, skip a
  // circular one, or price the next ingredient. When an ingredient needs recipes of its own, its
  // frame goes on top and the parent waits at the same ingredient until Finish hands the value
  // down.
  float WorkOut(uint32_t id) {
    float value = 0.0f;
    if (Start(id, value)) return value;
    // The depth at which this call's own frame sits; once the stack is back to it, the requested
    // item is done.
    const size_t bottom = frames.size() - 1;
    for (;;) {
      Frame& f = frames.back();
      const std::vector<uint32_t>& list = recipesOf[f.item];
      if (f.recipe == list.size()) {
        value = Finish();
        if (frames.size() == bottom) return value;
        // The parent did not advance when it pushed the child, so its indexes still point at the
        // ingredient just priced.
        Frame& parent = frames.back();
        const RecipeIngredient& used =
            recipes.recipes[recipesOf[parent.item][parent.recipe]].ingredients[parent.ingredient];
        parent.sum += static_cast<float>(used.count) * value;
        ++parent.ingredient;
        continue;
      }
      const Recipe& recipe = recipes.recipes[list[f.recipe]];
      if (f.ingredient == recipe.ingredients.size()) {
        // Cost per piece made: 3 items at 4 and 1 at 8 sum to 20, which at markup 1.25 and 5
        // pieces per craft gives 5. The count is never 0 here because Build leaves such recipes
        // out. A recipe without ingredients costs 0.
        const float candidate = f.sum * book.rules.craftMarkup / static_cast<float>(recipe.count);
        f.best = f.best < 0.0f ? candidate : std::min(f.best, candidate);
        NextRecipe(f);
        continue;
      }
      const RecipeIngredient& ingredient = recipe.ingredients[f.ingredient];
      // A recipe that needs what is still being worked out would go round
      // in a circle: it does not count.
      if (ingredient.item < Count() && busy[ingredient.item] != 0 && book.price[ingredient.item] < 0.0f) {
        // Say A is made from one B and B from one A. Walking A first, B's recipe is skipped and B
        // stores its base of 8; A then costs 10 at markup 1.25.
        NextRecipe(f);
        continue;
      }
      const float count = static_cast<float>(ingredient.count);
      // On false a new frame was pushed and may have moved the others, so `f` must not be used
      // again in this turn.
      if (Start(ingredient.item, value)) {
        // `f` may have moved only when a frame was pushed.
        Frame& same = frames.back();
        same.sum += count * value;
        ++same.ingredient;
      }
    }
  }
};

}  // namespace

void PriceBook::Build(const ItemRegistry& items, const RecipeBook& recipes, const PriceRules& priceRules,
                      const std::vector<int32_t>& lootLevels, const std::array<uint8_t, 256>& blockGrades) {
  // Must come first: the walk reads its rules from the book, not from the argument.
  rules = priceRules;
  const uint32_t n = items.Count();
  price.assign(n, -1.0f);
  source.assign(n, static_cast<uint8_t>(PriceSource::None));

  PriceWalk walk{*this, items, recipes, lootLevels, {}, {}, {}, {}};
  walk.recipesOf.resize(n);
  for (uint32_t r = 0; r < recipes.recipes.size(); ++r) {
    const Recipe& recipe = recipes.recipes[r];
    // Drops recipes whose result is not registered, which would index past the lists, and those
    // that make 0 pieces, which would divide by zero.
    if (recipe.result < n && recipe.count != 0) walk.recipesOf[recipe.result].push_back(r);
  }
  walk.grade.assign(n, 0);
  for (uint32_t block = 0; block < 256; ++block) {
    const uint16_t item = items.blockDrops[block];
    const uint8_t g = blockGrades[block];
    if (item >= n || g == 0) continue;
    // Several blocks may drop the same item; the lowest grade sets its price, so grades 4 and 2
    // give 2.
    if (walk.grade[item] == 0 || g < walk.grade[item]) walk.grade[item] = g;
  }
  walk.busy.assign(n, 0);
  // Ids already priced as someone's ingredient return at once, so the order of ids adds no
  // repeated work.
  for (uint32_t id = 0; id < n; ++id) walk.WorkOut(id);
}

// The value of one piece: the count only matters for being 0. With a base of 100, a rarity factor
// of 2, level 3 and upgradePerLevel 0.5, the result is (1.5 + 1) * 200 = 500.
float PriceBook::Value(const ItemStack& stack) const {
  if (stack.id == kNoItem || stack.count == 0) return 0.0f;
  float base = stack.id < price.size() ? price[stack.id] : 0.0f;
  // Rarity 0 keeps the plain price, and rarities past the end of the list use its last factor.
  if (stack.rarity != 0 && !rules.rarityMult.empty())
    base *= rules.rarityMult[std::min<size_t>(stack.rarity, rules.rarityMult.size() - 1)];
  return (static_cast<float>(stack.level) * rules.upgradePerLevel + 1.0f) * base;
}

// Coins sell for nothing, so money cannot be traded for money. Anything worth under half a copper
// after sellRate also pays 0.
int64_t PriceBook::SellPrice(const ItemStack& stack) const {
  if (rules.IsCoin(stack.id)) return 0;
  const float x = Value(stack) * rules.sellRate;
  // Written as "not at least half" so a value that is not a number pays 0.
  if (!(x >= 0.5f)) return 0;
  return RoundCopper(x);
}

int64_t PriceBook::BuyPrice(const ItemStack& stack, float markup) const {
  const float x = markup * Value(stack);
  if (!(x > 0.0f)) return 0;
  // Whatever has a value costs at least 1 copper: 0.2 rounds to 0 but is charged as 1. Only items
  // worth nothing are free.
  return std::max<int64_t>(RoundCopper(x), 1);
}

}  // namespace game
