#include "net/horde_throttle.h"

#include <algorithm>

namespace game::lan {

void PickHordeRecords(const std::vector<HordeSnapshotEntry>& nearestFirst, uint32_t turn, std::vector<int32_t>& shown,
                      std::vector<HordeSnapshotEntry>& out) {
  out.clear();
  shown.clear();
  if (nearestFirst.size() <= kHordeUnitsAlwaysSent) {
    out = nearestFirst;
    for (const HordeSnapshotEntry& e : nearestFirst) {
      const int32_t id = e.id;  // a copy: the record is packed
      shown.push_back(id);
    }
  } else {
    const size_t shownCount = std::min<size_t>(nearestFirst.size(), kHordeUnitsNearest + kHordeUnitsTakingTurns);
    for (size_t i = 0; i < shownCount; ++i) {
      const HordeSnapshotEntry& e = nearestFirst[i];
      const int32_t id = e.id;
      shown.push_back(id);
      // Turns go by the unit's index, which stays while the order of
      // distances shifts: each of them comes up every kHordeTurns times.
      const uint32_t index = static_cast<uint32_t>(e.id) & 0xFFFFu;
      if (i < kHordeUnitsNearest || index % kHordeTurns == turn) out.push_back(e);
    }
  }
  std::sort(shown.begin(), shown.end());
}

}  // namespace game::lan
