/*
 * Works out the colours, fog and carried light of a frame, then paints the sky from the same
 * colours. ComputeFrameSky changes one SkyColours in steps, clock first, then events, meteors and
 * weather, and fills the environment values from it. DrawFrameSky reads the finished colours and
 * the view matrix from the session's view, so it has to run after ComputeFrameSky in a frame.
 */
#include "session/draw/frame_sky.h"

#include <algorithm>
#include <cmath>

#include "app/settings.h"
#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/window.h"
#include "core/matrix4.h"
#include "effects/weather_sky.h"
#include "render/ui_flush.h"
#include "screens/sky_backdrop.h"
#include "session/session_state.h"
#include "content/items/item_content.h"
#include "player/death.h"
#include "world/blocks.h"
#include "world/light.h"

namespace game {

namespace {

bool EyeUnderWater(const SessionState& s) {
  if (!s.world.world) return false;
  const Camera& c = s.view.camera;
  // Floor, not a plain cast, finds the block on the negative side: x = -0.5 lies in block -1,
  // while a cast would give 0.
  const uint8_t b =
      s.world.world->GetBlock(static_cast<int32_t>(std::floor(c.x)), static_cast<int32_t>(std::floor(c.y)),
                              static_cast<int32_t>(std::floor(c.z)));
  // The two plants count as water because a cell holds a single block id, so an eye inside one
  // would otherwise seem to be in air.
  return b == block::kWater || b == block::kKelp || b == block::kSeaGrass;
}

// A colour moving toward a target by a factor.
void Toward(float* c, const float* t, float f) {
  // A factor of 0 leaves the colour alone and 1 lands on the target; 0.5 takes 0.2 halfway to 0.6,
  // to 0.4.
  for (int i = 0; i < 3; ++i) c[i] += (t[i] - c[i]) * f;
}

// The colour of a light as the light table writes it, 0..255 a channel.
void SetColour(CarriedLight& light, const BlockEmission& glow) {
  light.colour[0] = static_cast<float>(glow.red) / 255.0f;
  light.colour[1] = static_cast<float>(glow.green) / 255.0f;
  light.colour[2] = static_cast<float>(glow.blue) / 255.0f;
}

}  // namespace

FrameEnvironment ClearSkyEnvironment(const SkyColours& sky, int32_t viewDistance, uint8_t horizonKm, bool underWater,
                                     float underwaterView) {
  FrameEnvironment e;
  // Slots as filled here and in ComputeFrameSky: 0-2 light direction, 3-5 light colour, 6-8
  // horizon, 9-11 zenith, 12 ambient, 13 and 14 fog start and end, 15-17 carried light's position,
  // 18 its radius, 19-21 its colour.
  float* v = e.values;
  v[0] = sky.lightDirection.x;
  v[1] = sky.lightDirection.y;
  v[2] = sky.lightDirection.z;
  for (int i = 0; i < 3; ++i) {
    v[3 + i] = sky.lightColour[i];
    v[6 + i] = sky.horizon[i];
  }
  v[12] = sky.ambient;
  // The same sum as the outer radius in FarTerrainRing, so fog and far tiles end together: a view
  // distance of 2 gives 48, and one kilometre of horizon makes it 1048. Change both together.
  float fogEnd = 32.0f * (static_cast<float>(viewDistance) - 0.5f);
  if (horizonKm != 0) fogEnd += 1000.0f * static_cast<float>(horizonKm);
  v[13] = 0.45f * fogEnd;
  v[14] = fogEnd;
  // No carried light; its colour, the season tint and the snow cover at
  // rest.
  v[19] = 0.55f;
  v[20] = 1.0f;
  v[21] = 0.8f;
  v[22] = v[23] = v[24] = 1.0f;
  if (underWater) CloseFogUnderWater(e, sky, underwaterView);
  for (int i = 0; i < 3; ++i) v[9 + i] = sky.zenith[i];
  return e;
}

// Replaces only the horizon colour and the fog range; light, ambient and zenith keep their values.
// The brightness is read from `sky`, not from the environment, so a second call gives the same
// result.
void CloseFogUnderWater(FrameEnvironment& e, const SkyColours& sky, float underwaterView) {
  float* v = e.values;
  const float brightness = 0.3f * sky.horizon[0] + 0.59f * sky.horizon[1] + 0.11f * sky.horizon[2];
  // The tint bottoms out at a fifth for a brightness of 0.125 or less and is full from 0.625
  // upwards.
  const float k = std::clamp(1.6f * brightness, 0.2f, 1.0f);
  v[6] = 0.06f * k;
  v[7] = 0.24f * k;
  v[8] = 0.36f * k;
  v[13] = 0.0f;
  v[14] = underwaterView;
}

void ApplySkyEvents(SkyColours& sky, const SkyEventState& events, bool crimsonMoonUp) {
  const float e = events.eclipse;
  if (e > 0.01f) {
    static constexpr float kZenith[3] = {0.06f, 0.07f, 0.16f};
    static constexpr float kHorizon[3] = {0.2f, 0.16f, 0.28f};
    static constexpr float kLight[3] = {0.32f, 0.28f, 0.45f};
    // A full eclipse leaves 0.22 of the day factor and, below, 0.35 of the ambient light.
    sky.dayFactor *= 1.0f - 0.78f * e;
    sky.starVisibility = std::max(sky.starVisibility, 0.72f * e);
    sky.ambient *= 1.0f - 0.65f * e;
    Toward(sky.zenith, kZenith, 0.88f * e);
    Toward(sky.horizon, kHorizon, 0.82f * e);
    Toward(sky.lightColour, kLight, 0.9f * e);
  } else if (events.night && events.nightEvent == 2) {
    sky.horizon[0] += 0.015f;
    sky.horizon[1] += 0.055f;
    sky.horizon[2] += 0.04f;
  }
  // Uses the day factor as the eclipse left it, so the order of the two blocks matters: at full
  // day the moon has no effect, but under a full eclipse the factor is 0.22 and the moon's
  // strength 0.78.
  const float m = crimsonMoonUp ? 1.0f - sky.dayFactor : 0.0f;
  if (m > 0.0f) {
    static constexpr float kZenith[3] = {0.2f, 0.02f, 0.04f};
    static constexpr float kHorizon[3] = {0.42f, 0.07f, 0.06f};
    static constexpr float kLight[3] = {0.42f, 0.1f, 0.08f};
    sky.bloodMoon = m;
    Toward(sky.zenith, kZenith, 0.85f * m);
    Toward(sky.horizon, kHorizon, 0.8f * m);
    Toward(sky.lightColour, kLight, m);
    sky.starVisibility *= 1.0f - 0.6f * m;
  }
}

void ApplyMeteorGlow(SkyColours& sky, float glow) {
  const float g = std::min(glow, 1.0f) * 0.6f;
  // Written as a negated comparison so that a NaN glow returns here as well. The cap above keeps
  // the tint to at most 0.6 of the way.
  if (!(g > 0.0f)) return;
  static constexpr float kZenith[3] = {0.42f, 0.12f, 0.55f};
  static constexpr float kHorizon[3] = {0.62f, 0.22f, 0.45f};
  Toward(sky.zenith, kZenith, g);
  Toward(sky.horizon, kHorizon, g);
}

CarriedLight CarriedLightOf(float gearLight, const ItemDef* held, const BlockEmission* emission,
                            bool heldLitFurniture) {
  // Gear and lit furniture have no light of their own in the table: they
  // shine with the warm colour a block gets when the table names none.
  const BlockEmission flame;
  CarriedLight light;
  light.radius = gearLight;
  SetColour(light, flame);
  if (held != nullptr && held->placesBlock != 0 && emission != nullptr) {
    const BlockEmission& glow = emission[held->placesBlock];
    // A block of level 15 reaches 13. On a tie with the gear the block wins, so its own colour
    // shows.
    const float reach = 0.6f * static_cast<float>(glow.level) + 4.0f;
    if (glow.level > 0 && reach >= light.radius) {
      light.radius = reach;
      SetColour(light, glow);
    }
  }
  // Tested last, against the best reach so far: a stronger light keeps both its reach and its
  // colour.
  if (heldLitFurniture && light.radius < 12.0f) {
    light.radius = 12.0f;
    SetColour(light, flame);
  }
  return light;
}

namespace {

// The light the hero carries: his gear's, a held torch or lantern, or a
// held piece of lit furniture.
CarriedLight HeroCarriedLight(const SessionState& s) {
  const float gear = s.heroStats.built ? s.heroStats.derived.equipment.stats.light : 0.0f;
  const ItemDef* held = nullptr;
  bool litFurniture = false;
  // The slot is checked before it indexes the inventory; outside the range the hero counts as
  // holding nothing.
  if (s.app.itemContent != nullptr && s.inventory.selectedSlot < kInventorySlots) {
    const ItemStack& stack = s.inventory.slots[s.inventory.selectedSlot];
    held = stack.IsEmpty() ? nullptr : s.app.itemContent->items.Get(stack.id);
    if (held != nullptr) {
      const FurniturePiece* piece = FurnitureOfItem(s.app.itemContent->furniture, stack.id);
      litFurniture = piece != nullptr && piece->light;
    }
  }
  return CarriedLightOf(gear, held, s.world.world ? s.world.world->lighting.emission : nullptr, litFurniture);
}

}  // namespace

void ComputeFrameSky(SessionState& s) {
  SessionView& v = s.view;
  // Has to come first: the steps below adjust the colours found here, they do not set them from
  // nothing.
  SkyColorsAt(v.sky, s.clock.hours);
  ApplySkyEvents(v.sky, s.sky.skyEvents, s.sky.crimsonMoonUp);
  ApplyMeteorGlow(v.sky, s.debris.meteors.activity);
  v.eyeUnderWater = EyeUnderWater(s);
  const int32_t viewDistance = s.world.world ? s.world.world->store.viewDistance : 2;
  const uint8_t km = s.app.settings ? s.app.settings->settings.horizonKm : 0;
  const float waterSight = s.heroStats.built ? s.heroStats.derived.equipment.stats.waterVision : 0.0f;
  const float underwaterView = s.hero.body.underwaterView + waterSight;
  // Built as if above water on purpose. The water fog goes on after the weather, so it has the
  // last word on horizon and fog range and takes its brightness from the sky the weather left.
  v.environment = ClearSkyEnvironment(v.sky, viewDistance, km, false, underwaterView);
  ComputeSkyColours(s.sky.weather, v.sky, v.environment);
  if (v.eyeUnderWater) CloseFogUnderWater(v.environment, v.sky, underwaterView);
  // The zenith was copied before the weather step, so it is copied again from the final sky.
  for (int i = 0; i < 3; ++i) v.environment.values[9 + i] = v.sky.zenith[i];
  const CarriedLight carried = HeroCarriedLight(s);
  if (carried.radius > 0.0f) {
    float* e = v.environment.values;
    const Vector3& p = s.hero.body.position;
    e[15] = p.x;
    e[16] = p.y + 1.2f;
    e[17] = p.z;
    e[18] = carried.radius;
    for (int i = 0; i < 3; ++i) e[19 + i] = carried.colour[i];
  }
}

void DrawFrameSky(SessionState& s) {
  UiBatch* batch = s.platform.sky;
  const PlatformWindow* window = s.platform.window;
  if (!batch || !window || !s.platform.device || window->width <= 0 || window->height <= 0) return;
  static const std::vector<MenuStar> kNoStars;
  Matrix4 viewProjection;
  std::copy(s.view.viewProjection, s.view.viewProjection + 16, viewProjection.m);
  batch->Reset();
  batch->scale = 1.0f;  // the sky is laid out in pixels
  DrawSkyBackdrop(*batch, s.view.sky, viewProjection, s.view.camera.Position(),
                  s.platform.stars ? *s.platform.stars : kNoStars, static_cast<float>(window->width),
                  static_cast<float>(window->height));
  s.sky.skyEvents.DrawOverlay(*batch, s.view.sky, viewProjection, s.view.camera.Position(),
                              static_cast<float>(window->width), static_cast<float>(window->height));
  FlushUiBatch(*batch, s.platform.device);
}

}  // namespace game
