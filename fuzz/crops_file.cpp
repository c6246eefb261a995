// Feeds one crops.json to the crops reader, over three crops. A refused
// text says why and leaves the planted crops alone; a read one holds only
// known crops with a growth that is a number not below zero, keeps aside
// the plants of crops that are gone, and writes back a text that reads
// again to the same plants and the same kept ones.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loader_input.h"
#include "persist/furniture_file.h"
#include "world/keys.h"

namespace {

const std::vector<game::CropDef>& Crops() {
  static const std::vector<game::CropDef> crops = fuzz_input::CropsNamed({"trigo", "zanahoria", "calabaza"});
  return crops;
}

bool Same(const game::CropMap& a, const game::CropMap& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [cell, crop] : a) {
    const auto it = b.find(cell);
    if (it == b.end() || it->second.crop != crop.crop || it->second.lastUpdate != crop.lastUpdate ||
        std::memcmp(&it->second.growth, &crop.growth, sizeof(float)) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::CropIndexFn index = game::CropIndexByName(Crops());
  game::CropMap crops;
  crops[game::MakeCellKey(1, 2, 3)] = {1, 0.5f, 77};
  const game::CropMap before = crops;
  std::vector<std::string> warnings;
  std::string error;
  game::KeptWorldEntries kept;
  const game::LoadResult r =
      game::ReadCrops(fuzz_input::AsText(bytes, size), "cultivos", index, crops, warnings, error, &kept);
  if (r == game::LoadResult::Refused) {
    if (error.empty() || !Same(crops, before) || !warnings.empty()) std::abort();
    return 0;
  }
  if (r != game::LoadResult::Loaded) std::abort();
  for (const auto& [cell, crop] : crops) {
    if (crop.crop >= Crops().size() || !std::isfinite(crop.growth) || crop.growth < 0) std::abort();
  }
  for (const std::string& w : warnings)
    if (w.empty()) std::abort();
  if (kept.crops.empty() != warnings.empty()) std::abort();
  const std::string text = game::SaveCropsJson(crops, game::CropNameByIndex(Crops()), &kept);
  game::CropMap again;
  game::KeptWorldEntries keptAgain;
  warnings.clear();
  if (game::ReadCrops(text, "cultivos", index, again, warnings, error, &keptAgain) != game::LoadResult::Loaded) {
    std::abort();
  }
  if (!Same(again, crops) || keptAgain.crops.size() != kept.crops.size()) std::abort();
  return 0;
}
