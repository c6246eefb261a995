#pragma once

// The sounds the hero's hands make in the world (breaking, placing, using):
// full loudness within a block and a half, fading out at 48 blocks.

#include "audio/sound_system.h"
#include "core/vector.h"

namespace game {

inline void PlayWorldSound(audio::SoundId id, const Vector3& at, float volume, float pitch = 1.0f) {
  audio::SoundSystem::Instance().PlayAt(id, at, Vector3{}, volume, pitch, 1.5f, 48.0f);
}

// The centre of a block cell.
inline Vector3 CellCentre(const Vector3i& c) {
  return Vector3{static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, static_cast<float>(c.z) + 0.5f};
}

}  // namespace game
