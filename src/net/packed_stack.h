#pragma once

// An item stack in the 16 bytes it travels in, and back: a received stack
// goes through the same checks as any stack read from outside (unknown
// items empty, counts cut to the stack limit, unknown affixes dropped).

#include <cstring>

#include "net/messages.h"
#include "player/inventory.h"

namespace game::lan {

// An empty slot travels as item 65535 with count 0.
inline PackedItemStack PackItemStack(const ItemStack& stack) {
  PackedItemStack out;
  if (stack.IsEmpty()) {
    std::memset(&out, 0, sizeof out);
    out.id = kNoItemId;
    return out;
  }
  uint8_t bytes[kCompactItemStackBytes];
  PackCompactItemStack(ToCompactItemStack(stack), bytes);
  std::memcpy(&out, bytes, sizeof out);
  return out;
}

inline ItemStack UnpackItemStack(const ItemRegistry& items, const RarityRules* rarity, const PackedItemStack& in) {
  uint8_t bytes[kCompactItemStackBytes];
  std::memcpy(bytes, &in, sizeof bytes);
  return MakeItemStack(items, rarity, UnpackCompactItemStack(bytes));
}

}  // namespace game::lan
