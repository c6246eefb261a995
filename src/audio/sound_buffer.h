#pragma once

#include <cstdint>
#include <vector>

namespace audio {

// One sound in memory: signed 16-bit samples, channels interleaved (left
// first). An empty sample array means "no sound": nothing plays it.
struct SoundBuffer {
  std::vector<int16_t> samples;
  uint32_t sampleRate = 44100;
  uint16_t channels = 1;
};

// Frames in a buffer: the mixer treats a count of 2 as stereo, anything else
// as mono.
inline std::size_t FrameCount(const SoundBuffer& buffer) {
  return buffer.channels == 2 ? buffer.samples.size() / 2 : buffer.samples.size();
}

}  // namespace audio
