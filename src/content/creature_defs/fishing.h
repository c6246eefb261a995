#pragma once

// Fishing definitions: the weighted pick from the treasure and junk lists.

#include <vector>

#include "core/types.h"

namespace game {

// One entry of the treasure or junk list.
struct CatchEntry {
  u16 item = 0;
  f32 weight = 1.0f;  // above 0 up to 10000
  u16 count = 1;
};

// `roll` is a uniform number in [0, 1) from the session's generator; it is
// clamped into [0, 0.99999]. Null for an empty list or one weighing nothing.
const CatchEntry* PickWeighted(const std::vector<CatchEntry>& list, f32 roll);

}  // namespace game
