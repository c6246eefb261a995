// The OpenGL device on a real context (Xvfb with Mesa's software renderer in
// CI). Canvases stay small so the software rasteriser keeps the tests quick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gl_window.h"
#include "render/block_palette.h"
#include "render/camera.h"
#include "render/first_run_preset.h"
#include "render/gl/device.h"
#include "world/section_mesh.h"

namespace game {
namespace {

constexpr uint32_t kW = 64;
constexpr uint32_t kH = 48;

uint32_t Pack(uint32_t x, uint32_t y, uint32_t z, uint32_t normal, uint32_t colour) {
  return x | (y << 6) | (z << 12) | (normal << 18) | (3u << 21) | (colour << 23);
}

// A square in the z = 0 plane from (0, 0) to (n, n), wound both ways so no
// culling setting hides it.
SectionMesh Square(uint32_t n, uint32_t colour) {
  SectionMesh m;
  const uint32_t corners[4][2] = {{0, 0}, {n, 0}, {n, n}, {0, n}};
  for (const auto& c : corners) m.vertices.push_back({Pack(c[0], c[1], 0, 4, colour), 0xF0});
  m.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  return m;
}

// World x, y from 0 to 4 fill the screen; z = 0 lands at depth 0.5.
void ScreenCamera(float vp[16]) {
  const float m[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.1f, 0, -1.0f, -1.0f, 0.5f, 1.0f};
  std::memcpy(vp, m, sizeof m);
}

// A fully covered atlas: every UI texel has coverage 255.
std::vector<uint8_t> FullAtlas() { return std::vector<uint8_t>(16 * 16, 255); }

void Quad(std::vector<UiVertex>& v, std::vector<uint32_t>& idx, float x0, float y0, float x1, float y1, uint32_t rgba) {
  const auto base = static_cast<uint32_t>(v.size());
  v.push_back({x0, y0, 0.5f, 0.5f, rgba});
  v.push_back({x1, y0, 0.5f, 0.5f, rgba});
  v.push_back({x1, y1, 0.5f, 0.5f, rgba});
  v.push_back({x0, y1, 0.5f, 0.5f, rgba});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
}

// Three tiles side by side from x = 0, one wide and four high, in the z = 0
// plane: tile t of colour tiles[t][0] and normal code tiles[t][1], each
// wound both ways, as plain quads all in the last face group.
SectionMesh TileStrip(const uint32_t (&tiles)[3][2]) {
  SectionMesh m;
  for (uint32_t t = 0; t < 3; ++t) {
    const uint32_t corners[2][4][2] = {{{t, 0}, {t + 1, 0}, {t + 1, 4}, {t, 4}},
                                       {{t, 0}, {t, 4}, {t + 1, 4}, {t + 1, 0}}};
    for (const auto& winding : corners) {
      const auto base = static_cast<uint32_t>(m.vertices.size());
      for (const auto& c : winding) m.vertices.push_back({Pack(c[0], c[1], 0, tiles[t][1], tiles[t][0]), 0xF3});
      for (uint32_t k : kQuadCorners) m.indices.push_back(base + k);
    }
  }
  m.faces.start[kFaceDirections] = static_cast<uint32_t>(m.indices.size());
  return m;
}

class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!window_.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  }

  std::unique_ptr<OpenGLRenderDevice> Make(bool legacy = false) {
    auto device = std::make_unique<OpenGLRenderDevice>();
    device->ForceLegacyContext(legacy);
    if (!device->Initialize(&window_.binding, kW, kH, false)) return nullptr;
    return device;
  }

  // One frame of `mesh` through the screen camera, read back.
  static std::vector<uint8_t> DrawnFrame(OpenGLRenderDevice& device, MeshHandle mesh) {
    float vp[16];
    ScreenCamera(vp);
    device.BeginFrame(0, 0, 0);
    device.SetCamera(vp, Vector3{2, 2, -10});
    device.DrawMesh(mesh, Vector3{0, 0, 0}, 1.0f);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(device.ReadPixels(px, w, h));
    device.EndFrame();
    return px;
  }

  test::TestGlWindow window_;
};

TEST_F(GlDeviceTest, InitialisesOnBothContextPaths) {
  for (bool legacy : {false, true}) {
    auto device = Make(legacy);
    ASSERT_NE(device, nullptr) << (legacy ? "legacy context" : "core context");
    EXPECT_EQ(device->UsedCoreContext(), !legacy);
    EXPECT_TRUE(device->IsOpenGL());
    EXPECT_FLOAT_EQ(device->GpuFrameMs(), -1.0f);
    device->BeginFrame(0.1f, 0.2f, 0.3f);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_NEAR(px[0], 77, 2);  // blue 0.3
    EXPECT_NEAR(px[1], 51, 2);
    EXPECT_NEAR(px[2], 26, 2);
    device->EndFrame();
    device->Shutdown();
    device->Shutdown();  // twice is harmless
  }
}

TEST_F(GlDeviceTest, InitializeRefusesAMissingWindow) {
  OpenGLRenderDevice device;
  EXPECT_FALSE(device.Initialize(nullptr, kW, kH, true));
  NativeWindowHandoff noConfig{window_.binding.display, window_.binding.window, nullptr};
  EXPECT_FALSE(device.Initialize(&noConfig, kW, kH, true));
}

