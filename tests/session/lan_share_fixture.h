#pragma once

// One machine of a LAN game without a screen, for the exchange of shared
// vehicles, ground items and edits: a bare session with the shipped items
// and a rowing boat, its LAN game on a loopback port of the system's, and a
// raw socket in guest slot 2 (or in the host's place) that records what
// this machine sends. The other machine of the game, for the edits this
// one sends, takes them as a real one does.

#include <cstring>
#include <utility>
#include <memory>
#include <vector>

#include "../render/null_render_device.h"
#include "../vehicles/vehicle_test_world.h"
#include "app/context.h"
#include "net/inbox_records.h"
#include "net/lan_fixture.h"
#include "net/reliable_channel.h"
#include "saving_session.h"
#include "session/lan/lan_edits.h"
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

// The other machine of a LanShareRig's game: a bare session that plays in
// `world`, with a LAN game of its own on a loopback port in the other role
// (a connected guest in the rig's guest slot 2 when the rig hosts, the host
// when the rig is a guest). What the rig sent reaches it through its own
// socket from the raw socket that stood in for it, and it takes that as
// every machine does: its LAN tick reads and checks the datagrams (the
// host accepts a guest's edit only near the pose the guest sent it), and
// the frame's phase for the other players' edits makes them in its world,
// the cells outside the world left out.
struct OtherMachine {
  LanShareRig& rig;
  AppContext app;
  GameStart start;
  NullRenderDevice device;
  std::unique_ptr<SessionState> state;
  LanSession net;

  OtherMachine(LanShareRig& sender, std::unique_ptr<World> world) : rig(sender) {
    app.itemContent = const_cast<ItemContent*>(&ShippedItems());
    app.noSave = true;
    state = std::make_unique<SessionState>(app, start);
    state->world.world = std::move(world);
    state->platform.device = &device;
    const LanAddress stand{LoopbackIp(), rig.peer.port};
    if (rig.game.net.role == LanRole::Host) {
      net.gameSocket.Open(0, false);
      net.role = LanRole::Guest;
      net.guestState = GuestState::Connected;
      net.hostFound = 1;
      net.mySlot = kPeerSlot;
      net.hostAddress = stand;
    } else {
      Host(net);
      net.slots[rig.game.net.mySlot].inUse = 1;
      net.slots[rig.game.net.mySlot].address = stand;
      SendRigsPose();
    }
  }
  World& W() { return *state->world.world; }

  // What the rig sent since the last look, taken in: the edits this
  // machine's LAN game queued for its frame, in order; the frame has made
  // them.
  std::vector<lan::EditRecord> TakeSent() {
    Deliver();
    std::vector<lan::EditRecord> taken = net.inbox.edits;
    ApplyOtherPlayersEdits(*state, net);
    if (rig.game.net.role == LanRole::Guest) SendRigsPose();
    return taken;
  }

 private:
  // What came from the rig's own socket goes on to this machine's, a few
  // datagrams a frame of its LAN game, as a real link brings them.
  void Deliver() {
    constexpr uint32_t kPerFrame = 64;
    std::vector<uint8_t> d;
    RawEndpoint from;
    for (bool drained = false; !drained;) {
      for (uint32_t passed = 0; passed < kPerFrame;) {
        if (!rig.peer.Receive(d, &from)) {
          drained = true;
          break;
        }
        if (from.port != rig.game.net.gameSocket.port) continue;  // this machine's own answers
        rig.peer.Send(d, Loopback(net.gameSocket.port));
        ++passed;
      }
      lan::Tick(net, Vector3{0.0f, 70.0f, 0.0f}, 0, 1.0f / 60.0f, 0.0f, 0.0f);
    }
  }
  // A guest's LAN game sends its hero's pose every frame: the host weighs
  // its edits against the last one it had.
  void SendRigsPose() {
    lan::Tick(rig.game.net, rig.S().hero.body.position, 0, lan::kPoseSeconds, 0.0f, 0.0f);
    Deliver();
  }
};

}  // namespace game::test
