/*
 * Reads the boss rules from JSON and runs the incursion as a two-state machine advanced once per
 * call. While `state.bossId` is 0 a timer counts down to a roll; a lucky roll filters the bosses
 * by danger, draws one, looks for a place around the player and spawns boss and escort. While it
 * is nonzero the boss is followed until it dies, disappears or is left behind, which clears the id
 * and restarts the timer. The draws all advance `state.random`, so the same seed and inputs repeat
 * the same sequence.
 */
#include "creatures/incursions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/creature_defs/creature_type.h"
#include "core/json.h"
#include "creatures/rule_file.h"
#include "creatures/creature_system.h"
#include "world/world.h"

namespace game {

namespace {

constexpr const char* kIncursionsFile = "world/incursions.json";
constexpr float kLeftBehindSquared = 67600.0f;  // 260 blocks
constexpr uint32_t kPlacementTries = 10;
constexpr float kEscortDistance = 4.0f;
constexpr float kEscortTurn = 1.3f;

// One xorshift step, changing the state in place. A state of 0 would stay 0 for good, so the seed
// must be nonzero; from a nonzero state it never reaches 0.
uint32_t Advance(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

float NumberOr(const data::JsonValue& v, float fallback) {
  return v.IsNumber() ? static_cast<float>(v.number) : fallback;
}

void ReadBoss(const data::JsonValue& entry, IncursionRules& rules, std::vector<std::string>& problems) {
  IncursionBoss boss;
  boss.boss = entry.GetString("boss", "");
  if (boss.boss.empty()) {
    problems.push_back(std::string(kIncursionsFile) + ": un jefe sin 'boss'");
    return;
  }
  if (const data::JsonValue* levels = entry.Find("levels");
      levels != nullptr && levels->IsArray() && levels->items.size() == 2) {
    const float from = NumberOr(levels->items[0], 1.0f);
    // Clamped as a float first, because converting a float outside the int32_t range is undefined.
    // The upper bound is then held at or above the lower one: [30, 10] gives 30 to 30.
    boss.levelFrom = std::clamp(static_cast<int32_t>(std::clamp(from, -1e6f, 1e6f)), 1, 500);
    const float to = NumberOr(levels->items[1], static_cast<float>(boss.levelFrom));
    boss.levelTo = std::clamp(static_cast<int32_t>(std::clamp(to, -1e6f, 1e6f)), boss.levelFrom, 500);
  }
  if (const data::JsonValue* escort = entry.Find("escort"); escort != nullptr && escort->IsArray()) {
    for (const data::JsonValue& name : escort->items) {
      if (name.IsString() && boss.escort.size() < kIncursionEscortMax) boss.escort.push_back(name.text);
    }
  }
  rules.bosses.push_back(std::move(boss));
}

// Looks the boss up among every record, removed ones included: a killed
// boss stays in the list, marked, for a while after its death.
const Creature* FindBossRecord(const CreatureSystem& cs, int32_t id) {
  for (const Creature& c : cs.creatures)
    if (c.id == id) return &c;
  return nullptr;
}

void SetOnPlayer(Creature& c, const Vector3& player, float aggro) {
  // Keeps the longer of the two aggro times, so a call never shortens a running one.
  c.aggroTimer = std::max(c.aggroTimer, aggro);
  c.fleeTimer = 0.0f;
  c.fleeFrom = player;
  c.active = 1;
}

bool Placeable(const World& world, int32_t x, int32_t z, int32_t& surface) {
  if (!world.FindColumn(x, z)) return false;
  surface = world.SurfaceHeight(x, z);
  return !IsWaterCell(world.GetBlock(x, surface, z));
}

}  // namespace

void LoadIncursionRules(const std::wstring& file, IncursionRules& rules, std::vector<std::string>& problems) {
  // Starting from the defaults means an unreadable file leaves an empty boss list, and with no
  // candidates no incursion can start.
  rules = IncursionRules{};
  data::JsonValue root;
  if (!ReadRuleObject(file, kIncursionsFile, root, problems)) return;
  if (const data::JsonValue* v = root.Find("checkMinutes"); v != nullptr && v->IsNumber())
    rules.checkMinutes = std::clamp(static_cast<float>(v->number), 0.5f, 240.0f);
  if (const data::JsonValue* v = root.Find("chance"); v != nullptr && v->IsNumber())
    rules.chance = std::clamp(static_cast<float>(v->number), 0.0f, 1.0f);
  if (const data::JsonValue* d = root.Find("distance"); d != nullptr && d->IsArray() && d->items.size() == 2) {
    rules.distanceMin = std::clamp(NumberOr(d->items[0], 16.0f), 16.0f, 150.0f);
    // The far bound cannot fall below the near one: [100, 50] gives 100 to 100, so the span used
    // for placing is never negative.
    rules.distanceMax = std::clamp(NumberOr(d->items[1], rules.distanceMin), rules.distanceMin, 160.0f);
  }
  if (const data::JsonValue* list = root.Find("bosses"); list != nullptr && list->IsArray()) {
    for (const data::JsonValue& entry : list->items) ReadBoss(entry, rules, problems);
  }
}

bool UpdateIncursion(IncursionState& state, const IncursionRules& rules, const World& world, CreatureSystem& cs,
                     const std::vector<CreatureType>& types, const Vector3& playerPos, int32_t dangerLevel,
                     bool sheltered, IncursionEvent& event, float dt) {
  if (state.bossId != 0) {
    const Creature* boss = FindBossRecord(cs, state.bossId);
    Vector3 centre;
    const bool alive = boss != nullptr && boss->removed == 0 && cs.CenterOf(state.bossId, centre);
    IncursionCode code = IncursionCode::Lost;
    if (alive) {
      const float dx = playerPos.x - state.lastPosition.x, dz = playerPos.z - state.lastPosition.z;
      // Measured on the ground plane from the boss's position at the previous call. Beyond the
      // limit the code stays Lost, and the boss creature itself is left as it is.
      if (dx * dx + dz * dz <= kLeftBehindSquared) {
        state.lastPosition = centre;
        return false;
      }
    } else if (boss != nullptr && boss->killed != 0) {
      code = IncursionCode::Won;
    }
    event.code = static_cast<uint8_t>(code);
    event.bossId = state.bossId;
    event.bossType = state.bossType;
    event.bossName = state.bossName;
    event.position = state.lastPosition;
    event.level = state.level;
    state.bossId = 0;
    state.timer = rules.checkMinutes * 60.0f;
    return true;
  }

  state.timer -= dt;
  if (state.timer > 0.0f) return false;
  // Re-armed before the tests below, so a sheltered player or a failed roll uses up this check and
  // waits a full interval for the next.
  state.timer = rules.checkMinutes * 60.0f;
  if (sheltered) return false;
  // The draw runs from 0 to 0.9999, so a chance of 1 always passes and a chance of 0 never does.
  if (static_cast<float>(Advance(state.random) % 10000u) * 0.0001f >= rules.chance) return false;

  std::vector<const IncursionBoss*> candidates;
  std::vector<int32_t> candidateTypes;
  for (const IncursionBoss& b : rules.bosses) {
    if (dangerLevel < b.levelFrom || dangerLevel > b.levelTo) continue;
    const int32_t t = FindCreatureTypeIndex(types, b.boss);
    if (t < 0) continue;
    candidates.push_back(&b);
    candidateTypes.push_back(t);
  }
  if (candidates.empty()) return false;
  const size_t pick = Advance(state.random) % candidates.size();
  const IncursionBoss& entry = *candidates[pick];
  const uint32_t bossType = static_cast<uint32_t>(candidateTypes[pick]);
  const int32_t level = std::clamp(dangerLevel, entry.levelFrom, entry.levelTo);

  int32_t bossId = 0;
  float angle = 0.0f;
  Vector3 spot;
  float yaw = 0.0f;
  for (uint32_t attempt = 0; attempt < kPlacementTries && bossId == 0; ++attempt) {
    // Angle in thousandths of a radian over a full turn, then a distance; with 45 to 70 blocks a
    // draw of 500 gives 45 + 25 * 0.5 = 57.5. Each attempt makes new draws.
    angle = static_cast<float>(Advance(state.random) % 6283u) * 0.001f;
    const float d = rules.distanceMin + (rules.distanceMax - rules.distanceMin) *
                                            static_cast<float>(Advance(state.random) % 1000u) * 0.001f;
    const float x = playerPos.x + d * std::cos(angle);
    const float z = playerPos.z + d * std::sin(angle);
    int32_t surface = 0;
    // floor, because a plain cast rounds toward zero and would put x = -0.5 in block 0 instead of
    // -1.
    if (!Placeable(world, static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(z)), surface)) continue;
    spot = Vector3{x, static_cast<float>(surface + 1), z};
    yaw = std::atan2(playerPos.x - x, playerPos.z - z);
    bossId = cs.SpawnOne(types, world, bossType, spot, level, yaw, 0.0f);
  }
  if (bossId == 0) return false;

