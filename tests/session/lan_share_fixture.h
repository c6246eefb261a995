#pragma once

// One machine of a LAN game without a screen, for the exchange of shared
// vehicles and ground items: a bare session with the shipped items and a
// rowing boat, its LAN game on a loopback port of the system's, and a raw
// socket in guest slot 2 (or in the host's place) that records what this
// machine sends.

#include <cstring>
#include <memory>
#include <vector>

#include "../vehicles/vehicle_test_world.h"
#include "app/context.h"
#include "net/inbox_records.h"
#include "net/lan_fixture.h"
#include "net/reliable_channel.h"
#include "saving_session.h"
#include "session/lan/lan_game.h"
#include "session/session_state.h"

namespace game::test {

inline constexpr uint8_t kPeerSlot = 2;

struct LanShareRig {
  AppContext app;
  GameStart start;
  std::unique_ptr<SessionState> state;
  LanGame game;
  RawUdp peer;

  // A host, or a connected guest in `guestSlot`.
  explicit LanShareRig(uint8_t guestSlot = 0) {
    app.itemContent = const_cast<ItemContent*>(&ShippedItems());
    state = std::make_unique<SessionState>(app, start);
    SessionState& s = *state;
    s.vehicles.system.defs.push_back(vehicle_test::RowBoat());
    s.hero.body.position = Vector3{0.0f, 70.0f, 0.0f};
    s.time.frameDt = 1.0 / 60.0;
    s.time.frameDtF = 1.0f / 60.0f;
    Host(game.net);
    const LanAddress peerAddress{LoopbackIp(), peer.port};
    if (guestSlot == 0) {
      game.net.slots[kPeerSlot].inUse = 1;
      game.net.slots[kPeerSlot].address = peerAddress;
    } else {
      game.net.role = LanRole::Guest;
      game.net.guestState = GuestState::Connected;
      game.net.mySlot = guestSlot;
      game.net.hostAddress = peerAddress;
    }
  }
  SessionState& S() { return *state; }

  // The block changes sent since the last look, taken as a guest takes them:
  // in order, out of their reliable wrappers.
  ReliableChannel guestChannel;
  std::vector<lan::EditRecord> SentEdits() {
    std::vector<lan::EditRecord> received;
    ReliableChannel& channel = guestChannel;
    for (const std::vector<uint8_t>& d : peer.Drain())
      lan::HandleReliable(channel, d.data(), d.size(), [&received](const uint8_t* payload, size_t n) {
        lan::EditRecord e;
        size_t size = 0;
        if (lan::DecodeEdit(payload, n, e, size)) received.push_back(e);
      });
    return received;
  }

  // Every datagram sent since the last look, as records of T.
  template <typename T>
  std::vector<T> Sent() {
    std::vector<T> out;
    for (const std::vector<uint8_t>& d : peer.Drain()) {
      if (d.size() != sizeof(T) || d[4] != T::kType) continue;
      T record;
      std::memcpy(&record, d.data(), sizeof record);
      out.push_back(record);
    }
    return out;
  }
};

}  // namespace game::test
