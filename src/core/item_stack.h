#pragma once

// One stack of items, as slots, containers, chests and the item rules hold
// it. Id 65535 marks an empty slot.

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

}  // namespace game
