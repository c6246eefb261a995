// Feeds one boats.json to the boats reader, over the shipped items. A
// refused file leaves no boats; a read one holds boats with a type, a
// position inside the world and cargo of known items in stacks their items
// allow, and writing them and reading the file again gives the same boats.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loader_input.h"
#include "persist/boats_file.h"

namespace {

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Same(const game::BoatRecord& a, const game::BoatRecord& b) {
  if (a.type != b.type || !SameFloat(a.x, b.x) || !SameFloat(a.y, b.y) || !SameFloat(a.z, b.z) ||
      !SameFloat(a.yaw, b.yaw) || a.rider != b.rider || a.riderSeat != b.riderSeat) {
    return false;
  }
  // The writer leaves out a cargo of empty slots and trailing empty slots
  // need not come back.
  const std::size_t n = std::max(a.cargo.size(), b.cargo.size());
  for (std::size_t i = 0; i < n; ++i) {
    const game::ItemStack empty{};
    const game::ItemStack& x = i < a.cargo.size() ? a.cargo[i] : empty;
    const game::ItemStack& y = i < b.cargo.size() ? b.cargo[i] : empty;
    if (x.IsEmpty() != y.IsEmpty()) return false;
    if (!x.IsEmpty() && (x.count != y.count || !game::ItemStack::SameKind(x, y))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  const std::wstring folder = fuzz_input::FreshFolder("mundo");
  fuzz_input::WriteInput("mundo/boats.json", bytes, size);
  std::vector<game::BoatRecord> boats(1);
  boats[0].type = "antes";
  std::vector<std::string> problems;
  game::KeptWorldEntries kept;
  const game::LoadResult r = game::LoadBoatsJson(folder, items, boats, problems, &kept);
  for (const std::string& p : problems)
    if (p.rfind("boats.json", 0) != 0) std::abort();
  if (r == game::LoadResult::Refused) {
    if (!boats.empty()) std::abort();
    return 0;
  }
  if (r != game::LoadResult::Loaded) std::abort();
  for (const game::BoatRecord& b : boats) {
    if (b.type.empty() || !std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.z) || !std::isfinite(b.yaw))
      std::abort();
    for (const game::ItemStack& s : b.cargo) {
      if (s.IsEmpty()) continue;
      const game::ItemDef* def = items.Get(s.id);
      if (def == nullptr || s.count > def->maxStack) std::abort();
    }
  }
  const std::string text = game::WriteBoatsJson(boats, items);
  fuzz_input::WriteInput("mundo/boats.json", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::vector<game::BoatRecord> again;
  problems.clear();
  if (game::LoadBoatsJson(folder, items, again, problems) != game::LoadResult::Loaded || !problems.empty() ||
      again.size() != boats.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < boats.size(); ++i)
    if (!Same(boats[i], again[i])) std::abort();
  return 0;
}
