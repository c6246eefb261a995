#include "audio/audio_doors.h"

#include "audio/sound_system.h"

namespace game {

void FillAudioDoors(AudioDoors& doors) {
  doors.start = [](const std::wstring& modsFolder, const float volumes[5]) {
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    sound.Start(modsFolder);
    sound.SetMasterVolume(volumes[0]);
    sound.SetMusicVolume(volumes[1]);
    sound.SetEffectsVolume(volumes[2]);
    sound.SetCreaturesVolume(volumes[3]);
    sound.SetEnvironmentVolume(volumes[4]);
  };
  doors.started = [] { return audio::SoundSystem::Instance().IsStarted(); };
  doors.stop = [] { audio::SoundSystem::Instance().Shutdown(); };
  doors.playUiSound = [](int32_t effect, float volume) {
    audio::SoundSystem::Instance().Play(static_cast<audio::SoundId>(effect), volume);
  };
}

}  // namespace game
