// The device's figures per pass on a real context (Xvfb with Mesa's software
// renderer): draws and triangles counted per pass, GPU times read back a
// few frames later, and none at all without timer queries.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gl_window.h"
#include "render/gl/device.h"
#include "world/section_mesh.h"

namespace game {
namespace {

constexpr uint32_t kW = 64;
constexpr uint32_t kH = 48;

// A square of two triangles filling the screen under the identity camera.
SectionMesh ScreenSquare() {
  SectionMesh m;
  auto pack = [](uint32_t x, uint32_t y) { return x | (y << 6) | (4u << 18) | (3u << 21) | (5u << 23); };
  for (const auto& c : {std::pair{0u, 0u}, {1u, 0u}, {1u, 1u}, {0u, 1u}})
    m.vertices.push_back({pack(c.first, c.second), 0xF0});
  m.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  return m;
}

class PassTimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!window_.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  }

  std::unique_ptr<OpenGLRenderDevice> Make(bool noTimers) {
    auto device = std::make_unique<OpenGLRenderDevice>();
    device->ForceNoTimerQueries(noTimers);
    if (!device->Initialize(&window_.binding, kW, kH, false)) return nullptr;
    return device;
  }

  // One frame: the sky's clear, `terrainDraws` squares in the terrain
  // pass, an instanced draw of 3 in the scene pass, one quad of interface.
  static void DrawFrame(OpenGLRenderDevice& device, MeshHandle mesh, uint32_t terrainDraws) {
    const float camera[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.1f, 0, -1, -1, 0.5f, 1};
    device.BeginFrame(0.2f, 0.3f, 0.4f);
    device.SetCamera(camera, Vector3{});
    device.BeginPass(RenderPass::kTerrain);
    for (uint32_t i = 0; i < terrainDraws; ++i) device.DrawMesh(mesh, Vector3{}, 1.0f);
    device.BeginPass(RenderPass::kScene);
    const float instances[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    device.DrawMeshInstanced(mesh, instances, 3, 0.0f);
    device.BeginPass(RenderPass::kInterface);
    const UiVertex quad[4] = {{0, 0, 0.5f, 0.5f, 0xFFFFFFFFu},
                              {8, 0, 0.5f, 0.5f, 0xFFFFFFFFu},
                              {8, 8, 0.5f, 0.5f, 0xFFFFFFFFu},
                              {0, 8, 0.5f, 0.5f, 0xFFFFFFFFu}};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    device.DrawUI(quad, 4, indices, 6);
    device.EndFrame();
  }

  test::TestGlWindow window_;
};

TEST_F(PassTimersTest, TimesComeBackAfterAFewFramesAndCountsAfterOne) {
  auto device = Make(false);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->TimesPasses()) << "Mesa's software renderer has timer queries";
  const std::vector<uint8_t> atlas(16 * 16, 255);
  ASSERT_TRUE(device->UploadFontTexture(atlas.data(), 16, 16));
  SectionMesh square = ScreenSquare();
  MeshHandle mesh = device->CreateMesh(square);
  PassFigures figures;
  ASSERT_TRUE(device->GetPassFigures(figures));
  EXPECT_FALSE(figures.timed);
  EXPECT_FLOAT_EQ(device->GpuFrameMs(), -1.0f) << "nothing measured before the first frame";

  DrawFrame(*device, mesh, 5);
  ASSERT_TRUE(device->GetPassFigures(figures));
  struct Expected {
    RenderPass pass;
    uint32_t draws;
    uint64_t triangles;
  };
  const Expected expected[] = {{RenderPass::kSky, 0, 0},       {RenderPass::kTerrain, 5, 5 * 4},
                               {RenderPass::kScene, 1, 3 * 4}, {RenderPass::kInterface, 1, 2},
                               {RenderPass::kShadow, 0, 0},    {RenderPass::kResolve, 0, 0}};
  for (const Expected& e : expected) {
    const FrameStats& s = figures.stats[static_cast<uint32_t>(e.pass)];
    EXPECT_EQ(TotalDraws(s), e.draws) << kRenderPassNames[static_cast<uint32_t>(e.pass)];
    EXPECT_EQ(s.triangles, e.triangles) << kRenderPassNames[static_cast<uint32_t>(e.pass)];
  }
  EXPECT_EQ(figures.stats[static_cast<uint32_t>(RenderPass::kScene)].instances, 3u);