// Every combination of the nine switches must give linked scene programs
// (the plain and the full terrain build among them); eight slices of 64 so
// the runner can spread them over cores.
class QualitySliceTest : public GlDeviceTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(QualitySliceTest, EveryQualityCombinationCompilesAndLinks) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  testing::internal::CaptureStderr();
  const uint32_t first = GetParam() * 64;
  for (uint32_t bits = first; bits < first + 64; ++bits) {
    GraphicsQuality q;
    uint8_t* b = reinterpret_cast<uint8_t*>(&q);
    for (int i = 0; i < 9; ++i) b[i] = (bits >> i) & 1u;
    device->SetQuality(q);
    ASSERT_EQ(std::memcmp(&device->Quality(), &q, sizeof q), 0) << "combination " << bits << " fell back";
  }
  if (GetParam() == 7) {
    // Minimal shading and every water probe on top of all switches.
    device->SetMinimalShading(true);
    for (uint32_t probe = 1; probe <= 14; ++probe) device->SetWaterProbe(probe);
  }
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.find("[GL"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("no compila"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Slices, QualitySliceTest, ::testing::Range(0u, 8u));

// The plain and the full terrain program come with the quality; the
// others are built when a mesh first needs one. Every build links at all
// switches off, at the defaults and at all on.
TEST_F(GlDeviceTest, TerrainShadingsAreBuiltWhenAMeshNeedsThem) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(device->BuiltTerrainShadings(), 2u);
  device->BeginFrame(0, 0, 0);
  float vp[16];
  ScreenCamera(vp);
  device->SetCamera(vp, Vector3{2, 2, -10});
  // Colour 8 on faces of normal code 4 is water seen from the side: plain,
  // and as the frame has no carried or point light, the plain build
  // without them.
  MeshHandle side = device->CreateMesh(Square(2, 8));
  device->DrawMesh(side, Vector3{0, 0, 0}, 1.0f);
  EXPECT_EQ(device->BuiltTerrainShadings(), 3u);
  // An ore colour needs the ore build.
  MeshHandle ore = device->CreateMesh(Square(2, 96));
  device->DrawMesh(ore, Vector3{0, 0, 0}, 1.0f);
  EXPECT_EQ(device->BuiltTerrainShadings(), 4u);
  EXPECT_EQ(device->TakeShadingDraws()[kShadingOre], 1u);
  device->EndFrame();
  device->DestroyMesh(side);
  device->DestroyMesh(ore);
  for (const uint8_t all : {0, 1}) {
    GraphicsQuality q;
    uint8_t* switches = reinterpret_cast<uint8_t*>(&q);
    for (int i = 0; i < 9; ++i) switches[i] = all;
    device->SetQuality(q);
    EXPECT_EQ(device->BuiltTerrainShadings(), 2u);
    EXPECT_TRUE(device->BuildEveryTerrainShading()) << int(all);
    EXPECT_GE(device->BuiltTerrainShadings(), static_cast<uint32_t>(kTerrainShadings));
  }
  device->SetQuality(GraphicsQuality{});
  EXPECT_TRUE(device->BuildEveryTerrainShading());
  EXPECT_EQ(device->TakeGlError(), 0u);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.find("[GL"), std::string::npos) << errors;
}

TEST_F(GlDeviceTest, OptionSettersRebuildOnlyOnChange) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  const uint32_t builds = device->ProgramBuilds();
  device->SetWaterProbe(3);
  device->SetWaterProbe(3);
  EXPECT_EQ(device->ProgramBuilds(), builds + 1);
  GraphicsQuality q = device->Quality();
  q.farLife = 1;
  q.horizonKm = 3;
  device->SetQuality(q);
  EXPECT_EQ(device->ProgramBuilds(), builds + 1);
  q.msaa = 4;
  device->SetQuality(q);
  EXPECT_EQ(device->ProgramBuilds(), builds + 1);
  EXPECT_TRUE(device->HasCanvas());
}

