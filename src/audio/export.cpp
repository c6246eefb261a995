/*
 * Renders the built-in sounds and saves them as WAV files: each one is synthesized, encoded in
 * memory and handed to an atomic replace. Effects go first, then music, and the first failed write
 * ends the export.
 */
#include "audio/export.h"

#include "audio/music_tracks.h"
#include "audio/sfx_recipes.h"
#include "audio/sound_ids.h"
#include "audio/wav.h"
#include "core/files.h"
#include "core/paths.h"

namespace audio {

bool WriteWavFile(const std::wstring& path, const SoundBuffer& sound, std::string& error) {
  const std::vector<uint8_t> bytes = EncodeWav(sound);
  return game::ReplaceFileAtomically(path, bytes.data(), bytes.size(), error);
}

int ExportBuiltInSounds(const std::wstring& folder, std::string& error) {
  const std::wstring sfx = folder + L"\\audio\\sfx";
  const std::wstring musicFolder = folder + L"\\audio\\music";
  if (!game::CreateDirectories(sfx) || !game::CreateDirectories(musicFolder)) {
    error = "no se pudo crear la carpeta " + game::NativePath(sfx);
    return 0;
  }
  int written = 0;
  for (int id = 0; id < kSoundCount; ++id) {
    const std::wstring path = sfx + L"\\" + game::Utf8ToWide(std::string(kSoundNames[id])) + L".wav";
    // Files written before the failure stay on disk, and the returned count covers them.
    if (!WriteWavFile(path, SynthesizeSfx(static_cast<SoundId>(id)), error)) return written;
    ++written;
  }
  // Counts from 1, with the limit included, because SynthesizeMusic gives track 0 no samples.
  for (int track = 1; track <= kMusicTrackCount; ++track) {
    const std::wstring path = musicFolder + L"\\" + game::Utf8ToWide(std::string(kMusicNames[track])) + L".wav";
    if (!WriteWavFile(path, SynthesizeMusic(static_cast<MusicTrack>(track)), error)) return written;
    ++written;
  }
  return written;
}

}  // namespace audio
