#include "content/creature_defs/creature_type.h"

namespace game {

i32 FindCreatureTypeIndex(const std::vector<CreatureType>& list, std::string_view id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return static_cast<i32>(i);
  }
  return -1;
}

}  // namespace game
