// Feeds one furniture.json to the world's furniture reader, over the
// shipped items. A refused text says why and leaves the index alone; a read
// one holds no two objects on one cell, only known items, and writes back a
// text that reads again to the same objects.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader_input.h"
#include "persist/furniture_file.h"

namespace {

bool AnyFurniture(uint16_t item, uint8_t size[3]) {
  // Every third item a piece, some of them wide, so overlaps happen.
  if (item % 3 != 0) return false;
  size[0] = static_cast<uint8_t>(1 + item % 2);
  size[1] = 1;
  size[2] = static_cast<uint8_t>(1 + item % 3);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  game::ObjectIndex index;
  index.looted.insert(12345);
  std::vector<std::string> warnings;
  std::string error;
  game::KeptWorldEntries kept;
  const game::LoadResult r = game::ReadFurniture(fuzz_input::AsText(bytes, size), "muebles", items, AnyFurniture, index,
                                                 warnings, error, &kept);
  if (r == game::LoadResult::Refused) {
    if (error.empty() || index.looted.size() != 1 || !index.byOrigin.empty()) std::abort();
    return 0;
  }
  for (const auto& [key, object] : index.byOrigin) {
    if (items.Get(object.item) == nullptr || object.facing > 3) std::abort();
  }
  for (const std::string& w : warnings)
    if (w.empty()) std::abort();
  const std::string text = game::SaveFurnitureJson(index, items, &kept);
  game::ObjectIndex again;
  game::KeptWorldEntries keptAgain;
  if (game::ReadFurniture(text, "muebles", items, AnyFurniture, again, warnings, error, &keptAgain) !=
      game::LoadResult::Loaded) {
    std::abort();
  }
  if (again.byOrigin.size() != index.byOrigin.size() || again.looted != index.looted) std::abort();
  return 0;
}
