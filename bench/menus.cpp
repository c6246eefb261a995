// One frame of the main menu (sky backdrop, input, rows and hints) and one
// frame of the heroes screen with its turning figure over the shipped race
// bodies: the game's own CPU work per frame, the device only counting.
// Goals: the main menu under 1 ms, the heroes screen under 2 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "core/files.h"
#include "core/paths.h"
#include "render/ui_flush.h"
#include "screens/batch_quads.h"
#include "screens/hero_preview.h"
#include "screens/heroes_screen.h"
#include "screens/main_menu.h"
#include "screens/menu_backdrop.h"
#include "screens/menu_stars.h"
#include "shipped_models.h"

namespace {

using namespace game;

// Stars, rows and layout are built once before the loop, so the figure covers only what a running
// menu repeats each frame.
void BM_MainMenuFrame(benchmark::State& state) {
  bench::CountingDevice device;
  UiBatch batch;
  test::UseBlankFont(batch);
  // The sky has its own batch, so resetting and filling the menu's batch leaves it alone.
  UiBatch skyBatch;
  test::UseBlankFont(skyBatch);
  GlyphFont font;
  const std::vector<MenuStar> stars = MakeMenuStars();
  MainMenuState menuState;
  menuState.heroLine = "Héroe: Aventurero · Nv. 3";
  menuState.worldsLine = "3 mundos guardados";
  menuState.activeHeroName = "Aventurero";
  MainMenu menu;
  BuildMainMenu(menu, menuState);
  const MainMenuLayout layout = LayoutMainMenu(batch, 1280, 720);
  MenuBackdrop backdrop;
  float mouse = 0;
  for (auto _ : state) {
    UiInput input;
    // The pointer sweeps across the middle of the window 7 pixels a frame: 7, 14 and so on up to
    // 1204, which is past 1200, so the next frame starts again at 0.
    mouse = mouse > 1200 ? 0 : mouse + 7;
    input.mouseX = mouse;
    input.mouseY = 360;
    backdrop.Advance(1.0f / 60.0f);
    backdrop.Draw(device, skyBatch, stars, 1280, 720);
    // The input holds a pointer position and no press, so no row should be returned. A chosen row
    // marks the run as failed, though the rest of the body still executes.
    const int32_t row = UpdateMainMenu(menu, input, layout, 1.0f / 60.0f);
    if (row >= 0) state.SkipWithError("no row should be chosen");
    // Without the reset, each frame would add its quads to those of the frames before.
    batch.Reset();
    DrawMainMenu(batch, font, menu, menuState, layout, 1280, 720);
    FlushUiBatch(batch, &device);
    benchmark::DoNotOptimize(batch.vertices.data());
  }
  // The star count is plain text here and must be kept in step with MakeMenuStars.
  state.SetLabel("1280x720, 260 stars");
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

// Five saved heroes, the newest active; the figure is the selected one.
void BM_HeroesScreenFrame(benchmark::State& state) {
  bench::ShippedModels& shipped = bench::LoadShippedModels();
  if (!shipped.ok) {
    state.SkipWithError("the shipped mods did not load cleanly");
    return;
  }
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/gh_bench_heroes_XXXXXX";
  const std::string native = mkdtemp(pattern);
  const std::wstring characters = Utf8ToWide(native) + L"\\characters";
  CreateDirectories(characters);
  const char* names[] = {"Ana", "Bruno", "Carmen", "Diego", "Elena"};
  for (int32_t i = 0; i < 5; ++i) {
    // The last digit of the day is i, so Ana is the oldest and Elena the newest, matching
    // activeHeroName below. More than ten heroes would give a malformed day.
    const std::string text = std::string("{\"name\": \"") + names[i] +
                             "\", \"race\": \"human\", \"level\": 4, \"lastSaved\": \"2026-12-1" + std::to_string(i) +
                             " 10:00\"}";
    WriteFileBytes(characters + L"\\" + Utf8ToWide(names[i]) + L".json", text.data(), text.size(), false, false,
                   nullptr);
  }
  HeroScreenContext ctx;
  ctx.models = &shipped.models;
  ctx.items = &shipped.items.items;
  ctx.progression = &shipped.defs.progression;
  ctx.races = &shipped.defs.races;
  ctx.charactersFolder = characters;
  ctx.modsFolder = shipped.mods;
  ctx.activeHeroName = "Elena";
  HeroesScreen screen;
  // The hero files and the context must be complete before the screen opens.
  OpenHeroesScreen(screen, ctx);
  UiBatch batch;
  test::UseBlankFont(batch);
  UiBatch skyBatch;
  test::UseBlankFont(skyBatch);
  GlyphFont font;
  const std::vector<MenuStar> stars = MakeMenuStars();
  MenuBackdrop backdrop;
  const HeroesLayout layout = LayoutHeroesScreen(batch, 1280, 720);
  // The shipped device outlives this function's loop and its count may not start at zero, so the
  // check at the end compares against this value.
  const uint64_t drawsBefore = shipped.device.models;
  for (auto _ : state) {
    HeroFrameInput input;
    input.ui.mouseX = 200;
    input.ui.mouseY = 100;
    if (UpdateHeroesScreen(screen, ctx, input, layout, 1.0f / 60.0f)) state.SkipWithError("the screen closed");
    backdrop.Advance(1.0f / 60.0f);
    backdrop.Draw(shipped.device, skyBatch, stars, 1280, 720);
    // The figure goes straight to the device, so the quads beneath it are flushed first. The batch
    // is then reset, so they aren't sent twice, and refilled with what lies over the figure.
    batch.Reset();
    DrawHeroesUnderFigure(screen, batch, font, layout);
    FlushUiBatch(batch, &shipped.device);
    DrawHeroFigure(screen, ctx, &shipped.device, layout, 1.0f / 60.0f);
    batch.Reset();
    DrawHeroesOverFigure(screen, ctx, batch, layout, 200, 100);
    FlushUiBatch(batch, &shipped.device);
  }
  // Guards against a fast but empty result, where the screen ran without drawing a model.
  if (shipped.device.models == drawsBefore) state.SkipWithError("the figure drew nothing");
  state.SetLabel("5 heroes, the figure posed and drawn");
  std::string error;
  // The early return above comes before the folder is made, so it leaves nothing to remove.
  RemoveDirectoryTree(native, error);
}
BENCHMARK(BM_HeroesScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
