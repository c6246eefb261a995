#include "net/horde_throttle.h"

#include <algorithm>

#include "net/messages.h"

namespace game::lan {

uint32_t HordeRecordsPerTurn(size_t creatureRecords) {
  const size_t creatureBytes = (sizeof(CreatureSnapshot) + creatureRecords * sizeof(CreatureSnapshotRecord)) * 20;
  const size_t spent = creatureBytes + kOtherBytesPerSecond;
  const size_t left = spent < kGuestBytesPerSecond ? kGuestBytesPerSecond - spent : 0;
  // Ten times a second, each record with its share of a datagram's head.
  const size_t records = left / 10 / (sizeof(HordeSnapshotEntry) + 1);
  return static_cast<uint32_t>(std::max<size_t>(records, kLeastHordeRecords));
}

void PickHordeRecords(const std::vector<HordeSnapshotEntry>& nearestFirst, uint32_t budget, uint32_t turn,
                      std::vector<int32_t>& shown, std::vector<HordeSnapshotEntry>& out) {
  out.clear();
  shown.clear();
  if (nearestFirst.size() <= budget) {
    out = nearestFirst;
    for (const HordeSnapshotEntry& e : nearestFirst) {
      const int32_t id = e.id;  // a copy: the record is packed
      shown.push_back(id);
    }
  } else {
    const size_t nearest = budget / 2;
    const size_t shownCount = std::min<size_t>(nearestFirst.size(), nearest + (budget - nearest) * kHordeTurns);
    for (size_t i = 0; i < shownCount; ++i) {
      const HordeSnapshotEntry& e = nearestFirst[i];
      const int32_t id = e.id;
      shown.push_back(id);
      // Turns go by the unit's index, which stays while the order of
      // distances shifts: each of them comes up every kHordeTurns times.
      const uint32_t index = static_cast<uint32_t>(id) & 0xFFFFu;
      if (i < nearest || index % kHordeTurns == turn) out.push_back(e);
    }
  }
  std::sort(shown.begin(), shown.end());
}

}  // namespace game::lan
