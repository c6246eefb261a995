/*
 * Turns the mouse buttons and the held item into the hero's attack for one frame. RunAttacks first
 * settles who owns the input (a panel, the staff's charge, a rod, a raised shield) and only then
 * calls Attack, which picks a handler by weapon type. Bullets, melee swings and punches strike
 * through a new HitContext that ReadBackHit then turns into feedback, while rockets, spells,
 * arrows and flares are launched and strike later. The handlers set the weapon cooldown that
 * CountDownAttackTimers drains and Attack tests; the fist uses the hand's mining cooldown instead.
 */
#include "session/combat/attacks.h"

#include <algorithm>
#include <cmath>

#include "app/window.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "session/actions/block_breaking.h"
#include "session/combat/attack_numbers.h"
#include "session/combat/combat_feel.h"
#include "session/combat/hit_sources.h"
#include "session/combat/staff_charge.h"
#include "session/session_state.h"
#include "effects/debris_blast.h"
#include "effects/effects_system.h"
#include "session/support/world_sound.h"
#include "world/raycast.h"

namespace game {

namespace {

constexpr uint32_t kOffHandSlot = 8;
constexpr float kStruckMusicSeconds = 4.0f;

// Null without item content or with an empty off hand, so callers must test the result.
const ItemDef* OffHandDef(const SessionState& s) {
  if (s.app.itemContent == nullptr) return nullptr;
  const ItemStack& st = s.inventory.equipment[kOffHandSlot];
  return st.count > 0 ? s.app.itemContent->items.Get(st.id) : nullptr;
}

// A target whose type cannot be found counts as passive, so it never starts the combat music.
bool CreatureNotPassive(SessionState& s, uint32_t target) {
  const std::vector<CreatureType>* types = s.creatures.types;
  const uint32_t index = s.creatures.TypeIndexOf(static_cast<int32_t>(target));
  if (types == nullptr || index >= types->size()) return false;
  return (*types)[index].temper != static_cast<uint8_t>(CreatureTemper::Passive);
}

}  // namespace

// Call it after the blows, since it reads the sums they gathered in the context. The critical ring
// needs both a critical hit and a list of damage numbers to write to.
void ReadBackHit(SessionState& s, const HitContext& hit) {
  AccumulateHitFeedback(s.combat.feedback, hit.lastTarget, hit.lifeStealGathered, hit.thornsGathered,
                        hit.critCount > 0 && hit.damageNumbers != nullptr, [](int32_t sound, float volume) {
                          audio::SoundSystem& system = audio::SoundSystem::Instance();
                          if (system.IsStarted()) system.Play(static_cast<audio::SoundId>(sound), volume);
                        });
}

namespace {

// A shot's impact on a block: chips fly; a hanging stalactite struck (or,
// failing that, one the crater shakes) falls, and the crater opens.
void LandShotImpact(SessionState& s, const ItemDef& weapon, const BlockRayHit& b) {
  const Vector3 point{b.pointX, b.pointY, b.pointZ};
  SpawnBlockParticles(s.debris.debris, point, b.block, 8);
  const Vector3i cell{b.cellX, b.cellY, b.cellZ};
  const Vector3 centre = CellCentre(cell);
  // The struck cell is tried first, and the search around it runs only when that drops nothing.
  // Its radius is the crater's rounded up, so 1.5 searches 2 cells. Both come before Explode,
  // while the blocks the blast may remove are still in place.
  if (!DropStalactiteAndShare(s, b.cellX, b.cellY, b.cellZ))
    ReleaseStalactitesNear(s, centre, static_cast<int32_t>(std::ceil(weapon.craterRadius)));
  Explode(*s.world.world, s.platform.device, s.debris.debris, centre.x, centre.y, centre.z, weapon.craterRadius);
  // The shake fades linearly with the hero's distance from the blast: at 8 units it has 0.75 of
  // its full strength, and from 32 on it is 0, which StartCameraShake ignores.
  const Vector3 away = s.hero.body.position - centre;
  StartCameraShake(s.view, s.combat.juice, away,
                   s.combat.juice.shakeExplosion * std::max(0.0f, 1.0f - Length(away) / 32.0f));
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.PlayExplosion(centre, weapon.craterRadius);
}

void Hitscan(SessionState& s, const ItemDef& weapon, const Aim& aim) {
  s.combat.weaponCooldown = WeaponCooldown(s, true, weapon.cooldown);
  PlayCombatSound(SoundNamed("shoot_rifle"), aim.camera, 1.0f, 1.0f, 2.0f, 60.0f);
  BlockRayHit b;
  // The block ray and the creature ray share the same origin and direction, so their distances can
  // be compared directly.
  RaycastBlocks(b, *s.world.world, aim.camera, aim.look, kShotRange);
  int32_t id = 0;
  float distance = 0.0f;
  const bool creature = s.creatures.Raycast(aim.camera, aim.look, id, distance, kShotRange);
  // The nearer target takes the bullet: a creature at 10 is hit before a wall at 12, but not
  // behind a wall at 8. At equal distances the block wins.
  if (creature && (!b.hit || distance < b.distance)) {
    HitContext hit = MakeHitContext(s, true);
    const Vector3 point = aim.camera + aim.look * distance;
    HitCreature(hit, static_cast<uint32_t>(id), ScaledWeaponDamage(s, 5, weapon.damage), HeroLevel(s),
                DamageKind::Physical, aim.camera);
    PlayCombatSound(SoundNamed("hit_flesh"), point, 0.9f, 1.0f, 1.5f, 48.0f);
    ReadBackHit(s, hit);
  } else if (b.hit) {
    LandShotImpact(s, weapon, b);
  }
}

void Rocket(SessionState& s, const ItemDef& weapon, const Aim& aim) {
  s.combat.weaponCooldown = WeaponCooldown(s, true, weapon.cooldown);
  PlayCombatSound(SoundNamed("shoot_rocket"), aim.camera, 1.0f, 1.0f, 2.0f, 60.0f);
  // The rocket starts 1.5 units ahead of the camera, along the view direction.
  s.debris.debris.Launch(aim.camera + aim.look * 1.5f, aim.look, weapon.projectileSpeed, weapon.craterRadius);
  s.heroVitals.explosionDamage = weapon.damage;  // what its blast deals the creatures around
}

void Staff(SessionState& s, const ItemDef& weapon, const Aim& aim) {
  // Mana is paid before anything else happens. A failed cast still sets a short pause, so holding
  // the button does not try again on every frame.
  if (!SpendMana(s, weapon.manaCost)) {
    s.combat.weaponCooldown = kNoManaCooldown;
    return;
  }
  s.combat.weaponCooldown = WeaponCooldown(s, false, weapon.cooldown);
  BlockRayHit b;
  RaycastBlocks(b, *s.world.world, aim.camera, aim.look, kShotRange);
  // Finds how far along the view the spell should aim. The creature ray is limited to the block's
  // distance, so a wall at 30 hides what stands behind it, while a creature at 12 in front of it
  // brings the aim to 12. With nothing hit the aim lies at kShotRange.
  float d = b.hit ? b.distance : kShotRange;
  int32_t id = 0;
  float distance = 0.0f;
  if (s.creatures.Raycast(aim.camera, aim.look, id, distance, d)) d = std::min(d, distance);
  const Vector3 launch = LaunchPoint(aim);
  const float damage = std::max(0.0f, ScaledWeaponDamage(s, 6, weapon.damage));
  // The bound protects the fixed array of kSpellSlots entries; a spell number of 32 or more is
  // cast without being recorded here.
  if (weapon.primarySpell < kSpellSlots) s.combat.spellDamage[weapon.primarySpell] = damage;
  // The spell leaves from the launch point but flies to the point found along the camera's view,
  // so it lands under the crosshair although the two lines start apart.
  CastSpellTowards(s, weapon.primarySpell, launch, aim.camera + aim.look * d, weapon.projectileSpeed,
                   weapon.craterRadius, damage);
  PlayCombatSound(SoundNamed("spell_cast"), launch, 0.95f, 1.0f, 2.0f, 45.0f);
}

void Melee(SessionState& s, const ItemDef& weapon, const Aim& aim) {
  SessionCombat& c = s.combat;
  c.weaponCooldown = WeaponCooldown(s, false, weapon.cooldown);
  const float r = NextSessionRandom(s.randomState);
  // The pitch varies slightly from swing to swing: r of 0 gives 0.96, 0.5 gives 1.0 and 1 gives
  // 1.04.
  PlayCombatSound(SoundNamed("melee_swing"), aim.eye, 0.55f, 1.0f + (r * 0.08f - 0.04f), 1.5f, 20.0f);
  SpawnSparkParticles(s.debris.debris, aim.eye + aim.look, aim.look);
  HitContext hit = MakeHitContext(s, true);
  const int32_t struck = HitCreaturesInCone(hit, aim.eye, aim.look, HeroLevel(s), nullptr, weapon.reach, weapon.arc,
                                            ScaledWeaponDamage(s, 4, weapon.damage));
  if (struck > 0) {
    PlayCombatSound(SoundNamed("hit_flesh"), aim.eye + aim.look * 1.5f, 0.85f, 1.0f, 1.5f, 48.0f);
    // Only the last creature struck decides about the music, even when the swing hit several.
    if (hit.lastTarget != kNoTarget && CreatureNotPassive(s, hit.lastTarget)) KeepCombatMusic(kStruckMusicSeconds);
    // Heaviness is judged by the weapon's own cooldown, not the one shortened by attack speed, so
    // a faster hero does not turn a heavy weapon into a light one.
    const bool heavy = weapon.cooldown >= c.juice.heavyCooldown;
    const bool crit = hit.critCount > 0;
    StartCameraShake(s.view, c.juice, aim.look, heavy || crit ? c.juice.shakeHeavy : c.juice.shakeHit);
    // A heavy weapon stops time on any hit, a lighter one only on a critical hit and only if the
    // settings allow it. Taking the larger value keeps a longer stop that is already running.
    if (c.juice.enabled && (heavy || (crit && c.juice.hitstopOnCrit)))
      c.hitstopTimer = std::max(c.hitstopTimer, c.juice.hitstopSeconds);
  }
  ReadBackHit(s, hit);
}

void Bow(SessionState& s, const ItemDef& weapon, const Aim& aim) {
  s.combat.weaponCooldown = WeaponCooldown(s, true, weapon.cooldown);
  BlockRayHit b;
  RaycastBlocks(b, *s.world.world, aim.camera, aim.look, kShotRange);
  ArrowShot shot;
  shot.from = aim.eye + aim.look * 0.6f;
  // The arrow starts near the eyes but is aimed at what the camera's ray meets, or at a point
  // kShotRange away when it meets no block. Creatures are not looked for here, so one in the way
  // does not change the aim.
  shot.aim = b.hit ? Vector3{b.pointX, b.pointY, b.pointZ} : aim.camera + aim.look * kShotRange;
  shot.speed = weapon.projectileSpeed;
  shot.gravity = weapon.gravity;
  shot.damage = ScaledWeaponDamage(s, 5, weapon.damage);
  shot.impactSpell = weapon.impactSpell;
  shot.impactDamage = ScaledWeaponDamage(s, 5, weapon.impactDamage);
  FireArrow(s, shot);
  PlayCombatSound(SoundNamed("shoot_bow"), shot.from, 0.9f, 1.0f, 2.0f, 40.0f);
}

void ThrowFlare(SessionState& s, const ItemDef& flare, const Aim& aim) {
  SessionCombat& c = s.combat;
  // Attack sends flares here before its own cooldown test, so the pause has to be checked again or
  // a held button would throw one every frame.
  if (c.weaponCooldown > 0.0f) return;
  const Vector3 from = aim.eye + aim.look * 0.5f;
  // The throw adds 3 upwards to 12 along the view, so a level look still gives a rising arc.
  s.debris.movingBlocks.ThrowFlare(from, aim.look * 12.0f + Vector3{0.0f, 3.0f, 0.0f});
  s.inventory.ConsumeOne(s.inventory.slots[s.inventory.selectedSlot].id);
  PlayCombatSound(SoundNamed("melee_swing"), from, 0.5f, 1.3f, 1.5f, 48.0f);
  c.weaponCooldown = kFlareCooldown;
  (void)flare;
}

// The bare fist on a creature in reach; false when there is none, so the
// swing goes to the block under the crosshair.
bool Punch(SessionState& s, const Aim& aim) {
  // The fist shares this cooldown with the hand's work on blocks, so a punch also waits for the
  // last block swing.
  if (s.hand.mineCooldown > 0.0f) return false;
  const float toEye = Length(aim.eye - aim.camera);
  int32_t id = 0;
  float distance = 0.0f;
  // The ray starts at the camera, which may be behind the hero, so it is lengthened by that gap:
  // with the camera 4 behind the eyes it runs 10 units.
  if (!s.creatures.Raycast(aim.camera, aim.look, id, distance, toEye + kPunchReach)) return false;
  const Vector3 point = aim.camera + aim.look * distance;
  // The lengthened ray can end farther from the eyes than the fist reaches when the camera is off
  // to one side, so the true distance is measured as well.
  if (Length(point - aim.eye) > kPunchReach) return false;
  BlockRayHit b;
  PickBlockRay(b, *s.world.world, aim.camera, aim.look, toEye + kHandReach);
  // A block in front of the creature, or exactly as far, stops the punch and leaves the swing to
  // the block.
  if (b.hit && b.distance <= distance) return false;
  HitContext hit = MakeHitContext(s, true);
  HitCreature(hit, static_cast<uint32_t>(id), BareHandDamage(s), HeroLevel(s), DamageKind::Physical, aim.eye);
  PlayCombatSound(SoundNamed("hit_flesh"), point, 0.85f, 1.0f, 1.5f, 48.0f);
  const JuiceSettings& juice = s.combat.juice;
  StartCameraShake(s.view, juice, aim.look, hit.critCount > 0 ? juice.shakeHeavy : juice.shakeHit);
  if (CreatureNotPassive(s, static_cast<uint32_t>(id))) KeepCombatMusic(kStruckMusicSeconds);
  ReadBackHit(s, hit);
  s.hand.mineCooldown = kPunchCooldown;
  return true;
}

// The left button's attack with the held item; true when the hand has no
// block swing left this frame.
bool Attack(SessionState& s, const ItemDef* held, const Aim& aim) {
  SessionCombat& c = s.combat;
  if (held != nullptr && held->id == "flare") {
    ThrowFlare(s, *held, aim);
    s.hero.attackedThisFrame = false;
    return true;
  }
  // Empty hands and items that are not weapons punch. A punch that finds nobody returns false,
  // which lets the hand work on the block.
  if (held == nullptr || held->weaponType == static_cast<uint8_t>(WeaponType::None)) {
    if (!Punch(s, aim)) return false;
    s.hero.attackedThisFrame = c.attacking;
    return true;
  }
  // A weapon that is still cooling down claims the button all the same, so the hand does not dig
  // between shots.
  if (c.weaponCooldown > 0.0f) return true;
  switch (static_cast<WeaponType>(held->weaponType)) {
    case WeaponType::Hitscan:
      Hitscan(s, *held, aim);
      break;
    case WeaponType::Rocket:
      Rocket(s, *held, aim);
      break;
    case WeaponType::Staff:
      Staff(s, *held, aim);
      break;
    case WeaponType::Melee:
      Melee(s, *held, aim);
      break;
    case WeaponType::Bow:
      Bow(s, *held, aim);
      break;
    default:
      return true;
  }
  s.hero.attackedThisFrame = c.attacking;
  return true;
}

}  // namespace

// The cooldown may end slightly below zero, which is harmless because readers only ask whether it
// is above 0.
void CountDownAttackTimers(SessionState& s) {
  const float dt = s.time.frameDtF;
  SessionCombat& c = s.combat;
  if (c.weaponCooldown > 0.0f) c.weaponCooldown -= dt;
}

bool RunAttacks(SessionState& s) {
  SessionCombat& c = s.combat;
  PlatformWindow* window = s.platform.window;
  // Without a window, world or device there is nothing to attack with; this returns before the
  // pointers are used below.
  if (window == nullptr || !s.world.world || s.platform.device == nullptr) return false;
  const bool input = s.hand.worldInteraction && !s.flags.dead;
  const bool pointerTaken = window->inputTaken;
  // A click that began over a panel or a menu stays theirs until released.
  if (!window->leftDown) c.leftHeldFromPanel = false;
  if (window->leftDown && (!input || pointerTaken)) c.leftHeldFromPanel = true;

  const ItemDef* held = HeldItemDef(s);
  const Aim aim = AimOf(s);
  // Runs ahead of the returns below so that the charge is also told when input stops: the right
  // button then counts as released.
  RunStaffCharge(s, held, aim, input && window->rightDown && !pointerTaken);
  if (!input) {
    c.blocking = c.attacking = false;
    s.hero.attackedThisFrame = false;
    return true;
  }
  // An item with rod tension claims the frame: the hand is shown as active, but neither an attack
  // nor a block swing follows.
  if (held != nullptr && held->rodTension > 0.0f) {
    c.blocking = false;
    c.attacking = true;
    s.hero.attackedThisFrame = false;
    return true;
  }
  const ItemDef* offHand = OffHandDef(s);
  // A staff whose secondary spell is an area spell needs the right button for its charge, so the
  // off-hand shield stays down while it is held.
  const bool chargedStaff = held != nullptr && held->weaponType == static_cast<uint8_t>(WeaponType::Staff) &&
                            IsAreaSpell(held->secondarySpell);
  if (offHand != nullptr && offHand->equipStats.block > 0.0f && !chargedStaff) {
    c.blocking = window->rightDown;
    if (pointerTaken) {
      c.blocking = false;
      c.attacking = true;
      s.hero.attackedThisFrame = false;
      return true;
    }
    // A raised shield rules out attacking, so the left button is not even looked at.
    if (c.blocking) {
      c.attacking = false;
      return true;
    }
  } else {
    c.blocking = false;
  }
  c.attacking = true;
  if (!window->leftDown || pointerTaken) {
    s.hero.attackedThisFrame = false;
    return false;
  }
  // Returns true, not false, so the click that closed a panel does not hit a block either.
  if (c.leftHeldFromPanel) {
    s.hero.attackedThisFrame = false;
    return true;
  }
  return Attack(s, held, aim);
}

}  // namespace game
