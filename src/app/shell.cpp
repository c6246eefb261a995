#include "app/shell.h"

#include "core/log.h"
#include "core/mods_folder.h"

namespace game {

std::wstring CharactersFolder(const std::wstring& baseFolder) { return baseFolder + L"\\characters"; }
std::wstring SavesFolder(const std::wstring& baseFolder) { return baseFolder + L"\\saves"; }

std::string AcceptHeroName(const std::string& proposed, const std::string& current) {
  if (proposed.empty()) return current;
  if (!IsSafeFileNameUtf8(proposed)) {
    Log("Héroe: el nombre «%s» no vale como nombre de archivo", proposed.c_str());
    return current;
  }
  return proposed;
}

}  // namespace game
