#pragma once

#include <string>
#include <vector>

namespace game {

// Reads a rule file of the mods folder, such as L"\\world\\generation.json",
// through the language overlay. True with its text when the file is there;
// a missing file (or no mods folder) is no problem and keeps the built-in
// rules, while one that is there but cannot be read also puts
// "<label>: no se pudo leer" on the list.
bool ReadRuleFile(const wchar_t* relativePath, const char* label, std::string& text,
                  std::vector<std::string>& problems);

// The same for a rule file at a full wide path.
bool ReadRuleFileAt(const std::wstring& widePath, const char* label, std::string& text,
                    std::vector<std::string>& problems);

}  // namespace game
