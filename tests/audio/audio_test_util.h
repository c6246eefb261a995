/*
 * Shared helpers for the audio tests: throwaway folders, whole-file reads and writes, shell
 * commands with captured output, a voice backend that records instead of sounding, and a bank of
 * constant-level WAV files. A test makes a TempDir, lets WriteTinyBank fill it and starts a sound
 * system on its wide path, while the native path serves fopen and the shell. RecordingBackend
 * keeps its state in public fields so that a test can read what was asked of it; the methods that
 * touch this state take one lock, but direct reads of the fields do not.
 */
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <mutex>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound_ids.h"
#include "audio/voice_backend.h"
#include "audio/wav.h"
#include "core/files.h"
#include "core/paths.h"

namespace audio_test {

// A fresh folder under /tmp, removed at the end.
struct TempDir {
  std::string native;
  std::wstring wide;
  TempDir() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/gh_audio_XXXXXX";
    native = mkdtemp(pattern);
    wide = game::Utf8ToWide(native);
  }
  ~TempDir() {
    std::string error;
    game::RemoveDirectoryTree(native, error);
  }
};

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened and an empty file both come back as an empty vector.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
  std::fclose(f);
  return out;
}

// Runs a shell command and returns what it printed on stdout and stderr.
inline std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  // pclose waits for the command and returns the wait status, not the bare exit code: on Linux an
  // exit code of 1 arrives as 256.
  const int rc = pclose(p);
  if (status != nullptr) *status = rc;
  return out;
}

inline bool HaveProgram(const char* name) {
  int status = 0;
  Run(std::string("command -v ") + name + " >/dev/null", &status);
  return status == 0;
}

// A voice output that only records what it is told; voices "play" until
// stopped or until the test ends them.
class RecordingBackend final : public audio::VoiceBackend {
 public:
  bool initializeResult = true;
  float master = 1.0f;
  std::vector<audio::MixerVoice*> voices;
  int playCalls = 0;
  // Not owned: the voice belongs to the list above, so this must not be followed once that voice
  // is destroyed.
  audio::VoiceHandle lastPlayed = nullptr;
  std::vector<const audio::SoundBuffer*> played;  // every buffer started, in order
  // The bank workers may start music while the game thread plays effects.
  std::recursive_mutex lock;

  ~RecordingBackend() override { Shutdown(); }
  bool Initialize() override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return initializeResult;
  }
  void Shutdown() override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (auto* v : voices) delete v;
    voices.clear();
  }
  void SetMasterVolume(float v) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    master = v;
  }
  audio::VoiceHandle CreateVoice(uint16_t channels, bool lowPass) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto* v = new audio::MixerVoice();
    v->channels = channels;
    v->lowPassCapable = lowPass;
    voices.push_back(v);
    return v;
  }
  void DestroyVoice(audio::VoiceHandle v) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (v == nullptr) return;
    // Taken off the list before the delete, so Shutdown cannot delete the same voice twice.
    std::erase(voices, v);
    delete v;
  }
  void Play(audio::VoiceHandle v, const audio::SoundBuffer* b, bool loop) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // A refused call changes nothing: the voice keeps what it had and playCalls does not count it.
    if (v == nullptr || b == nullptr || b->samples.empty()) return;
    v->buffer = b;
    v->loop = loop;
    v->playing = true;
    v->position = 0;
    ++playCalls;
    lastPlayed = v;
    played.push_back(b);
  }
  void Stop(audio::VoiceHandle v) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (v == nullptr) return;
    v->playing = false;
    v->buffer = nullptr;
  }
  bool IsPlaying(audio::VoiceHandle v) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return v != nullptr && v->playing;
  }
  void SetVolume(audio::VoiceHandle v, float x) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (v) v->volume = x < 0 ? 0 : (x > 1 ? 1 : x);
  }
  void SetGains(audio::VoiceHandle v, float l, float r) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!v) return;
    v->targetGainLeft = l < 0 ? 0 : (l > 1 ? 1 : l);
    v->targetGainRight = r < 0 ? 0 : (r > 1 ? 1 : r);
  }
  void SetPitch(audio::VoiceHandle v, float p) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Held to 0.25..4, two octaves either way: 5 becomes 4 and 0.1 becomes 0.25.
    if (v) v->pitch = p < 0.25f ? 0.25f : (p > 4 ? 4 : p);
  }
  void SetLowPass(audio::VoiceHandle, float) override {}
};

// A mods folder whose every effect and track is a short file of constant
// level, so a started sound system has its whole bank at once. Effects are
// mono 16384 (half scale), music stereo 8192.
inline void WriteTinyBank(const TempDir& mods, int effectFrames = 4410) {
  game::CreateDirectories(mods.wide + L"\\audio\\sfx");
  game::CreateDirectories(mods.wide + L"\\audio\\music");
  audio::SoundBuffer effect;
  effect.samples.assign(static_cast<std::size_t>(effectFrames), 16384);
  audio::SoundBuffer track;
  track.channels = 2;
  // Interleaved left and right: 4410 frames make 8820 samples, 0.1 s at 44100 Hz.
  track.samples.assign(4410 * 2, 8192);
  for (int id = 0; id < audio::kSoundCount; ++id) {
    WriteBytes(mods.native + "/audio/sfx/" + std::string(audio::kSoundNames[id]) + ".wav", audio::EncodeWav(effect));
  }
  // Track numbers start at 1, so entry 0 of kMusicNames is passed over and the last index equals
  // the count.
  for (int t = 1; t <= audio::kMusicTrackCount; ++t) {
    WriteBytes(mods.native + "/audio/music/" + std::string(audio::kMusicNames[t]) + ".wav", audio::EncodeWav(track));
  }
}

}  // namespace audio_test
