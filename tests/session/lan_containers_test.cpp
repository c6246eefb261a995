// Containers shared over LAN: what a container message carries, the host's
// arbitration of who uses which container, the guest contents it takes or
// refuses, and a chest shared by a host and two guests over real loopback
// sockets.

#include "session/lan/lan_containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "hand_fixture.h"
#include "log_lines.h"
#include "net/lan_fixture.h"
#include "net/packed_stack.h"
#include "session/lan/lan_edits.h"
#include "session/lan/lan_frame.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "core/vector_math.h"
#include "session/use/furniture_use.h"
#include "world/keys.h"

namespace game {
namespace {

lan::BlockUse Use(BlockUseAction action, uint8_t slot, int32_t x, int32_t y, int32_t z) {
  lan::BlockUse u = lan::Make<lan::BlockUse>();
  u.action = static_cast<uint8_t>(action);
  u.slot = slot;
  u.x = x, u.y = y, u.z = z;
  return u;
}

TEST(LanContainers, AMessageCarriesAtMost64SlotsAndNoContainerCarriesNone) {
  struct Case {
    int slots;  // -1: no container
    size_t entries;
    size_t bytes;
  };
  const Case kCases[] = {{-1, 0, 18}, {0, 0, 18}, {1, 1, 34}, {27, 27, 450}, {64, 64, 1042}, {70, 64, 1042}};
  for (const Case& c : kCases) {
    ContainerItems items(c.slots < 0 ? 0 : static_cast<size_t>(c.slots));
    for (size_t i = 0; i < items.size(); ++i)
      items[i] = test::StackOf(static_cast<uint16_t>(i % 3), (i % 3 == 2) ? 0 : 5);
    const std::vector<lan::PackedItemStack> packed = PackContainerSlots(c.slots < 0 ? nullptr : &items);
    ASSERT_EQ(packed.size(), c.entries) << c.slots;
    const std::vector<uint8_t> m = ContainerMessage(Vector3i{-3, 60000, 70000}, packed);
    ASSERT_EQ(m.size(), c.bytes) << c.slots;
    EXPECT_EQ(std::memcmp(m.data(), "GLMH", 4), 0);
    EXPECT_EQ(m[4], 37);
    int32_t y = 0;
    std::memcpy(&y, m.data() + 9, 4);
    EXPECT_EQ(y, 60000);
    EXPECT_EQ(m[17], c.entries);
    for (size_t i = 0; i < c.entries; ++i) {
      uint16_t id = 0, count = 0;
      std::memcpy(&id, m.data() + 18 + 16 * i, 2);
      std::memcpy(&count, m.data() + 20 + 16 * i, 2);
      // Every third slot holds a count of 0: it travels as the empty slot.
      EXPECT_EQ(id, i % 3 == 2 ? 65535 : i % 3) << i;
      EXPECT_EQ(count, i % 3 == 2 ? 0 : 5) << i;
    }
  }
}

TEST(LanContainers, TheHostGrantsAContainerToOnePlayerAtATime) {
  LanContainerSync sync;
  sync.users[MakeCellKey(1, 2, 3)] = 0;  // the host's own
  struct Step {
    BlockUseAction action;
    uint8_t slot;
    int32_t x;
    BlockUseAction answer;
    int holder;  // of the cell (x, 2, 3) afterwards; -1 none
  };
  const Step kSteps[] = {
      {BlockUseAction::Request, 1, 5, BlockUseAction::Granted, 1},
      {BlockUseAction::Request, 1, 5, BlockUseAction::Granted, 1},  // a resend keeps the one entry
      {BlockUseAction::Request, 2, 5, BlockUseAction::Busy, 1},
      {BlockUseAction::Release, 2, 5, BlockUseAction::Release, 1},  // not its own to release
      {BlockUseAction::Granted, 2, 5, BlockUseAction::Release, 1},  // answers from a guest do nothing
      {BlockUseAction::Busy, 2, 5, BlockUseAction::Release, 1},
      {BlockUseAction::Release, 1, 5, BlockUseAction::Release, -1},
      {BlockUseAction::Request, 2, 5, BlockUseAction::Granted, 2},
      {BlockUseAction::Request, 3, 1, BlockUseAction::Busy, 0},  // the host holds it
  };
  for (const Step& st : kSteps) {
    const BlockUseAction got = ArbitrateBlockUse(sync, Use(st.action, st.slot, st.x, 2, 3));
    EXPECT_EQ(got, st.answer) << static_cast<int>(st.action) << " " << int{st.slot};
    const auto it = sync.users.find(MakeCellKey(st.x, 2, 3));
    EXPECT_EQ(it == sync.users.end() ? -1 : it->second, st.holder);
  }
  EXPECT_EQ(sync.users.size(), 2u);
}

TEST(LanContainers, TheHostForgetsHoldersWhoLeftOrWalkedAway) {
  LanContainerSync sync;
  bool present[lan::kSlots] = {true, true, true, true, false, true, true, true};
  Vector3 feet[lan::kSlots] = {};
  // Cell (0, 64, 0): its centre is (0.5, 64.5, 0.5).
  feet[1] = Vector3{0.5f + 11.4f, 64.5f, 0.5f};
  feet[2] = Vector3{0.5f, 64.5f, 0.5f + 11.6f};
  feet[3] = Vector3{0.5f - 12.0f, 64.5f, 0.5f};
  feet[5] = Vector3{900.0f, 64.5f, 0.5f};
  feet[6] = Vector3{0.5f, 64.5f + 11.5f, 0.5f};
  feet[7] = Vector3{10.5f, 64.5f + 11.5f, 10.5f};  // exactly at the reach of (10, 64, 10)
  sync.users[MakeCellKey(0, 64, 0)] = 1;
  sync.users[MakeCellKey(0, 64, 1)] = 0;      // the host's own, however far
  sync.users[MakeCellKey(0, 63, 0)] = 2;      // just past the reach
  sync.users[MakeCellKey(1, 64, 0)] = 3;      // 13 away
  sync.users[MakeCellKey(2, 64, 0)] = 4;      // no position any more
  sync.users[MakeCellKey(3, 64, 0)] = 9;      // no such slot
  sync.users[MakeCellKey(77, 60000, 1)] = 5;  // a hold, however far its holder
  sync.users[MakeCellKey(0, 64, 2)] = 6;
  sync.users[MakeCellKey(10, 64, 10)] = 7;
  ForgetFarContainerUsers(sync, 0, present, feet);
  auto holder = [&](int32_t x, int32_t y, int32_t z) {
    const auto it = sync.users.find(MakeCellKey(x, y, z));
    return it == sync.users.end() ? -1 : it->second;
  };
  EXPECT_EQ(holder(0, 64, 0), 1);
  EXPECT_EQ(holder(0, 64, 1), 0);
  EXPECT_EQ(holder(0, 63, 0), -1);
  EXPECT_EQ(holder(1, 64, 0), -1);
  EXPECT_EQ(holder(2, 64, 0), -1);
  EXPECT_EQ(holder(3, 64, 0), -1);
  EXPECT_EQ(holder(77, 60000, 1), 5);
  // 11.5 up and 2 along z: past the reach.
  EXPECT_EQ(holder(0, 64, 2), -1);
  EXPECT_EQ(holder(10, 64, 10), 7);
}

struct ContainerWorld {
  test::HandRig rig;
  uint16_t gem = rig.AddItem("gema");
  uint16_t storage = rig.AddItem("arcon");
  ContainerWorld() {
    FurniturePiece piece;
    piece.id = "arcon";
    piece.use = static_cast<uint8_t>(FurnitureUse::Storage);
    piece.slots = 9;
    rig.content.furniture.pieces.push_back(piece);
    FurnitureVariant variant;
    variant.pieceIndex = 0;
    rig.content.furniture.variants.push_back(variant);
    rig.content.furniture.variantByItem[storage] = 0;
    rig.W().EditBlock(4, 65, 4, block::kChest, rig.device);
    PlacedObject o;
    o.x = 6, o.y = 65, o.z = 6;
    o.item = storage;
    EXPECT_TRUE(rig.W().TryPlaceObject(o, false, rig.device));
  }
  // A connected guest in slot 2 with the chest at (4, 65, 4) open in its
  // panel, its hero standing at `feet`.
  LanSession& GuestAtOpenChest(const Vector3& feet) {
    SessionState& s = rig.S();
    MakeLanGame(s);
    LanSession& net = s.lanGame->net;
    net.role = LanRole::Guest;
    net.guestState = GuestState::Connected;
    net.mySlot = 2;
    ShowContainer(rig.W().placed.objects, s.inventoryScreen.container, Vector3i{4, 65, 4}, kChestSlots, "Cofre");
    s.inventoryScreen.open = true;
    s.hero.body.position = feet;
    return net;
  }
};

TEST(LanContainers, TheHostTakesContentsOnlyFromTheHolderWithinTheContainersSlots) {
  ContainerWorld w;
  World& world = w.rig.W();
  const FurnitureCatalog* furniture = &w.rig.content.furniture;
  // A hold is answered for by its vehicle (tests/session/lan_cargo_test.cpp):
  // here (9, 60000, 0) is a live cart's, (3, 60000, 0) nobody's.
  auto slotsHere = [&](const Vector3i& c) {
    if (c.y == kNonBlockContainerY) return c.x == 9 ? 27u : 0u;
    return ContainerSlotsAt(world, furniture, c);
  };
  LanContainerSync sync;
  for (const Vector3i c : {Vector3i{4, 65, 4}, Vector3i{6, 65, 6}, Vector3i{9, 60000, 0}, Vector3i{8, 65, 8},
                           Vector3i{6, 66, 6}, Vector3i{3, 60000, 0}})
    sync.users[MakeCellKey(c.x, c.y, c.z)] = 2;
  struct Case {
    Vector3i cell;
    uint8_t from;
    size_t n;
    bool taken;
  };
  const Case kCases[] = {
      {{4, 65, 4}, 2, 27, true},    {{4, 65, 4}, 2, 1, true},     {{4, 65, 4}, 2, 28, false},
      {{4, 65, 4}, 3, 27, false},   {{4, 65, 4}, 2, 0, false},    {{6, 65, 6}, 2, 9, true},
      {{6, 65, 6}, 2, 10, false},   {{6, 66, 6}, 2, 1, false},     // a cell of the piece, not its anchor
      {{9, 60000, 0}, 2, 27, true}, {{3, 60000, 0}, 2, 1, false},  // no such hold
      {{8, 65, 8}, 2, 1, false},                                   // grass
      {{5, 65, 5}, 2, 1, false},                                   // nobody holds it
  };
  for (const Case& c : kCases) {
    lan::ContainerRecord r;
    r.x = c.cell.x, r.y = c.cell.y, r.z = c.cell.z;
    r.fromSlot = c.from;
    r.slots.resize(c.n, lan::PackItemStack(test::StackOf(w.gem, 1)));
    EXPECT_EQ(HostTakesGuestContents(sync, slotsHere(c.cell), r), c.taken)
        << c.cell.x << "," << c.cell.y << " from " << int{c.from} << " n " << c.n;
  }
  EXPECT_EQ(ContainerSlotsAt(world, furniture, Vector3i{4, 65, 4}), 27u);
  EXPECT_EQ(ContainerSlotsAt(world, furniture, Vector3i{6, 65, 6}), 9u);
  EXPECT_EQ(ContainerSlotsAt(world, nullptr, Vector3i{6, 65, 6}), 0u);
  ContainerWithSlotsAt(world.placed.objects, 9, 60000, 0, 27);
  EXPECT_EQ(ContainerSlotsAt(world, furniture, Vector3i{9, 60000, 0}), 0u) << "a stored hold is no block";
}

TEST(LanContainers, ReceivedSlotsReplaceTheFirstNAndKeepWhatDoesNotTravel) {
  ContainerWorld w;
  ObjectIndex& objects = w.rig.W().placed.objects;
  ContainerItems& list = ContainerWithSlotsAt(objects, 1, 70, 1, 70);
  ItemStack sculpted = test::StackOf(w.gem, 1, 3);
  sculpted.sculpt = "abc";
  list[0] = sculpted;
  list[1] = test::StackOf(w.gem, 4);
  list[69] = test::StackOf(w.gem, 7);
  std::vector<lan::PackedItemStack> slots = PackContainerSlots(&list);
  ASSERT_EQ(slots.size(), 64u);
  slots[1] = lan::PackItemStack(test::StackOf(w.gem, 5));
  slots[2] = lan::PackItemStack(test::StackOf(4000, 1));  // no such item: an empty slot
  slots[3] = lan::PackItemStack(test::StackOf(w.gem, 500));
  list[2] = test::StackOf(w.gem, 1);
  ApplyContainerSlots(objects, Vector3i{1, 70, 1}, slots, w.rig.Items(), nullptr);
  const ContainerItems& got = *World::ContainerItemsAt(objects, 1, 70, 1);
  ASSERT_EQ(got.size(), 70u);
  EXPECT_EQ(got[0].sculpt, "abc");
  EXPECT_EQ(got[1].count, 5);
  EXPECT_TRUE(got[2].IsEmpty());
  EXPECT_EQ(got[3].count, 99);  // the item's stack limit
  EXPECT_EQ(got[69].count, 7);  // past the 64 that travel

  // A container the sender no longer has goes; one never seen is made.
  ApplyContainerSlots(objects, Vector3i{1, 70, 1}, {}, w.rig.Items(), nullptr);
  EXPECT_EQ(World::ContainerItemsAt(objects, 1, 70, 1), nullptr);
  ApplyContainerSlots(objects, Vector3i{2, 70, 1}, {lan::PackItemStack(test::StackOf(w.gem, 2))}, w.rig.Items(),
                      nullptr);
  ASSERT_NE(World::ContainerItemsAt(objects, 2, 70, 1), nullptr);
  EXPECT_EQ(World::ContainerItemsAt(objects, 2, 70, 1)->size(), 1u);
}

TEST(LanContainers, AChangeIsAnItemCountOrLevelOrANumberOfSlots) {
  const ContainerItems base = {test::StackOf(1, 2), test::StackOf(3, 4, 1), ItemStack{}};
  struct Case {
    int slot;
    ItemStack stack;
    bool changed;
  };
  ItemStack rarer = base[1];
  rarer.rarity = 2;  // the comparison looks at item, count and level
  const Case kCases[] = {{-1, {}, false},
                         {0, test::StackOf(2, 2), true},
                         {0, test::StackOf(1, 3), true},
                         {1, test::StackOf(3, 4, 2), true},
                         {1, rarer, false},
                         {2, test::StackOf(1, 1), true}};
  for (const Case& c : kCases) {
    ContainerItems now = base;
    if (c.slot >= 0) now[static_cast<size_t>(c.slot)] = c.stack;
    EXPECT_EQ(ContainerChanged(now, base), c.changed) << c.slot;
  }
  ContainerItems longer = base;
  longer.emplace_back();
  EXPECT_TRUE(ContainerChanged(longer, base));
}

TEST(LanEdits, AGrowthUpdateSetsTheStageCutToTheLast) {
  auto world = test::MakeFlatWorld();
  std::vector<CropDef> crops(2);
  crops[0].phases = 4;
  crops[0].minutes = 9.0f;
  crops[1].phases = 1;
  world->placed.crops[MakeCellKey(1, 65, 1)] = CropRecord{0, 0.5f, 10};
  world->placed.crops[MakeCellKey(2, 65, 1)] = CropRecord{1, 0.5f, 10};
  struct Case {
    int32_t x;
    uint16_t kind;
    uint8_t stage;
    bool set;
    float growth;
  };
  const Case kCases[] = {{1, 0, 9, true, 9.0f},  {1, 0, 3, true, 9.0f}, {1, 0, 1, true, 3.0f},  {1, 0, 0, true, 0.0f},
                         {1, 1, 1, false, 0.0f}, {2, 1, 5, true, 0.0f}, {3, 0, 1, false, 0.0f}, {1, 7, 1, false, 0.0f}};
  for (const Case& c : kCases) {
    lan::EditRecord e;
    e.x = c.x, e.y = 65, e.z = 1;
    e.crop = c.kind;
    e.facingOrStage = c.stage;
    e.harvested = 1;
    world->placed.crops[MakeCellKey(1, 65, 1)].growth = 0.25f;
    EXPECT_EQ(SetReceivedCropStage(*world, crops, e, 500), c.set) << c.x << " " << c.kind << " " << int{c.stage};
    if (!c.set) continue;
    const CropRecord& r = world->placed.crops[MakeCellKey(c.x, 65, 1)];
    EXPECT_FLOAT_EQ(r.growth, c.growth);
    EXPECT_EQ(r.lastUpdate, 500u);
  }
}

lan::EditRecord Edit(int32_t x, int32_t y, int32_t z) {
  lan::EditRecord e;
  e.x = x, e.y = y, e.z = z;
  return e;
}

TEST(LanEdits, OtherPlayersBlastsFurnitureAndCropsAreMadeAsTheyMadeThem) {
  ContainerWorld w;
  SessionState& s = w.rig.S();
  World& world = w.rig.W();
  MakeLanGame(s);
  s.platform.wallSeconds = [] { return int64_t{1700000000}; };
  LanSession& net = s.lanGame->net;
  w.rig.defs.farming.crops.resize(1);
  std::vector<lan::EditRecord>& edits = net.inbox.edits;
  lan::EditRecord blast = Edit(40, 64, 16);  // 2.5 blocks of radius, 23.5 blocks from the hero
  blast.radiusTenths = 25;
  lan::EditRecord set = Edit(16, 66, 20);
  set.block = block::kStone;
  lan::EditRecord chair = Edit(20, 65, 16);
  chair.objectItem = w.storage;
  chair.facingOrStage = 2;
  lan::EditRecord unknownPiece = Edit(22, 65, 16);
  unknownPiece.objectItem = w.gem;
  lan::EditRecord planted = Edit(24, 65, 16);
  planted.crop = 0;
  lan::EditRecord unknownCrop = Edit(26, 65, 16);
  unknownCrop.crop = 1;
  edits = {blast, set, chair, unknownPiece, planted, unknownCrop};
  ApplyOtherPlayersEdits(s, net);
  EXPECT_TRUE(edits.empty());
  EXPECT_EQ(world.GetBlock(40, 64, 16), block::kAir);
  EXPECT_EQ(world.GetBlock(42, 64, 16), block::kAir);  // within 2.5
  EXPECT_NE(world.GetBlock(44, 64, 16), block::kAir);  // past it
  // The shake of a blast 23.5 blocks away: (1 - 23.5 / 32) of the full one.
  const Vector3 away = s.hero.body.position - Vector3{40.5f, 64.5f, 16.5f};
  EXPECT_NEAR(s.view.shakeStrength, s.combat.juice.shakeExplosion * (1.0f - Length(away) / 32.0f), 1e-5f);
  EXPECT_EQ(world.GetBlock(16, 66, 20), block::kStone);
  const PlacedObject* placed = world.ObjectAt(20, 65, 16);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->item, w.storage);
  EXPECT_EQ(placed->facing, 2);
  EXPECT_EQ(world.ObjectAt(22, 65, 16), nullptr);
  EXPECT_EQ(world.GetBlock(24, 65, 16), block::kCrop);
  ASSERT_EQ(world.placed.crops.count(MakeCellKey(24, 65, 16)), 1u);
  EXPECT_EQ(world.placed.crops[MakeCellKey(24, 65, 16)].lastUpdate, 1700000000u);
  EXPECT_EQ(world.GetBlock(26, 65, 16), block::kAir);

