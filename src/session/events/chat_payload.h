#pragma once

// The chat message of the LAN game: one line or sticker in a fixed
// 157-byte record, little-endian, sent inside the reliable wrapper.
//   0  "GLMH"   4  type 66   5  kind (0 line, 1 sticker)   6  sender's slot
//   7  zero (2)   9  name, NUL-terminated, at most 23 bytes
//   33 text or sticker id, NUL-terminated, at most 123 bytes

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "session/events/lan_door.h"

namespace game {

inline constexpr size_t kChatPayloadBytes = 157;
inline constexpr uint8_t kChatMessageType = 66;

using ChatPayload = std::array<uint8_t, kChatPayloadBytes>;

ChatPayload BuildChatPayload(uint8_t kind, uint32_t slot, std::string_view name, std::string_view text);

// False for a record of another size, magic or type.
bool ReadChatPayload(const uint8_t* bytes, size_t size, ChatArrival& out);

}  // namespace game
