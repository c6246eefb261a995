/*
 * Hands a vehicle sound to the one shared sound system, as a source that does not move.
 */
#include "vehicles/vehicle_sounds.h"

#include "audio/sound_system.h"

namespace game {

void PlayVehicleSound(audio::SoundId id, const Vector3& at, float volume, float pitch, float reference,
                      float maxDistance) {
  audio::SoundSystem::Instance().PlayAt(id, at, Vector3{}, volume, pitch, reference, maxDistance);
}

}  // namespace game
