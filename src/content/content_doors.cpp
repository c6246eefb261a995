#include "content/content_doors.h"

#include "app/context.h"
#include "app/shell.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"

namespace game {

void FillContentDoors(ContentDoors& doors, ItemContent& items, CreatureDefs& creatures) {
  doors.loadDataFiles = [&items, &creatures](AppContext& app, std::vector<std::string>& problems) -> uint32_t {
    const std::wstring& modsFolder = app.shell->modsFolder;
    LoadItemContent(modsFolder, items, problems);
    app.itemContent = &items;
    LoadCreatureDefs(modsFolder, items.items, creatures, problems);
    app.creatureDefs = &creatures;
    // The creature bodies are rigs of voxel models: the model door reads
    // them with the model registry.
    return items.items.Count();
  };
}

}  // namespace game
