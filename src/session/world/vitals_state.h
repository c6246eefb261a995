#pragma once

// The hero's fighting numbers and his body's state between fixed steps:
// what his statistics are worked out from, the worked-out statistics whose
// combat block every blow on him goes through, and his breath.

#include <array>
#include <cstdint>
#include <vector>

#include "content/creature_defs/combat_stats.h"
#include "core/vector.h"
#include "player/hero_stats.h"
#include "session/world/lan_step.h"

namespace game {

// Built once at the session's start from player/stats.json, the race, the
// saved skill ranks and the worn equipment; RefreshHeroStats works the
// numbers out again after any change of gear. `derived.combat` is the
// hero's live combat block: his health, armour, dodge and timers.
struct SessionHeroStats {
  // The worn gear and the stack in hand the numbers were last worked out
  // from: a frame that finds them changed works them out again.
  std::array<ItemStack, kEquipPositions> workedWorn;
  ItemStack workedHeld;
  HeroStatRules rules;
  HeroStats derived;
  SkillRanks skillRanks;
  bool built = false;  // false: the content lacked the creature rules
  // The timed effect of the last food eaten: seconds left and its item.
  float foodEffectTime = 0.0f;
  uint16_t foodEffectItem = kNoItem;
};

// The hero's body against the world, settled once per fixed step.
struct HeroVitalsState {
  bool firstStep = true;      // no living step has run yet: breath starts full
  float air = 30.0f;          // seconds of breath left
  float maxAir = 30.0f;       // its ceiling, worked out every step
  float drownSeconds = 0.0f;  // time spent at zero breath
  bool headUnderWater = false;
  float pendingHeal = 0.0f;    // queued by eating and effects, applied once
  float pendingDamage = 0.0f;  // queued hits that are not blows
  // Where bubbles rise from the hero's mouth while his head is under water.
  Vector3 bubbleSource;
  bool bubbleActive = false;
  CombatStats baseStats;  // the level's values before the equipment
  // Whether the hero rides a mount that swims for him (mounts fill it).
  bool ridingWaterMount = false;
  uint32_t blowsLanded = 0;            // blows that dealt damage this session
  uint32_t sparkRandom = 0x2F6B1D35u;  // the sparks' own draws, apart from the hits'
  // The step's request lists, kept between steps so they keep their room.
  std::vector<BlockExplosion> blockExplosions;
  std::vector<GroundEffectRequest> groundEffects;
  std::vector<PeerPosition> peers;
  float groundEffectStrength[32] = {};
  float explosionDamage =
      0.0f;  // what the hero's bombs deal to creatures; 0 none  // per ground-effect kind, the last one's strength
  // Camera-shake strengths of a blow on the hero and of an explosion.
  float shakeHurt = 0.08f;
  float shakeExplosion = 0.18f;
};

}  // namespace game
