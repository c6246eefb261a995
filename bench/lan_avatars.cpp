// The other players drawn in one frame: seven walking heroes of the shipped
// races, each with gear, a sculpted sword and a pet (every other one a
// ridden mount), posed and drawn over a device that only counts.

#include <benchmark/benchmark.h>

#include <cmath>

#include "models/avatar.h"
#include "models/peer_avatars.h"
#include "shipped_models.h"
#include "world/world_fixture.h"

namespace {

using namespace game;
using namespace game::bench;

// Times DrawPeerAvatars with the shipped models over a flat world. The setup picks items and
// creature types from the loaded content, then gives every peer slot from 1 up the same look, a
// pet and a pose. Each iteration moves peers and pets on by a sixtieth of a second before drawing,
// and the growth of the device's count over the loop gives the models drawn per frame.
void BM_DrawPeerAvatars(benchmark::State& state) {
  ShippedModels& s = LoadShippedModels();
  if (!s.ok) {
    state.SkipWithError("the shipped mods did not load cleanly");
    return;
  }
  static std::unique_ptr<World> world = test::MakeFlatWorld(1);
  const ItemRegistry& items = s.items.items;
  // Zero stands for none chosen yet, so the first match above index 0 is kept. Without one, the
  // index stays 0 and is used as it is.
  uint16_t sword = 0, helmet = 0;
  for (uint32_t i = 0; i < items.Count(); ++i) {
    const ItemDef* d = items.Get(i);
    if (d && d->weaponType != 0 && !d->model.empty() && sword == 0) sword = static_cast<uint16_t>(i);
    if (d && d->equipSlot != 0 && !d->model.empty() && helmet == 0) helmet = static_cast<uint16_t>(i);
  }
  uint16_t mount = 0, pet = 0;
  for (uint32_t i = 0; i < s.defs.creatureTypes.size(); ++i) {
    const CreatureType& c = s.defs.creatureTypes[i];
    // A type without parts would add nothing to the drawing.
    if (c.parts.empty()) continue;
    if (c.mountable && mount == 0) mount = static_cast<uint16_t>(i);
    if (!c.mountable && pet == 0) pet = static_cast<uint16_t>(i);
  }
  Inventory worn;
  worn.equipment[0].id = helmet;
  worn.equipment[0].count = 1;
  const CharacterAppearance look = BuildEquipmentAppearance(s.models, worn, items);
  PeerPose poses[kPeerSlots];
  for (uint32_t slot = 1; slot < kPeerSlots; ++slot) {
    PeerAvatar& p = s.models.peers[slot];
    p.appearanceReceived = 1;
    p.appearance = look;
    p.appearanceHeldItem = sword;
    p.sculpt = {SculptVoxel{0, 3, 0, 4}, SculptVoxel{0, 4, 0, 5}};
    // Odd slots get the mount, even ones the pet: of seven peers, four and three.
    p.pet.type = slot % 2 ? mount : pet;
    p.pet.flags = slot % 2 ? 3 : 1;
    p.pet.rideHeight = 1.2f;
    p.petPoseReceived = 1;
    poses[slot].active = 1;
    poses[slot].raceIndex = static_cast<uint8_t>(slot % 3);
    poses[slot].heldItem = sword;
  }
  float t = 0;
  // The count belongs to the shared models, not to this run, so only the difference is reported.
  const uint64_t drawnBefore = s.device.models;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    for (uint32_t slot = 1; slot < kPeerSlots; ++slot) {
      // Peers stand 4 apart and advance 3 a second: slot 2 is at x = 11 after 60 frames.
      const float x = 4.0f * static_cast<float>(slot) + 3.0f * t;
      poses[slot].position = Vector3{x, 65.0f, 8.0f};
      poses[slot].yaw = t;
      s.models.peers[slot].petPose.position = Vector3{x + 1.5f, 65.0f, 9.0f};
    }
    DrawPeerAvatars(s.models, &s.device, poses, *world, items, 1.0f / 60.0f);
    benchmark::DoNotOptimize(s.device.models);
  }
  state.counters["modelos"] =
      benchmark::Counter(static_cast<double>(s.device.models - drawnBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawPeerAvatars)->Unit(benchmark::kMicrosecond);

}  // namespace
