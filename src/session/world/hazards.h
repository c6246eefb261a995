#pragma once

// The session's side of the traps: once a frame the trap system looks at
// the hero's feet, and what it reports becomes damage, poison, a shove, a
// flash, a shake, a sound and a message; the cells a collapsing floor took
// and the flares that burnt out go to the LAN peers. The dungeons around
// the hero are looked up every second so that their traps fire and draw.

#include <cstdint>
#include <string>
#include <vector>

#include "creatures/traps.h"

namespace game {

struct SessionState;
struct CombatStats;
struct CombatRules;
struct MotionBody;

struct SessionHazards {
  TrapSystem traps;
  // Trap messages show at most once every 4 s (a floor giving way always
  // shows); kept for the whole run of the program.
  float trapMessageCooldown = 0.0f;
};

// What one frame's trap events did to the hero, for the screen and the
// speakers.
struct TrapFeedback {
  std::vector<std::string> messages;
  std::vector<Vector3> collapses;  // where a floor gave way
  uint32_t hurtSounds = 0;
  float flash = 0.0f;  // the least the hurt flash must show, 0 for none
  Vector3 shakeFrom;   // the last non-gas hit that landed
  bool shake = false;
};

// The growth of trap damage with the dungeon's level (or the hero's own
// outside dungeons), at least level 1: 1 + (level - 1) x levelGrowth.
float TrapLevelFactor(int32_t level, const CombatRules& rules);

// Applies the events in order to the hero's combat block and body.
void ApplyTrapEvents(const std::vector<TrapEvent>& events, int32_t level, const CombatRules& rules, CombatStats& hero,
                     MotionBody& body, float& messageCooldown, TrapFeedback& out);

// Loads the pendulum and dart models and builds the gas mesh.
void StartHazards(SessionState& state);
// The frame's traps, after the dungeon rooms and before the falling blocks.
void RunTraps(SessionState& state);
// Pendulums and darts in both passes, gas in the main pass.
void DrawTraps(SessionState& state, bool shadowPass);
void ReleaseHazards(SessionState& state);

}  // namespace game
