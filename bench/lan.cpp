// The LAN game's costs: the host's frame per guest (its tick with the
// relay, and the snapshots of 200 creatures), a guest's tick of 256
// datagrams, the world blob of 1,000 edited columns and how long it takes
// to reach a guest with and without loss, and the bytes each way per guest
// counted by a proxy, among 40 creatures, none, and a 2,000-unit horde.
//
// Run the release build: build/bench/bench_lan (the transfer and the
// bandwidth report their figures as counters: frames of 1/60 s, seconds,
// bytes per second).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "creatures/creature_system.h"
#include "creatures/horde_system.h"
#include "net/lan_senders.h"
#include "net/lan_session.h"
#include "net/snapshots.h"
#include "net/world_stream.h"
#include "net/raw_udp.h"
#include "persist/world_transfer.h"
#include "world/keys.h"

namespace {

using namespace game;

constexpr float kFrame = 1.0f / 60.0f;

void HostOn(LanSession& host) {
  host.gamePort = 0;
  host.discoveryPort = 0;
  StartLanHost(host, 42, "Banco");
}

void JoinTo(LanSession& guest, uint16_t port, const char* name) {
  guest.discoveryPort = 0;
  CopyNameField(guest.playerName, name);
  StartLanJoin(guest, LanAddress{LoopbackIp(), port}, 42, "Banco");
}

// 200 creatures spread over 240 blocks around the origin.
void Populate(CreatureSystem& cs, uint32_t count, float spread) {
  std::mt19937 r(3);
  std::uniform_real_distribution<float> u(-spread, spread);
  for (uint32_t i = 0; i < count; ++i) {
    Creature c;
    c.id = static_cast<int32_t>(i + 1);
    c.active = 1;
    c.body.position = Vector3{u(r), 64.0f, u(r)};
    c.stats.maxHealth = c.stats.health = 20.0f;
    cs.creatures.push_back(c);
  }
}

// The host's frame with `guests` guests connected and walking: its tick
// (poses in, poses out, the links kept) and the creature snapshots it owes
// them; reported per guest.
void BM_HostFramePerGuest(benchmark::State& state) {
  const int guests = static_cast<int>(state.range(0));
  LanSession host;
  HostOn(host);
  std::vector<std::unique_ptr<LanSession>> peers;
  for (int i = 0; i < guests; ++i) {
    peers.push_back(std::make_unique<LanSession>());
    JoinTo(*peers.back(), host.gameSocket.port, ("G" + std::to_string(i)).c_str());
  }
  for (int t = 0; t < 120; ++t) {
    lan::Tick(host, Vector3{0, 64, 0}, 0, kFrame, 0, 0);
    for (auto& g : peers) lan::Tick(*g, Vector3{5, 64, 5}, 0, kFrame, 0, 0);
  }
  CreatureSystem cs;
  Populate(cs, 200, 120.0f);
  lan::SnapshotSender sender;
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& g : peers) lan::Tick(*g, Vector3{5, 64, 5}, 0, kFrame, 0, 0);  // their poses wait in the socket
    state.ResumeTiming();
    lan::Tick(host, Vector3{0, 64, 0}, 0, kFrame, 0, 0);
    lan::SendSnapshots(host, sender, cs, kFrame);
  }
  state.counters["guests"] = static_cast<double>(lan::GuestsInUse(host));
  // Guests served a second: its inverse is the frame's cost per guest.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * guests);
}
BENCHMARK(BM_HostFramePerGuest)->Arg(1)->Arg(7)->Unit(benchmark::kMicrosecond);

// A guest's tick that reads 256 datagrams: poses, creature snapshots and
// reliable edits, as a busy host sends them.
void BM_GuestTick256(benchmark::State& state) {
  test::RawUdp host;
  LanSession guest;
  JoinTo(guest, host.port, "Ana");
  lan::JoinAccepted a = lan::Make<lan::JoinAccepted>();
  a.version = 16;
  a.slot = 1;
  host.Send(lan::BytesOf(a), sizeof a, test::Loopback(guest.gameSocket.port));
  lan::Tick(guest, Vector3{}, 0, kFrame, 0, 0);
  CreatureSystem cs;
  Populate(cs, 40, 60.0f);
  std::vector<lan::CreatureSnapshotRecord> creatures;
  lan::SnapshotCreatures(cs, Vector3{}, creatures);
  std::vector<uint8_t> snapshot(10 + creatures.size() * 29);
  lan::CreatureSnapshot head = lan::Make<lan::CreatureSnapshot>();
  head.count = static_cast<uint8_t>(creatures.size());
  std::memcpy(snapshot.data(), &head, sizeof head);
  std::memcpy(snapshot.data() + 10, creatures.data(), creatures.size() * 29);
  std::vector<uint8_t> poses(17 + 3 * 21, 0);
  std::memcpy(poses.data(), "GLMH", 4);
  poses[4] = lan::kPlayerPoses;
  poses[16] = 3;
  ReliableChannel channel;
  uint32_t edits = 0;
  const test::RawEndpoint to = test::Loopback(guest.gameSocket.port);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 256; ++i) {
      if (i % 4 == 0) {
        host.Send(snapshot, to);
      } else if (i % 4 == 1) {
        host.Send(poses, to);
      } else {
        lan::BlockChange m = lan::Make<lan::BlockChange>();
        m.x = static_cast<int32_t>(edits++ % 1000);
        m.y = 64;
        const std::vector<uint8_t>& wire = lan::QueueReliable(channel, lan::BytesOf(m), sizeof m);
        host.Send(wire, to);
      }
    }
    channel.resendQueue.clear();
    state.ResumeTiming();
    lan::Tick(guest, Vector3{}, 0, kFrame, 0, 0);
    state.PauseTiming();
    guest.inbox = LanInboxes{};
    host.Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GuestTick256)->Unit(benchmark::kMicrosecond);

