// Casts replayed from LAN peers. A peer's message is outside input: every
// number is checked here before the remote system sees it, so a damaged or
// hostile datagram can neither poison the effects with NaN nor launch
// bodies faster than any staff.
#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "effects/effects_system.h"

namespace game {

namespace {}  // namespace

bool IsProjectileSpell(uint8_t kind) {
  switch (kind) {
    case spell::kFireball:
    case spell::kIceBolt:
    case spell::kChainLightning:
    case spell::kSporeCloud:
    case spell::kShadowDrain:
    case spell::kFrostLance:
    case spell::kBallLightning:
    case spell::kShadowSkull:
    case spell::kArcaneMissiles:
    case spell::kEmberSpray:
    case spell::kThornVolley:
      return true;
    default:
      return false;
  }
}

bool ReplayCast(EffectsSystem& remote, World* world, CreatureSystem* creatures, uint8_t castType, uint8_t kind,
                const Vector3& a, const Vector3& b, float speed, float strength, float maxSpeed) {
  if (!IsFinite(a) || !IsFinite(b) || !std::isfinite(speed) || !std::isfinite(strength) || !std::isfinite(maxSpeed))
    return false;
  switch (static_cast<CastType>(castType)) {
    case CastType::Projectile:
      if (!IsProjectileSpell(kind)) return false;
      remote.SpawnEffect(kind, a, b, creatures, std::clamp(speed, 0.0f, std::max(maxSpeed, 0.0f)), 0.0f);
      return true;
    case CastType::Area: {
      if (!IsAreaSpell(kind)) return false;
      Vector3 aim = b;
      const float L = Length(aim);
      if (L > 1.0f) aim = aim * (1.0f / L);
      remote.SpawnEmitterEffect(kind, world, a, aim, std::clamp(strength, 0.0f, 1.0f));
      return true;
    }
    case CastType::LevelUp:
      remote.SpawnRingBurst(a);
      return true;
  }
  return false;
}

}  // namespace game
