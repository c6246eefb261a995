// One received world blob: a refused blob leaves the guest's world
// untouched with one message; an accepted one gives a clock inside the day
// and, sent again as the host would, is accepted again with the same edits.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "persist/region_file.h"
#include "persist/world_transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game::ItemRegistry items;
  static game::FurnitureCatalog furniture;
  static std::vector<game::CropDef> crops(1);
  crops[0].id = "wheat";
  const std::vector<uint8_t> blob(data, data + size);
  game::ReceivedWorld out;
  out.day = 12345;
  std::vector<std::string> warnings;
  std::string error;
  if (!game::ApplyReceivedWorld(blob, items, furniture, crops, out, warnings, error)) {
    if (error.empty() || out.day != 12345 || !out.editLog.columns.empty()) std::abort();
    return 0;
  }
  if (!std::isfinite(out.timeOfDay) || out.timeOfDay < 0.0f || out.timeOfDay >= 24.0f) std::abort();
  const std::vector<uint8_t> again =
      game::BuildWorldTransfer(out.day, out.editLog, out.objects, items, out.crops, crops, out.timeOfDay);
  game::ReceivedWorld back;
  if (!game::ApplyReceivedWorld(again, items, furniture, crops, back, warnings, error)) std::abort();
  if (back.editLog.columns != out.editLog.columns || back.day != out.day) std::abort();
  return 0;
}
