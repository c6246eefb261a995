#pragma once

// What an economy action tells the player: HUD messages and interface
// sounds, in the order they happened. The session shows and plays them;
// tests read them.

#include <string>
#include <vector>

#include "audio/sound_ids.h"

namespace game {

struct SoundCue {
  audio::SoundId sound = 0;
  float volume = 1.0f;
};

struct EconomyFeedback {
  std::vector<std::string> messages;
  std::vector<SoundCue> sounds;

  void Say(std::string text) { messages.push_back(std::move(text)); }
  void Play(std::string_view sound, float volume) { sounds.push_back({audio::SoundIdOf(sound), volume}); }
};

}  // namespace game
