/*
 * Reads optional rule text into the caller's string: one form finds the mods folder and prefixes
 * it, the other checks and reads the file. The prefix is joined without a separator, so relative
 * paths must bring their own.
 */
#include "worldgen/rule_files.h"

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

bool ReadRuleFileAt(const std::wstring& widePath, const char* label, std::string& text,
                    std::vector<std::string>& problems) {
  if (!IsRegularFile(widePath)) return false;
  if (!ReadFileText(widePath, text, kReadTextDefaultMax)) {
    problems.push_back(std::string(label) + ": no se pudo leer");
    return false;
  }
  return true;
}

bool ReadRuleFile(const wchar_t* relativePath, const char* label, std::string& text,
                  std::vector<std::string>& problems) {
  const std::wstring mods = FindModsFolder();
  if (mods.empty()) return false;
  return ReadRuleFileAt(mods + relativePath, label, text, problems);
}

}  // namespace game
