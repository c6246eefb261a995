#pragma once

// What the session keeps between frames to turn the frame's events into
// progress: the pace of the look around the hero, the danger band and biome
// he stood in at the last look.

#include <string>

namespace game {

struct DangerBand;

inline constexpr float kDiscoverySeconds = 0.5f;

struct SessionProgress {
  float discoveryTimer = 0.0f;           // seconds until the next look around
  const DangerBand* lastBand = nullptr;  // of the last look; the rules live as long as the process
  // False until the first look has run: the band the hero starts in is
  // never announced.
  bool announceBands = false;
  std::string currentBiomeName;  // what the rich presence shows
  bool inOpenWater = false;      // the column's base biome is open water
};

}  // namespace game
