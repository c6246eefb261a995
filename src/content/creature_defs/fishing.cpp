/*
 * Loads the fishing catalogue from a folder of JSON files and picks weighted entries from its
 * catch lists. LoadFishing resets the data, then takes each file's rules, fish, treasure, junk and
 * bait drops in that order, resolving item names through a registry that must already be filled.
 * Rules build up from file to file, each rules object applied whole or not at all, while the lists
 * grow by appending. PickWeighted works on the loaded lists, whose weights ParseCatchList has kept
 * above zero.
 */
#include "content/creature_defs/fishing.h"

#include <cmath>

#include "content/creature_defs/farming.h"
#include "content/items/data_files.h"

namespace game {

namespace {

// Ties a JSON key to the float member it sets and to its inclusive bounds, so one loop can read,
// check and store all these rules. The bounds are doubles because they are compared with the JSON
// number before it is narrowed to float.
struct RuleRange {
  std::string_view key;
  float FishingRules::*field;
  double min;
  double max;
};

// The tuning numbers of `rules`, in the order they are read and checked.
constexpr RuleRange kFishingRuleRanges[] = {
    {"biteSeconds", &FishingRules::biteSeconds, 0.5, 600},
    {"biteJitter", &FishingRules::biteJitter, 0, 0.95},
    {"wetBonus", &FishingRules::wetBonus, 0, 5},
    {"goldenBonus", &FishingRules::goldenBonus, 0, 5},
    {"biteWindowMin", &FishingRules::biteWindowMin, 0.05, 5},
    {"castMin", &FishingRules::castMin, 1, 100},
    {"castMax", &FishingRules::castMax, 1, 200},
    {"chargeSeconds", &FishingRules::chargeSeconds, 0.1, 10},
    {"lift", &FishingRules::lift, 0.1, 50},
    {"gravity", &FishingRules::gravity, 0.1, 50},
    {"zoneBase", &FishingRules::zoneBase, 0.01, 1},
    {"zoneMin", &FishingRules::zoneMin, 0.01, 1},
    {"zoneMax", &FishingRules::zoneMax, 0.01, 1},
    {"fill", &FishingRules::fill, 0.01, 10},
    {"drain", &FishingRules::drain, 0, 10},
    {"startProgress", &FishingRules::startProgress, 0.01, 0.99},
    {"snapAbove", &FishingRules::snapAbove, 0.5, 1},
    {"snapSeconds", &FishingRules::snapSeconds, 0.05, 30},
    {"slackBelow", &FishingRules::slackBelow, 0, 0.5},
    {"slackSeconds", &FishingRules::slackSeconds, 0.05, 30},
    {"fishSpeed", &FishingRules::fishSpeed, 0.01, 10},
    {"jerkChance", &FishingRules::jerkChance, 0, 20},
    {"treasureChance", &FishingRules::treasureChance, 0, 1},
    {"junkChance", &FishingRules::junkChance, 0, 1},
};
// Adding or dropping a row must come with a new count here. The two uint8_t rules, jerkZone and
// treasureDepth, cannot be in the table, whose member pointers are to float; ReadSmallRule handles
// them.
static_assert(sizeof(kFishingRuleRanges) / sizeof(kFishingRuleRanges[0]) == 24);

// A whole-number rule stored truncated; a value outside its range marks the
// rules bad without a message of its own.
void ReadSmallRule(const data::JsonValue& rules, std::string_view key, uint8_t& dest, double max, bool& bad) {
  const data::JsonValue* v = rules.Find(key);
  // An absent or non-numeric member is no fault and leaves dest at the value it already had.
  if (v == nullptr || !v->IsNumber()) return;
  // Checked before truncation: with max 7, 6.5 is stored as 6 but 7.5 is refused. max must not
  // exceed 255 for the cast to fit.
  if (v->number < 1 || v->number > max) {
    bad = true;
    return;
  }
  dest = static_cast<uint8_t>(v->number);
}

// Works on a copy: the rules in force change only when the whole `rules`
// object is good, on top of what earlier files set.
void ReadFishingRules(const data::JsonValue& rules, FishingRules& current, const std::string& file,
                      data::ProblemList& problems) {
  FishingRules copy = current;
  bool bad = false;
  for (const RuleRange& range : kFishingRuleRanges) {
    const data::JsonValue* v = rules.Find(range.key);
    if (v == nullptr || !v->IsNumber()) continue;
    if (v->number < range.min || v->number > range.max) {
      std::string m = "'rules.";
      m += range.key;
      m += "' fuera de rango";
      problems.push_back(MakeFileMessage(file, m));
      bad = true;
      // Stops at the first bad number, so a rules object gets at most one message naming a key.
      // What was already written went to the copy, which is then dropped.
      break;
    }
    copy.*range.field = static_cast<float>(v->number);
  }
  ReadSmallRule(rules, "jerkZone", copy.jerkZone, 7, bad);
  ReadSmallRule(rules, "treasureDepth", copy.treasureDepth, 255, bad);

  if (const data::JsonValue* golden = rules.Find("goldenHours"); golden != nullptr && golden->IsArray()) {
    // The file's list replaces the earlier one instead of adding to it, so an empty array leaves
    // no golden hours.
    copy.goldenHours.clear();
    for (const data::JsonValue& span : golden->items) {
      // A span that is not a pair is skipped without making the rules bad. An end that is no
      // number counts as 0, so ["x", 8] becomes 0 to 8.
      if (!span.IsArray() || span.items.size() != 2) continue;
      const data::JsonValue& from = span.items[0];
      const data::JsonValue& to = span.items[1];
      copy.goldenHours.push_back({from.IsNumber() ? static_cast<float>(from.number) : 0.0f,
                                  to.IsNumber() ? static_cast<float>(to.number) : 0.0f});
    }
  }
  // Taken only with exactly six entries, one per fish zone: index 0 is zone 1 and index 5 is zone
  // 6. Any other length leaves the list in force as it was.
  if (const data::JsonValue* xp = rules.Find("xpPerZone"); xp != nullptr && xp->IsArray() && xp->items.size() == 6) {
    for (std::size_t i = 0; i < 6; ++i) {
      const data::JsonValue& v = xp->items[i];
      // Negative and non-numeric entries become 0 rather than spoiling the rules.
      copy.xpPerZone[i] = v.IsNumber() && v.number > 0 ? data::ClampToUint32(v.number) : 0u;
    }
  }

  // The pairs are compared after merging, since a file may set only one half. A lone castMin of 30
  // passes its own range, but against the default castMax of 25 it makes the whole object refused.
  if (!bad && copy.castMin <= copy.castMax && copy.zoneMin <= copy.zoneMax) {
    current = std::move(copy);
  } else {
    problems.push_back(MakeFileMessage(file, "'rules' no se aplican"));
  }
}

// Fills fish step by step and returns at the first fault with the message in error, so a fish that
// was refused is half filled and must be thrown away.
bool ParseFish(const data::JsonValue& element, const ItemRegistry& items, const std::string& file, FishDef& fish,
               std::string& error) {
  if (!element.IsObject()) {
    error = MakeFileMessage(file, "cada pez debe ser un {...}");
    return false;
  }
  fish.id = std::string(element.GetString("id", ""));
  if (!IsValidShortId(fish.id)) {
    error = MakeFileMessage(file, "'id' ausente o inválido");
    return false;
  }
  auto fail = [&](const char* text) {
    error = file + ": '" + fish.id + "': " + text;
    return false;
  };
  // Without an item member the fish's own id is looked up, so a fish named like its item need not
  // repeat the name.
  const uint32_t item = items.FindById(element.GetString("item", fish.id));
  if (item >= 65535u) return fail("su objeto no existe ('item', o el mismo id)");
  fish.item = static_cast<uint16_t>(item);

  const double zone = element.GetNumber("zone", 1);
  const double minDepth = element.GetNumber("minDepth", 1);
  const double weight = element.GetNumber("weight", 1);
  const double strength = element.GetNumber("strength", 100);
  const double agility = element.GetNumber("agility", 0.3);
  // Zone must stay within 1 to 6 to match the six entries of xpPerZone, and the whole-number tests
  // keep the uint8_t casts below exact.
  if (zone < 1 || zone > 6 || !IsWhole(zone)) return fail("'zone' de 1 a 6");
  if (minDepth < 1 || minDepth > 255 || !IsWhole(minDepth)) return fail("'minDepth' de 1 a 255");
  if (weight <= 0 || weight > 1000 || strength < 1 || strength > 100000 || agility < 0 || agility > 1) {
    return fail("'weight' (0-1000], 'strength' 1-100000 y 'agility' 0-1");
  }
  fish.zone = static_cast<uint8_t>(zone);
  fish.minDepth = static_cast<uint8_t>(minDepth);
  fish.weight = static_cast<float>(weight);
  fish.strength = static_cast<float>(strength);
  fish.agility = static_cast<float>(agility);
  fish.lava = element.GetBool("lava", false);

  if (const data::JsonValue* biomes = element.Find("biomes")) {
    if (!biomes->IsArray()) return fail("'biomes' es una lista");
    for (const data::JsonValue& biome : biomes->items) {
      // Only the spelling is checked, not whether such a biome exists. An absent or empty list
      // leaves the fish free to bite in any biome.
      if (!biome.IsString() || !IsValidShortId(biome.text)) return fail("bioma inválido");
      fish.biomes.push_back(biome.text);
    }
  }
  if (const data::JsonValue* bait = element.Find("bait")) {
    // A bait that is no string takes the no-item index, so it ends in the same refusal as an
    // unknown name.
    const uint32_t baitItem = bait->IsString() ? items.FindById(bait->text) : kNoItemIndex;
    const ItemDef* def = baitItem < 65535u ? items.Get(baitItem) : nullptr;
    // A negative baitBite marks an item that is not bait; 0 is still accepted.
    if (def == nullptr || def->baitBite < 0.0f) return fail("'bait' debe ser un objeto cebo");
    fish.bait = static_cast<uint16_t>(baitItem);
  }
  if (const data::JsonValue* hours = element.Find("hours")) {
    if (!hours->IsArray() || hours->items.size() != 2) return fail("'hours' es [desde, hasta]");
    const data::JsonValue& from = hours->items[0];
    const data::JsonValue& to = hours->items[1];
    // The start must be below 24 but the end may be 24, so [18, 24] runs up to midnight. A start
    // above the end is let through because [22, 4] means a span across midnight.
    if (!from.IsNumber() || !to.IsNumber() || from.number < 0 || from.number >= 24 || to.number < 0 || to.number > 24) {
      return fail("'hours' entre 0 y 24");
    }
    fish.hours[0] = static_cast<float>(from.number);
    fish.hours[1] = static_cast<float>(to.number);
  }
  const std::string_view weather = element.GetString("weather", "any");
  // An absent weather falls back to "any"; the words are matched exactly, so "Wet" is refused.
  if (weather == "any") {
    fish.weather = FishWeather::Any;
  } else if (weather == "wet") {
    fish.weather = FishWeather::Wet;
  } else if (weather == "dry") {
    fish.weather = FishWeather::Dry;
  } else {
    return fail("'weather' debe ser any, wet o dry");
  }
  return true;
}

// Called before a fish is added, so that of two fish with the same id the one read first stays.
bool HasFish(const std::vector<FishDef>& fish, const std::string& id) {
  for (const FishDef& f : fish) {
    if (f.id == id) return true;
  }
  return false;
}

// Expects an array, which LoadFishing has checked. Unlike ParseCatchList it goes on after a bad
// element, with one message for each.
void ReadBaitDrops(const data::JsonValue& drops, const ItemRegistry& items, std::vector<BaitDrop>& out,
                   const std::string& file, data::ProblemList& problems) {
  for (const data::JsonValue& element : drops.items) {
    // GetString and GetNumber answer their fallback for an element that is
    // no object, which then fails like an unknown block.
    const uint32_t item = items.FindById(element.GetString("item", ""));
    // The fallback of 0 is itself refused below, so a drop must state its chance.
    const double chance = element.GetNumber("chance", 0);
    uint8_t block = 0;
    const bool known = BlockIdFromName(element.GetString("block", ""), block);
    if (!known || item >= 65535u || chance <= 0 || chance > 1) {
      problems.push_back(
          MakeFileMessage(file, "'baitDrops' con bloque u objeto desconocido o probabilidad fuera de (0, 1]"));
      continue;
    }
    // Several drops for one block are all kept, and DropForageItems draws for each of them
    // separately.
    out.push_back({block, static_cast<uint16_t>(item), static_cast<float>(chance)});
  }
}

}  // namespace

bool ParseCatchList(const data::JsonValue* value, const ItemRegistry& items, std::vector<CatchEntry>& out,
                    std::string_view key, std::string& error) {
  if (value == nullptr) return true;
  if (!value->IsArray()) {
    error = "'";
    error += key;
    error += "' debe ser una lista";
    return false;
  }
  for (const data::JsonValue& element : value->items) {
    const uint32_t item = items.FindById(element.GetString("item", ""));
    const double weight = element.GetNumber("weight", 1);
    const data::JsonValue* count = element.Find("count");
    const bool countGiven = count != nullptr && count->IsNumber();
    // A count that is absent or no number gives 1. A given one is checked from 1 to 999 and then
    // loses its fraction, 2.7 becoming 2.
    const bool countOk = !countGiven || (count->number >= 1 && count->number <= 999);
    if (item >= 65535u || weight <= 0 || weight > 10000 || !countOk) {
      error = "'";
      error += key;
      error += "': objeto desconocido o peso/cantidad fuera de rango";
      return false;
    }
    // Entries go straight into the caller's list, which is why those before a bad element stay. An
    // item listed twice keeps both entries, and their weights add up in PickWeighted.
    out.push_back({static_cast<uint16_t>(item), static_cast<float>(weight),
                   countGiven ? static_cast<uint16_t>(count->number) : static_cast<uint16_t>(1)});
  }
  return true;
}

// Lays the weights end to end and finds the stretch the roll falls in. With weights 1, 3 and 6 the
// sum is 10, and a roll of 0.35 gives t = 3.5; the first entry leaves 2.5, which the second one's
// 3 exceeds, so the second is picked. The pointer leads into the list and lasts only while the
// list is unchanged.
const CatchEntry* PickWeighted(const std::vector<CatchEntry>& list, float roll) {
  float sum = 0.0f;
  for (const CatchEntry& entry : list) sum += entry.weight;
  if (list.empty() || sum <= 0.0f) return nullptr;
  if (roll < 0.0f) roll = 0.0f;
  // Keeps t below the sum, so a roll of 1 or more lands on the end of the list instead of running
  // past it.
  if (roll > 0.99999f) roll = 0.99999f;
  float t = roll * sum;
  for (const CatchEntry& entry : list) {
    // The comparison is strict, so at a roll of 0 an entry weighing 0 is passed over for the next
    // one with weight.
    if (entry.weight > t) return &entry;
    t -= entry.weight;
  }
  // Rounding can leave t a hair above the last weight; a NaN roll or a NaN
  // weight never beats t at all. Either way the walk ends on the last entry.
  return &list.back();
}

void LoadFishing(FishingData& data, const std::wstring& folder, const ItemRegistry& items,
                 data::ProblemList& problems) {
  // Lists and rules restart from nothing, so a repeated call does not pile up entries; the problem
  // list is not cleared.
  data.fish.clear();
  data.treasure.clear();
  data.junk.clear();
  data.baitDrops.clear();
  data.rules = FishingRules{};
  for (const std::wstring& path : ListJsonFiles(folder)) {
    const std::string file = FileNameForMessages(path);
    data::JsonValue root;
    if (!ReadCatalogFile(path, file, root, problems)) continue;
    // data.rules carries over between files, so a later file needs to give only the numbers it
    // changes.
    if (const data::JsonValue* rules = root.Find("rules")) ReadFishingRules(*rules, data.rules, file, problems);

    if (const data::JsonValue* fish = root.Find("fish")) {
      if (!fish->IsArray()) {
        // Treasure, junk and bait of this file wait for a fixed fish list.
        problems.push_back(MakeFileMessage(file, "'fish' debe ser una lista"));
        continue;
      }
      for (const data::JsonValue& element : fish->items) {
        // A fresh definition per element, so that biomes or hours from a refused fish cannot leak
        // into the next.
        FishDef def;
        std::string error;
        if (!ParseFish(element, items, file, def, error)) {
          problems.push_back(std::move(error));
          continue;
        }
        if (HasFish(data.fish, def.id)) {
          problems.push_back(file + ": '" + def.id + "' repetido");
          continue;
        }
        data.fish.push_back(std::move(def));
      }
    }

    std::string error;
    // A faulty treasure list also keeps this file's junk from being read, so error holds one
    // message at most. Bait drops are read either way.
    if (!ParseCatchList(root.Find("treasure"), items, data.treasure, "treasure", error)) {
      problems.push_back(MakeFileMessage(file, error));
    } else if (!ParseCatchList(root.Find("junk"), items, data.junk, "junk", error)) {
      problems.push_back(MakeFileMessage(file, error));
    }

    // Anything but an array is passed over without a message, unlike a fish member of the wrong
    // kind.
    if (const data::JsonValue* drops = root.Find("baitDrops"); drops != nullptr && drops->IsArray()) {
      ReadBaitDrops(*drops, items, data.baitDrops, file, problems);
    }
  }
}

}  // namespace game
