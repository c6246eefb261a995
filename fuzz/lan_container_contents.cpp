// Container contents at a host or a guest (the input's first byte chooses).
// Every stack that stands is one the game can hold; on the host, a
// container nobody but the host holds never changes, and guest 1, who holds
// the chest, changes nothing past its 27 slots.

#include "lan_world_input.h"
#include "session/lan/lan_containers.h"
#include "world/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz_lan::WorldUseSession& w = fuzz_lan::WorldUseSession::Shared((data[0] & 1) != 0);
  game::World& world = w.rig.W();
  game::LanContainerSync& sync = w.Game().containers;
  game::ContainerItems& drawers = game::ContainerWithSlotsAt(world.placed.objects, 6, 65, 6, 9);
  drawers[4].id = w.gem;
  drawers[4].count = 3;
  const game::ContainerItems kept = drawers;
  if (w.host) {
    sync.users[game::MakeCellKey(4, 65, 4)] = 1;
    sync.users[game::MakeCellKey(6, 65, 6)] = 0;
  }
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data + 1, size - 1)) {
    w.Receive(d);
    game::ExchangeContainers(w.S(), w.Game());
    if (!w.Net().inbox.containers.empty()) std::abort();
    w.CheckContainers();
    if (!w.host) continue;
    const game::ContainerItems* now = game::World::ContainerItemsAt(world.placed.objects, 6, 65, 6);
    if (now == nullptr || now->size() != kept.size()) std::abort();
    for (size_t i = 0; i < kept.size(); ++i) {
      if ((*now)[i].id != kept[i].id || (*now)[i].count != kept[i].count) std::abort();
    }
    const game::ContainerItems* chest = game::World::ContainerItemsAt(world.placed.objects, 4, 65, 4);
    if (chest != nullptr && chest->size() > game::kChestSlots) std::abort();
  }
  return 0;
}