  // Cells no player could have edited are left out, blasts there too.
  lan::EditRecord far = Edit(INT32_MIN, 64, 16);
  far.radiusTenths = 26;
  lan::EditRecord high = Edit(16, 192, 16);
  high.block = block::kStone;
  lan::EditRecord low = Edit(16, -1, 16);
  low.radiusTenths = 30;
  edits = {far, high, low};
  s.view.shakeTime = 0.0f;
  ApplyOtherPlayersEdits(s, net);
  EXPECT_EQ(s.view.shakeTime, 0.0f);
  EXPECT_EQ(world.GetBlock(16, 63, 16), test::kDirt);

  // A blast 32 blocks away or more does not shake.
  s.view.shakeStrength = 0.0f;
  s.view.shakeTime = 0.0f;
  blast.x = 16 - 33;
  edits = {blast};
  ApplyOtherPlayersEdits(s, net);
  EXPECT_EQ(s.view.shakeTime, 0.0f);
}

TEST(LanWorldUse, AGuestPaysForAWokenUniqueOnlyWithTheOfferingStillInHand) {
  ContainerWorld w;
  SessionState& s = w.rig.S();
  MakeLanGame(s);
  s.lanGame->net.role = LanRole::Guest;
  w.rig.defs.creatureTypes.resize(2);
  w.rig.defs.creatureTypes[1].name = "Rey Gusano";
  s.inventory.selectedSlot = 2;
  struct Case {
    uint8_t result;
    uint16_t item;
    uint16_t type;
    uint16_t countAfter;
    const char* message;
  };
  const std::string slain = "El altar no responde: Rey Gusano cayó hace poco por aquí";
  const std::string refused = "El altar no acepta esa ofrenda aquí (o ya hay un único cerca)";
  const Case kCases[] = {
      {1, w.gem, 1, 1, nullptr},       {1, w.storage, 1, 3, nullptr},  // another item in hand now
      {2, w.gem, 1, 3, slain.c_str()}, {2, w.gem, 7, 3, refused.c_str()}, {0, w.gem, 65535, 3, refused.c_str()},
  };
  for (const Case& c : kCases) {
    s.inventory.slots[2] = test::StackOf(w.gem, 3);
    s.hudMessages.clear();
    lan::AltarOffering a = lan::Make<lan::AltarOffering>();
    a.phase = 1;
    a.result = c.result;
    a.item = c.item;
    a.uniqueType = c.type;
    s.lanGame->net.inbox.altarOfferings = {a, a};
    a.phase = 0;  // a request reaching a guest is no business of its
    s.lanGame->net.inbox.altarOfferings.push_back(a);
    ExchangeWorldUse(s, *s.lanGame);
    EXPECT_TRUE(s.lanGame->net.inbox.altarOfferings.empty());
    // Two answers: a woken unique takes one each time.
    EXPECT_EQ(s.inventory.slots[2].count, c.countAfter) << int{c.result};
    if (c.message == nullptr) {
      EXPECT_TRUE(s.hudMessages.empty());
    } else {
      ASSERT_FALSE(s.hudMessages.empty());
      EXPECT_EQ(s.hudMessages.back().text, c.message);
    }
  }
}

TEST(LanWorldUse, ContentsForTheOpenPanelAreNotSentBackButAChangeIs) {
  ContainerWorld w;
  SessionState& s = w.rig.S();
  LanSession& net = w.GuestAtOpenChest(Vector3{4.5f, 65.0f, 5.5f});  // beside the chest
  ExchangeWorldUse(s, *s.lanGame);                                   // the claim, and the copy of what it shows
  EXPECT_TRUE(s.lanGame->containers.claimed);
  EXPECT_TRUE(net.hostChannel.resendQueue.empty());

  lan::ContainerRecord r;
  r.x = 4, r.y = 65, r.z = 4;
  r.slots.assign(kChestSlots, lan::PackItemStack(ItemStack{}));
  r.slots[5] = lan::PackItemStack(test::StackOf(w.gem, 9));
  net.inbox.containers = {r};
  ExchangeContainers(s, *s.lanGame);
  ExchangeWorldUse(s, *s.lanGame);
  EXPECT_EQ((*World::ContainerItemsAt(w.rig.W().placed.objects, 4, 65, 4))[5].count, 9);
  EXPECT_TRUE(net.hostChannel.resendQueue.empty());

  (*World::ContainerItemsAt(w.rig.W().placed.objects, 4, 65, 4))[5].count = 8;
  ExchangeWorldUse(s, *s.lanGame);
  ASSERT_EQ(net.hostChannel.resendQueue.size(), 1u);
  ExchangeWorldUse(s, *s.lanGame);
  EXPECT_EQ(net.hostChannel.resendQueue.size(), 1u);
}

// A guest holding the chest open may write it as fast as the network
// carries; the host's log says so in one line with the count, the next one
// once ten seconds of the game's clock have passed, and nothing while
// nothing comes.
TEST(LanWorldUse, AGuestsContainerWritesGoToTheHostsLogOnceEveryTenSecondsWithTheirCount) {
  ContainerWorld w;
  SessionState& s = w.rig.S();
  MakeLanGame(s);
  LanGame& game = *s.lanGame;
  test::Host(game.net);
  // The guest stands at the chest it holds.
  constexpr uint8_t kGuest = 6;
  LanPeerSlot& guest = game.net.slots[kGuest];
  guest.inUse = 1;
  guest.hasPose = 1;
  guest.position = Vector3{4.5f, 65.0f, 5.5f};
  game.containers.users[MakeCellKey(4, 65, 4)] = kGuest;
  uint32_t written = 0;
  auto write = [&] {
    lan::ContainerRecord r;
    r.x = 4, r.y = 65, r.z = 4;
    r.fromSlot = kGuest;
    r.slots.assign(kChestSlots, lan::PackItemStack(ItemStack{}));
    r.slots[0] = lan::PackItemStack(test::StackOf(w.gem, static_cast<uint16_t>(1 + written++ % 50)));
    game.net.inbox.containers.push_back(r);
  };
  auto frame = [&](float seconds) {
    s.time.frameDt = seconds;
    guest.silence = 0.0f;  // it keeps talking
    ExchangeLanTraffic(s);
  };
  auto lines = [] {
    int n = 0;
    for (const std::string& l : RecentLogLines())
      n += l.find("contenedor") != std::string::npos && l.find("jugador 6") != std::string::npos;
    return n;
  };
  const std::string first =
      "LAN: 200 cambio(s) de los jugadores en contenedores, el último del jugador 6 en (4, 65, 4), que queda con 50 "
      "objeto(s)";
  const std::string second =
      "LAN: 20 cambio(s) de los jugadores en contenedores, el último del jugador 6 en (4, 65, 4), que queda con 20 "
      "objeto(s)";

  for (int i = 0; i < 200; ++i) write();
  frame(0.016f);
  EXPECT_EQ((*World::ContainerItemsAt(w.rig.W().placed.objects, 4, 65, 4))[0].count, 50) << "every write stood";
  EXPECT_EQ(test::CountLogged(first), 1);
  EXPECT_EQ(lines(), 1);
  // One more write every half second: nothing until ten seconds are up.
  written = 0;
  for (int i = 0; i < 19; ++i) {
    write();
    frame(0.5f);
  }
  EXPECT_EQ(lines(), 1);
  write();
  frame(0.5f);
  EXPECT_EQ(test::CountLogged(second), 1);
  EXPECT_EQ(lines(), 2);
  for (int i = 0; i < 60; ++i) frame(0.5f);
  EXPECT_EQ(lines(), 2);
}

// A guest's panel closes once its hero stands out of the host's reach of
// the container (11.5 blocks from its centre), not before; a hold that is
// no block has no reach.
TEST(LanWorldUse, AGuestsPanelClosesOutOfTheHostsReach) {
  struct Case {
    Vector3 feet;
    bool open;
  };
  const Case cases[] = {{{4.5f, 65.5f, 4.5f}, true},
                        {{4.5f + 11.5f, 65.5f, 4.5f}, true},
                        {{4.5f + 11.6f, 65.5f, 4.5f}, false},
                        {{4.5f, 65.5f + 12.0f, 4.5f}, false}};
  for (const Case& c : cases) {
    ContainerWorld w;
    SessionState& s = w.rig.S();
    w.GuestAtOpenChest(c.feet);
    ExchangeWorldUse(s, *s.lanGame);
    EXPECT_EQ(s.inventoryScreen.container.open, c.open) << c.feet.x << " " << c.feet.y;
  }
  EXPECT_FALSE(BeyondContainerReach(Vector3i{1, kNonBlockContainerY, 1}, Vector3{500.0f, 65.0f, 500.0f}));
}

TEST(LanWorldUse, LeavingLanPlayForgetsClaimsAndTheWaitingRequest) {
  ContainerWorld w;
  SessionState& s = w.rig.S();
  MakeLanGame(s);
  LanContainerSync& sync = s.lanGame->containers;
  sync.users[MakeCellKey(1, 2, 3)] = 4;
  sync.pending.active = true;
  sync.claimed = true;
  ExchangeLanTraffic(s);  // no role
  EXPECT_TRUE(sync.users.empty());
  EXPECT_FALSE(sync.pending.active);
  EXPECT_FALSE(sync.claimed);
}

TEST(LanWorldUse, TheHostAnswersAnOfferingToTheGuestThatMadeIt) {
  ContainerWorld w;
  SessionState& s = w.rig.S();
  MakeLanGame(s);
  LanSession& net = s.lanGame->net;
  test::Host(net);
  test::RawUdp guest;
  net.slots[3].inUse = 1;
  net.slots[3].address = LanAddress{LoopbackIp(), guest.port};
  lan::AltarOffering request = lan::Make<lan::AltarOffering>();
  request.phase = 0;
  request.slot = 3;
  request.item = w.gem;
  request.uniqueType = 65535;
  request.x = 6, request.y = 65, request.z = 6;  // the chest of drawers: no altar
  lan::AltarOffering answer = request;
  answer.phase = 1;  // an answer reaching the host is no business of its
  net.inbox.altarOfferings = {request, answer};
  ExchangeWorldUse(s, *s.lanGame);
  EXPECT_TRUE(net.inbox.altarOfferings.empty());
  const auto got = guest.Drain();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 25u);
  lan::AltarOffering sent;
  std::memcpy(&sent, got[0].data(), sizeof sent);
  EXPECT_EQ(static_cast<int>(sent.phase), 1);
  EXPECT_EQ(static_cast<int>(sent.slot), 3);
  EXPECT_EQ(static_cast<int>(sent.result), 0);
  EXPECT_EQ(static_cast<int>(sent.item), w.gem);
  EXPECT_EQ(static_cast<int>(sent.uniqueType), 65535);
  EXPECT_EQ(static_cast<int>(sent.x), 6);
  EXPECT_EQ(static_cast<int>(sent.y), 65);
  EXPECT_EQ(static_cast<int>(sent.z), 6);
}

