#pragma once

// The shell's content registries as the session reads them: empty when the
// shell loaded none (the tests' bare sessions).

#include <vector>

namespace game {

struct SessionState;
struct ItemRegistry;
struct CreatureType;
struct CombatRules;
struct CropDef;
struct FurnitureCatalog;

const ItemRegistry* ItemsOf(const SessionState& s);                       // null without item content
const ItemRegistry& SessionItems(const SessionState& s);                  // an empty registry without it
const std::vector<CreatureType>* CreatureTypesOf(const SessionState& s);  // null without creature content
const CombatRules& CombatRulesOf(const SessionState& s);                  // the defaults without it
const std::vector<CropDef>& SessionCrops(const SessionState& s);          // none without creature content
const FurnitureCatalog& SessionFurniture(const SessionState& s);          // an empty catalogue without items

}  // namespace game
