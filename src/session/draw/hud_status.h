#pragma once

// The hero's own status over the world: recently picked-up items, the
// hotbar, health, mana and stamina, status effects, breath, level and
// experience, the title and the held item's name. With the inventory open
// the screen dims and the inventory screen takes over after the pick-ups.

#include <cstdint>
#include <string>
#include <vector>

#include "content/creature_defs/combat_stats.h"
#include "content/creature_defs/progression.h"
#include "player/experience.h"
#include "player/hero_stats.h"
#include "session/draw/hud_frame.h"
#include "player/item_delivery.h"
#include "screens/guide_panel.h"

namespace game {

struct HudStatusView {
  const Inventory* inventory = nullptr;
  const CombatStats* combat = nullptr;
  const PlayerVitals* vitals = nullptr;
  float air = 10.0f;
  float maxAir = 10.0f;
  bool headUnderWater = false;
  bool dead = false;
  HeroExperience* experience = nullptr;  // its gain timer runs down here
  const ProgressionRules* progression = nullptr;
  std::string title;  // the hero's title; empty for none
  const std::vector<PickupNote>* pickupNotes = nullptr;
  bool inventoryOpen = false;
  // The guide panel of first steps: nothing while it has no lines.
  std::string guideTitle;
  std::vector<GuideLine> guideLines;
  bool guideFlash = false;
  // Below the header's boxes at the right (GuidePanelTop).
  float guideTop = kGuidePanelTop;
  // Written by the drawing: where the hotbar's row ends at the right, with
  // the health numbers and the status effects beside the bar (0 while the
  // inventory hides the row). The notes of the corner keep clear of it.
  float rowRight = 0.0f;
};

// Steps 1 to 12; returns false when the inventory is open (the dimmed screen
// is drawn and the inventory screen is next).
bool DrawHudStatus(const HudFrame& frame, HudStatusView& view);

// The colour of the health bar at a share of the maximum.
uint32_t HealthBarColour(float fraction);
// "%.0f / %.0f" of the health bar: both rounded up after taking 0.01 off.
std::string HealthText(float health, float maxHealth);

}  // namespace game
