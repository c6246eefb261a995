/*
 * Resolves the names of the vehicle sounds to ids at compile time and declares the one helper that
 * plays them, so callers need neither names nor the sound system at run time.
 */
#pragma once

// The vehicles' sounds, played at a world position with no velocity.

#include "audio/sound_ids.h"
#include "core/vector.h"

namespace game {

inline constexpr audio::SoundId kSoundBoatPaddle = audio::SoundIdOf("boat_paddle");
inline constexpr audio::SoundId kSoundBoatCreak = audio::SoundIdOf("boat_creak");
inline constexpr audio::SoundId kSoundCartRoll = audio::SoundIdOf("cart_roll");
inline constexpr audio::SoundId kSoundRailClick = audio::SoundIdOf("rail_click");
inline constexpr audio::SoundId kSoundDrillLoop = audio::SoundIdOf("drill_loop");
inline constexpr audio::SoundId kSoundAirshipPropeller = audio::SoundIdOf("airship_propeller");
inline constexpr audio::SoundId kSoundAirshipBurner = audio::SoundIdOf("airship_burner");
inline constexpr audio::SoundId kSoundCarriageWheel = audio::SoundIdOf("carriage_wheel");
inline constexpr audio::SoundId kSoundHorseTrot = audio::SoundIdOf("horse_trot");
// Stops the build if one of these three ids changes, for example if boat_paddle no longer resolves
// to 53. The other six are not checked here.
static_assert(kSoundBoatPaddle == 53 && kSoundDrillLoop == 57 && kSoundHorseTrot == 61);

void PlayVehicleSound(audio::SoundId id, const Vector3& at, float volume, float pitch, float reference,
                      float maxDistance);

}  // namespace game
