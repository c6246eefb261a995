#pragma once

// The session's leftovers and missiles: block fragments, sparks and bombs,
// the shots of ranged weapons (the other players' replays first, then the
// hero's own), meteor showers, falling stalactites and flares, and the
// sparks of rare gear. The session owns them for its whole duration; the
// fixed step moves the fragments and the shots, the frame moves the rest
// with its simulation time held to 0.05 s.

#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "effects/debris_system.h"
#include "effects/meteors.h"
#include "effects/moving_blocks.h"
#include "effects/shots.h"
#include "models/rarity_glow.h"
#include "session/support/session_tuning.h"
#include "session/world/lan_step.h"

namespace game {

struct SessionState;
struct ItemDef;

// The countdowns of the meteor showers.
struct MeteorShower {
  float checkTimer = 0.0f;  // seconds to the next look at the sky
  float timeLeft = 0.0f;    // seconds of shower left; 0 for none
  float nextMeteorTimer = 0.0f;
  int32_t bossId = 0;  // a furious boss's shower falls around it while it lives
};

struct SessionDebris {
  DebrisSystem debris;
  ShotList remoteShots;  // other players' shots: shown, never hurting
  ShotList localShots;   // the hero's: they deal the damage
  MeteorSystem meteors;
  MovingBlockEffects movingBlocks;
  RaritySparkState raritySparks;
  std::vector<RarityGlow> rarityGlows;
  MeteorSettings meteorRules;
  MeteorShower shower;
  uint32_t random = 0x51ED2705u;  // the showers' own xorshift32
  float setAuraTimer = 0.0f;      // toward the next fire speck of highly upgraded gear
};

// An arrow leaving the bow.
struct ArrowShot {
  Vector3 from;
  Vector3 aim;  // the point it is loosed towards
  float speed = 40.0f;
  float gravity = 15.0f;
  float damage = 0.0f;
  uint8_t impactSpell = 0;
  float impactDamage = 0.0f;
};

// Set-up: meshes, random states, the models the columns and flares are
// drawn with, the creatures' death debris and the meteor rules.
void StartDebris(SessionState& state);
// The fixed step: fragments and bombs, then, at their own place, both shot
// lists.
void StepDebris(SessionState& state);
void StepArrows(SessionState& state);
// The bombs and rockets that went off this step, for the step to hurt the
// creatures around and tell the peers.
void TakeDebrisBlasts(SessionState& state, std::vector<BlockExplosion>& out);
// A spark (off a raised shield) flies with the fragments.
void AddDebrisSpark(SessionState& state, const DebrisParticle& spark);
// An item that fell into magma burns up in a few fragments of it.
void BurnInMagma(SessionState& state, const Vector3& position);
// The frame: meteor showers and strikes, falling columns, flares.
void AdvanceFallingThings(SessionState& state);
// The world pass: fragments, arrows, columns, flares, meteors, rare sparks.
void DrawDebrisAndShots(SessionState& state);
// Gear upgraded past +6 smoulders: a fire speck around the hero every
// 0.15, 0.08 or 0.04 s of play by its level, hotter in colour as it rises.
void EmitSetAura(SessionState& state, uint8_t glowLevel);
// Shutdown: the meshes go back to the device.
void ReleaseDebris(SessionState& state);

// The hero's arrow joins his own shots (those that deal the damage); an
// arrow with no direction is not loosed.
void FireArrow(SessionState& state, const ArrowShot& shot);

// The hero's ranged weapon: a shot from 0.6 blocks along the aim toward
// the aimed point, with the weapon's speed, gravity and impact; damage and
// impact value scaled by `attackScale`.
void FireRangedShot(SessionState& state, const ItemDef& weapon, const Vector3& from, const Vector3& aimedPoint,
                    float attackScale);
// A thrown flare from the hero's eye along the look.
void ThrowFlareFromEye(SessionState& state);
// A tool too weak for a block sparks where it struck.
void SparkAtStruckBlock(SessionState& state, const Vector3& point, const Vector3& direction);

}  // namespace game
