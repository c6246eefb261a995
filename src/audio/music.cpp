#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/sound_system.h"
#include "core/sim_step.h"

// The music director: one looping track at a time, chosen by the game from
// the player's surroundings, changed after a short delay with an equal-power
// crossfade between the two music voices, and a combat layer that swells over
// it while fighting goes on. Rates are per fixed step of 1/60 s.

namespace audio {
namespace {

constexpr float kChangeDelay = 1.2f;
constexpr float kCrossfadeStep = 1.0f / 168.0f;  // 2.8 s
constexpr float kCombatRise = 1.0f / 90.0f;      // 1.5 s
constexpr float kCombatFall = 1.0f / 180.0f;     // 3 s
constexpr float kHalfPi = 1.5707964f;

}  // namespace

void SoundSystem::RequestMusicTrack(MusicTrack track) {
  if (track == wantedTrack) return;
  wantedTrack = track;
  changeDelay = kChangeDelay;
}

void SoundSystem::ExtendCombat(float seconds) { combatTimer = std::max(combatTimer, seconds); }

void SoundSystem::ApplyMusicVolumes() {
  if (!backend) return;
  const float base = (1.0f - 0.75f * combatLevel) * musicVolume;
  VoiceHandle current = musicVoices[currentMusicVoice];
  VoiceHandle other = musicVoices[currentMusicVoice ^ 1u];
  if (crossfade < 1.0f) {
    const float a = crossfade * kHalfPi;
    backend->SetVolume(current, std::cos(a) * base);
    backend->SetVolume(other, std::sin(a) * base);
  } else {
    backend->SetVolume(current, base);
    backend->SetVolume(other, 0.0f);
  }
  backend->SetVolume(combatVoice, musicVolume * combatLevel);
}

void SoundSystem::SetMusicVolume(float v) {
  std::lock_guard<std::mutex> guard(musicMutex);
  musicVolume = Clamp01(v);
  if (!backend) return;
  backend->SetVolume(combatVoice, musicVolume * combatLevel);
  backend->SetVolume(musicVoices[currentMusicVoice], (1.0f - 0.75f * combatLevel) * musicVolume);
}

void SoundSystem::Update(const Vector3& listenerPos, const Vector3& forward, const Vector3& up, const Vector3& velocity,
                         const OcclusionWorld* occlusion) {
  listenerPosition = listenerPos;
  listenerForward = forward;
  listenerUp = up;
  listenerVelocity = velocity;
  world = occlusion;
  if (!started) return;

  std::lock_guard<std::mutex> guard(musicMutex);
  if (combatTimer > 0.0f) {
    combatTimer = combatTimer - game::kSimStep;
    combatLevel = std::min(combatLevel + kCombatRise, 1.0f);
  } else {
    combatLevel = combatLevel - kCombatFall;
    if (!(combatLevel > 0.0f)) combatLevel = 0.0f;
  }

  bool justStarted = false;
  if (wantedTrack == playingTrack) {
    if (crossfade < 1.0f && pendingTrack != playingTrack) {
      // The game wants the old track back while the new one fades in: turn the
      // fade round from where it stands, so the levels stay continuous and the
      // track that ends up playing is the one the director names.
      currentMusicVoice ^= 1u;
      std::swap(playingTrack, pendingTrack);
      crossfade = 1.0f - crossfade;
    } else {
      pendingTrack = wantedTrack;
      changeDelay = 0.0f;
    }
  } else if (pendingTrack != wantedTrack) {
    changeDelay = changeDelay - game::kSimStep;
    if (changeDelay <= 0.0f) {
      pendingTrack = wantedTrack;
      VoiceHandle other = musicVoices[currentMusicVoice ^ 1u];
      if (other != nullptr) {
        backend->Stop(other);
        if (const SoundBuffer* track = Music(pendingTrack)) {
          backend->SetVolume(other, 0.0f);
          backend->Play(other, track, true);
        }
      }
      crossfade = kCrossfadeStep;
      justStarted = true;
    }
  }

  if (!justStarted && crossfade < 1.0f) {
    crossfade = crossfade + kCrossfadeStep;
    if (crossfade >= 1.0f) {
      VoiceHandle old = musicVoices[currentMusicVoice];
      currentMusicVoice ^= 1u;
      crossfade = 1.0f;
      playingTrack = pendingTrack;
      backend->Stop(old);
    }
  }
  ApplyMusicVolumes();
}

void SoundSystem::StartArrivedTrack(MusicTrack track) {
  if (!backend) return;
  const SoundBuffer* sound = Music(track);
  if (sound == nullptr) return;
  if (track == kCombatTrack) {
    if (combatVoice != nullptr && !backend->IsPlaying(combatVoice)) {
      backend->SetVolume(combatVoice, musicVolume * combatLevel);
      backend->Play(combatVoice, sound, true);
    }
    return;
  }
  // A track the director already counts as playing or fading in, whose sound
  // was still being made when its turn came.
  VoiceHandle current = musicVoices[currentMusicVoice];
  VoiceHandle other = musicVoices[currentMusicVoice ^ 1u];
  const bool startCurrent = track == playingTrack && current != nullptr && !backend->IsPlaying(current);
  const bool startOther = crossfade < 1.0f && track == pendingTrack && other != nullptr && !backend->IsPlaying(other);
  if (!startCurrent && !startOther) return;
  ApplyMusicVolumes();
  if (startCurrent) backend->Play(current, sound, true);
  if (startOther) backend->Play(other, sound, true);
}

}  // namespace audio
