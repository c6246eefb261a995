#pragma once

// The player's item stack and inventory as the item rules see them. The
// player code owns what else a hero carries; these records are what items,
// recipes, loot and rarity rolls read and write.

#include <array>
#include <string>
#include <vector>

#include "core/item_stack.h"
#include <cstdint>

namespace game {

// Equipment positions, in the order sets and totals walk them.
enum class EquipPosition : uint8_t {
  Helmet = 0,
  Chest = 1,
  Legs = 2,
  Boots = 3,
  Amulet = 4,
  Ring1 = 5,
  Ring2 = 6,
  Wings = 7,
  Offhand = 8,
  Back = 9,
  Belt = 10,
};

inline constexpr uint32_t kInventorySlots = 117;  // main 0..35, backpack 36..89, pouch 90..116
inline constexpr uint32_t kEquipPositions = 11;
inline constexpr uint32_t kHotbarSlots = 9;  // 0..8, part of the main range
inline constexpr uint32_t kMainSlots = 36;
inline constexpr uint32_t kBackpackFirst = 36;
inline constexpr uint32_t kBackpackMax = 54;
inline constexpr uint32_t kPouchFirst = 90;
inline constexpr uint32_t kPouchMax = 27;

struct Inventory {
  std::array<ItemStack, kInventorySlots> slots;
  std::array<ItemStack, kEquipPositions> equipment;
  uint32_t selectedSlot = 0;   // the hotbar slot in hand, 0..8
  uint32_t backpackSlots = 0;  // usable backpack slots from the worn back item, 0..54
  uint32_t pouchSlots = 0;     // usable pouch slots from the worn belt, 0..27
  // Bit i set: items of id i go to the pouch first. Ids past its end are
  // not taken. Filled from equipment/pouch.json.
  std::vector<bool> pouchAccepted;

  // Uses one item of that id: the first slot that holds it, whatever its
  // rarity, loses one and empties at zero.
  void ConsumeOne(uint16_t itemId);
};

}  // namespace game
