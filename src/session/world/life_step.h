#pragma once

// The small life around the hero in a play session: the schools of fish
// in the sea, the birds, insects and bats on land and the warm-air wisps
// over campfires and magma. The fixed step moves them; the world pass
// draws them (draw/instanced_life.h). None of it collides, hurts or is
// saved.

#include <cstdint>

#include "effects/fauna.h"
#include "effects/fish.h"
#include "player/player_rules.h"
#include "player/thermals.h"

namespace game {

struct SessionState;

struct SessionLife {
  AmbientLife fauna;
  AmbientFish fish;
  ThermalParticleSystem thermals;
  ThermalRules thermalRules;  // player/thermals.json
};

// Reads player/thermals.json and builds the fish models.
void StartLife(SessionState& state);
// Gives the fish models back to the device and forgets every animal and wisp.
void ReleaseLife(SessionState& state);

// The settings the life follows: the `critters` density (1, 0.3 or 0) and
// the far-life switch, written into both the fauna and the fish.
void ApplyLifeSettings(SessionState& state);

// The fixed step's shares: the fish (their schools keep away from a
// swimming hero), the birds, insects and bats, and the warm-air wisps.
void StepFish(SessionState& state, bool swimming);
void StepFauna(SessionState& state, bool raining);
void StepThermalGrid(SessionState& state);

// Whether the weather is wet enough for the creatures that come out in rain.
bool RainingForFauna(const SessionState& state);

// The hero's breath rises as bubbles while his head is under water.
void FeedBreathBubbles(SessionState& state);

}  // namespace game
