/*
 * Builds the frame's list of effect lights afresh and narrows it to the few the device takes.
 * SetFrameLights gathers horde eyes and spell lights into the session's list, PickPointLights
 * ranks them by distance to the eye, and the result goes to the device in its own format. The
 * camera must be placed first, since both gathering and ranking read its position.
 */
#include "session/draw/frame_lights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "session/draw/glows.h"
#include "session/session_content.h"
#include "session/session_state.h"

namespace game {

namespace {

PointLight ToPointLight(const EffectLight& l) {
  PointLight p;
  p.x = l.position.x, p.y = l.position.y, p.z = l.position.z;
  p.radius = l.radius;
  p.r = static_cast<float>(l.colour >> 16 & 0xFFu) / 255.0f;
  p.g = static_cast<float>(l.colour >> 8 & 0xFFu) / 255.0f;
  p.b = static_cast<float>(l.colour & 0xFFu) / 255.0f;
  p.intensity = l.intensity;
  return p;
}

// The finite checks also protect the sort in PickPointLights: a NaN among its keys would break the
// ordering that std::stable_sort requires.
bool Shines(const EffectLight& l) {
  return l.radius > 0.0f && l.intensity > 0.0f && std::isfinite(l.radius) && std::isfinite(l.intensity) &&
         std::isfinite(l.position.x) && std::isfinite(l.position.y) && std::isfinite(l.position.z);
}

// The eyes of the horde units, as the glows place them, cast light too.
void AddHordeEyeLights(SessionState& s, std::vector<EffectLight>& out) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (types == nullptr || !s.sky.crimsonMoonUp) return;
  std::vector<GlowSprite> eyes;
  AddHordeEyeGlows(s.creatures.hordes.units, *types, s.view.camera.Position(), true,
                   static_cast<float>(s.time.sessionSeconds), eyes);
  for (const GlowSprite& g : eyes) out.push_back(EffectLight{Vector3{g.x, g.y, g.z}, g.colour, g.radius, g.intensity});
}

}  // namespace

uint32_t PickPointLights(std::span<const EffectLight> lights, const Vector3& camera, std::span<PointLight> out) {
  std::vector<uint32_t> order;
  // Indexed by a light's place in the input, not by its rank, so the comparison can look up the
  // indices held in `order` directly.
  std::vector<float> reach(lights.size(), 0.0f);
  for (uint32_t i = 0; i < lights.size(); ++i) {
    const EffectLight& l = lights[i];
    if (!Shines(l)) continue;
    const float dx = l.position.x - camera.x, dy = l.position.y - camera.y, dz = l.position.z - camera.z;
    // A light 20 away with radius 15 scores 5 and beats one 10 away with radius 2, which scores 8.
    // Below zero, the eye is inside the light.
    reach[i] = std::sqrt(dx * dx + dy * dy + dz * dz) - l.radius;
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&reach](uint32_t a, uint32_t b) { return reach[a] < reach[b]; });
  const auto n = static_cast<uint32_t>(std::min(order.size(), out.size()));
  for (uint32_t k = 0; k < n; ++k) out[k] = ToPointLight(lights[order[k]]);
  return n;
}

void SetFrameLights(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  if (device == nullptr) return;
  SessionEffects& fx = s.effects;
  fx.lights.clear();
  AddHordeEyeLights(s, fx.lights);
  if (fx.started) {
    // The charge orb's light shrinks as it comes close to the eye.
    fx.local.listener = s.view.camera.Position();
    fx.local.attenuate = 1;
    fx.local.CollectLights(fx.lights);
    fx.remote.CollectLights(fx.lights);
  }
  std::array<PointLight, kMaxPointLights> picked{};
  const uint32_t n = PickPointLights(fx.lights, s.view.camera.Position(), picked);
  // Called with a count of zero too, so the device is told when a frame has no lights.
  device->SetPointLights(picked.data(), n);
}

}  // namespace game
