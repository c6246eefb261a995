#pragma once

// The player's item stack and inventory as the item rules see them. The
// player code owns what else a hero carries; these records are what items,
// recipes, loot and rarity rolls read and write.

#include <array>
#include <string>

#include "core/types.h"

namespace game {

inline constexpr u16 kNoItem = 65535;

struct ItemStack {
  u16 id = kNoItem;
  u16 count = 0;
  u8 level = 0;   // upgrade level
  u8 rarity = 0;  // index into the rarity ladder, 0 the base rarity
  u8 affix[5] = {};  // affix pool position + 1; 0 none
  u8 roll[5] = {};   // 0..255, the strength of the affix in the same slot
  std::string sculpt;

  bool IsEmpty() const { return id == kNoItem || count == 0; }
  void Clear() {
    id = kNoItem;
    count = 0;
    level = 0;
    rarity = 0;
    for (int i = 0; i < 5; ++i) {
      affix[i] = 0;
      roll[i] = 0;
    }
    sculpt.clear();
  }
};

// Equipment positions, in the order sets and totals walk them.
enum class EquipPosition : u8 {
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

inline constexpr u32 kInventorySlots = 117;  // main 0..35, backpack 36..89, pouch 90..116
inline constexpr u32 kEquipPositions = 11;

struct Inventory {
  std::array<ItemStack, kInventorySlots> slots;
  std::array<ItemStack, kEquipPositions> equipment;
  u32 selectedSlot = 0;

  // Uses one item of that id: the first slot that holds it, whatever its
  // rarity, loses one and empties at zero.
  void ConsumeOne(u16 itemId);
};

}  // namespace game
