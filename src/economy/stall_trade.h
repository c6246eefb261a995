#pragma once

// Trading at the hero's own stall through the trade panel: the rows of its
// two tabs (what is on sale, what he could put up), the price steps, putting
// a stack up and taking an offer down, and a villager buying one item.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/items/item_stack.h"
#include "economy/stall_rules.h"

namespace game {

struct ItemRegistry;
struct RarityRules;
struct PriceBook;
struct PlayerCounters;
struct TradePanel;
struct TradeRow;

// One offer of a stall: the whole stack put up and the price of one item.
struct StallListing {
  ItemStack stack;
  uint64_t price = 0;  // copper
};

// The panel's tabs at the own stall: what is on sale (taken down with
// "Quitar") and the bags (put up with "Poner").
inline constexpr uint8_t kStallTabOnSale = 0;
inline constexpr uint8_t kStallTabPutUp = 1;

struct StallTradeContext {
  Inventory* inventory = nullptr;
  const ItemRegistry* items = nullptr;
  const PriceBook* prices = nullptr;
  const StallRules* rules = nullptr;
  std::vector<StallListing>* listings = nullptr;
  float* markup = nullptr;
  bool* changed = nullptr;        // the offers changed since they were last announced
  std::string* status = nullptr;  // the panel's status line
  // The panel and its rows; entry i of rowSource is the inventory slot or
  // the offer that row i shows.
  TradePanel* panel = nullptr;
  std::vector<TradeRow>* rows = nullptr;
  std::vector<uint32_t>* rowSource = nullptr;
  PlayerCounters* counters = nullptr;
  std::function<void(std::string&&)> message;  // a HUD message
  std::function<void()> playSale;              // item_pickup at 0.8
};

// One click of the trade panel, as the economy reads it.
struct StallTradeAction {
  uint8_t clicked = 0;
  uint8_t firstTab = 0;  // 1: the "Poner" side
  uint32_t row = 0;
  uint8_t all = 0;
  int32_t markupSteps = 0;
};

// The rarity's name and the affix lines of a stack, joined by " · ";
// empty for a plain item.
std::string MerchantRowLabel(const ItemRegistry& items, const RarityRules* rarity, const ItemStack& stack);

// Fills the panel's labels and the rows of its current tab for the own
// stall; returns the title.
std::string DrawMerchantPanel(StallTradeContext& context);

// Carries out one action at the own stall.
void TradeAtPlayerStall(StallTradeContext& context, const StallTradeAction& action);

// A villager buys one item of offer `listingIndex`.
void VillagerBuysItem(StallTradeContext& context, size_t listingIndex);

}  // namespace game
