#pragma once

// The session's side of boss fights: the tracker stepped once per fixed
// step after the creatures and pets, its starts and phases shown on the HUD
// with the combat music kept up, the hit effects of a boss's current phase
// for the blows it lands, and the ground a boss's landing breaks.

#include <cstdint>
#include <string>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/items/effects.h"
#include "creatures/bosses.h"

namespace game {

struct SessionState;

struct SessionBosses {
  BossTracker tracker;
  std::vector<BossEvent> events;  // this step's starts and phases
};

// The tracker's step and its announcements.
void StepBossFights(SessionState& state);
// The hit effects of the phase the attacker fights in; null when it is no
// boss in a tracked fight, is still in its first phase, or the phase has
// none.
const std::vector<HitEffect>* BossPhaseEffectsOf(SessionState& state, int32_t attackerId);
// After the creature step: each landing that breaks the ground blows its
// crater and tells the peers; the list is emptied.
void BreakBossLandings(SessionState& state);

// The announcement of a fight's start or of a new phase.
std::string BossAnnouncement(const CreatureType& type, const BossEvent& event);

}  // namespace game
