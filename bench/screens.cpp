// The worlds screen with 200 saved worlds: opening it (listing and reading
// every world.json, the rows, the form's default name) and one frame of
// the new-world form while a name is typed (input, previews and drawing).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "core/files.h"
#include "core/paths.h"
#include "persist/world_info.h"
#include "screens/batch_quads.h"
#include "screens/world_rows.h"
#include "screens/worlds_screen.h"

namespace {

using namespace game;

// A saves folder of 200 worlds named "Mundo 1" .. "Mundo 200".
struct SavedWorlds {
  std::string native;
  std::wstring saves;
  SavedWorlds() {
    char pattern[] = "/tmp/gh_bench_worlds_XXXXXX";
    native = mkdtemp(pattern);
    saves = Utf8ToWide(native) + L"\\saves";
    for (int32_t i = 1; i <= 200; ++i) {
      WorldInfo info;
      info.name = "Mundo " + std::to_string(i);
      info.seed = static_cast<uint32_t>(i);
      info.generatorVersion = kCurrentGeneratorVersion;
      std::wstring folder;
      std::string error;
      if (!CreateWorld(saves, info, folder, error)) std::abort();
    }
  }
  ~SavedWorlds() {
    std::string error;
    RemoveDirectoryTree(native, error);
  }
};

void BM_OpenWorldsScreen(benchmark::State& state) {
  SavedWorlds worlds;
  for (auto _ : state) {
    WorldsScreen screen;
    OpenWorldsScreen(screen, worlds.saves, "Elige un mundo");
    if (screen.worlds.size() != 200) state.SkipWithError("200 worlds expected");
    benchmark::DoNotOptimize(screen.worldList.rows.data());
  }
  state.SetLabel("200 saved worlds");
}
BENCHMARK(BM_OpenWorldsScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each frame types one character into the name (or takes one back), so the
// name differs from the last frame's, as when the player types.
void BM_NewWorldFormTypingFrame(benchmark::State& state) {
  SavedWorlds worlds;
  WorldsScreen screen;
  OpenWorldsScreen(screen, worlds.saves, "Elige un mundo");
  WorldsScreenResult result;
  const WorldsLayout layout = LayoutWorldsScreen(18, 1280, 720);
  UiInput open;
  open.confirm = true;
  screen.focus = 1;
  screen.actionList.SetSelection(kWorldCreate);
  UpdateWorldsScreen(screen, open, L"", layout, 0.016f, result);
  if (screen.page != kWorldsFormPage) state.SkipWithError("the form did not open");
  UiBatch batch;
  test::UseBlankFont(batch);
  GlyphFont font;
  bool erase = false;
  for (auto _ : state) {
    const std::wstring typed = erase ? L"\b" : L"x";
    erase = !erase;
    UpdateWorldsScreen(screen, UiInput(), typed, layout, 0.016f, result);
    batch.Reset();
    DrawWorldsScreen(screen, batch, font, layout);
    benchmark::DoNotOptimize(batch.vertices.data());
  }
  state.SetLabel("200 saved worlds, one character a frame");
}
BENCHMARK(BM_NewWorldFormTypingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
