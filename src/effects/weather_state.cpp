/*
 * Turns the player's column, the season and the chosen mode into smoothed levels for wetness,
 * cold, desert and the severe channels, then runs the particle and lightning steps on them.
 * SetWeatherSeason fills the season fields, which UpdateAt reads but does not advance. UpdateAt
 * moves the climate first, so the later steps see this frame's levels and use the clamped time it
 * returns. Kind and Intensity judge the smoothed levels rather than the targets, so a new mode
 * takes some seconds to show as a named weather.
 */
#include "effects/weather_state.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "models/model_mesh.h"
#include "world/world.h"
#include "worldgen/generator_source.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

constexpr uint8_t kBiomeSnowy = 6;
constexpr uint8_t kBiomeDesert = 9;
constexpr uint8_t kBiomeSwamp = 4;
constexpr uint8_t kBiomeClayCanyon = 14;
constexpr uint8_t kBiomeMangroveBayou = 17;

// The column meshes of the particles: palette colour and length by slot.
struct ColumnMeshSpec {
  uint8_t colour;
  int32_t length;
};
constexpr ColumnMeshSpec kWeatherMeshes[kWeatherMeshCount] = {
    {18, 8}, {11, 1}, {18, 1}, {239, 8}, {238, 1}, {232, 1}, {238, 1}, {228, 1}, {5, 1}, {5, 2}, {236, 8}, {234, 1},
};

// Season colouring: rgb multiplier and strength.
constexpr float kSeasonTints[4][4] = {
    {0.92f, 1.12f, 0.80f, 0.35f},
    {1.08f, 1.02f, 0.70f, 0.25f},
    {1.55f, 0.78f, 0.30f, 0.80f},
    {0.82f, 0.86f, 0.84f, 0.45f},
};

// Step 2: the automatic cycle flips between dry and wet phases, their
// lengths and the chance of a severe phase shaped by the season.
void RunAutomaticCycle(WeatherState& w, const std::array<float, 4>& s, float dt) {
  // Under a fixed mode the timer stands still, so the cycle resumes where it stopped once the mode
  // is 0 again.
  if (w.mode != 0) return;
  w.phaseTimer -= dt;
  if (w.phaseTimer > 0) return;
  w.wetPhase = !w.wetPhase;
  // With all weight on season 0 the factors are 0.65 dry and 1.5 wet, with a severe chance of
  // 0.25; on season 1 they are 1.5, 0.65 and 0.6.
  const float dryFactor = 1.0f - 0.35f * s[0] + 0.5f * s[1];
  const float wetFactor = 1.0f + 0.5f * s[0] - 0.35f * s[1] + 0.2f * s[3];
  const float severeChance = 0.4f - 0.15f * s[0] + 0.2f * s[1];
  if (!w.wetPhase) {
    w.severe = false;
    // The base is 180 to 480 s; in full season 0 that becomes 117 to 312 s.
    w.phaseTimer = (180.0f + 300.0f * w.Random()) * dryFactor;
  } else {
    w.severe = w.Random() < severeChance;
    w.phaseTimer = (90.0f + 150.0f * w.Random()) * wetFactor;
  }
}

// The last season makes a mild place cold once it holds over half the weight. Height counts from 6
// blocks below the snow line, so a line at 100 is cold from y 94.
bool PlaceIsCold(const ColumnSample& c, const Vector3& player, const std::array<float, 4>& s) {
  const float t = c.temperature;
  return c.baseBiome == kBiomeSnowy || t < -0.35f || player.y >= static_cast<float>(c.snowLine) - 6.0f ||
         (s[3] > 0.5f && t < 0.35f);
}

struct ChannelTargets {
  float storm = 0, blizzard = 0, sand = 0, acid = 0;
};

// A fixed severe mode ignores the place, while mode 0 picks by biome and only in a severe wet
// phase. Modes 1, 3 and anything above 7 leave every channel at 0.
ChannelTargets SevereTargets(const WeatherState& w, const ColumnSample& c, bool cold) {
  switch (w.mode) {
    case 2:
    case 4:
      return {1, 0, 0, 0};
    case 5:
      return {0, 1, 0, 0};
    case 6:
      return {0, 0, 1, 0};
    case 7:
      return {0, 0, 0, 1};
    case 0:
      break;
    default:
      return {};
  }
  if (!w.wetPhase || !w.severe) return {};
  const bool sandy = c.baseBiome == kBiomeDesert || c.biome == kBiomeClayCanyon;
  const bool acidic = c.baseBiome == kBiomeSwamp || c.biome == kBiomeMangroveBayou;
  // Base and final biome are tested separately, so both can hold at once, as with a clay canyon
  // over a swamp base. Sand is tested before cold, so a cold desert still gets a sandstorm.
  if (sandy && acidic && !cold) return {0, 0, 1, 1};
  if (sandy) return {0, 0, 1, 0};
  if (cold) return {0, 1, 0, 0};
  if (acidic) return {0, 0, 0, 1};
  return {1, 0, 0, 0};
}

