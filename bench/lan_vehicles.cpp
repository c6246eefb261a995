// The LAN game's housekeeping of shared vehicles and ground items: a host's
// frame with 50 vehicles and 500 shared items (ageing, the claim and the
// 2 s and 3 s announcements, which go to one guest's socket and are
// averaged over the frames), and a guest's frame applying 50 vehicle
// states and 48 re-announced items.
//
// Run the release build: build/bench/bench_lan_vehicles (goal: under 0.1 ms
// a frame).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/context.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/problems.h"
#include "net/raw_udp.h"
#include "net/net_ids.h"
#include "player/ground_items.h"
#include "session/lan/lan_game.h"
#include "session/session_state.h"

namespace {

using namespace game;

// The content is loaded on the first call and never freed, so the reference stays valid until the
// program ends and both benchmarks share one load.
const ItemContent& Items() {
  static const ItemContent& content = *[] {
    auto* c = new ItemContent;
    data::ProblemList problems;
    LoadItemContent(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), *c, problems);
    return c;
  }();
  return content;
}

// One side of a LAN game in a single process: the session, its network state and a bare UDP socket
// that takes the place of the other machine.
struct SharedWorld {
  AppContext app;
  GameStart start;
  std::unique_ptr<SessionState> state;
  LanGame game;
  test::RawUdp guest;

  explicit SharedWorld(bool host) {
    app.itemContent = const_cast<ItemContent*>(&Items());
    // The session is built here rather than as a member initialiser, so that app already points at
    // the item content.
    state = std::make_unique<SessionState>(app, start);
    SessionState& s = *state;
    VehicleDef boat;
    boat.id = "rowboat";
    boat.name = "Barca";
    boat.seats = {Vector3{0, 0.5f, 0}};
    s.vehicles.system.defs.push_back(boat);
    // The step is fixed, so 60 iterations stand for one second of game time however fast they run.
    s.time.frameDtF = 1.0f / 60.0f;
    s.hero.body.position = Vector3{0, 70, 0};
    game.net.gamePort = 0;
    game.net.discoveryPort = 0;
    StartLanHost(game.net, 42, "Banco");
    // Slot 2 is filled in by hand, with no join handshake, so the host has one receiver for its
    // announcements.
    game.net.slots[2].inUse = 1;
    game.net.slots[2].address = LanAddress{LoopbackIp(), guest.port};
    // A guest also starts as a host; these fields then turn it into a connected guest whose host
    // is the raw socket.
    if (!host) {
      game.net.role = LanRole::Guest;
      game.net.guestState = GuestState::Connected;
      game.net.mySlot = 1;
      game.net.hostAddress = LanAddress{LoopbackIp(), guest.port};
    }
  }
};

// Returns the lowest id that stacks to 99 or more, or 0 when there is none. Get can give null for
// an id below Count, hence the check.
uint16_t StackingItem() {
  const ItemRegistry& items = Items().items;
  for (uint32_t id = 0; id < items.Count(); ++id)
    if (items.Get(id) != nullptr && items.Get(id)->maxStack >= 99) return static_cast<uint16_t>(id);
  return 0;
}

void HostHousekeeping(benchmark::State& st) {
  SharedWorld w(true);
  SessionState& s = *w.state;
  for (uint32_t i = 0; i < 50; ++i) {
    const uint32_t id = s.vehicles.system.Spawn(0, Vector3{float(i) * 4.0f, 64, 0}, nullptr, 0.0f);
    VehicleNetRecord record;
    // The number i + 1 keeps ids distinct, and the second argument is owner + 1: vehicle 5 gets
    // MakeNetId(6, 2) and owner 1. Owners 0 and 1 have 13 vehicles each, 2 and 3 have 12.
    record.netId = lan::MakeNetId(i + 1, static_cast<uint8_t>(1 + i % 4));
    record.owner = static_cast<uint8_t>(i % 4);
    s.vehicles.net.records[id] = record;
  }
  const uint16_t item = StackingItem();
  for (uint32_t i = 0; i < 500; ++i) {
    ItemStack stack;
    stack.id = item;
    stack.count = 1;
    // One item to a cell, 25 along x and 20 along z: item 499 lands at x 24, z 19.
    DropItemStack(s.groundItems, Vector3{float(i % 25), 65, float(i / 25)}, stack);
  }
  // This untimed exchange keeps the first call's work on new entries out of the average.
  ExchangeVehicles(s, w.game);
  ExchangeGroundObjects(s, w.game);
  w.guest.Drain();
  uint64_t frames = 0;
  for (auto _ : st) {
    ExchangeVehicles(s, w.game);
    ExchangeGroundObjects(s, w.game);
    // Nothing else reads the guest's socket, so its queue is emptied now and then. Pausing the
    // timer has a cost of its own, which is why it isn't done every frame.
    if (++frames % 60 == 0) {
      st.PauseTiming();
      w.guest.Drain();
      st.ResumeTiming();
    }
  }
  st.counters["vehicles"] = static_cast<double>(s.vehicles.net.records.size());
  st.counters["items"] = static_cast<double>(s.groundItems.items.size());
}
BENCHMARK(HostHousekeeping)->Unit(benchmark::kMicrosecond);

void GuestApplies(benchmark::State& st) {
  SharedWorld w(false);
  SessionState& s = *w.state;
  const uint16_t item = StackingItem();
  std::vector<lan::EntityState> states;
  for (uint32_t i = 0; i < 50; ++i) {
    lan::EntityState e = lan::Make<lan::EntityState>();
    e.netId = lan::MakeNetId(i + 1, 1);
    e.x = float(i) * 4.0f, e.y = 64, e.z = 0;
    e.vx = 5000;
    states.push_back(e);
  }
  std::vector<lan::SharedObject> objects;
  for (uint32_t i = 0; i < 48; ++i) {
    lan::SharedObject o = lan::Make<lan::SharedObject>();
    o.id = lan::MakeNetId(i + 1, 1);
    o.x = float(i), o.y = 65, o.z = 3;
    o.life = 200;
    o.stack.id = item;
    o.stack.count = 1;
    objects.push_back(o);
  }
  for (auto _ : st) {
    // The inbox is refilled by copy, so the prepared lists survive each exchange; the copying is
    // part of the measured time. The ids repeat, so from the second iteration on they are
    // re-announcements.
    w.game.net.inbox.entityStates = states;
    w.game.net.inbox.sharedObjects = objects;
    ExchangeVehicles(s, w.game);
    ExchangeGroundObjects(s, w.game);
  }
  st.counters["vehicles"] = static_cast<double>(s.vehicles.net.records.size());
  st.counters["items"] = static_cast<double>(s.groundItems.items.size());
}
BENCHMARK(GuestApplies)->Unit(benchmark::kMicrosecond);

}  // namespace
