#include "audio/backend_alsa.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "audio/mixer.h"

namespace audio {
namespace {

// A NaN becomes the lower bound: the mixer only ever sees real numbers.
float Clamp(float v, float lo, float hi) { return !(v > lo) ? lo : (v > hi ? hi : v); }

snd_pcm_t* Pcm(void* p) { return static_cast<snd_pcm_t*>(p); }

// ALSA prints its configuration complaints to stderr; a machine without a
// sound card is an ordinary case here and the sound system says so once in
// the log instead.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void SleepTenMilliseconds() {
  timespec left{0, 10 * 1000 * 1000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

MixerBackend::~MixerBackend() { Shutdown(); }

bool MixerBackend::Initialize() {
  if (running_.load()) return true;
  masterVolume_.store(1.0f);
  snd_lib_error_set_handler(QuietAlsaErrors);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, kMixRate, 1, 40000) < 0) {
    snd_pcm_close(pcm);
    return false;
  }
  pcm_ = pcm;
  running_.store(true);
  thread_ = std::thread([this] { MixLoop(); });
  return true;
}

void MixerBackend::Shutdown() {
  if (running_.exchange(false) && thread_.joinable()) thread_.join();
  if (pcm_ != nullptr) {
    snd_pcm_close(Pcm(pcm_));
    pcm_ = nullptr;
  }
  std::lock_guard<std::mutex> guard(lock_);
  for (MixerVoice* v : voices_) delete v;
  voices_.clear();
}

void MixerBackend::SetMasterVolume(float volume) { masterVolume_.store(Clamp(volume, 0.0f, 1.0f)); }

VoiceHandle MixerBackend::CreateVoice(uint16_t channels, bool lowPassCapable) {
  auto* voice = new MixerVoice();
  voice->channels = channels == 2 ? 2 : 1;
  voice->lowPassCapable = lowPassCapable;
  std::lock_guard<std::mutex> guard(lock_);
  voices_.push_back(voice);
  return voice;
}

void MixerBackend::DestroyVoice(VoiceHandle voice) {
  if (voice == nullptr) return;
  std::lock_guard<std::mutex> guard(lock_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
  delete voice;
}

void MixerBackend::Play(VoiceHandle voice, const SoundBuffer* buffer, bool loop) {
  if (voice == nullptr || buffer == nullptr || buffer->samples.empty()) return;
  std::lock_guard<std::mutex> guard(lock_);
  voice->buffer = buffer;
  voice->loop = loop;
  voice->position = 0.0;
  // A started sound has no fade-in: it begins at the weights that apply to
  // it (the volume for a stereo sound, the gains for a mono one), so a track
  // started silent for a crossfade does not blip at full level first.
  const bool stereo = buffer->channels == 2;
  voice->currentGainLeft = stereo ? voice->volume : voice->targetGainLeft;
  voice->currentGainRight = stereo ? voice->volume : voice->targetGainRight;
  voice->lowPassStateLeft = voice->lowPassStateRight = 0.0f;
  voice->playing = true;
}

void MixerBackend::Stop(VoiceHandle voice) {
  if (voice == nullptr) return;
  std::lock_guard<std::mutex> guard(lock_);
  voice->playing = false;
  voice->buffer = nullptr;
}

bool MixerBackend::IsPlaying(VoiceHandle voice) {
  if (voice == nullptr) return false;
  std::lock_guard<std::mutex> guard(lock_);
  return voice->playing;
}

void MixerBackend::SetVolume(VoiceHandle voice, float volume) {
  if (voice == nullptr) return;
  std::lock_guard<std::mutex> guard(lock_);
  voice->volume = Clamp(volume, 0.0f, 1.0f);
}

void MixerBackend::SetGains(VoiceHandle voice, float left, float right) {
  if (voice == nullptr) return;
  std::lock_guard<std::mutex> guard(lock_);
  voice->targetGainLeft = Clamp(left, 0.0f, 1.0f);
  voice->targetGainRight = Clamp(right, 0.0f, 1.0f);
}

void MixerBackend::SetPitch(VoiceHandle voice, float pitch) {
  if (voice == nullptr) return;
  std::lock_guard<std::mutex> guard(lock_);
  voice->pitch = Clamp(pitch, 0.25f, 4.0f);
}

void MixerBackend::SetLowPass(VoiceHandle voice, float hz) {
  if (voice == nullptr || !voice->lowPassCapable) return;
  std::lock_guard<std::mutex> guard(lock_);
  voice->lowPassAlpha = LowPassAlpha(hz);
}

void MixerBackend::MixLoop() {
  std::vector<float> mix(kBlockSamples);
  std::vector<int16_t> out(kBlockSamples);
  while (running_.load()) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (MixerVoice* v : voices_) MixVoice(*v, mix.data(), kBlockFrames);
    }
    ConvertMix(mix.data(), out.data(), kBlockSamples, masterVolume_.load(std::memory_order_relaxed));
    const snd_pcm_sframes_t written = snd_pcm_writei(Pcm(pcm_), out.data(), kBlockFrames);
    if (written < 0 && snd_pcm_recover(Pcm(pcm_), static_cast<int>(written), 1) < 0) SleepTenMilliseconds();
  }
}

}  // namespace audio
