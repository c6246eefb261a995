/*
 * Finds the session's content tables through its app context, where items and creature definitions
 * may each be absent on their own. The pointer forms answer null for a missing table, while the
 * reference forms answer a shared empty or default one, so their callers need no check.
 */
#include "session/session_content.h"

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "session/session_state.h"

namespace game {

const ItemRegistry* ItemsOf(const SessionState& s) { return s.app.itemContent ? &s.app.itemContent->items : nullptr; }

const ItemRegistry& SessionItems(const SessionState& s) {
  // Static, so that the reference handed out stays valid after the call.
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

const std::vector<CropDef>& SessionCrops(const SessionState& s) {
  static const std::vector<CropDef> kNone;
  return s.app.creatureDefs != nullptr ? s.app.creatureDefs->farming.crops : kNone;
}

const FurnitureCatalog& SessionFurniture(const SessionState& s) {
  static const FurnitureCatalog kNone;
  return s.app.itemContent != nullptr ? s.app.itemContent->furniture : kNone;
}

}  // namespace game
