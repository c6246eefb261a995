#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_buffer.h"

namespace audio {

// Sample rates a sound file may declare; anything else is refused rather than
// loaded as a sound that never advances.
inline constexpr uint32_t kMinWavRate = 4000;
inline constexpr uint32_t kMaxWavRate = 192000;
// Largest sound file read.
inline constexpr uint64_t kMaxWavBytes = 268435456;

// Decodes a whole RIFF/WAVE file: 8-bit unsigned or 16-bit signed PCM, or
// 32-bit float, one or two channels (plain or WAVE_FORMAT_EXTENSIBLE header),
// into 16-bit samples. On refusal `out` is left unspecified and `error` holds
// a Spanish reason.
bool DecodeWav(const uint8_t* data, std::size_t size, SoundBuffer& out, std::string& error);

// Reads modsFolder\relativePath (forward slashes in relativePath). A missing
// file answers false quietly; a file that exists but is refused is reported
// once in the log, and the caller falls back to the built-in sound.
bool LoadWav(const std::wstring& modsFolder, const std::string& relativePath, SoundBuffer& out);

// A 16-bit PCM WAV file of the buffer, as a modder's editor expects it.
std::vector<uint8_t> EncodeWav(const SoundBuffer& buffer);

// The bank keeps effects mono and music stereo, so every sound answers to the
// same position, pan and volume rules whatever the file held.
void MixDownToMono(SoundBuffer& buffer);
void SpreadToStereo(SoundBuffer& buffer);

}  // namespace audio
