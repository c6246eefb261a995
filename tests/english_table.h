#pragma once

// Puts the process's translation table in English, read from the language
// files of a mods folder, as a game started in English does.

#include <string>
#include <vector>

#include "core/translation.h"

namespace game::test {

// Answers the language files' problems (none for the shipped ones).
inline std::vector<std::string> UseEnglishTable(const std::wstring& modsFolder) {
  TranslationTable& t = TranslationTable::Instance();
  t = TranslationTable();
  t.english = 1;
  t.modsFolder = modsFolder;
  std::vector<std::string> problems;
  LoadLanguage(t, problems);
  return problems;
}

}  // namespace game::test
