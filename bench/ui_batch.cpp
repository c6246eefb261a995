// A menu-sized frame of interface drawing: a list of rows with fitted labels,
// a footer bar and a page of text, pushed into a batch and flushed to a
// device that only counts. After the first frames nothing may allocate.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "render/device.h"

namespace {

class CountingDevice : public game::IRenderDevice {
 public:
  uint64_t vertices = 0;
  bool Initialize(void*, uint32_t, uint32_t, bool) override { return true; }
  void Resize(uint32_t, uint32_t) override {}
  void Shutdown() override {}
  void BeginFrame(float, float, float) override {}
  void EndFrame() override {}
  void ClearDepth() override {}
  void SetQuality(const game::GraphicsQuality&) override {}
  void SetRenderScale(float) override {}
  void SetMinimalShading(bool) override {}
  void SetWaterProbe(uint32_t) override {}
  void BeginShadowPass(const float*, float) override {}
  void EndShadowPass() override {}
  void SetCamera(const float*, const game::Vector3&) override {}
  void DrawMesh(game::MeshHandle, const game::Vector3&, float) override {}
  void DrawMeshInstanced(game::MeshHandle, const float*, uint32_t, float) override {}
  void DrawSwarm(game::MeshHandle, const game::SwarmInstance*, uint32_t) override {}
  void DrawModel(game::MeshHandle, const float*, uint32_t) override {}
  void SetModelLight(float, float) override {}
  void BeginModelBatch() override {}
  void EndModelBatch() override {}
  bool SetModelPalette(uint32_t, const uint8_t*) override { return false; }
  void SetTime(float) override {}
  void SetEnvironment(const game::FrameEnvironment&) override {}
  game::MeshHandle CreateMesh(const game::SectionMesh&) override { return {}; }
  void DestroyMesh(game::MeshHandle& mesh) override { mesh = {}; }
  bool UploadFontTexture(const uint8_t*, uint32_t, uint32_t) override { return true; }
  void DrawUI(const game::UiVertex*, uint32_t count, const uint32_t*, uint32_t) override {
    vertices += count;
  }
  bool ReadPixels(std::vector<uint8_t>&, uint32_t&, uint32_t&) override { return false; }
  bool IsOpenGL() const override { return true; }
  float GpuFrameMs() const override { return -1.0f; }
  game::FrameStats GetFrameStats() const override { return {}; }
};

void BM_MenuFrame(benchmark::State& state) {
  CountingDevice device;
  game::UiBatch batch;
  batch.fontLoaded = true;
  batch.scale = 1.5f;
  game::UiList list;
  list.visibleRows = 10;
  std::vector<game::UiListRow> rows;
  for (int i = 0; i < 40; ++i) {
    rows.push_back({"Mundo número " + std::to_string(i) + " · Bosque de abedules y montañas",
                    "Semilla 12345 · jugado hace 3 días", true});
  }
  list.Assign(rows);
  list.width = 520;
  const std::string page(2000, 'a');
  for (auto _ : state) {
    batch.Reset();
    list.UpdateMouse(game::UiInput{}, 640, 120);
    list.Draw(batch, true);
    game::DrawFooterBar(batch, "Intro: jugar · Supr: borrar · Esc: volver", 1280, 720);
    batch.DrawTextShadowed(page.c_str(), 0xFFFFFFFFu, 10, 10, 1.0f);
    batch.Flush(&device);
  }
  state.counters["vertices"] = static_cast<double>(batch.vertices.size());
}
BENCHMARK(BM_MenuFrame);

void BM_FitLongText(benchmark::State& state) {
  game::UiBatch batch;
  const std::string text(400, 'x');
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::FitTextWithEllipsis(batch, text, 300));
  }
}
BENCHMARK(BM_FitLongText);

}  // namespace
