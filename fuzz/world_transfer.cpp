// One received world blob, over the shipped items and furniture and two
// crops. Each input goes in as it came, with its closing sum made right, and
// with the sums of the region files inside it made right as well, so the
// reader's body and the regions it carries see changed blobs too. A refused blob leaves the
// guest's world untouched with one of the reader's messages; an accepted
// one holds a clock inside the day, edits of known block kinds, furniture
// and stacks of items that exist and crops that are known, and, sent again
// as the host would, comes back the same in every part without a warning.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "loader_input.h"
#include "persist/region_file.h"
#include "persist/world_transfer.h"
#include "summed_input.h"
#include "world/keys.h"

namespace {

const std::vector<game::CropDef>& Crops() {
  static const std::vector<game::CropDef> crops = fuzz_input::CropsNamed({"wheat", "carrot"});
  return crops;
}

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameStacks(const game::ContainerItems& a, const game::ContainerItems& b) {
  // Trailing empty slots need not come back.
  const std::size_t n = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const game::ItemStack empty{};
    const game::ItemStack& x = i < a.size() ? a[i] : empty;
    const game::ItemStack& y = i < b.size() ? b[i] : empty;
    if (x.IsEmpty() != y.IsEmpty()) return false;
    if (!x.IsEmpty() && (x.count != y.count || !game::ItemStack::SameKind(x, y))) return false;
  }
  return true;
}

bool HasStack(const game::ContainerItems& slots) {
  for (const game::ItemStack& s : slots)
    if (!s.IsEmpty()) return true;
  return false;
}

// A container of empty slots only is no container the writer keeps.
bool SameContainers(const game::ObjectIndex& a, const game::ObjectIndex& b) {
  std::size_t inA = 0, inB = 0;
  for (const auto& [cell, slots] : a.containers) {
    if (!HasStack(slots)) continue;
    ++inA;
    const auto it = b.containers.find(cell);
    if (it == b.containers.end() || !SameStacks(slots, it->second)) return false;
  }
  for (const auto& [cell, slots] : b.containers) inB += HasStack(slots) ? 1 : 0;
  return inA == inB;
}

bool SameObjects(const game::ObjectIndex& a, const game::ObjectIndex& b) {
  if (a.byOrigin.size() != b.byOrigin.size() || a.byCell != b.byCell || a.looted != b.looted) return false;
  for (const auto& [key, o] : a.byOrigin) {
    const auto it = b.byOrigin.find(key);
    if (it == b.byOrigin.end()) return false;
    const game::PlacedObject& p = it->second;
    if (o.x != p.x || o.y != p.y || o.z != p.z || o.item != p.item || (o.facing & 3) != (p.facing & 3) ||
        o.width != p.width || o.depth != p.depth || o.height != p.height) {
      return false;
    }
  }
  return SameContainers(a, b);
}

bool SameCrops(const game::CropMap& a, const game::CropMap& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [cell, crop] : a) {
    const auto it = b.find(cell);
    if (it == b.end() || it->second.crop != crop.crop || it->second.lastUpdate != crop.lastUpdate ||
        !SameFloat(it->second.growth, crop.growth)) {
      return false;
    }
  }
  return true;
}

bool OneOfTheReadersMessages(const std::string& error) {
  for (const std::string_view head :
       {"el mundo recibido ", "región ", "muebles del anfitrión: ", "cultivos del anfitrión: "}) {
    if (error.size() > head.size() && error.compare(0, head.size(), head) == 0) return true;
  }
  return false;
}

void CheckAccepted(const game::ReceivedWorld& out, const game::ItemContent& content) {
  if (!std::isfinite(out.timeOfDay) || out.timeOfDay < 0.0f || out.timeOfDay >= 24.0f) std::abort();
  for (const auto& [key, words] : out.editLog.columns) {
    if (words.empty()) std::abort();
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] > game::kLargestEditWord || (words[i] & 0xFF) >= game::kBlockKindsOfThisVersion) std::abort();
      if (i > 0 && (words[i] >> 8) <= (words[i - 1] >> 8)) std::abort();
    }
  }
  for (const auto& [key, o] : out.objects.byOrigin) {
    if (key != game::MakeCellKey(o.x, o.y, o.z) || content.furniture.variantByItem.count(o.item) == 0) std::abort();
  }
  for (const auto& [cell, slots] : out.objects.containers) {
    for (const game::ItemStack& s : slots) {
      if (s.IsEmpty()) continue;
      if (content.items.Get(s.id) == nullptr) std::abort();
    }
  }
  for (const auto& [cell, crop] : out.crops) {
    if (crop.crop >= Crops().size() || !std::isfinite(crop.growth) || crop.growth < 0.0f) std::abort();
  }
}

void Check(const std::vector<uint8_t>& blob) {
  const game::ItemContent& content = fuzz_input::ShippedItemContent();
  game::ReceivedWorld out;
  out.day = 12345;
  out.editLog.Set(5, 5, 5, 3);
  out.crops[game::MakeCellKey(1, 2, 3)] = {1, 0.5f, 77};
  out.objects.looted.insert(game::MakeCellKey(4, 5, 6));
  const auto editsBefore = out.editLog.columns;
  std::vector<std::string> warnings;
  std::string error;
  if (!game::ApplyReceivedWorld(blob, content.items, content.furniture, Crops(), out, warnings, error)) {
    if (!OneOfTheReadersMessages(error) || !warnings.empty() || out.day != 12345 ||
        out.editLog.columns != editsBefore || out.crops.size() != 1 || out.objects.looted.size() != 1 ||
        !out.objects.byOrigin.empty()) {
      std::abort();
    }
    return;
  }
  if (!error.empty()) std::abort();
  for (const std::string& w : warnings)
    if (w.empty()) std::abort();
  CheckAccepted(out, content);
  const std::vector<uint8_t> again =
      game::BuildWorldTransfer(out.day, out.editLog, out.objects, content.items, out.crops, Crops(), out.timeOfDay);
  game::ReceivedWorld back;
  warnings.clear();
  if (!game::ApplyReceivedWorld(again, content.items, content.furniture, Crops(), back, warnings, error)) std::abort();
  if (!warnings.empty() || back.editLog.columns != out.editLog.columns || back.day != out.day ||
      !SameFloat(back.timeOfDay, out.timeOfDay) || !SameObjects(back.objects, out.objects) ||
      !SameCrops(back.crops, out.crops)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> blob(data, data + size);
  Check(blob);
  Check(fuzz_input::WithRightSum(blob));
  Check(fuzz_input::WithRightRegionSums(blob));
  return 0;
}
