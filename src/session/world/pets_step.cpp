/*
 * Brings the saved pet into the world, steps it, lures wild creatures and turns a ridden pet into
 * changes on the hero's body. The fixed step runs arrival, dismount, pet step, scare timer and
 * lure in that order, while the ride is asked for separately by the hero's movement. Both sides
 * work on the same pet record, held by the session; the scare timer, too, is set by the movement
 * and counted down here. Without creature types there is no pet step, no ride and no drawing.
 */
#include "session/world/pets_step.h"

#include <algorithm>
#include <cmath>

#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "creatures/creature_system.h"
#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "session/combat/attacks.h"
#include "session/combat/hit_sources.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"
#include "core/vector_math.h"
#include "core/sim_step.h"
#include "session/session_content.h"

namespace game {

namespace {

constexpr float kCalmSeconds = 5.0f;
constexpr float kLureStopShort = 1.5f;

const CombatRules& Rules(const SessionState& s) {
  static const CombatRules defaults;
  return s.app.creatureDefs != nullptr ? s.app.creatureDefs->combat : defaults;
}

// The pet the hero file brought arrives two blocks behind him once he
// stands in the world; a kind that no longer exists keeps the saved pet as
// it was, with one line on the problem list.
void BringSavedPet(SessionState& s, const std::vector<CreatureType>& types) {
  SessionPets& p = s.pets;
  if (p.arrivalChecked || s.flags.dead) return;
  // Set before the restore is tried, so a failure is not repeated, and not reported, on every
  // step. A dead hero leaves the check for later.
  p.arrivalChecked = true;
  HeroPet& stored = s.saving.hero.pet;
  if (!stored.hasPet || p.pet.present) return;
  const Vector3& hero = s.hero.body.position;
  // Yaw 0 looks along +z: the half turn below gives sin 0 and cos -1, so the pet lands at z - 2.
  const float yaw = s.view.camera.yaw;
  // A pet he was riding comes back under him; any other two blocks behind.
  const Vector3 at =
      stored.riding ? hero
                    : Vector3{hero.x + 2.0f * std::sin(yaw + kPi), hero.y + 0.5f, hero.z + 2.0f * std::cos(yaw + kPi)};
  if (!RestorePet(p.pet, stored, types, Rules(s), at, yaw)) {
    s.problems.push_back("Mascota: la especie '" + stored.species + "' ya no existe; se guarda tal cual");
    return;
  }
  // The live record now holds the pet; clearing the stored one leaves a single copy.
  stored = HeroPet();
}

// The last creature hit counts as the fight only while its marker timer runs; after that the pet
// gets no target.
int32_t FightTarget(const SessionState& s) {
  const HitFeedback& f = s.combat.feedback;
  return f.markerTimer > 0.0f && f.lastTarget != kNoHitTarget ? static_cast<int32_t>(f.lastTarget) : kNoPetTarget;
}

void StepThePet(SessionState& s, const std::vector<CreatureType>& types) {
  PetRecord& pet = s.pets.pet;
  if (!pet.present || !s.world.world) return;
  const MotionBody& body = s.hero.body;
  pet.ownerAirborne = (!body.onGround || body.hangGliding || s.hero.freeFlight) ? 1 : 0;
  // The pet's blows are the hero's: they mark the target again and count
  // as his in the hit's read-back.
  const PetAttack attack = [&s](int32_t target, float damage, int32_t level, const Vector3& origin) {
    HitContext hit = MakeHitContext(s, true);
    HitCreature(hit, static_cast<uint32_t>(target), damage, level, DamageKind::Physical, origin);
    ReadBackHit(s, hit);
  };
  UpdatePet(pet, *s.world.world, types, Rules(s), s.petRules, s.creatures, body.position, body.velocity, FightTarget(s),
            s.vitals.calmTimer > kCalmSeconds ? 1 : 0, attack, s.view.camera.yaw);
}

bool CrouchHeld(const SessionState& s) {
  const PlatformWindow* window = s.platform.window;
  if (window == nullptr || window->inputTaken) return false;
  return KeyHeld(*window, BoundKey(s, keyslot::kSneak));
}

// The nearest creature within the lure radius whose kind can be tamed
// with what the hero holds; -1 for none.
int32_t FindLured(SessionState& s, const std::vector<CreatureType>& types) {
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot % kHotbarSlots];
  if (held.count == 0 || held.id == kNoItem) return -1;
  const Vector3& hero = s.hero.body.position;
  const float r2 = s.petRules.lureRadius * s.petRules.lureRadius;
  int32_t best = -1;
  float bestD2 = 0.0f;
  for (const Creature& c : s.creatures.creatures) {
    // Ids of 0 or less are passed over, since a negative result means none; the type index is
    // checked before it is used on the list.
    if (!c.active || c.removed || c.id <= 0 || c.typeIndex >= types.size()) continue;
    const CreatureType& type = types[c.typeIndex];
    if (!type.tameable || type.tameFoodItem != held.id) continue;
    const float dx = c.body.position.x - hero.x, dy = c.body.position.y - hero.y, dz = c.body.position.z - hero.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // At equal distance the creature met first stays the choice.
    if (d2 > r2 || (best >= 0 && d2 >= bestD2)) continue;
    best = c.id;
    bestD2 = d2;
  }
  return best;
}

// The lured creature stops, looks at the hero and comes to a point just
// short of him.
void DrawNear(Creature& c, const CreatureType& type, const Vector3& hero) {
  const float dx = hero.x - c.body.position.x, dz = hero.z - c.body.position.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  Vector3 goal = c.body.position;
  if (d > kLureStopShort) {
    // From d = 4.5, k is 3 / 4.5, so the goal lies 3 blocks on and 1.5 short of the hero. Closer
    // than that the goal is the creature's own place, which also keeps d = 0 out of the division.
    const float k = (d - kLureStopShort) / d;
    goal = Vector3{c.body.position.x + dx * k, c.body.position.y, c.body.position.z + dz * k};
  }
  // Flyers and swimmers come down or up to the hero's chest.
  if (type.movementType != static_cast<uint8_t>(MovementType::Ground)) goal.y = hero.y + 1.0f;
  // Lure repeats this on each step while the creature stays lured, so the move order needs only a
  // short timer.
  c.fleeTimer = 0.0f;
  c.aggroTimer = 0.0f;
  c.moveToPoint = goal;
  c.moveToTimer = 0.25f;
  c.heading = std::atan2(dx, dz);
}

void Lure(SessionState& s, const std::vector<CreatureType>& types) {
  SessionPets& p = s.pets;
  const int32_t before = p.luredCreatureId;
  int32_t lured = -1;
  if (CrouchHeld(s) && !p.pet.riding && !s.flags.dead && p.animalScareTimer <= 0.0f) lured = FindLured(s, types);
  // A change of creature, or losing it, starts the count over, so feeds never carry over from one
  // creature to another.
  if (lured != before) p.tamingFeeds = 0;
  p.luredCreatureId = lured;
  if (lured < 0) return;
  if (Creature* c = s.creatures.FindCreature(lured); c != nullptr && c->typeIndex < types.size())
    DrawNear(*c, types[c->typeIndex], s.hero.body.position);
}

// flightGiven marks flight that came from a mount, so the hero's own flight is left alone here.
void ClearGivenFlight(SessionState& s) {
  MotionBody& body = s.hero.body;
  if (s.pets.flightGiven) {
    body.flyingMount = 0;
    body.mountFallSpeed = 0.0f;
    body.mountRiseSpeed = 6.0f;
    s.pets.flightGiven = false;
  }
}

}  // namespace

