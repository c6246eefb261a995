// Graves and other containers the game changes by itself, shared over LAN
// by a host and two guests on real loopback sockets: a guest's grave seen
// by everyone with its contents, a grave emptied once however many players
// reach for it, and the chests a secret chamber and a fallen boss's crypt
// fill.

#include "session/lan/lan_graves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "../structures/dungeon_test_plan.h"
#include "hand_fixture.h"
#include "net/lan_fixture.h"
#include "persist/world_map.h"
#include "net/lan_senders.h"
#include "session/lan/lan_containers.h"
#include "session/lan/lan_frame.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "session/pause/death_screen.h"
#include "session/world/ground_items_step.h"
#include "session/world/dungeon_runtime.h"
#include "world/blocks.h"
#include "world/keys.h"

namespace game {
namespace {

constexpr uint8_t kGraveHard = 3;
constexpr uint32_t kGraveSlots = 9;

// One machine: the same items on every one, a tomb of nine slots, a chest
// at (4, 65, 4) and the small test dungeon around.
struct GraveMachine {
  test::HandRig rig;
  uint16_t gem = rig.AddItem("gema");
  uint16_t tomb = rig.AddItem("lapida");
  uint16_t stone = rig.AddItem("piedra");
  uint16_t coin = rig.AddItem("silver_coin");
  std::shared_ptr<const DungeonPlan> plan = test::TestPlan();

