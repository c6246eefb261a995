#pragma once

// A world's folder under "saves": its name, made once from the world's
// display name, and the save of its region files and world.json.

#include <string>
#include <vector>

#include "core/save_batch.h"
#include "persist/world_info.h"
#include "world/edits.h"

namespace game {

// parent + "\" + SanitizeFolderName(name), or the same with " (2)", " (3)"...
// while a folder or a regular file of that name exists. Creates nothing.
std::wstring MakeUniqueSaveFolder(const std::wstring& parentFolder, const std::string& displayName);

// Writes a file for every region that holds an edit, then world.json. A
// region whose damaged file is listed in `keptInPlace` (it could not be
// moved aside when the world was opened) is first moved aside now; when
// that still fails, it is not written over. A file that fails does not stop
// the others: every failure's message goes on `failures` and the answer is
// false. Without a `batch`, each file is replaced as it is written; with
// one, the files are only staged in it (see core/save_batch.h).
bool SaveWorld(const std::wstring& worldFolder, const WorldInfo& info, const EditLog& log,
               std::vector<std::string>& failures, std::vector<std::wstring>* keptInPlace = nullptr,
               SaveBatch* batch = nullptr);
// The same as one save of its own, whole or not at all, with the failures
// joined in one message.
bool SaveWorld(const std::wstring& worldFolder, const WorldInfo& info, const EditLog& log, std::string& error,
               std::vector<std::wstring>* keptInPlace = nullptr);

}  // namespace game
