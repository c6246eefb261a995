#pragma once

// Fishing: which fish bite where and when, what else comes up on the line
// (treasure and junk), which broken blocks give bait, and the tuning of the
// bite, the cast and the reeling. Read once at start-up from the mods'
// fishing folder, right after the crops.

#include <string>
#include <string_view>
#include <vector>

#include "content/items/item_registry.h"
#include "core/json.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

enum class FishWeather : uint8_t { Any = 0, Wet = 1, Dry = 2 };

struct FishDef {
  std::string id;
  uint16_t item = 65535;            // the item whose id is the fish's, unless the file names one
  uint8_t zone = 1;                 // 1 to 6
  std::vector<std::string> biomes;  // empty: any biome
  uint8_t minDepth = 1;             // 1 to 255
  bool lava = false;
  float weight = 1.0f;      // above 0 up to 1000
  float strength = 100.0f;  // 1 to 100000
  float agility = 0.3f;     // 0 to 1
  uint16_t bait = 65535;    // the bait it needs; 65535 none
  // From and to in hours; both -1 for any hour. From above to spans midnight.
  float hours[2] = {-1.0f, -1.0f};
  FishWeather weather = FishWeather::Any;
};

// One entry of the treasure or junk list.
struct CatchEntry {
  uint16_t item = 0;
  float weight = 1.0f;  // above 0 up to 10000
  uint16_t count = 1;
};

struct BaitDrop {
  uint8_t block = 0;
  uint16_t item = 0;
  float chance = 0.0f;  // above 0 up to 1, per broken block
};

struct GoldenHours {
  float from = 0.0f;
  float to = 0.0f;
};

struct FishingRules {
  float biteSeconds = 12.0f;
  float biteJitter = 0.5f;
  float wetBonus = 0.4f;
  float goldenBonus = 0.3f;
  std::vector<GoldenHours> goldenHours = {{5.0f, 8.0f}, {17.0f, 20.0f}};
  float biteWindowMin = 0.3f;
  float castMin = 3.0f;
  float castMax = 25.0f;
  float chargeSeconds = 1.0f;
  float lift = 3.0f;
  float gravity = 2.4f;
  float zoneBase = 0.45f;
  float zoneMin = 0.08f;
  float zoneMax = 0.6f;
  float fill = 0.35f;
  float drain = 0.22f;
  float startProgress = 0.3f;
  float snapAbove = 0.97f;
  float snapSeconds = 0.6f;
  float slackBelow = 0.03f;
  float slackSeconds = 1.5f;
  float fishSpeed = 0.6f;
  uint8_t jerkZone = 4;  // 1 to 7
  float jerkChance = 0.6f;
  float treasureChance = 0.05f;
  uint8_t treasureDepth = 3;  // 1 to 255
  float junkChance = 0.08f;
  std::vector<uint32_t> xpPerZone = {4, 10, 25, 60, 140, 300};  // by fish zone 1 to 6
};

struct FishingData {
  std::vector<FishDef> fish;
  std::vector<CatchEntry> treasure;
  std::vector<CatchEntry> junk;
  std::vector<BaitDrop> baitDrops;
  FishingRules rules;
};

void LoadFishing(FishingData& data, const std::wstring& folder, const ItemRegistry& items, data::ProblemList& problems);

// Reads a treasure or junk list into `out`. Null: true. On the first bad
// element answers false with `error` naming `key`; what was appended before
// it stays.
bool ParseCatchList(const data::JsonValue* value, const ItemRegistry& items, std::vector<CatchEntry>& out,
                    std::string_view key, std::string& error);

// `roll` is a uniform number in [0, 1) from the session's generator; it is
// clamped into [0, 0.99999]. Null for an empty list or one weighing 0 or
// less; a walk that picks nothing (rounding, NaN) answers the last entry.
const CatchEntry* PickWeighted(const std::vector<CatchEntry>& list, float roll);

}  // namespace game
