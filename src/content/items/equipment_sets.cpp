/*
 * Reads the equipment sets from a JSON file and counts how many worn items belong to a given set.
 * Loading checks each entry in turn, keeps the good ones and reports each bad one as a problem
 * without stopping. Stat bonuses and effects go through the shared parsers of effects.h, so they
 * obey the same names and ranges as there. Counting looks at the inventory position by position
 * and compares set ids; it does not consult the loaded list.
 */
#include "content/items/equipment_sets.h"

#include <cmath>

#include "content/items/data_files.h"
#include "core/files.h"

namespace game {

namespace {

constexpr std::string_view kSetsFile = "equipment/sets.json";

bool ParseSet(const data::JsonValue& e, const std::vector<EquipmentSet>& sets, EquipmentSet& set, std::string& m) {
  set.id = e.GetString("id", "");
  set.name = e.GetString("name", set.id);
  // The comma expression stores the message and then returns false.
  if (set.id.empty()) return m = "falta 'id'", false;
  for (const EquipmentSet& s : sets) {
    if (s.id == set.id) return m = "el id está repetido", false;
  }
  const double pieces = e.GetNumber("pieces", 4);
  // Comparing with the truncated value refuses fractions: 4.0 passes, 4.5 does not.
  if (!(pieces >= 2 && pieces <= 9 && pieces == std::trunc(pieces))) {
    return m = "'pieces' debe ser un entero de 2 a 9", false;
  }
  set.pieces = static_cast<int32_t>(pieces);
  const data::JsonValue* bonus = e.Find("bonus");
  if (bonus == nullptr || !bonus->IsObject()) return m = "falta 'bonus' {...}", false;
  for (std::size_t i = 0; i < bonus->items.size(); ++i) {
    if (bonus->keys[i] == "effects") continue;
    std::string why;
    if (!ParseStatName(set.bonus, bonus->keys[i], bonus->items[i], why)) return m = "'bonus." + why, false;
  }
  const StatBlock& b = set.bonus;
  // blockMove rests at 1, not 0, hence the different test; the other four have minimums above 0,
  // so setting one at all trips this.
  if (b.glideFall > 0 || b.glideSpeed > 0 || b.block > 0 || b.blockArc > 0 || b.blockMove != 1.0f) {
    return m = "un conjunto no planea ni bloquea", false;
  }
  if (const data::JsonValue* effects = e.Find("effects")) {
    if (!ParseEffects(*effects, set.bonusEffects, m)) return false;
  }
  return true;
}

}  // namespace

void LoadEquipmentSets(const std::wstring& path, std::vector<EquipmentSet>& sets, data::ProblemList& problems) {
  sets.clear();
  // An absent file is no problem and leaves the list empty.
  if (!IsRegularFile(path)) return;
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(std::string(kSetsFile) + ": no se pudo leer");
    return;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(ParseErrorMessage(kSetsFile, error));
    return;
  }
  const data::JsonValue* list = root.IsObject() ? root.Find("sets") : nullptr;
  if (list == nullptr || !list->IsArray()) {
    problems.push_back(std::string(kSetsFile) + ": se esperaba {\"sets\": [ ... ]}");
    return;
  }
  for (const data::JsonValue& e : list->items) {
    EquipmentSet set;
    std::string message;
    if (!ParseSet(e, sets, set, message)) {
      problems.push_back(std::string(kSetsFile) + ": conjunto '" + set.id + "': " + message + "; se ignora");
      continue;
    }
    sets.push_back(std::move(set));
  }
}

const ItemDef* WornItemAt(const Inventory& inventory, const ItemRegistry& items, uint32_t position) {
  const ItemStack& s = inventory.equipment[position];
  // Id 65535 or a zero count marks an empty position. The position is not range-checked and must
  // be a valid index of both arrays.
  if (s.id == 65535 || s.count == 0) return nullptr;
  const ItemDef* def = items.Get(s.id);
  return def != nullptr && def->equipSlot == kPositionSlots[position] ? def : nullptr;
}

uint32_t CountEquippedSetPieces(const Inventory& inventory, const ItemRegistry& items, std::string_view setId) {
  uint32_t count = 0;
  for (uint32_t p = 0; p < kEquipPositions; ++p) {
    const ItemDef* def = WornItemAt(inventory, items, p);
    if (def != nullptr && def->setId == setId) ++count;
  }
  return count;
}

}  // namespace game
