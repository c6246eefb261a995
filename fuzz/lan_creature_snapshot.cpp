// Creature snapshots from the host at a guest's mirror, one snapshot of up
// to 40 records per chunk, each applied after a frame time taken from the
// input: every id is mirrored once, every shown creature stands somewhere
// finite, and stats stay sane.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "creatures/creature_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<game::CreatureType> types(3);
  types[1].movementType = 1;
  types[2].movementType = 2;
  game::CreatureSystem cs;
  cs.guestMode = 1;
  size_t at = 0;
  while (at < size) {
    const float dt = static_cast<float>(data[at]) / 128.0f;
    const size_t count = std::min<size_t>((size - at - 1) / sizeof(game::CreatureSnapshotRecord), 40);
    std::vector<game::CreatureSnapshotRecord> records(count);
    if (count != 0) std::memcpy(records.data(), data + at + 1, count * sizeof(game::CreatureSnapshotRecord));
    at += 1 + count * sizeof(game::CreatureSnapshotRecord);
    cs.ApplyCreatureSnapshot(records.data(), static_cast<uint32_t>(count), dt, types);
    std::vector<int32_t> ids;
    for (const game::Creature& c : cs.creatures) {
      ids.push_back(c.id);
      if (!c.active) continue;
      const game::Vector3& p = c.body.position;
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
      if (!std::isfinite(c.stats.health) || c.stats.health < 0.0f) std::abort();
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) std::abort();
    if (count == 0) break;
  }
  return 0;
}
