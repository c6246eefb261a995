#pragma once

// With the inventory closed: two lines naming the bound keys of the main
// actions, the crosshair, the bar of the block being mined, one prompt under
// the crosshair saying what the use and mount keys would do now, the fishing
// displays and the short "¡Esquivado!" after a dodge.

#include <cstdint>
#include <string>

#include "app/settings_keys.h"
#include "session/draw/hud_frame.h"

namespace game {

// The reel-in game and the cast, as the fishing code keeps them.
struct FishingHudView {
  uint8_t state = 0;  // 1 charging, 3 waiting, 4 biting, 5 reeling
  float castCharge = 0;
  float zoneSize = 0;
  float barPosition = 0;
  float fishPosition = 0;
  float reelProgress = 0;
  float snapTimer = 0;
  float snapSeconds = 0.6f;
  float snapAbove = 0.97f;
};

struct KeyHintsView {
  const SettingsKeys* keys = nullptr;
  bool devMode = false;
  bool wheelHotbar = true;
  float overlayBottom = 0;  // bottom of the performance panel in developer mode
  // Where the lines must end (the guide panel's left edge, when the lines
  // would run under it); 0 for the whole width.
  float rightLimit = 0;
  uint32_t mineHits = 0;
  uint32_t mineHitsNeeded = 0;
  bool seated = false;
  // Lying in bed the sleeping overlay, drawn over the dark, says how to get
  // up: no prompt under the crosshair says it again under it.
  bool inBed = false;
  bool heldFurniture = false;
  bool placementValid = false;
  std::string usePrompt;
  // The vehicles' prompts: riding one, holding the item of one, one in
  // reach; empty for none.
  std::string ridingPrompt;
  std::string heldVehiclePrompt;
  std::string nearbyVehiclePrompt;
  FishingHudView fishing;
  float* dodgeLabelTimer = nullptr;  // runs down here
};

// The label of an action's bound key.
std::string ActionKeyLabel(const SettingsKeys& keys, std::string_view action);

void DrawKeyHints(const HudFrame& frame, KeyHintsView& view);

}  // namespace game
