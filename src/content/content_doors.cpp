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
    // Creature bodies are rigs of voxel models; until the model registry is
    // built at start-up, one that knows no model stands in, so a creature
    // file waits with its own message instead of loading without a body.
    // The race bodies (LoadRaceBodies) come with that registry: the race
    // files carry no rig yet.
    LoadCreatureTypes(modsFolder, EmptyModelRegistry(), items.items, creatures, problems);
    return items.items.Count();
  };
}

}  // namespace game
