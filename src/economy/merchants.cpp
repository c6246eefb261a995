/*
 * Loads the merchant rules and builds the stock of a counter on demand. The danger level picks a
 * zone, which decides whose stations supply the gear and how dear the trade goods may be. A
 * counter whose class matches a named trade gets gear and goods of that trade; otherwise it gets
 * provisions and general gear. Random picks come from one generator seeded by position and restock
 * period, so the order of the draws is part of the result. The finished lines stay in a cache,
 * where purchases lower what remains.
 */
#include "economy/merchants.h"

#include <algorithm>
#include <cmath>

#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "content/items/rarity_rolls.h"
#include "content/items/recipes.h"
#include "core/files.h"
#include "economy/prices.h"

namespace game {

namespace {

constexpr std::string_view kMerchantsLabel = "economy/merchants.json";

void ReadProvisions(const DataWarningContext& context, const data::JsonValue& root, const ItemRegistry& items,
                    MerchantRules& rules) {
  const data::JsonValue* list = root.Find("provisions");
  if (list == nullptr || !list->IsArray()) return;
  for (const data::JsonValue& v : list->items) {
    // An entry that isn't text is looked up as an empty id.
    const std::string id = v.IsString() ? v.text : std::string();
    const uint32_t item = items.FindById(id) & 0xFFFFu;
    if (item == kNoItem) {
      FormatDataWarning(context, "'provisions': el objeto '" + id + "' no existe; se salta");
      continue;
    }
    rules.provisions.push_back(static_cast<uint16_t>(item));
  }
}

void ReadZoneLevels(const DataWarningContext& context, const data::JsonValue& root, MerchantRules& rules) {
  const data::JsonValue* list = root.Find("zoneLevels");
  // A missing list keeps the default levels without a message; a wrong type or an empty list keeps
  // them too, but warns.
  if (list == nullptr) return;
  if (!list->IsArray() || list->items.empty()) {
    FormatDataWarning(context, "'zoneLevels' debe ser una lista de niveles crecientes");
    return;
  }
  rules.zoneLevels.clear();
  // An element that isn't a number counts as level 1, so later entries keep their position and
  // with it their zone.
  for (const data::JsonValue& v : list->items)
    rules.zoneLevels.push_back(v.IsNumber() ? data::ClampToInt32(v.number) : 1);
  // Only a warning: the levels stay in use in the order read.
  if (!std::is_sorted(rules.zoneLevels.begin(), rules.zoneLevels.end()))
    FormatDataWarning(context, "'zoneLevels' debe ir de menor a mayor");
}

// Collects the listed words as bits: "weapon" and "jewel" together set both of theirs. A result of
// 0 does not mean no gear: GearCandidates reads it as no restriction, which is also what a missing
// list gives.
uint8_t ReadGearClasses(const DataWarningContext& context, const data::JsonValue& trade, const std::string& prefix) {
  const data::JsonValue* list = trade.Find("classes");
  if (list == nullptr || !list->IsArray()) return 0;
  struct Word {
    std::string_view text;
    uint8_t bit;
  };
  constexpr Word kWords[] = {
      {"weapon", kGearWeapon}, {"armor", kGearArmor}, {"jewel", kGearJewel}, {"shield", kGearShield}};
  uint8_t bits = 0;
  for (const data::JsonValue& v : list->items) {
    const std::string text = v.IsString() ? v.text : std::string();
    const auto it = std::find_if(std::begin(kWords), std::end(kWords), [&](const Word& w) { return w.text == text; });
    if (it == std::end(kWords)) {
      FormatDataWarning(context, prefix + "clase '" + text + "' no existe (weapon, armor, jewel, shield)");
      continue;
    }
    bits |= it->bit;
  }
  return bits;
}

uint8_t ReadGoods(const DataWarningContext& context, const data::JsonValue& trade, const std::string& prefix) {
  const data::JsonValue* goods = trade.Find("goods");
  if (goods == nullptr || !goods->IsString() || goods->text.empty()) return 0;
  if (goods->text == "food") return static_cast<uint8_t>(MerchantGoods::Food);
  if (goods->text == "materials") return static_cast<uint8_t>(MerchantGoods::Materials);
  FormatDataWarning(context, prefix + "'goods' debe ser \"food\" o \"materials\"");
  return 0;
}

void ReadTrades(const DataWarningContext& context, const data::JsonValue& root, MerchantRules& rules) {
  const data::JsonValue* table = root.Find("trades");
  if (table == nullptr || !table->IsObject()) return;
  // Keys and values are parallel lists in file order. FindTrade returns the first match by name.
  for (size_t i = 0; i < table->items.size(); ++i) {
    MerchantTrade trade;
    trade.name = table->keys[i];
    const std::string prefix = "'trades." + trade.name + "': ";
    const data::JsonValue& entry = table->items[i];
    if (!entry.IsObject()) {
      FormatDataWarning(context, prefix + "debe ser un objeto");
      continue;
    }
    // The prefix carries the trade's name into the warnings, so a bad value can be found in a file
    // with many trades.
    trade.gearClasses = ReadGearClasses(context, entry, prefix);
    WholeNumberOrDefault(context, entry, "gear", trade.gear, prefix, 0, 40);
    WholeNumberOrDefault(context, entry, "count", trade.count, prefix, 0, 40);
    WholeNumberOrDefault(context, entry, "stock", trade.stock, prefix, 1, 999);
    trade.goods = ReadGoods(context, entry, prefix);
    rules.trades.push_back(std::move(trade));
  }
}

void ReadGoodsMaxPrice(const DataWarningContext& context, const data::JsonValue& root, MerchantRules& rules) {
  const data::JsonValue* list = root.Find("goodsMaxPrice");
  if (list == nullptr) return;
  if (!list->IsArray() || list->items.empty()) {
    FormatDataWarning(context, "'goodsMaxPrice' debe ser una lista de precios por zona");
    return;
  }
  // One limit per zone, the first for zone 1. An element that isn't a number becomes 0, and that
  // zone then sells no trade goods, since a good must cost more than 0 and no more than the limit.
  rules.goodsMaxPrice.clear();
  for (const data::JsonValue& v : list->items)
    rules.goodsMaxPrice.push_back(v.IsNumber() ? static_cast<float>(std::clamp(v.number, -3.0e38, 3.0e38)) : 0.0f);
}

void ReadStationZones(const DataWarningContext& context, const data::JsonValue& root, MerchantRules& rules) {
  const data::JsonValue* table = root.Find("stationZone");
  if (table == nullptr || !table->IsObject()) return;
  for (size_t i = 0; i < table->items.size(); ++i) {
    CraftingStation station{};
    if (!ParseStation(table->keys[i], station)) {
      FormatDataWarning(context, "'stationZone': la estación '" + table->keys[i] + "' no existe");
      continue;
    }
    const data::JsonValue& v = table->items[i];
    // Zone 0 takes the station out of the gear search, which stops at zone 1; negative and
    // non-numeric values end up there. Values above 6 become 6 and fractions are dropped, so 2.9
    // gives 2. Testing the range first keeps the cast to uint8 defined.
    uint8_t zone = 0;
    if (v.IsNumber() && v.number > 6) {
      zone = 6;
    } else if (v.IsNumber() && v.number >= 0) {
      zone = static_cast<uint8_t>(v.number);
    }
    rules.stationZone[static_cast<uint8_t>(station)] = zone;
  }
}

// round(x), halves away from zero, in copper.
uint64_t RoundPrice(float x) {
  // The negated test also sends NaN to 0.
  if (!(x > 0.0f)) return 0;
  // Stops just short of 2 to the 64th, beyond which the cast would be undefined.
  if (x >= 1.8e19f) return ~uint64_t{0};
  return static_cast<uint64_t>(std::round(static_cast<double>(x)));
}

// Null for an empty or unknown class name, which ListMerchantStock takes as a general merchant.
const MerchantTrade* FindTrade(const MerchantRules& rules, std::string_view className) {
  if (className.empty()) return nullptr;
  for (const MerchantTrade& t : rules.trades)
    if (t.name == className) return &t;
  return nullptr;
}

void AddProvisions(const MerchantStockContext& c, std::vector<StockLine>& lines) {
  const MerchantRules& rules = *c.rules;
  for (uint16_t id : rules.provisions) {
    // The price table may be shorter than the id range; an id past its end counts as having no
    // price and is skipped.
    const float base = id < c.book->price.size() ? c.book->price[id] : 0.0f;
    const float x = base * c.book->rules.buyRate;
    if (!(x > 0.0f)) continue;
    StockLine line;
    line.item.id = id;
    line.item.count = 1;
    // Anything with a positive price costs at least 1 copper: 0.2 would round to 0 and be given
    // away.
    line.price = std::max<uint64_t>(RoundPrice(x), 1);
    line.remaining = rules.provisionStock;
    lines.push_back(line);
  }
}

// The gear the stations of the highest zone at or below the counter's make,
// of the kinds the trade deals in.
std::vector<uint16_t> GearCandidates(const MerchantStockContext& c, uint32_t zone, uint8_t kinds) {
  const ItemRegistry& items = *c.items;
  std::vector<uint16_t> out;
  // Several recipes can make the same item; the marks keep it from being listed twice and so drawn
  // twice as often.
  std::vector<uint8_t> seen(items.Count(), 0);
  // Starts at the counter's zone and goes down only while nothing was found. For zone 4, if zones
  // 4 and 3 yield nothing, the gear of zone 2 is used and zone 1 is not looked at.
  for (uint32_t z = zone; z >= 1 && out.empty(); --z) {
    for (const Recipe& recipe : c.recipes->recipes) {
      if (recipe.station >= kStationZoneSlots || c.rules->stationZone[recipe.station] != z) continue;
      const ItemDef* def = items.Get(recipe.result);
      // The null test must come first: it shows that the id is known before the marks are indexed
      // with it.
      if (def == nullptr || seen[recipe.result] != 0) continue;
      const uint8_t kind = AffixClassOf(*def);
      // Kind 0 is not gear. A `kinds` of 0 accepts every kind; otherwise one shared bit is enough.
      if (kind == 0 || (kinds != 0 && (kind & kinds) == 0)) continue;
      seen[recipe.result] = 1;
      out.push_back(recipe.result);
    }
  }
  return out;
}

// Takes a random candidate out of the list.
uint16_t DrawCandidate(std::vector<uint16_t>& candidates, MerchantRandom& random) {
  const auto n = static_cast<uint32_t>(candidates.size());
  // The list must not be empty, or the remainder divides by zero; both callers test that before
  // drawing. The remainder also keeps the index in range should the float product round up to n.
  const uint32_t i = static_cast<uint32_t>(static_cast<float>(n) * random.Next()) % n;
  const uint16_t id = candidates[i];
  // Removing the pick means no item is drawn twice in one run. The rest keep their order, which
  // the following draws depend on.
  candidates.erase(candidates.begin() + i);
  return id;
}

void AddGear(const MerchantStockContext& c, const MerchantTrade* trade, uint32_t zone, MerchantRandom& random,
             std::vector<StockLine>& lines) {
  // A trade without a class restriction and a general merchant both pass 0 and draw from every
  // kind of gear.
  std::vector<uint16_t> candidates = GearCandidates(c, zone, trade != nullptr ? trade->gearClasses : 0);
  const uint32_t n = trade != nullptr ? trade->gear : c.rules->gearCount;
  // With fewer than two rarities there is nothing to choose between, so the pieces stay plain.
  const bool roll = c.rarity != nullptr && c.rarity->rarities.size() >= 2;
  const float luck = c.rarity != nullptr ? RarityLuck(*c.rarity, {c.dangerLevel, 0}) + c.rules->gearLuck : 0.0f;
  // The rolls use the same generator as the picks. An extra draw anywhere in this loop changes
  // each later piece and the trade goods that follow.
  const RandomSource draw = [&random] { return random.Next(); };
  for (uint32_t k = 0; k < n && !candidates.empty(); ++k) {
    StockLine line;
    line.item.id = DrawCandidate(candidates, random);
    line.item.count = 1;
    if (roll) RollRarityAndAffixes(*c.rarity, *c.items->Get(line.item.id), line.item, c.dangerLevel, 0, draw, luck);
    // Priced after the roll, because the value is taken from the finished piece, not from the
    // plain item.
    const float x = c.book->Value(line.item) * c.book->rules.buyRate;
    line.price = RoundPrice(x);
    if (x > 0.0f) line.price = std::max<uint64_t>(line.price, 1);
    // A piece without value is dropped but still uses up one of the n tries, so the counter may
    // show fewer pieces than asked for.
    if (line.price == 0) continue;
    line.remaining = 1;
    lines.push_back(line);
  }
}

// Decides whether an item may be sold as food or material. Gear and weapons are out, as are items
// without a price, above the zone's limit, or priced from loot or category.
bool IsTradeGood(const PriceBook& book, const ItemDef& def, uint16_t id, MerchantGoods goods, float limit) {
  if (AffixClassOf(def) != 0 || def.IsWeapon()) return false;
  const float base = book.price[id];
  if (!(base > 0.0f) || base > limit) return false;
  const auto source = static_cast<PriceSource>(book.source[id]);
  if (source == PriceSource::Loot || source == PriceSource::Category) return false;
  // The length test asks for at least one character before "_coin", so an item named just that
  // isn't taken for a coin.
  if (def.id.size() > 5 && def.id.ends_with("_coin")) return false;
  // Anything edible is settled here, so food never appears among materials even if its category
  // says so. Food with a permanent effect isn't sold.
  if (def.hasFood) return goods == MerchantGoods::Food && !def.hasPermanent;
  return goods == MerchantGoods::Materials && def.category == static_cast<uint8_t>(ItemCategory::Material);
}

void AddTradeGoods(const MerchantStockContext& c, const MerchantTrade& trade, uint32_t zone, MerchantRandom& random,
                   std::vector<StockLine>& lines) {
  const auto goods = static_cast<MerchantGoods>(trade.goods);
  if (goods == MerchantGoods::None || trade.count == 0) return;
  const std::vector<float>& limits = c.rules->goodsMaxPrice;
  // Zones past the end of the list use its last limit: with limits 5 and 20, zone 4 gets 20. Zones
  // start at 1, so the subtraction can't wrap. An empty list sets no limit.
  const float limit = limits.empty() ? INFINITY : limits[std::min<size_t>(zone - 1, limits.size() - 1)];
  const PriceBook& book = *c.book;
  std::vector<uint16_t> candidates;
  // Bounded by both sizes, because IsTradeGood reads the price table without checking the id.
  const uint32_t n = std::min<uint32_t>(c.items->Count(), static_cast<uint32_t>(book.price.size()));
  for (uint32_t id = 0; id < n; ++id) {
    const ItemDef* def = c.items->Get(id);
    if (def != nullptr && IsTradeGood(book, *def, static_cast<uint16_t>(id), goods, limit))
      candidates.push_back(static_cast<uint16_t>(id));
  }
  for (uint32_t k = 0; k < trade.count && !candidates.empty(); ++k) {
    StockLine line;
    line.item.id = DrawCandidate(candidates, random);
    line.item.count = 1;
    line.price = std::max<uint64_t>(RoundPrice(book.price[line.item.id] * book.rules.buyRate), 1);
    line.remaining = trade.stock;
    lines.push_back(line);
  }
}

}  // namespace

void LoadMerchantRules(const std::wstring& path, const ItemRegistry& items, MerchantRules& rules,
                       data::ProblemList& problems) {
  // Starting from the defaults means a reload keeps nothing of the earlier rules, and a missing or
  // unreadable file leaves plain defaults.
  rules = MerchantRules{};
  if (!IsRegularFile(path)) return;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kMerchantsLabel, root, problems)) return;
  const DataWarningContext context{std::string(kMerchantsLabel), &problems};
  ReadProvisions(context, root, items, rules);
  WholeNumberOrDefault(context, root, "provisionStock", rules.provisionStock, "", 1, 999);
  WholeNumberOrDefault(context, root, "gearCount", rules.gearCount, "", 0, 40);
  NumberOrDefault(context, root, "gearLuck", rules.gearLuck, "", -1, 10);
  NumberOrDefault(context, root, "restockDays", rules.restockDays, "", 0.1, 100);
  ReadZoneLevels(context, root, rules);
  ReadTrades(context, root, rules);
  ReadGoodsMaxPrice(context, root, rules);
  ReadStationZones(context, root, rules);
}

