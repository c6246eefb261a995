// Feeds one region file to the region reader. A refused file leaves the edit
// log exactly as it was; an accepted one leaves only sorted, valid words of
// this game's blocks in columns of the region, and writing that region
// again gives a file the reader accepts once more. Each input goes in as it
// came and with its closing sum made right.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "persist/region_file.h"
#include "summed_input.h"
#include "world/keys.h"

namespace {

void Check(const std::vector<uint8_t>& file) {
  const std::size_t size = file.size();
  const uint8_t* bytes = file.data();
  game::EditLog log;
  log.Set(5, 5, 5, 3);
  const auto before = log.columns;
  std::string error;
  uint32_t skipped = 0;
  const int32_t rx = size > 9 ? static_cast<int8_t>(bytes[8]) : 0;
  const int32_t rz = size > 13 ? static_cast<int8_t>(bytes[12]) : 0;
  if (!game::ParseRegionFile(file, rx, rz, log, error, skipped)) {
    if (error.empty() || log.columns != before) std::abort();
    return;
  }
  for (const auto& [key, words] : log.columns) {
    if (key == game::MakeColumnKey(0, 0) && words == before.begin()->second) continue;
    const int32_t cx = game::ColumnKeyX(key), cz = game::ColumnKeyZ(key);
    if (game::RegionOfColumn(cx) != rx || game::RegionOfColumn(cz) != rz || words.empty()) std::abort();
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] > game::kLargestEditWord || (words[i] & 0xFF) >= game::kBlockKindsOfThisVersion) std::abort();
      if (i > 0 && (words[i] >> 8) <= (words[i - 1] >> 8)) std::abort();
    }
  }
  game::EditLog again;
  if (!game::ParseRegionFile(game::BuildRegionFile(rx, rz, log), rx, rz, again, error, skipped)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::vector<uint8_t> file(bytes, bytes + size);
  Check(file);
  Check(fuzz_input::WithRightSum(file));
  return 0;
}
