// Audio costs: the mixer's work for one 40 ms period with every voice busy,
// and the built-in sounds made at start-up (serially, and as the sound system
// makes them: off the main thread).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "audio/mixer.h"
#include "audio/music_tracks.h"
#include "audio/sfx_recipes.h"
#include "audio/sound_system.h"

namespace {

// A voice output that does nothing, to time the sound system alone.
class SilentBackend final : public audio::VoiceBackend {
 public:
  std::vector<std::unique_ptr<audio::MixerVoice>> voices;
  bool Initialize() override { return true; }
  void Shutdown() override {}
  void SetMasterVolume(float) override {}
  audio::VoiceHandle CreateVoice(uint16_t, bool) override {
    voices.push_back(std::make_unique<audio::MixerVoice>());
    return voices.back().get();
  }
  void DestroyVoice(audio::VoiceHandle) override {}
  void Play(audio::VoiceHandle v, const audio::SoundBuffer* b, bool) override { v->buffer = b; }
  void Stop(audio::VoiceHandle) override {}
  bool IsPlaying(audio::VoiceHandle) override { return false; }
  void SetVolume(audio::VoiceHandle, float) override {}
  void SetGains(audio::VoiceHandle, float, float) override {}
  void SetPitch(audio::VoiceHandle, float) override {}
  void SetLowPass(audio::VoiceHandle, float) override {}
};

// 32 effects at assorted pitches and gains, two music voices mid-crossfade
// and the combat layer: all 35 voices, four 10 ms blocks.
void BM_MixFortyMillisecondsAllVoices(benchmark::State& state) {
  std::vector<audio::SoundBuffer> effects;
  for (int id = 0; id < 32; ++id) effects.push_back(audio::SynthesizeSfx(static_cast<audio::SoundId>(30 + id % 40)));
  audio::SoundBuffer musicA = audio::SynthesizeMusic(14), musicB = audio::SynthesizeMusic(4);
  std::vector<audio::MixerVoice> voices(35);
  for (int i = 0; i < 35; ++i) {
    audio::MixerVoice& v = voices[i];
    v.buffer = i < 32 ? &effects[i] : (i == 32 ? &musicA : &musicB);
    v.loop = true;
    v.playing = true;
    v.pitch = 0.75f + 0.02f * static_cast<float>(i);
    v.targetGainLeft = 0.3f;
    v.targetGainRight = 0.2f;
    v.volume = 0.4f;
  }
  std::vector<float> mix(audio::kBlockSamples);
  std::vector<int16_t> out(audio::kBlockSamples);
  for (auto _ : state) {
    for (int block = 0; block < 4; ++block) {
      std::fill(mix.begin(), mix.end(), 0.0f);
      for (audio::MixerVoice& v : voices) audio::MixVoice(v, mix.data(), audio::kBlockFrames);
      audio::ConvertMix(mix.data(), out.data(), audio::kBlockSamples, 0.8f);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixFortyMillisecondsAllVoices)->Unit(benchmark::kMicrosecond);

void BM_SynthesizeAllEffects(benchmark::State& state) {
  for (auto _ : state) {
    for (int id = 0; id < audio::kSoundCount; ++id) {
      benchmark::DoNotOptimize(audio::SynthesizeSfx(static_cast<audio::SoundId>(id)).samples.data());
    }
  }
}
BENCHMARK(BM_SynthesizeAllEffects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SynthesizeAllMusic(benchmark::State& state) {
  for (auto _ : state) {
    for (int track = 1; track <= audio::kMusicTrackCount; ++track) {
      benchmark::DoNotOptimize(audio::SynthesizeMusic(static_cast<audio::MusicTrack>(track)).samples.data());
    }
  }
}
BENCHMARK(BM_SynthesizeAllMusic)->Unit(benchmark::kMillisecond)->Iterations(2);

// What start-up waits for on the main thread with no sound files: the
// built-in sounds are left to the bank workers.
void BM_StartOnTheMainThread(benchmark::State& state) {
  for (auto _ : state) {
    audio::SoundSystem sound;
    sound.StartWithBackend(std::make_unique<SilentBackend>(), L"");
    state.PauseTiming();
    sound.Shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Until the whole bank is ready, on the workers.
void BM_StartUntilEverySoundIsReady(benchmark::State& state) {
  for (auto _ : state) {
    audio::SoundSystem sound;
    sound.StartWithBackend(std::make_unique<SilentBackend>(), L"");
    sound.WaitForBank();
    state.PauseTiming();
    sound.Shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUntilEverySoundIsReady)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
