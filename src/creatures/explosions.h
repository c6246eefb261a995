#pragma once

// The one crater of every explosion in the game: meteors, bombs, rockets,
// creatures that blow up, fireballs, a gun's shot and the blasts a LAN peer
// replays. It picks the sphere of blocks to carve, throws their fragments
// and hands the cells to the world as one batch of edits, which keeps the
// books, light and meshes (World::EditBlocks). It hurts nobody and sends
// nothing: the caller deals the damage and tells the peers.

#include <cstdint>
#include <functional>

#include "core/vector.h"

namespace game {

struct World;
class IMeshDevice;

// Whether an explosion leaves this block alone: air, water, chests,
// furniture and locked gates, so no container spills, no gate opens to a
// blast and no lake empties.
bool ExplosionKeeps(uint8_t block);

// Throws `count` fragments of a block's colour from a point.
using BlastFragments = std::function<void(const Vector3& point, uint8_t block, int32_t count)>;

struct ExplosionOutcome {
  int32_t removed = 0;        // blocks taken from loaded columns
  int32_t unloadedEdits = 0;  // air edits logged for columns not in memory
};

// Removes every block within `radius` of `centre` (a cell's centre: the
// cells whose offset from the centre cell has a squared length of at most
// radius squared, heights 0..191) that the explosion does not keep, in one
// batch: loaded columns change at once; columns not in memory get air
// edits in the edit log, so the crater is there when they load. Two
// fragments fly from every third removed cell of a loaded column, the
// centre's always. Nothing without a device.
ExplosionOutcome Explode(World& world, IMeshDevice* device, const BlastFragments& fragments, const Vector3& centre,
                         float radius);

}  // namespace game
