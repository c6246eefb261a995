#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/vector.h"

namespace game {

struct TerrainGenerator;
struct ColumnSample;

// A named distance band of the danger levels.
struct DangerBand {
  std::string name;
  float fromKm = 0;
  float toKm = 0;
  int32_t minLevel = 1;
  int32_t maxLevel = 1;
};

enum : int { kDangerGlacierBonus = 11 };

// Distance bands and bonuses of world/danger.json.
struct DangerRules {
  std::vector<DangerBand> bands;
  float biomeBonus[12] = {0.05f, 0.0f, 0.0f, 0.05f, 0.1f, 0.1f, 0.1f, 0.0f, 0.05f, 0.1f, 0.1f, 0.2f};
  float regional = 0.08f;
  float regionalCellKm = 1.5f;
  float night = 0.1f;
  float depthPer10 = 0.05f;
  float cradleKm = 0.6f;
  float ranksNear[5] = {97, 3, 0, 0, 0};
  float ranksFar[5] = {55, 25, 14, 5, 1};

  DangerRules();  // the built-in rules

  // The process-wide rules, loaded on the first call from any thread.
  static const DangerRules& Get();
  // What the load found wrong, for the start-up problem list (also logged).
  static const std::vector<std::string>& Problems();
};

// Reads danger.json from its text over the built-in rules; every problem
// becomes a message on the list.
void LoadDangerRulesText(DangerRules& rules, std::string_view text, std::vector<std::string>& problems);

// Reads world/danger.json of the mods folder over the rules; every problem
// goes onto the list and into the log.
void LoadDangerRules(DangerRules& rules, std::vector<std::string>& problems);

// The world a danger query asks about: its generator (for samples), its seed
// and its spawn point.
struct DangerWorld {
  const TerrainGenerator* generator = nullptr;
  uint32_t seed = 0;
  float spawnX = 0, spawnZ = 0;
  const DangerRules* rules = nullptr;  // null: the process-wide rules
};

// Level of the bands at a distance in zone kilometres (a float).
float BandLevel(const DangerRules& rules, float km);

// Biome bonus plus the smooth regional noise at block (x, z).
float RegionalDanger(const DangerWorld& world, int32_t x, int32_t z, const ColumnSample& sample);
// Level 1..500 at block (x, z) without night or depth.
int32_t DangerByDistance(const DangerWorld& world, int32_t x, int32_t z);
// Level 1..500 at a position, with the depth bonus and, by night, the night's.
int32_t DangerAt(const DangerWorld& world, const Vector3& position, bool night);
int32_t DangerLevelAt(const DangerWorld& world, const Vector3& position);
// The band that holds the distance from the centre to (x, z); null without bands.
const DangerBand* DangerBandAt(const DangerRules* rules, float centreX, float centreZ, float x, float z);

}  // namespace game
