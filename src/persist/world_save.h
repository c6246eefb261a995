#pragma once

// A world's folder under "saves": its name, made once from the world's
// display name, and the save of its region files and world.json.

#include <string>
#include <vector>

#include "persist/world_info.h"
#include "world/edits.h"

namespace game {

// parent + "\" + SanitizeFolderName(name), or the same with " (2)", " (3)"...
// while a folder or a regular file of that name exists. Creates nothing.
std::wstring MakeUniqueSaveFolder(const std::wstring& parentFolder, const std::string& displayName);

// Writes a file for every region that holds an edit, then world.json. Stops
// at the first failure with its message in `error`; files already replaced
// keep their new contents, world.json stays as it was. A region whose
// damaged file is listed in `keptInPlace` (it could not be moved aside when
// the world was opened) is first moved aside now; when that still fails,
// the save stops there rather than write over it.
bool SaveWorld(const std::wstring& worldFolder, const WorldInfo& info, const EditLog& log, std::string& error,
               std::vector<std::wstring>* keptInPlace = nullptr);

}  // namespace game
