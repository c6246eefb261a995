/*
 * Installs the callback that lists the saves folder and returns only the number of worlds and the
 * first one's display name.
 */
#include "persist/saved_world_doors.h"

#include "persist/saved_worlds.h"

namespace game {

void FillSavedWorldDoors(SessionDoors& doors) {
  doors.listSavedWorlds = [](const std::wstring& savesFolder) {
    std::vector<SavedWorldEntry> list;
    ListSavedWorlds(list, savesFolder);
    SavedWorldsSummary summary;
    summary.count = list.size();
    if (!list.empty()) summary.firstName = list.front().DisplayName();
    return summary;
  };
}

}  // namespace game
