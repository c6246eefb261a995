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
#include "core/types.h"

namespace game {

enum class FishWeather : u8 { Any = 0, Wet = 1, Dry = 2 };

struct FishDef {
  std::string id;
  u16 item = 65535;  // the item whose id is the fish's, unless the file names one
  u8 zone = 1;       // 1 to 6
  std::vector<std::string> biomes;  // empty: any biome
  u8 minDepth = 1;  // 1 to 255
  bool lava = false;
  f32 weight = 1.0f;      // above 0 up to 1000
  f32 strength = 100.0f;  // 1 to 100000
  f32 agility = 0.3f;     // 0 to 1
  u16 bait = 65535;       // the bait it needs; 65535 none
  // From and to in hours; both -1 for any hour. From above to spans midnight.
  f32 hours[2] = {-1.0f, -1.0f};
  FishWeather weather = FishWeather::Any;
};

// One entry of the treasure or junk list.
struct CatchEntry {
  u16 item = 0;
  f32 weight = 1.0f;  // above 0 up to 10000
  u16 count = 1;
};

struct BaitDrop {
  u8 block = 0;
  u16 item = 0;
  f32 chance = 0.0f;  // above 0 up to 1, per broken block
};

struct GoldenHours {
  f32 from = 0.0f;
  f32 to = 0.0f;
};

struct FishingRules {
  f32 biteSeconds = 12.0f;
  f32 biteJitter = 0.5f;
  f32 wetBonus = 0.4f;
  f32 goldenBonus = 0.3f;
  std::vector<GoldenHours> goldenHours = {{5.0f, 8.0f}, {17.0f, 20.0f}};
  f32 biteWindowMin = 0.3f;
  f32 castMin = 3.0f;
  f32 castMax = 25.0f;
  f32 chargeSeconds = 1.0f;
  f32 lift = 3.0f;
  f32 gravity = 2.4f;
  f32 zoneBase = 0.45f;
  f32 zoneMin = 0.08f;
  f32 zoneMax = 0.6f;
  f32 fill = 0.35f;
  f32 drain = 0.22f;
  f32 startProgress = 0.3f;
  f32 snapAbove = 0.97f;
  f32 snapSeconds = 0.6f;
  f32 slackBelow = 0.03f;
  f32 slackSeconds = 1.5f;
  f32 fishSpeed = 0.6f;
  u8 jerkZone = 4;  // 1 to 7
  f32 jerkChance = 0.6f;
  f32 treasureChance = 0.05f;
  u8 treasureDepth = 3;  // 1 to 255
  f32 junkChance = 0.08f;
  std::vector<u32> xpPerZone = {4, 10, 25, 60, 140, 300};  // by fish zone 1 to 6
};

struct FishingData {
  std::vector<FishDef> fish;
  std::vector<CatchEntry> treasure;
  std::vector<CatchEntry> junk;
  std::vector<BaitDrop> baitDrops;
  FishingRules rules;
};

void LoadFishing(FishingData& data, const std::wstring& folder, const ItemRegistry& items,
                 data::ProblemList& problems);

// Reads a treasure or junk list into `out`. Null: true. On the first bad
// element answers false with `error` naming `key`; what was appended before
// it stays.
bool ParseCatchList(const data::JsonValue* value, const ItemRegistry& items, std::vector<CatchEntry>& out,
                    std::string_view key, std::string& error);

// `roll` is a uniform number in [0, 1) from the session's generator; it is
// clamped into [0, 0.99999]. Null for an empty list or one weighing 0 or
// less; a walk that picks nothing (rounding, NaN) answers the last entry.
const CatchEntry* PickWeighted(const std::vector<CatchEntry>& list, f32 roll);

}  // namespace game