// --- Three sessions over loopback: a host and two guests at one chest.

struct Player {
  ContainerWorld w;
  SessionState& S() { return w.rig.S(); }
  LanSession& Net() { return S().lanGame->net; }
  ContainerItems* Chest() { return World::ContainerItemsAt(w.rig.W().placed.objects, 4, 65, 4); }
  bool Told(const std::string& text) {
    const auto& m = S().hudMessages;
    return std::any_of(m.begin(), m.end(), [&](const HudMessage& h) { return h.text == text; });
  }
  void Frame() {
    S().time.frameDt = 1.0f / 60.0f;
    ExchangeLanTraffic(S());
  }
};

struct ChestGame {
  Player host, ana, beto;
  ChestGame() {
    for (Player* p : {&host, &ana, &beto}) MakeLanGame(p->S());
    ana.S().hero.body.position = beto.S().hero.body.position = Vector3{7.5f, 65.0f, 7.5f};
    test::Host(host.Net());
    test::Join(ana.Net(), test::HostAddress(host.Net()), "Ana");
    EXPECT_TRUE(Until([&] { return test::Connected(ana.Net()); }));
    test::Join(beto.Net(), test::HostAddress(host.Net()), "Beto");
    EXPECT_TRUE(Until([&] { return test::Connected(beto.Net()); }));
    EXPECT_TRUE(Until([&] { return host.Net().slots[2].hasPose != 0; }));
  }
  template <typename Done>
  bool Until(Done&& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      for (Player* p : {&host, &ana, &beto}) p->Frame();
      if (done()) return true;
    }
    return false;
  }
  uint32_t Gems(Player& p) {
    uint32_t n = 0;
    for (const ItemStack& s : p.S().inventory.slots)
      if (s.id == p.w.gem) n += s.count;
    return n;
  }
  uint32_t ChestGems(Player& p) {
    uint32_t n = 0;
    if (const ContainerItems* c = p.Chest())
      for (const ItemStack& s : *c)
        if (s.id == p.w.gem) n += s.count;
    return n;
  }
};

