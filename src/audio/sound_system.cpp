/*
 * Turns requests for sounds into voices playing on the output. A request first finds its buffer,
 * then works out its gains, and only then takes a pool voice, so a sound that is absent or too
 * quiet never cuts one that is playing. Positioned sounds take distance, pan, occlusion and
 * Doppler shift from the listener fields. Category volumes are read as a sound starts, so changing
 * one leaves running voices as they are.
 */
#include "audio/sound_system.h"

#include <algorithm>
#include <cmath>

#include "core/vector_math.h"

namespace audio {
namespace {

using game::Cross;
using game::Dot;
using game::operator-;

// A NaN counts as 0, so a broken value can never reach the mixer.
constexpr float kQuarterPi = 0.78539816f;

}  // namespace

SoundSystem& SoundSystem::Instance() {
  static SoundSystem instance;
  return instance;
}

SoundSystem::SoundSystem() {
  for (auto& r : effectReady) r.store(false);
  for (auto& r : musicReady) r.store(false);
}

SoundSystem::~SoundSystem() {
  if (started) Shutdown();
  // Needed even when the system never started: destroying a std::thread that is still joinable
  // terminates the program.
  StopBankWorkers();
}

// Indexes the category table unchecked, so callers pass the id through Effect first, which refuses
// kSoundCount and above.
float SoundSystem::CategoryVolume(SoundId id) const {
  switch (kSoundCategories[id]) {
    case SoundCategory::Creatures:
      return creaturesVolume;
    case SoundCategory::Environment:
      return environmentVolume;
    case SoundCategory::Effects:
    case SoundCategory::Interface:
      break;
  }
  return effectsVolume;
}

const SoundBuffer* SoundSystem::Effect(SoundId id) const {
  // The acquire load must come before the buffer is touched: workers may still be filling entries
  // whose flag is false.
  if (id >= kSoundCount || !effectReady[id].load(std::memory_order_acquire)) return nullptr;
  return effects[id].samples.empty() ? nullptr : &effects[id];
}

const SoundBuffer* SoundSystem::Music(MusicTrack track) const {
  if (track == 0 || track > kMusicTrackCount || !musicReady[track].load(std::memory_order_acquire)) return nullptr;
  return music[track].samples.empty() ? nullptr : &music[track];
}

VoiceHandle SoundSystem::AcquireVoice() {
  if (!started) return nullptr;
  for (unsigned i = 0; i < kPoolVoices; ++i) {
    // The search starts after the voice handed out last and wraps, so after slot 31 comes slot 0.
    // With no voices in the pool the result is null, which callers must check.
    const unsigned slot = (nextPoolVoice + i) % kPoolVoices;
    if (pool[slot] == nullptr) continue;
    if (!backend->IsPlaying(pool[slot])) {
      nextPoolVoice = (slot + 1) % kPoolVoices;
      return pool[slot];
    }
  }
  // Every voice is busy: cut the one after the voice handed out last.
  VoiceHandle v = pool[nextPoolVoice];
  nextPoolVoice = (nextPoolVoice + 1) % kPoolVoices;
  backend->Stop(v);
  return v;
}

void SoundSystem::StartVoice(VoiceHandle v, const SoundBuffer& sound, float left, float right, float pitch) {
  // Gains and pitch are set between Stop and Play, so the new sound does not begin with the
  // previous one's settings.
  backend->Stop(v);
  backend->SetGains(v, left, right);
  backend->SetPitch(v, pitch);
  backend->Play(v, &sound, false);
}

void SoundSystem::PlayAt(SoundId id, const Vector3& position, const Vector3& velocity, float volume, float pitch,
                         float referenceDistance, float maxDistance) {
  if (!started) return;
  const SoundBuffer* sound = Effect(id);
  if (sound == nullptr) return;
  const Vector3 offset = position - listenerPosition;
  const float d = std::sqrt(Dot(offset, offset));
  if (d > maxDistance) return;
  const float ref = referenceDistance > 0.5f ? referenceDistance : 0.5f;
  const float r = d / ref;
  // With ref 4, range 40 and d 8, r is 2 and a is 0.2; the fade below has t = 4/36, leaving about
  // 0.18. Thunder carries further: at r = 10 it keeps 0.26 where others keep 0.01.
  float a = id == kSoundThunder ? 1.0f / (1.0f + 0.28f * r) : 1.0f / (1.0f + r * r);
  // Fade out toward the edge of the range.
  float t = d - ref;
  if (maxDistance - ref > 1.0f) t = t / (maxDistance - ref);
  if (t >= 0.0f) a = t <= 1.0f ? a * (1.0f - t) : 0.0f;
  const float g = CategoryVolume(id) * volume * a;
  if (!(g >= 0.001f)) return;  // also refuses a NaN from a broken position

  Vector3 right = Cross(listenerForward, listenerUp);
  const float rightLength = std::sqrt(Dot(right, right));
  if (rightLength > 0.001f) right = {right.x / rightLength, right.y / rightLength, right.z / rightLength};
  const Vector3 u = d > 0.001f ? Vector3{offset.x / d, offset.y / d, offset.z / d} : Vector3{0, 0, 1};
  // Equal-power pan: left^2 + right^2 = g^2.
  const float p = std::clamp(Dot(right, u), -1.0f, 1.0f);
  // Straight ahead p is 0 and both sides get 0.707 g; at p = 1 the left is silent and the right
  // gets g.
  const float angle = (p + 1.0f) * kQuarterPi;
  float gainLeft = g * std::cos(angle);
  float gainRight = g * std::sin(angle);

  if (id != kSoundThunder && world != nullptr && d > 1.2f) {
    const float hit = world->RayHitDistance(listenerPosition, u, d);
    // A hit in the last 0.6 before the source is ignored: seen straight on, a block's face lies
    // 0.5 from its centre, so a sound placed there is not muffled by its own block.
    if (hit >= 0.0f && hit < d - 0.6f) {
      gainLeft *= 0.45f;
      gainRight *= 0.45f;
    }
  }
  if (Dot(velocity, velocity) > 1.0f) {
    // The dot product is positive when the source recedes: at 34.3 the factor is 343/377.3, about
    // 0.91, which lowers the pitch.
    const float f = 343.0f / (343.0f + Dot(velocity - listenerVelocity, u));
    pitch = pitch * std::clamp(f, 0.5f, 2.0f);
  }
  VoiceHandle v = AcquireVoice();
  if (v == nullptr) return;
  StartVoice(v, *sound, gainLeft, gainRight, std::clamp(pitch, 0.25f, 4.0f));
}

void SoundSystem::Play(SoundId id, float volume) {
  if (!started) return;
  const SoundBuffer* sound = Effect(id);
  if (sound == nullptr) return;
  const float g = volume * CategoryVolume(id);
  if (!(g >= 0.001f)) return;  // also refuses a NaN from a broken position
  VoiceHandle v = AcquireVoice();
  if (v == nullptr) return;
  StartVoice(v, *sound, Clamp01(g), Clamp01(g), 1.0f);
}

void SoundSystem::PlayExplosion(const Vector3& position, float power) {
  const float range = 12.0f * power > 40.0f ? 12.0f * power : 40.0f;
  PlayAt(kSoundExplosion, position, Vector3{0, 0, 0}, 1.0f, 1.0f, 4.0f, range);
  // Raised even when PlayAt plays nothing, and never shortened if more time is already left.
  combatTimer = std::max(combatTimer, 6.0f);
}

void SoundSystem::PlayBlockSound(const Vector3i& block) {
  const Vector3 centre{static_cast<float>(block.x) + 0.5f, static_cast<float>(block.y) + 0.5f,
                       static_cast<float>(block.z) + 0.5f};
  PlayAt(kSoundStepWater, centre, Vector3{0, 0, 0}, 0.9f, 1.0f, 1.5f, 48.0f);
}

void SoundSystem::PlaySaddleSoundIfQueued(bool& request) {
  if (request && started) {
    const SoundBuffer* sound = Effect(kSoundMountSaddle);
    const float g = 0.75f * creaturesVolume;
    if (sound != nullptr && g >= 0.001f) {
      if (VoiceHandle v = AcquireVoice()) StartVoice(v, *sound, Clamp01(g), Clamp01(g), 0.9f);
    }
  }
  // Cleared whether or not it sounded, so a refused request does not play late.
  request = false;
}

void SoundSystem::SetMasterVolume(float v) {
  masterVolume = Clamp01(v);
  if (backend) backend->SetMasterVolume(masterVolume);
}

void SoundSystem::SetEffectsVolume(float v) { effectsVolume = Clamp01(v); }
void SoundSystem::SetCreaturesVolume(float v) { creaturesVolume = Clamp01(v); }
void SoundSystem::SetEnvironmentVolume(float v) { environmentVolume = Clamp01(v); }

}  // namespace audio
