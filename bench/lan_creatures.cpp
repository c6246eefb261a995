// Creatures and combat over the LAN: a guest's frame applying a full
// creature snapshot (40 records) and a full horde inbox (8,192 records); the
// host's share of the frame for 7 guests (64 hit reports landed, the
// creature and horde snapshots sent); and the horde's bytes per second to
// one guest with 2,000 units near it.
//
// Run the release build: build/bench/bench_lan_creatures.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "net/lan_session.h"
#include "net/raw_udp.h"
#include "net/snapshots.h"
#include "session/hand_fixture.h"
#include "session/lan/lan_creatures.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"

namespace {

using namespace game;

// Three benchmarks of creature and horde traffic. The first hands prepared records straight to a
// creature system in guest mode, with no sockets involved. The other two start a host session and
// fill its guest slots by hand with the addresses of raw loopback sockets, so no guest has to
// join; what the host sends is then drained from those sockets. The helpers below build the
// creature types and horde units they use.
constexpr uint32_t kUnits = 2000;

std::vector<CreatureType> Types() {
  std::vector<CreatureType> types(2);
  for (CreatureType& t : types) {
    t.width = 0.8f;
    t.height = 1.0f;
  }
  return types;
}

// The top bit makes the signed id negative, and the index fills the low 16 bits: index 5 gives
// 0x80010005. Ids stay distinct for indexes up to 65,535.
int32_t UnitId(uint32_t index) { return static_cast<int32_t>(0x80010000u | index); }

// A ring of horde units around `centre`, all within 96 blocks.
void Horde(HordeSystem& hordes, const Vector3& centre, uint32_t count) {
  hordes.units.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    HordeUnit& u = hordes.units[i];
    u.removed = 0;
    u.id = UnitId(i);
    u.typeIndex = static_cast<int32_t>(i % 2);
    // Angle and radius grow together, so the units form a spiral: unit 0 lies 2 from the centre
    // and unit 1,999 about 91.96, still under 96.
    const float a = 0.11f * static_cast<float>(i), r = 2.0f + 0.045f * static_cast<float>(i);
    u.position = centre + Vector3{r * std::sin(a), 0.0f, r * std::cos(a)};
    u.velocity = Vector3{1.0f, 0.0f, 0.0f};
  }
  // The units were written straight into the array, so the live count has to be set to match.
  hordes.liveUnits = count;
}

// One system takes the records in every iteration, so each pass starts from what the previous one
// left there.
void BM_GuestAppliesFullSnapshots(benchmark::State& state) {
  const std::vector<CreatureType> types = Types();
  CreatureSystem cs;
  cs.guestMode = 1;
  std::vector<CreatureSnapshotRecord> creatures(40);
  for (uint32_t i = 0; i < creatures.size(); ++i) {
    CreatureSnapshotRecord& r = creatures[i];
    r = CreatureSnapshotRecord{};
    r.id = i + 1;
    // Alternates between 0 and 1, the two indexes that Types() provides.
    r.typeIndex = static_cast<uint16_t>(i % 2);
    r.health = 200;
    r.flags = kCreatureWalking;
    r.x = static_cast<float>(i);
    r.y = 64.0f;
    r.level = static_cast<uint16_t>(1 + i);
    r.animationRate = 50;
  }
  std::vector<HordeSnapshotEntry> units(8192);
  for (uint32_t i = 0; i < units.size(); ++i) {
    HordeSnapshotEntry& e = units[i];
    e = HordeSnapshotEntry{};
    // Ids repeat within the snapshot: 8,192 entries name 4,000 units, so entries 0, 4,000 and
    // 8,000 are all unit 0.
    e.id = UnitId(i % 4000);
    e.typeIndex = static_cast<uint16_t>(i % 2);
    e.level = 10;
    e.flags = kUnitMoving;
    e.health = 180;
    e.scale = 50;
    e.x = static_cast<float>(i % 97);
    e.y = 64.0f;
    e.z = static_cast<float>(i % 89);
  }
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.1f;
    // Moves every creature record a little each pass, so no two passes apply the same positions.
    // The horde entries stay as built.
    for (CreatureSnapshotRecord& r : creatures) r.z = x;
    cs.ApplyCreatureSnapshot(creatures.data(), static_cast<uint32_t>(creatures.size()), 1.0f / 60.0f, types);
    // Ages the units already held, as time between snapshots would. This walk is inside the timed
    // part.
    for (HordeUnit& u : cs.hordes.units) u.netAge += 0.1f;
    cs.ApplyHordeSnapshot(units.data(), static_cast<uint32_t>(units.size()), types);
    benchmark::DoNotOptimize(cs.creatures.data());
  }
}
BENCHMARK(BM_GuestAppliesFullSnapshots)->Unit(benchmark::kMicrosecond);