// The 1-based position of the last level that is not above the given one. With levels 1, 10 and
// 25, level 12 is in zone 2; a level below the first, or an empty list, gives zone 1.
uint32_t ZoneOfLevel(const std::vector<int32_t>& zoneLevels, int32_t level) {
  uint32_t zone = 1;
  for (size_t i = 0; i < zoneLevels.size(); ++i)
    if (zoneLevels[i] <= level) zone = static_cast<uint32_t>(i + 1);
  return zone;
}

uint64_t MerchantStockKey(const Vector3i& c) {
  const auto x = static_cast<uint64_t>(static_cast<uint32_t>(c.x));
  const auto y = static_cast<uint64_t>(static_cast<uint32_t>(c.y));
  const auto z = static_cast<uint64_t>(static_cast<uint32_t>(c.z));
  // The low 24 bits of x go on top and the low 16 bits of y start at bit 24; the mask keeps y out
  // of x's part. The casts above go through uint32 so that a negative coordinate doesn't spread
  // ones over the upper half.
  return (x << 40) ^ z ^ ((y << 24) & 0xffff000000ull);
}

uint32_t MerchantStockSeed(const Vector3i& c, uint32_t day, float restockDays) {
  // The period number: only its low 32 bits take part.
  const float period = static_cast<float>(day) / std::max(restockDays, 0.1f);
  uint32_t h = static_cast<uint32_t>(static_cast<uint64_t>(period)) + 0x9E3779B9u;
  h = (h ^ (h >> 16)) * 0x7FEB352Du;
  h = (h ^ (h >> 15)) * 0x846CA68Bu;
  // The products wrap as unsigned numbers, which is defined for negative coordinates too. The
  // period is mixed before and the whole again after, so neighbouring counters and successive
  // periods don't get similar seeds.
  const uint32_t s = (static_cast<uint32_t>(c.x) * 73856093u) ^ (static_cast<uint32_t>(c.y) * 19349663u) ^
                     (static_cast<uint32_t>(c.z) * 83492791u) ^ h ^ (h >> 16);
  uint32_t g = s;
  g = (g ^ (g >> 16)) * 0x7FEB352Du;
  g = (g ^ (g >> 15)) * 0x846CA68Bu;
  return g ^ (g >> 16);
}

