// Trading at a merchant counter: the "Vender" tab lists what the hero
// carries that the merchant buys, the "Comprar" tab the counter's stock of
// the day. Every trade is tried on a copy of the bags, which replaces them
// only when it went through.
#include <string>

#include "content/items/item_registry.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "economy/trade.h"
#include "player/counters.h"
#include "player/inventory.h"

namespace game {

namespace {

// Feedback is optional: without it the trade goes through with no message or sound.
void Tell(TradeContext& c, std::string text) {
  if (c.feedback == nullptr) return;
  c.feedback->Say(std::move(text));
  c.feedback->Play("item_pickup", 0.8f);
}

void Sell(TradeContext& c, uint32_t slot, bool all) {
  if (slot >= kInventorySlots) return;
  // A copy, not a reference: the bags are replaced before the closing message reads the stack's
  // level.
  const ItemStack stack = c.inventory->slots[slot];
  const ItemDef* def = c.items->Get(stack.id);
  const int64_t price = c.prices->SellPrice(stack);
  // Coins and goods worth under half a copper have a sell price of 0 and stop here.
  if (stack.IsEmpty() || def == nullptr || price <= 0) return;
  const uint32_t n = all ? stack.count : 1u;
  const uint64_t total = static_cast<uint64_t>(price) * n;
  // The units leave the copy before the money enters, so a slot they empty is already free for the
  // coins. If some of the money finds no room, the copy is dropped and the real bags keep the
  // goods.
  Inventory copy = *c.inventory;
  ItemStack& sold = copy.slots[slot];
  sold.count = static_cast<uint16_t>(sold.count - n);
  if (sold.count == 0) sold.Clear();
  if (ReceiveMoney(copy, total, *c.prices, *c.items) != 0) {
    SetTradeStatus(c, "No te caben las monedas");
    return;
  }
  *c.inventory = std::move(copy);
  SetTradeStatus(c, "");
  if (c.counters != nullptr) AddStatistic(*c.counters, "sell", def->id, n);
  Tell(c, "Vendes " + std::to_string(n) + " " + ItemNameWithLevel(def, stack.level) + " por " +
              MoneyText(total, c.prices->rules.coinRatio));
}

void Buy(TradeContext& c, uint32_t lineIndex, bool all) {
  // A reference into the merchant's cached stock, so lowering `remaining` below lasts for later
  // visits on the same day.
  std::vector<StockLine>& stock = ListMerchantStock(*c.merchant);
  if (lineIndex >= stock.size()) return;
  StockLine& line = stock[lineIndex];
  // Buying the whole row asks for whatever is left of it; the loop stops earlier when money or
  // room runs out.
  const uint32_t wanted = all ? line.remaining : 1u;
  if (wanted == 0) return;
  uint32_t bought = 0;
  while (line.remaining > 0 && bought < wanted) {
    // One unit at a time: whatever stops the run, what was bought stays.
    Inventory copy = *c.inventory;
    if (!TryPay(copy, line.price, *c.prices, *c.items)) {
      SetTradeStatus(c, "No te llega el dinero");
      break;
    }
    ItemStack unit = line.item;
    unit.count = 1;
    // The price was already taken from this copy. Leaving the loop discards it, so a unit that
    // doesn't fit costs nothing.
    if (AddStack(copy, unit, *c.items) != 0) {
      SetTradeStatus(c, "No te cabe en la mochila");
      break;
    }
    *c.inventory = std::move(copy);
    --line.remaining;
    ++bought;
  }
  const ItemDef* def = c.items->Get(line.item.id);
  // When nothing was bought, the reason set in the loop stays on the panel.
  if (bought == 0 || def == nullptr) return;
  SetTradeStatus(c, "");
  if (c.counters != nullptr) {
    // A purchase counts under both names, so goals on "buy" and goals on "obtain" both advance.
    AddStatistic(*c.counters, "buy", def->id, bought);
    AddStatistic(*c.counters, "obtain", def->id, bought);
  }
  Tell(c, "Compras " + std::to_string(bought) + " " + ItemNameWithLevel(def, line.item.level) + " por " +
              MoneyText(line.price * bought, c.prices->rules.coinRatio));
}

}  // namespace

// Fills the panel's labels and the rows of the current tab. Each visible row also pushes its
// origin to rowSource, a stock index when buying or a bag slot when selling; the two lists must
// grow in step because TradeOneLine finds its target by row number.
std::string FillMerchantRows(TradeContext& c) {
  TradePanel& panel = *c.panel;
  const PriceBook& book = *c.prices;
  panel.tabLabels[kMerchantTabSell] = "Vender";
  panel.tabLabels[kMerchantTabBuy] = "Comprar";
  panel.actionLabels[kMerchantTabSell] = "Vender";
  panel.actionLabels[kMerchantTabBuy] = "Comprar";
  panel.emptyTexts[kMerchantTabSell] = kTradeEmptyBags;
  panel.emptyTexts[kMerchantTabBuy] = kTradeEmptyOnSale;
  panel.idleHint = kTradeHintWholeRow;
  panel.stallControls = 0;
  const uint64_t money = CountMoney(*c.inventory, book);
  if (panel.tab == kMerchantTabBuy) {
    const std::vector<StockLine>& stock = ListMerchantStock(*c.merchant);
    for (uint32_t i = 0; i < stock.size(); ++i) {
      const StockLine& line = stock[i];
      if (line.remaining == 0 || c.items->Get(line.item.id) == nullptr) continue;
      c.rows->push_back(StackRow(c, line.item, MoneyText(line.price, book.rules.coinRatio) + " c/u", line.remaining,
                                 money >= line.price));
      c.rowSource->push_back(i);
    }
  } else {
    for (uint32_t slot = 0; slot < kInventorySlots; ++slot) {
      const ItemStack& stack = c.inventory->slots[slot];
      if (stack.IsEmpty() || c.items->Get(stack.id) == nullptr) continue;
      const int64_t price = book.SellPrice(stack);  // 0 for coins and what is worth under half a copper
      if (price <= 0) continue;
      c.rows->push_back(StackRow(c, stack, MoneyText(static_cast<uint64_t>(price), book.rules.coinRatio) + " c/u",
                                 stack.count, true));
      c.rowSource->push_back(slot);
    }
  }
  return "Mercader · peligro " + std::to_string(c.merchant->dangerLevel);
}

// Translates a panel row back to its slot or stock line through the list FillMerchantRows built. A
// row past its end is ignored, and shift trades the whole row instead of one unit.
void TradeOneLine(TradeContext& c, const TradeAction& action) {
  if (action.row >= c.rowSource->size()) return;
  const uint32_t source = (*c.rowSource)[action.row];
  if (action.tab == kMerchantTabSell) {
    Sell(c, source, action.shift != 0);
  } else {
    Buy(c, source, action.shift != 0);
  }
}

}  // namespace game
