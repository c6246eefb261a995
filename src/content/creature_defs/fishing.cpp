#include "content/creature_defs/fishing.h"

namespace game {

const CatchEntry* PickWeighted(const std::vector<CatchEntry>& list, f32 roll) {
  f32 sum = 0.0f;
  for (const CatchEntry& entry : list) sum += entry.weight;
  if (list.empty() || !(sum > 0.0f)) return nullptr;
  // A NaN roll fails both tests and would walk past every entry; it counts
  // as 0 like any roll below the range.
  if (!(roll >= 0.0f)) roll = 0.0f;
  if (roll > 0.99999f) roll = 0.99999f;
  f32 t = roll * sum;
  for (const CatchEntry& entry : list) {
    if (entry.weight > t) return &entry;
    t -= entry.weight;
  }
  return &list.back();
}

}  // namespace game
