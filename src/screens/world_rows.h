#pragma once

// The rows of the worlds screen: one per saved world with its two-line
// summary, the three actions beside them, and the names a new world is
// offered.

#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/widgets.h"
#include "persist/saved_worlds.h"

namespace game {

// "Mundo N" for the first N in 1..999 whose folder is not yet a folder of
// the saves folder; "Mundo nuevo" when all are taken.
std::string DefaultWorldName(const std::wstring& savesFolder);

// The second line of a world's row: damaged, or mode, seed, play time and
// the day it was last saved.
std::string WorldRowDetail(const SavedWorldEntry& entry);

// One row per world, in the listing's order; two worlds of the same name
// are told apart by their folders.
std::vector<UiListRow> WorldRows(const std::vector<SavedWorldEntry>& worlds);

// The action column: "Crear mundo nuevo", "Borrar" (only with worlds),
// "Volver".
enum WorldAction : int32_t { kWorldCreate = 0, kWorldDelete = 1, kWorldBack = 2 };

// Lists the saved worlds again and rebuilds both columns; with no world the
// focus (0 worlds, 1 actions) moves to the actions.
void RefreshWorldList(std::vector<SavedWorldEntry>& worlds, const std::wstring& savesFolder, UiList& worldList,
                      UiList& actionList, int32_t& focus, int32_t selectIndex);

}  // namespace game