// Known colours in the four corners come back in the right rows and byte
// order: top-down rows, blue-green-red-255 pixels.
TEST_F(GlDeviceTest, ReadBackGivesTopDownBgraRows) {
  struct Case {
    uint8_t msaa;
    float scale;
  };
  const Case cases[] = {{0, 1.0f}, {2, 1.0f}, {4, 1.0f}, {8, 1.0f}, {0, 0.75f}, {4, 0.5f}};
  auto device = Make();
  ASSERT_NE(device, nullptr);
  const std::vector<uint8_t> atlas = FullAtlas();
  ASSERT_TRUE(device->UploadFontTexture(atlas.data(), 16, 16));
  for (const Case& c : cases) {
    GraphicsQuality q = device->Quality();
    q.msaa = c.msaa;
    device->SetQuality(q);
    device->SetRenderScale(c.scale);
    if (c.scale < 0.999f) {
      EXPECT_TRUE(device->HasCanvas());
      EXPECT_EQ(device->CanvasSamples(), 1u);
      EXPECT_EQ(device->CanvasWidth(), static_cast<uint32_t>(kW * c.scale + 0.5f));
    } else if (c.msaa >= 2) {
      EXPECT_TRUE(device->HasCanvas()) << "msaa " << int(c.msaa);
      EXPECT_GE(device->CanvasSamples(), 2u);
    } else {
      EXPECT_FALSE(device->HasCanvas());
    }
    device->BeginFrame(0, 0, 0);
    // A scene draw first, so the interface lands over the resolved canvas.
    float vp[16];
    ScreenCamera(vp);
    device->SetCamera(vp, Vector3{2, 2, -10});
    SectionMesh square = Square(2, 3);
    MeshHandle mesh = device->CreateMesh(square);
    device->DrawMesh(mesh, Vector3{0, 0, 0}, 1.0f);
    std::vector<UiVertex> v;
    std::vector<uint32_t> idx;
    Quad(v, idx, 0, 0, 8, 8, 0xFF0000FFu);              // top left red
    Quad(v, idx, kW - 8, 0, kW, 8, 0xFF00FF00u);        // top right green
    Quad(v, idx, 0, kH - 8, 8, kH, 0xFFFF0000u);        // bottom left blue
    Quad(v, idx, kW - 8, kH - 8, kW, kH, 0xFFFFFFFFu);  // bottom right white
    device->DrawUI(v.data(), static_cast<uint32_t>(v.size()), idx.data(), static_cast<uint32_t>(idx.size()));
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    auto at = [&](uint32_t x, uint32_t y) { return px.data() + (y * w + x) * 4; };
    const uint8_t* tl = at(2, 2);
    const uint8_t* tr = at(kW - 3, 2);
    const uint8_t* bl = at(2, kH - 3);
    const uint8_t* br = at(kW - 3, kH - 3);
    EXPECT_EQ(std::vector<uint8_t>(tl, tl + 4), (std::vector<uint8_t>{0, 0, 255, 255}))
        << int(c.msaa) << " " << c.scale;
    EXPECT_EQ(std::vector<uint8_t>(tr, tr + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(bl, bl + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(br, br + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    // The stone square covers the lower left half of the screen, lit.
    const uint8_t* lit = at(kW / 4, kH * 3 / 4);
    EXPECT_GT(lit[0] + lit[1] + lit[2], 30) << int(c.msaa) << " " << c.scale;
    const uint8_t* dark = at(kW * 3 / 4, kH / 4);
    EXPECT_EQ(dark[0] + dark[1] + dark[2], 0);
    device->EndFrame();
    device->DestroyMesh(mesh);
  }
}

// At half the screen's size each canvas pixel lands on the screen as a
// 2 x 2 square of its own colour, so the land's edges stay sharp; at 0.75
// the canvas is filtered up and its edge blends into the background.
TEST_F(GlDeviceTest, HalfSizeCanvasLandsAsSquaresOtherScalesBlend) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  float vp[16];
  ScreenCamera(vp);
  const SectionMesh square = Square(2, 3);  // the lower left quarter, its edges mid-screen
  MeshHandle mesh = device->CreateMesh(square);
  for (const float scale : {0.5f, 0.75f}) {
    device->SetRenderScale(scale);
    ASSERT_TRUE(device->HasCanvas());
    device->BeginFrame(0, 0, 0);
    device->SetCamera(vp, Vector3{2, 2, -10});
    device->DrawMesh(mesh, Vector3{}, 1.0f);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    device->EndFrame();
    auto sum = [&](uint32_t x, uint32_t y) {
      const uint8_t* p = px.data() + (y * w + x) * 4;
      return p[0] + p[1] + p[2];
    };
    const int lit = sum(2, kH - 3);
    ASSERT_GT(lit, 30) << scale;
    uint32_t uneven = 0, between = 0;
    for (uint32_t y = 0; y + 1 < h; y += 2) {
      for (uint32_t x = 0; x + 1 < w; x += 2) {
        const int a = sum(x, y);
        if (sum(x + 1, y) != a || sum(x, y + 1) != a || sum(x + 1, y + 1) != a) ++uneven;
        for (const int s : {a, sum(x + 1, y)}) {
          if (s != 0 && s != lit) ++between;
        }
      }
    }
    if (scale == 0.5f) {
      EXPECT_EQ(uneven, 0u);
      EXPECT_EQ(between, 0u);
    } else {
      EXPECT_GT(between, 0u);
    }
  }
  device->DestroyMesh(mesh);
}

TEST_F(GlDeviceTest, RenderScaleIsClampedAndSmallChangesIgnored) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  device->SetRenderScale(0.3f);
  EXPECT_FLOAT_EQ(device->RenderScale(), 0.5f);
  device->SetRenderScale(1.4f);
  EXPECT_FLOAT_EQ(device->RenderScale(), 1.0f);
  device->SetRenderScale(0.9995f);
  EXPECT_FLOAT_EQ(device->RenderScale(), 1.0f);
  device->Resize(0, 600);
  EXPECT_EQ(device->CanvasWidth(), kW);
}

TEST_F(GlDeviceTest, MeshesDrawCountAndRelease) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->CreateMesh(SectionMesh{}).id, 0u);
  SectionMesh cube;
  for (int i = 0; i < 24; ++i) cube.vertices.push_back({Pack(i % 2, (i / 2) % 2, (i / 4) % 2, 0, 3), 0});
  for (int i = 0; i < 36; ++i) cube.indices.push_back(static_cast<uint32_t>(i % 24));
  MeshHandle a = device->CreateMesh(cube);
  MeshHandle b = device->CreateMesh(cube);
  EXPECT_EQ(a.id, 1u);
  EXPECT_EQ(b.id, 2u);
  EXPECT_EQ(a.indexCount, 36u);
  std::vector<float> instances(1000 * 4, 0.0f);
  for (int i = 0; i < 1000; ++i) instances[i * 4 + 3] = 1.0f;
  device->BeginFrame(0, 0, 0);
  device->DrawMeshInstanced(a, instances.data(), 1000, 0.0f);
  device->DrawMesh(b, Vector3{}, 1.0f);
  MeshHandle unknown{99, 0, 36};
  device->DrawMesh(unknown, Vector3{}, 1.0f);
  device->EndFrame();
  device->BeginFrame(0, 0, 0);
  const FrameStats s = device->GetFrameStats();
  EXPECT_EQ(s.instancedDrawCalls, 1u);
  EXPECT_EQ(s.instances, 1000u);
  EXPECT_EQ(s.drawCalls, 1u);
  EXPECT_EQ(s.triangles, 12000u + 12u);
  device->EndFrame();
  device->DestroyMesh(a);
  EXPECT_EQ(a.id, 0u);
  EXPECT_EQ(a.indexCount, 0u);
  device->DestroyMesh(a);
  EXPECT_EQ(device->LiveMeshCount(), 1u);
  // The one still alive is named at shutdown.
  testing::internal::CaptureStderr();
  device->Shutdown();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("1 mallas sin liberar"), std::string::npos) << err;
  EXPECT_EQ(device->LiveMeshCount(), 0u);
}

// Meshes made of plain quads (the mesher's) draw through one shared index
// buffer, grown when a larger mesh comes: a small mesh made before the
// buffer grew, the last quad of a large one and a mesh with its own
// indices all land where they should.
// With a canvas, what is drawn in depth after the interface has put the
// canvas on the screen is tested against a cleared depth, not the last
// frame's: a far square there shows where a near one stood a frame before.
TEST_F(GlDeviceTest, ScreenDepthIsClearedForTheFirstDrawAfterTheCanvas) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  device->SetRenderScale(0.5f);
  ASSERT_TRUE(device->HasCanvas());
  const std::vector<uint8_t> atlas = FullAtlas();
  ASSERT_TRUE(device->UploadFontTexture(atlas.data(), 16, 16));
  float vp[16];
  ScreenCamera(vp);
  const SectionMesh left = Square(2, 3);  // x, y 0..2: the lower left quarter
  MeshHandle scene = device->CreateMesh(left);
  std::vector<UiVertex> v;
  std::vector<uint32_t> idx;
  Quad(v, idx, 0, 0, 4, 4, 0xFF0000FFu);
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  auto litAt = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = px.data() + (y * w + x) * 4;
    return p[0] + p[1] + p[2] > 30;
  };
  // On the screen, the same square moved right: near (depth 0.3) in the
  // first frame, far (depth 0.7) in the second.
  for (const float z : {-2.0f, 2.0f}) {
    device->BeginFrame(0, 0, 0);
    device->SetCamera(vp, Vector3{2, 2, -10});
    device->DrawMesh(scene, Vector3{}, 1.0f);
    device->DrawUI(v.data(), static_cast<uint32_t>(v.size()), idx.data(), static_cast<uint32_t>(idx.size()));
    device->DrawMesh(scene, Vector3{2, 0, z}, 1.0f);
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    EXPECT_TRUE(litAt(kW / 4, kH * 3 / 4)) << z;      // the canvas's square
    EXPECT_TRUE(litAt(kW * 3 / 4, kH * 3 / 4)) << z;  // the screen's
    EXPECT_FALSE(litAt(kW * 3 / 4, kH / 4)) << z;
    device->EndFrame();
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  device->DestroyMesh(scene);
}

