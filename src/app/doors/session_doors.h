#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "app/context.h"

namespace game {

struct HeroSummary {
  bool loaded = false;
  std::string name;
  uint32_t level = 0;
  bool fallenInHardcore = false;
};

struct SavedWorldsSummary {
  std::size_t count = 0;
  std::string firstName;  // world.json's name when it was read, else the folder name
};

// Heroes, saved worlds and the play session.
struct SessionDoors {
  std::function<std::string(const std::wstring& charactersFolder, AppContext& app)> firstHeroName;
  std::function<HeroSummary(const std::wstring& charactersFolder, const std::string& name, AppContext& app)> loadHero;
  std::function<SavedWorldsSummary(const std::wstring& savesFolder)> listSavedWorlds;
  // One play session.
  std::function<SessionEnd(AppContext&, const GameStart&)> runGame;
};

}  // namespace game
