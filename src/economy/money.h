#pragma once

// Money is the coins the hero carries: copper, silver and gold, worth 1,
// the coin ratio and its square in copper. Amounts are unsigned copper.
// Paying and receiving work on a copy of the inventory and re-sort the
// coins into the fewest, largest first.

#include <cstdint>
#include <string>

#include "content/items/item_stack.h"

namespace game {

struct ItemRegistry;
struct ItemDef;
struct PriceBook;
struct BountyRules;
struct ItemDeliveryContext;

// The copper value of the coins in the 117 item slots.
uint64_t CountMoney(const Inventory& inventory, uint32_t coinRatio, uint16_t copperId, uint16_t silverId,
                    uint16_t goldId);
uint64_t CountMoney(const Inventory& inventory, const PriceBook& book);

// Adds `amount` as gold, silver and copper coins; returns the copper value
// that did not fit (or has no coin to be paid in).
uint64_t PutCoins(Inventory& inventory, uint64_t amount, uint32_t coinRatio, uint16_t copperId, uint16_t silverId,
                  uint16_t goldId, const ItemRegistry& items);

// Pays `amount`, giving change; false with nothing taken when the coins
// fall short or the change would not fit.
bool TryPay(Inventory& inventory, uint64_t amount, const PriceBook& book, const ItemRegistry& items);

// Adds `amount`; returns the copper that did not arrive (0: all of it).
uint64_t ReceiveMoney(Inventory& inventory, uint64_t amount, const PriceBook& book, const ItemRegistry& items);

// "1 de oro, 23 de plata y 45 de cobre"; 0 reads "0 de cobre".
std::string MoneyText(uint64_t amount, uint32_t coinRatio);

// Adds `amount` like ReceiveMoney; what does not fit is handed over as
// coins through GiveItemOrDrop, so it lies on the ground at the hero's feet
// instead of being lost.
void ReceiveMoneyOrDrop(const ItemDeliveryContext& delivery, uint64_t amount, const PriceBook& book);

// The text of a hunt's reward at a creature level: "3 de plata y 20 de
// cobre · Hierro x2", or "nada".
std::string FormatCoins(const BountyRules& rules, const ItemRegistry& items, int32_t level);

// The item's name, with " +<level>" when the level is not 0; "???" for no
// definition.
std::string ItemNameWithLevel(const ItemDef* definition, uint8_t level);

}  // namespace game
