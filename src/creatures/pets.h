#pragma once

// The hero's pet: at most one creature of a tameable kind that follows the
// hero, fights what the hero strikes, can carry the hero when its kind has a
// saddle, is knocked out instead of dying and grows with its level. The
// session owns the one record; the step below moves it once per fixed step
// of 1/60 s, after the creatures. Damage always goes through the caller's
// attack callable, so every rule of a hit stays with the session.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/combat_stats.h"
#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/progression.h"
#include "core/camera.h"
#include "core/vector.h"
#include "creatures/motion_body.h"
#include "models/rig_pose.h"
#include "player/hero.h"
#include "player/player_rules.h"

namespace game {

struct World;
struct CreatureSystem;

inline constexpr uint32_t kNoPetType = 0xFFFFFFFFu;
// A fight target id meaning "none" (every bit set, as the creature ids see it).
inline constexpr int32_t kNoPetTarget = -1;

struct PetRecord {
  // The first seven fields are the saved pet's, in the hero file's order.
  uint8_t present = 0;
  std::string species;  // id of the pet's creature type
  std::string name;
  int32_t level = 1;
  uint64_t xp = 0;
  float health = -1.0f;  // as saved; negative means full when restored
  uint32_t variant = 0;
  uint32_t typeIndex = kNoPetType;
  CombatStats stats = FreshPetStats();
  MotionBody body;
  Camera camera;  // yaw: the heading the body walks along
  float yaw = 0.0f;
  float attackCooldown = 0.0f;
  float growthPer50 = 0.05f;
  float recoverTimer = 0.0f;
  float stuckTime = 0.0f;
  float soundTimer = 0.0f;
  uint8_t down = 0;           // knocked out
  uint8_t riding = 0;         // the hero rides it; the session sets and clears it
  uint8_t ownerAirborne = 0;  // written by the session before each step
  uint8_t struck = 0;         // struck its target in the last step
  Vector3 velocity;           // observed in the last step, blocks per second
  RigAnimState anim;
  RigPose pose;

  static CombatStats FreshPetStats() {
    CombatStats c;
    c.level = 1;
    c.maxHealth = 30.0f;
    c.health = 30.0f;
    c.damage = 5.0f;
    return c;
  }
};

// (target id, damage, the pet's level, where the blow comes from).
using PetAttack = std::function<void(int32_t targetId, float damage, int32_t attackerLevel, const Vector3& origin)>;

// How much bigger than its kind a pet of this level is: it grows by
// `growthPer50` for every full 50 levels.
float PetSizeFactor(int32_t level, float growthPer50);

// No pet: every field back to its default.
void MakeDefaultPet(PetRecord& pet);

// Makes the live pet from a saved description (the present flag is not
// read) at `position`, facing `yaw`. False, leaving the record as it was,
// when the species is unknown or cannot be tamed.
bool RestorePet(PetRecord& pet, const HeroPet& saved, const std::vector<CreatureType>& types, const CombatRules& rules,
                const Vector3& position, float yaw);

// Stats, size and walking speed for the pet's level; without `fullHealth`
// the pet keeps its share of health across the change.
void RecomputePetStats(PetRecord& pet, const std::vector<CreatureType>& types, const CombatRules& rules,
                       uint8_t fullHealth);

// Adds `gain` experience to the pet along the hero's level curve, several
// levels at once when it is large enough; the number of levels gained.
// A pet at the top level keeps no experience.
uint32_t GainPetExperience(PetRecord& pet, const ProgressionRules& curve, uint64_t gain);

// The saved form of the live pet (not present when there is none).
HeroPet SavedPetOf(const PetRecord& pet);

// The sounds of a pet's family, found from words in its species id.
struct PetVoice {
  int32_t sound = -1;  // -1: silent
  float volume = 0.0f, pitch = 1.0f, reference = 1.0f, range = 1.0f;
};
struct PetFamilySounds {
  PetVoice idle;
  PetVoice attack;
};
PetFamilySounds PetFamilyOf(const std::string& species);

// One fixed step. `targetId` is the creature the pet should fight or
// kNoPetTarget; `calm` is true while the hero has not been hurt for a
// while; an empty `attack` never strikes.
void UpdatePet(PetRecord& pet, World& world, const std::vector<CreatureType>& types, const CombatRules& rules,
               const PetRules& petRules, CreatureSystem& creatures, const Vector3& ownerPosition,
               const Vector3& ownerVelocity, int32_t targetId, uint8_t calm, const PetAttack& attack, float ownerYaw);

// Takes the hero off the pet; the saddle sounds only when he was on it.
void DismountPet(PetRecord& pet);

}  // namespace game
