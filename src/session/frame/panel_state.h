#pragma once

// The panels the keys open over the world: the full map and the crafting
// panel beside the inventory (the inventory screen keeps its own state),
// with the frame's answer to "does a panel hold the input".

#include <cstdint>
#include <string>
#include <vector>

#include "screens/crafting_panel.h"
#include "screens/map_panel.h"
#include "session/draw/hud_frame.h"
#include "session/frame/panel_doors.h"

namespace game {

// The codex: journal tabs, then the achievements tab last.
struct CodexPanelState {
  bool open = false;
  uint32_t tab = 0;
  uint32_t scroll = 0;  // first row shown of the tab's list
};

// The box that names a newly tamed pet; the taming opens it with an
// offered name in `name`, which a typed text replaces.
struct PetNamingState {
  bool open = false;
  std::string text;  // typed so far; grows while at most 39 bytes long
  std::string name;
};

struct SessionPanels {
  PanelDoors doors;
  CodexPanelState codex;
  PetNamingState petNaming;
  bool skillsOpen = false;
  bool skillsRightHeld = false;  // the right button was down over the world last frame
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
