#pragma once

// Equipment sets of equipment/sets.json and the count of worn pieces.

#include <string>
#include <string_view>
#include <vector>

#include "content/items/effects.h"
#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "core/problems.h"

namespace game {

struct EquipmentSet {
  std::string id;
  std::string name;
  int32_t pieces = 4;
  StatBlock bonus;
  std::vector<HitEffect> bonusEffects;
};

// The slot each equipment position requires, in position order.
inline constexpr uint8_t kPositionSlots[11] = {1, 2, 3, 4, 8, 5, 5, 6, 7, 9, 10};

// The item worn at an equipment position, or null when the position is
// empty or holds an item that does not belong there (it then counts for
// nothing).
const ItemDef* WornItemAt(const Inventory& inventory, const ItemRegistry& items, uint32_t position);

void LoadEquipmentSets(const std::wstring& path, std::vector<EquipmentSet>& sets, data::ProblemList& problems);

uint32_t CountEquippedSetPieces(const Inventory& inventory, const ItemRegistry& items, std::string_view setId);

}  // namespace game
