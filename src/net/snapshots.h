#pragma once

// Creatures and horde units live on the host; guests only draw them. For
// each guest the host packs the creatures within 120 blocks (the 40
// nearest) 20 times a second and the horde units within 96 blocks 10 times
// a second, around the position that guest last reported.

#include <array>
#include <vector>

#include "core/vector.h"
#include "net/horde_throttle.h"
#include "net/lan_session.h"

namespace game {

struct CreatureSystem;
struct HordeSystem;
struct Creature;
struct HordeUnit;

namespace lan {

inline constexpr float kCreatureSnapshotRange = 120.0f;
inline constexpr float kHordeSnapshotRange = 96.0f;
inline constexpr float kCreatureSnapshotSeconds = 0.05f;
inline constexpr float kHordeSnapshotSeconds = 0.1f;

CreatureSnapshotRecord PackCreature(const Creature& creature);
HordeSnapshotEntry PackHordeUnit(const HordeUnit& unit);

// The records for one guest, nearest first, into `out` (emptied first).
void SnapshotCreatures(const CreatureSystem& creatures, const Vector3& guest, std::vector<CreatureSnapshotRecord>& out);
void SnapshotHordeUnits(const HordeSystem& hordes, const Vector3& guest, std::vector<HordeSnapshotEntry>& out);

// The host's timers and the records it reuses between frames.
struct SnapshotSender {
  float creatureTimer = 0.0f;
  float hordeTimer = 0.0f;
  std::vector<CreatureSnapshotRecord> creatures;
  std::vector<HordeSnapshotEntry> hordeUnits;
  std::vector<HordeSnapshotEntry> hordeSent;      // this time's share of them
  std::array<HordeView, kSlots> hordeViews;       // per guest slot
  std::array<uint32_t, kSlots> creaturesShown{};  // in each guest's last creature snapshot
};

// Host, once a frame: the snapshots that are due, to every guest in the
// player list. Horde units go within the budget of horde_throttle.h.
void SendSnapshots(LanSession& session, SnapshotSender& sender, const CreatureSystem& creatures, float dt);

}  // namespace lan
}  // namespace game
