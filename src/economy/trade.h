#pragma once

// The trade panel's economy side, for both kinds of trade it shows: a
// merchant counter (sell from the bags, buy from its stock) and the hero's
// own stall (put stacks up, take them down, step the price). Each frame the
// panel's rows are filled here; a click comes back as a trade action.

#include <cstdint>
#include <string>
#include <vector>

#include "content/items/item_stack.h"
#include "economy/feedback.h"
#include "economy/merchants.h"
#include "economy/stall_rules.h"
#include "screens/trade_panel.h"

namespace game {

struct ItemRegistry;
struct RarityRules;
struct PriceBook;
struct PlayerCounters;
struct ItemDeliveryContext;

// One offer of a stall: the whole stack put up and the price of one item.
struct StallListing {
  ItemStack stack;
  uint64_t price = 0;  // copper
};

// A purchase at another player's stall: paid at once, waiting for the
// seller's answer. The stack is the one item bought.
struct PendingPurchase {
  uint8_t seller = 0;   // the seller's LAN slot
  uint8_t listing = 0;  // the offer's index on the seller's stall
  uint64_t price = 0;   // copper, as paid
  ItemStack stack;
  bool requested = false;  // the request has gone out to the seller
};

// The panel's tabs at the own stall: what is on sale (taken down with
// "Quitar") and the bags (put up with "Poner").
inline constexpr uint8_t kStallTabOnSale = 0;
inline constexpr uint8_t kStallTabPutUp = 1;
// At a merchant: "Vender" from the bags, "Comprar" from the stock.
inline constexpr uint8_t kMerchantTabSell = 0;
inline constexpr uint8_t kMerchantTabBuy = 1;

struct TradeContext {
  Inventory* inventory = nullptr;
  const ItemRegistry* items = nullptr;
  const PriceBook* prices = nullptr;
  PlayerCounters* counters = nullptr;
  EconomyFeedback* feedback = nullptr;
  std::string* status = nullptr;  // the panel's status line
  // The panel and its rows; entry i of rowSource is the inventory slot, the
  // stock line or the offer that row i shows.
  TradePanel* panel = nullptr;
  std::vector<TradeRow>* rows = nullptr;
  std::vector<uint32_t>* rowSource = nullptr;
  // A merchant counter's stock; null at the own stall.
  const MerchantStockContext* merchant = nullptr;
  // The own stall.
  const StallRules* rules = nullptr;
  std::vector<StallListing>* listings = nullptr;
  float* markup = nullptr;
  bool* changed = nullptr;  // the offers changed since they were last announced
  // Another player's stall being browsed: its LAN slot (-1 none), its
  // offers as last announced, and the purchases waiting for an answer.
  int32_t partner = -1;
  const std::vector<StallListing>* partnerListings = nullptr;
  std::vector<PendingPurchase>* pending = nullptr;
  // Where coins and goods that do not fit in the bags go: the ground at
  // the hero's feet.
  const ItemDeliveryContext* delivery = nullptr;
};

// The rarity's name and the affix lines of a stack, joined by " · ";
// empty for a plain item.
std::string MerchantRowLabel(const ItemRegistry& items, const RarityRules* rarity, const ItemStack& stack);

// Sets the panel's status line, when there is one.
void SetTradeStatus(TradeContext& context, const char* text);

// A row for a stack at that price text.
TradeRow StackRow(const TradeContext& context, const ItemStack& stack, std::string price, uint32_t count, bool enabled);

// Fills the panel's labels and the rows of its current tab; returns the
// title.
std::string DrawMerchantPanel(TradeContext& context);

// Carries out one action of the panel.
void TradeAtPlayerStall(TradeContext& context, const TradeAction& action);

// The merchant side (merchant_trade.cpp).
std::string FillMerchantRows(TradeContext& context);
void TradeOneLine(TradeContext& context, const TradeAction& action);

// The own stall (stall_trade.cpp).
std::string FillStallRows(TradeContext& context);
void TradeAtOwnStall(TradeContext& context, const TradeAction& action);
// A villager buys one item of offer `listingIndex`.
void VillagerBuysItem(TradeContext& context, size_t listingIndex);
// The highest price an offer may ask: prices travel to the other players
// in 32 bits.
inline constexpr uint64_t kHighestStallPrice = 0xFFFFFFFFu;

// Another player's stall (peer_stall_trade.cpp): its rows, and buying one
// item of an offer.
std::string FillPeerStallRows(TradeContext& context);
void BuyAtPeerStall(TradeContext& context, const TradeAction& action);

// The results a stall request is answered with.
inline constexpr uint8_t kStallSold = 1;
inline constexpr uint8_t kStallRefused = 2;

// Another player asks for one item of the own offer `listing` at `price`:
// sold only while the stall is open and that offer still holds the item
// (id, level and rarity) at that price. Returns kStallSold or
// kStallRefused.
uint8_t SellToPlayer(TradeContext& context, bool stallOpen, uint8_t buyer, uint8_t listing, uint64_t price,
                     const ItemStack& item);

// The seller's answer to one of the own purchases. It acts only on the
// first pending purchase with that seller, offer and price (false when
// there is none): sold, the item comes; refused, the money goes back.
bool TakeStallAnswer(TradeContext& context, uint8_t seller, uint8_t listing, uint64_t price, uint8_t result);

// The money of every pending purchase whose seller is no longer there
// (`sellerHere` false for its slot) goes back; returns how many.
size_t RefundPurchasesOfGoneSellers(TradeContext& context, const bool sellerHere[8]);

}  // namespace game
