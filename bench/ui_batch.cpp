// A menu-sized frame of interface drawing: a list of rows with fitted labels,
// a footer bar and a page of text, pushed into a batch and flushed to a
// device that only counts. After the first frames nothing may allocate.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "render/device.h"
#include "render/null_render_device.h"
#include "render/ui_flush.h"

namespace {

class CountingDevice : public game::NullRenderDevice {
 public:
  uint64_t vertices = 0;
  void DrawUI(const game::UiVertex*, uint32_t count, const uint32_t*, uint32_t) override { vertices += count; }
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
    FlushUiBatch(batch, &device);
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