TEST_F(GlDeviceTest, PlainQuadMeshesShareTheirIndicesAndGrowThemTogether) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  float vp[16];
  ScreenCamera(vp);
  // A quad from (x0, y0) to (x1, y1), both windings, as plain quads.
  auto addQuad = [](SectionMesh& m, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t colour) {
    const uint32_t corners[2][4][2] = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}},
                                       {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
    for (const auto& winding : corners) {
      const auto base = static_cast<uint32_t>(m.vertices.size());
      for (const auto& c : winding) m.vertices.push_back({Pack(c[0], c[1], 0, 4, colour), 0xF0});
      for (uint32_t k : kQuadCorners) m.indices.push_back(base + k);
    }
  };
  SectionMesh left;
  addQuad(left, 0, 0, 1, 4, 3);
  ASSERT_TRUE(HasPlainQuadIndices(left));
  SectionMesh right;  // 5,000 quads, all empty but the last pair
  for (int q = 0; q < 2499; ++q) addQuad(right, 3, 0, 3, 0, 3);
  addQuad(right, 3, 0, 4, 4, 3);
  ASSERT_TRUE(HasPlainQuadIndices(right));
  SectionMesh middle = Square(4, 3);  // its own indices
  ASSERT_FALSE(HasPlainQuadIndices(middle));
  MeshHandle a = device->CreateMesh(left);
  MeshHandle b = device->CreateMesh(right);
  MeshHandle c = device->CreateMesh(middle);
  device->SetCamera(vp, Vector3{2, 2, -10});
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  auto lit = [&](float fx) {
    const uint8_t* p = px.data() + ((h / 2) * w + static_cast<uint32_t>(fx * static_cast<float>(w))) * 4;
    return p[0] + p[1] + p[2] > 30;
  };
  device->BeginFrame(0, 0, 0);
  device->DrawMesh(a, Vector3{}, 1.0f);
  device->DrawMesh(b, Vector3{}, 1.0f);
  ASSERT_TRUE(device->ReadPixels(px, w, h));
  EXPECT_TRUE(lit(0.1f));
  EXPECT_FALSE(lit(0.5f));
  EXPECT_TRUE(lit(0.9f));
  device->EndFrame();
  device->BeginFrame(0, 0, 0);
  device->DrawMesh(c, Vector3{}, 1.0f);
  ASSERT_TRUE(device->ReadPixels(px, w, h));
  EXPECT_TRUE(lit(0.5f));
  device->EndFrame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  device->DestroyMesh(a);
  device->DestroyMesh(b);
  device->DestroyMesh(c);
  EXPECT_EQ(device->LiveMeshCount(), 0u);
}

// A mesh of plain quads holding stone, a water top and ore is drawn in two
// parts, the stone by the plain program and the rest by the mesh's own:
// the picture is the one the full program draws over the whole mesh.
TEST_F(GlDeviceTest, MeshesSplitByShadingDrawTheSamePicture) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  const uint32_t tiles[3][2] = {{96, 4}, {8, 2}, {3, 4}};  // ore, water top, stone: x 0..1, 1..2, 2..3
  const SectionMesh m = TileStrip(tiles);
  ASSERT_TRUE(HasPlainQuadIndices(m));
  MeshHandle mesh = device->CreateMesh(m);
  auto frame = [&](bool fully, uint32_t& draws) {
    device->ShadeEveryMeshFully(fully);
    const std::vector<uint8_t> px = DrawnFrame(*device, mesh);
    device->BeginFrame(0, 0, 0);  // the figures of the frame before
    draws = device->GetFrameStats().drawCalls;
    device->EndFrame();
    return px;
  };
  uint32_t splitDraws = 0, wholeDraws = 0;
  const std::vector<uint8_t> split = frame(false, splitDraws);
  const std::vector<uint8_t> whole = frame(true, wholeDraws);
  device->ShadeEveryMeshFully(false);
  EXPECT_EQ(splitDraws, 2u);
  EXPECT_EQ(wholeDraws, 1u);
  size_t lit = 0;
  for (size_t i = 0; i < split.size(); ++i) lit += split[i] > 20 ? 1 : 0;
  EXPECT_GT(lit, split.size() / 4);
  EXPECT_TRUE(split == whole);
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(mesh);
}

