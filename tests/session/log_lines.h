#pragma once

// What the game's log holds, as the tests of the session look for it: the
// lines kept in memory are the lines written to informes/registro.txt.

#include <string>

#include "core/log.h"

namespace game::test {

// True when a line holds `text`.
inline bool Logged(const std::string& text) {
  for (const std::string& l : RecentLogLines()) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

// The lines that end with `line`.
inline int CountLogged(const std::string& line) {
  int n = 0;
  for (const std::string& l : RecentLogLines()) {
    n += l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0;
  }
  return n;
}

}  // namespace game::test
