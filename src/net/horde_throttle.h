#pragma once

// A big horde near a guest would cost half a megabyte a second if every unit
// went out ten times a second. Each guest gets about 40 KB a second in all:
// the horde has what the creature snapshots and the poses leave of it. When
// more units are near than fit, the nearest half of the budget goes every
// time, the next ones take turns (each at least every 0.4 s, well before a
// guest gives a silent unit up), and the farthest are not shown. A unit that
// drops out of a guest's view while it lives gets one last record marked as
// leaving, so that the guest lets it go quietly instead of playing a death.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "creatures/snapshot_records.h"

namespace game::lan {

inline constexpr uint32_t kGuestBytesPerSecond = 40000;  // everything a guest receives
inline constexpr uint32_t kOtherBytesPerSecond = 2000;   // poses, the sky and the rest
inline constexpr uint32_t kLeastHordeRecords = 45;       // one datagram, however busy the guest
inline constexpr uint32_t kHordeTurns = 4;

// The horde records one guest may get every 0.1 s beside `creatureRecords`
// creatures 20 times a second.
uint32_t HordeRecordsPerTurn(size_t creatureRecords);

// What one guest was last shown.
struct HordeView {
  std::vector<int32_t> shown;  // sorted ids
  uint32_t turn = 0;
};

// From every unit near the guest, nearest first, the records of this time
// into `out`, at most `budget` besides the leaving ones; `stillLive` tells
// whether a unit that dropped out still lives.
template <typename StillLive>
void ChooseHordeRecords(const std::vector<HordeSnapshotEntry>& nearestFirst, uint32_t budget, HordeView& view,
                        StillLive&& stillLive, std::vector<HordeSnapshotEntry>& out);

// The ids shown this time (sorted) and the records to send.
void PickHordeRecords(const std::vector<HordeSnapshotEntry>& nearestFirst, uint32_t budget, uint32_t turn,
                      std::vector<int32_t>& shown, std::vector<HordeSnapshotEntry>& out);

template <typename StillLive>
void ChooseHordeRecords(const std::vector<HordeSnapshotEntry>& nearestFirst, uint32_t budget, HordeView& view,
                        StillLive&& stillLive, std::vector<HordeSnapshotEntry>& out) {
  thread_local std::vector<int32_t> shown;
  PickHordeRecords(nearestFirst, budget, view.turn, shown, out);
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