// Boxes tested against the depth drawn so far: one behind a square is
// hidden, one in front of it and one beside it are in sight; the tests
// change neither the picture nor the depth, and a key left untested for a
// while is forgotten.
TEST_F(GlDeviceTest, BoxesAreTestedAgainstTheDepthDrawnSoFar) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->TestsOcclusionCheaply(), IsSoftwareRenderer(device->RendererName()));
  float vp[16];
  ScreenCamera(vp);
  MeshHandle square = device->CreateMesh(Square(2, 3));
  MeshHandle cover = device->CreateMesh(Square(4, 5));
  device->SetCamera(vp, Vector3{2, 2, -10});
  auto box = [](uint64_t key, float x0, float z0) {
    OcclusionBox b;
    b.key = key;
    b.min = Vector3{x0, 0.5f, z0};
    b.max = Vector3{x0 + 1.0f, 1.5f, z0 + 1.0f};
    return b;
  };
  // Behind the square (farther from the eye), in front of it, beside it.
  const OcclusionBox boxes[3] = {box(1, 0.5f, 1.0f), box(2, 0.5f, -2.0f), box(3, 2.5f, 1.0f)};
  EXPECT_EQ(device->OcclusionResult(1, false), -1);
  std::vector<uint8_t> before, after;
  uint32_t w = 0, h = 0;
  device->BeginFrame(0, 0, 0);
  device->DrawMesh(square, Vector3{}, 1.0f);
  ASSERT_TRUE(device->ReadPixels(before, w, h));
  device->TestOcclusion(boxes, 3);
  EXPECT_EQ(device->OcclusionResult(1, true), 0);
  EXPECT_EQ(device->OcclusionResult(2, true), 1);
  EXPECT_EQ(device->OcclusionResult(3, true), 1);
  ASSERT_TRUE(device->ReadPixels(after, w, h));
  EXPECT_EQ(before, after);
  // A square at the front box's depth still shows where that box was.
  device->DrawMesh(cover, Vector3{0, 0, -1.5f}, 1.0f);
  ASSERT_TRUE(device->ReadPixels(after, w, h));
  const uint8_t* middle = after.data() + ((h - 1 - h / 4) * w + w / 4) * 4;
  const uint8_t* open = after.data() + ((h / 4) * w + 3 * w / 4) * 4;
  EXPECT_EQ(std::memcmp(middle, open, 3), 0);
  EXPECT_NE(std::memcmp(middle, before.data() + ((h - 1 - h / 4) * w + w / 4) * 4, 3), 0);
  device->EndFrame();
  EXPECT_EQ(device->TakeGlError(), 0u);
  // Not tested again: forgotten after a few seconds of frames.
  for (int f = 0; f < 160; ++f) {
    device->BeginFrame(0, 0, 0);
    device->EndFrame();
  }
  EXPECT_EQ(device->OcclusionResult(1, false), -1);
  device->DestroyMesh(square);
  device->DestroyMesh(cover);
}

// Through the game's own perspective, from each of the six sides: a box
// cut in two by a wall shows its near half (its faces towards the eye are
// the ones drawn, whichever way it looks), a box wholly behind the wall is
// hidden, one wholly in front is in sight.
TEST_F(GlDeviceTest, BoxesAreSeenByTheFacesTowardsTheEyeFromEverySide) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  // A 4 by 4 wall across `axis` at 2, wound both ways.
  auto wall = [](int axis) {
    SectionMesh m;
    const uint32_t corners[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (const auto& c : corners) {
      uint32_t p[3] = {};
      p[axis] = 2;
      p[(axis + 1) % 3] = c[0];
      p[(axis + 2) % 3] = c[1];
      m.vertices.push_back({Pack(p[0], p[1], p[2], 4, 5), 0xF0});
    }
    m.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    return m;
  };
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      SCOPED_TRACE(testing::Message() << "axis " << axis << " sign " << sign);
      MeshHandle mesh = device->CreateMesh(wall(axis));
      float at[3] = {2, 2, 2};
      at[axis] -= 8.0f * sign;
      const Vector3 eye{at[0], at[1], at[2]};
      float look[3] = {0, 0, 0};
      look[axis] = sign;
      float vp[16];
      MakeViewProjection(vp, eye, Vector3{look[0], look[1], look[2]}, 40.0f, 4.0f / 3.0f, 0.1f, 100.0f);
      device->SetCamera(vp, eye);
      // Half a block either side of the wall, wholly behind, wholly before.
      const float offsets[3] = {0.0f, 1.0f, -1.0f};
      OcclusionBox boxes[3];
      for (int k = 0; k < 3; ++k) {
        float lo[3] = {1.5f, 1.5f, 1.5f};
        lo[axis] += offsets[k] * sign;
        boxes[k].key = static_cast<uint64_t>(10 * axis + (sign > 0 ? 0 : 5) + k + 1);
        boxes[k].min = Vector3{lo[0], lo[1], lo[2]};
        boxes[k].max = Vector3{lo[0] + 1.0f, lo[1] + 1.0f, lo[2] + 1.0f};
      }
      device->BeginFrame(0, 0, 0);
      device->DrawMesh(mesh, Vector3{}, 1.0f);
      device->TestOcclusion(boxes, 3);
      EXPECT_EQ(device->OcclusionResult(boxes[0].key, true), 1) << "cut by the wall";
      EXPECT_EQ(device->OcclusionResult(boxes[1].key, true), 0) << "behind the wall";
      EXPECT_EQ(device->OcclusionResult(boxes[2].key, true), 1) << "before the wall";
      device->EndFrame();
      device->DestroyMesh(mesh);
    }
  }
  EXPECT_EQ(device->TakeGlError(), 0u);
}

TEST_F(GlDeviceTest, ModelBatchRunsByMeshAndPalette) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  std::vector<uint8_t> palette(1024, 200);
  EXPECT_TRUE(device->SetModelPalette(4095, palette.data()));
  EXPECT_FALSE(device->SetModelPalette(4096, palette.data()));
  EXPECT_TRUE(device->SetModelPalette(2, palette.data()));
  EXPECT_TRUE(device->SetModelPalette(3, palette.data()));
  SectionMesh square = Square(8, 5);
  MeshHandle mesh = device->CreateMesh(square);
  const float identity[16] = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1};
  device->BeginFrame(0, 0, 0);
  device->BeginModelBatch();
  for (int i = 0; i < 3; ++i) device->DrawModel(mesh, identity, 2);
  device->DrawModel(mesh, identity, 3);
  device->DrawModel(mesh, identity, 7);  // never set: nothing
  device->EndModelBatch();
  device->DrawModel(mesh, identity, 2);
  device->EndFrame();
  device->BeginFrame(0, 0, 0);
  const FrameStats s = device->GetFrameStats();
  EXPECT_EQ(s.instancedDrawCalls, 2u);
  EXPECT_EQ(s.instances, 4u);
  EXPECT_EQ(s.drawCalls, 1u);
  device->EndFrame();
  device->DestroyMesh(mesh);
}

