#pragma once

// One item object of an item file, checked and turned into an ItemDef.

#include <string>
#include <string_view>

#include "content/items/item_registry.h"
#include "core/json.h"

namespace game {

// Spell names weapons refer to; 0 means none.
inline constexpr std::string_view kSpellNames[] = {
    "",
    "fireball",
    "fire_whirl",
    "ice_bolt",
    "ice_nova",
    "chain_lightning",
    "thunderstorm",
    "spore_cloud",
    "bloom",
    "shadow_drain",
    "shadow_vortex",
    "meteor",
    "frost_lance",
    "ball_lightning",
    "thorn_ring",
    "shadow_skull",
    "arcane_missiles",
    "time_stop",
    "star_fall",
    "ember_spray",
    "thorn_volley",
    "blizzard",
    "tesla_orb",
    "grave_hands",
};

uint8_t SpellIdFromName(std::string_view name);

// Fills `def` (preset with the defaults) from one object. On failure the
// message says why; the caller throws the record away.
bool ParseItemDef(const data::JsonValue& object, ItemDef& def, std::string& message);

}  // namespace game
