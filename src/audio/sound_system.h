#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_buffer.h"
#include "audio/sound_ids.h"
#include "audio/voice_backend.h"
#include "core/vector.h"

namespace audio {

using game::Vector3;
using game::Vector3i;

// What the sound system asks of the world for occlusion: the distance along a
// ray (direction of unit length) at which it first enters a block that stops
// rays, or a negative value when nothing is hit within maxDistance. The
// session hands in an adapter over its World.
class OcclusionWorld {
 public:
  virtual ~OcclusionWorld() = default;
  virtual float RayHitDistance(const Vector3& origin, const Vector3& direction, float maxDistance) const = 0;
};

// A volume or gain held to [0, 1]; not-a-number counts as 0.
inline float Clamp01(float v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline constexpr int kPoolVoices = 32;

// The game's one sound engine: effects at world positions or for the
// interface, music with crossfades and a combat layer. Every operation does
// nothing until Start has succeeded, so a machine without a sound device runs
// in silence. All calls come from the game thread.
class SoundSystem {
 public:
  static SoundSystem& Instance();

  SoundSystem();
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Opens the ALSA output, makes the voices and fills the bank from
  // modsFolder\audio (built-in sounds for missing files; those are made on
  // worker threads so start-up does not wait for them). True when started.
  bool Start(const std::wstring& modsFolder);
  // The same over a given voice output (tests use a recording one).
  bool StartWithBackend(std::unique_ptr<VoiceBackend> output, const std::wstring& modsFolder);
  void Shutdown();
  bool IsStarted() const { return started; }

  void PlayAt(SoundId id, const Vector3& position, const Vector3& velocity, float volume, float pitch,
              float referenceDistance, float maxDistance);
  void Play(SoundId id, float volume);
  void PlayExplosion(const Vector3& position, float power);
  // The water sound at a block's centre (filling or emptying a bucket).
  void PlayBlockSound(const Vector3i& block);
  void PlaySaddleSoundIfQueued(bool& request);

  void SetMasterVolume(float v);
  void SetMusicVolume(float v);
  void SetEffectsVolume(float v);
  void SetCreaturesVolume(float v);
  void SetEnvironmentVolume(float v);

  // Once per fixed step of 1/60 s: the listener, the combat layer and the
  // music crossfades.
  void Update(const Vector3& listenerPos, const Vector3& forward, const Vector3& up, const Vector3& velocity,
              const OcclusionWorld* occlusion);
  void RequestMusicTrack(MusicTrack track);
  void ExtendCombat(float seconds);

  VoiceHandle AcquireVoice();

  // A bank entry once it holds its sound; null before (or when empty).
  const SoundBuffer* Effect(SoundId id) const;
  const SoundBuffer* Music(MusicTrack track) const;
  // Blocks until every built-in sound of the bank has been made.
  void WaitForBank();

  // State, laid out plainly; the music fields are shared with the bank
  // workers under musicMutex.
  bool started = false;
  std::unique_ptr<VoiceBackend> backend;
  std::array<VoiceHandle, kPoolVoices> pool{};
  unsigned nextPoolVoice = 0;
  std::array<VoiceHandle, 2> musicVoices{};
  unsigned currentMusicVoice = 0;
  VoiceHandle combatVoice = nullptr;
  std::array<SoundBuffer, kSoundCount> effects;
  std::array<SoundBuffer, kMusicTrackCount + 1> music;
  Vector3 listenerPosition{0, 0, 0};
  Vector3 listenerForward{0, 0, 1};
  Vector3 listenerUp{0, 1, 0};
  Vector3 listenerVelocity{0, 0, 0};
  const OcclusionWorld* world = nullptr;
  MusicTrack playingTrack = 0, pendingTrack = 0, wantedTrack = 1;
  float changeDelay = 0.0f;
  float crossfade = 1.0f;
  float combatTimer = 0.0f;
  float combatLevel = 0.0f;
  float masterVolume = 0.8f;
  float musicVolume = 0.65f;
  float effectsVolume = 1.0f;
  float creaturesVolume = 1.0f;
  float environmentVolume = 1.0f;

 private:
  float CategoryVolume(SoundId id) const;
  void StartVoice(VoiceHandle v, const SoundBuffer& sound, float left, float right, float pitch);
  // Music (under musicMutex).
  void ApplyMusicVolumes();
  void StartArrivedTrack(MusicTrack track);
  // The bank.
  void LoadBank(const std::wstring& modsFolder);
  void RunBankWorker();
  void StopBankWorkers();

  std::mutex musicMutex;
  bool startFailed = false;
  struct BankJob {
    bool isMusic;
    int index;
  };
  std::vector<BankJob> bankJobs;
  std::atomic<std::size_t> nextBankJob{0};
  std::atomic<bool> cancelBank{false};
  std::vector<std::thread> bankWorkers;
  std::array<std::atomic<bool>, kSoundCount> effectReady{};
  std::array<std::atomic<bool>, kMusicTrackCount + 1> musicReady{};
  std::mutex bankMutex;
  std::condition_variable bankDone;
  std::size_t bankJobsLeft = 0;  // guarded by bankMutex
};

}  // namespace audio
