/*
 * Resamples playing voices to the output rate, adds them into a float mix and turns that mix into
 * 16-bit samples. Voices only add, so the caller clears the mix before the first one. Position,
 * gains and filter state live in the voice and carry over from block to block.
 */
#include "audio/mixer.h"

#include <cmath>

#include "audio/synth.h"

namespace audio {

void MixVoice(MixerVoice& voice, float* mix, int frames) {
  if (!voice.playing || voice.buffer == nullptr) return;
  const SoundBuffer& buffer = *voice.buffer;
  const std::size_t frameCount = FrameCount(buffer);
  // Interpolation reads a frame and its successor, so two frames are the least it can work with.
  if (frameCount < 2) {
    voice.playing = false;
    return;
  }
  const double last = static_cast<double>(frameCount - 1);
  // Source frames per output frame: a 22050 Hz sound at pitch 2 gives 0.5 * 2 = 1.
  const double step = (static_cast<double>(buffer.sampleRate) / 44100.0) * static_cast<double>(voice.pitch);
  const int16_t* s = buffer.samples.data();
  const bool stereo = buffer.channels == 2;
  // A stereo sound is weighed by the voice volume, a mono one by its gains.
  const float targetLeft = stereo ? voice.volume : voice.targetGainLeft;
  const float targetRight = stereo ? voice.volume : voice.targetGainRight;
  double position = voice.position;
  float gainLeft = voice.currentGainLeft, gainRight = voice.currentGainRight;
  float stateLeft = voice.lowPassStateLeft, stateRight = voice.lowPassStateRight;
  const float alpha = voice.lowPassAlpha;
  for (int k = 0; k < frames; ++k) {
    if (position >= last) {
      if (!voice.loop) {
        voice.playing = false;
        break;
      }
      // Keeps the fraction, so the loop does not drift: with 4 frames, last is 3 and position 3.25
      // becomes 0.25.
      position = std::fmod(position, last);
    }
    const std::size_t i = static_cast<std::size_t>(position);
    const float t = static_cast<float>(position - static_cast<double>(i));
    float left, right;
    if (stereo) {
      left = (static_cast<float>(s[2 * i + 2]) * t + static_cast<float>(s[2 * i]) * (1.0f - t)) / 32768.0f;
      right = (static_cast<float>(s[2 * i + 1]) * (1.0f - t) + static_cast<float>(s[2 * i + 3]) * t) / 32768.0f;
    } else {
      left = (static_cast<float>(s[i + 1]) * t + static_cast<float>(s[i]) * (1.0f - t)) / 32768.0f;
      right = left;
    }
    // Gains close 0.2% of the gap per frame, about 59% over a 441-frame block, so volume changes
    // do not click.
    gainLeft = gainLeft + (targetLeft - gainLeft) * 0.002f;
    gainRight = gainRight + (targetRight - gainRight) * 0.002f;
    if (alpha < 1.0f) {
      stateLeft = stateLeft + (left - stateLeft) * alpha;
      left = stateLeft;
      stateRight = stateRight + (right - stateRight) * alpha;
      right = stateRight;
    }
    mix[2 * k] += left * gainLeft;
    mix[2 * k + 1] += right * gainRight;
    position = position + step;
  }
  voice.position = position;
  voice.currentGainLeft = gainLeft;
  voice.currentGainRight = gainRight;
  voice.lowPassStateLeft = stateLeft;
  voice.lowPassStateRight = stateRight;
}

void ConvertMix(const float* mix, int16_t* out, int samples, float masterVolume) {
  for (int k = 0; k < samples; ++k) out[k] = synth::ToSample(mix[k] * masterVolume);
}

// One-pole filter weight dt / (rc + dt): 1000 Hz gives about 0.125. A NaN also ends up at the 20
// Hz floor.
float LowPassAlpha(float hz) {
  if (hz >= 20000.0f) return 1.0f;
  const float f = hz > 20.0f ? hz : 20.0f;
  const float dt = 1.0f / 44100.0f;
  const float rc = 1.0f / (2.0f * 3.14159265358979f * f);
  return dt / (rc + dt);
}

}  // namespace audio
