#include "content/creature_defs/creature_type.h"

#include "content/items/data_files.h"
#include "content/items/item_registry.h"
#include "core/files.h"

namespace game {

i32 FindCreatureTypeIndex(const std::vector<CreatureType>& list, std::string_view id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return static_cast<i32>(i);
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
      problems.push_back(MakeFileMessage(file, "no se pudo leer (\xC2\xBFm\xC3\xA1s de 1 MB?)"));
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
    if (FindCreatureTypeIndex(list, type.id) >= 0) {
      problems.push_back(file + ": '" + type.id + "' ya estaba definido; se ignora");
      continue;
    }
    list.push_back(std::move(type));
  }
}

void LoadAllCreatureTypes(const std::wstring& modsFolder, const ModelRegistryAccess& registry,
                          std::vector<CreatureType>& raceTypes, std::vector<CreatureType>& creatureTypes,
                          data::ProblemList& problems, const ItemRegistry* items) {
  // Race bodies carry no loot and name their taming food as text only.
  LoadCreatureTypesFolder(raceTypes, modsFolder + L"\\races", registry, problems, nullptr);
  LoadCreatureTypesFolder(creatureTypes, modsFolder + L"\\mobs", registry, problems, items);
  LoadCreatureTypesFolder(creatureTypes, modsFolder + L"\\factions", registry, problems, items);
  LoadCreatureTypesFolder(creatureTypes, modsFolder + L"\\villagers", registry, problems, items);
}

void CheckRaceBodies(const std::vector<CreatureType>& raceTypes, data::ProblemList& problems) {
  if (raceTypes.empty()) {
    problems.push_back("mods/races: no hay ninguna raza v\xC3\xA1lida; los jugadores no se dibujar\xC3\xA1n");
  }
}

}  // namespace game
