#pragma once

// LAN sessions of the tests: a host and guests in one process on loopback,
// every port the system's choice, so runs side by side never collide.

#include <memory>
#include <string>
#include <vector>

#include "core/item_stack.h"
#include "net/lan_session.h"
#include "net/udp_socket.h"
#include "raw_udp.h"

namespace game::test {

inline constexpr float kTickSeconds = 1.0f / 60.0f;

// A host on a port of the system's, announcing nowhere.
inline void Host(LanSession& host, uint32_t seed = 42, const char* name = "Prueba") {
  host.gamePort = 0;
  host.discoveryPort = 0;
  StartLanHost(host, seed, name);
}

inline LanAddress HostAddress(const LanSession& host) { return LanAddress{LoopbackIp(), host.gameSocket.port}; }

// A guest in `slot` of the host, with a hero in play, that is only a raw
// socket: whatever the host sends it lands in `guest`.
inline void SeatRawGuest(LanSession& host, uint32_t slot, const RawUdp& guest) {
  host.slots[slot].inUse = 1;
  host.slots[slot].address = LanAddress{LoopbackIp(), guest.port};
  host.players[slot].inUse = 1;
}

// A guest joining `address` (the host, or a proxy in front of it).
inline void Join(LanSession& guest, const LanAddress& address, const char* playerName = "Ana", uint32_t seed = 42) {
  guest.discoveryPort = 0;
  CopyNameField(guest.playerName, playerName);
  StartLanJoin(guest, address, seed, "Prueba");
}

inline void TickHost(LanSession& host, float dt = kTickSeconds) { lan::Tick(host, Vector3{0, 70, 0}, 0, dt, 0, 0); }
inline void TickGuest(LanSession& guest, const Vector3& at = Vector3{4, 70, 4}, float dt = kTickSeconds) {
  lan::Tick(guest, at, 0, dt, 0.5f, -0.25f);
}

// Ticks every session until `done` or `ticks` passed.
template <typename Done>
bool TickUntil(LanSession& host, std::vector<LanSession*> guests, Done&& done, int ticks = 600) {
  for (int i = 0; i < ticks; ++i) {
    TickHost(host);
    for (LanSession* g : guests) TickGuest(*g);
    if (done()) return true;
  }
  return false;
}

inline bool Connected(const LanSession& guest) { return guest.guestState == GuestState::Connected; }

// A plain stack of an item, at an upgrade level.
inline ItemStack StackOf(uint16_t id, uint16_t count, uint8_t level = 0) {
  ItemStack s;
  s.id = id;
  s.count = count;
  s.level = level;
  return s;
}

}  // namespace game::test
