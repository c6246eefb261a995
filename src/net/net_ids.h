#pragma once

// Network ids and items on the wire, for every part of the LAN game that
// names a thing all machines share.
//
// A network id (vehicles, shared ground items) is the same on every
// machine: its top byte is the tag of the player who made it (slot + 1 in a
// LAN game, 1 alone), its low 24 bits a counter of that player. An item
// travels as the 16-byte packed stack: the stack without its sculpt text.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "net/messages.h"
#include "player/inventory.h"

namespace game::lan {

inline constexpr uint32_t kNetIdCounterBits = 0xFFFFFFu;

// This machine's tag: its slot + 1 in a LAN game, 1 alone (the host's slot
// is 0, so the host's tag is 1 either way).
constexpr uint8_t OwnNetTag(bool inGame, uint8_t slot) { return static_cast<uint8_t>(inGame ? slot + 1 : 1); }

constexpr uint32_t MakeNetId(uint32_t counter, uint8_t tag) {
  return (counter & kNetIdCounterBits) | static_cast<uint32_t>(tag) << 24;
}

constexpr uint8_t NetIdTag(uint32_t id) { return static_cast<uint8_t>(id >> 24); }

// The slot that made the id: the tag - 1, 7 at most; a tag of 0 wraps and
// gives 7 as well.
constexpr uint8_t NetIdOwner(uint32_t id) { return static_cast<uint8_t>(std::min((id >> 24) - 1u, 7u)); }

// A stack as it travels: an empty stack goes as item 65535, count 0.
inline PackedItemStack PackStack(const ItemStack& stack) {
  PackedItemStack p{};
  p.id = kNoItem;
  if (stack.IsEmpty()) return p;
  const CompactItemStack c = ToCompactItemStack(stack);
  p.id = c.id;
  p.count = c.count;
  p.level = c.level;
  p.rarity = c.rarity;
  std::memcpy(p.affix, c.affix, sizeof p.affix);
  std::memcpy(p.roll, c.roll, sizeof p.roll);
  return p;
}

// The received bytes as the record `MakeItemStack` checks.
inline CompactItemStack UnpackStack(const PackedItemStack& p) {
  CompactItemStack c;
  c.id = p.id;
  c.count = p.count;
  c.level = p.level;
  c.rarity = p.rarity;
  std::memcpy(c.affix, p.affix, sizeof c.affix);
  std::memcpy(c.roll, p.roll, sizeof c.roll);
  return c;
}

}  // namespace game::lan
