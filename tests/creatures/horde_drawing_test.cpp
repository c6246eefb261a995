// Horde units on the real GL device under Xvfb: a unit of every shipped
// troop type in rows before the eye. A unit never posed is not drawn by the
// shadow pass; the main pass poses and draws every one of them, far ones
// too, without a GL error.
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

TEST(HordeDrawingOnDevice, EveryTroopIsPosedOnItsFirstFrameAndDrawn) {
  constexpr uint32_t kW = 320, kH = 240;
  test::ShippedOnDevice shipped;
  if (!shipped.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice& device = shipped.device;
  ModelRegistry& models = shipped.models;
  const std::vector<CreatureType>& types = shipped.defs.creatureTypes;

  // Every faction troop, the far half beyond the animation distance.
  CreatureSystem cs;
  cs.types = &types;
  HordeSystem& hs = cs.hordes;
  hs.animDistance = 12.0f;
  uint32_t placed = 0;
  for (size_t t = 0; t < types.size(); ++t) {
    if (types[t].factionId.empty() || types[t].factionRole == static_cast<uint8_t>(FactionRole::Villager)) continue;
    HordeUnit u;
    u.typeIndex = static_cast<int32_t>(t);
    u.removed = 0;
    u.id = static_cast<int32_t>(0x80000000u | placed);
    u.width = types[t].width;
    u.height = types[t].height;
    u.yaw = 3.14159f;
    const float x = static_cast<float>(placed % 8) * 2.5f - 8.75f;
    const float z = 6.0f + static_cast<float>(placed / 8) * 8.0f;
    u.position = Vector3{x, 64.0f, z};
    u.attackStarted = placed % 2;
    hs.units.push_back(u);
    ++placed;
  }
  hs.liveUnits = placed;
  ASSERT_GE(placed, 17u);

  FrameEnvironment e;
  float* v = e.values;
  const float sky[3] = {0.53f, 0.72f, 0.95f};
  for (int i = 0; i < 3; ++i) v[3 + i] = 1.0f, v[6 + i] = sky[i], v[9 + i] = sky[i];
  v[1] = 1.0f, v[12] = 0.5f, v[13] = 100.0f, v[14] = 200.0f;
  const Vector3 eye{0.0f, 68.0f, -4.0f};
  float vp[16];
  MakeViewProjection(vp, eye, Vector3{0.0f, -0.3f, 1.0f}, 70.0f, static_cast<float>(kW) / kH, 0.1f, 200.0f);

  auto frame = [&](size_t& notSky) {
    device.SetEnvironment(e);
    device.SetCamera(vp, eye);
    DrawCreatures(cs, device, models, types, vp, eye, true, 0.0f);
    device.BeginFrame(sky[0], sky[1], sky[2]);
    DrawCreatures(cs, device, models, types, vp, eye, false, 1.0f / 60.0f);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device.ReadPixels(px, w, h));
    device.EndFrame();
    notSky = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      notSky += std::abs(px[i + 2] - 135) + std::abs(px[i + 1] - 184) + std::abs(px[i] - 242) > 30 ? 1 : 0;
  };
  size_t figures = 0;
  frame(figures);
  EXPECT_EQ(hs.shadowDrawnUnits, 0u);  // nothing posed before this frame
  EXPECT_EQ(hs.drawFrame, 1u);
  EXPECT_EQ(hs.drawnUnits, placed);
  for (const HordeUnit& u : hs.units) {
    EXPECT_TRUE(u.anim.initialised) << types[static_cast<size_t>(u.typeIndex)].id;
    EXPECT_EQ(u.attackStarted, 0);
    EXPECT_EQ(u.animTime, 0.0f);
  }
  EXPECT_EQ(device.TakeGlError(), 0u);
  EXPECT_GT(figures, static_cast<size_t>(kW * kH / 50)) << "the rows of troops should cover some of the picture";

  // The next frame the shadow pass has poses to draw; far units gather
  // their time until their turn.
  frame(figures);
  EXPECT_GT(hs.shadowDrawnUnits, 0u);
  EXPECT_EQ(hs.drawnUnits, placed);
  bool gathering = false;
  for (const HordeUnit& u : hs.units) gathering = gathering || u.animTime > 0.0f;
  EXPECT_TRUE(gathering);
  EXPECT_EQ(device.TakeGlError(), 0u);
}

}  // namespace