TEST_F(GlDeviceTest, ShadowPassWritesDepthAndRestoresTheCamera) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  float vp[16];
  ScreenCamera(vp);
  const float light[16] = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0.5f, 1};
  // Off: nothing happens.
  device->BeginFrame(0, 0, 0);
  device->BeginShadowPass(light, 120.0f);
  device->EndShadowPass();
  device->EndFrame();
  GraphicsQuality q = device->Quality();
  q.sunShadows = 1;
  device->SetQuality(q);
  SectionMesh square = Square(4, 3);
  MeshHandle mesh = device->CreateMesh(square);
  device->SetCamera(vp, Vector3{2, 2, -10});
  device->BeginFrame(0, 0, 0);
  device->BeginShadowPass(light, 120.0f);
  device->DrawMesh(mesh, Vector3{}, 1.0f);
  device->EndShadowPass();
  device->DrawMesh(mesh, Vector3{}, 1.0f);
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(device->ReadPixels(px, w, h));
  const uint8_t* mid = px.data() + ((h / 2) * w + w / 2) * 4;
  EXPECT_GT(mid[0] + mid[1] + mid[2], 30);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(device->ShadowsBroken());
  device->EndFrame();
  device->DestroyMesh(mesh);
}

// Targets exist only for what the quality draws: no scene canvas without
// antialiasing or a lower render scale, no shadow map while shadows are off,
// and turning either off lets the target go again.
TEST_F(GlDeviceTest, TargetsExistOnlyWhileTheQualityUsesThem) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  device->ForceShadowMapSize(64);
  auto boundFramebuffer = [] {
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
  };
  const float light[16] = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0.5f, 1};
  EXPECT_FALSE(device->HasCanvas());
  device->BeginFrame(0, 0, 0);
  device->BeginShadowPass(light, 120.0f);
  EXPECT_EQ(boundFramebuffer(), 0);  // shadows off: nothing bound
  device->EndShadowPass();
  device->EndFrame();
  EXPECT_FALSE(device->HasShadowMap());
  EXPECT_EQ(device->ShadowMapBuilds(), 0u);

  GraphicsQuality q = device->Quality();
  q.sunShadows = 1;
  device->SetQuality(q);
  device->BeginFrame(0, 0, 0);
  device->BeginShadowPass(light, 120.0f);
  EXPECT_NE(boundFramebuffer(), 0);
  device->EndShadowPass();
  device->EndFrame();
  EXPECT_TRUE(device->HasShadowMap());
  q.sunShadows = 0;
  device->SetQuality(q);
  EXPECT_FALSE(device->HasShadowMap());

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  q.msaa = 4;
  device->SetQuality(q);
  EXPECT_EQ(device->HasCanvas(), maxSamples >= 2);
  q.msaa = 0;
  device->SetQuality(q);
  EXPECT_FALSE(device->HasCanvas());
  device->SetRenderScale(0.5f);
  EXPECT_TRUE(device->HasCanvas());
  EXPECT_EQ(device->CanvasWidth(), kW / 2);
  device->SetRenderScale(1.0f);
  EXPECT_FALSE(device->HasCanvas());
  EXPECT_EQ(device->TakeGlError(), 0u);
}

// A shadow frame buffer the driver refuses is said once; shadows then stay
// off for the run instead of a 4096 x 4096 map being rebuilt every frame.
TEST_F(GlDeviceTest, IncompleteShadowMapIsReportedOnceAndShadowsStayOff) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  device->ForceShadowMapSize(0);  // a zero-sized depth attachment is never complete
  GraphicsQuality q = device->Quality();
  q.sunShadows = 1;
  device->SetQuality(q);
  float vp[16];
  ScreenCamera(vp);
  const float light[16] = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0.5f, 1};
  SectionMesh square = Square(4, 3);
  MeshHandle mesh = device->CreateMesh(square);
  device->SetCamera(vp, Vector3{2, 2, -10});
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 4; ++frame) {
    if (frame == 2) {
      // Switching the option off and on again does not bring the map back.
      q.sunShadows = 0;
      device->SetQuality(q);
      q.sunShadows = 1;
      device->SetQuality(q);
    }
    device->BeginFrame(0, 0, 0);
    device->BeginShadowPass(light, 120.0f);
    device->DrawMesh(mesh, Vector3{}, 1.0f);
    device->EndShadowPass();
    device->DrawMesh(mesh, Vector3{}, 1.0f);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    // The scene is still drawn with the normal camera.
    const uint8_t* mid = px.data() + ((h / 2) * w + w / 2) * 4;
    EXPECT_GT(mid[0] + mid[1] + mid[2], 30) << frame;
    device->EndFrame();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(device->ShadowsBroken());
  EXPECT_EQ(device->ShadowMapBuilds(), 1u);
  const std::string said = "framebuffer de las sombras no est";
  const size_t first = err.find(said);
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(said, first + 1), std::string::npos) << err;
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(mesh);
}

TEST_F(GlDeviceTest, UiWithoutFontOrIndicesDrawsNothing) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  std::vector<UiVertex> v;
  std::vector<uint32_t> idx;
  Quad(v, idx, 0, 0, 8, 8, 0xFFFFFFFFu);
  device->BeginFrame(0, 0, 0);
  device->DrawUI(v.data(), 4, idx.data(), 6);  // no font texture yet
  const std::vector<uint8_t> atlas = FullAtlas();
  ASSERT_TRUE(device->UploadFontTexture(atlas.data(), 16, 16));
  ASSERT_TRUE(device->UploadFontTexture(atlas.data(), 16, 16));
  device->DrawUI(v.data(), 4, idx.data(), 0);
  device->EndFrame();
  device->BeginFrame(0, 0, 0);
  EXPECT_EQ(device->GetFrameStats().drawCalls, 0u);
  device->EndFrame();
}

