// Every spell drawn on the real GL device under Xvfb: each cast in a small
// world among creatures, followed for a tenth of a second, and its boxes drawn with no
// GL error and something other than sky where it stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "creatures/creature_system.h"
#include "creatures/test_world.h"
#include "effects/effects_system.h"
#include "render/camera.h"
#include "render/gl/device.h"
#include "render/gl_window.h"

namespace {

using namespace game;

// One window, device and world serve the whole loop, while each pass builds its own creatures and
// effects system, so the draw count and pixels checked belong to a single spell. A pass spawns the
// effect, steps it, draws it over a sky-coloured frame, reads the pixels back and returns its
// meshes to the device. Without a display the test is skipped rather than failed.
TEST(EffectsOnDevice, EverySpellIsDrawnWithoutAGlError) {
  // The final 0 keeps a value already set in the environment. This has to come before the window
  // opens, since the GL driver reads it while loading.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  test::TestGlWindow window;
  constexpr uint32_t kW = 320, kH = 240;
  if (!window.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice device;
  ASSERT_TRUE(device.Initialize(&window.binding, kW, kH, false));
  auto world = creature_test::MakeWorld({}, 1);
  std::vector<CreatureType> types(1);
  types[0].width = 0.8f;
  types[0].height = 1.0f;
  FrameEnvironment e;
  float* v = e.values;
  const float sky[3] = {0.53f, 0.72f, 0.95f};
  for (int i = 0; i < 3; ++i) v[3 + i] = 1.0f, v[6 + i] = sky[i], v[9 + i] = sky[i];
  v[1] = 1.0f, v[12] = 0.5f, v[13] = 100.0f, v[14] = 200.0f;
  const Vector3 eye{0.5f, 72.0f, -6.0f};
  float vp[16];
  MakeViewProjection(vp, eye, Vector3{0.0f, -0.35f, 1.0f}, 60.0f, static_cast<float>(kW) / kH, 0.1f, 200.0f);

  for (int k = 1; k <= 23; ++k) {
    const uint8_t kind = static_cast<uint8_t>(k);
    CreatureSystem creatures;
    creatures.types = &types;
    for (int i = 0; i < 3; ++i) {
      Creature& c = creatures.creatures[creatures.AppendCreature()];
      c.active = 1;
      c.id = static_cast<int32_t>(creatures.nextId++);
      // The row stands at x 0.5, 1.7 and 2.9; the aimed spells end at the first creature, the area
      // spells start between the first two.
      c.body.position = Vector3{0.5f + 1.2f * static_cast<float>(i), 65.0f, 10.5f};
    }
    EffectsSystem fx;
    fx.Init(&device);
    if (IsAreaSpell(kind))
      fx.SpawnEmitterEffect(kind, world.get(), Vector3{1.5f, 65.0f, 10.5f}, Vector3{0, 0, 1}, 1.0f);
    else
      fx.SpawnEffect(kind, Vector3{0.5f, 65.5f, 0.5f}, Vector3{0.5f, 65.5f, 10.5f}, &creatures, 40.0f, 0.0f);
    for (int step = 0; step < 6; ++step) fx.Update(*world, &device, nullptr, creatures);
    device.SetEnvironment(e);
    device.SetCamera(vp, eye);
    device.BeginFrame(sky[0], sky[1], sky[2]);
    fx.BuildDrawLists(&device);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device.ReadPixels(px, w, h));
    device.EndFrame();
    EXPECT_EQ(device.TakeGlError(), 0u) << k;
    EXPECT_GT(fx.drawCalls, 0u) << k;
    EXPECT_LE(fx.drawCalls, 19u) << k;
    size_t notSky = 0;
    // Bytes come as blue, green, red, alpha. The sky is 0.53, 0.72, 0.95 times 255, about 135,
    // 184, 242; a pixel counts once its three differences add up to more than 30, so rounding does
    // not.
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      notSky += std::abs(px[i + 2] - 135) + std::abs(px[i + 1] - 184) + std::abs(px[i] - 242) > 30 ? 1 : 0;
    EXPECT_GT(notSky, 0u) << k;
    fx.ReleaseMeshes(&device);
  }
  device.Shutdown();
}

}  // namespace