  // The results are read without waiting: within a few frames they are in.
  uint32_t frames = 1;
  while (!figures.timed && frames < 40) {
    DrawFrame(*device, mesh, 5);
    ++frames;
    ASSERT_TRUE(device->GetPassFigures(figures));
  }
  ASSERT_TRUE(figures.timed) << "no GPU times after " << frames << " frames";
  EXPECT_LE(frames, 6u);
  float sum = 0.0f;
  for (uint32_t p = 0; p < kRenderPassCount; ++p) {
    EXPECT_GE(figures.gpuMs[p], 0.0f) << kRenderPassNames[p];
    sum += figures.gpuMs[p];
  }
  EXPECT_GT(figures.gpuMs[static_cast<uint32_t>(RenderPass::kTerrain)], 0.0f);
  EXPECT_EQ(figures.gpuMs[static_cast<uint32_t>(RenderPass::kShadow)], 0.0f) << "no shadow pass was drawn";
  EXPECT_FLOAT_EQ(device->GpuFrameMs(), sum);
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(mesh);
}

TEST_F(PassTimersTest, TheResolveIsItsOwnPassAndTheDrawingPassGoesOn) {
  auto device = Make(false);
  ASSERT_NE(device, nullptr);
  device->SetRenderScale(0.5f);
  ASSERT_TRUE(device->HasCanvas());
  const std::vector<uint8_t> atlas(16 * 16, 255);
  ASSERT_TRUE(device->UploadFontTexture(atlas.data(), 16, 16));
  SectionMesh square = ScreenSquare();
  MeshHandle mesh = device->CreateMesh(square);
  PassFigures figures;
  for (int frame = 0; frame < 40 && !figures.timed; ++frame) {
    DrawFrame(*device, mesh, 2);
    ASSERT_TRUE(device->GetPassFigures(figures));
  }
  ASSERT_TRUE(figures.timed);
  // The canvas is copied out when the interface starts drawing; the quad
  // after it still counts for the interface.
  EXPECT_EQ(TotalDraws(figures.stats[static_cast<uint32_t>(RenderPass::kResolve)]), 0u);
  EXPECT_EQ(TotalDraws(figures.stats[static_cast<uint32_t>(RenderPass::kInterface)]), 1u);
  EXPECT_GE(figures.gpuMs[static_cast<uint32_t>(RenderPass::kResolve)], 0.0f);
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(mesh);
}

// The measuring runs can make every pass wait for the GL and read the clock:
// the figures are there after the first frame, with no queries at all.
TEST_F(PassTimersTest, WaitingForEachPassTimesItOnTheClock) {
  setenv("GLIMMERHOLT_PASS_FINISH", "1", 1);
  auto device = Make(false);
  unsetenv("GLIMMERHOLT_PASS_FINISH");
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->TimesPasses()) << "no queries in this mode";
  SectionMesh square = ScreenSquare();
  MeshHandle mesh = device->CreateMesh(square);
  DrawFrame(*device, mesh, 50);
  PassFigures figures;
  ASSERT_TRUE(device->GetPassFigures(figures));
  ASSERT_TRUE(figures.timed);
  EXPECT_GT(figures.gpuMs[static_cast<uint32_t>(RenderPass::kTerrain)], 0.0f);
  EXPECT_EQ(figures.gpuMs[static_cast<uint32_t>(RenderPass::kShadow)], 0.0f);
  EXPECT_EQ(TotalDraws(figures.stats[static_cast<uint32_t>(RenderPass::kTerrain)]), 50u);
  // Fifty squares over the whole 64 x 48 screen, each pixel passing the
  // depth test: at least one fragment a pixel each time.
  EXPECT_GE(figures.fragments[static_cast<uint32_t>(RenderPass::kTerrain)], 50 * kW * kH);
  EXPECT_EQ(figures.fragments[static_cast<uint32_t>(RenderPass::kShadow)], 0);
  EXPECT_GE(figures.fragments[static_cast<uint32_t>(RenderPass::kScene)], 3 * kW * kH) << "three instances";
  EXPECT_GT(device->GpuFrameMs(), 0.0f);
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(mesh);
}

TEST_F(PassTimersTest, WithoutTimerQueriesOnlyTheCountsAreKept) {
  auto device = Make(true);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->TimesPasses());
  SectionMesh square = ScreenSquare();
  MeshHandle mesh = device->CreateMesh(square);
  PassFigures figures;
  for (int frame = 0; frame < 10; ++frame) DrawFrame(*device, mesh, 4);
  ASSERT_TRUE(device->GetPassFigures(figures));
  EXPECT_FALSE(figures.timed);
  for (uint32_t p = 0; p < kRenderPassCount; ++p) {
    EXPECT_LT(figures.gpuMs[p], 0.0f) << kRenderPassNames[p];
    EXPECT_EQ(figures.fragments[p], -1) << "counted only when each pass waits";
  }
  EXPECT_FLOAT_EQ(device->GpuFrameMs(), -1.0f);
  EXPECT_EQ(TotalDraws(figures.stats[static_cast<uint32_t>(RenderPass::kTerrain)]), 4u);
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(mesh);
}

}  // namespace
}  // namespace game
