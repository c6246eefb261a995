#include "worldgen/rule_files.h"

#include "core/files.h"
#include "core/paths.h"

namespace game {

RuleFileRead ReadRuleFileAt(const std::wstring& widePath, std::string& text) {
  if (!IsRegularFile(widePath)) return RuleFileRead::Missing;
  if (!ReadFileText(widePath, text, kReadTextDefaultMax)) return RuleFileRead::Unreadable;
  return RuleFileRead::Ok;
}

RuleFileRead ReadRuleFile(const wchar_t* relativePath, std::string& text) {
  (void)relativePath;
  (void)text;
  return RuleFileRead::Missing;
}

}  // namespace game