// Steps 1 to 8: the climate where the player stands.
float UpdateClimate(WeatherState& w, const ColumnSample& c, const Vector3& player, float dt) {
  dt = std::min(dt, 0.1f);
  w.clock += dt;
  const std::array<float, 4> s = SeasonWeights(w);
  RunAutomaticCycle(w, s, dt);
  const bool wet = (w.mode == 0 && w.wetPhase) || (w.mode >= 2 && w.mode <= 7);
  w.wetness = ApproachExp(w.wetness, wet ? 1.0f : 0.0f, 0.15f, dt);
  w.desert = ApproachExp(w.desert, c.baseBiome == kBiomeDesert ? 1.0f : 0.0f, 0.3f, dt);
  // Full at a temperature of 0.35 or below, 0.5 at 0.5, and nothing from 0.65 up, so hot places
  // lose the season tint and the snow.
  const float warmth = std::clamp(1.0f - (c.temperature - 0.35f) / 0.3f, 0.0f, 1.0f);
  w.tintFactor = w.initialised ? ApproachExp(w.tintFactor, warmth, 0.1f, dt) : warmth;
  const bool cold = PlaceIsCold(c, player, s);
  // Modes 2, 4, 6 and 7 keep this 0 and so warm even a snowy place; modes 0 and 1 follow the
  // place.
  float coldTarget = 0;
  if (w.mode == 3 || w.mode == 5) coldTarget = 1;
  if (w.mode <= 1) coldTarget = cold ? 1.0f : 0.0f;
  w.cold = ApproachExp(w.cold, coldTarget, 0.4f, dt);
  const ChannelTargets t = SevereTargets(w, c, cold);
  w.storm = ApproachExp(w.storm, t.storm, 0.25f, dt);
  w.blizzard = ApproachExp(w.blizzard, t.blizzard, 0.25f, dt);
  w.sand = ApproachExp(w.sand, t.sand, 0.25f, dt);
  w.acid = ApproachExp(w.acid, t.acid, 0.25f, dt);
  const float gust = 1.0f + 0.8f * s[2];
  // The two axes swing at different rates, so the direction wanders. Season 2 at full weight
  // raises the peaks by 1.8, from 2.5 to 4.5 along x.
  w.wind = Vector3{2.5f * std::sin(0.05f * w.clock) * gust, 0.0f, 1.8f * std::cos(0.037f * w.clock) * gust};
  // The mask keeps the index inside the four rows whatever byte the field holds.
  const float* a = kSeasonTints[w.season & 3];
  const float* b = kSeasonTints[w.nextSeason & 3];
  for (int i = 0; i < 3; ++i) w.seasonTint[i] = a[i] + (b[i] - a[i]) * w.seasonBlend;
  w.seasonTint[3] = (a[3] + (b[3] - a[3]) * w.seasonBlend) * w.tintFactor;
  const float snowTarget = w.tintFactor * s[3] * 0.97f;
  // The first update takes the target at once, so a session starting in winter does not open on
  // bare ground. The flag is set only after both of its readers have run.
  if (!w.initialised) {
    w.snowCover = snowTarget;
  } else {
    // Snow gathers faster than it melts.
    w.snowCover = ApproachExp(w.snowCover, snowTarget, snowTarget > w.snowCover ? 0.02f : 0.012f, dt);
  }
  w.initialised = true;
  return dt;
}

}  // namespace

std::string_view WeatherModeLabel(uint8_t mode) { return mode < kWeatherModeCount ? kWeatherModeLabels[mode] : ""; }

// The exponential makes the result independent of frame length for a steady target: two steps of
// half the time land where one full step does. A non-negative k * dt cannot overshoot.
float ApproachExp(float x, float t, float k, float dt) { return x + (t - x) * (1.0f - std::exp(-k * dt)); }

// The state must not be 0, because the shifts would then return 0 for good. The low 24 bits are
// divided by their largest value, so 1 itself can come up.
float WeatherState::Random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng & 0xFFFFFFu) / 16777215.0f;
}

// Seasons last 7 days and years 28. Day 34 at hour 12 gives season 0, day 6 of the season, year 1
// and a blend of 0.5.
void SetWeatherSeason(WeatherState& w, int64_t day, float hour) {
  if (day < 0) day = 0;
  if (!(hour >= 0.0f)) hour = 0.0f;  // also NaN
  if (hour >= 24.0f) hour = std::nextafter(24.0f, 0.0f);
  const int64_t season = ((day / 7) % 4 + 4) % 4;
  w.season = static_cast<uint8_t>(season);
  w.nextSeason = static_cast<uint8_t>((season + 1) % 4);
  w.dayInSeason = static_cast<int32_t>(day % 7);
  w.year = static_cast<int32_t>(std::min<int64_t>(day / 28, INT32_MAX));
  w.seasonBlend = 0.0f;
  // Only the last day blends. The curve nears 1 at midnight, when the next season takes over with
  // a blend of 0, so the weights do not jump.
  if (w.dayInSeason == 6) {
    const float t = std::clamp(hour / 24.0f, 0.0f, 1.0f);
    w.seasonBlend = t * t * (3.0f - 2.0f * t);
  }
}

