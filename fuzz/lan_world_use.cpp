// Block-use claims and altar offerings at a host or a guest (the input's
// first byte chooses), a frame of the world use after each datagram. On the
// host every claim names a guest that asked for it or the host, and the
// host's own claim is never taken; a guest opens no panel but the one it
// waits for.

#include "lan_world_input.h"
#include "session/lan/lan_containers.h"
#include "world/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz_lan::WorldUseSession& w = fuzz_lan::WorldUseSession::Shared((data[0] & 1) != 0);
  game::SessionState& s = w.S();
  game::LanContainerSync& sync = w.Game().containers;
  const uint64_t own = game::MakeCellKey(6, 65, 6);
  if (w.host) sync.users[own] = 0;
  if (!w.host) sync.pending = {true, game::Vector3i{4, 65, 4}, 27, "Cofre"};
  s.time.frameDt = 1.0f / 60.0f;
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data + 1, size - 1)) {
    w.Receive(d);
    game::ExchangeWorldUse(s, w.Game());
    if (!w.Net().inbox.blockUses.empty() || !w.Net().inbox.altarOfferings.empty()) std::abort();
    if (s.inventory.slots[0].count > 5) std::abort();
    if (w.host) {
      if (sync.users.count(own) == 0 || sync.users[own] != 0) std::abort();
      for (const auto& [key, slot] : sync.users) {
        if (slot > 3) std::abort();
      }
    } else {
      const game::OpenContainerState& panel = s.inventoryScreen.container;
      if (panel.open && !(panel.cell == game::Vector3i{4, 65, 4})) std::abort();
    }
  }
  return 0;
}
