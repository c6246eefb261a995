/*
 * Routes the trade panel to a merchant, another player's stall or the hero's own stall, and builds
 * the row parts they can share. Drawing and clicks test the context in the same order, merchant
 * first and own stall last, so with an unchanged context a click reaches the side that filled the
 * rows.
 */
#include "economy/trade.h"

#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "content/items/tooltips.h"
#include "economy/money.h"

namespace game {

std::string MerchantRowLabel(const ItemRegistry& items, const RarityRules* rarity, const ItemStack& stack) {
  const ItemDef* def = items.Get(stack.id);
  if (rarity == nullptr || def == nullptr) return {};
  std::string text;
  // The separator goes in only once there is text, so a single part stands without one.
  auto add = [&text](const std::string& part) {
    if (!text.empty()) text += " · ";
    text += part;
  };
  // Rarity 0 adds no name, and the size check keeps an unknown rarity from indexing past the
  // table.
  if (stack.rarity != 0 && stack.rarity < rarity->rarities.size()) add(rarity->rarities[stack.rarity].name);
  for (const std::string& line : DescribeAffixes(*rarity, *def, stack)) add(line);
  return text;
}

TradeRow StackRow(const TradeContext& c, const ItemStack& stack, std::string price, uint32_t count, bool enabled) {
  TradeRow row;
  row.item = stack.id;
  row.label = ItemNameWithLevel(c.items->Get(stack.id), stack.level);
  row.labelColour = stack.rarity == 0 ? 0 : RarityUiColour(c.items->rarityRules, stack.rarity);
  row.detail = MerchantRowLabel(*c.items, c.items->rarityRules, stack);
  row.price = std::move(price);
  row.count = count;
  row.enabled = enabled ? 1 : 0;
  return row;
}

void SetTradeStatus(TradeContext& c, const char* text) {
  if (c.status != nullptr) *c.status = text;
}

std::string DrawMerchantPanel(TradeContext& c) {
  // Both lists are emptied together, since the row fillers append to them in step and entry i must
  // describe the same row in each.
  c.rows->clear();
  c.rowSource->clear();
  if (c.merchant != nullptr) return FillMerchantRows(c);
  return c.partner >= 0 ? FillPeerStallRows(c) : FillStallRows(c);
}

void TradeAtPlayerStall(TradeContext& c, const TradeAction& action) {
  if (c.merchant != nullptr) {
    if (action.kind == 1) TradeOneLine(c, action);
    return;
  }
  // Slot 0 is a valid partner; only a negative number means that no other stall is being browsed.
  if (c.partner >= 0) {
    BuyAtPeerStall(c, action);
    return;
  }
  TradeAtOwnStall(c, action);
}

}  // namespace game
