#pragma once

// world/climate.json (desert sand, lightning bolts, the four seasons) and
// equipment/sculpt.json (what each forge material gives a sculpted weapon),
// read once when a session starts. A missing file keeps every default
// quietly; each bad value keeps its default with a message.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/items/effects.h"

namespace game {

struct ClimateTuning {
  float sandSprintCost = 2;
  std::vector<std::string> sandProofItems;
  std::vector<std::string> sandMounts = {"camel", "armored_camel", "sand_basilisk"};
  float boltSeconds = 9;
  float boltRadius = 22;
  float boltHit = 2.5f;
  float boltDamage = 0.25f;
  float boltMetalChance = 0.06f;
  int32_t boltBurnLeaves = 6;
  std::vector<std::string> metalWords = {"iron",     "steel", "copper", "bronze", "silver",  "gold",  "mithril",
                                         "titanium", "lead",  "tin",    "cobalt", "adamant", "plate", "chain"};
  float winterStaminaRegen = 0.5f;
  float campfireRadius = 6;
  float warmIceResist = 0.08f;
  std::vector<std::string> warmItems = {"winter_vigor_pendant", "leather_chest", "leather_helmet", "leather_legs",
                                        "leather_boots"};
  float springBabyChance = 0.3f;
  float springWildFinds = 2;
  float summerNightSight = 1.4f;
  float autumnMushroomChance = 0.12f;
  std::vector<std::string> mushrooms = {"mushroom_brown", "mushroom_red"};
  float autumnGlide = 0.15f;
};

// The forge materials a sculpted weapon is made of, by index: 0 none, then
// the items that give each voxel its material.
inline constexpr std::array<std::string_view, 9> kSculptMaterialItems = {
    "",           "iron_cube",   "wood_cube",     "steel_cube", "gold_cube", "fire_spirit",
    "ice_spirit", "wind_spirit", "poison_spirit",
};

struct SculptMaterialTuning {
  StatBlock stats;  // all zero but blockMove 1
  std::vector<HitEffect> effects;
  bool scaleValue = false;
};

using SculptTuning = std::array<SculptMaterialTuning, kSculptMaterialItems.size()>;

void LoadClimateTuning(const std::wstring& path, ClimateTuning& climate, std::vector<std::string>& problems);
void LoadSculptTuning(const std::wstring& path, SculptTuning& sculpt, std::vector<std::string>& problems);

}  // namespace game
