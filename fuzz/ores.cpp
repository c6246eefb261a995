// Feeds one ores file to the vein table loader, starting from the built-in
// table as the game does. The table must stay one the vein draw can use: at
// most 64 veins of real blocks, weights and heights in range.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader_input.h"
#include "worldgen/ores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  game::OreTable table = game::OreTable::BuiltIn();
  std::vector<std::string> problems;
  const std::string_view text = fuzz_input::AsText(bytes, size);
  game::LoadOreVeinsText(table, text, problems);
  fuzz_input::CheckProblems(problems, 0, text);
  if (table.veins.empty() || table.veins.size() > game::kMaxOreVeins) std::abort();
  if (table.top < 1 || table.top > 255 || table.emptyWeight > 100000) std::abort();
  for (const game::OreVein& v : table.veins) {
    if (v.block == 0 || v.yMin < 0 || v.yMax > 255 || v.yMin > v.yMax) std::abort();
    if (v.weight < 1 || v.weight > 100000 || !(v.biomeFactor >= 1.0f && v.biomeFactor <= 100.0f)) std::abort();
    if (!(v.fromKm >= 0.0f) || !(v.toKm > v.fromKm) || std::isnan(v.toKm)) std::abort();
  }
  return 0;
}
