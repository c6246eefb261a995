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

  // A free slot: no item, or none left of it.
  bool IsEmpty() const { return id == kNoItem || count == 0; }
  // Nothing but the item and its count: what plain adds merge into.
  bool IsPlain() const { return level == 0 && rarity == 0 && affix[0] == 0 && sculpt.empty(); }
  // Same item, level, rarity, affixes, rolls and sculpt text: only such
  // stacks merge. The count does not matter.
  static bool SameKind(const ItemStack& a, const ItemStack& b) {
    if (a.id != b.id || a.level != b.level || a.rarity != b.rarity) return false;
    for (int i = 0; i < 5; ++i) {
      if (a.affix[i] != b.affix[i] || a.roll[i] != b.roll[i]) return false;
    }
    return a.sculpt == b.sculpt;
  }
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
