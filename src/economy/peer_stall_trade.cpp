// Trading between players' stalls: browsing and buying at another player's
// stall, and both ends of one purchase. The buyer pays at once and keeps a
// pending purchase; the seller checks the offer and answers; the answer
// hands the buyer the item or his money back. Whatever does not fit in the
// bags lies at the hero's feet: nothing bought or paid is ever lost.

#include <algorithm>

#include "content/items/item_registry.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "economy/trade.h"
#include "player/counters.h"
#include "player/ground_items.h"
#include "player/inventory.h"
#include "player/item_delivery.h"

namespace game {

namespace {

constexpr float kSaleVolume = 0.8f;

// The name on a sale's message; "?" for an item this game does not know.
std::string SaleItemText(const ItemRegistry& items, const ItemStack& stack) {
  const ItemDef* def = items.Get(stack.id);
  return def != nullptr ? ItemNameWithLevel(def, stack.level) : std::string("?");
}

std::string PriceText(const TradeContext& c, uint64_t price) { return MoneyText(price, c.prices->rules.coinRatio); }

void AnnounceTrade(TradeContext& c, std::string text) {
  if (c.feedback == nullptr) return;
  c.feedback->Say(std::move(text));
  c.feedback->Play("item_pickup", kSaleVolume);
}

// Copper into the bags; the coins that do not fit fall at the hero's feet.
void ReceiveCopper(TradeContext& c, uint64_t amount) {
  if (c.delivery != nullptr) {
    ReceiveMoneyOrDrop(*c.delivery, amount, *c.prices);
  } else {
    ReceiveMoney(*c.inventory, amount, *c.prices, *c.items);
  }
}

// A stack into the bags; what does not fit falls at the hero's feet.
void StowOrDrop(TradeContext& c, const ItemStack& stack) {
  ItemStack rest = stack;
  rest.count = static_cast<uint16_t>(AddStack(*c.inventory, stack, *c.items));
  if (rest.IsEmpty() || c.delivery == nullptr || c.delivery->groundItems == nullptr) return;
  const Vector3& p = c.delivery->heroPosition;
  DropItemStack(*c.delivery->groundItems, {p.x, p.y + 0.5f, p.z}, rest);
}

void Refund(TradeContext& c, const PendingPurchase& purchase, const char* text) {
  ReceiveCopper(c, purchase.price);
  if (c.feedback != nullptr) c.feedback->Say(text);
}

void Deliver(TradeContext& c, const PendingPurchase& purchase) {
  StowOrDrop(c, purchase.stack);
  const ItemDef* def = c.items->Get(purchase.stack.id);
  if (def != nullptr && c.counters != nullptr) {
    IncrementStatistic(*c.counters, "buy", def->id);
    IncrementStatistic(*c.counters, "obtain", def->id);
  }
  AnnounceTrade(c, "Compras " + SaleItemText(*c.items, purchase.stack) + " por " + PriceText(c, purchase.price));
}

bool SameGoods(const ItemStack& a, const ItemStack& b) {
  return a.id == b.id && a.level == b.level && a.rarity == b.rarity;
}

}  // namespace

std::string FillPeerStallRows(TradeContext& c) {
  TradePanel& panel = *c.panel;
  panel.tabLabels[kStallTabOnSale] = "-";
  panel.tabLabels[kStallTabPutUp] = "Comprar";
  panel.actionLabels[kStallTabOnSale] = "Comprar";
  panel.actionLabels[kStallTabPutUp] = "Comprar";
  panel.emptyTexts[kStallTabOnSale] = kTradeEmptyOnSale;
  panel.emptyTexts[kStallTabPutUp] = kTradeEmptyOnSale;
  // One item is bought per click, whatever the offer holds (see BuyAtPeerStall).
  panel.idleHint = kTradeHintOneEach;
  panel.stallControls = 0;
  // The other player's offers are all there is: the second tab stays.
  panel.tab = kStallTabPutUp;
  const uint64_t money = CountMoney(*c.inventory, *c.prices);
  if (c.partnerListings != nullptr) {
    for (uint32_t i = 0; i < c.partnerListings->size(); ++i) {
      const StallListing& offer = (*c.partnerListings)[i];
      if (offer.stack.IsEmpty() || c.items->Get(offer.stack.id) == nullptr) continue;
      c.rows->push_back(
          StackRow(c, offer.stack, PriceText(c, offer.price) + " c/u", offer.stack.count, money >= offer.price));
      c.rowSource->push_back(i);
    }
  }
  return "Puesto del jugador " + std::to_string(c.partner + 1);
}

void BuyAtPeerStall(TradeContext& c, const TradeAction& action) {
  if (action.kind == 0 || action.row >= c.rowSource->size() || c.partnerListings == nullptr || c.pending == nullptr ||
      c.partner < 0 || c.partner > 255)
    return;
  const uint32_t index = (*c.rowSource)[action.row];
  if (index >= c.partnerListings->size() || index > 255) return;
  const StallListing& offer = (*c.partnerListings)[index];
  if (offer.stack.IsEmpty()) return;
  if (!TryPay(*c.inventory, offer.price, *c.prices, *c.items)) {
    SetTradeStatus(c, "No te llega el dinero");
    return;
  }
  // One item is paid for, so one item is asked for, whatever the offer's
  // stack holds.
  PendingPurchase purchase;
  purchase.seller = static_cast<uint8_t>(c.partner);
  purchase.listing = static_cast<uint8_t>(index);
  purchase.price = offer.price;
  purchase.stack = offer.stack;
  purchase.stack.count = 1;
  c.pending->push_back(purchase);
  SetTradeStatus(c, "Esperando al vendedor...");
}

uint8_t SellToPlayer(TradeContext& c, bool stallOpen, uint8_t buyer, uint8_t listing, uint64_t price,
                     const ItemStack& item) {
  std::vector<StallListing>& offers = *c.listings;
  if (!stallOpen || listing >= offers.size()) return kStallRefused;
  StallListing& offer = offers[listing];
  if (offer.price != price || offer.stack.IsEmpty() || !SameGoods(offer.stack, item)) return kStallRefused;
  const std::string text = SaleItemText(*c.items, offer.stack);
  if (offer.stack.count <= 1) {
    offers.erase(offers.begin() + listing);
  } else {
    --offer.stack.count;
  }
  ReceiveCopper(c, price);
  if (c.changed != nullptr) *c.changed = true;
  AnnounceTrade(c, "El jugador " + std::to_string(buyer + 1) + " te compra " + text + " por " + PriceText(c, price));
  return kStallSold;
}

bool TakeStallAnswer(TradeContext& c, uint8_t seller, uint8_t listing, uint64_t price, uint8_t result) {
  std::vector<PendingPurchase>& pending = *c.pending;
  const auto it = std::find_if(pending.begin(), pending.end(), [&](const PendingPurchase& p) {
    return p.seller == seller && p.listing == listing && p.price == price;
  });
  if (it == pending.end()) return false;
  const PendingPurchase purchase = *it;
  pending.erase(it);
  if (result == kStallSold) {
    Deliver(c, purchase);
  } else {
    Refund(c, purchase, "Ya no está a la venta: te devuelven el dinero");
  }
  SetTradeStatus(c, "");
  return true;
}

size_t RefundPurchasesOfGoneSellers(TradeContext& c, const bool sellerHere[8]) {
  std::vector<PendingPurchase>& pending = *c.pending;
  size_t refunded = 0;
  for (size_t i = 0; i < pending.size();) {
    if (pending[i].seller < 8 && sellerHere[pending[i].seller]) {
      ++i;
      continue;
    }
    Refund(c, pending[i], "El vendedor ya no está: te devuelven el dinero");
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    ++refunded;
  }
  if (refunded != 0) SetTradeStatus(c, "");
  return refunded;
}

}  // namespace game
