/*
 * Reads the errand rules, makes a board's errands from them and measures how far an accepted one
 * has come. LoadQuestRules leaves each gather rule with at least one item and each maximum no
 * lower than its minimum, which MakeBoardOffers relies on when it draws numbers. The draws come
 * from a generator seeded with the day window and the board's position, so equal inputs give equal
 * offers. Progress is not stored: ObjectiveProgress works it out from the inventory, or from the
 * counters and the errand's base.
 */
#include "economy/errands.h"

#include <algorithm>
#include <cmath>

#include "content/items/item_registry.h"
#include "content/items/recipes.h"
#include "core/files.h"
#include "economy/prices.h"
#include "player/counters.h"
#include "core/translation.h"

namespace game {

namespace {

// Names the file in reported problems, in place of its full path.
constexpr std::string_view kQuestsLabel = "guide/quests.json";

void ReadQuestNumbers(const DataWarningContext& context, const data::JsonValue& root, QuestRules& rules) {
  WholeNumberOrDefault(context, root, "offers", rules.offers, "", 1, 6);
  WholeNumberOrDefault(context, root, "maxActive", rules.maxActive, "", 1, 10);
  NumberOrDefault(context, root, "refreshDays", rules.refreshDays, "", 0.1, 100);
  NumberOrDefault(context, root, "copperBase", rules.copperBase, "", 0, 1000000);
  NumberOrDefault(context, root, "copperExp", rules.copperExp, "", 0, 4);
  NumberOrDefault(context, root, "xpBase", rules.xpBase, "", 0, 1000000);
  NumberOrDefault(context, root, "xpExp", rules.xpExp, "", 0, 4);
  NumberOrDefault(context, root, "gatherMult", rules.gatherMult, "", 0, 100);
  NumberOrDefault(context, root, "huntMult", rules.huntMult, "", 0, 100);
  NumberOrDefault(context, root, "exploreMult", rules.exploreMult, "", 0, 100);
  WholeNumberOrDefault(context, root, "huntMin", rules.huntMin, "", 1, 999);
  WholeNumberOrDefault(context, root, "huntMax", rules.huntMax, "", 1, 999);
  // MakeBoardOffers calls Pick with huntMax + 1 - huntMin, which must be at least 1. With huntMin
  // 8 and huntMax 7 that would be 0, a division by zero; raising the maximum makes the range 8 to
  // 8.
  rules.huntMax = std::max(rules.huntMax, rules.huntMin);
}

uint32_t ClampedWhole(const data::JsonValue& element, std::string_view key, double fallback, double lo, double hi) {
  return static_cast<uint32_t>(std::clamp(element.GetNumber(key, fallback), lo, hi));
}

void ReadGather(const DataWarningContext& context, const data::JsonValue& root, const ItemRegistry& items,
                QuestRules& rules) {
  const data::JsonValue* list = root.Find("gather");
  if (list == nullptr || !list->IsArray()) return;
  for (const data::JsonValue& element : list->items) {
    GatherSpec rule;
    rule.zone = ClampedWhole(element, "zone", 1, 1, 6);
    rule.min = ClampedWhole(element, "min", 10, 1, 999);
    rule.max = std::max(ClampedWhole(element, "max", 30, 1, 999), rule.min);
    const data::JsonValue* ids = element.Find("items");
    if (ids == nullptr || !ids->IsArray()) continue;
    for (const data::JsonValue& v : ids->items) {
      const std::string id = v.IsString() ? v.text : std::string();
      // Cut to 16 bits, the width items are stored in, before the comparison with kNoItem.
      const uint32_t item = items.FindById(id) & 0xFFFFu;
      if (item == kNoItem) {
        FormatDataWarning(context, "'gather': el objeto '" + id + "' no existe; se salta");
        continue;
      }
      rule.items.push_back(static_cast<uint16_t>(item));
    }
    // A rule left with no known item is dropped, since MakeBoardOffers picks from the list without
    // checking that it has entries.
    if (!rule.items.empty()) rules.gather.push_back(std::move(rule));
  }
}

// The offer maker's picks: a linear congruential step, scaled in float.
struct OfferPicks {
  uint32_t state = 0;
  // Gives 0 to n - 1; n must not be 0. The top 24 bits of the state fit a float exactly and are
  // scaled to below 1: if they hold 8388608, the fraction is 0.5 and n = 8 gives 4. Each call
  // advances the state, so adding or reordering picks changes the draws that follow.
  uint32_t Pick(uint32_t n) {
    state = state * 1664525u + 1013904223u;
    const float f = static_cast<float>(state >> 8) * (1.0f / 16777216.0f) * static_cast<float>(n);
    return static_cast<uint32_t>(f) % n;
  }
};

// Mixes the day window and the position into one seed. The arithmetic is unsigned, so overflow and
// negative coordinates wrap in a defined way. Changing a constant or the order of the steps
// changes what boards offer.
uint32_t OfferSeed(uint32_t bucket, int32_t x, int32_t z) {
  uint32_t h = bucket * 0x9e3779b1u + 17u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  uint32_t g = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 83492791u) ^ h ^ (h >> 16);
  g ^= g >> 16;
  g *= 0x7feb352du;
  g ^= g >> 15;
  g *= 0x846ca68bu;
  return g ^ (g >> 16);
}

// The gather rule of the highest zone at or below the board's; the first on
// equal zones.
const GatherSpec* BoardGatherRule(const QuestRules& rules, uint32_t zone) {
  const GatherSpec* best = nullptr;
  for (const GatherSpec& rule : rules.gather)
    if (rule.zone <= zone && (best == nullptr || rule.zone > best->zone)) best = &rule;
  return best;
}

// Rounds copper and experience alike. The negated test sends NaN to 0 along with zero and
// negatives, and the cap stays under the signed 64-bit limit of about 9.22e18 that llround can
// return.
uint64_t NearestCopper(float x) {
  if (!(x > 0.0f)) return 0;
  if (x >= 9.2e18f) return uint64_t{9200000000000000000ull};
  return static_cast<uint64_t>(std::llround(x));
}

}  // namespace

