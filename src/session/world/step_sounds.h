#pragma once

// The sounds of moving through the world in a fixed step, and the music
// theme of the place.

#include <cstdint>

#include "audio/sound_ids.h"

namespace game {

struct SessionState;
struct World;

// The footstep of a block: 0 step_grass .. 6 step_metal.
audio::SoundId FootstepSound(uint8_t block);

// The music theme for a column sample at height y (the hero's feet) and an
// hour of the day.
audio::MusicTrack MusicThemeFor(int32_t surfaceHeight, uint8_t baseBiome, uint8_t biome, float y, float hour);

// Listener, music, waves, jump, footsteps and landing of one step.
void RunStepSounds(SessionState& state);

// The sound system stops looking through this world for what muffles a
// sound; a session calls it as its world goes.
void ForgetSoundOcclusionOf(const World* world);

}  // namespace game