  GraveMachine() {
    FurniturePiece piece;
    piece.id = "lapida";
    piece.use = static_cast<uint8_t>(FurnitureUse::Tomb);
    piece.slots = kGraveSlots;
    rig.content.furniture.pieces.push_back(piece);
    FurnitureVariant variant;
    variant.pieceIndex = 0;
    rig.content.furniture.variants.push_back(variant);
    rig.content.furniture.variantByItem[tomb] = 0;
    SessionState& s = rig.S();
    s.difficultyRules.tomb = tomb;
    s.saving.difficulty = kGraveHard;
    rig.W().EditBlock(4, 65, 4, block::kChest, rig.device);
    s.dungeons.tracker.plansInRange = [this](int32_t, int32_t, int32_t, DungeonPlanList& out) { out.push_back(plan); };
    s.dungeons.cryptLoot = {LevelTier{100, {LootEntry{coin, 2, 2, 1.0f}}}};
    MakeLanGame(s);
  }
  SessionState& S() { return rig.S(); }
  World& W() { return rig.W(); }
  LanSession& Net() { return S().lanGame->net; }
  void Frame() {
    S().time.frameDt = 1.0f / 60.0f;
    ExchangeLanTraffic(S());
  }
  const ContainerItems* At(const Vector3i& c) { return World::ContainerItemsAt(W().placed.objects, c.x, c.y, c.z); }
  bool Told(const std::string& text) {
    const auto& m = S().hudMessages;
    return std::any_of(m.begin(), m.end(), [&](const HudMessage& h) { return h.text == text; });
  }
  // Items of an id in the bags and worn, in a container, on the ground.
  uint32_t Carried(uint16_t id) {
    uint32_t n = 0;
    for (const ItemStack& st : S().inventory.slots)
      if (!st.IsEmpty() && st.id == id) n += st.count;
    for (const ItemStack& st : S().inventory.equipment)
      if (!st.IsEmpty() && st.id == id) n += st.count;
    return n;
  }
  uint32_t In(const Vector3i& c, uint16_t id) {
    uint32_t n = 0;
    if (const ContainerItems* items = At(c))
      for (const ItemStack& st : *items)
        if (!st.IsEmpty() && st.id == id) n += st.count;
    return n;
  }
  // What the next drop of displaced objects would let fall here.
  uint32_t AboutToDrop(uint16_t id) {
    uint32_t n = 0;
    for (const RemovedObject& r : W().placed.removed) {
      if (r.object.item == id) ++n;
      for (const ItemStack& st : r.items)
        if (!st.IsEmpty() && st.id == id) n += st.count;
    }
    return n;
  }
  bool TombAt(const Vector3i& c) { return GraveAt(S(), c) != nullptr; }
  void Die() {
    S().flags.dead = true;
    S().flags.deathHandled = false;
    HandDeathOver(S());
  }
  void UseGraveAt(const Vector3i& c) {
    const PlacedObject* object = nullptr;
    const FurniturePiece* piece = GraveAt(S(), c, &object);
    ASSERT_NE(piece, nullptr);
    const PlacedObject copy = *object;
    UseGrave(S(), copy, *piece);
  }
};

struct GravePlayers {
  GraveMachine host, ana, beto;
  GravePlayers() {
    ana.S().hero.body.position = Vector3{7.5f, 65.0f, 7.5f};
    beto.S().hero.body.position = Vector3{8.5f, 65.0f, 9.5f};
    host.S().hero.body.position = Vector3{9.5f, 65.0f, 6.5f};
    test::Host(host.Net());
    test::Join(ana.Net(), test::HostAddress(host.Net()), "Ana");
    EXPECT_TRUE(Until([&] { return test::Connected(ana.Net()); }));
    test::Join(beto.Net(), test::HostAddress(host.Net()), "Beto");
    EXPECT_TRUE(Until([&] { return test::Connected(beto.Net()); }));
    EXPECT_TRUE(Until([&] { return host.Net().slots[1].hasPose != 0 && host.Net().slots[2].hasPose != 0; }));
  }
  std::vector<GraveMachine*> All() { return {&host, &ana, &beto}; }
  template <typename Done>
  bool Until(Done&& done, int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      for (GraveMachine* m : All()) m->Frame();
      if (done()) return true;
    }
    return false;
  }
  // Some frames more, for whatever is still on its way.
  void Settle(int frames = 60) {
    Until([] { return false; }, frames);
  }
  bool Everywhere(const std::function<bool(GraveMachine&)>& holds) {
    const std::vector<GraveMachine*> all = All();
    return std::all_of(all.begin(), all.end(), [&](GraveMachine* m) { return holds(*m); });
  }
  uint32_t CarriedByAll(uint16_t id) {
    uint32_t n = 0;
    for (GraveMachine* m : All()) n += m->Carried(id);
    return n;
  }
};

// Ten plain gems and an upgraded stack of three: thirteen in all.
void FillGraveBags(GraveMachine& m) {
  m.S().inventory.slots[5] = test::StackOf(m.gem, 10);
  m.S().inventory.slots[6] = test::StackOf(m.gem, 3, 2);
}

TEST(LanGraves, AGuestsGraveReachesTheHostAndTheOtherGuestWithItsContents) {
  GravePlayers g;
  FillGraveBags(g.ana);
  g.ana.Die();
  const Vector3i grave = g.ana.S().respawn.lastGrave;
  ASSERT_TRUE(g.ana.TombAt(grave));
  EXPECT_EQ(g.ana.In(grave, g.ana.gem), 13u);
  EXPECT_EQ(g.ana.Carried(g.ana.gem), 0u);
  ASSERT_TRUE(g.Until([&] { return g.host.In(grave, g.host.gem) == 13 && g.beto.In(grave, g.beto.gem) == 13; }));
  g.Settle();
  for (GraveMachine* m : g.All()) {
    EXPECT_TRUE(m->TombAt(grave));
    const ContainerItems* items = m->At(grave);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->size(), kGraveSlots);
    EXPECT_EQ((*items)[0].count, 10);
    EXPECT_EQ((*items)[1].count, 3);
    EXPECT_EQ((*items)[1].level, 2);
  }
  // Filled once: the host no longer takes contents from Ana there that she
  // does not hold, and gives her its own back.
  EXPECT_TRUE(g.host.S().lanGame->containers.graves.fresh.empty());
  ContainerWithSlotsAt(g.ana.W().placed.objects, grave.x, grave.y, grave.z, kGraveSlots)[2] =
      test::StackOf(g.ana.gem, 50);
  ShareContainer(g.ana.S(), grave);
  ASSERT_TRUE(g.Until([&] { return g.ana.In(grave, g.ana.gem) == 13; }));
  EXPECT_EQ(g.host.In(grave, g.host.gem), 13u);
  EXPECT_EQ(g.beto.In(grave, g.beto.gem), 13u);
}

