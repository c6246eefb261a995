#pragma once

// What a play session asks of the LAN game it takes part in. The LAN
// session answers through this door; a session without one plays alone
// (no role, no chat, nobody to leave).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vector.h"
#include "player/containers.h"  // LanRole

namespace game {

// One chat message from a peer, as the LAN session queued it.
struct ChatArrival {
  uint8_t kind = 0;  // 0 text, 1 sticker
  uint32_t slot = 0;
  std::string sender;
  std::string text;  // the line, or the sticker's name
};

class SessionLanDoor {
 public:
  virtual ~SessionLanDoor() = default;
  virtual LanRole Role() const = 0;
  // Tells the host, or every guest, that this player leaves, and resets
  // the LAN game.
  virtual void Leave() = 0;
  // Moves the chat messages that arrived since the last call, in arrival
  // order, into `out`.
  virtual void TakeChat(std::vector<ChatArrival>& out) = 0;
  // A guest: connected to its host now.
  virtual bool GuestConnected() const = 0;
  // A guest: the host refused it (join refused, wrong password, another
  // version or other mods, kicked).
  virtual bool HostRefused() const = 0;
  // The LAN game's status line, for the log and the menus.
  virtual std::string StatusText() const = 0;
  // This player's slot in the LAN game; the host's is 0.
  virtual uint32_t OwnSlot() const { return 0; }
  // The peer table's view of one of the eight player slots: connected, and
  // its last state byte (the top bit: that player lies in bed).
  virtual bool PeerConnected(uint32_t /*slot*/) const { return false; }
  virtual uint8_t PeerStateByte(uint32_t /*slot*/) const { return 0; }
  // Where a connected player of another slot stands (its feet); false for
  // a slot not in use.
  virtual bool PeerFeet(uint32_t /*slot*/, Vector3& /*feet*/) const { return false; }
  // Sends one chat message record reliably: a connected guest to its host
  // (dropped while the host's resend queue holds 4096 or more), the host to
  // every guest.
  virtual void SendChat(const uint8_t* /*payload*/, size_t /*size*/) {}
};

// The role of the session's LAN game; None without one.
inline LanRole LanRoleOf(const SessionLanDoor* door) { return door != nullptr ? door->Role() : LanRole::None; }

}  // namespace game
