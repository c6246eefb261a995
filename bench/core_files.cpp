// The cost of the core services that every loader and every frame may call:
// UTF-8 decoding of data text, one log line, one atomic file replacement.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"

namespace {

// Each benchmark prepares its input before the timed loop, so the loop holds little beyond the
// service call; the two that write to disk work in a fresh mkdtemp folder and delete it once the
// loop has ended.
void BM_Utf8ToWide(benchmark::State& state) {
  // Whole sentences are appended until the size reaches 64 KiB, so the text may end slightly above
  // it. The ñ takes two bytes and the dash three, so decoding meets multi-byte sequences.
  std::string text;
  while (text.size() < 64 * 1024) text += "Espada de hierro forjada en la montaña — ";
  for (auto _ : state) {
    std::wstring wide = game::Utf8ToWide(text);
    benchmark::DoNotOptimize(wide.data());
  }
  // The rate counts the UTF-8 bytes read, not the wide characters produced.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToWide);

void BM_LogLine(benchmark::State& state) {
  // mkdtemp overwrites the six X's in place, so this must be a writable array.
  char pattern[] = "/tmp/gh_bench_XXXXXX";
  const std::string folder = mkdtemp(pattern);
  game::StartLog(game::Utf8ToWide(folder));
  int i = 0;
  for (auto _ : state) game::Log("Guardar: %s %d", "autoguardado", ++i);
  std::string error;
  game::RemoveDirectoryTree(folder, error);
}
BENCHMARK(BM_LogLine);

void BM_ReplaceFileAtomically(benchmark::State& state) {
  char pattern[] = "/tmp/gh_bench_XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const std::wstring path = game::Utf8ToWide(folder) + L"\\world.json";
  const std::string data(static_cast<std::size_t>(state.range(0)), 'x');
  std::string error;
  for (auto _ : state) game::ReplaceFileAtomically(path, data.data(), data.size(), error);
  game::RemoveDirectoryTree(folder, error);
}
BENCHMARK(BM_ReplaceFileAtomically)->Arg(4 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
