#include "session/draw/render_frame.h"

#include <algorithm>
#include <cmath>

#include "app/settings.h"
#include "app/ui/batch.h"
#include "app/window.h"
#include "core/vector_math.h"
#include "render/graphics_settings.h"
#include "render/ui_flush.h"
#include "session/draw/far_terrain.h"
#include "session/draw/frame_lights.h"
#include "session/draw/frame_sky.h"
#include "session/draw/labels.h"
#include "session/draw/glows.h"
#include "session/draw/scene_passes.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/world/weather_step.h"
#include "world/blocks.h"
#include "session/frame/frame_pacing.h"

namespace game {

namespace {

void DrawShadows(SessionState& s, IRenderDevice& device) {
  const bool wanted = s.app.settings && s.app.settings->settings.graphicsEffects[8];
  const Vector3& light = s.view.sky.lightDirection;
  if (!wanted || !(light.y > 0.02f)) return;
  float lightMatrix[16];
  SunLightMatrix(lightMatrix, light, s.view.camera.Position());
  device.BeginPass(RenderPass::kShadow);
  device.BeginShadowPass(lightMatrix, 120.0f);
  TerrainPass& shadow = s.world.shadowPass;
  const TerrainPass& main = s.world.terrainPass;
  shadow.caveCulling = main.caveCulling;
  shadow.occlusionCulling = 0;  // the ground hides nothing from the sun's square view
  shadow.queryCulling = 0;      // nor do the eye's tests
  shadow.farLife = main.farLife;
  shadow.plantDensity = main.plantDensity;
  shadow.plantDistance = main.plantDistance;
  shadow.faceCulling = 0;  // the sun sees the faces the eye does not
  DrawTerrain(*s.world.world, &device, lightMatrix, s.view.camera.Position(), shadow);
  DrawShadowCasters(s);
  device.EndShadowPass();
}

}  // namespace

void SunLightMatrix(float m[16], const Vector3& lightDirection, const Vector3& c) {
  const Vector3 f = Normalize(lightDirection * -1.0f);
  const Vector3 u = std::fabs(f.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
  const Vector3 r = Normalize(Cross(u, f));
  const Vector3 up = Cross(f, r);
  constexpr float kTexel = 240.0f / 4096.0f;
  const float sx = std::floor(Dot(r, c) / kTexel) * kTexel;
  const float sy = std::floor(Dot(up, c) / kTexel) * kTexel;
  const float columns[4][4] = {{r.x / 120.0f, up.x / 120.0f, f.x / 320.0f, 0.0f},
                               {r.y / 120.0f, up.y / 120.0f, f.y / 320.0f, 0.0f},
                               {r.z / 120.0f, up.z / 120.0f, f.z / 320.0f, 0.0f},
                               {-sx / 120.0f, -sy / 120.0f, -(Dot(f, c) - 160.0f) / 320.0f, 1.0f}};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) m[col * 4 + row] = columns[col][row];
}

void RenderWorld(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  if (!device || !s.world.world) return;
  const int64_t start = s.platform.nowNs();
  World& world = *s.world.world;
  const FrameEnvironment& environment = s.view.environment;
  device->SetEnvironment(environment);  // 1
  // The world's own scale, back after a loading screen drew at the
  // window's (the device does nothing while it stays the same).
  static const UserSettings kDefaults;
  device->SetRenderScale(SceneRenderScale(s.app.settings ? s.app.settings->settings : kDefaults));
  SetFrameLights(s);
  if (s.view.eyeUnderWater) {
    device->BeginFrame(environment.values[6], environment.values[7], environment.values[8]);  // 2
  } else {
    const float* horizon = s.view.sky.horizon;
    device->BeginFrame(horizon[0], horizon[1], horizon[2]);  // 2
    DrawShadows(s, *device);                                 // 3
  }
  device->BeginPass(RenderPass::kFarTerrain);
  DrawFarTerrain(s);  // 4
  device->BeginPass(RenderPass::kTerrain);
  DrawTerrain(world, device, s.view.viewProjection, s.view.camera.Position(), s.world.terrainPass);  // 5
  s.stats.terrainMs = MsSince(s, start);
  if (!s.view.eyeUnderWater) {
    // The sky behind the land, painted only where no land is: the same
    // picture as painting it first, without the pixels the land covers.
    device->BeginPass(RenderPass::kSky);
    device->SetUiBehindScene(true);
    DrawFrameSky(s);  // 2a
    device->SetUiBehindScene(false);
  }
  TakeAnimationStep(s);
  device->BeginPass(RenderPass::kScene);
  DrawSceneObjects(s);  // 5 to 12: block models, characters, vehicles, effects
  device->BeginPass(RenderPass::kWeather);
  DrawWeatherAndClouds(s);
  device->BeginPass(RenderPass::kHands);
  DrawFirstPersonHands(s);
  device->BeginPass(RenderPass::kGlows);
  DrawGlows(s);  // 13
}

void TakeAnimationStep(SessionState& s) {
  float& hitstop = s.combat.hitstopTimer;
  s.time.animDt = s.time.simDtF;
  if (hitstop > 0.0f) {
    s.time.animDt = 0.0f;
    hitstop = std::max(0.0f, hitstop - s.time.frameDtF);
  }
}

void DrawHud(SessionState& s) {
  // The floating numbers age with the HUD's frame time even when nothing
  // draws them, so a session without a screen piles none up.
  AgeDamageNumbers(s.combat.damageNumbers, s.time.frameDtF);
  PlatformWindow* window = s.platform.window;
  UiBatch* batch = s.platform.hud;
  if (!window || !batch) return;
  DrawSessionHud(s, *batch);
}

void FlushInterface(SessionState& s) {
  if (s.platform.device) s.platform.device->BeginPass(RenderPass::kInterface);
  if (s.platform.hud && s.platform.device) FlushUiBatch(*s.platform.hud, s.platform.device);
  if (s.platform.hud) s.platform.hud->Reset();
}

}  // namespace game