  for (size_t j = 0; j < entry.escort.size(); ++j) {
    const int32_t t = FindCreatureTypeIndex(types, entry.escort[j]);
    if (t < 0) continue;
    // `angle` points from the player to the boss, so the first escort stands behind the boss and
    // the others follow every 1.3 radians. A skipped type leaves its place empty because `j` still
    // counts.
    const float a = angle + kEscortTurn * static_cast<float>(j);
    const Vector3 at{spot.x + kEscortDistance * std::cos(a), spot.y, spot.z + kEscortDistance * std::sin(a)};
    const int32_t id = cs.SpawnOne(types, world, static_cast<uint32_t>(t), at, std::max(dangerLevel - 5, 1), yaw, 1.0f);
    if (Creature* c = id != 0 ? cs.FindCreature(id) : nullptr) SetOnPlayer(*c, playerPos, 40.0f);
  }
  if (Creature* c = cs.FindCreature(bossId)) SetOnPlayer(*c, playerPos, 60.0f);

  state.bossId = bossId;
  state.bossType = bossType;
  state.lastPosition = spot;
  state.level = level;
  // Copied, so the closing event can still name the boss once its record is gone.
  state.bossName = types[bossType].name;
  event.code = static_cast<uint8_t>(IncursionCode::Started);
  event.bossId = bossId;
  event.bossType = bossType;
  event.bossName = state.bossName;
  event.position = spot;
  event.level = level;
  return true;
}

float IncursionHealthFactor(uint32_t players, float groupHealth, float groupHealthMax) {
  // Zero counts as one player; otherwise the unsigned n - 1 would wrap. With 0.5 per extra player,
  // three players give 1 + 2 * 0.5 = 2, cut to groupHealthMax.
  const uint32_t n = std::max(players, 1u);
  return std::min(1.0f + static_cast<float>(n - 1) * groupHealth, groupHealthMax);
}

}  // namespace game
