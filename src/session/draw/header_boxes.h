#pragma once

// The boxed lines of the HUD header, from the session's state: the LAN
// status, the danger where the hero stands, the season, then the Crimson
// Moon, the dungeon, the food effect and the sky's event while they last.

#include <vector>

#include "session/draw/hud_header.h"

namespace game {

struct SessionState;
struct SkyEventState;

// The box of the sky's event of the moment; false when there is none.
bool SkyEventBox(const SkyEventState& sky, HeaderBox& box);

void FillHeaderBoxes(const SessionState& state, std::vector<HeaderBox>& boxes);

}  // namespace game
