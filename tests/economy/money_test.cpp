/*
 * Checks that counting, paying and receiving treat the coins in the bags as one sum of value. Each
 * test builds a registry and a price book that agree on the coin ids, lays out slots by hand,
 * makes the call and looks at what is held. A payment or a gift re-sorts the purse into the fewest
 * coins, so success depends on room as well as on the amount. A search through all coin counts
 * serves as the reference for random purses.
 */
#include "economy/money.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "economy/prices.h"
#include "player/inventory.h"

namespace game {
namespace {

// A registry with the coins (99 to a slot) and one other thing, and a book
// that knows them.
struct Purse {
  ItemRegistry items;
  PriceBook book;
  uint16_t copper = kNoCoin, silver = kNoCoin, gold = kNoCoin, stone = kNoCoin;
  // A coin that is left out keeps kNoCoin both here and in the book, which is how the tests stand
  // for a game without it. The book is filled last because the ids come from Add.
  explicit Purse(bool withCopper = true, bool withSilver = true, bool withGold = true) {
    stone = Add("stone");
    if (withCopper) copper = Add("copper_coin");
    if (withSilver) silver = Add("silver_coin");
    if (withGold) gold = Add("gold_coin");
    book.rules.copperCoin = copper;
    book.rules.silverCoin = silver;
    book.rules.goldCoin = gold;
  }
  uint16_t Add(const char* id) {
    ItemDef def;
    def.id = id;
    def.name = id;
    return items.Add(std::move(def));
  }
  uint32_t Held(const Inventory& inventory, uint16_t id) const {
    uint32_t n = 0;
    for (const ItemStack& s : inventory.slots)
      if (s.id == id) n += s.count;
    return n;
  }
};

void Put(Inventory& inventory, uint32_t slot, uint16_t id, uint16_t count) {
  inventory.slots[slot].id = id;
  inventory.slots[slot].count = count;
}

// Every main slot but the listed ones holds stones.
void FillMainWithStones(Inventory& inventory, uint16_t stone, std::vector<uint32_t> keepFree) {
  // Only the main slots are filled. The backpack and pouch slots stay empty, yet the tests below
  // count on no coins being put there.
  for (uint32_t i = 0; i < kMainSlots; ++i) {
    bool free = false;
    for (uint32_t k : keepFree) free = free || k == i;
    if (!free) Put(inventory, i, stone, 64);
  }
}

TEST(MoneyText, ReadsGoldSilverAndCopper) {
  struct Case {
    uint64_t amount;
    uint32_t ratio;
    const char* text;
  };
  // The ratio holds twice, copper to silver and silver to gold: with 2, 7 is 4 + 2 + 1, one of
  // each. Zero parts are left out, except that an amount of 0 reads as 0 copper. The last row is
  // the largest 64-bit amount.
  const Case kCases[] = {
      {12345, 100, "1 de oro, 23 de plata y 45 de cobre"},
      {10005, 100, "1 de oro y 5 de cobre"},
      {100, 100, "1 de plata"},
      {0, 100, "0 de cobre"},
      {99, 100, "99 de cobre"},
      {10000, 100, "1 de oro"},
      {10100, 100, "1 de oro y 1 de plata"},
      {250, 100, "2 de plata y 50 de cobre"},
      {1234567, 100, "123 de oro, 45 de plata y 67 de cobre"},
      {7, 2, "1 de oro, 1 de plata y 1 de cobre"},
      {18446744073709551615u, 10000, "184467440737 de oro, 955 de plata y 1615 de cobre"},
  };
  for (const Case& c : kCases) EXPECT_EQ(MoneyText(c.amount, c.ratio), c.text) << c.amount;
}

TEST(CountMoney, CountsCoinsInEveryBagButNotWhatIsWorn) {
  Purse p;
  Inventory inv;
  Put(inv, 0, p.copper, 7);
  Put(inv, 35, p.silver, 3);
  Put(inv, 50, p.gold, 2);     // backpack
  Put(inv, 116, p.copper, 1);  // pouch
  Put(inv, 4, p.stone, 50);
  Put(inv, 5, p.gold, 0);  // an emptied slot
  inv.equipment[0].id = p.gold;
  inv.equipment[0].count = 9;
  EXPECT_EQ(CountMoney(inv, p.book), 7u + 300u + 20000u + 1u);
  EXPECT_EQ(CountMoney(inv, 10, p.copper, p.silver, p.gold), 7u + 30u + 200u + 1u);
}

TEST(Paying, ReSortsTheCoinsIntoTheFewest) {
  Purse p;
  Inventory inv;
  Put(inv, 3, p.copper, 99);
  Put(inv, 9, p.copper, 99);
  Put(inv, 20, p.copper, 52);
  Put(inv, 1, p.stone, 5);
  // 250 - 10 = 240 is laid out again as 2 silver and 40 copper; taking ten coins off a stack would
  // have left 240 copper.
  ASSERT_TRUE(TryPay(inv, 10, p.book, p.items));
  EXPECT_EQ(p.Held(inv, p.silver), 2u);
  EXPECT_EQ(p.Held(inv, p.copper), 40u);
  EXPECT_EQ(inv.slots[1].id, p.stone);
  EXPECT_EQ(inv.slots[1].count, 5);
  EXPECT_EQ(CountMoney(inv, p.book), 240u);
}

TEST(Paying, AllTheMoneyEmptiesEveryCoinSlot) {
  Purse p;
  Inventory inv;
  Put(inv, 0, p.gold, 1);
  Put(inv, 40, p.silver, 2);  // the backpack is not worn, yet its coins count
  Put(inv, 35, p.copper, 3);
  ASSERT_TRUE(TryPay(inv, 10203, p.book, p.items));
  for (const ItemStack& s : inv.slots) EXPECT_TRUE(s.IsEmpty());
}

TEST(Paying, ShortOfMoneyTakesNothing) {
  Purse p;
  Inventory inv;
  Put(inv, 7, p.copper, 50);
  Put(inv, 8, p.copper, 49);
  EXPECT_FALSE(TryPay(inv, 100, p.book, p.items));
  EXPECT_EQ(inv.slots[7].count, 50);
  EXPECT_EQ(inv.slots[8].count, 49);
}

TEST(Paying, ChangeThatDoesNotFitLeavesTheGoldCoin) {
  Purse p;
  Inventory inv;
  FillMainWithStones(inv, p.stone, {12});
  Put(inv, 12, p.gold, 1);
  // 9999 would remain, 99 silver and 99 copper in two slots, and the spent gold coin frees only
  // slot 12.
  EXPECT_FALSE(TryPay(inv, 1, p.book, p.items));
  EXPECT_EQ(inv.slots[12].id, p.gold);
  EXPECT_EQ(inv.slots[12].count, 1);
  // One more free slot is room for 99 silver and 99 copper.
  inv.slots[30].Clear();
  ASSERT_TRUE(TryPay(inv, 1, p.book, p.items));
  EXPECT_EQ(p.Held(inv, p.gold), 0u);
  EXPECT_EQ(p.Held(inv, p.silver), 99u);
  EXPECT_EQ(p.Held(inv, p.copper), 99u);
}

TEST(MissingCoins, WithoutGoldAmountsArePaidInSilverAndCopper) {
  Purse p(true, true, false);
  Inventory inv;
  EXPECT_EQ(ReceiveMoney(inv, 12345, p.book, p.items), 0u);
  EXPECT_EQ(p.Held(inv, p.silver), 123u);
  EXPECT_EQ(p.Held(inv, p.copper), 45u);
  ASSERT_TRUE(TryPay(inv, 10001, p.book, p.items));
  EXPECT_EQ(p.Held(inv, p.silver), 23u);
  EXPECT_EQ(p.Held(inv, p.copper), 44u);
}

TEST(MissingCoins, WithoutCopperTheRemainderIsNotReceived) {
  Purse p(false, true, true);
  Inventory inv;
  // Silver is the smallest coin here, so 45 of the 12345 has no coin and comes back.
  EXPECT_EQ(ReceiveMoney(inv, 12345, p.book, p.items), 45u);
  EXPECT_EQ(p.Held(inv, p.gold), 1u);
  EXPECT_EQ(p.Held(inv, p.silver), 23u);
  EXPECT_EQ(CountMoney(inv, p.book), 12300u);
  // Paying an amount that leaves change below a silver cannot give it.
  EXPECT_FALSE(TryPay(inv, 50, p.book, p.items));
  EXPECT_TRUE(TryPay(inv, 300, p.book, p.items));
  EXPECT_EQ(CountMoney(inv, p.book), 12000u);
}

TEST(Receiving, WhatDoesNotFitIsReturnedAndTheRestKept) {
  Purse p;
  Inventory inv;
  FillMainWithStones(inv, p.stone, {17});
  // 50307 is 5 gold, 3 silver and 7 copper. The most valuable coins are placed first, so the one
  // free slot takes the gold and 307 comes back.
  EXPECT_EQ(ReceiveMoney(inv, 50307, p.book, p.items), 307u);
  EXPECT_EQ(inv.slots[17].id, p.gold);
  EXPECT_EQ(inv.slots[17].count, 5);
  EXPECT_EQ(CountMoney(inv, p.book), 50000u);
}

TEST(Receiving, NothingChangesWhenReSortingWouldLoseMoreThanTheGift) {
  // Silver one to a slot: 250 copper in one slot would need three slots as
  // silver and copper, and only one is there.
  Purse p;
  p.items.items[p.silver].maxStack = 1;
  p.items.items[p.copper].maxStack = 999;
  Inventory inv;
  FillMainWithStones(inv, p.stone, {});
  Put(inv, 0, p.copper, 250);
  // 260 would be 2 silver and 60 copper, three slots. With slot 0 alone, re-sorting would keep one
  // silver, 100, of the 250 already held, so the whole gift is turned down.
  EXPECT_EQ(ReceiveMoney(inv, 10, p.book, p.items), 10u);
  EXPECT_EQ(inv.slots[0].id, p.copper);
  EXPECT_EQ(inv.slots[0].count, 250);
}

TEST(Receiving, AGiftPastTheCounterDoesNotArrive) {
  Purse p;
  Inventory inv;
  Put(inv, 0, p.copper, 1);
  const uint64_t most = std::numeric_limits<uint64_t>::max();
  // One copper is held, so adding the largest 64-bit value would wrap to 0. The gift is refused
  // whole.
  EXPECT_EQ(ReceiveMoney(inv, most, p.book, p.items), most);
  EXPECT_EQ(inv.slots[0].count, 1);
}

TEST(PutCoins, HandsOverLargeCountsInBatches) {
  Purse p(true, false, false);
  p.items.items[p.copper].maxStack = 60000;
  Inventory inv;
  // 150000 is more than a 16-bit slot count can hold (65535), so it arrives as 60000, 60000 and
  // 30000. With silver and gold as kNoCoin all of the value falls to copper.
  EXPECT_EQ(PutCoins(inv, 150000, 100, p.copper, kNoCoin, kNoCoin, p.items), 0u);
  EXPECT_EQ(inv.slots[0].count, 60000);
  EXPECT_EQ(inv.slots[1].count, 60000);
  EXPECT_EQ(inv.slots[2].count, 30000);
  // An id the registry does not know takes nothing.
  EXPECT_EQ(PutCoins(inv, 205, 100, 900, 901, 902, p.items), 205u);
}

// The fewest coins worth `value`, found by trying every count of gold and
// silver.
struct Coins {
  uint64_t gold = 0, silver = 0, copper = 0;
};
// Starts from all copper and keeps any split with fewer coins: 250 at ratio 100 ends at 2 silver
// and 50 copper, 52 coins.
Coins FewestCoins(uint64_t value, uint64_t r) {
  Coins best{0, 0, value};
  for (uint64_t g = 0; g * r * r <= value; ++g)
    for (uint64_t s = 0; g * r * r + s * r <= value; ++s) {
      const uint64_t c = value - g * r * r - s * r;
      if (g + s + c < best.gold + best.silver + best.copper) best = {g, s, c};
    }
  return best;
}

// Rounds up at 99 coins to a slot: 0 needs none, 99 one, 100 two.
uint64_t SlotsFor(uint64_t coins) { return (coins + 98) / 99; }

// Random purses in a crowded bag: paying either fails and changes nothing,
// or leaves exactly the fewest coins for what remains, the stones untouched.
// Receiving keeps the value: what arrived plus what came back is the gift.
TEST(MoneyOracle, PayingAndReceivingAgreeWithBruteForce) {
  std::mt19937 rng(1234);
  uint32_t outcomes[4] = {};  // short, no room for change, paid, received in part
  for (uint32_t ratio : {3u, 10u, 100u}) {
    Purse p;
    p.book.rules.coinRatio = ratio;
    const uint64_t top = ratio == 3 ? 300 : ratio == 10 ? 5000 : 200000;
    for (int round = 0; round < 150; ++round) {
      Inventory inv;
      uint64_t freeSlots = 0;
      for (uint32_t i = 0; i < kMainSlots; ++i) {
        const uint32_t roll = rng() % 100;
        if (roll < 85) {
          Put(inv, i, p.stone, 1 + rng() % 64);
        } else if (roll < 95) {
          ++freeSlots;
        } else {
          const uint16_t coin = roll == 95 ? p.gold : roll < 98 ? p.silver : p.copper;
          const auto count = static_cast<uint16_t>(1 + rng() % (coin == p.gold ? (ratio == 100 ? 3 : 20) : 99));
          Put(inv, i, coin, count);
          // A coin slot counts as free because a payment lifts every coin before it lays out the
          // rest.
          ++freeSlots;
        }
      }
      const uint64_t total = CountMoney(inv, p.book);
      // Runs from 0 to about a quarter over the total, so some amounts cannot be met; the + 2
      // keeps the divisor above zero for an empty purse.
      const uint64_t amount = rng() % (total + total / 4 + 2);
      const Inventory before = inv;

      const bool paid = TryPay(inv, amount, p.book, p.items);
      bool expectPaid = total >= amount;
      if (expectPaid) {
        const Coins rest = FewestCoins(total - amount, ratio);
        expectPaid = SlotsFor(rest.gold) + SlotsFor(rest.silver) + SlotsFor(rest.copper) <= freeSlots;
        if (expectPaid) {
          EXPECT_EQ(p.Held(inv, p.gold), rest.gold);
          EXPECT_EQ(p.Held(inv, p.silver), rest.silver);
          EXPECT_EQ(p.Held(inv, p.copper), rest.copper);
        }
      }
      ASSERT_EQ(paid, expectPaid) << ratio << " " << total << " " << amount;
      // 0 when the money is short, 2 when paid, 1 when there was enough but no room for the
      // change.
      ++outcomes[total < amount ? 0 : paid ? 2 : 1];
      // Stones must survive every outcome. The other slots are compared only after a refusal,
      // since a payment may move coins.
      for (uint32_t i = 0; i < kInventorySlots; ++i) {
        if (before.slots[i].id == p.stone) {
          EXPECT_EQ(inv.slots[i].count, before.slots[i].count);
        } else if (!paid) {
          EXPECT_TRUE(ItemStack::SameKind(inv.slots[i], before.slots[i]));
          EXPECT_EQ(inv.slots[i].count, before.slots[i].count);
        }
      }

      const uint64_t held = CountMoney(inv, p.book);
      const uint64_t gift = rng() % top;
      const uint64_t back = ReceiveMoney(inv, gift, p.book, p.items);
      ASSERT_LE(back, gift);
      EXPECT_EQ(CountMoney(inv, p.book) + back, held + gift);
      if (back > 0 && back < gift) ++outcomes[3];
    }
  }
  // Each outcome must have come up at least once over the three ratios, or its checks would have
  // proved nothing.
  for (uint32_t n : outcomes) EXPECT_GT(n, 0u);
}

TEST(ItemNames, CarryTheUpgradeLevel) {
  ItemDef def;
  def.name = "Espada de hierro";
  EXPECT_EQ(ItemNameWithLevel(&def, 0), "Espada de hierro");
  EXPECT_EQ(ItemNameWithLevel(&def, 3), "Espada de hierro +3");
  EXPECT_EQ(ItemNameWithLevel(&def, 255), "Espada de hierro +255");
  // Without a definition the level is dropped as well.
  EXPECT_EQ(ItemNameWithLevel(nullptr, 2), "???");
}

}  // namespace
}  // namespace game
