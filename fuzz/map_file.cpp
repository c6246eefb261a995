// Feeds one map.bin to the map reader. A refused file leaves the map as it
// was and says why; an accepted one is written back byte for byte the same
// way the writer would write what was read, and that reads again. Each
// input goes in as it came and with its closing sum made right.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "persist/world_map.h"
#include "summed_input.h"

namespace {

void Check(const std::vector<uint8_t>& file) {
  game::WorldMap map;
  map.markers.push_back({1, 2, 3, "antes", false});
  std::string error;
  if (!game::ReadMapFile(map, file, error)) {
    if (error.empty() || map.markers.size() != 1 || map.markers[0].label != "antes" || !map.tiles.empty()) {
      std::abort();
    }
    return;
  }
  for (const game::MapMarker& m : map.markers) {
    if (m.kind > 3 || m.label.size() > 65535) std::abort();
  }
  game::WorldMap again;
  if (!game::ReadMapFile(again, game::WriteMapFile(map), error)) std::abort();
  if (again.tiles.size() != map.tiles.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::vector<uint8_t> file(bytes, bytes + size);
  Check(file);
  Check(fuzz_input::WithRightSum(file));
  return 0;
}
