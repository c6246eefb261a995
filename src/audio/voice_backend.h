#pragma once

#include <cstdint>

#include "audio/sound_buffer.h"

namespace audio {

struct MixerVoice;
// Opaque to callers: they only hand it back.
using VoiceHandle = MixerVoice*;

// The voice output the sound system drives. Every operation that takes a
// handle does nothing (IsPlaying answers false) for a null handle.
class VoiceBackend {
 public:
  virtual ~VoiceBackend() = default;
  virtual bool Initialize() = 0;
  virtual void Shutdown() = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual VoiceHandle CreateVoice(uint16_t channels, bool lowPassCapable) = 0;
  virtual void DestroyVoice(VoiceHandle voice) = 0;
  virtual void Play(VoiceHandle voice, const SoundBuffer* buffer, bool loop) = 0;
  virtual void Stop(VoiceHandle voice) = 0;
  virtual bool IsPlaying(VoiceHandle voice) = 0;
  virtual void SetVolume(VoiceHandle voice, float volume) = 0;
  virtual void SetGains(VoiceHandle voice, float left, float right) = 0;
  virtual void SetPitch(VoiceHandle voice, float pitch) = 0;
  virtual void SetLowPass(VoiceHandle voice, float hz) = 0;
};

// One voice as the mixer sees it. Every field is guarded by the backend lock.
struct MixerVoice {
  uint16_t channels = 1;  // informative: mixing follows the buffer's own count
  bool lowPassCapable = false;
  const SoundBuffer* buffer = nullptr;  // never owned
  bool loop = false;
  bool playing = false;
  double position = 0.0;  // in source frames
  float pitch = 1.0f;
  float volume = 1.0f;                                    // weight of a two-channel buffer
  float targetGainLeft = 1.0f, targetGainRight = 1.0f;    // weights of a one-channel buffer
  float currentGainLeft = 0.0f, currentGainRight = 0.0f;  // ramped toward the targets
  float lowPassAlpha = 1.0f;                              // 1 = no filtering
  float lowPassStateLeft = 0.0f, lowPassStateRight = 0.0f;
};

}  // namespace audio
