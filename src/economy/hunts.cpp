/*
 * Loads the bounty rules and derives from them what a hunt board offers, what a hunt pays and how
 * its conditions read. Offers are narrowed in stages: unique creatures are ranked by closeness to
 * the target level, cut to a pool, shuffled by a hash of board position and day window, then cut
 * to the offer count. Nothing is stored between calls, so equal arguments give equal offers. The
 * payout relies on the ore bands being sorted at load time.
 */
#include "economy/hunts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "content/creature_defs/creature_type.h"
#include "content/items/item_registry.h"
#include "core/files.h"
#include "core/translation.h"
#include "economy/prices.h"
#include "world/terrain_names.h"

namespace game {

namespace {

constexpr std::string_view kBountiesLabel = "world/bounties.json";

void ReadBountyNumbers(const DataWarningContext& context, const data::JsonValue& root, BountyRules& rules) {
  WholeNumberOrDefault(context, root, "offers", rules.offers, "", 1, 8);
  WholeNumberOrDefault(context, root, "pool", rules.pool, "", 1, 64);
  WholeNumberOrDefault(context, root, "maxActive", rules.maxActive, "", 1, 8);
  NumberOrDefault(context, root, "refreshDays", rules.refreshDays, "", 0.25, 365);
  NumberOrDefault(context, root, "copperBase", rules.copperBase, "", 0, 1000000);
  NumberOrDefault(context, root, "copperExp", rules.copperExp, "", 0, 3);
  NumberOrDefault(context, root, "xpKills", rules.xpKills, "", 0, 100);
  WholeNumberOrDefault(context, root, "coinRatio", rules.coinRatio, "", 2, 1000);
  // The offers are drawn from the pool, so it can't be the smaller one: offers 8 with pool 6
  // raises the pool to 8.
  rules.pool = std::max(rules.pool, rules.offers);
}

void ReadCoins(const data::JsonValue& root, const ItemLookupContext& lookup, BountyRules& rules) {
  const data::JsonValue* coins = root.Find("coins");
  // Without a 'coins' object the three coin ids keep their default of 65535.
  if (coins == nullptr || !coins->IsObject()) return;
  rules.coinCopper = ItemIdFromNameOrError(lookup, coins->GetString("copper", ""), "coins.copper");
  rules.coinSilver = ItemIdFromNameOrError(lookup, coins->GetString("silver", ""), "coins.silver");
  rules.coinGold = ItemIdFromNameOrError(lookup, coins->GetString("gold", ""), "coins.gold");
}

void ReadOreBands(const DataWarningContext& context, const data::JsonValue& root, const ItemLookupContext& lookup,
                  BountyRules& rules) {
  const data::JsonValue* list = root.Find("ore");
  if (list == nullptr || !list->IsArray()) return;
  for (const data::JsonValue& band : list->items) {
    const double maxLevel = band.GetNumber("maxLevel", -1);
    const double count = band.GetNumber("count", 1);
    // The ranges are tested in negated form so that NaN fails too. Passing values fit the int32
    // and uint16 casts below.
    if (!band.IsObject() || !(maxLevel >= 1 && maxLevel <= 100000) || !(count >= 1 && count <= 999)) {
      FormatDataWarning(context, "cada tramo de 'ore' necesita 'maxLevel' (1+), 'item' y 'count' (1-999)");
      continue;
    }
    const uint16_t item = ItemIdFromNameOrError(lookup, band.GetString("item", ""), "ore.item");
    if (item == 65535) continue;
    rules.oreBands.push_back({static_cast<int32_t>(maxLevel), item, static_cast<uint16_t>(count)});
  }
  // HuntReward takes the first band that reaches the level, which needs ascending order. The
  // stable sort lets the earlier entry in the file win when two share a maxLevel.
  std::stable_sort(rules.oreBands.begin(), rules.oreBands.end(),
                   [](const OreBand& a, const OreBand& b) { return a.maxLevel < b.maxLevel; });
}

// A unique creature's position in the type list and its distance from the target level; the lower
// score is the better match.
struct Candidate {
  uint32_t index;
  float score;
};

// The window's number; only its low 32 bits take part.
uint64_t DayBucket(uint32_t day, float refreshDays) {
  // With 3 days per window, days 6, 7 and 8 all give 2, and day 9 turns the window to 3. The lower
  // bound keeps the division away from zero.
  const float bucket = static_cast<float>(day) / std::max(refreshDays, 0.25f);
  return static_cast<uint32_t>(static_cast<uint64_t>(bucket));
}

}  // namespace

void LoadBountyRules(const std::wstring& path, const ItemRegistry& items, BountyRules& rules,
                     data::ProblemList& problems) {
  rules = BountyRules{};
  if (!IsRegularFile(path)) return;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kBountiesLabel, root, problems)) return;
  const DataWarningContext context{std::string(kBountiesLabel), &problems};
  const ItemLookupContext lookup{&items, &problems, std::string(kBountiesLabel), nullptr};
  ReadBountyNumbers(context, root, rules);
  ReadCoins(root, lookup, rules);
  ReadOreBands(context, root, lookup, rules);
}

