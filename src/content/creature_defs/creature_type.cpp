/*
 * Walks a folder of JSON files and appends one CreatureType for each file accepted, in the order
 * ListJsonFiles gives. A file passes through reading, parsing, ParseCreatureDef and a check for
 * repeated ids; failing one of them adds a message and moves on to the next file, so a broken file
 * can't stop the rest.
 */
#include "content/creature_defs/creature_type.h"

#include "content/items/data_files.h"
#include "content/items/item_registry.h"
#include "core/files.h"

namespace game {

int32_t FindCreatureTypeIndex(const std::vector<CreatureType>& list, std::string_view id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

void LoadCreatureTypesFolder(std::vector<CreatureType>& list, const std::wstring& folder,
                             const ModelRegistryAccess& registry, data::ProblemList& problems,
                             const ItemRegistry* items) {
  // One body per file: unlike the item folders, a root list is not a list of
  // definitions, so the files are walked here rather than by definition.
  for (const std::wstring& path : ListJsonFiles(folder)) {
    const std::string file = FileNameForMessages(path);
    std::string text;
    if (!ReadFileText(path, text)) {
      problems.push_back(MakeFileMessage(file, "no se pudo leer (¿más de 1 MB?)"));
      continue;
    }
    data::JsonValue root;
    data::JsonError parseError;
    if (!data::ParseJson(text, root, parseError)) {
      problems.push_back(ParseErrorMessage(file, parseError));
      continue;
    }
    CreatureType type;
    std::string error;
    if (!ParseCreatureDef(root, registry, type, error, problems, items)) {
      problems.push_back(MakeFileMessage(file, error));
      continue;
    }
    // The first definition of an id is kept, including one already in the list before this call,
    // so the order of loading decides which one wins.
    if (FindCreatureTypeIndex(list, type.id) >= 0) {
      problems.push_back(file + ": '" + type.id + "' ya estaba definido; se ignora");
      continue;
    }
    list.push_back(std::move(type));
  }
}

}  // namespace game