TEST(LanGraves, AGraveEmptiedByOnePlayerIsEmptyAndGoneForEveryone) {
  GravePlayers g;
  FillGraveBags(g.ana);
  g.ana.Die();
  const Vector3i grave = g.ana.S().respawn.lastGrave;
  ASSERT_TRUE(g.Until([&] { return g.beto.In(grave, g.beto.gem) == 13; }));
  // Beto reaches it first: the host grants it to him and he takes it all.
  g.beto.UseGraveAt(grave);
  EXPECT_EQ(g.beto.Carried(g.beto.gem), 0u) << "not before the host says so";
  ASSERT_TRUE(g.Until([&] { return g.Everywhere([&](GraveMachine& m) { return !m.TombAt(grave); }); }));
  g.Settle();
  EXPECT_TRUE(g.beto.Told("Recuperas tus cosas de la tumba"));
  EXPECT_EQ(g.beto.Carried(g.beto.gem), 13u);
  EXPECT_EQ(g.CarriedByAll(g.host.gem), 13u);
  for (GraveMachine* m : g.All()) {
    EXPECT_EQ(m->At(grave), nullptr);
    // Its removal lets nothing fall anywhere: neither the items nor the tomb.
    EXPECT_EQ(m->AboutToDrop(m->gem) + m->AboutToDrop(m->tomb), 0u);
    EXPECT_TRUE(m->S().groundItems.items.empty());
  }
  EXPECT_TRUE(g.host.S().lanGame->containers.users.empty()) << "the grave's hold ended";
}

