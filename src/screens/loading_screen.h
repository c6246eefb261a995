#pragma once

// The loading screen of start-up: the record the entry function keeps while
// the game's data loads behind it and the read hook redraws it.

#include <cstdint>
#include <string>
#include <vector>

#include "app/context.h"

namespace game {

struct LoadingScreen {
  ScreenContext screen;
  std::string text;               // a line of its own above the step label; empty at start-up
  std::vector<std::string> tips;  // shown one at a time, from tipIndex
  uint32_t tipIndex = 0;
  int64_t startNs = 0;  // monotonic clock when it was built
  bool closed = false;  // the window was closed while it showed
  bool ignoreEsc = false;
  std::string note;           // e.g. that the first start takes a while
  int32_t shownPercent = -1;  // the percentage last put in the window title
};

}  // namespace game
