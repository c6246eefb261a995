/*
 * Resolves a creature name first as an exact type id and then, split at its last underscore, as a
 * faction and a role.
 */
#include "vehicles/crew_types.h"

namespace game {

int32_t FindCrewTypeIndex(const std::vector<CreatureType>& types, std::string_view name) {
  const int32_t exact = FindCreatureTypeIndex(types, name);
  if (exact >= 0 || name.empty()) return exact;
  const std::size_t cut = name.rfind('_');
  if (cut == std::string_view::npos || cut == 0) return -1;
  const std::string_view faction = name.substr(0, cut), role = name.substr(cut + 1);
  uint8_t roleCode = 0;
  // The code is the word's place plus one, so 0 is left to mean an unknown role.
  for (std::size_t i = 0; i < kFactionRoleWords.size(); ++i)
    if (kFactionRoleWords[i] == role) roleCode = static_cast<uint8_t>(i + 1);
  if (roleCode == 0) return -1;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i].factionRole == roleCode && types[i].factionId == faction) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace game
