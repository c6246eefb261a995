#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

// Villages, cities, roads and dungeons.
struct StructureDoors {
  // Reads the structure templates and the dungeon definitions, appends what
  // their files got wrong, and hands the generator its structures before
  // any column is generated.
  std::function<void(std::vector<std::string>& problems)> load;
};

}  // namespace game
