/*
 * Counts, pays and receives money held as coin stacks in the inventory slots, and writes sums as
 * Spanish text. Paying and receiving share one path: CountMoney adds up the coins, a copy of the
 * inventory is emptied of them, PutCoins fills the copy with the new total, and only a copy that
 * passes its check replaces the real inventory. A payment or gift that fails therefore leaves the
 * slots as they were. Coin ids and the ratio come from the price book's rules.
 */
#include "economy/money.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "content/items/item_registry.h"
#include "economy/hunts.h"
#include "economy/prices.h"
#include "player/inventory.h"
#include "player/item_delivery.h"

namespace game {

namespace {

// One add hands the inventory at most this many coins at a time.
constexpr uint64_t kCoinBatch = 60000;

// A coin's item id and its worth in copper. Tables of these must run from gold down to copper,
// because each step works on the remainder the larger coin left.
struct Denomination {
  uint16_t id;
  uint64_t unit;
};

// "A y B", "A, B y C".
std::string JoinMoneyParts(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " y " : ", ";
    text += parts[i];
  }
  return text;
}

// Frees the coin slots so that the re-sorted coins can use them. The old total must be counted
// first, as it cannot be recovered afterwards.
void EmptyCoinSlots(Inventory& inventory, const PriceBook& book) {
  for (ItemStack& slot : inventory.slots)
    if (book.rules.IsCoin(slot.id)) slot.Clear();
}

uint64_t PutBookCoins(Inventory& inventory, uint64_t amount, const PriceBook& book, const ItemRegistry& items) {
  return PutCoins(inventory, amount, book.rules.coinRatio, book.rules.copperCoin, book.rules.silverCoin,
                  book.rules.goldCoin, items);
}

}  // namespace

uint64_t CountMoney(const Inventory& inventory, uint32_t coinRatio, uint16_t copperId, uint16_t silverId,
                    uint16_t goldId) {
  // Widened to 64 bits so the products below cannot wrap: 60000 gold at ratio 10000 is already
  // 6,000,000,000,000 copper.
  const uint64_t ratio = coinRatio;
  uint64_t total = 0;
  for (const ItemStack& slot : inventory.slots) {
    if (slot.id == kNoItem || slot.count == 0) continue;
    if (slot.id == copperId)
      total += slot.count;
    else if (slot.id == silverId)
      total += slot.count * ratio;
    else if (slot.id == goldId)
      total += slot.count * ratio * ratio;
  }
  return total;
}

uint64_t CountMoney(const Inventory& inventory, const PriceBook& book) {
  return CountMoney(inventory, book.rules.coinRatio, book.rules.copperCoin, book.rules.silverCoin, book.rules.goldCoin);
}

// Greedy split: with ratio 100, 12345 copper becomes 1 gold, 23 silver and 45 copper. Coins that
// do fit stay in the inventory even when others do not, so a caller wanting all or nothing passes
// a copy.
uint64_t PutCoins(Inventory& inventory, uint64_t amount, uint32_t coinRatio, uint16_t copperId, uint16_t silverId,
                  uint16_t goldId, const ItemRegistry& items) {
  const uint64_t ratio = coinRatio;
  const Denomination order[3] = {{goldId, ratio * ratio}, {silverId, ratio}, {copperId, 1}};
  uint64_t remaining = amount;
  uint64_t unplaced = 0;
  for (const Denomination& d : order) {
    // A coin that does not exist leaves its share to the next smaller one.
    if (d.id == kNoCoin || d.unit == 0) continue;
    uint64_t n = remaining / d.unit;
    remaining %= d.unit;
    while (n > 0) {
      const auto batch = static_cast<uint32_t>(std::min(n, kCoinBatch));
      const uint32_t left = AddItem(inventory, d.id, batch, items);
      // AddItem returns how many did not fit, so `n` drops by those placed. A full bag ends this
      // coin and its rest is not retried in smaller ones: 5 silver with room for 3 at ratio 100
      // leaves 200 copper unplaced.
      n -= batch - left;
      if (left > 0) {
        unplaced += n * d.unit;
        break;
      }
    }
  }
  // `remaining` is above 0 here only when there is no copper coin to take the last remainder.
  return remaining + unplaced;
}

