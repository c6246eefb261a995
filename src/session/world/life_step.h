#pragma once

// The small life around the hero in a play session: the schools of fish
// in the sea, the birds, insects and bats on land and the warm-air wisps
// over campfires and magma. The fixed step moves them through the step's
// ambient-life door; the world pass draws them (draw/instanced_life.h).
// None of it collides, hurts or is saved.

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
  ThermalRules thermalRules;   // player/thermals.json
  ThermalBlockReader blockAt;  // the session's world, bound once at the start
};

// Reads player/thermals.json, builds the fish models and fills the step's
// ambient-life door.
void StartLife(SessionState& state);
// Gives the fish models back to the device and forgets every animal and wisp.
void ReleaseLife(SessionState& state);

// The settings the life follows: the `critters` density (1, 0.3 or 0) and
// the far-life switch, written into both the fauna and the fish.
void ApplyLifeSettings(SessionState& state);

// Whether the weather is wet enough for the creatures that come out in rain.
bool RainingForFauna(const SessionState& state);

// The hero's breath rises as bubbles while his head is under water.
void FeedBreathBubbles(SessionState& state);

}  // namespace game
