// world/chest_loot.json, world/dungeon_loot.json and the chest fill.

#include "content/items/loot.h"

#include <algorithm>
#include <cmath>

#include "content/items/rarity_rolls.h"
#include "core/files.h"

namespace game {

namespace {

// Reads, parses and checks the format; false after its one message.
bool OpenLootFile(const std::wstring& path, const std::string& label, data::JsonValue& root,
                  data::ProblemList& problems) {
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(label + ": no se pudo leer");
    return false;
  }
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(label + ": " + error.message);
    return false;
  }
  if (!root.IsObject()) {
    problems.push_back(label + ": debe ser un {...}");
    return false;
  }
  // A file without "format" counts as format 1, so only a number above 1 is refused.
  if (root.GetNumber("format", 1) > 1) {
    problems.push_back(label + ": formato más nuevo que el del juego");
    return false;
  }
  return true;
}

// Fills a map from the file's own keys to table names. It checks each name against rules.tables,
// so the tables must be loaded first; a reference to an unknown table is reported and left out,
// and every value stored here names a table that exists.
void ParseLootTableRefs(const data::JsonValue& root, std::string_view key, const ChestLootRules& rules,
                        std::unordered_map<std::string, std::string>& map, data::ProblemList& problems) {
  const data::JsonValue* refs = root.Find(key);
  if (refs == nullptr || !refs->IsObject()) return;
  for (std::size_t i = 0; i < refs->items.size(); ++i) {
    const data::JsonValue& v = refs->items[i];
    const std::string table = v.IsString() ? v.text : std::string();
    if (rules.tables.count(table) != 0) {
      map[refs->keys[i]] = table;
    } else {
      problems.push_back("chest_loot.json: '" + refs->keys[i] + "' usa la tabla '" + table + "', que no existe");
    }
  }
}

}  // namespace

// Turns a JSON list into entries that RollLoot can use without further checks. An entry that fails
// a check is reported and skipped, and the rest of the list still loads.
std::vector<LootEntry> ParseLootEntries(const data::JsonValue& array, const std::string& label,
                                        const ItemRegistry& registry, data::ProblemList& problems) {
  std::vector<LootEntry> out;
  for (const data::JsonValue& e : array.items) {
    const std::string item(e.GetString("item", ""));
    const double chance = e.GetNumber("chance", 1.0);
    // Without "count" the entry gives exactly one item. A number fixes both ends, a pair sets the
    // range, and fractions are cut: 2.7 gives 2..2 and [1, 3.9] gives 1..3. Another shape sets
    // both to 0, which the range check below rejects.
    double min = 1;
    double max = 1;
    if (const data::JsonValue* count = e.Find("count")) {
      if (count->IsNumber()) {
        min = max = std::trunc(count->number);
      } else if (count->IsArray() && count->items.size() == 2 && count->items[0].IsNumber() &&
                 count->items[1].IsNumber()) {
        min = std::trunc(count->items[0].number);
        max = std::trunc(count->items[1].number);
      } else {
        min = max = 0;
      }
    }
    const uint32_t id = item.empty() ? kNoItemIndex : registry.FindById(item);
    // The id has to fit the uint16_t of LootEntry and stay below 65535, the value an unset entry
    // carries.
    const ItemDef* def = id < 65535u ? registry.Get(id) : nullptr;
    // The comparisons are written as negated passes so that a NaN fails them too. What gets
    // through has 1 <= min <= max <= maxStack, which the narrowing below and the span in RollLoot
    // rely on.
    if (def == nullptr || !(chance > 0 && chance <= 1) || !(min >= 1) || !(max >= min) || !(max <= def->maxStack)) {
      problems.push_back(label + ": objeto '" + item + "' desconocido, o probabilidad/cantidad fuera de rango");
      continue;
    }
    out.push_back({static_cast<uint16_t>(id), static_cast<uint16_t>(min), static_cast<uint16_t>(max),
                   static_cast<float>(chance)});
  }
  return out;
}

// Builds the tiers in ascending maxLevel order. A tier with a bad level or no item list is
// skipped, but one whose entries were all rejected stays in the list with no items, so its level
// range yields nothing instead of falling to the next tier.
TierList ParseLevelTiers(const data::JsonValue& array, const std::string& label, const ItemRegistry& registry,
                         data::ProblemList& problems) {
  TierList tiers;
  for (const data::JsonValue& e : array.items) {
    const data::JsonValue* level = e.IsObject() ? e.Find("maxLevel") : nullptr;
    if (level == nullptr || !level->IsNumber() || !(level->number >= 1 && level->number <= 500)) {
      problems.push_back(label + ": 'maxLevel' de 1 a 500");
      continue;
    }
    const data::JsonValue* items = e.Find("items");
    if (items == nullptr || !items->IsArray()) {
      problems.push_back(label + ": un tramo sin 'items'");
      continue;
    }
    tiers.push_back({static_cast<int32_t>(level->number), ParseLootEntries(*items, label, registry, problems)});
  }
  // PickLevelTier takes the first tier that reaches the level, so it depends on this order. The
  // sort is stable: of two tiers with the same maxLevel, the one written first in the file is the
  // one picked.
  std::stable_sort(tiers.begin(), tiers.end(),
                   [](const LevelTier& a, const LevelTier& b) { return a.maxLevel < b.maxLevel; });
  return tiers;
}