bool TryPay(Inventory& inventory, uint64_t amount, const PriceBook& book, const ItemRegistry& items) {
  const uint64_t total = CountMoney(inventory, book);
  if (total < amount) return false;
  Inventory copy = inventory;
  EmptyCoinSlots(copy, book);
  // Having enough money is not sufficient: change for one gold coin may need both a silver and a
  // copper slot. Failing here discards only the copy.
  if (PutBookCoins(copy, total - amount, book, items) != 0) return false;
  inventory = std::move(copy);
  return true;
}

uint64_t ReceiveMoney(Inventory& inventory, uint64_t amount, const PriceBook& book, const ItemRegistry& items) {
  const uint64_t total = CountMoney(inventory, book);
  // A sum past the counter's range could not be told apart from a small
  // one: such a gift does not arrive at all.
  if (amount > std::numeric_limits<uint64_t>::max() - total) return amount;
  Inventory copy = inventory;
  EmptyCoinSlots(copy, book);
  const uint64_t left = PutBookCoins(copy, total + amount, book, items);
  // More left over than was given means old coins would be lost too: a purse of 3 receiving 5 with
  // 6 left over. The copy is dropped and the whole gift counts as not arrived.
  if (left > amount) return amount;
  inventory = std::move(copy);
  return left;
}

void ReceiveMoneyOrDrop(const ItemDeliveryContext& delivery, uint64_t amount, const PriceBook& book) {
  uint64_t left = ReceiveMoney(*delivery.inventory, amount, book, *delivery.items);
  const uint64_t ratio = book.rules.coinRatio;
  const Denomination order[3] = {
      {book.rules.goldCoin, ratio * ratio}, {book.rules.silverCoin, ratio}, {book.rules.copperCoin, 1}};
  for (const Denomination& d : order) {
    // As when paying: a coin that does not exist leaves its share to the
    // next smaller one.
    if (d.id == kNoCoin || d.unit == 0) continue;
    // Batches keep the count within 32 bits however large the sum is.
    for (uint64_t n = left / d.unit; n > 0;) {
      const auto batch = static_cast<uint32_t>(std::min(n, kCoinBatch));
      GiveItemOrDrop(delivery, d.id, batch);
      n -= batch;
    }
    left %= d.unit;
  }
}

std::string MoneyText(uint64_t amount, uint32_t coinRatio) {
  // A ratio of 0 is treated as 1 to keep the divisions defined.
  const uint64_t r = std::max<uint32_t>(coinRatio, 1);
  const uint64_t rr = r * r;
  const uint64_t rest = amount % rr;
  std::vector<std::string> parts;
  if (amount >= rr) parts.push_back(std::to_string(amount / rr) + " de oro");
  if (rest >= r) parts.push_back(std::to_string(rest / r) + " de plata");
  const uint64_t copper = amount % r;
  // Zero parts are left out, so 10005 at ratio 100 reads "1 de oro y 5 de cobre"; copper is
  // written at zero only when nothing else was.
  if (copper != 0 || parts.empty()) parts.push_back(std::to_string(copper) + " de cobre");
  return JoinMoneyParts(parts);
}

std::string FormatCoins(const BountyRules& rules, const ItemRegistry& items, int32_t level) {
  const HuntPayout pay = HuntReward(level, rules);
  std::vector<std::string> parts;
  if (pay.gold != 0) parts.push_back(std::to_string(pay.gold) + " de oro");
  if (pay.silver != 0) parts.push_back(std::to_string(pay.silver) + " de plata");
  if (pay.copper != 0) parts.push_back(std::to_string(pay.copper) + " de cobre");
  std::string text = parts.empty() ? std::string("nada") : JoinMoneyParts(parts);
  if (const ItemDef* def = pay.item != kNoItem ? items.Get(pay.item) : nullptr)
    text += " · " + def->name + " x" + std::to_string(pay.count);
  return text;
}

std::string ItemNameWithLevel(const ItemDef* definition, uint8_t level) {
  if (definition == nullptr) return "???";
  if (level == 0) return definition->name;
  return definition->name + " +" + std::to_string(level);
}

}  // namespace game