// Values other than Gather and Hunt read as explore, the same fallback ErrandKindOfWord has, so
// the three kinds convert both ways.
std::string_view ErrandKindWord(uint8_t kind) {
  if (kind == static_cast<uint8_t>(ErrandKind::Gather)) return "gather";
  if (kind == static_cast<uint8_t>(ErrandKind::Hunt)) return "hunt";
  return "explore";
}

uint8_t ErrandKindOfWord(std::string_view word) {
  if (word == "gather") return static_cast<uint8_t>(ErrandKind::Gather);
  if (word == "hunt") return static_cast<uint8_t>(ErrandKind::Hunt);
  return static_cast<uint8_t>(ErrandKind::Explore);
}

void LoadQuestRules(const std::wstring& path, const ItemRegistry& items, QuestRules& rules,
                    data::ProblemList& problems) {
  // Starting from fresh defaults keeps earlier rules from surviving a reload. A missing file then
  // reports nothing and leaves those defaults, which hold no gather rules.
  rules = QuestRules{};
  if (!IsRegularFile(path)) return;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kQuestsLabel, root, problems)) return;
  const DataWarningContext context{std::string(kQuestsLabel), &problems};
  ReadQuestNumbers(context, root, rules);
  ReadGather(context, root, items, rules);
}

std::vector<BoardOffer> MakeBoardOffers(const QuestRules& rules, const ItemRegistry& items,
                                        const std::vector<ErrandHuntTarget>& huntTargets, uint32_t level, uint32_t zone,
                                        int32_t x, int32_t z, uint32_t day) {
  // Offers change when day / refreshDays reaches a new whole number: at 3 days, day 7 gives 2.33
  // and bucket 2. The 0.1 floor guards the division, and the cast through 64 bits keeps a quotient
  // too big for 32 bits defined.
  const float window = static_cast<float>(day) / std::max(rules.refreshDays, 0.1f);
  const auto bucket = static_cast<uint32_t>(static_cast<uint64_t>(window));
  OfferPicks picks{OfferSeed(bucket, x, z)};
  const float L = static_cast<float>(std::max(static_cast<int32_t>(level), 1));
  const GatherSpec* rule = BoardGatherRule(rules, zone);
  const bool canHunt = !huntTargets.empty();
  std::vector<BoardOffer> offers;
  for (uint32_t i = 0; i < rules.offers; ++i) {
    // Kinds take turns, starting from the bucket: bucket 2 offers explore, then gather, then hunt.
    auto kind = static_cast<ErrandKind>((bucket + i) % 3u);
    // A kind the place can't supply gives way: gather to hunt, hunt to gather, and either to
    // explore when both are lacking. Past these two lines a gather errand has a rule and a hunt
    // errand has targets, so the picks below are never made from an empty list.
    if (kind == ErrandKind::Gather && rule == nullptr) kind = canHunt ? ErrandKind::Hunt : ErrandKind::Explore;
    if (kind == ErrandKind::Hunt && !canHunt) kind = rule != nullptr ? ErrandKind::Gather : ErrandKind::Explore;
    BoardOffer offer;
    offer.kind = static_cast<uint8_t>(kind);
    offer.level = level;
    float f = 1.0f;
    float mult = rules.exploreMult;
    if (kind == ErrandKind::Hunt) {
      const ErrandHuntTarget& t = huntTargets[picks.Pick(static_cast<uint32_t>(huntTargets.size()))];
      offer.target = t.id;
      offer.name = t.name;
      offer.count = rules.huntMin + picks.Pick(rules.huntMax + 1 - rules.huntMin);
      f = static_cast<float>(offer.count) / static_cast<float>(rules.huntMax);
      mult = rules.huntMult;
    } else if (kind == ErrandKind::Gather) {
      const uint16_t item = rule->items[picks.Pick(static_cast<uint32_t>(rule->items.size()))];
      if (const ItemDef* def = items.Get(item)) {
        offer.target = def->id;
        offer.name = def->name;
      }
      offer.count = rule->min + picks.Pick(rule->max + 1 - rule->min);
      f = static_cast<float>(offer.count) / static_cast<float>(rule->max);
      mult = rules.gatherMult;
    } else {
      offer.target = "*";
      offer.name = "un bioma nuevo";
      offer.count = 1;
    }
    // With the default rules at level 10, a hunt for 6 of at most 12 pays 19.95 * 10 * 1.4 * 0.5 =
    // 139.67, rounded to 140 copper.
    offer.copper = NearestCopper(std::pow(L, rules.copperExp) * rules.copperBase * mult * f);
    offer.xp = NearestCopper(std::pow(L, rules.xpExp) * rules.xpBase * mult * f);
    const bool repeated = std::any_of(offers.begin(), offers.end(), [&](const BoardOffer& o) {
      return o.kind == offer.kind && o.target == offer.target;
    });
    // A repeat is dropped and not replaced, so a board can show fewer than rules.offers. A second
    // explore errand always goes, as its target is "*" too.
    if (!repeated) offers.push_back(std::move(offer));
  }
  return offers;
}

