/*
 * Works through the kills and pick-ups the frame has gathered in the session's lists and empties
 * those lists as it goes. RunProgress drives it all: kills go out to the peers, are joined by the
 * shared ones, then are counted and paid, and pick-ups follow. The order matters, because each
 * stage reads a list that a later one extends or clears. Experience flows through a context that
 * points back into the session, which the discovery code builds in the same way. The remaining
 * functions encode the kill message and keep the pick-up notes.
 */
#include "session/combat/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "session/actions/economy_panels.h"
#include "session/actions/stall_panel.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/world/vitals_hero.h"
#include "session/world/pets_step.h"

namespace game {

namespace {

constexpr audio::SoundId kSoundKill = 22;

// Null without creature definitions; CountKills then still counts the kills but pays nothing for
// them.
const ProgressionRules* Progression(const SessionState& s) {
  return s.app.creatureDefs != nullptr ? &s.app.creatureDefs->progression : nullptr;
}

// The creature system's own type list comes first and the loaded definitions stand in when it has
// none. An index past the end gives null, so callers must test the result.
const CreatureType* TypeOfKill(const SessionState& s, uint32_t index) {
  const std::vector<CreatureType>* types = s.creatures.types;
  if (types == nullptr && s.app.creatureDefs != nullptr) types = &s.app.creatureDefs->creatureTypes;
  return types != nullptr && index < types->size() ? &(*types)[index] : nullptr;
}

void Announce(SessionState& s, std::string text) { PushHudMessage(s.hudMessages, std::move(text)); }

// 1. A host tells its peers of every kill, twice, so one lost datagram
// costs nobody the experience.
void SendKills(SessionState& s) {
  LanStep& lan = LanOf(s);
  if (!lan.IsHost()) return;
  for (const KillRecord& kill : s.combat.killList) {
    const std::vector<uint8_t> message = EncodeKillReport(kill, lan.OwnSlot());
    lan.SendToPeers(message);
    lan.SendToPeers(message);
  }
}

// A unique's fall: its rest is announced when something keeps the uniques,
// and every open hunt contract on it is fulfilled at the lowest level it
// was killed at.
void UniqueDefeated(SessionState& s, const CreatureType& t, const KillRecord& kill) {
  float days = 0.0f;
  if (RecordUniqueFall(s, kill.typeIndex, kill.centre, days)) {
    char d[32];
    std::snprintf(d, sizeof(d), "%.0f", static_cast<double>(days));
    Announce(s, "¡Has derrotado a " + t.name + "! Volverá en " + d + " días o con la Luna Carmesí");
  }
  EconomyFeedback feedback;
  ApplyHuntKill(s.saving.player.bounties, t, kill.level, feedback);
  ShowEconomyFeedback(s, feedback);
}

// 3. Each kill is counted and pays experience; a kill of an unknown type
// still pays.
void CountKills(SessionState& s) {
  std::vector<KillRecord>& kills = s.combat.killList;
  // One sound for the frame however many kills it had, played at the hero and not at the
  // creatures.
  if (!kills.empty()) {
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    if (sound.IsStarted()) sound.PlayAt(kSoundKill, s.hero.body.position, Vector3{}, 0.85f, 1.0f, 1.5f, 48.0f);
  }
  const ProgressionRules* rules = Progression(s);
  ExperienceContext experience = HeroExperienceContext(s);
  for (const KillRecord& kill : kills) {
    if (const CreatureType* t = TypeOfKill(s, kill.typeIndex)) {
      IncrementStatistic(s.counters, "kill", t->id);
      if (t->isUnique != 0) IncrementStatistic(s.counters, "unique", t->id);
      if (t->isBoss != 0) IncrementStatistic(s.counters, "boss", t->id);
      if (t->isUnique != 0) UniqueDefeated(s, *t, kill);
    }
    // Goes on to the next kill instead of leaving the loop, so that its statistics are still
    // counted without rules.
    if (rules == nullptr) continue;
    // The hero's level is read afresh for each kill, so a level gained from one already counts for
    // the next.
    const uint64_t xp = KillXp(*rules, kill.level, kill.rank, s.experience.level);
    GainExperience(experience, xp);
    SharePetExperience(s, xp);
  }
  // Without this the same kills would be sent and paid again next frame.
  kills.clear();
}

// 5. What was picked up is counted as obtained and shown.
void CountPickups(SessionState& s) {
  const ItemRegistry* items = s.app.itemContent != nullptr ? &s.app.itemContent->items : nullptr;
  for (const PickupNotice& n : s.pickedList) {
    if (const ItemDef* def = items != nullptr ? items->Get(n.id) : nullptr) {
      AddStatistic(s.counters, "obtain", def->id, n.count);
    }
    AddPickupNote(s.pickupNotes, n.id, n.count, n.rarity);
  }
  s.pickedList.clear();
}

void PutLe(std::vector<uint8_t>& out, const void* value, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(value);
  out.insert(out.end(), p, p + bytes);  // x86-64 is little-endian, as the LAN messages are
}

}  // namespace

// The context holds pointers into the session and its callbacks capture it by reference, so it
// must not outlive the session. The race bonus and skill value are copies, which is why a context
// is built for each use and not kept. Both keep their defaults until the hero's statistics are
// built.
ExperienceContext HeroExperienceContext(SessionState& s) {
  ExperienceContext c;
  c.hero = &s.experience;
  c.rules = Progression(s);
  c.counters = &s.counters;
  c.heroDead = s.flags.dead;
  if (s.heroStats.built) {
    const HeroStats& h = s.heroStats.derived;
    if (h.race != nullptr) c.raceXpBonus = h.race->traits[kTraitXpBonus];
    c.skillXp = h.skills.values[kSkillXp];
  }
  c.levelUpEffects = [&s] {
    if (s.effects.started) s.effects.local.SpawnRingBurst(s.hero.body.position);
    LanOf(s).SendEffect(2, 0, s.hero.body.position, s.hero.body.position, Vector3{}, 0.0f, 0.0f);
  };
  // The refresh must come first: health is then filled to the maximum of the new level, not the
  // old one.
  c.rebuildCombatStats = [&s](int32_t) {
    if (!s.heroStats.built) return;
    RefreshHeroStats(s);
    CombatStats& combat = s.heroStats.derived.combat;
    combat.health = combat.maxHealth;
  };
  c.playSound = [](int32_t effect, float volume) {
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    if (sound.IsStarted()) sound.Play(static_cast<audio::SoundId>(effect), volume);
  };
  return c;
}

void RunProgress(SessionState& s) {
  SendKills(s);
  // Shared kills join after SendKills has run, so a host does not send them out to its peers.
  std::vector<KillRecord>& shared = s.combat.sharedKillList;
  s.combat.killList.insert(s.combat.killList.end(), shared.begin(), shared.end());
  shared.clear();
  CountKills(s);
  SessionProgress& p = s.progress;
  p.discoveryTimer -= s.time.simDtF;
  // The timer keeps falling while the hero is dead, so the look comes in the first simulated frame
  // after he lives again. A frame without simulated time does not look.
  if (!(p.discoveryTimer > 0.0f) && !s.flags.dead && s.time.simDtF > 0.0f) LookAround(s);
  CountPickups(s);
  EvaluateGuideAndAchievements(s);
  // Notes age by frame time, so they also run out while the simulation stands still.
  AgePickupNotes(s.pickupNotes, s.time.frameDtF);
}

// The layout is fixed: 7 single bytes, two 16-bit values, the 4-byte target and three 4-byte
// coordinates, 7 + 4 + 4 + 12 = 27. The level is clamped before it is narrowed, so 0 goes out as 1
// and 700 as 500.
std::vector<uint8_t> EncodeKillReport(const KillRecord& kill, uint8_t ownSlot) {
  std::vector<uint8_t> out;
  out.reserve(kKillReportBytes);
  out.insert(out.end(), {'G', 'L', 'M', 'H', kKillReportMessage, ownSlot, kill.rank});
  const uint16_t type = static_cast<uint16_t>(kill.typeIndex);
  const uint16_t level = static_cast<uint16_t>(std::clamp(kill.level, 1, 500));
  PutLe(out, &type, 2);
  PutLe(out, &level, 2);
  PutLe(out, &kill.target, 4);
  PutLe(out, &kill.centre.x, 4);
  PutLe(out, &kill.centre.y, 4);
  PutLe(out, &kill.centre.z, 4);
  return out;
}

void AddPickupNote(std::vector<PickupNote>& notes, uint16_t id, uint32_t count, uint8_t rarity) {
  if (!notes.empty()) {
    PickupNote& newest = notes.back();
    // Compares with the newest note alone, so picking up A, B, A gives three notes. A note of 3
    // with 2.0 s left that gains 2 shows 5 and starts its time again.
    if (newest.id == id && newest.rarity == rarity && newest.seconds > kPickupMergeSeconds) {
      newest.seconds = kPickupNoteSeconds;
      newest.count += count;
      return;
    }
  }
  notes.push_back({id, count, kPickupNoteSeconds, rarity});
  // Each call adds at most one note, so dropping one from the front is enough to keep the limit.
  if (notes.size() > kMaxPickupNotes) notes.erase(notes.begin());
}

void AgePickupNotes(std::vector<PickupNote>& notes, float seconds) {
  for (PickupNote& n : notes) n.seconds -= seconds;
  std::erase_if(notes, [](const PickupNote& n) { return n.seconds <= 0.0f; });
}

// Clearing the low 8 bits puts 256 neighbouring negative ids under one key: -1 and -256 both give
// -256, while -257 gives -512. Other ids are their own key.
int64_t DiscoveryKeyOf(int64_t placementId) { return placementId < 0 ? placementId & ~int64_t{0xFF} : placementId; }

}  // namespace game
