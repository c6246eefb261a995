#include "session/session_content.h"

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "session/session_state.h"

namespace game {

const ItemRegistry* ItemsOf(const SessionState& s) { return s.app.itemContent ? &s.app.itemContent->items : nullptr; }

const ItemRegistry& SessionItems(const SessionState& s) {
  static const ItemRegistry kNone;
  return s.app.itemContent != nullptr ? s.app.itemContent->items : kNone;
}

const std::vector<CreatureType>* CreatureTypesOf(const SessionState& s) {
  return s.app.creatureDefs != nullptr ? &s.app.creatureDefs->creatureTypes : nullptr;
}

const CombatRules& CombatRulesOf(const SessionState& s) {
  static const CombatRules kDefaults{};
  return s.app.creatureDefs != nullptr ? s.app.creatureDefs->combat : kDefaults;
}

}  // namespace game
