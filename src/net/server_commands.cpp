/*
 * Supplies the steps behind the player list and the kick command. ConnectedSlots gathers the slots
 * that PlayerListLine prints and FindKickedSlot searches, and KickGuest then acts on the slot
 * found.
 */
#include "net/server_commands.h"

#include "net/admission.h"
#include "net/server_console.h"
#include "net/wire.h"

namespace game::server {

namespace {

std::string LowerAscii(std::string text) {
  // Only A to Z change; bytes of accented letters stay as they are, so "Á" and "á" do not match.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

CommandWords SplitCommand(const std::string& line) {
  const size_t space = line.find(' ');
  // Only the first space divides: "a b c" gives "a" and "b c".
  if (space == std::string::npos) return {line, std::string()};
  return {line.substr(0, space), line.substr(space + 1)};
}

std::string SlotName(const LanSession& session, uint32_t slot) {
  // Slot 0 has no name here, and the bound is tested before the array is read.
  if (slot == 0 || slot >= lan::kSlots || !session.slots[slot].inUse) return std::string();
  return std::string(session.slots[slot].name);
}

void ConnectedSlots(const LanSession& session, std::vector<uint32_t>& out) {
  out.clear();
  for (uint32_t i = 1; i < lan::kSlots; ++i)
    if (session.players[i].inUse) out.push_back(i);
}

std::string PlayerListLine(const LanSession& session, const std::vector<uint32_t>& connected, int maxPlayers) {
  std::string names;
  for (uint32_t slot : connected) {
    if (!names.empty()) names += ", ";
    names += TerminalSafe(SlotName(session, slot));
  }
  std::string line = std::to_string(connected.size()) + "/" + std::to_string(maxPlayers) + " jugadores";
  if (!names.empty()) line += ": " + names;
  return line + "\n";
}

uint32_t FindKickedSlot(const LanSession& session, const std::vector<uint32_t>& connected,
                        const std::string& argument) {
  // Without this an empty argument would match a connected slot whose name is empty.
  if (argument.empty()) return 0;
  const std::string wanted = LowerAscii(argument);
  uint32_t found = 0;
  for (uint32_t slot : connected)
    if (LowerAscii(SlotName(session, slot)) == wanted) found = slot;
  return found;
}

void KickGuest(LanSession& session, uint32_t slot) {
  if (session.role != LanRole::Host || slot == 0 || slot >= lan::kSlots || !session.slots[slot].inUse) return;
  lan::JoinRefused refusal = lan::Make<lan::JoinRefused>();
  refusal.reason = lan::kReasonKicked;
  // The refusals go out before the reset because the address is read from the slot.
  for (int i = 0; i < 3; ++i)
    SendDatagram(session.gameSocket.descriptor, lan::BytesOf(refusal), sizeof refusal, session.slots[slot].address);
  lan::ResetSlot(session.slots[slot]);
  // The player record is cleared too, since ConnectedSlots goes by it and not by the slot.
  session.players[slot] = LanPlayerEntry{};
}

}  // namespace game::server