TEST(LanContainersPlay, TwoGuestsAtOneChestOneRefusedAndNoItemMadeOrLost) {
  ChestGame g;
  const Vector3i chest{4, 65, 4};
  g.ana.S().inventory.slots[5] = test::StackOf(g.ana.w.gem, 10);

  // Ana asks and gets the chest; Beto, asking after her, is refused.
  OpenChest(g.ana.S(), chest);
  EXPECT_FALSE(g.ana.S().inventoryScreen.container.open);  // not before the host says so
  ASSERT_TRUE(g.Until([&] { return g.ana.S().inventoryScreen.container.open; }));
  OpenChest(g.beto.S(), chest);
  ASSERT_TRUE(g.Until([&] { return g.beto.Told(kContainerInUse); }));
  EXPECT_FALSE(g.beto.S().inventoryScreen.container.open);
  // The host itself is refused too.
  OpenChest(g.host.S(), chest);
  EXPECT_TRUE(g.host.Told(kContainerInUse));
  EXPECT_FALSE(g.host.S().inventoryScreen.container.open);

  // Ana puts her ten gems in: everyone's chest holds them.
  (*g.ana.Chest())[3] = g.ana.S().inventory.slots[5];
  g.ana.S().inventory.slots[5].Clear();
  ASSERT_TRUE(g.Until([&] { return g.ChestGems(g.host) == 10 && g.ChestGems(g.beto) == 10; }));
  EXPECT_EQ(g.ChestGems(g.ana), 10u);

  // Beto writes over the chest he does not hold: the host keeps its own and
  // sends it back to him.
  (*g.beto.Chest())[0] = test::StackOf(g.beto.w.gem, 64);
  QueueContainerMessage(g.beto.w.rig.W(), g.beto.Net(), chest);
  ASSERT_TRUE(g.Until([&] { return g.ChestGems(g.beto) == 10; }));
  EXPECT_EQ(g.ChestGems(g.host), 10u);
  EXPECT_EQ(g.ChestGems(g.ana), 10u);

  // Ana takes four back; the total over the chest and the bags stays ten.
  (*g.ana.Chest())[3].count = 6;
  g.ana.S().inventory.slots[0] = test::StackOf(g.ana.w.gem, 4);
  ASSERT_TRUE(g.Until([&] { return g.ChestGems(g.host) == 6 && g.ChestGems(g.beto) == 6; }));
  EXPECT_EQ(g.ChestGems(g.host) + g.Gems(g.ana) + g.Gems(g.beto) + g.Gems(g.host), 10u);

  // Ana walks off with the panel open: past 11.5 blocks the host lets Beto
  // have the chest.
  g.ana.S().hero.body.position = Vector3{4.5f + 12.0f, 65.0f, 4.5f};
  ASSERT_TRUE(g.Until([&] { return g.host.S().lanGame->containers.users.empty(); }));
  // Her panel closed as well: nothing she takes now can be taken twice.
  EXPECT_FALSE(g.ana.S().inventoryScreen.container.open);
  OpenChest(g.beto.S(), chest);
  ASSERT_TRUE(g.Until([&] { return g.beto.S().inventoryScreen.container.open; }));
  EXPECT_EQ(g.host.S().lanGame->containers.users.at(MakeCellKey(4, 65, 4)), 2);

  // Beto closes it: his release frees it for the host.
  g.beto.S().inventoryScreen.container.open = false;
  ASSERT_TRUE(g.Until([&] { return g.host.S().lanGame->containers.users.empty(); }));
  OpenChest(g.host.S(), chest);
  EXPECT_TRUE(g.host.S().inventoryScreen.container.open);
}

