#pragma once

// Once a frame, after the last fixed step: the frame's kills become
// statistics and experience (and go to the LAN peers from a host), the
// hero's surroundings are looked at for a new danger band, biome or
// settlement, and what he picked up is counted and shown as pick-up notes.
// Every announcement is a HUD message.

#include <cstdint>
#include <string>
#include <vector>

#include "content/creature_defs/hit_resolution.h"
#include "player/experience.h"
#include "player/item_delivery.h"

namespace game {

struct SessionState;

inline constexpr uint8_t kKillReportMessage = 45;
inline constexpr size_t kKillReportBytes = 27;
inline constexpr float kPickupMergeSeconds = 1.2f;
inline constexpr size_t kMaxPickupNotes = 5;

// The one way the session hands the hero experience: race and skill
// factors, the level-up ring at his feet, his statistics rebuilt for the
// new level and the level-up sound.
ExperienceContext HeroExperienceContext(SessionState& state);

// Kills, the look around and pick-ups, in that order; the frame's kill and
// pick-up lists are empty afterwards and the pick-up notes have aged.
void RunProgress(SessionState& state);

// The look around the hero: danger band, biome, settlements near him.
// Runs twice a second of simulation while he lives.
void LookAround(SessionState& state);

// A host's kill for its peers: magic, type 45, own slot, rank, creature
// type index, level (1..500), creature id, centre.
std::vector<uint8_t> EncodeKillReport(const KillRecord& kill, uint8_t ownSlot);

// A pick-up joins the newest note when it is of the same item and rarity
// and that note has more than 1.2 s left; otherwise it is a new note, and
// the oldest goes when there are more than five.
void AddPickupNote(std::vector<PickupNote>& notes, uint16_t id, uint32_t count, uint8_t rarity);
void AgePickupNotes(std::vector<PickupNote>& notes, float seconds);

// All plots of one walled city (negative ids) share one key.
int64_t DiscoveryKeyOf(int64_t placementId);

}  // namespace game