// 1,000 columns a player changed: a 40 x 25 patch, each column with 400
// edited blocks, with a few chests.
struct HostWorld {
  EditLog log;
  ObjectIndex objects;
  ItemRegistry items;
  std::vector<CropDef> crops;
  CropMap cropMap;
  HostWorld() {
    std::mt19937 rng(7);
    for (int32_t cz = 0; cz < 25; ++cz) {
      for (int32_t cx = 0; cx < 40; ++cx) {
        std::vector<uint32_t>& w = log.columns[MakeColumnKey(cx - 20, cz - 12)];
        const uint32_t step = 196608 / 400;
        for (uint32_t i = 0; i < 400; ++i) w.push_back((i * step + rng() % step) << 8 | (1 + rng() % 200));
      }
    }
    crops.resize(1);
    crops[0].id = "wheat";
    for (int i = 0; i < 200; ++i) cropMap[MakeCellKey(i, 64, 3)] = {0, 0.5f, 1};
  }
  std::vector<uint8_t> Blob() const { return BuildWorldTransfer(3, log, objects, items, cropMap, crops, 9.5f); }
};

void BM_BuildWorldTransfer1000Columns(benchmark::State& state) {
  const HostWorld world;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> blob = world.Blob();
    bytes = blob.size();
    benchmark::DoNotOptimize(blob.data());
  }
  state.counters["blob_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildWorldTransfer1000Columns)->Unit(benchmark::kMillisecond);

// The blob of that world from a host to a joining guest through a proxy
// losing `drop` percent of the datagrams, both ticked at 60 frames a
// second of game time: how many frames, and so how many seconds, it takes.
void BM_WorldTransferTime(benchmark::State& state) {
  const double drop = static_cast<double>(state.range(0)) / 100.0;
  const std::vector<uint8_t> blob = HostWorld().Blob();
  double frames = 0;
  for (auto _ : state) {
    LanSession host, guest;
    HostOn(host);
    test::UdpProxy proxy(host.gameSocket.port);
    proxy.drop = drop;
    JoinTo(guest, proxy.front.port, "Ana");
    bool given = false;
    int frame = 0;
    int start = -1;
    for (; frame < 60 * 600; ++frame) {
      lan::Tick(host, Vector3{}, 0, kFrame, 0, 0);
      proxy.Pump();
      lan::Tick(guest, Vector3{}, 0, kFrame, 0, 0);
      proxy.Pump();
      if (!given && host.slots[1].needsWorld) {
        host.slots[1].needsWorld = 0;
        given = lan::GiveWorldBlob(host, 1, blob);
        start = frame;
      }
      if (!lan::TakeReceivedWorld(guest).empty()) break;
    }
    frames = frame - start;
  }
  state.counters["frames"] = frames;
  state.counters["seconds_at_60fps"] = frames / 60.0;
  state.counters["blob_bytes"] = static_cast<double>(blob.size());
}
BENCHMARK(BM_WorldTransferTime)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// Bytes per second each way for one guest walking among `creatures`
// creatures (and a horde of `units` near it), counted by a proxy in front
// of the host over 10 s of game time after the world arrived.
void BM_BandwidthPerGuest(benchmark::State& state) {
  const uint32_t creatures = static_cast<uint32_t>(state.range(0));
  const uint32_t units = static_cast<uint32_t>(state.range(1));
  double down = 0, up = 0;
  for (auto _ : state) {
    LanSession host, guest;
    HostOn(host);
    test::UdpProxy proxy(host.gameSocket.port);
    JoinTo(guest, proxy.front.port, "Ana");
    CreatureSystem cs;
    Populate(cs, creatures, 60.0f);
    HordeUnit u;
    u.removed = 0;
    std::mt19937 r(9);
    std::uniform_real_distribution<float> near(-40.0f, 40.0f);
    for (uint32_t i = 0; i < units; ++i) {
      u.id = -static_cast<int32_t>(i + 1);
      u.position = Vector3{near(r), 64.0f, near(r)};
      cs.hordes.units.push_back(u);
    }
    cs.hordes.liveUnits = units;
    lan::SnapshotSender sender;
    for (int frame = 0; frame < 120; ++frame) {  // joined, and the (empty) world sent
      lan::Tick(host, Vector3{}, 0, kFrame, 0, 0);
      proxy.Pump();
      if (host.slots[1].needsWorld) {
        host.slots[1].needsWorld = 0;
        lan::GiveWorldBlob(host, 1, std::vector<uint8_t>(100, 1));
      }
      lan::Tick(guest, Vector3{}, 0, kFrame, 0, 0);
      proxy.Pump();
    }
    const uint64_t down0 = proxy.bytesDown, up0 = proxy.bytesUp;
    for (int frame = 0; frame < 600; ++frame) {
      const float t = frame * kFrame;
      const Vector3 walk{4.3f * t, 64.0f, 1.0f};  // a walk, 4.3 blocks a second
      lan::Tick(host, Vector3{}, 0, kFrame, 0, 0);
      lan::SendSnapshots(host, sender, cs, kFrame);
      proxy.Pump();
      lan::Tick(guest, walk, 0, kFrame, std::sin(t), 0.1f);
      proxy.Pump();
    }
    down = static_cast<double>(proxy.bytesDown - down0) / 10.0;
    up = static_cast<double>(proxy.bytesUp - up0) / 10.0;
  }
  state.counters["down_bytes_per_s"] = down;
  state.counters["up_bytes_per_s"] = up;
}
BENCHMARK(BM_BandwidthPerGuest)
    ->Args({40, 0})
    ->Args({0, 0})
    ->Args({40, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
