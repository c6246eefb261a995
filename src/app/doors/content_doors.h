#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct AppContext;

// The game's data, read behind the loading screen.
struct ContentDoors {
  // Reads the item, recipe, furniture, farming, fishing, combat,
  // progression, race and skill files, points the AppContext at what it
  // read and answers the number of items.
  std::function<uint32_t(AppContext& app, std::vector<std::string>& problems)> loadDataFiles;
  // The generation, danger and ore files are read when first needed; their
  // problems join the start-up list right after the data files'.
  std::function<void(std::vector<std::string>& problems)> terrainRuleProblems;
};

}  // namespace game