std::array<float, 4> SeasonWeights(const WeatherState& w) {
  std::array<float, 4> s{};
  s[w.season & 3] += 1.0f - w.seasonBlend;
  s[w.nextSeason & 3] += w.seasonBlend;
  return s;
}

// The reset overwrites the mesh handles, so Release has to come before a second Init.
void WeatherState::Init(IMeshDevice* device) {
  *this = WeatherState();
  splashes.reserve(kMaxSplashes);
  whirlwinds.reserve(kMaxWhirlwinds);
  bubbles.reserve(kMaxBubbles);
  bubbleSources.reserve(kMaxBubbleSources);
  if (!device) return;
  for (uint32_t i = 0; i < kWeatherMeshCount; ++i)
    meshes[i] = MakeColumnMesh(*device, kWeatherMeshes[i].colour, kWeatherMeshes[i].length);
  drops.resize(kMaxDrops);
  flakes.resize(kMaxFlakes);
  grains.resize(kMaxGrains);
  // Room for the longest list (every drop of one kind) from the start.
  instances.reserve(4 * kMaxDrops);
}

void WeatherState::Release(IMeshDevice* device) {
  if (!device) return;
  for (MeshHandle& m : meshes) device->DestroyMesh(m);
}

void WeatherState::Update(World& world, const Vector3& player, float dt) {
  ColumnSample column;
  // Floor keeps negative positions in their own column: x of -0.5 is column -1, where a plain cast
  // would give 0.
  SampleWorldColumn(world, static_cast<int32_t>(std::floor(player.x)), static_cast<int32_t>(std::floor(player.z)),
                    column);
  UpdateAt(&world, column, player, dt);
}

void WeatherState::UpdateAt(World* world, const ColumnSample& column, const Vector3& player, float dt) {
  // Written this way round so that a NaN time is turned away too.
  if (!(dt > 0.0f)) return;
  dt = UpdateClimate(*this, column, player, dt);
  UpdateRain(*this, world, player, dt);                         // 9
  UpdateSnow(*this, world, player, dt);                         // 10
  UpdateBoltsAndFlash(*this, dt);                               // 11
  const bool strikes = LightningAllowed(*this, column.biome);   // 12
  UpdateSand(*this, world, player, dt);                         // 13
  UpdateWhirlwinds(*this, world, player, dt);                   // 14
  if (strikes) UpdateWeatherStrikes(*this, world, player, dt);  // 15
  UpdateBubbleSources(*this, world, player, dt);                // 16
  UpdateBubbles(*this, world, player, dt);                      // 17
  UpdateSplashes(*this, dt);                                    // 18
}

// The scores are products, so one low factor rules a weather out. Storm 1, wetness 0.9 and cold
// 0.2 score 0.72, a thunderstorm; at cold 0.5 the score is 0.45 and the kind is None. On a tie the
// earlier test wins.
WeatherKind WeatherState::Kind() const {
  const float w = wetness, d = desert, c = cold;
  const float sandstorm = sand * w;
  const float blizzardScore = blizzard * w * c;
  const float acidScore = acid * w * (1.0f - d) * (1.0f - c);
  const float thunder = storm * w * (1.0f - d) * (1.0f - c) * (1.0f - acid);
  float best = 0.5f;
  WeatherKind kind = WeatherKind::None;
  if (sandstorm > best) {
    best = sandstorm;
    kind = WeatherKind::Sandstorm;
  }
  if (blizzardScore > best) {
    best = blizzardScore;
    kind = WeatherKind::Blizzard;
  }
  if (acidScore > best) {
    best = acidScore;
    kind = WeatherKind::AcidRain;
  }
  if (thunder > best) kind = WeatherKind::Thunderstorm;
  return kind;
}

// Leaves out the desert and cold factors for acid rain and thunder, so the value can exceed the
// score that chose the kind: 0.9 for the storm scoring 0.72.
float WeatherState::Intensity() const {
  switch (Kind()) {
    case WeatherKind::Sandstorm:
      return sand * wetness;
    case WeatherKind::Blizzard:
      return blizzard * wetness * cold;
    case WeatherKind::AcidRain:
      return acid * wetness;
    case WeatherKind::Thunderstorm:
      return storm * wetness;
    case WeatherKind::None:
      break;
  }
  return 0.0f;
}

}  // namespace game