// Interface quads drawn behind the scene after the land show only where no
// land is, on the screen itself and in a smaller or multisampled canvas;
// quads drawn after them, as usual, cover the land.
TEST_F(GlDeviceTest, SkyBehindTheSceneShowsOnlyWhereNoLandIs) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  const std::vector<uint8_t> atlas = FullAtlas();
  ASSERT_TRUE(device->UploadFontTexture(atlas.data(), 16, 16));
  MeshHandle land = device->CreateMesh(Square(2, 3));  // the bottom left quarter
  struct Target {
    float scale;
    uint8_t msaa;
  };
  for (const Target t : {Target{1.0f, 0}, Target{0.5f, 0}, Target{1.0f, 4}}) {
    GraphicsQuality q;
    q.msaa = t.msaa;
    device->SetQuality(q);
    device->SetRenderScale(t.scale);
    EXPECT_EQ(device->HasCanvas(), t.scale < 1.0f || t.msaa > 0);
    float vp[16];
    ScreenCamera(vp);
    device->BeginFrame(0, 0, 0);
    device->SetCamera(vp, Vector3{2, 2, -10});
    device->DrawMesh(land, Vector3{0, 0, 0}, 1.0f);
    std::vector<UiVertex> v;
    std::vector<uint32_t> idx;
    Quad(v, idx, 0, 0, kW, kH, 0xFFFF0000u);  // a blue sky over the whole screen
    device->SetUiBehindScene(true);
    device->DrawUI(v.data(), 4, idx.data(), 6);
    device->SetUiBehindScene(false);
    v.clear(), idx.clear();
    Quad(v, idx, 0, kH - 8, 8, kH, 0xFF0000FFu);  // a red square over the land's corner
    device->DrawUI(v.data(), 4, idx.data(), 6);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    device->EndFrame();
    auto at = [&](uint32_t x, uint32_t y) { return px.data() + (y * w + x) * 4; };
    const uint8_t* onLand = at(w / 4, h * 3 / 4);
    const uint8_t* sky = at(w * 3 / 4, h / 4);
    const uint8_t* square = at(2, h - 2);
    EXPECT_LT(onLand[0], 200) << t.scale << " " << int(t.msaa);  // not the sky's blue
    EXPECT_GT(onLand[1] + onLand[2], 20) << t.scale << " " << int(t.msaa);
    EXPECT_EQ(sky[0], 255) << t.scale << " " << int(t.msaa);
    EXPECT_EQ(sky[1] + sky[2], 0) << t.scale << " " << int(t.msaa);
    EXPECT_EQ(square[2], 255) << t.scale << " " << int(t.msaa);
    EXPECT_EQ(square[0] + square[1], 0) << t.scale << " " << int(t.msaa);
  }
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(land);
}

TEST_F(GlDeviceTest, MappedRingStreamsTheSameInterface) {
  setenv("GLIMMERHOLT_GL_STREAM", "map", 1);
  auto device = Make();
  unsetenv("GLIMMERHOLT_GL_STREAM");
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->UsesMappedRing());
  const std::vector<uint8_t> atlas = FullAtlas();
  ASSERT_TRUE(device->UploadFontTexture(atlas.data(), 16, 16));
  for (int frame = 0; frame < 3; ++frame) {
    device->BeginFrame(0, 0, 0);
    std::vector<UiVertex> v;
    std::vector<uint32_t> idx;
    Quad(v, idx, 0, 0, kW, kH, 0xFF00FF00u);
    device->DrawUI(v.data(), 4, idx.data(), 6);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[0], 0);
    device->EndFrame();
  }
  setenv("GLIMMERHOLT_GL_STREAM", "Map", 1);
  auto other = Make();
  unsetenv("GLIMMERHOLT_GL_STREAM");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->UsesMappedRing());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// In a frame without sun or ambient light, a red point light before a stone
// wall reddens the wall within its radius and leaves it black beyond; a
// weaker light gives less, and an empty list puts the dark back.
TEST_F(GlDeviceTest, PointLightsLightTheWallAroundThemInTheirColour) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  FrameEnvironment e;
  e.values[1] = 1.0f;                            // the sun above, but black
  e.values[13] = 100.0f, e.values[14] = 200.0f;  // no fog this near
  device->SetEnvironment(e);
  float vp[16];
  ScreenCamera(vp);
  device->SetCamera(vp, Vector3{2, 2, -10});
  SectionMesh square = Square(4, 3);
  MeshHandle mesh = device->CreateMesh(square);
  struct Pixel {
    int r, g, b;
  };
  auto draw = [&](const std::vector<PointLight>& lights, Pixel& nearLight, Pixel& far) {
    device->SetPointLights(lights.data(), static_cast<uint32_t>(lights.size()));
    device->BeginFrame(0, 0, 0);
    device->DrawMesh(mesh, Vector3{0, 0, 0}, 1.0f);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    device->EndFrame();
    auto at = [&](float x, float y) {
      const auto col = static_cast<uint32_t>(x / 4.0f * static_cast<float>(w));
      const auto row = static_cast<uint32_t>((1.0f - y / 4.0f) * static_cast<float>(h));
      const uint8_t* p = px.data() + (row * w + col) * 4;
      return Pixel{p[2], p[1], p[0]};
    };
    nearLight = at(1.1f, 1.1f);
    far = at(3.6f, 3.6f);
  };
  Pixel base, baseFar;
  draw({}, base, baseFar);  // what the wall shows without light
  EXPECT_LT(base.r + base.g + base.b, 20);
  PointLight red;
  red.x = 1.0f, red.y = 1.0f, red.z = -0.5f, red.radius = 2.0f;
  red.r = 1.0f, red.g = 0.1f, red.b = 0.1f, red.intensity = 1.0f;
  Pixel lit, far, dim, dimFar, dark, darkFar;
  draw({red}, lit, far);
  EXPECT_GT(lit.r, base.r + 40);
  EXPECT_GT(lit.r - base.r, 3 * std::max(lit.g - base.g, lit.b - base.b) + 5);
  EXPECT_EQ(far.r, baseFar.r);  // 3.5 blocks away: out of reach
  PointLight weak = red;
  weak.intensity = 0.3f;
  PointLight nothing = red;
  nothing.radius = 0.0f;  // a light without reach is left out
  draw({nothing, weak}, dim, dimFar);
  EXPECT_GT(dim.r, base.r);
  EXPECT_LT(dim.r, lit.r);
  draw({}, dark, darkFar);
  EXPECT_EQ(dark.r, base.r);
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(mesh);
}

