#pragma once

// The panels the keys open over the world: the full map and the crafting
// panel beside the inventory (the inventory screen keeps its own state),
// with the frame's answer to "does a panel hold the input".

#include <vector>

#include "screens/crafting_panel.h"
#include "screens/map_panel.h"
#include "session/draw/hud_frame.h"

namespace game {

struct SessionPanels {
  WorldMapState map;
  std::vector<MapPin> mapPins;
  CraftingPanel crafting;
  // A panel, the chat or sculpting holds the input: no mouse capture, no
  // look, no chat or hotbar wheel. The pause menu does not count here.
  bool uiOpen = false;
  // The HUD frame last drawn: the inventory's clicks land on what the
  // player saw.
  HudFrame lastHud;
};

}  // namespace game
