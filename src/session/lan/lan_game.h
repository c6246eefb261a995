#pragma once

// The session's LAN game: the network session, and what the frame keeps
// about it. The rest of the session asks it through the LAN door.

#include <array>
#include <string>
#include <vector>

#include "net/lan_session.h"
#include "net/snapshots.h"
#include "session/events/lan_door.h"

namespace game {

class LanGame final : public SessionLanDoor {
 public:
  LanSession net;
  lan::SnapshotSender snapshots;
  bool modsFetched = false;  // the mods listing is fetched once a session
  // The names in the host's slots at the last look, to tell who came and
  // who went.
  std::array<std::string, lan::kSlots> seenNames;

  LanRole Role() const override { return net.role; }
  void Leave() override;
  void TakeChat(std::vector<ChatArrival>& out) override;
  bool GuestConnected() const override;
  bool HostRefused() const override { return net.role == LanRole::Guest && net.joinRefused != 0; }
  std::string StatusText() const override { return net.status; }
  uint32_t OwnSlot() const override { return net.role == LanRole::Guest ? net.mySlot : 0; }
  bool PeerConnected(uint32_t slot) const override;
  uint8_t PeerStateByte(uint32_t slot) const override;
  bool PeerFeet(uint32_t slot, Vector3& feet) const override;
  void SendChat(const uint8_t* payload, size_t size) override;
};

// Host: "LAN: «name» entra (hueco n)" and "... sale" for every slot that
// filled or emptied since the last call.
void LogJoinsAndLeaves(LanGame& game);

}  // namespace game
