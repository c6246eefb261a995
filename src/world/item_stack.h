#pragma once
#include <cstdint>
#include <string>

namespace game {

// One stack of items: id 65535 marks an empty slot.
struct ItemStack {
    uint16_t id = 65535;
    uint16_t count = 0;
    uint8_t upgradeLevel = 0;
    uint8_t rarity = 0;
    uint8_t affixCount = 0;
    uint8_t affixes[5] = {};
    float affixRolls[5] = {};
    std::string sculpt;  // sculpt description, empty when none
};

}  // namespace game
