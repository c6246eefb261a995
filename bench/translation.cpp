// Interface texts pass through the translation table every frame they are
// drawn: an exact hit must cost about one hash lookup, a TrC text seen before
// one lookup in the cache, and a text with numbered gaps a few pattern tries.

#include <benchmark/benchmark.h>

#include <string>

#include "core/json.h"
#include "core/translation.h"

namespace {

void FillTable() {
  game::TranslationTable& t = game::TranslationTable::Instance();
  t = game::TranslationTable();
  t.english = 1;
  std::string doc = "{\"strings\":{";
  for (int i = 0; i < 3000; ++i) {
    if (i) doc += ',';
    doc += "\"Texto de prueba " + std::to_string(i) + "\":\"Test text " + std::to_string(i) + "\"";
  }
  for (int i = 0; i < 60; ++i) doc += ",\"Patrón " + std::to_string(i) + " de {0} con {1}\":\"Pattern {1} {0}\"";
  doc += ",\"Nivel {0}\":\"Level {0}\",\"Espada\":\"Sword\"}}";
  data::JsonValue root;
  data::JsonError error;
  data::ParseJson(doc, root, error);
  game::AddLanguageStrings(t, root);
  game::SortLanguagePatterns(t);
}

void BM_TrExactHit(benchmark::State& state) {
  FillTable();
  const std::string text = "Texto de prueba 1234";
  for (auto _ : state) benchmark::DoNotOptimize(game::Tr(text));
}
BENCHMARK(BM_TrExactHit);

void BM_TrCCachedHit(benchmark::State& state) {
  FillTable();
  const char* text = "Texto de prueba 77";
  game::TrC(text);
  for (auto _ : state) benchmark::DoNotOptimize(game::TrC(text));
}
BENCHMARK(BM_TrCCachedHit);

void BM_TrPatternWithSeparator(benchmark::State& state) {
  FillTable();
  const std::string text = "Espada · Nivel 12";
  for (auto _ : state) benchmark::DoNotOptimize(game::Tr(text));
}
BENCHMARK(BM_TrPatternWithSeparator);

}  // namespace
