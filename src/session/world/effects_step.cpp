/*
 * Turns spell casts into effects on this machine and mirrors each cast to the LAN peers. A cast
 * records its damage under the spell's kind in the shared strengths table, spawns into the local
 * system and then goes out through LanOf. StepEffects later advances both systems and scales the
 * local hits by that table. A held charge lives in the local system's charge state, filled by
 * ChargeStaffSpell and emptied by ReleaseStaffCharge. StartEffects has to come first, because
 * casting, stepping and drawing do nothing until it sets the started flag.
 */
#include "session/world/effects_step.h"

#include <algorithm>
#include <cmath>

#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "session/combat/hit_sources.h"
#include "session/session_state.h"
#include "world/raycast.h"

namespace game {

namespace {

constexpr int32_t kFizzleSparks = 6;
constexpr float kChargeFlashSeconds = 0.25f;
constexpr float kChargeFlashRadius = 0.8f;

// The staff hand, a little right of and below the eye, half a block out.
Vector3 StaffHand(const SessionState& s) {
  const Camera& c = s.view.camera;
  const Vector3 view = DirectionFromYawPitch(c.yaw, c.pitch);
  // The sideways part depends on yaw alone and the drop is along world y, so neither tilts when
  // the hero looks up or down.
  return c.Position() + view * 0.5f + RightFromYaw(c.yaw) * 0.3f + Vector3{0.0f, -0.25f, 0.0f};
}

bool SpellUsable(const SessionState& s, uint8_t spell) {
  // The upper bound also guards the strengths table: SetSpellStrength indexes it with no check of
  // its own, so callers test this first.
  return s.effects.started && s.world.world && spell != 0 && spell < spell::kCount;
}

// The damage a full hit of the spell deals, as the effects scale their hits.
void SetSpellStrength(SessionState& s, uint8_t spell, float damage) {
  // A NaN, infinite, zero or negative damage keeps the kind's earlier strength. The table holds
  // one value per kind, not per cast, and is read when hits are applied, so a new cast also
  // changes what an older one of that kind still in flight deals.
  if (std::isfinite(damage) && damage > 0.0f) s.effects.strengths[spell] = damage;
}

float FastestStaff(const SessionState& s) {
  // 40 is the least this returns: with staffs of 25 and 55 the result is 55, with only the 25 one
  // it stays 40.
  float fastest = 40.0f;
  if (s.app.itemContent == nullptr) return fastest;
  for (const ItemDef& def : s.app.itemContent->items.items)
    if (def.weaponType == static_cast<uint8_t>(WeaponType::Staff)) fastest = std::max(fastest, def.projectileSpeed);
  return fastest;
}

}  // namespace

void StartEffects(SessionState& s) {
  SessionEffects& fx = s.effects;
  fx.local.Init(s.platform.device);
  fx.remote.Init(s.platform.device);
  fx.remote.remote = 1;
  fx.maxReplaySpeed = FastestStaff(s);
  // Set last, after both systems are initialised, since the other functions take it as leave to
  // use them.
  fx.started = true;
}

void ReleaseEffects(SessionState& s) {
  if (!s.effects.started) return;
  s.effects.local.ReleaseMeshes(s.platform.device);
  s.effects.remote.ReleaseMeshes(s.platform.device);
}

void StepEffects(SessionState& s) {
  SessionEffects& fx = s.effects;
  if (!fx.started || !s.world.world) return;
  World& world = *s.world.world;
  fx.local.Update(world, s.platform.device, &s.debris.debris, s.creatures);
  fx.remote.Update(world, s.platform.device, nullptr, s.creatures);
  // Only this machine's own spells hurt here; the remote system is for show.
  const int32_t level = s.experience.level;
  HitContext hits = MakeHitContext(s, true);
  // The level was copied before this call, so the whole batch counts with one level whatever the
  // hits themselves change.
  ApplyEffectHits(fx.local.hitEvents, fx.strengths, hits, s.creatures, level);
  // The zones hurt later in the step, through the step's effects door.
  fx.zones.clear();
  fx.local.CollectDamageZones(fx.zones);
}

void DrawEffects(SessionState& s) {
  SessionEffects& fx = s.effects;
  IRenderDevice* device = s.platform.device;
  if (!fx.started || device == nullptr) return;
  fx.local.listener = s.view.camera.Position();
  fx.local.attenuate = 1;
  fx.local.BuildDrawLists(device);
  fx.remote.BuildDrawLists(device);
}

void CastSpellTowards(SessionState& s, uint8_t spell, const Vector3& from, const Vector3& to, float speed,
                      float craterRadius, float damage) {
  if (!SpellUsable(s, spell)) return;
  SetSpellStrength(s, spell, damage);
  s.effects.local.SpawnEffect(spell, from, to, &s.creatures, speed, craterRadius);
  // Kind 0 carries the speed in z of the third vector, so a speed of 30 goes out as {0, 0, 30}.
  // Crater radius and damage are not sent.
  LanOf(s).SendEffect(0, spell, from, to, Vector3{0.0f, 0.0f, speed}, 0.0f, 0.0f);
}

void CastChargedSpellAt(SessionState& s, uint8_t spell, const Vector3& target, float charge, float damage) {
  if (!SpellUsable(s, spell)) return;
  SetSpellStrength(s, spell, damage);
  const Vector3 aim = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  // The charge is clamped here and again in the message, so 1.4 casts as 1 on both sides.
  s.effects.local.SpawnEmitterEffect(spell, s.world.world.get(), target, aim, std::clamp(charge, 0.0f, 1.0f));
  LanOf(s).SendEffect(1, spell, target, target, aim, 0.0f, std::clamp(charge, 0.0f, 1.0f));
}

void GatherChargeParticles(SessionState& s, uint8_t element, const Vector3& point, float charge, int32_t count) {
  if (!s.effects.started) return;
  EffectsSystem& fx = s.effects.local;
  const float distance = fx.DistanceFactor(point);
  for (int32_t i = 0; i < count; ++i) {
    const float u = fx.RandomUnit();
    const float life = 0.25f + 0.2f * fx.RandomUnit();
    const float size = (0.06f + 0.07f * fx.RandomUnit()) * distance;
    // The shell runs from 0.8 to 1.6 blocks without charge and from 1.12 to 2.24 at full charge,
    // before the distance factor.
    const Vector3 from = point + fx.RandomDirection() * ((0.8f + 0.8f * u) * (1.0f + 0.4f * charge) * distance);
    // Dividing the way by the lifetime brings the particle to the point just as it dies: 1.68
    // blocks in 0.25 s needs a speed of 6.72.
    fx.EmitParticle(particle::kGlow, from, (point - from) * (1.0f / life), element, life, size);
  }
}

void FizzleCharge(SessionState& s, uint8_t element, const Vector3& point) {
  if (!s.effects.started) return;
  EffectsSystem& fx = s.effects.local;
  for (int32_t i = 0; i < kFizzleSparks; ++i) {
    // Sideways drift stays within 0.3 either way, while the upward part is at least 0.8, so the
    // sparks always rise.
    const Vector3 drift{0.6f * (fx.RandomUnit() - 0.5f), 0.8f + 0.8f * fx.RandomUnit(),
                        0.6f * (fx.RandomUnit() - 0.5f)};
    fx.EmitParticle(particle::kEmber, point, drift, element, 0.4f + 0.3f * fx.RandomUnit(), 0.06f);
  }
}

void FlashCharge(SessionState& s, uint8_t element, const Vector3& point) {
  if (!s.effects.started) return;
  EffectsSystem& fx = s.effects.local;
  fx.AddLightPulse(point, kChargeFlashSeconds, kChargeFlashRadius * fx.DistanceFactor(point), ElementColour(element));
}

void CastStaffSpell(SessionState& s, const ItemDef& staff, uint8_t kind, float damage, float charge) {
  SessionEffects& fx = s.effects;
  if (!fx.started || !s.world.world || kind == 0 || kind >= spell::kCount) return;
  if (std::isfinite(damage) && damage > 0.0f) fx.strengths[kind] = damage;
  const Camera& c = s.view.camera;
  const Vector3 eye = c.Position();
  const Vector3 view = DirectionFromYawPitch(c.yaw, c.pitch);
  if (IsAreaSpell(kind)) {
    BlockRayHit hit;
    // The ray starts at the eye and not at the hand, so the spell lands where the view points.
    PickBlockRay(hit, *s.world.world, eye, view, 60.0f);
    const Vector3 target = hit.hit ? Vector3{hit.pointX, hit.pointY, hit.pointZ} : eye + view * 25.0f;
    fx.local.SpawnEmitterEffect(kind, s.world.world.get(), target, view, std::clamp(charge, 0.0f, 1.0f));
    LanOf(s).SendEffect(1, kind, target, target, view, 0.0f, std::clamp(charge, 0.0f, 1.0f));
    return;
  }
  const Vector3 hand = StaffHand(s);
  fx.local.SpawnEffect(kind, hand, eye + view * 30.0f, &s.creatures, staff.projectileSpeed, staff.craterRadius);
  LanOf(s).SendEffect(0, kind, hand, eye + view * 30.0f, Vector3{0.0f, 0.0f, staff.projectileSpeed}, 0.0f, 0.0f);
}

void ChargeStaffSpell(SessionState& s, uint8_t kind, float frameSeconds) {
  ChargeState& charge = s.effects.local.charge;
  charge.active = 1;
  charge.element = SpellElement(kind);
  // A frame of 0.3 s adds 0.25 to the level. A bad or zero frame time adds nothing, but the orb
  // still follows the hand.
  if (std::isfinite(frameSeconds) && frameSeconds > 0.0f)
    charge.level = std::min(1.0f, charge.level + frameSeconds / 1.2f);
  charge.position = StaffHand(s);
}

float ReleaseStaffCharge(SessionState& s) {
  ChargeState& charge = s.effects.local.charge;
  // Read before the reset below; a release without a hold, or a second one in a row, gives 0.
  const float level = charge.active ? charge.level : 0.0f;
  charge.active = 0;
  charge.level = 0.0f;
  return level;
}

}  // namespace game
