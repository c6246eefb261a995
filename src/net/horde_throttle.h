#pragma once

// A big horde near a guest would cost half a megabyte a second if every unit
// went out ten times a second. When more units are near than fit in the
// budget, the nearest go every time, the next ones take turns (each at least
// every 0.4 s, well before a guest gives a silent unit up), and the farthest
// are not shown. A unit that drops out of a guest's view while it lives gets
// one last record marked as leaving, so that the guest lets it go quietly
// instead of playing a death.

#include <cstdint>
#include <vector>

#include "creatures/snapshot_records.h"

namespace game::lan {

inline constexpr uint32_t kHordeUnitsAlwaysSent = 135;   // this many or fewer: all, every time
inline constexpr uint32_t kHordeUnitsNearest = 90;       // sent every time when over the budget
inline constexpr uint32_t kHordeUnitsTakingTurns = 200;  // the next ones, a quarter each time
inline constexpr uint32_t kHordeTurns = 4;

// What one guest was last shown.
struct HordeView {
  std::vector<int32_t> shown;  // sorted ids
  uint32_t turn = 0;
};

// From every unit near the guest, nearest first, the records of this time
// into `out`; `stillLive` tells whether a unit that dropped out still lives.
template <typename StillLive>
void ChooseHordeRecords(const std::vector<HordeSnapshotEntry>& nearestFirst, HordeView& view, StillLive&& stillLive,
                        std::vector<HordeSnapshotEntry>& out);

// The ids shown this time (sorted) and the records to send.
void PickHordeRecords(const std::vector<HordeSnapshotEntry>& nearestFirst, uint32_t turn, std::vector<int32_t>& shown,
                      std::vector<HordeSnapshotEntry>& out);

template <typename StillLive>
void ChooseHordeRecords(const std::vector<HordeSnapshotEntry>& nearestFirst, HordeView& view, StillLive&& stillLive,
                        std::vector<HordeSnapshotEntry>& out) {
  thread_local std::vector<int32_t> shown;
  PickHordeRecords(nearestFirst, view.turn, shown, out);
  view.turn = (view.turn + 1) % kHordeTurns;
  size_t k = 0;
  for (int32_t id : view.shown) {
    while (k < shown.size() && shown[k] < id) ++k;
    if (k < shown.size() && shown[k] == id) continue;
    HordeSnapshotEntry leaving{};
    if (stillLive(id, leaving)) {
      leaving.flags = kUnitLeaving;
      out.push_back(leaving);
    }
  }
  view.shown.swap(shown);
}

}  // namespace game::lan
