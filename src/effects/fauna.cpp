/*
 * Keeps groups of small ambient animals around the player and turns them into per-kind instance
 * lists for drawing. UpdateAmbientFauna advances one simulation step: every two seconds it prunes
 * groups and then tries new spots around the player, and in each step it runs calls, moves members
 * and shrinks those whose time of day is over. A group owns no members itself; it names a range of
 * the shared members list, so both lists must change together. Random choices draw from one
 * generator in AmbientLife, so adding or reordering draws changes everything that follows.
 * CollectFaunaInstances then rebuilds the lists for a camera.
 */
#include "effects/fauna.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_ids.h"
#include "audio/sound_system.h"
#include "world/blocks.h"
#include "world/world.h"
#include "worldgen/generator_source.h"
#include "worldgen/terrain.h"
#include "core/vector_math.h"
#include "core/sim_step.h"

namespace game {

namespace {

// One row of the species table.
struct Species {
  uint8_t kind;
  FaunaMotion motion;
  // True places members between minHeight and maxHeight above the ground; false puts them just on
  // the surface.
  bool air;
  float sway, minHeight, speed, scale, maxHeight;
  // Both ends are inclusive. countMax must not be below countMin, since BuildGroup takes a
  // remainder by their difference plus one.
  uint8_t countMin, countMax;
};

using M = FaunaMotion;
// Night rows.
constexpr Species kCrimsonBat{47, M::Swoop, true, -1.1f, 3.5f, 3.2f, 0.042f, 9.0f, 3, 5};
constexpr Species kCrimsonCrickets{42, M::Drift, true, -0.5f, 0.8f, 0.7f, 0.02f, 3.8f, 14, 25};
constexpr Species kSporeMoths{45, M::Swoop, true, -0.95f, 1.0f, 1.3f, 0.028f, 4.5f, 4, 8};
constexpr Species kSnowOwls{9, M::Perch, true, -0.8f, 3.0f, 2.8f, 0.048f, 7.0f, 1, 2};
constexpr Species kSwampFireflies{41, M::Drift, true, -0.5f, 0.6f, 0.7f, 0.02f, 3.5f, 12, 25};
constexpr Species kNightOther[3] = {
    {40, M::Drift, true, -0.5f, 0.8f, 0.7f, 0.02f, 3.2f, 12, 23},
    {43, M::Flutter, true, -0.95f, 1.2f, 1.3f, 0.028f, 4.0f, 3, 6},
    {46, M::Swoop, true, -1.1f, 2.5f, 3.2f, 0.042f, 7.0f, 3, 6},
};
// Day rows.
constexpr Species kShore[3] = {
    {1, M::Perch, true, -0.8f, 4.0f, 2.8f, 0.048f, 12.0f, 3, 5},
    {19, M::Dart, true, -0.7f, 0.5f, 3.5f, 0.028f, 2.5f, 4, 7},
    {33, M::Crawl, false, 0.0f, 0.0f, 0.95f, 0.024f, 0.1f, 4, 7},
};
constexpr Species kSkyBiomes[3] = {
    {6, M::Soar, true, -0.35f, 7.0f, 2.0f, 0.13f, 20.0f, 1, 2},
    {18, M::Flutter, true, -1.0f, 1.0f, 1.2f, 0.026f, 4.0f, 5, 9},
    {10, M::Perch, true, -0.8f, 4.0f, 2.8f, 0.048f, 10.0f, 3, 5},
};
constexpr Species kWoods[7] = {
    {0, M::Perch, true, -0.85f, 2.5f, 2.4f, 0.038f, 7.5f, 4, 7},
    {4, M::Perch, true, -0.8f, 2.0f, 2.8f, 0.048f, 6.0f, 2, 3},
    {2, M::Perch, true, -0.8f, 4.0f, 2.8f, 0.048f, 11.0f, 2, 4},
    {22, M::Crawl, false, 0.0f, 0.0f, 0.9f, 0.014f, 0.1f, 10, 17},
    {26, M::Crawl, false, 0.0f, 0.0f, 0.75f, 0.022f, 0.2f, 3, 5},
    {38, M::Creep, false, 0.0f, 0.0f, 0.25f, 0.02f, 0.1f, 3, 5},    // wet
    {14, M::Flutter, true, -1.0f, 1.0f, 1.2f, 0.026f, 3.5f, 4, 8},  // dry
};
constexpr Species kJungle[4] = {
    {12, M::Hover, true, -1.2f, 1.0f, 3.6f, 0.022f, 3.5f, 3, 5},
    {15, M::Flutter, true, -1.0f, 1.0f, 1.2f, 0.026f, 4.0f, 4, 8},
    {36, M::Hop, false, 0.0f, 0.0f, 1.6f, 0.028f, 0.5f, 2, 4},
    {23, M::Crawl, false, 0.0f, 0.0f, 0.9f, 0.014f, 0.1f, 12, 19},
};
constexpr Species kMountains[3] = {
    {8, M::Soar, true, -0.45f, 8.0f, 3.2f, 0.065f, 22.0f, 1, 2},
    {35, M::Hop, false, 0.0f, 0.0f, 1.6f, 0.028f, 0.2f, 3, 5},
    {13, M::Hover, true, -1.2f, 1.0f, 3.6f, 0.022f, 3.5f, 2, 4},
};
constexpr Species kArid[4] = {
    {27, M::Crawl, false, 0.0f, 0.0f, 0.75f, 0.022f, 0.2f, 3, 5},
    {37, M::Hop, false, 0.0f, 0.0f, 1.6f, 0.028f, 0.2f, 3, 5},
    {24, M::Crawl, false, 0.0f, 0.0f, 0.9f, 0.014f, 0.1f, 8, 15},
    {3, M::Soar, true, -0.45f, 8.0f, 3.2f, 0.065f, 22.0f, 1, 2},
};
constexpr Species kDayOther[5] = {
    {11, M::Hover, true, -1.2f, 0.8f, 3.6f, 0.022f, 2.8f, 3, 5},
    {16, M::Flutter, true, -1.0f, 0.8f, 1.2f, 0.026f, 3.2f, 4, 8},
    {5, M::Perch, true, -0.85f, 2.0f, 2.4f, 0.038f, 6.0f, 3, 5},
    {32, M::Crawl, false, 0.0f, 0.0f, 0.7f, 0.018f, 0.3f, 4, 8},
    {7, M::Perch, true, -0.85f, 2.5f, 2.4f, 0.038f, 7.0f, 4, 7},
};

// The night spans midnight, so the two tests are joined by "or"; 19.5 and 5.5 themselves count as
// night.
bool IsNight(float hour) { return hour >= 19.5f || hour <= 5.5f; }

struct Choice {
  // Held by value so that ChooseSpecies can change the kind of a row without touching the constant
  // tables.
  Species row;
  bool night;
};

// The first matching test wins, so the order sets priority: a crimson night overrides the biome,
// and by day water or low ground overrides the tests below it.
Choice ChooseSpecies(AmbientLife& life, bool night, bool wet, bool crimson, const ColumnSample& c, uint8_t top,
                     int32_t h) {
  const uint8_t base = c.baseBiome, biome = c.biome;
  if (night) {
    if (crimson) return {life.Coin() ? kCrimsonBat : kCrimsonCrickets, true};
    if (biome == 19 || biome == 25) return {kSporeMoths, true};
    if (base == 6 || biome == 28) return {kSnowOwls, true};
    if (base == 4 || biome == 17) return {kSwampFireflies, true};
    return {kNightOther[life.Draw() % 3], true};
  }
  if (top == block::kWater || h < 65 || base == 1 || base == 7) {
    Species row = kShore[life.Draw() % 3];
    if (row.kind == 33 && top == 5) row.kind = 34;  // crabs on sand
    return {row, false};
  }
  if (biome == 24 || biome == 32 || biome == 37) return {kSkyBiomes[life.Draw() % 3], false};
  if (biome == 22 || biome == 12 || biome == 13 || base == 3) {
    const uint32_t v = life.Draw() % 6;
    // Six outcomes cover seven rows: 0 to 4 are used directly, while 5 gives row 5 when wet and
    // row 6 when dry.
    Species row = kWoods[v == 5 && !wet ? 6 : v];
    if (row.kind == 26 && biome == 12) row.kind = 29;
    return {row, false};
  }
  // The mask works as a remainder only because the table has exactly four rows; the same holds for
  // the next line.
  if (biome == 15 || base == 10) return {kJungle[life.Draw() & 3], false};
  if (base == 8 || base == 9 || biome == 14) return {kArid[life.Draw() & 3], false};
  if (base == 5 || biome == 35) return {kMountains[life.Draw() % 3], false};
  return {kDayOther[NextRandomBelow(life, 5)], false};
}

// Appends the members first and the group last. The group's range starts at the list size before
// the first append, so nothing else may add members in between.
void BuildGroup(AmbientLife& life, const Choice& choice, float cx, int32_t h, float cz, float radius) {
  const Species& row = choice.row;
  // For a row of 12 to 25 the remainder is taken by 14, so a draw of 30 adds 2 and gives 14
  // animals.
  const uint32_t count = row.countMin + life.Draw() % (row.countMax - row.countMin + 1u);
  FaunaGroup g;
  g.callTimer = 1.0f + 5.0f * life.Random();
  // Rounds to the nearest whole number and keeps at least one member: at density 0.3 a count of 7
  // becomes 2, and a count of 1 would become 0 but is raised to 1.
  g.memberCount =
      std::max<uint32_t>(1, static_cast<uint32_t>(std::trunc(static_cast<float>(count) * life.density + 0.5f)));
  g.firstMember = static_cast<uint32_t>(life.members.size());
  const float hf = static_cast<float>(h);
  for (uint32_t i = 0; i < g.memberCount; ++i) {
    FaunaMember m;
    const float a = kTwoPi * life.Random();
    // The distance, not the area, is uniform, so members gather towards the centre, though none
    // starts closer than 0.3 blocks.
    const float d = 0.3f + life.Random() * (radius - 0.3f);
    m.position.x = cx + std::cos(a) * d;
    m.position.z = cz + std::sin(a) * d;
    if (!row.air) {
      m.position.y = hf + 0.05f;
      m.target = m.position;
    } else {
      m.position.y = hf + row.minHeight + life.Random() * (row.maxHeight - row.minHeight);
      // Flight targets fill the square around the circle, so a corner target can lie outside the
      // radius.
      m.target.x = cx - radius + 2.0f * radius * life.Random();
      m.target.y = hf + row.minHeight + life.Random() * (row.maxHeight - row.minHeight);
      m.target.z = cz - radius + 2.0f * radius * life.Random();
    }
    m.yaw = kTwoPi * life.Random();
    m.phase = kTwoPi * life.Random();
    m.scale = row.scale * (0.92f + 0.16f * life.Random());
    m.speed = row.speed * (0.88f + 0.27f * life.Random());
    m.timer = 1.0f + 3.0f * life.Random();
    m.circleSign = life.Coin() ? -1 : 1;
    // Yaw 0 faces +z; sine and cosine make the horizontal speed equal m.speed.
    m.velocity = Vector3{std::sin(m.yaw) * m.speed, 0.0f, std::cos(m.yaw) * m.speed};
    m.sway = row.sway;
    m.flapping = 1;
    m.flapTimer = 0.8f * life.Random();
    life.members.push_back(m);
  }
  g.kind = row.kind;
  g.motion = row.motion;
  g.centre = Vector3{cx, hf, cz};
  g.radius = radius;
  g.groundY = hf;
  g.minHeight = row.minHeight;
  g.maxHeight = row.maxHeight;
  g.activeAtNight = choice.night ? 1 : 0;
  g.activeByDay = choice.night ? 0 : 1;
  life.groups.push_back(g);
}

// Tries one ring cell; true when a group was made.
void TrySpawnAt(AmbientLife& life, World& world, const Vector3& player, int32_t i, int32_t j, bool wet, bool crimson,
                float hour) {
  const int32_t px = static_cast<int32_t>(std::floor(player.x)), pz = static_cast<int32_t>(std::floor(player.z));
  // Each ring cell is 16 blocks wide, and the jitter moves the spot by at most 4 blocks either
  // way. With px = 100, i = 2 and a random value of 0.75 the result is 100 + 32 + 2 = 134.
  const int32_t x = px + 16 * i + static_cast<int32_t>(std::trunc(8.0f * life.Random() - 4.0f));
  const int32_t z = pz + 16 * j + static_cast<int32_t>(std::trunc(8.0f * life.Random() - 4.0f));
  const float d2 = HorizontalDistance2(player, static_cast<float>(x), static_cast<float>(z));
  // Squared limits: at least 12 blocks from the player, and at most 58, or 112 with farLife.
  if (d2 < 144.0f || d2 > (life.farLife ? 12544.0f : 3364.0f)) return;
  if (!world.FindColumn(x, z)) return;
  const int32_t h = world.SurfaceHeight(x, z);
  // The top block is read at h - 1 below, so h must be at least 1.
  if (h < 1 || h > 185) return;
  const float cx = static_cast<float>(x) + 0.5f, cz = static_cast<float>(z) + 0.5f;
  // Group centres must stay more than 14 blocks apart, which also stops later passes from stacking
  // groups on one spot.
  for (const FaunaGroup& g : life.groups)
    if (HorizontalDistance2(g.centre, cx, cz) <= 14.0f * 14.0f) return;
  ColumnSample column;
  SampleWorldColumn(world, x, z, column);
  const uint8_t top = world.GetBlock(x, h - 1, z);
  const float radius = 6.0f + 4.0f * life.Random();
  const Choice choice = ChooseSpecies(life, IsNight(hour), wet, crimson, column, top, h);
  BuildGroup(life, choice, cx, h, cz, radius);
}

// Works outwards ring by ring, so when the group cap is reached the cells nearest the player have
// had their chance first.
void SpawnPass(AmbientLife& life, World& world, const Vector3& player, bool wet, bool crimson, float hour) {
  const uint32_t target = FaunaGroupTarget(life);
  const int32_t rings = life.farLife ? 7 : 3;
  for (int32_t r = 0; r <= rings; ++r) {
    for (int32_t j = -r; j <= r; ++j) {
      for (int32_t i = -r; i <= r; ++i) {
        // Only the border of the square belongs to ring r; the inside was covered by smaller
        // rings. For r = 2 that leaves 16 of 25 cells.
        if (std::abs(i) != r && std::abs(j) != r) continue;
        if (life.groups.size() >= target) return;
        TrySpawnAt(life, world, player, i, j, wet, crimson, hour);
      }
    }
  }
}

struct Call {
  audio::SoundId sound;  // kSoundCount: none
  // pitch0 and next0 are base values, to which a random share of pitchU and nextU is added. reach2
  // is a squared distance in blocks.
  float volume, pitch0, pitchU, reference, maxDistance, next0, nextU, reach2;
};

Call CallOf(AmbientLife& life, uint8_t kind) {
  using audio::SoundIdOf;
  // Larger than any distance that passes the 40-block test in RunCall, so such calls have no
  // tighter limit.
  constexpr float kAny = 1e30f;
  switch (kind) {
    case 0:
    case 4:
    case 5:
    case 7:
    case 10:
      return {SoundIdOf("bird_chirp"), 0.72f, 0.92f, 0.16f, 2, 42, 3.5f, 5, kAny};
    case 1:
      return {SoundIdOf("seagull_cry"), 0.85f, 0.94f, 0.12f, 3, 50, 4.5f, 5.5f, kAny};
    case 11:
    case 12:
    case 13:
    case 19:
      return {SoundIdOf("insect_buzz"), 0.35f, 1.25f, 0.2f, 1, 16, 3, 3, 256};
    case 22:
    case 23:
    case 24:
      return {SoundIdOf("insect_skitter"), 0.08f, 1.35f, 0.2f, 0.5f, 4.5f, 7, 7, 20.25f};
    case 26:
    case 27:
    case 29:
      return {life.Coin() ? SoundIdOf("insect_chitter") : SoundIdOf("insect_skitter"),
              0.25f,
              0.95f,
              0.2f,
              1,
              10,
              5,
              4,
              100};
    case 40:
    case 41:
    case 42:
      return {SoundIdOf("cricket_chirp"), 0.6f, 0.94f, 0.12f, 1.5f, 32, 2.8f, 3.2f, kAny};
    case 46:
    case 47:
      return {SoundIdOf("bat_chirp"), 0.68f, 0.95f, 0.2f, 1.5f, 30, 3, 4, kAny};
    default:
      // Silent kinds still get a delay of 5 to 10 seconds, so RunCall does not come back here in
      // every step.
      return {audio::kSoundCount, 0, 0, 0, 0, 0, 5, 5, -1};
  }
}

// The timer runs only while the player is within 40 blocks of the centre, so a distant group
// resumes its wait where it stopped.
void RunCall(AmbientLife& life, FaunaGroup& g, const Vector3& player) {
  const float d2 = HorizontalDistance2(g.centre, player.x, player.z);
  if (d2 > 40.0f * 40.0f) return;
  g.callTimer -= kSimStep;
  if (g.callTimer > 0.0f) return;
  // The lower bound of 1 avoids a remainder by zero for an empty group; an index outside the list
  // falls back to the group's centre.
  const uint32_t index = g.firstMember + NextRandomBelow(life, std::max<uint32_t>(g.memberCount, 1));
  const Vector3 at = index < life.members.size() ? life.members[index].position : g.centre;
  const Call call = CallOf(life, g.kind);
  if (call.sound != audio::kSoundCount && d2 <= call.reach2) {
    const float pitch = call.pitch0 + call.pitchU * life.Random();
    audio::SoundSystem::Instance().PlayAt(call.sound, at, Vector3{}, call.volume, pitch, call.reference,
                                          call.maxDistance);
  }
  // Set again even when nothing was played, for instance when the player was beyond reach2. For
  // kind 0 the wait is 3.5 to 8.5 seconds.
  g.callTimer = call.next0 + call.nextU * life.Random();
}

// Uses the same 0.005 limit as CollectFaunaInstances, so a faded group is one that is no longer
// drawn. One visible member keeps the whole group; a group without members counts as faded.
bool FadedOut(const AmbientLife& life, const FaunaGroup& g) {
  for (uint32_t i = g.firstMember; i < g.firstMember + g.memberCount && i < life.members.size(); ++i)
    if (life.members[i].scale > 0.005f) return false;
  return true;
}

}  // namespace

// Both 0 and 1 can occur, so scaling the result by n and truncating could yield n itself; use
// NextRandomBelow for an index.
float AmbientLife::Random() { return static_cast<float>(Draw()) / 65535.0f; }

uint32_t AmbientLife::Draw() {
  rng = rng * 1664525u + 1013904223u;
  // Skips the lowest eight bits, which repeat in short cycles in this type of generator, and
  // returns 0 to 65535.
  return (rng >> 8) & 0xFFFFu;
}

// Advances the state once, as Draw does, and tests the bit that would be the lowest of Draw's
// result.
bool AmbientLife::Coin() {
  rng = rng * 1664525u + 1013904223u;
  return (rng & 0x100u) != 0;
}

// n must not be 0. The result lies in 0..n-1.
uint32_t NextRandomBelow(AmbientLife& life, uint32_t n) { return life.Draw() % n; }

uint32_t FaunaGroupTarget(const AmbientLife& life) {
  // Rounded to the nearest whole number: density 0.3 gives 14 groups, or 29 with farLife.
  const float n = std::trunc((life.farLife ? 96.0f : 48.0f) * life.density + 0.5f);
  return std::max<uint32_t>(1, static_cast<uint32_t>(n));
}

float CrittersDensity(int32_t critters) { return critters > 1 ? 1.0f : critters == 1 ? 0.3f : 0.0f; }

void PruneFarEntries(AmbientLife& life, const Vector3& player) {
  // With farLife the trigger lies beyond the keep distance, so a group at 120 blocks causes no
  // rebuild itself but is dropped when another group does.
  const float trigger = life.farLife ? 128.0f : 72.0f;
  // Groups within the spawn reach stay; a group that has faded out (its
  // time of day is over) goes too, or invisible groups would fill the cap
  // and keep the other half of the day's fauna from spawning.
  const float keep = life.farLife ? 112.0f : 72.0f;
  bool rebuild = false;
  for (const FaunaGroup& g : life.groups)
    rebuild = rebuild || HorizontalDistance2(g.centre, player.x, player.z) > trigger * trigger || FadedOut(life, g);
  if (!rebuild) return;
  std::vector<FaunaGroup> groups;
  std::vector<FaunaMember> members;
  groups.reserve(life.groups.size());
  members.reserve(life.members.size());
  for (const FaunaGroup& g : life.groups) {
    if (HorizontalDistance2(g.centre, player.x, player.z) > keep * keep || FadedOut(life, g)) continue;
    FaunaGroup kept = g;
    // Members are packed without gaps, so the start of each range has to be rewritten. If groups
    // of 5, 4 and 6 lose the middle one, the last moves from start 9 to 5.
    kept.firstMember = static_cast<uint32_t>(members.size());
    for (uint32_t i = g.firstMember; i < g.firstMember + g.memberCount && i < life.members.size(); ++i)
      members.push_back(life.members[i]);
    // Counted from what was copied, so a range cut short by the end of the list gets its true
    // length.
    kept.memberCount = static_cast<uint32_t>(members.size()) - kept.firstMember;
    groups.push_back(kept);
  }
  life.groups.swap(groups);
  life.members.swap(members);
}

void UpdateAmbientFauna(AmbientLife& life, World& world, const Vector3& player, bool wet, bool crimsonMoon,
                        float hour) {
  life.clock += kSimStep;
  life.spawnTimer += kSimStep;
  if (life.spawnTimer >= 2.0f) {
    life.spawnTimer = 0.0f;
    // Pruning comes first so that the room it frees under the cap can be filled in the same pass.
    PruneFarEntries(life, player);
    SpawnPass(life, world, player, wet, crimsonMoon, hour);
  }
  if (life.groups.empty() || life.members.empty()) return;
  const bool night = IsNight(hour);
  for (FaunaGroup& g : life.groups) {
    // An inactive group makes no calls but keeps moving while its members shrink.
    const bool active = night ? g.activeAtNight : g.activeByDay;
    if (active) RunCall(life, g, player);
    for (uint32_t i = g.firstMember; i < g.firstMember + g.memberCount && i < life.members.size(); ++i) {
      FaunaMember& m = life.members[i];
      m.timer -= kSimStep;
      MoveFaunaMember(life, world, g, m);
      const float dx = m.position.x - g.centre.x, dz = m.position.z - g.centre.z;
      if (dx * dx + dz * dz > g.radius * g.radius) {
        // Moves a stray 1/120 of the way back per step instead of snapping it: 12 blocks from the
        // centre that is 0.1 blocks. Height is left alone.
        m.position.x += (g.centre.x - m.position.x) * 0.008333334f;
        m.position.z += (g.centre.z - m.position.z) * 0.008333334f;
      }
      // Loses 1/600 per step, so a scale of 0.028 drops below the drawing limit of 0.005 after 14
      // steps. The floor of 0.001 stays positive but under that limit.
      if (!active) m.scale = std::max(0.001f, m.scale - 0.0016666668f);
    }
  }
}

void CollectFaunaInstances(AmbientLife& life, const Vector3& camera) {
  for (auto& list : life.instances) list.clear();
  for (const FaunaGroup& g : life.groups) {
    // The kind indexes the instance lists below, so a value outside them must be skipped.
    if (g.kind >= kAmbientKinds) continue;
    float reach = g.motion == FaunaMotion::Soar ? 95.0f : 55.0f;
    // Raises the drawing distance from 55 to 99 blocks, and from 95 to 171 for soaring kinds.
    if (life.farLife) reach *= 1.8f;
    for (uint32_t i = g.firstMember; i < g.firstMember + g.memberCount && i < life.members.size(); ++i) {
      const FaunaMember& m = life.members[i];
      const float dx = m.position.x - camera.x, dy = m.position.y - camera.y, dz = m.position.z - camera.z;
      if (m.scale <= 0.005f || dx * dx + dy * dy + dz * dz > reach * reach) continue;
      life.instances[g.kind].push_back(
          SwarmInstance{m.position.x, m.position.y, m.position.z, m.scale, m.yaw, m.pitch, m.phase, m.sway});
    }
  }
}

}  // namespace game