// The host's part of the frame with 7 guests: 64 hit reports on creatures
// that survive them, then both snapshots to every guest (a frame where both
// are due).
void BM_HostPhaseForSevenGuests(benchmark::State& state) {
  test::HandRig rig;
  rig.defs.creatureTypes = Types();
  SessionState& s = rig.S();
  // The system holds a pointer to the rig's list, so the rig must outlive its use.
  s.creatures.types = &rig.defs.creatureTypes;
  MakeLanGame(s);
  LanGame& game = *s.lanGame;
  LanSession& lan = game.net;
  lan.gamePort = 0;
  lan.discoveryPort = 0;
  StartLanHost(lan, 42, "Banco");
  std::vector<std::unique_ptr<test::RawUdp>> guests;
  for (uint32_t slot = 1; slot <= 7; ++slot) {
    guests.push_back(std::make_unique<test::RawUdp>());
    LanPeerSlot& p = lan.slots[slot];
    // The slot is filled in directly instead of through a join: its address leads to the raw
    // socket, and the position goes into both the peer slot and the player table.
    p.inUse = 1;
    p.hasPose = 1;
    p.position = Vector3{16.0f + 4.0f * static_cast<float>(slot), 65.0f, 16.0f};
    p.address = LanAddress{LoopbackIp(), guests.back()->port};
    lan.players[slot].inUse = 1;
    lan.players[slot].position = p.position;
  }
  std::vector<int32_t> ids;
  for (uint32_t i = 0; i < 200; ++i) {
    // A later append may move the array, so this reference is good only within the pass; the ids
    // are what is kept.
    Creature& c = s.creatures.creatures[s.creatures.AppendCreature()];
    c.id = static_cast<int32_t>(s.creatures.nextId++);
    c.typeIndex = i % 2;
    c.active = 1;
    const float a = 0.37f * static_cast<float>(i), r = 3.0f + 0.5f * static_cast<float>(i);
    c.body.position = Vector3{16.0f + r * std::sin(a), 65.0f, 16.0f + r * std::cos(a)};
    // Floats near 1e9 are 64 apart, so taking off 12, the amount in each report, rounds back to
    // the same value and health does not wear down over the iterations.
    c.stats.maxHealth = c.stats.health = 1e9f;
    ids.push_back(c.id);
  }
  Horde(s.creatures.hordes, Vector3{16.0f, 65.0f, 16.0f}, kUnits);
  std::vector<lan::HitReport> reports(64);
  for (uint32_t i = 0; i < reports.size(); ++i) {
    lan::HitReport& r = reports[i];
    r = lan::Make<lan::HitReport>();
    // The largest index is 63 * 3 = 189, below the 200 ids, so the 64 reports hit 64 different
    // creatures.
    r.target = static_cast<uint32_t>(ids[i * 3 % ids.size()]);
    r.amount = 12.0f;
    r.x = 20.0f, r.y = 65.0f, r.z = 16.0f;
    r.attackerLevel = 10;
    r.slot = static_cast<uint8_t>(1 + i % 7);
  }
  s.time.frameDtF = 0.1f;
  for (auto _ : state) {
    // Copied in anew each time, so every iteration has the same 64 reports whatever the last one
    // left in the inbox.
    lan.inbox.hitReports = reports;
    ExchangeCreatures(s, game);
    lan::SendSnapshots(lan, game.snapshots, s.creatures, 0.1f);
    state.PauseTiming();
    // Nobody else reads these sockets; unread datagrams would fill their buffers. Draining is kept
    // out of the timing.
    for (auto& g : guests) g->Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HostPhaseForSevenGuests)->Unit(benchmark::kMicrosecond);

// Bytes per second of horde snapshots to one guest with 2,000 units within
// 96 blocks, over 10 s of frames.
void BM_HordeBytesPerGuest(benchmark::State& state) {
  double perSecond = 0.0;
  double shown = 0.0;
  for (auto _ : state) {
    LanSession host;
    host.gamePort = 0;
    host.discoveryPort = 0;
    StartLanHost(host, 42, "Banco");
    test::RawUdp guest;
    host.slots[1].inUse = 1;
    host.slots[1].address = LanAddress{LoopbackIp(), guest.port};
    host.players[1].inUse = 1;
    CreatureSystem cs;
    Horde(cs.hordes, Vector3{}, kUnits);
    lan::SnapshotSender sender;
    uint64_t bytes = 0;
    for (int frame = 0; frame < 600; ++frame) {
      lan::SendSnapshots(host, sender, cs, 1.0f / 60.0f);
      // Emptied every frame so that a full buffer does not lose datagrams from the count. Other
      // message types are read but not added.
      for (const auto& d : guest.Drain())
        if (test::IsType(d, lan::kHordeSnapshot)) bytes += d.size();
    }
    // 600 frames of 1/60 s are 10 s of game time, however long the loop really took.
    perSecond = static_cast<double>(bytes) / 10.0;
    shown = static_cast<double>(sender.hordeViews[1].shown.size());
  }
  state.counters["horde_bytes_per_s"] = perSecond;
  state.counters["units_shown"] = shown;
}
BENCHMARK(BM_HordeBytesPerGuest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
