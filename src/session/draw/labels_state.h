#pragma once

// What the HUD's creature labels read between frames: the boss fights the
// boss tracker follows, refreshed by it every step.

#include <cstdint>
#include <vector>

namespace game {

// One boss fight as the boss bar reads it.
struct BossFightView {
  uint32_t creatureId = 0;
  uint32_t typeIndex = 0;
  uint32_t phase = 0;     // 0 before the first threshold
  float distance = 0.0f;  // from the hero
  bool away = false;      // the hero has stayed out of its reach
};

struct SessionLabels {
  std::vector<BossFightView> bossFights;
};

}  // namespace game
