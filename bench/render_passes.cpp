// What each pass of a frame costs with the real OpenGL device: a generated
// world loaded around the spawn point, drawn at 1280x720 as the game draws
// it (the clear, the sun's shadow map when on, the terrain with its plants,
// an interface of text, the canvas copied out when the render scale is
// below 1), under whatever GL the display offers (Mesa's software
// rasteriser under Xvfb with LIBGL_ALWAYS_SOFTWARE=1). The counters are
// the GPU milliseconds, draws and thousands of triangles of each pass per
// frame, from the device's own timer queries. Skips without a display.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/camera.h"
#include "render/gl/device.h"
#include "render/gl_window.h"
#include "render/terrain_pass.h"
#include "render/terrain_preload.h"
#include "session/draw/render_frame.h"
#include "worldgen/generator_source.h"

namespace {

using namespace game;

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

// One device and one world per view distance for the whole program; the
// device starts once the display is known to be there.
struct PassScene {
  test::TestGlWindow window;
  std::unique_ptr<OpenGLRenderDevice> device;
  std::unique_ptr<World> world;
  int32_t loadedView = -1;
  Vector3 eye;
  std::string failure;
};

PassScene& Scene() {
  static PassScene* scene = [] {
    auto* s = new PassScene;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!s->window.Open(kWidth, kHeight)) {
      s->failure = "no X display with a GLX configuration (run under Xvfb)";
      return s;
    }
    s->device = std::make_unique<OpenGLRenderDevice>();
    if (!s->device->Initialize(&s->window.binding, kWidth, kHeight, false)) {
      s->failure = "the OpenGL device did not start";
      s->device.reset();
    }
    return s;
  }();
  return *scene;
}

bool LoadView(PassScene& s, int32_t view) {
  if (s.loadedView == view) return true;
  if (s.world) s.world->ReleaseMeshes(s.device.get());
  s.world = std::make_unique<World>(20261213u, MakeTerrainSourceFactory());
  s.eye = Vector3{s.world->spawn.x, s.world->spawn.y + 1.62f, s.world->spawn.z};
  s.loadedView = view;
  return LoadTerrainAround(*s.world, *s.device, s.eye.x, s.eye.z, view, 900.0);
}

// An interface of about the overlay's size: 40 lines of 60 glyph quads.
void InterfaceQuads(std::vector<UiVertex>& vertices, std::vector<uint32_t>& indices) {
  for (uint32_t line = 0; line < 40; ++line) {
    for (uint32_t glyph = 0; glyph < 60; ++glyph) {
      const float x = 20.0f + 7.0f * static_cast<float>(glyph), y = 20.0f + 16.0f * static_cast<float>(line);
      const auto base = static_cast<uint32_t>(vertices.size());
      vertices.push_back({x, y, 0.5f, 0.5f, 0xFFFFFFFFu});
      vertices.push_back({x + 6, y, 0.5f, 0.5f, 0xFFFFFFFFu});
      vertices.push_back({x + 6, y + 14, 0.5f, 0.5f, 0xFFFFFFFFu});
      vertices.push_back({x, y + 14, 0.5f, 0.5f, 0xFFFFFFFFu});
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
  }
}

// Args: view distance, effects (0 every shader switch off, 1 the defaults,
// 2 the defaults with the sun's shadows), render scale in percent.
void BM_FramePasses(benchmark::State& state) {
  PassScene& s = Scene();
  if (!s.failure.empty()) {
    state.SkipWithError(s.failure.c_str());
    return;
  }
  const auto view = static_cast<int32_t>(state.range(0));
  if (!LoadView(s, view)) {
    state.SkipWithError("the world did not finish loading");
    return;
  }
  OpenGLRenderDevice& device = *s.device;
  GraphicsQuality quality;
  if (state.range(1) == 0) quality = GraphicsQuality{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  quality.sunShadows = state.range(1) == 2 ? 1 : 0;
  device.SetQuality(quality);
  device.SetRenderScale(static_cast<float>(state.range(2)) / 100.0f);
  const std::vector<uint8_t> atlas(256 * 256, 255);
  device.UploadFontTexture(atlas.data(), 256, 256);
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  InterfaceQuads(vertices, indices);
  TerrainPass terrain, shadow;
  shadow.faceCulling = 0;  // the sun sees the faces the eye does not
  // The afternoon sun, as the frame's shadow map takes it.
  float lightMatrix[16];
  SunLightMatrix(lightMatrix, Vector3{-0.35f, 0.85f, -0.4f}, s.eye);
  double gpu[kRenderPassCount] = {}, draws[kRenderPassCount] = {}, triangles[kRenderPassCount] = {};
  uint32_t frame = 0, timed = 0;
  for (auto _ : state) {
    const float yaw = static_cast<float>(frame++ % 64) * (6.2831853f / 64.0f);
    float vp[16];
    MakeViewProjection(vp, s.eye, Vector3{std::sin(yaw), -0.15f, std::cos(yaw)}, 70.0f, 16.0f / 9.0f, 0.1f,
                       32.0f * static_cast<float>(view + 2));
    device.BeginFrame(0.43f, 0.69f, 1.0f);
    device.SetCamera(vp, s.eye);
    if (quality.sunShadows) {
      device.BeginPass(RenderPass::kShadow);
      device.BeginShadowPass(lightMatrix, 120.0f);
      DrawTerrain(*s.world, &device, lightMatrix, s.eye, shadow);
      device.EndShadowPass();
    }
    device.BeginPass(RenderPass::kTerrain);
    DrawTerrain(*s.world, &device, vp, s.eye, terrain);
    device.BeginPass(RenderPass::kInterface);
    device.DrawUI(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                  static_cast<uint32_t>(indices.size()));
    device.EndFrame();
    PassFigures figures;
    device.GetPassFigures(figures);
    if (figures.timed) ++timed;
    for (uint32_t p = 0; p < kRenderPassCount; ++p) {
      if (figures.timed) gpu[p] += figures.gpuMs[p];
      draws[p] += TotalDraws(figures.stats[p]);
      triangles[p] += static_cast<double>(figures.stats[p].triangles);
    }
  }
  for (uint32_t p = 0; p < kRenderPassCount; ++p) {
    if (draws[p] == 0.0 && gpu[p] == 0.0) continue;
    const std::string name = kRenderPassNames[p];
    if (timed > 0) state.counters["gpu_ms_" + name] = gpu[p] / timed;
    state.counters["dib_" + name] = draws[p] / frame;
    state.counters["ktri_" + name] = triangles[p] / frame / 1000.0;
  }
  device.SetRenderScale(1.0f);
}
BENCHMARK(BM_FramePasses)
    ->ArgNames({"vista", "efectos", "escala"})
    ->Args({6, 1, 100})
    ->Args({6, 0, 100})
    ->Args({6, 1, 50})
    ->Args({6, 2, 100})
    ->Args({12, 1, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
