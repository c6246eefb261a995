#include "audio/sound_system.h"

#include <algorithm>

#include "audio/backend_alsa.h"
#include "audio/music_tracks.h"
#include "audio/sfx_recipes.h"
#include "audio/wav.h"
#include "core/log.h"

namespace audio {

bool SoundSystem::Start(const std::wstring& modsFolder) {
  if (started || startFailed) return started;
  return StartWithBackend(std::make_unique<MixerBackend>(), modsFolder);
}

bool SoundSystem::StartWithBackend(std::unique_ptr<VoiceBackend> output, const std::wstring& modsFolder) {
  if (started) return true;
  StopBankWorkers();
  backend.reset();
  if (!output || !output->Initialize()) {
    // Said once: the rest of the run is silent and every call returns at once.
    if (!startFailed) game::Log("Sonido: no hay dispositivo de sonido disponible; el juego sigue sin sonido");
    startFailed = true;
    return false;
  }
  backend = std::move(output);
  backend->SetMasterVolume(masterVolume);
  for (VoiceHandle& v : pool) v = backend->CreateVoice(1, false);
  for (VoiceHandle& v : musicVoices) v = backend->CreateVoice(2, false);
  combatVoice = backend->CreateVoice(2, false);

  LoadBank(modsFolder);

  {
    std::lock_guard<std::mutex> guard(musicMutex);
    playingTrack = pendingTrack = wantedTrack = 1;
    currentMusicVoice = 0;
    changeDelay = 0.0f;
    crossfade = 1.0f;
    if (const SoundBuffer* combat = Music(kCombatTrack); combat != nullptr && combatVoice != nullptr) {
      backend->SetVolume(combatVoice, 0.0f);
      backend->Play(combatVoice, combat, true);
    }
    if (const SoundBuffer* first = Music(1); first != nullptr && musicVoices[0] != nullptr) {
      backend->SetVolume(musicVoices[0], musicVolume);
      backend->Play(musicVoices[0], first, true);
    }
  }
  started = true;

  // Built-in sounds take about a second of work in all; they are made on
  // worker threads so the window opens at once. An entry is used only after
  // its worker has published it, and a track that arrives while the director
  // wants it starts playing then.
  if (!bankJobs.empty()) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::clamp(cores - 1, 1u, 4u);
    cancelBank.store(false);
    nextBankJob.store(0);
    for (unsigned i = 0; i < count; ++i) bankWorkers.emplace_back([this] { RunBankWorker(); });
  }
  return true;
}

void SoundSystem::LoadBank(const std::wstring& modsFolder) {
  bankJobs.clear();
  for (int id = 0; id < kSoundCount; ++id) {
    SoundBuffer loaded;
    effectReady[id].store(false);
    if (!modsFolder.empty() && LoadWav(modsFolder, "audio/sfx/" + std::string(kSoundNames[id]) + ".wav", loaded)) {
      // Effects are placed and panned through the voice gains, which weigh
      // only one-channel sounds.
      MixDownToMono(loaded);
      effects[id] = std::move(loaded);
      effectReady[id].store(true, std::memory_order_release);
    } else {
      effects[id] = SoundBuffer{};
      bankJobs.push_back({false, id});
    }
  }
  std::vector<int> missingTracks;
  for (int track = 1; track <= kMusicTrackCount; ++track) {
    SoundBuffer loaded;
    musicReady[track].store(false);
    if (!modsFolder.empty() && LoadWav(modsFolder, "audio/music/" + std::string(kMusicNames[track]) + ".wav", loaded)) {
      // Music voices are weighed by their volume, which applies to stereo.
      SpreadToStereo(loaded);
      music[track] = std::move(loaded);
      musicReady[track].store(true, std::memory_order_release);
    } else {
      music[track] = SoundBuffer{};
      missingTracks.push_back(track);
    }
  }
  // The first track and the combat layer are wanted first.
  std::stable_partition(missingTracks.begin(), missingTracks.end(), [](int t) { return t == 1 || t == kCombatTrack; });
  for (int track : missingTracks) bankJobs.push_back({true, track});
  std::lock_guard<std::mutex> guard(bankMutex);
  bankJobsLeft = bankJobs.size();
}

void SoundSystem::RunBankWorker() {
  while (!cancelBank.load()) {
    const std::size_t index = nextBankJob.fetch_add(1);
    if (index >= bankJobs.size()) break;
    const BankJob job = bankJobs[index];
    if (job.isMusic) {
      const auto track = static_cast<MusicTrack>(job.index);
      music[track] = SynthesizeMusic(track);
      musicReady[track].store(true, std::memory_order_release);
      std::lock_guard<std::mutex> guard(musicMutex);
      StartArrivedTrack(track);
    } else {
      effects[job.index] = SynthesizeSfx(static_cast<SoundId>(job.index));
      effectReady[job.index].store(true, std::memory_order_release);
    }
    std::lock_guard<std::mutex> guard(bankMutex);
    if (--bankJobsLeft == 0) bankDone.notify_all();
  }
}

void SoundSystem::WaitForBank() {
  std::unique_lock<std::mutex> lock(bankMutex);
  bankDone.wait(lock, [this] { return bankJobsLeft == 0 || bankWorkers.empty(); });
}

void SoundSystem::StopBankWorkers() {
  cancelBank.store(true);
  for (std::thread& worker : bankWorkers) worker.join();
  bankWorkers.clear();
  std::lock_guard<std::mutex> guard(bankMutex);
  bankJobsLeft = 0;
  bankDone.notify_all();
}

void SoundSystem::Shutdown() {
  StopBankWorkers();
  if (backend) {
    for (VoiceHandle& v : musicVoices) {
      backend->DestroyVoice(v);
      v = nullptr;
    }
    backend->DestroyVoice(combatVoice);
    combatVoice = nullptr;
    for (VoiceHandle& v : pool) {
      backend->DestroyVoice(v);
      v = nullptr;
    }
    backend->Shutdown();
    backend.reset();
  }
  started = false;
}

}  // namespace audio
