// The costs of sharing containers over LAN: the host's every-frame share of
// the world use (the claims of 500 containers held by seven guests checked
// against their positions, and the open 64-slot container compared with
// what was last sent), the claims alone, and one 64-slot container message
// taken in.
//
// Run the release build: build/bench/bench_lan_containers.

#include <benchmark/benchmark.h>

#include "net/packed_stack.h"
#include "session/hand_fixture.h"
#include "session/lan/lan_containers.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "world/keys.h"

namespace {

using namespace game;

constexpr int kHeldContainers = 500;

ItemStack Stack(uint16_t id, uint16_t count) {
  ItemStack s;
  s.id = id;
  s.count = count;
  return s;
}

// 500 containers around (0, 62, 0), each held by one of seven guests who
// all stand there, within reach of theirs.
const Vector3 kGuestsStand{0.0f, 62.0f, 0.0f};
void HoldContainers(LanContainerSync& sync) {
  for (int i = 0; i < kHeldContainers; ++i) {
    sync.users[MakeCellKey(i % 10 - 5, 60 + i / 100, (i / 10) % 10 - 5)] = static_cast<uint8_t>(1 + i % 7);
  }
}

void BM_ContainerClaimsOf500(benchmark::State& state) {
  LanContainerSync sync;
  HoldContainers(sync);
  bool present[lan::kSlots] = {true, true, true, true, true, true, true, true};
  Vector3 feet[lan::kSlots];
  for (Vector3& f : feet) f = kGuestsStand;
  for (auto _ : state) {
    ForgetFarContainerUsers(sync, 0, present, feet);
    benchmark::DoNotOptimize(sync.users.size());
  }
  if (sync.users.size() != kHeldContainers) state.SkipWithError("a claim was dropped");
}
BENCHMARK(BM_ContainerClaimsOf500);

void BM_HostWorldUseFrame(benchmark::State& state) {
  test::HandRig rig;
  const uint16_t gem = rig.AddItem("gema");
  SessionState& s = rig.S();
  MakeLanGame(s);
  LanGame& game = *s.lanGame;
  game.net.role = LanRole::Host;
  for (uint32_t i = 1; i < lan::kSlots; ++i) {
    game.net.slots[i].inUse = 1;
    game.net.slots[i].hasPose = 1;
    game.net.slots[i].position = kGuestsStand;
  }
  HoldContainers(game.containers);
  // The host's own chest open, 64 slots, unchanged since it was sent.
  ContainerItems& chest = ContainerWithSlotsAt(rig.W().placed.objects, 20, 65, 20, 64);
  for (size_t i = 0; i < chest.size(); ++i) chest[i] = Stack(gem, static_cast<uint16_t>(1 + i));
  ShowContainer(rig.W().placed.objects, s.inventoryScreen.container, Vector3i{20, 65, 20}, 64, "Cofre");
  s.inventoryScreen.open = true;
  game.containers.users[MakeCellKey(20, 65, 20)] = 0;
  s.time.frameDt = 1.0f / 60.0f;
  for (auto _ : state) {
    ExchangeWorldUse(s, game);
    benchmark::DoNotOptimize(game.containers.users.size());
  }
  if (game.containers.users.size() != kHeldContainers + 1) state.SkipWithError("a claim was dropped");
}
BENCHMARK(BM_HostWorldUseFrame);

void BM_TakeIn64SlotContainer(benchmark::State& state) {
  test::HandRig rig;
  const uint16_t gem = rig.AddItem("gema");
  std::vector<lan::PackedItemStack> slots(64);
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i] = lan::PackItemStack(Stack(gem, static_cast<uint16_t>(1 + (i % 50))));
  }
  uint16_t round = 0;
  for (auto _ : state) {
    slots[round % 64].count = static_cast<uint16_t>(1 + round % 50);  // one slot changed, as a move makes
    ++round;
    ApplyContainerSlots(rig.W().placed.objects, Vector3i{3, 65, 3}, slots, rig.Items(), nullptr);
  }
}
BENCHMARK(BM_TakeIn64SlotContainer);

}  // namespace