// Two players press the use key on one grave in the same frame: its items
// are taken once in all, whoever gets them, also when the first can carry
// only part of it and the other takes the rest.
TEST(LanGraves, TwoPlayersEmptyingAGraveAtOnceGetItsItemsOnceInAll) {
  struct Case {
    const char* name;
    int first, second;  // 0 host, 1 Ana, 2 Beto
    bool firstHasOneFreeSlot;
  };
  const Case kCases[] = {{"host and Beto", 0, 2, false},
                         {"Ana and Beto", 1, 2, false},
                         {"Beto and the host", 2, 0, false},
                         {"the host with one free slot and Ana", 0, 1, true},
                         {"Ana with one free slot and the host", 1, 0, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GravePlayers g;
    // The host's own grave: it reaches the guests as Ana's did.
    FillGraveBags(g.host);
    g.host.Die();
    const Vector3i grave = g.host.S().respawn.lastGrave;
    ASSERT_TRUE(g.Until([&] { return g.ana.In(grave, g.ana.gem) == 13 && g.beto.In(grave, g.beto.gem) == 13; }));
    GraveMachine& first = *g.All()[static_cast<size_t>(c.first)];
    GraveMachine& second = *g.All()[static_cast<size_t>(c.second)];
    if (c.firstHasOneFreeSlot) {
      for (uint32_t i = 1; i < 36; ++i) first.S().inventory.slots[i] = test::StackOf(first.stone, 1);
    }
    first.UseGraveAt(grave);
    second.UseGraveAt(grave);
    ASSERT_TRUE(g.Until([&] {
      return g.Everywhere([&](GraveMachine& m) { return !m.TombAt(grave); }) && g.CarriedByAll(g.host.gem) >= 13;
    })) << g.CarriedByAll(g.host.gem);
    g.Settle(120);
    EXPECT_EQ(g.CarriedByAll(g.host.gem), 13u);
    EXPECT_EQ(first.Carried(first.gem) + second.Carried(second.gem), 13u);
    // One free slot takes the ten plain gems at most; the host, who needs
    // nobody's leave, may come first even when a guest pressed first.
    if (c.firstHasOneFreeSlot) {
      EXPECT_LE(first.Carried(first.gem), 10u);
    }
    if (c.firstHasOneFreeSlot && c.first == 0) {
      EXPECT_EQ(second.Carried(second.gem), 3u);
    }
    for (GraveMachine* m : g.All()) {
      EXPECT_EQ(m->In(grave, m->gem), 0u);
      EXPECT_EQ(m->AboutToDrop(m->gem) + m->AboutToDrop(m->tomb), 0u);
      EXPECT_FALSE(m->S().lanGame->containers.graves.asking);
    }
    EXPECT_TRUE(g.host.S().lanGame->containers.users.empty());
    // The host's map no longer shows its grave.
    const auto& markers = g.host.S().saving.map.markers;
    EXPECT_TRUE(std::none_of(markers.begin(), markers.end(),
                             [](const MapMarker& m) { return m.kind == static_cast<uint8_t>(MarkerKind::Grave); }));
  }
}

TEST(LanGraves, AGraveAGuestHoldsIsRefusedToTheOthersWithTheMessage) {
  GravePlayers g;
  FillGraveBags(g.ana);
  g.ana.Die();
  const Vector3i grave = g.ana.S().respawn.lastGrave;
  ASSERT_TRUE(g.Until([&] { return g.beto.In(grave, g.beto.gem) == 13; }));
  // The host holds it for Beto, as if his ask had just been granted.
  g.host.S().lanGame->containers.users[MakeCellKey(grave.x, grave.y, grave.z)] = 2;
  g.host.UseGraveAt(grave);
  EXPECT_TRUE(g.host.Told(kContainerInUse));
  g.ana.UseGraveAt(grave);
  ASSERT_TRUE(g.Until([&] { return g.ana.Told(kContainerInUse); }));
  EXPECT_EQ(g.CarriedByAll(g.host.gem), 0u);
  EXPECT_TRUE(g.Everywhere([&](GraveMachine& m) { return m.In(grave, m.gem) == 13; }));
}

TEST(LanGraves, AGuestsAskThatIsNotAnsweredGivesUpAfterThreeSeconds) {
  GraveMachine guest;
  LanSession& net = guest.Net();
  net.role = LanRole::Guest;
  net.guestState = GuestState::Connected;
  net.mySlot = 3;
  guest.S().inventory.slots[5] = test::StackOf(guest.gem, 4);
  guest.Die();
  const Vector3i grave = guest.S().respawn.lastGrave;
  guest.UseGraveAt(grave);
  EXPECT_TRUE(guest.S().lanGame->containers.graves.asking);
  for (int i = 0; i < 200 && guest.S().lanGame->containers.graves.asking; ++i) {
    guest.S().time.frameDt = 1.0f / 60.0f;
    ExchangeWorldUse(guest.S(), *guest.S().lanGame);
  }
  EXPECT_FALSE(guest.S().lanGame->containers.graves.asking);
  EXPECT_TRUE(guest.Told(kHostSilent));
  EXPECT_EQ(guest.In(grave, guest.gem), 4u) << "nothing taken without the host";
}

// The host takes a guest's contents for a cell it does not hold only for
// the guest's own new grave: not for a tomb another guest set down, not
// for one that already holds something, and not twice.
TEST(LanGraves, TheHostFillsOnlyTheGuestsOwnNewGraveAndOnce) {
  GraveMachine host;
  SessionState& s = host.S();
  LanGame& game = *s.lanGame;
  test::Host(game.net);
  const Vector3i at{10, 65, 10};
  lan::EditRecord placed;
  placed.x = at.x, placed.y = at.y, placed.z = at.z;
  placed.objectItem = host.tomb;
  placed.fromSlot = 2;
  game.net.inbox.edits = {placed};
  ApplyOtherPlayersEdits(s, game.net);
  ASSERT_TRUE(host.TombAt(at));
  ASSERT_EQ(game.containers.graves.fresh.size(), 1u);
  auto record = [&](uint8_t from, size_t n, const Vector3i& c) {
    lan::ContainerRecord r;
    r.x = c.x, r.y = c.y, r.z = c.z;
    r.fromSlot = from;
    r.slots.resize(n, lan::PackItemStack(test::StackOf(host.gem, 2)));
    return r;
  };
  struct Case {
    const char* what;
    uint8_t from;
    size_t n;
    bool taken;
  };
  const Case kCases[] = {{"another guest's contents", 3, 1, false},
                         {"more slots than the tomb has", 2, kGraveSlots + 1, false},
                         {"its maker's", 2, kGraveSlots, true}};
  for (const Case& c : kCases) {
    // A refusal leaves the grave new for its maker; the first try of its
    // maker, taken or not, ends it.
    if (c.from == 2) game.containers.graves.fresh = {FreshGrave{at, 2, 0.0f}};
    ContainerItems& items = ContainerWithSlotsAt(s.world.world->placed.objects, at.x, at.y, at.z, kGraveSlots);
    std::fill(items.begin(), items.end(), ItemStack{});
    EXPECT_EQ(TakeGuestGrave(s, game, record(c.from, c.n, at)), c.taken) << c.what;
    EXPECT_EQ(host.In(at, host.gem), c.taken ? 2u * kGraveSlots : 0u) << c.what;
  }
  EXPECT_TRUE(game.containers.graves.fresh.empty());
  EXPECT_FALSE(TakeGuestGrave(s, game, record(2, 1, at))) << "filled once";
  // A tomb that holds something already is no new grave.
  game.containers.graves.fresh = {FreshGrave{at, 2, 0.0f}};
  EXPECT_FALSE(TakeGuestGrave(s, game, record(2, 1, at)));
  EXPECT_EQ(host.In(at, host.gem), 2u * kGraveSlots);

  // Contents for a cell where nothing stands yet wait for their tomb 3 s,
  // then are refused; a chest that stands there refuses them at once.
  const Vector3i later{12, 65, 10};
  EXPECT_TRUE(TakeGuestGrave(s, game, record(2, 3, later)));
  EXPECT_FALSE(TakeGuestGrave(s, game, record(2, 3, Vector3i{4, 65, 4})));
  ASSERT_EQ(game.containers.graves.waiting.size(), 1u);
  s.time.frameDt = 1.0f;
  KeepGraveBooks(s, game);
  KeepGraveBooks(s, game);
  KeepGraveBooks(s, game);
  EXPECT_EQ(game.containers.graves.waiting.size(), 1u) << "3 s, not more";
  KeepGraveBooks(s, game);
  EXPECT_TRUE(game.containers.graves.waiting.empty());
  EXPECT_EQ(host.At(later), nullptr);
  EXPECT_TRUE(s.groundItems.items.empty()) << "a guest with no position drops nothing";
  // A guest near the cell, really connected: its grave falls there on the
  // host as stacks that last; the guest's own copy of the tomb and of its
  // contents goes without dropping anything, and the host's stacks reach
  // it once.
  GraveMachine beto;
  beto.S().hero.body.position = Vector3{12.5f, 65.0f, 14.5f};
  test::Join(beto.Net(), test::HostAddress(game.net), "Beto");
  auto frames = [&](const std::function<bool()>& done, int count = 900) {
    for (int i = 0; i < count; ++i) {
      host.Frame();
      beto.Frame();
      if (done()) return true;
    }
    return false;
  };
  ASSERT_TRUE(frames([&] { return test::Connected(beto.Net()); }));
  const uint8_t slot = beto.Net().mySlot;
  ASSERT_TRUE(frames([&] { return game.net.slots[slot].hasPose != 0; }));
  const FurniturePiece& tombPiece = beto.rig.content.furniture.pieces[0];
  PlacedObject tomb;
  tomb.x = later.x, tomb.y = later.y, tomb.z = later.z;
  tomb.item = beto.tomb;
  tomb.width = tombPiece.size[0];
  tomb.depth = tombPiece.size[1];
  tomb.height = tombPiece.size[2];
  ASSERT_TRUE(beto.W().TryPlaceObject(tomb, tombPiece.light, beto.rig.device));
  ContainerItems& own = ContainerWithSlotsAt(beto.W().placed.objects, later.x, later.y, later.z, kGraveSlots);
  for (size_t i = 0; i < 3; ++i) own[i] = test::StackOf(beto.gem, 2);
  ASSERT_TRUE(beto.TombAt(later));
  EXPECT_TRUE(TakeGuestGrave(s, game, record(slot, 3, later)));
  s.time.frameDt = 3.5f;
  KeepGraveBooks(s, game);
  ASSERT_EQ(s.groundItems.items.size(), 3u);
  for (const GroundItem& item : s.groundItems.items) {
    EXPECT_EQ(item.id, host.gem);
    EXPECT_EQ(item.count, 2);
    EXPECT_FLOAT_EQ(item.lifetime, s.difficultyRules.deathDropMinutes * 60.0f);
  }
  auto lyingAtBeto = [&] {
    uint32_t n = 0;
    for (const GroundItem& item : beto.S().groundItems.items)
      if (item.id == beto.gem) n += item.count;
    return n;
  };
  ASSERT_TRUE(frames([&] { return !beto.TombAt(later) && lyingAtBeto() == 6; }))
      << "tomb " << beto.TombAt(later) << ", gems lying " << lyingAtBeto();
  frames([] { return false; }, 240);  // past a re-announcement of the host's stacks
  EXPECT_FALSE(beto.TombAt(later));
  EXPECT_EQ(beto.In(later, beto.gem), 0u);
  EXPECT_EQ(beto.AboutToDrop(beto.gem) + beto.AboutToDrop(beto.tomb), 0u) << "the guest drops nothing itself";
  EXPECT_EQ(beto.S().groundItems.items.size(), 3u) << "the host's three stacks, once";
  EXPECT_EQ(lyingAtBeto(), 6u);
  EXPECT_EQ(beto.Carried(beto.gem), 0u);
  EXPECT_EQ(s.groundItems.items.size(), 3u) << "the host drops them once too";
  s.groundItems.items.clear();
  // Held back, then taken once its tomb stands.
  s.time.frameDt = 1.0f / 60.0f;
  EXPECT_TRUE(TakeGuestGrave(s, game, record(2, 3, later)));
  placed.x = later.x;
  game.net.inbox.edits = {placed};
  ApplyOtherPlayersEdits(s, game.net);
  KeepGraveBooks(s, game);
  EXPECT_TRUE(game.containers.graves.waiting.empty());
  EXPECT_EQ(host.In(later, host.gem), 6u);
  // A fresh grave nobody fills is forgotten after 10 s.
  game.containers.graves.fresh = {FreshGrave{at, 2, 0.0f}};
  s.time.frameDt = 5.0f;
  KeepGraveBooks(s, game);
  EXPECT_EQ(game.containers.graves.fresh.size(), 1u);
  s.time.frameDt = 5.1f;
  KeepGraveBooks(s, game);
  EXPECT_TRUE(game.containers.graves.fresh.empty());
}

// A chest another player breaks lets its things fall on his side alone, and
// they are shared from there: the others' copies go without dropping them
// again (each machine used to drop them once more), and a panel open on it
// closes.
TEST(LanGraves, AChestAnotherPlayerBreaksLetsItsThingsFallOnceInAll) {
  GravePlayers g;
  const Vector3i chest{4, 65, 4};
  for (GraveMachine* m : g.All()) {
    ContainerItems& items = ContainerWithSlotsAt(m->W().placed.objects, chest.x, chest.y, chest.z, 27);
    items[0] = test::StackOf(m->gem, 5);
  }
  OpenContainerState& panel = g.ana.S().inventoryScreen.container;
  panel.open = true;
  panel.cell = chest;
  g.host.W().EditBlock(chest.x, chest.y, chest.z, block::kAir, g.host.rig.device);
  lan::SendBlockRemoval(g.host.Net(), chest.x, chest.y, chest.z, 0);
  ASSERT_EQ(g.host.AboutToDrop(g.host.gem), 5u);
  DropDisplacedObjects(g.host.S());
  ASSERT_TRUE(g.Until([&] { return g.Everywhere([&](GraveMachine& m) { return m.W().GetBlock(4, 65, 4) == 0; }); }));
  g.Settle();
  EXPECT_FALSE(panel.open);
  for (GraveMachine* m : g.All()) {
    EXPECT_EQ(m->At(chest), nullptr);
    EXPECT_EQ(m->AboutToDrop(m->gem), 0u);
    uint32_t lying = 0;
    for (const GroundItem& item : m->S().groundItems.items)
      if (item.id == m->gem) lying += item.count;
    EXPECT_EQ(lying, 5u) << "the host's drop, seen by everyone once";
  }
}

TEST(LanGraves, ASecretChambersChestAndTheCryptAFallenBossOpensReachTheGuests) {
  GravePlayers g;
  SessionState& s = g.host.S();
  const DungeonVault& v = g.host.plan->vaults[0];
  g.host.W().EditBlock(v.spotX, v.spotY, v.spotZ, block::kChest, g.host.rig.device);
  g.host.W().EditBlock(v.opening[4].x, v.opening[4].y, v.opening[4].z, block::kAir, g.host.rig.device);
  CheckDungeonVaults(s);
  const Vector3i spot{v.spotX, v.spotY, v.spotZ};
  ASSERT_EQ(g.host.In(spot, g.host.coin), 2u);
  ASSERT_TRUE(g.Until([&] { return g.ana.In(spot, g.ana.coin) == 2 && g.beto.In(spot, g.beto.coin) == 2; }));

  for (int32_t x : {52, 54, 56}) g.host.W().EditBlock(x, test::kFloor, 7, block::kChest, g.host.rig.device);
  ASSERT_EQ(FillCryptChests(s, *g.host.plan, 5), 3u);
  ASSERT_TRUE(g.Until([&] {
    return g.Everywhere([&](GraveMachine& m) {
      return m.In({52, test::kFloor, 7}, m.coin) == 2 && m.In({54, test::kFloor, 7}, m.coin) == 2 &&
             m.In({56, test::kFloor, 7}, m.coin) == 2;
    });
  }));
}

}  // namespace
}  // namespace game
