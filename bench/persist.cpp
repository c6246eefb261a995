// The save files on the main thread: an autosave of a world with 1,000
// edited columns (its region files, world.json and the rest of a session
// save), reading those regions back when a session starts, and the saved-
// world list of 100 worlds the menus build.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <random>
#include <string>

#include "core/files.h"
#include "core/paths.h"
#include "persist/region_file.h"
#include "persist/saved_worlds.h"
#include "persist/world_save.h"
#include "session/session_state.h"
#include "session/support/save_game.h"
#include "worldgen/generator_source.h"
#include "world/keys.h"

namespace {

using namespace game;

struct Scratch {
  std::string native;
  std::wstring wide;
  Scratch() {
    char pattern[] = "/tmp/gh_bench_persist_XXXXXX";
    native = mkdtemp(pattern);
    wide = Utf8ToWide(native);
  }
  ~Scratch() {
    std::string error;
    RemoveDirectoryTree(native, error);
  }
};

// 1,000 columns a player changed: a 40 x 25 patch (six regions), each
// column with `words` edited blocks (a house, a mine shaft, a field).
EditLog EditedColumns(uint32_t words) {
  EditLog log;
  std::mt19937 rng(7);
  for (int32_t cz = 0; cz < 25; ++cz) {
    for (int32_t cx = 0; cx < 40; ++cx) {
      std::vector<uint32_t>& w = log.columns[MakeColumnKey(cx - 20, cz - 12)];
      const uint32_t step = 196608 / words;
      for (uint32_t i = 0; i < words; ++i) w.push_back((i * step + rng() % step) << 8 | (1 + rng() % 200));
    }
  }
  return log;
}

void BM_AutosaveWorld(benchmark::State& state) {
  Scratch scratch;
  const EditLog log = EditedColumns(static_cast<uint32_t>(state.range(0)));
  WorldInfo info;
  info.name = "Banco";
  const std::wstring folder = scratch.wide + L"\\saves\\Banco";
  for (auto _ : state) {
    std::string error;
    if (!SaveWorld(folder, info, log, error)) state.SkipWithError(error.c_str());
  }
  state.SetLabel("1000 columns, " + std::to_string(state.range(0)) + " edits each");
}
BENCHMARK(BM_AutosaveWorld)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole session save: hero file, map.bin, regions, world.json,
// agua.bin, boats.json, players.json.
void BM_SaveGame(benchmark::State& state) {
  Scratch scratch;
  const EditLog log = EditedColumns(512);
  AppContext app;
  GameStart start;
  SessionState s(app, start);
  s.heroName = "Banco";
  s.charactersFolder = scratch.wide + L"\\characters";
  for (int32_t i = 0; i < 400; ++i) s.saving.map.tiles[MakeColumnKey(i % 20, i / 20)].pixels.fill({1, 64, 0});
  s.world.folder = scratch.wide + L"\\saves\\Banco";
  s.world.world = std::make_unique<World>(1u, MakeTerrainSourceFactory(), 1);
  s.world.world->edits.log = log;
  for (auto _ : state) {
    if (!SaveGame(s, kSaveReasonAutosave)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadRegions(benchmark::State& state) {
  Scratch scratch;
  const EditLog log = EditedColumns(static_cast<uint32_t>(state.range(0)));
  const std::wstring folder = scratch.wide + L"\\saves\\Banco";
  std::string error;
  SaveWorld(folder, WorldInfo(), log, error);
  for (auto _ : state) {
    EditLog back;
    std::vector<std::string> problems;
    LoadRegionFiles(folder, back, problems);
    if (back.columns.size() != 1000 || !problems.empty()) state.SkipWithError("regions did not read back");
  }
}
BENCHMARK(BM_LoadRegions)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListSavedWorlds(benchmark::State& state) {
  Scratch scratch;
  const std::wstring saves = scratch.wide + L"\\saves";
  for (int i = 0; i < 100; ++i) {
    WorldInfo info;
    info.name = "Mundo " + std::to_string(i);
    info.seed = static_cast<uint32_t>(i);
    info.uniquesSlain.resize(20, UniqueDefeat{"ogro", 1, 2, 3});
    std::wstring folder;
    std::string error;
    CreateWorld(saves, info, folder, error);
  }
  std::vector<SavedWorldEntry> list;
  for (auto _ : state) {
    ListSavedWorlds(list, saves);
    if (list.size() != 100) state.SkipWithError("not every world was listed");
  }
}
BENCHMARK(BM_ListSavedWorlds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
