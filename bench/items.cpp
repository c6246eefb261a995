// Loading the shipped item content, and the per-block lookups of mining.

#include <benchmark/benchmark.h>

#include "content/items/item_content.h"
#include "content/items/item_def.h"
#include "content/items/mining.h"
#include "core/paths.h"

namespace {

// Four benchmarks of item content. Two read the mods folder under GH_SOURCE_DIR: one loads
// everything into a fresh ItemContent each iteration, the other loads the session's rules
// repeatedly against a registry filled beforehand. The other two work on data built in memory: one
// runs the chain test over the block ids, the other fills a registry from JSON parsed once before
// the timing.
std::wstring ModsFolder() { return game::Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

void BM_LoadShippedItemContent(benchmark::State& state) {
  for (auto _ : state) {
    game::ItemContent content;
    data::ProblemList problems;
    game::LoadItemContent(ModsFolder(), content, problems);
    benchmark::DoNotOptimize(content.items.Count());
  }
}
BENCHMARK(BM_LoadShippedItemContent)->Unit(benchmark::kMillisecond);

void BM_LoadSessionItemRules(benchmark::State& state) {
  game::ItemContent content;
  data::ProblemList problems;
  game::LoadItemContent(ModsFolder(), content, problems);
  for (auto _ : state) {
    game::SessionItemRules rules;
    game::LoadSessionItemRules(ModsFolder(), content.items, rules, problems);
    benchmark::DoNotOptimize(rules.mining.drillGrade);
  }
}
BENCHMARK(BM_LoadSessionItemRules)->Unit(benchmark::kMillisecond);

void BM_ChainTestsPerBlock(benchmark::State& state) {
  game::ItemDef axe;
  axe.mineInterval = 0.5f;
  axe.chain = 64;
  axe.hasFastOn = true;
  axe.fastOn.set();
  std::array<uint8_t, 256> grades = {};
  uint32_t n = 0;
  for (auto _ : state) {
    // One iteration covers all 256 block ids, so the reported time is for 256 tests. The sum is
    // used after the loop, which keeps the calls from being optimised away.
    for (int b = 0; b < 256; ++b) n += game::ChainBreakTest(&axe, 6, static_cast<uint8_t>(b), grades);
  }
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_ChainTestsPerBlock);

// Twenty thousand items in one folder: the duplicate test stays a hash lookup.
void BM_LoadManyItems(benchmark::State& state) {
  std::string text = "[";
  for (int i = 0; i < 20000; ++i) text += "{\"id\":\"item_" + std::to_string(i) + "\"},";
  // Each object above ends in a comma, so this one closes the array: 20,001 items in all.
  text += "{\"id\":\"last\"}]";
  data::JsonValue root;
  data::JsonError error;
  data::ParseJson(text, root, error);
  for (auto _ : state) {
    game::ItemRegistry reg;
    for (const data::JsonValue& o : root.items) {
      game::ItemDef def;
      std::string message;
      // The id is looked up before the move below, which may leave def.id empty.
      if (!game::ParseItemDef(o, def, message) || reg.FindById(def.id) != game::kNoItemIndex) continue;
      reg.Add(std::move(def));
    }
    benchmark::DoNotOptimize(reg.Count());
  }
}
BENCHMARK(BM_LoadManyItems)->Unit(benchmark::kMillisecond);

}  // namespace
