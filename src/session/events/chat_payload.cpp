/*
 * Packs a chat message into a fixed-size record and reads it back. Both directions share the
 * offsets below, and these must match on every machine in the game.
 */
#include "session/events/chat_payload.h"

#include <algorithm>
#include <cstring>

namespace game {

namespace {

// The fields adjoin and fill the record: 9 + 24 = 33 and 33 + 124 = 157.
constexpr size_t kNameAt = 9, kNameRoom = 24;
constexpr size_t kTextAt = 33, kTextRoom = 124;

void PutText(ChatPayload& p, size_t at, size_t room, std::string_view text) {
  // The last byte of the field stays zero from BuildChatPayload's `p{}` and ends the text.
  const size_t n = std::min(text.size(), room - 1);
  std::memcpy(p.data() + at, text.data(), n);
}

std::string TakeText(const uint8_t* bytes, size_t at, size_t room) {
  const auto* begin = reinterpret_cast<const char*>(bytes + at);
  // The bounded search stops at the field's end even when no NUL was sent.
  return std::string(begin, strnlen(begin, room));
}

}  // namespace

ChatPayload BuildChatPayload(uint8_t kind, uint32_t slot, std::string_view name, std::string_view text) {
  ChatPayload p{};
  std::memcpy(p.data(), "GLMH", 4);
  p[4] = kChatMessageType;
  p[5] = kind;
  p[6] = static_cast<uint8_t>(slot);
  PutText(p, kNameAt, kNameRoom, name);
  PutText(p, kTextAt, kTextRoom, text);
  return p;
}

bool ReadChatPayload(const uint8_t* bytes, size_t size, ChatArrival& out) {
  // The size is compared first, so the later reads stay inside the record.
  if (size != kChatPayloadBytes || std::memcmp(bytes, "GLMH", 4) != 0 || bytes[4] != kChatMessageType) return false;
  out.kind = bytes[5];
  out.slot = bytes[6];
  out.sender = TakeText(bytes, kNameAt, kNameRoom);
  out.text = TakeText(bytes, kTextAt, kTextRoom);
  return true;
}

}  // namespace game
