/*
 * Gives figures with rare gear a pulsing glow and a stream of small rising sparks, for the held
 * weapon and for the body separately. Glows are worked out anew from the snapshot and the clock,
 * while sparks live in a shared, capped list. They are emitted by rate, moved and aged by the
 * step, and drawn as instances grouped by tier.
 */
#include "models/rarity_glow.h"

#include <cmath>
#include <numbers>

#include "content/creature_defs/creature_type.h"
#include "models/avatar_records.h"
#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "core/vector_math.h"
#include "render/device.h"

namespace game {

namespace {

// Whether the figure shows any effect: drawn, with a body, not keeping a
// market stall.
bool Shows(const AvatarSnapshot& s) { return s.valid != 0 && s.type != nullptr && s.appearance.stallOpen == 0; }

// An item without a model has no grip or tip to glow between, whatever its rarity.
bool HoldsGlowingWeapon(const AvatarSnapshot& s) {
  return s.appearance.heldRarity >= kFirstGlowingRarity && s.held.modelId != kNoModelId;
}

// Reads the figure's type without a test, so Shows must have passed first. On false, grip and tip
// are not to be used.
bool WeaponPoints(const ModelRegistry& registry, const AvatarSnapshot& s, Vector3& grip, Vector3& tip) {
  const ItemModelRow row = ModelTipPoint(s.held, registry);
  return ComputeHeldItemTip(*s.type, s.pose, s.position, row, grip, tip);
}

}  // namespace

// A xorshift step; the state must not be 0, which would stay 0 for good. The upper 24 bits fit a
// float exactly, giving 0 up to but not including 1: a new state of 0x80000000 returns 0.5.
float RaritySparkState::Next() {
  uint32_t x = random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  random = x;
  return static_cast<float>(x >> 8) * 0x1p-24f;
}

void AddWeaponRarityGlow(const RarityGlowContext& context, const AvatarSnapshot& s, float phase) {
  if (!Shows(s)) return;
  Vector3 grip, tip;
  if (HoldsGlowingWeapon(s) && WeaponPoints(context.registry, s, grip, tip)) {
    const uint8_t t = RarityTier(s.appearance.heldRarity);
    const float size = 0.45f + 0.12f * static_cast<float>(t);
    // Swings between 0 and 1, shifted by the phase so that figures with different phases pulse out
    // of step. For tier 2 the base size 0.69 then moves between about 0.62 and 0.76.
    const float p = 0.5f * std::sin(4.0f * context.clock + phase) + 0.5f;
    const Vector3 mid{(grip.x + tip.x) * 0.5f, (grip.y + tip.y) * 0.5f, (grip.z + tip.z) * 0.5f};
    context.glows.push_back(RarityGlow{mid, kRarityTierColours[t], size * (0.9f + 0.2f * p), 0.45f + 0.25f * p});
  }
  if (s.appearance.maxRarity >= kFirstGlowingRarity) {
    const uint8_t t = RarityTier(s.appearance.maxRarity);
    const float base = 0.7f + 0.1f * static_cast<float>(t);
    const float q = 0.5f * std::sin(2.2f * context.clock + phase) + 0.5f;
    // The body glow sits at 60% of the figure's height and does not depend on a weapon being held.
    const Vector3 at{s.position.x, s.position.y + 0.6f * s.type->height, s.position.z};
    context.glows.push_back(RarityGlow{at, kRarityTierColours[t], base * (0.95f + 0.1f * q), 0.12f + 0.08f * q});
  }
}

void EmitWeaponRaritySparks(const RaritySparkContext& context, const AvatarSnapshot& s, SparkAccumulators& acc) {
  if (!Shows(s)) {
    // Drops the owed fractions, so a figure that shows again starts from nothing.
    acc = SparkAccumulators{};
    return;
  }
  RaritySparkState& state = context.state;
  const float dt = context.dt;
  Vector3 grip, tip;
  if (!HoldsGlowingWeapon(s)) {
    acc.weapon = 0.0f;
  } else if (WeaponPoints(context.registry, s, grip, tip)) {
    const uint8_t t = RarityTier(s.appearance.heldRarity);
    const float ft = static_cast<float>(t);
    // Carries fractions of a spark from frame to frame, which keeps the rate independent of the
    // frame time. Tier 1 makes 19 a second: at 0.016 s each frame adds 0.304, so the fourth
    // reaches 1.216, emits one and keeps 0.216.
    acc.weapon += (12.0f + 7.0f * ft) * dt;
    while (acc.weapon >= 1.0f && state.sparks.size() < kMaxRaritySparks) {
      // Drawn into named values one after another, which fixes the order of the random numbers;
      // calls inside function arguments would leave it open.
      const float u1 = state.Next(), u2 = state.Next(), u3 = state.Next();
      const float u4 = state.Next(), u5 = state.Next(), u6 = state.Next();
      RaritySpark k;
      k.position = grip + (tip - grip) * u1;
      k.velocity = Vector3{0.6f * (u2 - 0.5f), 0.35f + 0.5f * u3, 0.6f * (u4 - 0.5f)};
      k.life = k.maxLife = 0.45f + 0.45f * u5;
      k.size = 0.05f + 0.03f * u6 + 0.01f * ft;
      k.tier = t;
      state.sparks.push_back(k);
      acc.weapon -= 1.0f;
    }
  }
  if (s.appearance.maxRarity < kFirstGlowingRarity) {
    acc.gear = 0.0f;
    return;
  }
  const uint8_t t = RarityTier(s.appearance.maxRarity);
  const float ft = static_cast<float>(t);
  const float h = s.type->height;
  acc.gear += (6.0f + 4.0f * ft) * dt;
  while (acc.gear >= 1.0f && state.sparks.size() < kMaxRaritySparks) {
    // Starts on a ring 0.35 to 0.6 from the body's axis, at up to 90% of its height.
    const float theta = kTwoPi * state.Next();
    const float rho = 0.35f + 0.25f * state.Next();
    const float u3 = state.Next(), u4 = state.Next(), u5 = state.Next(), u6 = state.Next();
    RaritySpark k;
    k.position = Vector3{s.position.x + rho * std::cos(theta), s.position.y + 0.9f * h * u3,
                         s.position.z + rho * std::sin(theta)};
    // A turn around the body while rising.
    k.velocity = Vector3{-0.25f * std::sin(theta), 0.55f + 0.4f * u4, 0.25f * std::cos(theta)};
    k.life = k.maxLife = 0.8f + 0.5f * u5;
    k.size = 0.05f + 0.02f * u6 + 0.01f * ft;
    k.tier = t;
    state.sparks.push_back(k);
    acc.gear -= 1.0f;
  }
}

void StepRaritySparks(RaritySparkState& state, float dt) {
  auto& list = state.sparks;
  for (size_t i = 0; i < list.size();) {
    RaritySpark& k = list[i];
    k.life -= dt;
    if (!(k.life > 0.0f)) {
      // The last spark fills the gap, so removal is cheap but the order changes. The index stays,
      // because the spark moved here has not been stepped yet.
      list[i] = list.back();
      list.pop_back();
      continue;
    }
    k.position = k.position + k.velocity * dt;
    ++i;
  }
}

void DrawRaritySparks(RaritySparkState& state, IRenderDevice* device, const std::array<MeshHandle, 3>& meshes) {
  if (device == nullptr) return;
  for (auto& list : state.instances) list.clear();
  for (const RaritySpark& k : state.sparks) {
    if (k.tier > 2 || !(k.maxLife > 0.0f)) continue;
    // Full size until half the life is left, then shrinking evenly to nothing: 0.2 left of 0.8
    // gives half size.
    const float e = k.size * std::fmin(2.0f * k.life / k.maxLife, 1.0f);
    const float h = e * 0.5f;
    auto& list = state.instances[k.tier];
    // Four floats per instance: the low corner, half an edge from the centre on each axis, then
    // the edge length packed as -(e + 64). The count passed to the device is therefore the list
    // size divided by 4.
    list.insert(list.end(), {k.position.x - h, k.position.y - h, k.position.z - h, -(e + 64.0f)});
  }
  for (int t = 0; t < 3; ++t) {
    const auto& list = state.instances[t];
    if (list.empty() || meshes[t].indexCount == 0) continue;
    device->DrawMeshInstanced(meshes[t], list.data(), static_cast<uint32_t>(list.size() / 4), 0.0f);
  }
}

}  // namespace game
