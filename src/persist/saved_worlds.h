#pragma once

// The worlds the menus offer: one entry per folder of "saves" that holds a
// world.json, damaged ones included, readable ones first and the most
// recently saved first.

#include <string>
#include <vector>

#include "persist/world_info.h"

namespace game {

struct SavedWorldEntry {
  std::wstring path;                       // the world folder
  std::string folderName;                  // its last component
  LoadResult status = LoadResult::Loaded;  // Loaded or Refused; folders without world.json are left out
  WorldInfo info;                          // as read; the starting values when refused
  std::string error;                       // why it was refused

  // What the menus call the world: its name, or the folder's when damaged
  // or when world.json names nothing.
  const std::string& DisplayName() const {
    return status == LoadResult::Loaded && !info.name.empty() ? info.name : folderName;
  }
};

// Empties `out`, fills it and returns it.
std::vector<SavedWorldEntry>& ListSavedWorlds(std::vector<SavedWorldEntry>& out, const std::wstring& savesFolder);

}  // namespace game
