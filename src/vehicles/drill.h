#pragma once

// What the game does with a drill cart's request: break the cells ahead
// when the drill can take them all, and lay the next rail on free ground.
// The session carries it out through the world's one edit path, pays the
// rail from the driver's bags and says what went wrong.

#include <cstdint>

#include "content/items/mining.h"
#include "core/vector.h"

namespace game {

struct World;
struct DrillRequest;

// Chests, furniture, bars, cracked walls and skull grates stay, and so does
// the bottom of the world.
bool IsDrillProtected(uint8_t block);
// A cell the drill can break: above height 1, not protected, and of a
// grade the rules let the drill take.
bool DrillCanBreak(const World& world, const Vector3i& cell, const MiningRules& rules);

struct DrillPlan {
  bool refused = false;  // a listed cell is too hard: nothing is broken, no rail laid
  Vector3i breakCells[2];
  uint8_t breakCount = 0;  // the listed cells that hold something to break
  bool layRail = false;    // the rail cell is free ground for the next rail
  Vector3i railCell;
};

DrillPlan PlanDrill(const World& world, const DrillRequest& request, const MiningRules& rules);

// The texts the session shows, at most one every 3 seconds.
inline constexpr char kDrillNoRailsMessage[] = "Sin raíles en la mochila: el taladro pica, pero no puede tender la vía";
inline constexpr float kDrillMessageSeconds = 3.0f;

}  // namespace game
