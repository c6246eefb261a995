#pragma once

// A hero as the HUD's status group reads him: full health out of 100, level
// 1 with no experience, the default rules.

#include "session/draw/hud_status.h"

namespace game::test {

struct HeroStatusFixture {
  CombatStats combat;
  PlayerVitals vitals;
  HeroExperience xp;
  ProgressionRules progression;
  HudStatusView status;

  explicit HeroStatusFixture(Inventory& inventory) {
    combat.maxHealth = combat.health = 100;
    status.inventory = &inventory;
    status.combat = &combat;
    status.vitals = &vitals;
    status.experience = &xp;
    status.progression = &progression;
  }
  HeroStatusFixture(const HeroStatusFixture&) = delete;
  HeroStatusFixture& operator=(const HeroStatusFixture&) = delete;
};

}  // namespace game::test
