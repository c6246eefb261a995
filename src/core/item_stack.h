#pragma once

// One stack of items, as slots, containers, chests and the item rules hold
// it. Id 65535 marks an empty slot.

#include <string>

#include <cstdint>

namespace game {

inline constexpr uint16_t kNoItem = 65535;

struct ItemStack {
  uint16_t id = kNoItem;
  uint16_t count = 0;
  uint8_t level = 0;      // upgrade level
  uint8_t rarity = 0;     // index into the rarity ladder, 0 the base rarity
  uint8_t affix[5] = {};  // affix pool position + 1; 0 none
  uint8_t roll[5] = {};   // 0..255, the strength of the affix in the same slot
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
