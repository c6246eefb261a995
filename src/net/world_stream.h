#pragma once

// The world blob a joining guest receives: the host sends it as chunks of
// 1100 bytes with a window of 48 chunks past what the guest acknowledged,
// at most 24 a tick, and rewinds after 0.3 s without progress or at once on
// the third repeat of one acknowledgement. The guest stores chunks in order
// only and always answers with the bytes it has. Not the reliable channel:
// this scheme needs no per-chunk bookkeeping.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/lan_session.h"

namespace game::lan {

inline constexpr uint32_t kLargestWorldBlob = 67108864;  // 64 MiB
inline constexpr uint32_t kStreamWindow = 52800;         // 48 chunks
inline constexpr uint32_t kChunksPerTick = 24;
inline constexpr float kRewindSeconds = 0.3f;
// The guest's buffer grows with the chunks; it reserves at most this much
// ahead, so a bogus total cannot make it take 64 MiB at the first chunk.
inline constexpr uint32_t kStreamReserveStep = 1u << 20;

// Host: the blob the session loop built for a slot, when the session still
// hosts, the slot is in use and the blob is 1 byte to 64 MiB; false leaves
// the slot without one.
bool GiveWorldBlob(LanSession& session, uint32_t slot, std::vector<uint8_t> blob);
// Host: the chunks of one tick for a slot, and an acknowledgement from it.
void StreamWorldToSlot(LanSession& session, LanPeerSlot& slot, float dt);
void HandleChunkAck(LanSession& session, LanPeerSlot& slot, const uint8_t* datagram, size_t length);

// Guest: one chunk from the host.
void HandleWorldChunk(LanSession& session, const uint8_t* datagram, size_t length);
// Guest: the whole blob once it is in, moved out of the session (the
// stream then counts as complete); empty before.
std::vector<uint8_t> TakeReceivedWorld(LanSession& session);

}  // namespace game::lan
