/*
 * Fills a table of callbacks that start, query, stop and play sounds through the one SoundSystem
 * instance. Each lambda captures nothing and fetches the instance when it is called, so filling
 * the table does not itself touch the sound system.
 */
#include "audio/audio_doors.h"

#include "audio/sound_system.h"

namespace game {

void FillAudioDoors(AudioDoors& doors) {
  doors.start = [](const std::wstring& modsFolder, const float volumes[5]) {
    // The player's volumes come first: the first music starts with the start.
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    sound.SetMasterVolume(volumes[0]);
    sound.SetMusicVolume(volumes[1]);
    sound.SetEffectsVolume(volumes[2]);
    sound.SetCreaturesVolume(volumes[3]);
    sound.SetEnvironmentVolume(volumes[4]);
    sound.Start(modsFolder);
  };
  doors.started = [] { return audio::SoundSystem::Instance().IsStarted(); };
  doors.stop = [] { audio::SoundSystem::Instance().Shutdown(); };
  doors.playUiSound = [](int32_t effect, float volume) {
    audio::SoundSystem::Instance().Play(static_cast<audio::SoundId>(effect), volume);
  };
}

}  // namespace game
