/*
 * Restores, saves and grows the hero's pet, and moves it once per step: `UpdatePet` carries it
 * when ridden, lets it lie when knocked out, and otherwise has it fight the hero's target or
 * follow the hero. Fighting and following steer alike: `Face` turns the pet's own camera toward a
 * point, and a walk or idle step drives the shared locomotion with it. `pet.stats` holds the live
 * health and `pet.health` the copy that gets saved. Experience changes only level and xp, so
 * `RecomputePetStats` must run after a level gain for strength and size to follow.
 */
#include "creatures/pets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "audio/sound_system.h"
#include "creatures/creature_system.h"
#include "core/vector_math.h"
#include "core/sim_step.h"

namespace game {

namespace {

// The observed velocity is the step's displacement over the step's length.
constexpr float kPerStep = 59.999996f;

struct PetFamilyRow {
  std::array<std::string_view, 3> words;
  PetFamilySounds sounds;
};

// The first row with a word inside the species id speaks for it; the last
// row answers for every other kind.
const std::array<PetFamilyRow, 7> kPetFamilies = {{
    {{"dog", "wolf", "fox"}, {{64, 0.65f, 0.95f, 2.0f, 20.0f}, {64, 0.9f, 1.1f, 2.0f, 25.0f}}},
    {{"cat", "feline", ""}, {{65, 0.6f, 1.0f, 1.5f, 18.0f}, {65, 0.9f, 1.2f, 2.0f, 25.0f}}},
    {{"horse", "steed", ""}, {{66, 0.65f, 0.95f, 2.5f, 25.0f}, {66, 0.9f, 1.05f, 2.5f, 30.0f}}},
    {{"dragon", "drake", ""}, {{}, {68, 0.95f, 1.05f, 3.0f, 40.0f}}},
    {{"snake", "", ""}, {{}, {70, 0.85f, 1.1f, 2.0f, 25.0f}}},
    {{"cow", "sheep", "goat"}, {{71, 0.6f, 0.95f, 2.0f, 20.0f}, {71, 0.85f, 1.05f, 2.0f, 25.0f}}},
    {{"", "", ""}, {{}, {40, 0.85f, 1.1f, 2.0f, 25.0f}}},
}};

void Face(PetRecord& pet, const Vector3& point) {
  const float dx = point.x - pet.body.position.x, dz = point.z - pet.body.position.z;
  // Yaw 0 looks along +z, so x is the first argument: a point 3 blocks toward +x gives atan2(3,
  // 0), a quarter turn. Closer than 0.05 the direction means little and the old heading stays.
  if (std::sqrt(dx * dx + dz * dz) > 0.05f) pet.camera.yaw = pet.yaw = std::atan2(dx, dz);
}

void Play(CreatureSystem& creatures, const PetVoice& v, const Vector3& at) {
  if (v.sound < 0) return;
  creatures.PlaySound(static_cast<audio::SoundId>(v.sound), at, v.volume, v.pitch, v.reference, v.range);
}

void IdleStep(PetRecord& pet, const CreatureType& type, const World& world) {
  pet.body.walkSpeed = type.speed;
  // A step with no input still applies gravity, water and knock-back, so an idle pet does not hang
  // in the air.
  StepMotionBody(0.0f, 0.0f, pet.body, 0, 0, pet.camera, world);
  pet.stuckTime = 0.0f;
}

void WalkStep(PetRecord& pet, const CreatureType& type, const World& world, bool run, const Vector3& start) {
  // Running raises a slow kind to 6 and also sets the sprint flag: with the body's default factor
  // of 1.5 a kind of speed 4 runs at 9 blocks per second.
  const float speed = run ? std::max(type.speed, 6.0f) : type.speed;
  pet.body.walkSpeed = speed;
  // After a quarter second without progress the pet jumps, and only from the ground.
  const uint8_t jump = pet.stuckTime > 0.25f ? pet.body.onGround : 0;
  StepMotionBody(1.0f, 0.0f, pet.body, jump, run ? 1 : 0, pet.camera, world);
  const float moved = HorizontalDistance(pet.body.position, start);
  // Progress means at least a fifth of the plain walking distance: at speed 6 that is 6 / 60 * 0.2
  // = 0.02 blocks a step.
  if (moved < speed * kSimStep * 0.2f)
    pet.stuckTime += kSimStep;
  else
    pet.stuckTime = 0.0f;
}

// A buried pet (terrain edited over it, a teleport into a hill) climbs out
// by whole blocks, at most sixteen in one step.
void Unstick(PetRecord& pet, const World& world) {
  MotionBody& b = pet.body;
  for (int i = 0; i < 16; ++i) {
    if (!BoxCollidesWithBlocks(world, b.width, b.height, b.position.x, b.position.y, b.position.z)) break;
    b.position.y += 1.0f;
  }
}

// The fight: true when the pet had a live target near enough to its owner
// and spent the step on it.
bool Fight(PetRecord& pet, const CreatureType& type, const World& world, const PetRules& petRules,
           CreatureSystem& creatures, const Vector3& ownerPosition, int32_t targetId, const PetAttack& attack,
           const Vector3& start) {
  if (targetId == kNoPetTarget) return false;
  const CombatStats* target = creatures.CombatStatsOf(targetId);
  if (target == nullptr || !(target->health > 0.0f)) return false;
  Vector3 c;
  if (!creatures.CenterOf(targetId, c)) return false;
  // Measured from the owner, not the pet, so the pet breaks off and follows when the hero walks
  // away from the fight.
  if (HorizontalDistance(c, ownerPosition) > petRules.chaseDistance) return false;
  const float d = HorizontalDistance(c, pet.body.position);
  // Half the pet's grown width plus 1.3: at level 120 with growth 0.1 and width 1 that is 1.2 *
  // 0.5 + 1.3 = 1.9.
  const float reach = PetSizeFactor(pet.level, pet.growthPer50) * type.width * 0.5f + 1.3f;
  Face(pet, c);
  if (d > reach) {
    WalkStep(pet, type, world, d > 4.0f, start);
    return true;
  }
  if (pet.attackCooldown <= 0.0f && attack) {
    attack(targetId, pet.stats.damage, pet.stats.level, Vector3{start.x, start.y + pet.body.height * 0.5f, start.z});
    pet.struck = 1;
    pet.attackCooldown = petRules.attackInterval;
    Play(creatures, PetFamilyOf(pet.species).attack, pet.body.position);
  }
  IdleStep(pet, type, world);
  return true;
}

void Follow(PetRecord& pet, const CreatureType& type, const World& world, const PetRules& petRules,
            const Vector3& ownerPosition, float ownerYaw, const Vector3& start) {
  const float d = HorizontalDistance(ownerPosition, pet.body.position);
  // The pet is put 2 blocks behind the owner: adding half a turn to the yaw flips its direction,
  // so at yaw 0 it appears at z - 2. While `ownerAirborne` is set it is not moved this way and
  // keeps following on foot.
  if (d > petRules.teleportDistance && !pet.ownerAirborne) {
    pet.body.position = Vector3{ownerPosition.x + 2.0f * std::sin(ownerYaw + kPi), ownerPosition.y + 0.5f,
                                ownerPosition.z + 2.0f * std::cos(ownerYaw + kPi)};
    pet.body.velocity = Vector3{};
    Face(pet, ownerPosition);
    IdleStep(pet, type, world);
  } else if (d <= petRules.followDistance) {
    Face(pet, ownerPosition);
    IdleStep(pet, type, world);
  } else {
    Face(pet, ownerPosition);
    WalkStep(pet, type, world, d > petRules.runDistance, start);
  }
}

}  // namespace

// Whole-number division, so size grows in jumps: levels 1 to 49 give 1, level 50 gives 1 +
// growthPer50, level 149 gives 1 + 2 * growthPer50.
float PetSizeFactor(int32_t level, float growthPer50) { return 1.0f + static_cast<float>(level / 50) * growthPer50; }

void MakeDefaultPet(PetRecord& pet) { pet = PetRecord(); }

bool RestorePet(PetRecord& pet, const HeroPet& saved, const std::vector<CreatureType>& types, const CombatRules& rules,
                const Vector3& position, float yaw) {
  const int32_t index = FindCreatureTypeIndex(types, saved.species);
  // Fails before `pet` is touched, so on false the caller keeps the old record.
  if (index < 0 || types[static_cast<size_t>(index)].tameable == 0) return false;
  pet = PetRecord();
  pet.present = 1;
  pet.species = saved.species;
  pet.name = saved.name;
  pet.level = std::max(saved.level, 1);
  pet.xp = saved.xp;
  pet.health = saved.health;
  pet.variant = saved.variant;
  pet.typeIndex = static_cast<uint32_t>(index);
  pet.body.position = position;
  pet.camera.yaw = yaw;
  pet.camera.pitch = 0.0f;
  pet.yaw = yaw;
  RecomputePetStats(pet, types, rules, 1);
  // The recompute above has filled the health to the new maximum. A negative saved value keeps it
  // full, a larger one is cut to the maximum, and 0 restores the pet knocked out, which also rules
  // out riding below.
  if (saved.health >= 0.0f) pet.stats.health = std::min(saved.health, pet.stats.maxHealth);
  pet.health = pet.stats.health;
  pet.down = pet.health <= 0.0f ? 1 : 0;
  // Saved in the saddle: the hero is back on its back.
  pet.riding = saved.riding && types[static_cast<size_t>(index)].mountable && pet.down == 0 ? 1 : 0;
  return true;
}

void RecomputePetStats(PetRecord& pet, const std::vector<CreatureType>& types, const CombatRules& rules,
                       uint8_t fullHealth) {
  if (pet.typeIndex >= types.size()) return;
  const CreatureType& type = types[pet.typeIndex];
  float ratio = 1.0f;
  // Taken before the stats are replaced, so the share of health survives: 30 of 60 becomes 40 of
  // 80.
  if (!fullHealth) ratio = pet.stats.maxHealth > 0.0f ? pet.stats.health / pet.stats.maxHealth : 1.0f;
  pet.stats =
      ScaleCreatureStats(pet.level, 0, rules, type.stats.health, type.stats.armor, type.stats.damage, type.stats.regen);
  pet.stats.health = ratio * pet.stats.maxHealth;
  const float s = PetSizeFactor(pet.level, pet.growthPer50);
  pet.body.width = type.width * s;
  pet.body.height = type.height * s;
  pet.body.walkSpeed = type.speed;
}

uint32_t GainPetExperience(PetRecord& pet, const ProgressionRules& curve, uint64_t gain) {
  if (gain == 0) return 0;
  const int32_t top = curve.maxLevel;
  if (pet.level <= 0) {
    if (top <= 0) {
      pet.level = top;
      pet.xp = 0;
      return 0;
    }
    pet.level = 1;
  }
  if (pet.level >= top) {
    pet.level = top;
    pet.xp = 0;
    return 0;
  }
  // Stored xp may exceed the need if the curve has changed. The cut keeps need - xp at 1 or more,
  // so the subtractions below do not wrap; XpNeeded has to be at least 1 for this.
  pet.xp = std::min(pet.xp, XpNeeded(curve, pet.level) - 1);
  uint32_t levels = 0;
  // With needs of 100 and then 150, level 3 with 80 xp and a gain of 200 spends 20, then 150, and
  // ends at level 5 with 30 xp, provided that level needs more than 30.
  while (pet.level < top) {
    const uint64_t need = XpNeeded(curve, pet.level);
    if (gain < need - pet.xp) {
      pet.xp += gain;
      break;
    }
    gain -= need - pet.xp;
    ++pet.level;
    ++levels;
    pet.xp = 0;
    if (gain == 0) break;
  }
  if (pet.level >= top) pet.xp = 0;
  return levels;
}

HeroPet SavedPetOf(const PetRecord& pet) {
  HeroPet saved;
  saved.hasPet = pet.present != 0;
  if (!saved.hasPet) return saved;
  saved.species = pet.species;
  saved.name = pet.name;
  saved.level = pet.level;
  saved.xp = pet.xp;
  saved.health = pet.health;
  saved.variant = pet.variant;
  saved.riding = pet.riding != 0;
  return saved;
}

PetFamilySounds PetFamilyOf(const std::string& species) {
  for (const PetFamilyRow& row : kPetFamilies) {
    for (const std::string_view word : row.words) {
      // The match is by substring, so a kind named "dire_wolf" is found by "wolf". An empty word
      // has to be skipped because find() reports it inside every string.
      if (!word.empty() && species.find(word) != std::string::npos) return row.sounds;
    }
  }
  return kPetFamilies.back().sounds;
}

void UpdatePet(PetRecord& pet, World& world, const std::vector<CreatureType>& types, const CombatRules& rules,
               const PetRules& petRules, CreatureSystem& creatures, const Vector3& ownerPosition,
               const Vector3& ownerVelocity, int32_t targetId, uint8_t calm, const PetAttack& attack, float ownerYaw) {
  // 1. No pet, or its kind left the game with a mod.
  if (!pet.present) return;
  if (pet.typeIndex >= types.size()) {
    MakeDefaultPet(pet);
    return;
  }
  const CreatureType& type = types[pet.typeIndex];
  pet.struck = 0;
  pet.growthPer50 = petRules.growthPer50;

  // 2. Ridden: the pet is where the hero sits.
  if (pet.riding) {
    pet.body.position = ownerPosition;
    pet.body.velocity = ownerVelocity;
    pet.velocity = ownerVelocity;
    pet.camera.yaw = pet.yaw = ownerYaw;
    TickCombatStats(pet.stats, rules.regenDelay);
    pet.health = pet.stats.health;
    return;
  }
  TickCombatStats(pet.stats, rules.regenDelay);
  Unstick(pet, world);
  // Taken after `Unstick`, so being lifted out of the ground does not show up in the velocity
  // below.
  const Vector3 start = pet.body.position;

  // 3. Knocked out: it lies where it fell and gets up only after a calm
  // stretch of recoverSeconds.
  if (pet.stats.health <= 0.0f) pet.down = 1;
  // `down` is a latch: health above 0 alone does not raise the pet, and a step that is not calm
  // starts the count again.
  if (pet.down) {
    pet.recoverTimer = calm ? pet.recoverTimer + kSimStep : 0.0f;
    if (pet.recoverTimer >= petRules.recoverSeconds) {
      pet.down = 0;
      pet.recoverTimer = 0.0f;
      pet.stats.health = pet.stats.maxHealth * petRules.recoverHealth;
    }
    // The body still steps, so a pet knocked out in the air falls to the ground.
    StepMotionBody(0.0f, 0.0f, pet.body, 0, 0, pet.camera, world);
    pet.velocity = Vector3{};
    pet.health = pet.stats.health;
    return;
  }

  // 4. Fighting the hero's target, else following the hero.
  if (!Fight(pet, type, world, petRules, creatures, ownerPosition, targetId, attack, start))
    Follow(pet, type, world, petRules, ownerPosition, ownerYaw, start);

  // 5. What the drawing and the ears take from the step.
  pet.velocity = Vector3{(pet.body.position.x - start.x) * kPerStep, (pet.body.position.y - start.y) * kPerStep,
                         (pet.body.position.z - start.z) * kPerStep};
  // Counts down only for a pet that is neither ridden nor down, since those branches return
  // earlier; the sound timer does likewise.
  if (pet.attackCooldown > 0.0f) pet.attackCooldown -= kSimStep;
  pet.soundTimer -= kSimStep;
  if (pet.soundTimer <= 0.0f) {
    pet.soundTimer = 7.0f + static_cast<float>(std::rand() % 9);
    Play(creatures, PetFamilyOf(pet.species).idle, pet.body.position);
  }
  pet.health = pet.stats.health;
}

void DismountPet(PetRecord& pet) {
  // The sound belongs to a real dismount; a call on a pet that is not ridden changes nothing.
  if (pet.riding) {
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    if (sound.IsStarted())
      sound.PlayAt(audio::kSoundMountSaddle, sound.listenerPosition, Vector3{},
                   std::min(0.75f * sound.creaturesVolume, 1.0f), 0.9f, 1.0f, 48.0f);
  }
  pet.riding = 0;
}

}  // namespace game
