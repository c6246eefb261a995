#pragma once

// The HUD step of the frame: the scale and layout of the frame, then the
// header, the hero's status and either the key hints or the inventory
// screen, in the order the HUD overlaps. Later systems (tooltips, notes,
// labels, chat, the skills panel) join through the hooks between them.

#include <functional>

#include "session/draw/hud_header.h"
#include "session/draw/hud_status.h"
#include "session/draw/inventory_screen.h"
#include "session/draw/key_hints.h"

namespace game {

class PlatformWindow;

// Sizes, line height, pointer and the inventory layout of this frame. The
// batch is reset here; its scale is set to the HUD's.
void BeginHudFrame(HudFrame& frame, UiBatch& batch, const PlatformWindow& window, const Inventory& inventory,
                   uint32_t bagPage);

struct HudViews {
  HudHeaderView* header = nullptr;
  HudStatusView* status = nullptr;
  KeyHintsView* hints = nullptr;
  InventoryScreenView* inventory = nullptr;
  std::function<void(const HudFrame&)> tooltip;   // over the inventory screen, under the held stack
  std::function<void(const HudFrame&)> overlays;  // notes, labels, bubbles, chat, messages, skills
};

void DrawHud(const HudFrame& frame, HudViews& views);

}  // namespace game
