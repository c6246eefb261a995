#pragma once

#include <string>

#include "audio/sound_buffer.h"

namespace audio {

// Writes a sound as a 16-bit PCM WAV file (replacing the file atomically).
bool WriteWavFile(const std::wstring& path, const SoundBuffer& sound, std::string& error);

// Writes every built-in effect and track under folder, in the layout of the
// mods folder (audio\sfx\<name>.wav, audio\music\<name>.wav), so a modder can
// start from them. Returns the number of files written; the first failure
// stops it with a Spanish message in error.
int ExportBuiltInSounds(const std::wstring& folder, std::string& error);

}  // namespace audio
