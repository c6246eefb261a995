#pragma once

// The pieces of the dedicated server's commands that only need the LAN
// session: a line split into its verb and argument, the player list, the
// guest a kick names, and the kick itself.

#include <cstdint>
#include <string>
#include <vector>

#include "net/lan_session.h"

namespace game::server {

// The text before the first space (the whole line without one), and
// everything after that space, unchanged.
struct CommandWords {
  std::string verb;
  std::string argument;
};
CommandWords SplitCommand(const std::string& line);

// The name in a guest slot when the slot is in use, else empty.
std::string SlotName(const LanSession& session, uint32_t slot);

// The guest slots (1 to 7, in order) whose player record is in use.
void ConnectedSlots(const LanSession& session, std::vector<uint32_t>& out);

// "N/M jugadores", then ": " and the names of `connected` joined by ", "
// when any text results, then the newline.
std::string PlayerListLine(const LanSession& session, const std::vector<uint32_t>& connected, int maxPlayers);

// The slot among `connected` whose name equals `argument`, both lowered
// ASCII-wise; the last one when several match; 0 for none or an empty
// argument.
uint32_t FindKickedSlot(const LanSession& session, const std::vector<uint32_t>& connected, const std::string& argument);

// Host: the guest in `slot` is told it was thrown out (the refusal with
// reason 5, three times, in case one is lost) and its slot is freed.
void KickGuest(LanSession& session, uint32_t slot);

}  // namespace game::server
