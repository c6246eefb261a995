#pragma once

// What the session keeps of its pastimes between frames: the cast of the
// rod, the pace of crop growth and the night's rest.

#include <cstdint>
#include <string>

#include "content/items/item_stack.h"
#include "session/pastimes/crops.h"
#include "session/pastimes/fishing.h"

namespace game {

struct SessionRest {
  float sleepTimer = 0;  // how long everyone has been fully asleep
  float sleepFade = 0;   // 0..1, the darkening of the screen in bed
  std::string bedCountText;
};

struct SessionPastimes {
  FishingSession fishing;
  bool leftHeldLastFrame = false;   // the left-button test of the frame before
  bool rightHeldLastFrame = false;  // the right button (pointer free) the frame before
  float cropTimer = 0;              // until the next growth pass
  CropLightCache cropLights;        // of the world this session plays
  SessionRest rest;
};

}  // namespace game