std::vector<uint32_t> BuildHuntBoardOffers(const std::vector<CreatureType>& types, int32_t targetLevel,
                                           const Vector3i& board, uint32_t day, const BountyRules& rules) {
  // Distance is measured on logarithms, so ratios count rather than differences: for target 10,
  // levels 5 and 20 are equally far. Levels under 1 are raised to 1, since the logarithm of zero
  // is not finite.
  const float target = std::log(static_cast<float>(std::max(targetLevel, 1)));
  std::vector<Candidate> candidates;
  for (uint32_t i = 0; i < types.size(); ++i) {
    if (types[i].isUnique == 0) continue;
    const float level = static_cast<float>(std::max(types[i].stats.level, 1));
    candidates.push_back({i, std::fabs(std::log(level) - target)});
  }
  // Equal scores are settled by id, so the cut to the pool doesn't depend on the order in which
  // the types were loaded.
  std::sort(candidates.begin(), candidates.end(), [&types](const Candidate& a, const Candidate& b) {
    if (a.score != b.score) return a.score < b.score;
    return types[a.index].id < types[b.index].id;
  });
  if (candidates.size() > rules.pool) candidates.resize(rules.pool);
  // The coordinates pass through uint32 so that negative ones hash in a defined way. Board
  // position and window are the whole seed; changing a constant here reshuffles the boards.
  uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(board.x)) * 0x9e3779b97f4a7c15ull ^
               static_cast<uint64_t>(static_cast<uint32_t>(board.y)) * 0xc2b2ae3d27d4eb4full ^
               static_cast<uint64_t>(static_cast<uint32_t>(board.z)) * 0x165667b19e3779f9ull ^
               DayBucket(day, rules.refreshDays) * 0x27d4eb2f165667c5ull;
  // A shuffle from the back: each place swaps with one at or before it, and the hash is stirred
  // again for each swap. With no candidates or just one the body doesn't run.
  for (size_t i = candidates.size(); i-- > 1;) {
    h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    std::swap(candidates[i], candidates[h % (i + 1)]);
  }
  if (candidates.size() > rules.offers) candidates.resize(rules.offers);
  // Sorted by level only after the draw, so the order shown has no influence on which creatures
  // are picked.
  std::stable_sort(candidates.begin(), candidates.end(), [&types](const Candidate& a, const Candidate& b) {
    return types[a.index].stats.level < types[b.index].stats.level;
  });
  std::vector<uint32_t> out;
  out.reserve(candidates.size());
  for (const Candidate& c : candidates) out.push_back(c.index);
  return out;
}

// Pays copperBase times level to the power copperExp, rounded down and split into coins. With the
// defaults, level 10 gives 845 copper: 8 silver and 45 copper.
HuntPayout HuntReward(int32_t level, const BountyRules& rules) {
  double v = std::pow(static_cast<double>(std::max(level, 1)), static_cast<double>(rules.copperExp)) *
             static_cast<double>(rules.copperBase);
  v = std::floor(v);
  uint64_t total = 0;
  // The bound is 2 to the 64th: casting a double that large to uint64 is undefined, so the total
  // stops at the maximum.
  if (v >= 18446744073709551616.0) {
    total = ~uint64_t{0};
  } else if (v > 0) {
    total = static_cast<uint64_t>(v);
  }
  // A ratio of 0 would divide by zero and 1 would leave no remainder for the smaller coins, so 2
  // is the least.
  const uint64_t r = std::max<uint32_t>(rules.coinRatio, 2);
  HuntPayout pay;
  pay.copper = static_cast<uint32_t>(total % r);
  pay.silver = static_cast<uint32_t>((total / r) % r);
  pay.gold = static_cast<uint32_t>(total / r / r);
  if (rules.oreBands.empty()) return pay;
  const OreBand* band = nullptr;
  for (const OreBand& b : rules.oreBands) {
    if (b.maxLevel >= level) {
      band = &b;
      break;
    }
  }
  // Levels above the last band use that band: with bands up to 10 and 20, level 15 and level 30
  // both get the second.
  if (band == nullptr || band->item == 65535) band = &rules.oreBands.back();
  pay.item = band->item;
  pay.count = band->count;
  return pay;
}

std::string HuntConditionText(const CreatureType& type) {
  std::string text;
  for (const std::string& key : type.uniqueBiomes) {
    uint8_t id = 0;
    // A key that names no known biome is shown as written.
    const std::string name = BiomeIdFromKey(key, &id) ? Tr(kBiomeTable[id].name) : key;
    if (text.empty()) {
      text = name;
      continue;
    }
    // The biomes are joined in the player's language: a list of names is no
    // text the translation table could take apart again.
    const std::string_view both[2] = {text, name};
    text = TranslateKey("@cazar:{0} o {1}", both, 2);
  }
  if (text.empty()) text = "En cualquier bioma";
  // A negative hour means no limit; both ends must be set for the range to be shown.
  if (type.uniqueHourFrom >= 0.0f && type.uniqueHourTo >= 0.0f) {
    char hours[64];
    std::snprintf(hours, sizeof(hours), ", de %.0f a %.0f h", static_cast<double>(type.uniqueHourFrom),
                  static_cast<double>(type.uniqueHourTo));
    text += hours;
  }
  if (type.uniqueWeather == static_cast<uint8_t>(UniqueWeather::Wet)) text += ", con lluvia o nieve";
  if (type.uniqueWeather == static_cast<uint8_t>(UniqueWeather::Dry)) text += ", sin lluvia";
  return text;
}

}  // namespace game
