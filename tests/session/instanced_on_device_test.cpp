// Items on the ground, a flock of fauna, a fish school and warm-air wisps
// drawn by the real OpenGL device under Xvfb at noon: no GL error, and the
// items show where they lie. The picture stays in the build folder
// (instanced_life.bmp) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/screenshot.h"
#include "hand_fixture.h"
#include "render/camera.h"
#include "session/draw/frame_sky.h"
#include "session/draw/instanced_life.h"
#include "session/start/session_start.h"
#include "session/world/life_step.h"
// Last: the window's X11 headers define names such as True.
#include "render/gl/device.h"
#include "render/gl_window.h"

namespace {

using namespace game;
using game::test::HandRig;

// Share of the pixels in a rectangle (shares of the picture) whose colour
// is far from the clear colour.
double NotClear(const std::vector<uint8_t>& px, uint32_t w, uint32_t h, double x0, double y0, double x1, double y1,
                const float clear[3]) {
  int hits = 0, all = 0;
  for (uint32_t y = static_cast<uint32_t>(y0 * h); y < static_cast<uint32_t>(y1 * h); ++y)
    for (uint32_t x = static_cast<uint32_t>(x0 * w); x < static_cast<uint32_t>(x1 * w); ++x, ++all) {
      const uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;  // blue, green, red
      const int d = std::abs(p[2] - static_cast<int>(clear[0] * 255)) +
                    std::abs(p[1] - static_cast<int>(clear[1] * 255)) +
                    std::abs(p[0] - static_cast<int>(clear[2] * 255));
      hits += d > 30 ? 1 : 0;
    }
  return all > 0 ? static_cast<double>(hits) / all : 0;
}

TEST(InstancedOnDevice, GroundItemsFaunaFishAndWispsWithoutAGlError) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  test::TestGlWindow window;
  constexpr uint32_t kW = 320, kH = 240;
  if (!window.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice device;
  ASSERT_TRUE(device.Initialize(&window.binding, kW, kH, false));
  {
    HandRig rig;
    SessionState& s = rig.S();
    s.platform.device = &device;
    BuildSessionMeshes(s);
    s.debris.debris.BuildMeshes(&device);
    StartLife(s);

    // A row of planks on the grass in the middle of the view.
    const uint16_t plank = rig.AddItem("plank");
    rig.Items().items[plank].color = block::kPlanks;
    for (int i = 0; i < 5; ++i)
      SpawnItemDrop(s.groundItems, Vector3{14.6f + 0.6f * static_cast<float>(i), 65.0f, 22.5f}, plank);
    // Three birds overhead, a school of fish and wisps to the side.
    AmbientLife& fauna = s.life.fauna;
    fauna.groups.resize(1);
    fauna.groups[0].kind = 1;  // gulls
    fauna.groups[0].memberCount = 3;
    fauna.members.resize(3);
    for (int i = 0; i < 3; ++i) {
      fauna.members[i].position = Vector3{15.0f + static_cast<float>(i), 67.5f, 22.0f};
      fauna.members[i].scale = 0.05f;
    }
    s.life.fish.schools.resize(1);
    s.life.fish.schools[0].fishCount = 4;
    s.life.fish.fish.resize(4);
    for (int i = 0; i < 4; ++i) {
      s.life.fish.fish[i].position = Vector3{18.0f, 65.6f + 0.4f * static_cast<float>(i), 21.0f};
      s.life.fish.fish[i].scale = 0.075f;
    }
    ThermalSource fire;
    fire.block = block::kCampfire;
    s.life.thermalRules.sources = {fire};
    rig.W().EditBlock(12, 65, 20, block::kCampfire, rig.device);
    for (int i = 0; i < 120; ++i) StepThermalGrid(s);
    ASSERT_FALSE(s.life.thermals.particles.empty());

    SkyColours sky;
    SkyColorsAt(sky, 12.0f);
    device.SetEnvironment(ClearSkyEnvironment(sky, 3, 0, false, 10.0f));
    const Vector3 eye{16.5f, 66.6f, 16.5f};
    s.view.camera.SetPosition(eye);
    float vp[16];
    MakeViewProjection(vp, eye, Vector3{0.0f, -1.3f, 6.0f}, 70.0f, static_cast<float>(kW) / kH, 0.1f, 200.0f);
    device.SetCamera(vp, eye);
    const float clear[3] = {0.1f, 0.1f, 0.1f};
    device.BeginFrame(clear[0], clear[1], clear[2]);
    DrawAmbientLife(s);
    DrawThermalWisps(s);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device.ReadPixels(px, w, h));
    device.EndFrame();
    EXPECT_EQ(device.TakeGlError(), 0u);
    ASSERT_EQ(w, kW);
    const std::vector<uint8_t> bmp = BuildScreenshotBmp(px, w, h);
    EXPECT_TRUE(WriteFileBytes(Utf8ToWide(std::string(GH_BINARY_DIR) + "/instanced_life.bmp"), bmp.data(), bmp.size(),
                               false, true, nullptr));
    // Nothing but these small things is drawn: the planks lie in the middle
    // of the view.
    EXPECT_GT(NotClear(px, w, h, 0.3, 0.35, 0.7, 0.65, clear), 0.01);
    EXPECT_GT(NotClear(px, w, h, 0.0, 0.0, 1.0, 1.0, clear), 0.008);

    ReleaseLife(s);
    ReleaseSessionMeshes(s);
    s.debris.debris.ReleaseMeshes(&device);
    EXPECT_EQ(device.TakeGlError(), 0u);
  }
  device.Shutdown();
}

}  // namespace
