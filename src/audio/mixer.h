#pragma once

#include <cstdint>

#include "audio/voice_backend.h"

namespace audio {

// The output: 16-bit stereo at 44100 Hz, mixed 441 frames (10 ms) at a time.
inline constexpr int kMixRate = 44100;
inline constexpr int kBlockFrames = 441;
inline constexpr int kBlockSamples = kBlockFrames * 2;

// Adds one voice into an interleaved stereo mix of `frames` frames, advancing
// its position, ramps and filter. Clears `playing` when a non-looping sound
// ends (or its buffer has fewer than 2 frames). Call with the backend lock held.
void MixVoice(MixerVoice& voice, float* mix, int frames);

// Scales the mix by the master volume and stores it as 16-bit samples; full
// scale is +-32767, so the output never holds -32768.
void ConvertMix(const float* mix, int16_t* out, int samples, float masterVolume);

// The low-pass coefficient for a cut-off: 1 (off) from 20000 Hz up, the
// cut-off held at 20 Hz below that.
float LowPassAlpha(float hz);

}  // namespace audio
