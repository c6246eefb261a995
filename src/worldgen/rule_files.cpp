#include "worldgen/rule_files.h"

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

RuleFileRead ReadRuleFileAt(const std::wstring& widePath, std::string& text) {
  if (!IsRegularFile(widePath)) return RuleFileRead::Missing;
  if (!ReadFileText(widePath, text, kReadTextDefaultMax)) return RuleFileRead::Unreadable;
  return RuleFileRead::Ok;
}

RuleFileRead ReadRuleFile(const wchar_t* relativePath, std::string& text) {
  const std::wstring mods = FindModsFolder();
  if (mods.empty()) return RuleFileRead::Missing;
  return ReadRuleFileAt(mods + relativePath, text);
}

}  // namespace game
