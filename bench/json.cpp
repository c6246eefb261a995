// Parsing and writing a 1 MiB data file shaped like an item file: a list of
// item records with names, descriptions, numbers, tags and effect lists.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/json.h"

namespace {

// Measures reading and writing JSON over one generated text of about 1 MiB. A generator with a
// fixed seed builds the text once and both benchmarks share it, so every run meets the same bytes.
// The first parses it into a new tree each iteration; the second parses it once, then writes that
// tree into a fresh writer each time. Both report bytes processed, so results read as throughput.
constexpr std::size_t kTargetBytes = 1u << 20;

constexpr const char* kMaterials[] = {"hierro", "cobre", "plata", "oro", "mithril", "obsidiana"};
constexpr const char* kKinds[] = {"espada", "hacha", "pico", "arco", "escudo", "casco"};

std::string MakeItemFile() {
  data::JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  w.Int(1);
  w.Key("items");
  w.BeginArray();
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat with short periods, and callers take small
    // remainders, so the lowest eight are dropped.
    return seed >> 8;
  };
  // The size is tested only between records, so the last one may pass the limit; the 1,200 bytes
  // held back leave room for it.
  for (int i = 0; w.out.size() < kTargetBytes - 1200; ++i) {
    const std::string kind = kKinds[next() % 6];
    const std::string material = kMaterials[next() % 6];
    w.BeginObject();
    w.Key("id");
    // The running number keeps ids unique although kinds and materials repeat.
    w.String(kind + "_" + material + "_" + std::to_string(i));
    w.Key("nombre");
    w.String("Espada de " + material + " «afilada» n.º " + std::to_string(i));
    w.Key("descripción");
    w.String("Forjada en las minas del norte; corta raíces y ramas.\n\"Pesa\" lo suyo.");
    w.Key("tipo");
    w.String(kind);
    w.Key("daño");
    w.Float(static_cast<float>(next() % 4000) / 16.0f);
    w.Key("velocidad");
    // Sixteenths, as above, are exact in a float; dividing by 37 mostly gives values that are not,
    // from 0.5 to about 3.18.
    w.Float(0.5f + static_cast<float>(next() % 100) / 37.0f);
    w.Key("rareza");
    w.Int(next() % 6);
    w.Key("pila");
    w.Int(next() % 2 ? 1 : 99);
    w.Key("precio");
    w.Int(next() % 100000);
    w.Key("arrojadiza");
    w.Bool(next() % 2);
    w.Key("color");
    w.BeginArray(true);
    for (int c = 0; c < 3; ++c) w.Int(next() % 256);
    w.EndArray();
    w.Key("etiquetas");
    w.BeginArray(true);
    w.String("metal");
    w.String(material);
    w.EndArray();
    w.Key("efectos");
    w.BeginArray();
    // The count is drawn once per record: none, one or two effects.
    for (int e = 0, n = static_cast<int>(next() % 3); e < n; ++e) {
      w.BeginObject(true);
      w.Key("tipo");
      w.String(e ? "veneno" : "sangrado");
      w.Key("valor");
      w.Float(static_cast<float>(next() % 1000) / 1000.0f);
      w.Key("duracion");
      w.Int(next() % 30);
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  // A member is not moved implicitly on return; without the move the whole text would be copied.
  return std::move(w.out);
}

// Built on the first call. Both benchmarks call it before their loops, so generation is not timed.
const std::string& ItemFile() {
  static const std::string text = MakeItemFile();
  return text;
}

void BM_ParseItemFile(benchmark::State& state) {
  const std::string& text = ItemFile();
  for (auto _ : state) {
    data::JsonValue v;
    data::JsonError e;
    const bool ok = data::ParseJson(text, v, e);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(v.items.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseItemFile)->Unit(benchmark::kMillisecond);

void BM_WriteItemFile(benchmark::State& state) {
  data::JsonValue tree;
  data::JsonError e;
  if (!data::ParseJson(ItemFile(), tree, e)) {
    state.SkipWithError("the generated item file does not parse");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    data::JsonWriter w;
    w.Value(tree);
    bytes = w.out.size();
    benchmark::DoNotOptimize(w.out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteItemFile)->Unit(benchmark::kMillisecond);

}  // namespace
