#pragma once

// The shipped creature rules and types for tests that play against them
// without models: every model name is known and only the numbers matter.

#include <array>
#include <string>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "shipped_items.h"

namespace game::test {

inline ModelRegistryAccess AnyModel() {
  ModelRegistryAccess access;
  access.loadModel = [](std::string_view, uint8_t, data::ProblemList&) -> uint16_t { return 0; };
  access.addVariant = [](uint16_t model, uint8_t, const std::vector<MaterialColor>&) { return model; };
  access.modelCount = [] { return 1u; };
  access.modelSize = [](uint16_t) { return std::array<int32_t, 3>{8, 8, 8}; };
  return access;
}

// The rules and the creature types of the mods folder, read with `items`.
inline void LoadShippedCreatures(const ItemRegistry& items, CreatureDefs& defs, data::ProblemList& problems) {
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  LoadCreatureDefs(mods, items, defs, problems);
  LoadCreatureTypes(mods, AnyModel(), items, defs, problems);
}

// The shipped creatures read once for the whole test program, with the
// shipped items. A session takes them by pointer, so they are handed out
// writable; tests read them only.
inline CreatureDefs& ShippedCreatureDefs() {
  static CreatureDefs defs = [] {
    CreatureDefs d;
    data::ProblemList problems;
    LoadShippedCreatures(ShippedItems().items, d, problems);
    return d;
  }();
  return defs;
}

}  // namespace game::test
