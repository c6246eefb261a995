#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/voice_backend.h"

namespace audio {

// The one real voice output: mixes every voice in software on its own thread
// and writes 16-bit stereo at 44100 Hz to the ALSA device "default".
class MixerBackend final : public VoiceBackend {
 public:
  MixerBackend() = default;
  ~MixerBackend() override;
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  bool Initialize() override;
  void Shutdown() override;
  void SetMasterVolume(float volume) override;
  VoiceHandle CreateVoice(uint16_t channels, bool lowPassCapable) override;
  void DestroyVoice(VoiceHandle voice) override;
  void Play(VoiceHandle voice, const SoundBuffer* buffer, bool loop) override;
  void Stop(VoiceHandle voice) override;
  bool IsPlaying(VoiceHandle voice) override;
  void SetVolume(VoiceHandle voice, float volume) override;
  void SetGains(VoiceHandle voice, float left, float right) override;
  void SetPitch(VoiceHandle voice, float pitch) override;
  void SetLowPass(VoiceHandle voice, float hz) override;

  bool Running() const { return running_.load(); }

 private:
  void MixLoop();

  std::mutex lock_;
  std::vector<MixerVoice*> voices_;  // guarded by lock_
  std::atomic<bool> running_{false};
  // Read by the mixer outside the lock, so it is atomic.
  std::atomic<float> masterVolume_{1.0f};
  void* pcm_ = nullptr;  // snd_pcm_t*, kept out of this header
  std::thread thread_;
};

}  // namespace audio
