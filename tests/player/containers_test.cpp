/*
 * Checks how opening a container yields its slot list, first-time chest loot and, in a shared
 * game, a lock or a request to the host. ChestFixture builds a flat world and wires the loot
 * context to its own members. The tests then set up a chest or a LAN role, call OpenContainer and
 * read back the slots, the looted cells or the bytes sent. Slots and loot marks live in the
 * world's placed objects, so the order of opens within a test matters.
 */
#include "player/containers.h"

#include <gtest/gtest.h>

#include "player_items.h"
#include "world/keys.h"
#include "world/world.h"
#include "world/world_fixture.h"

namespace {

using namespace testitems;

struct ChestFixture {
  std::unique_ptr<game::World> world = game::test::MakeFlatWorld(1);
  game::test::RecordingDevice device;
  game::ItemRegistry items = Registry();
  game::ChestLootRules rules;
  uint32_t random = 99;
  game::ChestLootContext loot;
  game::ContainerLan lan;
  game::OpenContainerState state;
  ChestFixture() {
    game::LevelTier tier;
    tier.maxLevel = 500;
    // The tests expect exactly 2 items from this entry. The second table copies it with gem in
    // place of ore, so the kind of item found tells which table was used.
    tier.items.push_back({kOre, 2, 2, 1.0f});
    rules.tables["ruin"] = {tier};
    game::LevelTier wet = tier;
    wet.items[0].item = kGem;
    rules.tables["shipwreck"] = {wet};
    // The context holds raw pointers to members of this same fixture, so a copied or moved fixture
    // would still point at the old one.
    loot.world = world.get();
    loot.rules = &rules;
    loot.items = &items;
    loot.randomState = &random;
  }
  // A generated chest: written into the column without going through the edit log.
  void GeneratedChest(int x, int y, int z) {
    game::Column* c = world->ColumnAt(game::ColumnOf(x), game::ColumnOf(z));
    // Sections are 32 blocks high: y 62 falls in section 1 (62 >> 5) at local height 30 (62 & 31).
    c->sections[y >> 5].grid->Set(game::LocalOf(x), y & 31, game::LocalOf(z), game::block::kChest);
  }
  uint32_t Count(int x, int y, int z) {
    uint32_t n = 0;
    // A cell with no list counts as 0, the same as a list of empty slots.
    if (const auto* list = game::World::ContainerItemsAt(world->placed.objects, x, y, z))
      for (const auto& s : *list) n += s.IsEmpty() ? 0 : s.count;
    return n;
  }
};

TEST(Containers, ListsGrowButNeverShrink) {
  game::ObjectIndex objects;
  EXPECT_EQ(game::ContainerAt(objects, 1, 2, 3).size(), 27u);
  objects.containers[game::MakeCellKey(4, 5, 6)].resize(30);
  EXPECT_EQ(game::ContainerAt(objects, 4, 5, 6).size(), 30u);
  // A list shorter than 27 is filled up to 27 on access, while the 30 above is left as it was.
  objects.containers[game::MakeCellKey(7, 8, 9)].resize(5);
  EXPECT_EQ(game::ContainerAt(objects, 7, 8, 9).size(), 27u);
  EXPECT_EQ(game::ContainerWithSlotsAt(objects, 7, 8, 9, 40).size(), 40u);
}

TEST(Containers, AGeneratedChestGetsLootOnceAndAPlacedOneNever) {
  ChestFixture f;
  f.GeneratedChest(3, 62, 3);
  ASSERT_TRUE(game::OpenContainer(f.loot, f.lan, f.state, {3, 62, 3}, 27, "Cofre"));
  EXPECT_EQ(f.Count(3, 62, 3), 2u);
  EXPECT_TRUE(f.state.open);
  EXPECT_EQ(f.state.title, "Cofre");
  // Emptied and opened again: no second roll.
  game::ContainerAt(f.world->placed.objects, 3, 62, 3).assign(27, game::ItemStack{});
  game::OpenContainer(f.loot, f.lan, f.state, {3, 62, 3}, 27, "Cofre");
  EXPECT_EQ(f.Count(3, 62, 3), 0u);
  // Placed by the player: never any loot.
  f.world->EditBlock(6, 65, 6, game::block::kChest, f.device);
  game::OpenContainer(f.loot, f.lan, f.state, {6, 65, 6}, 27, "Cofre");
  EXPECT_EQ(f.Count(6, 65, 6), 0u);
  // Water above: the underwater table.
  f.GeneratedChest(9, 62, 9);
  f.world->EditBlock(9, 63, 9, game::block::kWater, f.device);
  game::OpenContainer(f.loot, f.lan, f.state, {9, 62, 9}, 27, "Cofre");
  const auto* wet = game::World::ContainerItemsAt(f.world->placed.objects, 9, 62, 9);
  ASSERT_NE(wet, nullptr);
  uint32_t gems = 0;
  // Only gems are summed, so ore from the "ruin" table would leave this at 0.
  for (const auto& s : *wet) gems += s.id == kGem ? s.count : 0;
  EXPECT_EQ(gems, 2u);
}

TEST(Containers, AChestFoundHoldingItemsIsMarkedWithoutLoot) {
  ChestFixture f;
  f.GeneratedChest(3, 62, 3);
  // A roll would add 2 ore to this single stone, so a total of 1 shows that none took place.
  game::ContainerAt(f.world->placed.objects, 3, 62, 3)[5] = Stack(kStone, 1);
  game::OpenContainer(f.loot, f.lan, f.state, {3, 62, 3}, 27, "Cofre");
  EXPECT_EQ(f.Count(3, 62, 3), 1u);
  EXPECT_EQ(f.world->placed.objects.looted.count(game::MakeCellKey(3, 62, 3)), 1u);
  // A crypt (the site says skip): no loot and not marked.
  f.GeneratedChest(12, 62, 12);
  f.loot.site = [](const game::Vector3i&, game::ChestLootSite& site) {
    site.skip = true;
    return true;
  };
  game::OpenContainer(f.loot, f.lan, f.state, {12, 62, 12}, 27, "Cofre");
  EXPECT_EQ(f.Count(12, 62, 12), 0u);
  EXPECT_EQ(f.world->placed.objects.looted.count(game::MakeCellKey(12, 62, 12)), 0u);
}

TEST(Containers, LanHostLocksAndGuestAsks) {
  ChestFixture f;
  std::unordered_map<uint64_t, uint8_t> users;
  std::vector<std::string> refused;
  f.lan.role = game::LanRole::Host;
  f.lan.ownSlot = 0;
  f.lan.users = &users;
  f.lan.refuse = [&](const char* m) { refused.push_back(m); };
  // The value is the slot of the player using the cell. Slot 2 is not the host's own slot 0, so
  // the open is refused with a message.
  users[game::MakeCellKey(3, 65, 3)] = 2;
  EXPECT_FALSE(game::OpenContainer(f.loot, f.lan, f.state, {3, 65, 3}, 27, "Cofre"));
  EXPECT_EQ(refused, (std::vector<std::string>{"Lo está usando otro jugador"}));
  EXPECT_TRUE(game::OpenContainer(f.loot, f.lan, f.state, {4, 65, 4}, 27, "Cofre"));
  EXPECT_EQ(users[game::MakeCellKey(4, 65, 4)], 0);

  ChestFixture g;
  game::PendingContainerOpen pending;
  std::vector<uint8_t> sent;
  g.lan.role = game::LanRole::Guest;
  g.lan.ownSlot = 3;
  g.lan.connected = true;
  g.lan.pending = &pending;
  g.lan.sendToHost = [&](const uint8_t* b, uint32_t n) { sent.assign(b, b + n); };
  // False here means "not yet": the guest keeps the request and its title in `pending`, and its
  // own container state stays closed.
  EXPECT_FALSE(game::OpenContainer(g.loot, g.lan, g.state, {-2, 70, 300}, 9, "Baúl"));
  EXPECT_TRUE(pending.active);
  EXPECT_EQ(pending.title, "Baúl");
  // After the guest's slot (3) come x, y and z as 32-bit little-endian numbers: -2 is FE FF FF FF,
  // 70 fits in its first byte, and 300 is 0x012C, sent as 2C 01 00 00.
  const std::vector<uint8_t> expected = {'G',  'L', 'M', 'H', 51, 0,    3, 0xFE, 0xFF, 0xFF,
                                         0xFF, 70,  0,   0,   0,  0x2C, 1, 0,    0};
  EXPECT_EQ(sent, expected);
  EXPECT_FALSE(g.state.open);
}

}  // namespace