// The order matters: a dead rider is taken off before the pet is stepped, and the lure looks at
// the scare timer after this step's countdown.
void StepPets(SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (types == nullptr) return;
  BringSavedPet(s, *types);                                                 // 10
  if (s.flags.dead && s.pets.pet.riding) DismountPet(s.pets.pet);           // 11
  StepThePet(s, *types);                                                    // 12
  if (s.pets.animalScareTimer > 0.0f) s.pets.animalScareTimer -= kSimStep;  // 13
  Lure(s, *types);                                                          // 14
}

// Multiplies the body's speeds in place, so it belongs once per step between MoveHero's copy of
// them and its restore; a second call would scale them twice.
bool RideMount(SessionState& s) {
  PetRecord& pet = s.pets.pet;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  HeroBody& hero = s.hero;
  MotionBody& body = hero.body;
  const bool mounted = pet.riding && pet.present && types != nullptr && pet.typeIndex < types->size();
  s.heroVitals.ridingWaterMount = false;
  hero.mountEyeOffset = 0.0f;
  if (!mounted) {
    ClearGivenFlight(s);
    return false;
  }
  const CreatureType& type = (*types)[pet.typeIndex];
  const auto kind = static_cast<MovementType>(type.movementType);
  const PetRules& r = s.petRules;
  if (kind == MovementType::Air) {
    body.walkSpeed *= type.mountSpeed;
    body.jumpSpeed *= type.mountJump;
    body.flyingMount = 1;
    body.canRise = 1;
    body.mountRiseSpeed = r.mountFlyRise;
    body.mountFallSpeed = CrouchHeld(s) ? r.mountDiveFall : r.mountFall;
    s.pets.flightGiven = true;
  } else {
    // Changing from a flyer straight to another kind of mount must still take back the lent
    // flight.
    ClearGivenFlight(s);
    if (kind == MovementType::Water) {
      s.heroVitals.ridingWaterMount = true;
      body.swimSpeed *= type.mountSpeed;
      // A water mount needs the body at swimming depth for its full pace. On land, or in free
      // flight, the walk takes waterMountLandSpeed and the jump is capped: a mountJump of 1.5
      // counts as 1, while 0.8 stays 0.8.
      if (!hero.freeFlight && body.submersion >= body.swimDepth) {
        body.walkSpeed *= type.mountSpeed;
        body.jumpSpeed *= type.mountJump;
      } else {
        body.walkSpeed *= r.waterMountLandSpeed;
        body.jumpSpeed *= std::min(1.0f, type.mountJump);
      }
    } else {
      body.walkSpeed *= type.mountSpeed;
      body.jumpSpeed *= type.mountJump;
    }
  }
  hero.mountEyeOffset = PetSizeFactor(pet.level, pet.growthPer50) * type.mountSeat;
  return true;
}

