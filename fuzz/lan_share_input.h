#pragma once

// What the targets of the shared vehicles and ground items share: a bare
// play session with the shipped items and a rowing boat, and its LAN game
// as host or as guest in slot 1..7 with no socket, so nothing is ever sent.

#include <cstring>
#include <memory>
#include <string>

#include "app/context.h"
#include "content/items/item_content.h"
#include "lan_input.h"
#include "loader_input.h"
#include "session/lan/lan_game.h"
#include "session/session_state.h"

namespace fuzz_lan {

inline game::VehicleDef Boat() {
  game::VehicleDef d;
  d.id = "rowboat";
  d.name = "Barca";
  d.seats = {game::Vector3{0, 0.5f, 0}, game::Vector3{0, 0.5f, -1}};
  d.seatStands = {0, 0};
  return d;
}

struct SharePlay {
  game::AppContext app;
  game::GameStart start;
  std::unique_ptr<game::SessionState> state;
  game::LanGame game;

  // Role byte: 0 the host, else a guest in slot 1..7.
  explicit SharePlay(uint8_t role) {
    app.itemContent = const_cast<game::ItemContent*>(&fuzz_input::ShippedItemContent());
    state = std::make_unique<game::SessionState>(app, start);
    state->vehicles.system.defs.push_back(Boat());
    state->hero.body.position = game::Vector3{0.0f, 70.0f, 0.0f};
    state->time.frameDtF = 1.0f / 60.0f;
    const uint8_t slot = role % 8;
    game.net.role = slot == 0 ? game::LanRole::Host : game::LanRole::Guest;
    game.net.guestState = game::GuestState::Connected;
    game.net.mySlot = slot;
    for (uint32_t i = 1; i <= 3; ++i) game.net.slots[i].inUse = 1;
  }

  bool Hosting() const { return game.net.role == game::LanRole::Host; }

  // The record a datagram carries, when it is long enough. At a host it
  // comes stamped with the slot of the guest that sent it (1..7), as the
  // host's tick stamps what it takes in.
  template <typename Record>
  bool RecordIn(const Datagram& d, Record& out) const {
    if (d.bytes.size() < sizeof(Record)) return false;
    std::memcpy(&out, d.bytes.data(), sizeof out);
    if (Hosting()) out.slot = static_cast<uint8_t>(1 + d.sender % 7);
    return true;
  }
};

}  // namespace fuzz_lan
