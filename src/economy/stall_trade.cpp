#include "economy/stall_trade.h"

#include <algorithm>
#include <cmath>

#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "content/items/tooltips.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "player/counters.h"
#include "player/inventory.h"
#include "screens/trade_panel.h"

namespace game {

namespace {

// A row for a stack: its name, colour, details, count and price text.
TradeRow StackRow(const StallTradeContext& c, const ItemStack& stack, uint64_t price, bool enabled) {
  TradeRow row;
  row.item = stack.id;
  row.label = ItemNameWithLevel(c.items->Get(stack.id), stack.level);
  row.labelColour = stack.rarity == 0 ? 0 : RarityUiColour(c.items->rarityRules, stack.rarity);
  row.detail = MerchantRowLabel(*c.items, c.items->rarityRules, stack);
  row.price = MoneyText(price, c.prices->rules.coinRatio) + " c/u";
  row.count = stack.count;
  row.enabled = enabled ? 1 : 0;
  return row;
}

uint64_t ListingPrice(const PriceBook& book, const ItemStack& stack, float markup) {
  return static_cast<uint64_t>(std::max<int64_t>(0, book.BuyPrice(stack, markup)));
}

void MarkChanged(StallTradeContext& c) {
  if (c.changed != nullptr) *c.changed = true;
}

void SetStatus(StallTradeContext& c, const char* text) {
  if (c.status != nullptr) *c.status = text;
}

void StepMarkup(StallTradeContext& c, int32_t steps) {
  const StallRules& r = *c.rules;
  *c.markup = std::min(r.markupMax, std::max(r.markupMin, *c.markup + static_cast<float>(steps) * r.markupStep));
  for (StallListing& offer : *c.listings) offer.price = ListingPrice(*c.prices, offer.stack, *c.markup);
  MarkChanged(c);
}

void PutUp(StallTradeContext& c, uint32_t slot) {
  if (c.listings->size() >= c.rules->slots) {
    SetStatus(c, "El puesto está lleno");
    return;
  }
  if (slot >= kInventorySlots) return;
  ItemStack& stack = c.inventory->slots[slot];
  if (stack.IsEmpty() || c.prices->SellPrice(stack) <= 0) return;
  c.listings->push_back({stack, ListingPrice(*c.prices, stack, *c.markup)});
  stack = ItemStack{};
  SetStatus(c, "");
  MarkChanged(c);
}

void TakeDown(StallTradeContext& c, uint32_t index) {
  if (index >= c.listings->size()) return;
  StallListing& offer = (*c.listings)[index];
  const uint32_t left = AddStack(*c.inventory, offer.stack, *c.items);
  if (left == 0) {
    c.listings->erase(c.listings->begin() + index);
  } else {
    offer.stack.count = static_cast<uint16_t>(left);
    SetStatus(c, "No te cabe en la mochila");
  }
  MarkChanged(c);
}

}  // namespace

std::string MerchantRowLabel(const ItemRegistry& items, const RarityRules* rarity, const ItemStack& stack) {
  const ItemDef* def = items.Get(stack.id);
  if (rarity == nullptr || def == nullptr) return {};
  std::string text;
  auto add = [&text](const std::string& part) {
    if (!text.empty()) text += " · ";
    text += part;
  };
  if (stack.rarity != 0 && stack.rarity < rarity->rarities.size()) add(rarity->rarities[stack.rarity].name);
  for (const std::string& line : DescribeAffixes(*rarity, *def, stack)) add(line);
  return text;
}

std::string DrawMerchantPanel(StallTradeContext& c) {
  TradePanel& panel = *c.panel;
  const PriceBook& book = *c.prices;
  panel.tabLabels[kStallTabOnSale] = "En venta";
  panel.tabLabels[kStallTabPutUp] = "Poner";
  panel.actionLabels[kStallTabOnSale] = "Quitar";
  panel.actionLabels[kStallTabPutUp] = "Poner";
  panel.stallControls = 1;
  panel.stallValue = std::to_string(std::lround(100.0f * *c.markup)) + " % del valor";
  c.rows->clear();
  c.rowSource->clear();
  if (panel.tab == kStallTabPutUp) {
    const bool room = c.listings->size() < c.rules->slots;
    for (uint32_t slot = 0; slot < kInventorySlots; ++slot) {
      const ItemStack& stack = c.inventory->slots[slot];
      // What a merchant would not buy (coins, what is worth under half a
      // copper to him) is not put up either.
      if (stack.IsEmpty() || c.items->Get(stack.id) == nullptr || book.SellPrice(stack) <= 0) continue;
      c.rows->push_back(StackRow(c, stack, ListingPrice(book, stack, *c.markup), room));
      c.rowSource->push_back(slot);
    }
  } else {
    for (uint32_t i = 0; i < c.listings->size(); ++i) {
      const StallListing& offer = (*c.listings)[i];
      if (c.items->Get(offer.stack.id) == nullptr) continue;
      c.rows->push_back(StackRow(c, offer.stack, offer.price, true));
      c.rowSource->push_back(i);
    }
  }
  return "Tu puesto (" + std::to_string(c.listings->size()) + " de " + std::to_string(c.rules->slots) + ")";
}

void TradeAtPlayerStall(StallTradeContext& c, const StallTradeAction& action) {
  if (action.markupSteps != 0) {
    StepMarkup(c, action.markupSteps);
    return;
  }
  if (action.clicked == 0 || action.row >= c.rowSource->size()) return;
  const uint32_t source = (*c.rowSource)[action.row];
  if (action.firstTab != 0) {
    PutUp(c, source);
  } else {
    TakeDown(c, source);
  }
}

void VillagerBuysItem(StallTradeContext& c, size_t listingIndex) {
  if (listingIndex >= c.listings->size()) return;
  StallListing& offer = (*c.listings)[listingIndex];
  const ItemStack sold = offer.stack;
  const uint64_t price = offer.price;
  if (offer.stack.count <= 1) {
    c.listings->erase(c.listings->begin() + static_cast<std::ptrdiff_t>(listingIndex));
  } else {
    --offer.stack.count;
  }
  ReceiveMoney(*c.inventory, price, *c.prices, *c.items);  // what does not fit is not received; the sale stands
  MarkChanged(c);
  const ItemDef* def = c.items->Get(sold.id);
  if (c.counters != nullptr && def != nullptr) IncrementStatistic(*c.counters, "sell", def->id);
  if (c.message)
    c.message("Un aldeano te compra " + ItemNameWithLevel(def, sold.level) + " por " +
              MoneyText(price, c.prices->rules.coinRatio));
  if (c.playSale) c.playSale();
}

}  // namespace game
