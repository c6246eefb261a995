#pragma once

// What the host accepts of a guest: a pose only when it is finite and
// inside the world, an edit only in the world's height, within 128 blocks
// of where the sender stands, and explosions no larger than radius 12 and
// no more than ten a second.

#include "core/vector.h"
#include "net/lan_session.h"

namespace game::lan {

inline constexpr int32_t kHighestBlockY = 191;
inline constexpr float kEditReach = 128.0f;
inline constexpr uint8_t kLargestBlastTenths = 120;
inline constexpr float kExplosionsPerSecond = 10.0f;
// Positions a player can reach: far beyond any walk, short of where floats
// stop telling blocks apart.
inline constexpr float kWorldHalfWidth = 16000000.0f;
inline constexpr float kLowestPoseY = -512.0f;
inline constexpr float kHighestPoseY = 4096.0f;

bool PoseInsideWorld(const Vector3& position);

// Whether the guest of `slot` may make `edit`; spends one explosion of its
// allowance when it is one.
bool AllowGuestEdit(LanPeerSlot& slot, const EditRecord& edit);

}  // namespace game::lan