// A frame without carried or point lights draws the land with programs that
// leave them out: the picture is the one the full programs draw when their
// lights add nothing (a carried light whose reach ends far away), at the
// default effects and with every effect on, water and ore included. A
// carried light in reach is drawn.
TEST_F(GlDeviceTest, LandWithoutLocalLightsDrawsTheSamePicture) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  FrameEnvironment e;
  e.values[0] = 0.3f, e.values[1] = 1.0f, e.values[2] = -0.4f;  // the sun
  e.values[3] = 0.9f, e.values[4] = 0.85f, e.values[5] = 0.8f;
  e.values[6] = 0.5f, e.values[7] = 0.6f, e.values[8] = 0.8f;
  e.values[12] = 0.35f;
  e.values[13] = 100.0f, e.values[14] = 200.0f;
  for (const uint8_t all : {0, 1}) {
    GraphicsQuality q;
    if (all) {
      uint8_t* switches = reinterpret_cast<uint8_t*>(&q);
      for (int i = 0; i < 9; ++i) switches[i] = 1;
    }
    device->SetQuality(q);
    // Stone on the left, an ore speck block in the middle, water seen from
    // above on the right.
    const uint32_t tiles[3][2] = {{3, 4}, {96, 4}, {8, 2}};
    MeshHandle mesh = device->CreateMesh(TileStrip(tiles));
    auto frame = [&](float carriedRadius, float carriedAt) {
      FrameEnvironment f = e;
      f.values[15] = carriedAt, f.values[16] = 2.0f, f.values[17] = -1.0f, f.values[18] = carriedRadius;
      f.values[19] = 1.0f, f.values[20] = 0.7f, f.values[21] = 0.4f;
      device->SetEnvironment(f);
      return DrawnFrame(*device, mesh);
    };
    const uint32_t before = device->BuiltTerrainShadings();
    const std::vector<uint8_t> without = frame(0.0f, 0.0f);
    EXPECT_GT(device->BuiltTerrainShadings(), before) << int(all);  // the build without lights
    const std::vector<uint8_t> outOfReach = frame(1.0f, 1000.0f);
    const std::vector<uint8_t> inReach = frame(6.0f, 1.5f);
    ASSERT_EQ(without.size(), outOfReach.size());
    size_t lit = 0;
    for (size_t i = 0; i < without.size(); ++i) lit += without[i] > 20 ? 1 : 0;
    EXPECT_GT(lit, without.size() / 4) << int(all);
    EXPECT_TRUE(without == outOfReach) << int(all);
    EXPECT_FALSE(without == inReach) << int(all);
    device->DestroyMesh(mesh);
  }
  EXPECT_EQ(device->TakeGlError(), 0u);
}

// With tone mapping, the sky's tint of the ambient and block light on, a
// stone wall facing the sun shows the colour the lighting gives worked out
// here in double precision: the sun's and the ambient's colours in linear
// light, the ambient half ground and half sky for a wall, the tone curve
// over the bright end. Without tone mapping the colours stay as they are.
TEST_F(GlDeviceTest, LitWallShowsTheLightingsColour) {
  auto device = Make();
  ASSERT_NE(device, nullptr);
  FrameEnvironment e;
  e.values[2] = 1.0f;                                              // the sun behind the eye
  e.values[3] = 1.0f, e.values[4] = 0.92f, e.values[5] = 0.8f;     // its colour
  e.values[6] = 0.7f, e.values[7] = 0.75f, e.values[8] = 0.8f;     // fog
  e.values[9] = 0.35f, e.values[10] = 0.55f, e.values[11] = 0.9f;  // sky
  e.values[12] = 0.4f;                                             // ambient
  e.values[13] = 100.0f, e.values[14] = 200.0f;                    // no fog this near
  device->SetEnvironment(e);
  float palette[256 * 4];
  BlockPaletteFloats(palette);
  const double ao = 0.5 + 0.1666 * 3.0;
  const double stone[3] = {palette[12] * ao, palette[13] * ao, palette[14] * ao};
  MeshHandle mesh = device->CreateMesh(Square(4, 3));  // under the open sky, no torch
  for (const bool toneMapping : {true, false}) {
    const uint8_t tone = toneMapping ? 1 : 0;
    const GraphicsQuality q{1, tone, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    device->SetQuality(q);
    const std::vector<uint8_t> px = DrawnFrame(*device, mesh);
    ASSERT_EQ(px.size(), size_t{kW} * kH * 4);
    const uint8_t* centre = px.data() + ((kH / 2) * kW + kW / 2) * 4;
    auto linear = [&](double c) { return toneMapping ? std::pow(std::max(c, 0.0), 2.2) : c; };
    // The ambient's tint: the sky 35 % of the way from white to its hue,
    // at white's brightness, then half of it against the ground's.
    const double sky[3] = {e.values[9], e.values[10], e.values[11]};
    const double peak = std::max({sky[0], sky[1], sky[2]});
    double tint[3];
    for (int k = 0; k < 3; ++k) tint[k] = 1.0 + (sky[k] / peak - 1.0) * 0.35;
    const double lum = 0.2126 * tint[0] + 0.7152 * tint[1] + 0.0722 * tint[2];
    const double ground[3] = {0.80, 0.74, 0.66};
    const double a = linear(e.values[12]);
    const double torch = std::clamp((std::pow(0.78, 15.0) - 0.024) / (1.0 - 0.024), 0.0, 1.0) * 1.5;
    const double blockLight[3] = {torch, 0.6 * torch, 0.3 * torch};
    double light[3], colour[3];
    for (int k = 0; k < 3; ++k) {
      const double ambientTint = (ground[k] + tint[k] / lum * 1.18) * 0.5;
      light[k] = linear(e.values[3 + k]) * (a * ambientTint + (1.0 - a));
    }
    const double lightLum = 0.2126 * light[0] + 0.7152 * light[1] + 0.0722 * light[2];
    for (int k = 0; k < 3; ++k) {
      light[k] += blockLight[k] * (1.0 - 0.8 * std::clamp(lightLum, 0.0, 1.0));
      colour[k] = linear(stone[k]) * light[k];
    }
    if (toneMapping) {
      const double top = std::max({colour[0], colour[1], colour[2]});
      const double scale = top > 0.72 ? (0.72 + 0.28 * (1.0 - std::exp(-(top - 0.72) / 0.28))) / top : 1.0;
      for (double& c : colour) c = std::pow(c * scale, 1.0 / 2.2);
    }
    for (int k = 0; k < 3; ++k) {
      const double expected = std::clamp(colour[k], 0.0, 1.0) * 255.0;
      EXPECT_NEAR(centre[2 - k], expected, 1.5) << "channel " << k << (toneMapping ? " with" : " without");
    }
  }
  EXPECT_EQ(device->TakeGlError(), 0u);
  device->DestroyMesh(mesh);
}

}  // namespace
}  // namespace game
