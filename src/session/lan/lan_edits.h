#pragma once

// What the other players built, broke, blew up, placed and grew, made here
// as they made it.

#include <cstdint>
#include <vector>

#include "content/creature_defs/farming.h"
#include "net/messages.h"

namespace game {

struct SessionState;
struct LanSession;
struct World;
class IMeshDevice;

// A crop's growth set from the stage another player's harvest left it at:
// the stage is cut to the last one. False when no crop of that kind grows
// at the cell.
bool SetReceivedCropStage(World& world, const std::vector<CropDef>& crops, const lan::EditRecord& edit, uint64_t now);

// Phase 13: every edit record of the other players, in the order they
// came, then the inbox emptied.
void ApplyOtherPlayersEdits(SessionState& state, LanSession& lan);

}  // namespace game