std::vector<StockLine>& ListMerchantStock(const MerchantStockContext& c) {
  // The lookup creates the entry on the first visit. The returned lines belong to the cache, so
  // callers change the stock itself.
  MerchantStockEntry& entry = (*c.cache)[MerchantStockKey(c.counter)];
  const auto day = static_cast<int32_t>(c.day);
  // On the same day the lines come back as they are, with earlier purchases already taken off.
  if (entry.day == day) return entry.lines;
  entry.day = day;
  entry.lines.clear();
  const uint32_t zone = ZoneOfLevel(c.rules->zoneLevels, c.dangerLevel);
  // A new day rebuilds the lines with full amounts, but the generator starts from the same seed
  // throughout a restock period, so with the same rules and danger level it draws the same goods.
  MerchantRandom random{MerchantStockSeed(c.counter, c.day, c.rules->restockDays)};
  const MerchantTrade* trade = FindTrade(*c.rules, c.className);
  if (trade == nullptr) AddProvisions(c, entry.lines);
  // Gear must be drawn before the trade goods because both advance the same generator; provisions
  // use no random numbers.
  AddGear(c, trade, zone, random, entry.lines);
  if (trade != nullptr) AddTradeGoods(c, *trade, zone, random, entry.lines);
  return entry.lines;
}

}  // namespace game