void SharePetExperience(SessionState& s, uint64_t heroXp) {
  PetRecord& pet = s.pets.pet;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (!pet.present || types == nullptr) return;
  // The cast drops the fraction: a share of 0.25 of 10 points gives 2, and of 3 points nothing.
  const auto gain = static_cast<uint64_t>(static_cast<double>(heroXp) * static_cast<double>(s.petRules.xpShare));
  if (GainPetExperience(pet, s.app.creatureDefs->progression, gain) == 0) return;
  RecomputePetStats(pet, *types, Rules(s), 0);
  PushHudMessage(s.hudMessages, pet.name + " sube al nivel " + std::to_string(pet.level));
}

void DrawSessionPet(SessionState& s, bool shadowPass) {
  PetRecord& pet = s.pets.pet;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (!pet.present || types == nullptr || pet.typeIndex >= types->size() || !s.platform.device || !s.app.models) return;
  const CreatureType& type = (*types)[pet.typeIndex];
  if (type.parts.empty()) return;
  RigAnimInput in;
  in.velocity[0] = pet.velocity.x;
  in.velocity[1] = pet.velocity.y;
  in.velocity[2] = pet.velocity.z;
  // A ridden pet goes by the hero's ground contact, not by its own body's.
  in.onGround = pet.riding ? s.hero.body.onGround : pet.body.onGround;
  in.lookYaw = pet.yaw;
  in.actionSeconds = 0.45f;
  // A knocked-out pet lies still: its figure keeps its last pose.
  const float dt = shadowPass || pet.down ? 0.0f : s.time.animDt;
  PoseRig(type, in, pet.anim, pet.pose, dt);
  IRenderDevice& device = *s.platform.device;
  device.BeginModelBatch();
  device.SetModelLight(0.0f, 1.0f);
  DrawRiggedModel(&device, *s.app.models, type, pet.pose, pet.body.position, ItemModelRow{},
                  PetSizeFactor(pet.level, pet.growthPer50), pet.variant, ItemModelRow{}, CharacterAppearance{});
  device.EndModelBatch();
}

}  // namespace game
