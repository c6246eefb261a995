// The shipped creatures on the real GL device under Xvfb: every shipped type
// posed in a row before the eye, the shadow pass and the main pass drawn,
// then one killed so that its body breaks into flying parts; no GL error,
// and the figures cover part of the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "creatures/creature_drawing.h"
#include "creatures/creature_system.h"
#include "render/camera.h"
#include "shipped_on_device.h"

namespace {

using namespace game;

TEST(CreatureDrawingOnDevice, EveryShippedTypeIsDrawnWithoutAGlError) {
  constexpr uint32_t kW = 320, kH = 240;
  test::ShippedOnDevice shipped;
  if (!shipped.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice& device = shipped.device;
  ModelRegistry& models = shipped.models;
  const std::vector<CreatureType>& types = shipped.defs.creatureTypes;
  ASSERT_FALSE(types.empty());

  CreatureSystem cs;
  cs.types = &types;
  const size_t n = types.size();
  for (size_t i = 0; i < n; ++i) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.id = static_cast<int32_t>(cs.nextId++);
    c.typeIndex = static_cast<uint16_t>(i);
    c.active = 1;
    const float x = static_cast<float>(i % 10) * 3.0f - 13.5f;
    const float z = 10.0f + static_cast<float>(i / 10) * 4.0f;
    c.body.position = c.previousPosition = {x, 64, z};
    SetBodyFromType(c, types[i]);
    c.stats = ScaleCreatureStats(1, 0, cs.Rules(), 30, 0, 5, 0);
  }

  FrameEnvironment e;
  float* v = e.values;
  const float sky[3] = {0.53f, 0.72f, 0.95f};
  for (int i = 0; i < 3; ++i) v[3 + i] = 1.0f, v[6 + i] = sky[i], v[9 + i] = sky[i];
  v[1] = 1.0f, v[12] = 0.5f, v[13] = 100.0f, v[14] = 200.0f;
  const Vector3 eye{0.0f, 68.0f, -4.0f};
  float vp[16];
  MakeViewProjection(vp, eye, Vector3{0.0f, -0.3f, 1.0f}, 70.0f, static_cast<float>(kW) / kH, 0.1f, 200.0f);

  auto frame = [&](float dt, size_t& notSky) {
    device.SetEnvironment(e);
    device.SetCamera(vp, eye);
    DrawCreatures(cs, device, models, types, vp, eye, true, 0.0f);
    device.BeginFrame(sky[0], sky[1], sky[2]);
    DrawCreatures(cs, device, models, types, vp, eye, false, dt);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device.ReadPixels(px, w, h));
    device.EndFrame();
    notSky = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      notSky += std::abs(px[i + 2] - 135) + std::abs(px[i + 1] - 184) + std::abs(px[i] - 242) > 30 ? 1 : 0;
  };
  size_t figures = 0;
  frame(1.0f / 60.0f, figures);
  EXPECT_EQ(device.TakeGlError(), 0u);
  EXPECT_GT(figures, static_cast<size_t>(kW * kH / 50)) << "the row of figures should cover some of the picture";

  // A kill: the next main pass breaks the body into parts that fly.
  uint32_t random = 7;
  HitContext hit;
  hit.creatures = &cs;
  hit.types = &types;
  hit.random = &random;
  ASSERT_TRUE(
      HitCreature(hit, static_cast<uint32_t>(cs.creatures[0].id), 1e6f, 1, DamageKind::Physical, {0, 0, 1}).killed);
  size_t after = 0;
  frame(1.0f / 60.0f, after);
  frame(1.0f / 60.0f, after);
  EXPECT_FALSE(cs.fragments.empty());
  EXPECT_EQ(device.TakeGlError(), 0u);
}

}  // namespace