TEST(LanContainersPlay, AGuestsRequestThatIsNotAnsweredGivesUpAfterThreeSeconds) {
  Player guest;
  MakeLanGame(guest.S());
  LanSession& net = guest.Net();
  test::RawUdp host;  // hears, never answers
  net.role = LanRole::Guest;
  net.guestState = GuestState::Connected;
  net.mySlot = 3;
  net.hostAddress = LanAddress{LoopbackIp(), host.port};
  ASSERT_TRUE(net.gameSocket.Open(0, false));
  OpenChest(guest.S(), Vector3i{4, 65, 4});
  // 3 s at 60 frames a second: the first request and one every 0.4 s.
  for (int i = 0; i < 200 && guest.S().lanGame->containers.pending.active; ++i) {
    guest.S().time.frameDt = 1.0f / 60.0f;
    ExchangeWorldUse(guest.S(), *guest.S().lanGame);
  }
  EXPECT_FALSE(guest.S().lanGame->containers.pending.active);
  EXPECT_TRUE(guest.Told(kHostSilent));
  EXPECT_FALSE(guest.S().inventoryScreen.container.open);
  size_t requests = 0;
  for (const std::vector<uint8_t>& d : host.Drain()) {
    if (d.size() == 19 && d[4] == lan::kBlockUse && d[5] == 0 && d[6] == 3) ++requests;
  }
  EXPECT_EQ(requests, 8u);  // at 0 s, then 0.4, 0.8, ... 2.8 s
}

}  // namespace
}  // namespace game
