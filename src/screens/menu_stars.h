#pragma once

#include <vector>

#include "app/shell.h"

namespace game {

// The 260 stars of the menu sky, the same on every run.
std::vector<MenuStar> MakeMenuStars();

}  // namespace game
