#pragma once

#include <vector>

#include "app/context.h"

namespace game {

// The 260 stars of the menu sky, the same on every run.
std::vector<MenuStar> MakeMenuStars();

}  // namespace game
