#pragma once

// Creatures and combat over the LAN. The host runs every creature and horde
// unit: it lands the blows and stuns its guests report, tells every guest who
// killed what, and sends each guest the creatures and units around it. A
// guest mirrors the host's snapshots, counts the kills made near it and takes
// the blows the host's creatures deal it.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "content/creature_defs/hit_resolution.h"
#include "core/vector.h"
#include "net/lan_session.h"
#include "net/messages.h"

namespace game {

struct SessionState;
struct ItemRegistry;
struct LanSession;
class LanGame;

// What the LAN game keeps between frames for this part of the exchange.
struct LanCreatureSync {
  // Guest: the kill reports already applied (the host sends each twice), by
  // creature id, with their age in seconds.
  std::unordered_map<uint32_t, float> killReportsSeen;
  std::vector<KillRecord> kills;  // host: one report's kills, reused
};

// A kill counts for a player who made it, or who stood this near.
inline constexpr float kSharedKillDistance = 40.0f;
inline constexpr float kKillReportSeconds = 30.0f;
// A guest's blow lands only this near where the guest stands.
inline constexpr float kRemoteHitReach = 128.0f;
// The most one guest's reports wait for a frame; the rest are dropped.
inline constexpr uint32_t kHitReportsPerGuest = lan::kHitReportsPerGuestKept;
inline constexpr float kAreaHitSeconds = 0.5f;

void ExchangeCreatures(SessionState& state, LanGame& game);

// --- The steps, each on its own for the tests.

// Guest: the kill reports of the inbox into the shared kills; the seen list
// ages by dt afterwards.
void TakeKillReports(SessionState& state, LanCreatureSync& sync, std::vector<lan::UniqueDefeated>& reports,
                     uint8_t ownSlot, float dt);
// Guest: the blows the host's creatures dealt this player.
void TakeDamageEvents(SessionState& state, std::vector<lan::GuestHit>& events);
// Guest: the host's creature and horde snapshots onto the mirror.
void ApplyHostSnapshots(SessionState& state, LanSession& lan, float dt);
// Host: the guests' blows and stuns on the host's creatures.
void ApplyHitReports(SessionState& state, LanGame& game);
void ApplyStatusReports(SessionState& state, std::vector<lan::StatusEffectReport>& reports);

// The most damage a guest may claim in one blow with the item it announced
// it holds (65535: nothing): the item's strongest damage, or a bare hand's,
// with room for every upgrade, rarity, skill and critical hit.
float RemoteHitCeiling(const ItemRegistry* items, uint16_t heldItem, float bareHand);

// Guest, each fixed step: the area ticks gathered per target and kind go to
// the host every half second.
void FlushGuestAreaHits(SessionState& state, float dt);

}  // namespace game
