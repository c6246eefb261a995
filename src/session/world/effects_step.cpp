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

// A fresh context for the effects' hits of one step.
// The staff hand, a little right of and below the eye, half a block out.
Vector3 StaffHand(const SessionState& s) {
  const Camera& c = s.view.camera;
  const Vector3 view = DirectionFromYawPitch(c.yaw, c.pitch);
  return c.Position() + view * 0.5f + RightFromYaw(c.yaw) * 0.3f + Vector3{0.0f, -0.25f, 0.0f};
}

float FastestStaff(const SessionState& s) {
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
  fx.local.Update(world, s.platform.device, nullptr, s.creatures);
  fx.remote.Update(world, s.platform.device, nullptr, s.creatures);
  // Only this machine's own spells hurt here; the remote system is for show.
  const int32_t level = s.experience.level;
  HitContext hits = MakeHitContext(s, true);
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

void CastStaffSpell(SessionState& s, const ItemDef& staff, uint8_t kind, float damage, float charge) {
  SessionEffects& fx = s.effects;
  if (!fx.started || !s.world.world || kind == 0 || kind >= spell::kCount) return;
  if (std::isfinite(damage) && damage > 0.0f) fx.strengths[kind] = damage;
  const Camera& c = s.view.camera;
  const Vector3 eye = c.Position();
  const Vector3 view = DirectionFromYawPitch(c.yaw, c.pitch);
  if (IsAreaSpell(kind)) {
    BlockRayHit hit;
    PickBlockRay(hit, *s.world.world, eye, view, 60.0f);
    const Vector3 target = hit.hit ? Vector3{hit.pointX, hit.pointY, hit.pointZ} : eye + view * 25.0f;
    fx.local.SpawnEmitterEffect(kind, s.world.world.get(), target, view, std::clamp(charge, 0.0f, 1.0f));
    return;
  }
  fx.local.SpawnEffect(kind, StaffHand(s), eye + view * 30.0f, &s.creatures, staff.projectileSpeed, staff.craterRadius);
}

void ChargeStaffSpell(SessionState& s, uint8_t kind, float frameSeconds) {
  ChargeState& charge = s.effects.local.charge;
  charge.active = 1;
  charge.element = SpellElement(kind);
  if (std::isfinite(frameSeconds) && frameSeconds > 0.0f)
    charge.level = std::min(1.0f, charge.level + frameSeconds / 1.2f);
  charge.position = StaffHand(s);
}

float ReleaseStaffCharge(SessionState& s) {
  ChargeState& charge = s.effects.local.charge;
  const float level = charge.active ? charge.level : 0.0f;
  charge.active = 0;
  charge.level = 0.0f;
  return level;
}

}  // namespace game
