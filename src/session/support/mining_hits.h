#pragma once

// Mining a block takes hits: the count of the block being hit, and the
// chain-mining fill that finds the blocks a chain tool takes with it.

#include <cstdint>
#include <vector>

#include "content/items/mining.h"
#include "core/vector.h"

namespace game {

struct World;

// The hits on the block being mined; the HUD's mining bar reads it.
struct MiningHitCounter {
  uint32_t hits = 0;
  Vector3i cell;
  uint32_t needed = 0;
  uint32_t progress = 0;
};

// True while the block at `cell` needs more hits with the held item; false
// when this hit breaks it (the counter starts again).
bool NeedsMoreHits(MiningHitCounter& counter, const MiningRules& rules, const ItemDef* held, uint8_t block,
                   const Vector3i& cell);

// The blocks connected to `start` (26 neighbours, breadth first) that the
// chain tool takes together with it, at most `limit`; the start is not listed.
void CollectConnectedBlocks(const World& world, const Vector3i& start, uint8_t startId, const ItemDef* tool,
                            const MiningRules& rules, uint32_t limit, std::vector<Vector3i>& out);

}  // namespace game
