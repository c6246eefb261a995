// Feeds one creature file to the creature-type loader, against a model
// registry that knows every name it is asked for. An odd-sized input is read
// as a race body (without the item registry), an even-sized one as a mob
// with the shipped items. Every type it keeps must hold a rig the animation
// can walk: parents before children, bones inside the table, models and
// loot items that exist.

#include <array>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "loader_input.h"

namespace {

// Two entries per name, the plain model and its mirrored copy, with a size
// taken from the name; recoloured copies are appended after them.
struct AnyModels {
  std::vector<std::array<int32_t, 3>> sizes;
  std::unordered_map<std::string, uint16_t> byName;

  game::ModelRegistryAccess Access() {
    game::ModelRegistryAccess access;
    access.loadModel = [this](std::string_view name, uint8_t mirror, data::ProblemList& problems) -> uint16_t {
      auto found = byName.find(std::string(name));
      if (found == byName.end()) {
        if (name.empty() || sizes.size() + 2 >= 60000) {
          problems.push_back("modelo desconocido: " + std::string(name));
          return 65535;
        }
        const std::size_t h = std::hash<std::string_view>{}(name);
        const std::array<int32_t, 3> size = {1 + static_cast<int32_t>(h % 16), 1 + static_cast<int32_t>((h >> 4) % 16),
                                             1 + static_cast<int32_t>((h >> 8) % 16)};
        found = byName.emplace(std::string(name), static_cast<uint16_t>(sizes.size())).first;
        sizes.push_back(size);
        sizes.push_back(size);
      }
      return static_cast<uint16_t>(found->second + (mirror ? 1 : 0));
    };
    access.addVariant = [this](uint16_t model, uint8_t, const std::vector<game::MaterialColor>&) -> uint16_t {
      if (model >= sizes.size() || sizes.size() >= 60000) return model;
      sizes.push_back(sizes[model]);
      return static_cast<uint16_t>(sizes.size() - 1);
    };
    access.modelCount = [this] { return static_cast<uint32_t>(sizes.size()); };
    access.modelSize = [this](uint16_t model) {
      if (model >= sizes.size()) std::abort();  // the loader asked about a model it was never given
      return sizes[model];
    };
    return access;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& shipped = fuzz_input::ShippedItems();
  const game::ItemRegistry* items = size % 2 == 0 ? &shipped : nullptr;
  fuzz_input::WriteInput("mobs/fuzz.json", bytes, size);
  AnyModels models;
  std::vector<game::CreatureType> list;
  data::ProblemList problems;
  game::LoadCreatureTypesFolder(list, fuzz_input::ScratchWide("mobs"), models.Access(), problems, items);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  if (list.size() > 1) std::abort();
  for (const game::CreatureType& type : list) {
    if (type.id.empty()) std::abort();
    for (std::size_t i = 0; i < type.parts.size(); ++i) {
      const game::RigPart& part = type.parts[i];
      if (part.parent >= static_cast<int32_t>(i) || part.parent < -1) std::abort();
      if (part.bone >= game::kRigSlotCount) std::abort();
      if (part.model != game::kNoModel && part.model >= models.sizes.size()) std::abort();
    }
    for (int32_t p : type.partOfBone)
      if (p < -1 || p >= static_cast<int32_t>(type.parts.size())) std::abort();
    for (const std::vector<uint16_t>& variant : type.variantModels)
      for (uint16_t m : variant)
        if (m != game::kNoModel && m >= models.sizes.size()) std::abort();
    for (const game::CreatureLootEntry& loot : type.loot)
      if (items == nullptr || items->Get(loot.item) == nullptr || loot.minCount > loot.maxCount) std::abort();
  }
  return 0;
}
