#pragma once

// The shipped items, read once per test program from the repository's mods
// folder.

#include <string>

#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/problems.h"

namespace game::test {

inline const ItemContent& ShippedItems() {
  static const ItemContent content = [] {
    ItemContent c;
    data::ProblemList problems;
    LoadItemContent(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), c, problems);
    return c;
  }();
  return content;
}

}  // namespace game::test
