#pragma once

// The hero's market stall: whether it is open and which way it faces, the
// offers on it, and the villager on his way to buy one of them.

#include <cstdint>
#include <functional>
#include <vector>

#include "content/items/item_stack.h"
#include "economy/stall_rules.h"

namespace game {

struct SessionState;

// One offer of a stall: the whole stack put up and the price of one item.
struct StallListing {
  ItemStack stack;
  uint64_t price = 0;  // copper
};

// What the stall asks of the prices and the money of the economy. With
// nothing behind `value` no offer tempts a villager; with nothing behind
// `villagerBuys` a villager who came leaves without buying.
struct StallEconomy {
  // What one item of the stack is worth, in copper.
  std::function<uint64_t(const ItemStack&)> value;
  // A villager buys one item of offer `index`: the offer shrinks, the hero
  // is paid and told "Un aldeano te compra ...".
  std::function<void(SessionState&, size_t index)> villagerBuys;
};

struct SessionStall {
  StallRules stallRules;
  bool stallOpen = false;
  float stallYaw = 0.0f;  // the camera's yaw when it opened; the shop point lies that way
  std::vector<StallListing> stallListings;
  float customerTimer = 0.0f;  // since the last customer check
  // The villager walking to the stall (creature id, 0 none) and the offer
  // it wants, as it was when chosen.
  uint32_t pendingBuyer = 0;
  uint16_t pendingItem = kNoItem;
  uint64_t pendingPrice = 0;
  int32_t pendingIndex = -1;
  StallEconomy economy;
};

}  // namespace game
