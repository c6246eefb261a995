/*
 * Runs the hero's own stall: it fills the panel's rows, turns clicks into offers put up or taken
 * down, and settles a villager's purchase. Filling the rows also records which bag slot or offer
 * stands behind each one, and a click finds its target through that table, so the rows must be
 * filled before a click is handled. Goods move between bags and offers instead of being in both,
 * and changes to the offers raise the shared changed flag.
 */
#include "economy/trade.h"

#include <algorithm>
#include <cmath>

#include "content/items/item_registry.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "player/counters.h"
#include "player/inventory.h"

namespace game {

namespace {

// Capped where the LAN's 32 bits end, so that the price another player
// sees is the price the stall asks.
uint64_t ListingPrice(const PriceBook& book, const ItemStack& stack, float markup) {
  // The price is signed, so a negative one is raised to 0 before the cast; otherwise it would wrap
  // to a huge number and end up at the cap.
  return std::min(kHighestStallPrice, static_cast<uint64_t>(std::max<int64_t>(0, book.BuyPrice(stack, markup))));
}

std::string PerUnit(const TradeContext& c, uint64_t price) {
  return MoneyText(price, c.prices->rules.coinRatio) + " c/u";
}

void MarkChanged(TradeContext& c) {
  if (c.changed != nullptr) *c.changed = true;
}

// Steps may be negative, and the result stays within the bounds: with the default step of 0.1 and
// maximum of 3.0, five steps up from 2.8 stop at 3.0.
void StepMarkup(TradeContext& c, int32_t steps) {
  const StallRules& r = *c.rules;
  *c.markup = std::min(r.markupMax, std::max(r.markupMin, *c.markup + static_cast<float>(steps) * r.markupStep));
  // Offers store their price, so the ones already on sale are priced again here to follow the new
  // markup.
  for (StallListing& offer : *c.listings) offer.price = ListingPrice(*c.prices, offer.stack, *c.markup);
  MarkChanged(c);
}

void PutUp(TradeContext& c, uint32_t slot) {
  if (c.listings->size() >= c.rules->slots) {
    SetTradeStatus(c, "El puesto está lleno");
    return;
  }
  if (slot >= kInventorySlots) return;
  ItemStack& stack = c.inventory->slots[slot];
  // Repeats the row filler's test on the slot as it is now, since it may have been emptied after
  // the rows were filled.
  if (stack.IsEmpty() || c.prices->SellPrice(stack) <= 0) return;
  // The offer takes its copy before the slot is cleared; `stack` refers to the slot itself, so the
  // reverse order would put up an empty stack.
  c.listings->push_back({stack, ListingPrice(*c.prices, stack, *c.markup)});
  stack = ItemStack{};
  SetTradeStatus(c, "");
  MarkChanged(c);
}

void TakeDown(TradeContext& c, uint32_t index) {
  if (index >= c.listings->size()) return;
  StallListing& offer = (*c.listings)[index];
  // What the bags cannot hold stays on sale: with 10 on offer and room for 6, the offer remains
  // with 4.
  const uint32_t left = AddStack(*c.inventory, offer.stack, *c.items);
  if (left == 0) {
    c.listings->erase(c.listings->begin() + index);
  } else {
    offer.stack.count = static_cast<uint16_t>(left);
    SetTradeStatus(c, "No te cabe en la mochila");
  }
  MarkChanged(c);
}

}  // namespace

std::string FillStallRows(TradeContext& c) {
  TradePanel& panel = *c.panel;
  const PriceBook& book = *c.prices;
  panel.tabLabels[kStallTabOnSale] = "En venta";
  panel.tabLabels[kStallTabPutUp] = "Poner";
  panel.actionLabels[kStallTabOnSale] = "Quitar";
  panel.actionLabels[kStallTabPutUp] = "Poner";
  panel.emptyTexts[kStallTabOnSale] = kTradeEmptyOnSale;
  panel.emptyTexts[kStallTabPutUp] = kTradeEmptyBags;
  panel.idleHint = kTradeHintWholeStack;
  panel.stallControls = 1;
  // Rounded, not cut, because repeated float steps can land just under a whole percentage.
  panel.stallValue = std::to_string(std::lround(100.0f * *c.markup)) + " % del valor";
  if (panel.tab == kStallTabPutUp) {
    // A full stall still lists the goods, but their rows are disabled.
    const bool room = c.listings->size() < c.rules->slots;
    for (uint32_t slot = 0; slot < kInventorySlots; ++slot) {
      const ItemStack& stack = c.inventory->slots[slot];
      // What a merchant would not buy (coins, what is worth under half a
      // copper to him) is not put up either.
      if (stack.IsEmpty() || c.items->Get(stack.id) == nullptr || book.SellPrice(stack) <= 0) continue;
      c.rows->push_back(StackRow(c, stack, PerUnit(c, ListingPrice(book, stack, *c.markup)), stack.count, room));
      // Skipped slots make row and slot numbers drift apart: with goods only in slots 0 and 2, row
      // 1 stands for slot 2.
      c.rowSource->push_back(slot);
    }
  } else {
    for (uint32_t i = 0; i < c.listings->size(); ++i) {
      const StallListing& offer = (*c.listings)[i];
      // An offer with an unknown item gets no row, yet it still counts in the title and towards
      // the slot limit.
      if (c.items->Get(offer.stack.id) == nullptr) continue;
      c.rows->push_back(StackRow(c, offer.stack, PerUnit(c, offer.price), offer.stack.count, true));
      c.rowSource->push_back(i);
    }
  }
  return "Tu puesto (" + std::to_string(c.listings->size()) + " de " + std::to_string(c.rules->slots) + ")";
}

void TradeAtOwnStall(TradeContext& c, const TradeAction& action) {
  // A price step is handled alone; any row or kind in the same action is ignored.
  if (action.priceStep != 0) {
    StepMarkup(c, action.priceStep);
    return;
  }
  if (action.kind == 0 || action.row >= c.rowSource->size()) return;
  const uint32_t source = (*c.rowSource)[action.row];
  if (action.tab == kStallTabPutUp) {
    PutUp(c, source);
  } else {
    TakeDown(c, source);
  }
}

void VillagerBuysItem(TradeContext& c, size_t listingIndex) {
  if (listingIndex >= c.listings->size()) return;
  StallListing& offer = (*c.listings)[listingIndex];
  // Stack and price are copied first, because erasing the offer below leaves the reference
  // unusable while the money, statistic and message still need them.
  const ItemStack sold = offer.stack;
  const uint64_t price = offer.price;
  // One item goes per call, so an offer of 3 lasts three sales and the last one removes it.
  if (offer.stack.count <= 1) {
    c.listings->erase(c.listings->begin() + static_cast<std::ptrdiff_t>(listingIndex));
  } else {
    --offer.stack.count;
  }
  ReceiveMoney(*c.inventory, price, *c.prices, *c.items);  // what does not fit is not received; the sale stands
  MarkChanged(c);
  const ItemDef* def = c.items->Get(sold.id);
  if (c.counters != nullptr && def != nullptr) IncrementStatistic(*c.counters, "sell", def->id);
  if (c.feedback != nullptr) {
    c.feedback->Say("Un aldeano te compra " + ItemNameWithLevel(def, sold.level) + " por " +
                    MoneyText(price, c.prices->rules.coinRatio));
    c.feedback->Play("item_pickup", 0.8f);
  }
}

}  // namespace game
