/*
 * Carries combat between the host, whose creatures are the real ones, and the guests, who show
 * copies. In ExchangeCreatures a guest takes kill reports, then the host's snapshots, then the
 * blows its hero suffered, while the host refreshes the guests' positions and applies their hits
 * and status effects after checking them. A hit that kills leads back to the guests as a kill
 * report, which TakeKillReports turns into shared kills. FlushGuestAreaHits runs apart from that
 * exchange and sends a guest's gathered area damage in batches. Every list taken from the inbox is
 * emptied in the same frame.
 */
#include "session/lan/lan_creatures.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "session/combat/hit_sources.h"
#include "session/combat/progress.h"
#include "session/lan/lan_game.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/world/lan_step.h"
#include "session/world/uniques_step.h"
#include "session/world/vitals_step.h"
#include "session/combat/dodge.h"

namespace game {

namespace {

// Bounds for what a kill report may claim: levels end at 500, and ranks run from 0 to 4.
constexpr int32_t kKillMaxLevel = 500;
constexpr uint8_t kKillRanks = 5;
// Whatever a guest holds, it may claim at least this much before the room
// for gear and skills (a pet's bite, a spell from an empty hand).
constexpr float kRemoteHitFloor = 50.0f;
// Room for the held weapon's upgrade and rarity, the hero's skills and
// equipment, and a critical hit, over the weapon's own damage.
constexpr float kRemoteHitHeadroom = 100.0f;
// The longest status time a report may ask for, in seconds.
constexpr float kMaxStatusSeconds = 60.0f;

// These values arrive as a plain byte in the status report, so the numbers must stay the same on
// both sides.
enum RemoteStatus : uint8_t { kChill = 1, kTimeStop = 2, kFreeze = 3, kSlow = 4 };

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Left squared to save the root; callers compare it with a squared limit.
float DistanceSq(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

const std::vector<CreatureType>& TypesOf(const SessionState& s) {
  // Static, so the reference returned without content stays valid; callers then see a list of no
  // types.
  static const std::vector<CreatureType> kNone;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  return types != nullptr ? *types : kNone;
}

void PlayHeroSound(audio::SoundId id, float volume) {
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.Play(id, volume);
}

// A kill a guest made with its report: every guest hears of it twice, and it
// counts for the host's hero when it fell near him.
void AnnounceGuestKill(SessionState& s, LanSession& lan, const KillRecord& kill, uint8_t killer) {
  const std::vector<uint8_t> report = EncodeKillReport(kill, killer);
  lan::SendToPeers(lan, report.data(), report.size(), -1);
  lan::SendToPeers(lan, report.data(), report.size(), -1);
  // Within the shared distance the kill joins the list of shared kills; beyond it, the fall is
  // recorded without that, and `days` is filled but not used.
  if (DistanceSq(kill.centre, s.hero.body.position) <= kSharedKillDistance * kSharedKillDistance) {
    s.combat.sharedKillList.push_back(kill);
  } else {
    float days = 0.0f;
    RecordUniqueFall(s, kill.typeIndex, kill.centre, days);
  }
}

// One guest's blow, when it is believable: from a guest that stands within
// reach of the point, for no more than what it holds can deal.
void ApplyHitReport(SessionState& s, LanGame& game, const lan::HitReport& r) {
  LanSession& lan = game.net;
  if (r.slot == 0 || r.slot >= lan::kSlots) return;
  const LanPeerSlot& sender = lan.slots[r.slot];
  if (!sender.inUse || !sender.hasPose) return;
  const Vector3 point{r.x, r.y, r.z};
  if (!Finite(point) || !std::isfinite(r.extra)) return;
  // Written as a negated comparison so that a distance that is not a number is refused as well.
  if (!(DistanceSq(point, sender.position) <= kRemoteHitReach * kRemoteHitReach)) return;
  const ItemRegistry* items = s.app.itemContent != nullptr ? &s.app.itemContent->items : nullptr;
  const float bareHand = s.app.creatureDefs != nullptr ? s.app.creatureDefs->playerStats.damage : 0.0f;
  const std::optional<CheckedRemoteHit> hit =
      CheckRemoteHit(r.amount, r.attackerLevel, RemoteHitCeiling(items, sender.heldItem, bareHand), r.kind);
  if (!hit) return;

  std::vector<KillRecord>& kills = game.creatures.kills;
  // The buffer is reused between blows. Emptying it first keeps an earlier blow's kills from being
  // credited to this guest.
  kills.clear();
  HitContext context = MakeHitContext(s, false);
  context.kills = &kills;
  // The host adds no critical chance of its own: the ceiling already leaves room for a critical
  // hit in the amount the guest reports.
  context.critChance = 0.0f;
  context.useSourcePoint = 0;  // the blow came from the guest, not from the host's hero
  const float strength = r.extra;
  context.extraPierce = std::clamp(strength, 0.0f, 1.0f);
  HitCreature(context, r.target, hit->amount, hit->attackerLevel, hit->kind, point);
  for (const KillRecord& kill : kills) AnnounceGuestKill(s, lan, kill, r.slot);
  kills.clear();
}

void ApplyStatus(const SessionState& s, CreatureSystem& creatures, const lan::StatusEffectReport& r) {
  const int32_t id = static_cast<int32_t>(r.target);
  CombatStats* stats = creatures.CombatStatsOf(id);
  // Negated so that a health that is not a number is treated like a dead creature's.
  if (stats == nullptr || !(stats->health > 0.0f)) return;
  const float first = r.first, second = r.second;  // copies: the record is packed
  // Values that are not finite fall back to no time and to factor 1; the others are clamped, so 90
  // s becomes 60 s.
  const float seconds = std::isfinite(first) ? std::clamp(first, 0.0f, kMaxStatusSeconds) : 0.0f;
  const float strength = std::isfinite(second) ? std::clamp(second, 0.0f, 1.0f) : 1.0f;
  const CombatRules& rules = CombatRulesOf(s);
  switch (r.status) {
    case kChill:
      stats->ApplyChill(rules);
      break;
    case kTimeStop:
      if (id > 0 && creatures.IsSpecial(id)) break;  // bosses and uniques do not stop
      // The time is cut to the rules' limit, and a longer freeze already running is kept: with a
      // limit of 5 s, a report of 20 s gives 5 s, while 8 s still left stay 8 s.
      stats->frozenSeconds = std::max(stats->frozenSeconds, std::min(rules.timeStopSeconds, seconds));
      break;
    case kFreeze:
      stats->frozenSeconds = std::max(stats->frozenSeconds, seconds);
      stats->stunSeconds = std::max(stats->stunSeconds, seconds);
      break;
    case kSlow:
      // A lower factor is the stronger slow. With 0.5 running, an arriving 0.7 leaves the factor
      // at 0.5 but may still lengthen the time; once the slow has run out, any factor is taken.
      if (strength < stats->slowFactor || !(stats->slowSeconds > 0.0f)) stats->slowFactor = strength;
      stats->slowSeconds = std::max(stats->slowSeconds, seconds);
      break;
    default:
      break;
  }
}

// One blow of the host's creatures on this guest; false once the hero fell.
bool TakeDamageEvent(SessionState& s, const lan::GuestHit& e) {
  if (s.flags.dead) return false;
  s.vitals.calmTimer = 0.0f;
  // The calm timer is reset before the dodge is tried, so a dodged blow also counts as being in a
  // fight.
  if (HeroDodges(s)) return true;
  CombatStats& hero = s.heroStats.derived.combat;
  const CombatRules& rules = CombatRulesOf(s);
  const HitResult hit = hero.TakeDamage(HitParams{e.damage, 1, DamageKind::Physical, 0.0f}, rules);
  // A blow that dealt nothing gives no sound and no flash.
  if (hit.dealt > 0.0f) {
    PlayHeroSound(audio::kSoundPlayerHurt, 0.95f);
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    if (sound.IsStarted()) sound.ExtendCombat(kHurtCombatSeconds);
    s.screens.hurtFlash = kHurtFlashSeconds;
  }
  if (hit.killed) {
    s.flags.dead = true;
    s.inventoryScreen.open = false;
    PlayHeroSound(audio::kSoundPlayerDeath, 1.0f);
    s.screens.deathScreenTime = 0.0f;
    return false;
  }
  return true;
}

}  // namespace

float RemoteHitCeiling(const ItemRegistry* items, uint16_t heldItem, float bareHand) {
  // The base is the largest of the floor, the bare hand and the held item's three damages, times
  // 100. An empty hand of damage 5 gives 50 x 100 = 5000; an item of 120 gives 12000. Values that
  // are not finite are passed over.
  float base = std::isfinite(bareHand) ? std::max(bareHand, kRemoteHitFloor) : kRemoteHitFloor;
  const ItemDef* def = items != nullptr && heldItem != lan::kNoItemId ? items->Get(heldItem) : nullptr;
  if (def != nullptr) {
    for (float d : {def->damage, def->secondaryDamage, def->impactDamage})
      if (std::isfinite(d)) base = std::max(base, d);
  }
  return base * kRemoteHitHeadroom;
}

void TakeKillReports(SessionState& s, LanCreatureSync& sync, std::vector<lan::UniqueDefeated>& reports, uint8_t ownSlot,
                     float dt) {
  const size_t typeCount = TypesOf(s).size();
  for (const lan::UniqueDefeated& r : reports) {
    const uint32_t id = r.id;                                      // a copy: the record is packed
    // The id is remembered before the other checks, so the second copy of a report that was turned
    // down is not judged again.
    if (!sync.killReportsSeen.emplace(id, 0.0f).second) continue;  // its second copy
    const Vector3 centre{r.x, r.y, r.z};
    if (!Finite(centre) || r.kind >= typeCount || s.flags.dead) continue;
    // The guest's own kill counts at any distance; another player's must have fallen near this
    // hero.
    const bool mine = r.first == ownSlot;
    if (!mine && !(DistanceSq(centre, s.hero.body.position) <= kSharedKillDistance * kSharedKillDistance)) continue;
    KillRecord kill;
    kill.target = r.id;
    kill.typeIndex = r.kind;
    kill.level = std::clamp<int32_t>(r.level, 1, kKillMaxLevel);
    kill.rank = r.second < kKillRanks ? r.second : 0;
    kill.centre = centre;
    s.combat.sharedKillList.push_back(kill);
  }
  reports.clear();
  // Ids are kept for a while after their first copy and then dropped, so the map does not grow
  // through a long game.
  for (auto it = sync.killReportsSeen.begin(); it != sync.killReportsSeen.end();) {
    it->second += dt;
    it = it->second > kKillReportSeconds ? sync.killReportsSeen.erase(it) : std::next(it);
  }
}

void TakeDamageEvents(SessionState& s, std::vector<lan::GuestHit>& events) {
  for (const lan::GuestHit& e : events)
    if (!TakeDamageEvent(s, e)) break;
  events.clear();
}

void ApplyHostSnapshots(SessionState& s, LanSession& lan, float dt) {
  const std::vector<CreatureType>& types = TypesOf(s);
  if (lan.creatureSnapshotReceived) {
    // The flag is taken down so that one snapshot is applied once.
    lan.creatureSnapshotReceived = 0;
    s.creatures.ApplyCreatureSnapshot(lan.creatureSnapshot.data(), static_cast<uint32_t>(lan.creatureSnapshot.size()),
                                      dt, types);
  }
  std::vector<lan::HordeSnapshotEntry>& units = lan.inbox.hordeUnits;
  if (!units.empty()) s.creatures.ApplyHordeSnapshot(units.data(), static_cast<uint32_t>(units.size()), types);
  units.clear();
}

void ApplyHitReports(SessionState& s, LanGame& game) {
  LanSession& lan = game.net;
  for (const lan::HitReport& r : lan.inbox.hitReports) ApplyHitReport(s, game, r);
  lan.inbox.hitReports.clear();
  // The counts go back to zero together with the reports they stand for.
  for (LanPeerSlot& slot : lan.slots) slot.hitReportsQueued = 0;
}

void ApplyStatusReports(SessionState& s, std::vector<lan::StatusEffectReport>& reports) {
  for (const lan::StatusEffectReport& r : reports) ApplyStatus(s, s.creatures, r);
  reports.clear();
}

void FlushGuestAreaHits(SessionState& s, float dt) {
  PendingDamageMap& pending = s.combat.pendingAreaHits;
  const bool connected = s.events.lan != nullptr && s.events.lan->GuestConnected();
  if (!connected) {
    // Damage gathered without a connection is dropped, not saved for the next host.
    pending.clear();
    s.combat.areaFlushTimer = 0.0f;
    return;
  }
  s.combat.areaFlushTimer += dt;
  if (s.combat.areaFlushTimer < kAreaHitSeconds) return;
  s.combat.areaFlushTimer = 0.0f;
  LanStep& lan = LanOf(s);
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  for (const auto& [key, hit] : pending) {
    // The target sits above the key's low eight bits: key 10755 is 42 x 256 + 3, so its target is
    // 42.
    const uint32_t target = static_cast<uint32_t>(key >> 8);
    lan.SendToHost(
        EncodeHitReport(target, hit.amount, hit.point, look, hit.attackerLevel, hit.kind, lan.OwnSlot(), hit.extra));
  }
  pending.clear();
}

void ExchangeCreatures(SessionState& s, LanGame& game) {
  LanSession& lan = game.net;
  const float dt = s.time.frameDtF;
  if (lan.role == LanRole::Guest) {
    // Comes before the damage events because a fallen hero gets no kills: one that arrives in the
    // same frame as the fatal blow still counts.
    TakeKillReports(s, game.creatures, lan.inbox.uniqueDefeats, lan.mySlot, dt);
    ApplyHostSnapshots(s, lan, dt);
    TakeDamageEvents(s, lan.inbox.guestEvents);
  } else if (lan.role == LanRole::Host) {
    // The creatures go for the guests as for the host's hero.
    std::vector<Vector3>& others = s.creatures.remotePlayers;
    // Rebuilt on each exchange, so a guest who left or has no position is no longer a target.
    others.clear();
    for (uint32_t i = 1; i < lan::kSlots; ++i)
      if (lan.slots[i].inUse && lan.slots[i].hasPose) others.push_back(lan.slots[i].position);
    ApplyHitReports(s, game);
    ApplyStatusReports(s, lan.inbox.statusReports);
  }
  // Runs for either role, so records meant for the other one do not linger and get applied after a
  // change of role.
  lan.inbox.uniqueDefeats.clear();
  lan.inbox.hordeUnits.clear();
  lan.inbox.hitReports.clear();
  lan.inbox.statusReports.clear();
  lan.inbox.guestEvents.clear();
  for (LanPeerSlot& slot : lan.slots) slot.hitReportsQueued = 0;
}

}  // namespace game