uint64_t ObjectiveProgress(const AcceptedErrand& errand, const PlayerCounters& counters, const Inventory& inventory,
                           const ItemRegistry& items) {
  uint64_t progress = 0;
  switch (static_cast<ErrandKind>(errand.kind)) {
    case ErrandKind::Gather: {
      // Rare or enchanted copies are not what the village asked for.
      progress = CountPlainItems(inventory, static_cast<uint16_t>(items.FindById(errand.target) & 0xFFFFu));
      break;
    }
    case ErrandKind::Hunt: {
      const uint64_t kills = StatisticValue(counters, "kill", errand.target);
      // The guard keeps the unsigned subtraction from wrapping when the counter stands below the
      // base. With base 40, 45 kills give 5; 60 give 20, which the last line cuts to the count.
      progress = kills > errand.base ? kills - errand.base : 0;
      break;
    }
    case ErrandKind::Explore: {
      const uint64_t biomes = DistinctStatisticCount(counters, "biome");
      progress = biomes > errand.base ? biomes - errand.base : 0;
      break;
    }
    default:
      break;
  }
  return std::min<uint64_t>(progress, errand.count);
}

std::string BountyObjectiveText(const BoardOffer& offer) {
  // TrFormat fills its gaps as they come, and the explore errand's name is
  // the code's own Spanish ("un bioma nuevo"), kept so in the hero's save:
  // the name goes through the table. A name already in the shown language
  // (an item or a creature as its loader read it) comes back as it is.
  const std::string name = Tr(offer.name);
  if (offer.kind == static_cast<uint8_t>(ErrandKind::Gather))
    return TrFormat("Trae {0} {1}", {std::to_string(offer.count), name});
  if (offer.kind == static_cast<uint8_t>(ErrandKind::Hunt))
    return TrFormat("Caza {0} {1}", {std::to_string(offer.count), name});
  return TrFormat("Descubre {0}", {name});
}

}  // namespace game