// With tiers up to 10, 20 and 30, level 15 gets the 20 tier and level 45 gets the 30 tier. The
// pointer leads into the caller's list and is valid only until that list changes.
const LevelTier* PickLevelTier(const TierList& tiers, int32_t level) {
  if (tiers.empty()) return nullptr;
  for (const LevelTier& t : tiers) {
    if (t.maxLevel >= level) return &t;
  }
  return &tiers.back();
}

void LoadDungeonLoot(TierList& tiers, const std::wstring& path, const ItemRegistry& registry,
                     data::ProblemList& problems) {
  // Cleared before the file is opened, so a failed load leaves an empty list, for which
  // PickLevelTier returns null.
  tiers.clear();
  const std::string label = "dungeon_loot.json";
  data::JsonValue root;
  if (!OpenLootFile(path, label, root, problems)) return;
  const data::JsonValue* list = root.Find("tiers");
  if (list == nullptr || !list->IsArray()) {
    problems.push_back(label + ": falta 'tiers'");
    return;
  }
  tiers = ParseLevelTiers(*list, label, registry, problems);
}

void LoadChestLoot(ChestLootRules& rules, const std::wstring& path, const ItemRegistry& registry,
                   data::ProblemList& problems) {
  // The four maps start empty on each load. The default and underwater table names are not reset;
  // they change only when the file's value, or the fallback used when it gives none, names a
  // loaded table.
  rules.tables.clear();
  rules.structures.clear();
  rules.factions.clear();
  rules.exclusive.clear();
  const std::string label = "chest_loot.json";
  data::JsonValue root;
  if (!OpenLootFile(path, label, root, problems)) return;
  if (const data::JsonValue* tables = root.Find("tables"); tables != nullptr && tables->IsObject()) {
    for (std::size_t i = 0; i < tables->items.size(); ++i) {
      const std::string& name = tables->keys[i];
      const data::JsonValue& v = tables->items[i];
      if (!v.IsArray()) {
        problems.push_back(label + ": la tabla '" + name + "' debe ser una lista de tramos");
        continue;
      }
      TierList tiers = ParseLevelTiers(v, label + " (" + name + ")", registry, problems);
      // A table without a single valid tier is not stored, so a stored table has at least one
      // tier. References to a dropped table are then reported as unknown.
      if (!tiers.empty()) rules.tables[name] = std::move(tiers);
    }
  }
  if (rules.tables.empty()) {
    problems.push_back(label + ": falta 'tables'");
    return;
  }
  // References are resolved only now, because they are checked against the tables loaded above.
  ParseLootTableRefs(root, "structures", rules, rules.structures, problems);
  ParseLootTableRefs(root, "factions", rules, rules.factions, problems);
  const std::string def(root.GetString("default", "ruin"));
  if (rules.tables.count(def) != 0) {
    rules.defaultTable = def;
  } else {
    problems.push_back(label + ": la tabla de 'default' (" + def + ") no existe");
  }
  const std::string under(root.GetString("underwater", "shipwreck"));
  if (rules.tables.count(under) != 0) {
    rules.underwaterTable = under;
  } else {
    problems.push_back(label + ": la tabla de 'underwater' (" + under + ") no existe");
  }
  if (const data::JsonValue* ex = root.Find("exclusive"); ex != nullptr && ex->IsObject()) {
    for (std::size_t i = 0; i < ex->items.size(); ++i) {
      if (!ex->items[i].IsArray()) continue;
      std::vector<LootEntry> entries =
          ParseLootEntries(ex->items[i], label + " (exclusive " + ex->keys[i] + ")", registry, problems);
      // Exclusive lists hold plain entries without level tiers. A list that ends up empty gets no
      // key, so finding the key means there is something to roll.
      if (!entries.empty()) rules.exclusive[ex->keys[i]] = std::move(entries);
    }
  }
}

// Each entry draws from the generator in a fixed order: chance, then count, then slot tries. All
// draws advance the caller's state, so changing their order or number changes what the same
// starting state produces.
uint32_t RollLoot(const std::vector<LootEntry>& entries, std::vector<ItemStack>& slots, uint32_t& state) {
  if (entries.empty() || slots.empty()) return 0;
  const uint32_t n = static_cast<uint32_t>(slots.size());
  uint32_t placed = 0;
  for (const LootEntry& e : entries) {
    if (RandomUnitFloat(state) >= e.chance) continue;
    const uint16_t span = static_cast<uint16_t>(e.max - e.min + 1);
    const float v = RandomUnitFloat(state);
    const uint16_t part = static_cast<uint16_t>(static_cast<uint32_t>(static_cast<float>(span) * v));
    // For 2..5 the span is 4; a draw of 0.6 gives 2.4, cut to 2, so the count is 4. The remainder
    // keeps the result within the range even if the draw rounds up to the full span.
    const uint16_t count = static_cast<uint16_t>(e.min + part % span);
    // Tries random slots, at most as many times as there are slots, and may hit the same one
    // twice. An entry whose tries all land on filled slots is dropped, so a nearly full container
    // takes fewer stacks.
    for (uint32_t t = 0; t < n; ++t) {
      const float r = RandomUnitFloat(state);
      const uint32_t index = static_cast<uint32_t>(r * static_cast<float>(n)) % n;
      ItemStack& slot = slots[index];
      if (slot.IsEmpty()) {
        // A fresh stack: nothing of what the slot held before carries over.
        slot.Clear();
        slot.id = e.item;
        slot.count = count;
        ++placed;
        break;
      }
    }
  }
  return placed;
}

}  // namespace game
