/*
 * Builds the list of saved worlds from the subfolders of the saves folder. ReadWorldInfo judges
 * each one, and a folder without world.json is kept as refused if it holds other traces of a
 * world.
 */
#include "persist/saved_worlds.h"

#include <algorithm>

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/set_aside.h"

namespace game {

namespace {

// A folder holding what only a world's folder holds.
bool LooksLikeAWorld(const std::wstring& folder) {
  for (const wchar_t* name : {L"\\regions", L"\\players.json", L"\\map.bin", L"\\agua.bin"}) {
    if (KindOfPath(folder + name) != PathKind::Missing) return true;
  }
  return false;
}

}  // namespace

std::vector<SavedWorldEntry>& ListSavedWorlds(std::vector<SavedWorldEntry>& out, const std::wstring& savesFolder) {
  out.clear();
  for (const std::wstring& folder : ListSubdirectories(savesFolder)) {
    SavedWorldEntry e;
    e.path = folder;
    e.folderName = LeafNameUtf8(folder);
    e.status = ReadWorldInfo(folder, e.info, e.error);
    if (e.status == LoadResult::NoFile && LooksLikeAWorld(folder)) {
      // A world that lost its world.json is still listed, as damaged.
      e.status = LoadResult::Refused;
      e.error = "falta world.json";
    }
    if (e.status != LoadResult::NoFile) out.push_back(std::move(e));
  }
  // "YYYY-MM-DD hh:mm" text sorts by time when compared as strings. Refused worlds carry an `info`
  // that was never filled, so they compare equal and the stable sort leaves them in folder order.
  std::stable_sort(out.begin(), out.end(), [](const SavedWorldEntry& a, const SavedWorldEntry& b) {
    const bool aRead = a.status == LoadResult::Loaded, bRead = b.status == LoadResult::Loaded;
    if (aRead != bRead) return aRead;
    return a.info.lastSaved > b.info.lastSaved;
  });
  return out;
}

}  // namespace game
