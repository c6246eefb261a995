#pragma once

// Starts the game's English for one test. The language chosen at start-up
// stays for the process; the test hands the next one a Spanish table and
// plain file reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/translation.h"

namespace game::test {

struct EnglishStart {
  explicit EnglishStart(const std::wstring& mods) {
    std::vector<std::string> problems;
    started = StartLanguage("en", mods, problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
  }
  ~EnglishStart() {
    TranslationTable::Instance() = TranslationTable();
    SetTextOverlay(nullptr);
  }
  EnglishStart(const EnglishStart&) = delete;
  EnglishStart& operator=(const EnglishStart&) = delete;
  bool started = false;
};

}  // namespace game::test
