#pragma once

#include <string>

namespace game {

enum class RuleFileRead { Missing, Unreadable, Ok };

// Reads a rule file of the mods folder, such as L"\\world\\generation.json",
// through the language overlay. Missing when there is no mods folder or no
// regular file at that place.
RuleFileRead ReadRuleFile(const wchar_t* relativePath, std::string& text);

// Reads a rule file at a full wide path.
RuleFileRead ReadRuleFileAt(const std::wstring& widePath, std::string& text);

}  // namespace game
