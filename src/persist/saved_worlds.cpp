#include "persist/saved_worlds.h"

#include <algorithm>

#include "core/mods_folder.h"
#include "core/set_aside.h"

namespace game {

std::vector<SavedWorldEntry>& ListSavedWorlds(std::vector<SavedWorldEntry>& out, const std::wstring& savesFolder) {
  out.clear();
  for (const std::wstring& folder : ListSubdirectories(savesFolder)) {
    SavedWorldEntry e;
    e.path = folder;
    e.folderName = LeafNameUtf8(folder);
    e.status = ReadWorldInfo(folder, e.info, e.error);
    if (e.status != LoadResult::NoFile) out.push_back(std::move(e));
  }
  std::stable_sort(out.begin(), out.end(), [](const SavedWorldEntry& a, const SavedWorldEntry& b) {
    const bool aRead = a.status == LoadResult::Loaded, bRead = b.status == LoadResult::Loaded;
    if (aRead != bRead) return aRead;
    return a.info.lastSaved > b.info.lastSaved;
  });
  return out;
}

}  // namespace game
