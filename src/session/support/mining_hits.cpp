/*
 * Counts the hits on one cell until they suffice to break it, and gathers the connected blocks
 * that a chain tool takes along. The counter remembers a single cell, so hitting another one loses
 * the count.
 */
#include "session/support/mining_hits.h"

#include <deque>
#include <unordered_set>

#include "world/world.h"

namespace game {

namespace {

// Packs the low 21 bits of each coordinate side by side, so -1 becomes 0x1FFFFF. Keys stay unique
// while a fill spans fewer than 2,097,152 cells per axis.
uint64_t FillKey(const Vector3i& c) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(c.x) & 0x1FFFFFu) << 42) |
         (static_cast<uint64_t>(static_cast<uint32_t>(c.y) & 0x1FFFFFu) << 21) |
         (static_cast<uint64_t>(static_cast<uint32_t>(c.z) & 0x1FFFFFu));
}

}  // namespace

bool NeedsMoreHits(MiningHitCounter& counter, const MiningRules& rules, const ItemDef* held, uint8_t block,
                   const Vector3i& cell) {
  const uint32_t n = HitsToBreak(rules, held, block);
  if (n <= 1) {
    counter.hits = 0;
    return false;
  }
  if (counter.hits == 0 || !(counter.cell == cell)) {
    counter.cell = cell;
    counter.hits = 0;
  }
  counter.needed = n;
  counter.progress = 0;
  // With n = 3 the stored hits go 1, 2, and the third call breaks the block. A better tool lowers
  // n midway and may break it at once.
  if (counter.hits + 1 < n) {
    ++counter.hits;
    return true;
  }
  counter.hits = 0;
  return false;
}

void CollectConnectedBlocks(const World& world, const Vector3i& start, uint8_t startId, const ItemDef* tool,
                            const MiningRules& rules, uint32_t limit, std::vector<Vector3i>& out) {
  out.clear();
  if (limit == 0) return;
  std::unordered_set<uint64_t> visited;
  std::deque<Vector3i> queue;
  visited.insert(FillKey(start));
  queue.push_back(start);
  while (!queue.empty() && out.size() < limit) {
    const Vector3i c = queue.front();
    queue.pop_front();
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dz = -1; dz <= 1; ++dz)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0 && dz == 0) continue;
          // One cell can add up to 26 neighbours, so the limit is tested here too.
          if (out.size() >= limit) return;
          const Vector3i n{c.x + dx, c.y + dy, c.z + dz};
          // Marked before the test, so a rejected cell is not tested again.
          if (!visited.insert(FillKey(n)).second) continue;
          if (ChainBreakTest(tool, startId, world.GetBlock(n.x, n.y, n.z), rules.grades)) {
            out.push_back(n);
            queue.push_back(n);
          }
        }
  }
}

}  // namespace game
