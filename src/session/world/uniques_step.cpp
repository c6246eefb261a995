/*
 * Wakes unique creatures, judges the Cosmic Storm and runs boss incursions for a session.
 * LoadUniqueAndIncursionRules resets the state and reads the rule files; StartUniques then hands
 * those rules to the sky, the altar hook and the trigger list, so it has to come second. Blasts,
 * throws, broken blocks and offerings go through WakeAt, while StepUniques looks for a unique by
 * itself at one player's site. Both paths gather HUD lines in one scratch list that ShowMessages
 * empties. RunIncursions turns the events of UpdateIncursion into weather, music, a map marker,
 * boss health and loot.
 */
#include "session/world/uniques_step.h"

#include <algorithm>
#include <cmath>

#include "app/shell.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "content/items/loot.h"
#include "core/files.h"
#include "core/json.h"
#include "core/log.h"
#include "creatures/rule_file.h"
#include "core/vector_math.h"
#include "player/counters.h"
#include "player/inventory.h"
#include "session/combat/combat_feel.h"
#include "session/lan/lan_containers.h"
#include "session/session_state.h"
#include "session/support/loot_rolls.h"
#include "world/light.h"
#include "core/sim_step.h"
#include "session/session_content.h"

namespace game {

namespace {

constexpr float kWetWeather = 0.3f;
constexpr float kUniqueMusicSeconds = 10.0f;
constexpr float kIncursionMusicSeconds = 12.0f;
// Serves both as the length of the shake and as the divisor that fades it in ShakeForIncursion, so
// the fade starts at full strength whatever the length.
constexpr float kIncursionRumbleSeconds = 2.5f;
constexpr uint8_t kIncursionWeatherMode = 2;  // steady rain
// Compared inclusively: a sky light of 12 at the hero's head still counts as sheltered, 13 does
// not.
constexpr uint8_t kRoofedSkyLight = 12;
constexpr float kRelicHeight = 0.5f;
constexpr float kRewardHeight = 1.0f;
constexpr uint8_t kRelicRank = 4;

// An empty path stands for a session without a shell; the loader takes it as a reason to keep the
// default rules.
std::wstring ModsFolder(const SessionState& s) { return s.app.shell ? s.app.shell->modsFolder : std::wstring(); }

// Moves the gathered lines out to the HUD and empties the list, so a line is shown once and the
// next wake-up starts with none.
void ShowMessages(SessionState& s) {
  for (std::string& m : s.uniques.messages) PushHudMessage(s.hudMessages, std::move(m));
  s.uniques.messages.clear();
}

// The positions alone, in slot-list order and without the hero, whose position the wake context
// carries separately.
std::vector<Vector3> PeerPoints(const SessionState& s) {
  std::vector<Vector3> points;
  for (const PeerPosition& p : s.peerPositions) points.push_back(p.position);
  return points;
}

// The context points into the session instead of owning anything: the messages go straight to the
// scratch list, so a caller has to run ShowMessages after using it. The creature types and the
// world may be null here, which is why callers check both first.
UniqueSpawnContext SpawnContext(SessionState& s) {
  UniqueSpawnContext c;
  c.types = CreatureTypesOf(s);
  c.creatures = &s.creatures;
  c.world = s.world.world.get();
  c.firstBossHorde = s.uniques.firstBossHorde;
  c.cameraYaw = s.view.camera.yaw;
  c.cameraPitch = s.view.camera.pitch;
  c.combat = s.app.creatureDefs != nullptr ? &s.app.creatureDefs->combat : nullptr;
  c.crimsonMoon = s.sky.crimsonMoonUp;
  c.rules = &s.uniques.rules;
  c.messages = &s.uniques.messages;
  return c;
}

// A provocation at a place: the trigger's count, and a unique that comes
// out of it with its announcement and the fight music.
TriggerResult WakeAt(SessionState& s, uint8_t kind, uint16_t what, const Vector3& position) {
  // A default result is returned when there is no world or no creature types; nothing is counted
  // and no message appears.
  if (!s.world.world || CreatureTypesOf(s) == nullptr) return {};
  UniqueWakeContext c;
  c.spawn = SpawnContext(s);
  c.set = &s.uniques.tracker;
  c.lanGuest = s.flags.isLanGuest;
  c.paused = s.flags.paused;
  c.playerDead = s.flags.dead;
  c.playSeconds = s.time.sessionSeconds;
  c.player = s.hero.body.position;
  c.remotePlayers = PeerPoints(s);
  // The running fight, the pause, the hero's death and the guest flag are passed on rather than
  // tested here, so the decision and its status come from WakeUniqueAtSite.
  c.uniqueFightRunning = UniqueFightRunning(s);
  c.hour = s.clock.hours;
  c.day = s.clock.day;
  const TriggerResult result = WakeUniqueAtSite(c, kind, what, position);
  // The music hangs on the woke flag of the context, not on the returned status.
  if (c.woke) KeepCombatMusic(kUniqueMusicSeconds);
  ShowMessages(s);
  return result;
}

// An offering at an altar costs one item only when a unique answers it.
void OfferAtAltar(SessionState& s, const Vector3i& anchor, const Vector3& point) {
  // A reference into the inventory: the id is read from it before ConsumeSelected changes the same
  // slot.
  ItemStack& held = s.inventory.slots[s.inventory.selectedSlot];
  if (held.IsEmpty()) return;
  // A guest keeps the item at this point, because the host decides whether the offering is
  // answered.
  if (s.flags.isLanGuest) {
    AskHostForAltar(s, anchor, held.id);
    return;
  }
  const TriggerResult r = WakeAt(s, static_cast<uint8_t>(UniqueTriggerKind::Altar), held.id, point);
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (r.status == static_cast<uint8_t>(TriggerStatus::Wake)) {
    ConsumeSelected(s.inventory);
  } else if (r.status == static_cast<uint8_t>(TriggerStatus::Blocked)) {
    // The type index comes from the trigger result and may be negative, so both ends are checked
    // before the name is read; without a usable index the altar stays silent.
    if (types != nullptr && r.typeIndex >= 0 && static_cast<size_t>(r.typeIndex) < types->size())
      PushHudMessage(s.hudMessages, "El altar no responde: " + (*types)[r.typeIndex].name + " cayó hace poco por aquí");
  } else if (r.status == static_cast<uint8_t>(TriggerStatus::Nothing)) {
    PushHudMessage(s.hudMessages, "El altar no acepta esa ofrenda aquí (o ya hay un único cerca)");
  }
}

// --- The fixed step.

void StepCosmicStorm(SessionState& s) {
  SessionUniques& u = s.uniques;
  // The timer starts at zero, so the first step already judges the storm; after that it is judged
  // about once a second.
  u.cosmicTimer -= kSimStep;
  if (u.cosmicTimer > 0.0f) return;
  u.cosmicTimer = 1.0f;
  const int32_t danger = s.creatures.terrain.Danger(s.hero.body.position, false);
  const bool storm = CosmicStormHolds(u.rules, s.sky.weather.wetness, danger, s.clock.day, s.clock.hours);
  // Announced on the change from calm to storm only. A storm that holds for 60 checks gives one
  // message, and one that ends and returns gives another.
  if (storm && !u.cosmicStorm)
    PushHudMessage(s.hudMessages, "Se desata una Tormenta Cósmica del Vacío: los titanes despiertan");
  u.cosmicStorm = storm;
  s.sky.weather.voidStorm = storm;  // the sky darkens and tints with it
}

void CheckAmbientUniques(SessionState& s) {
  SessionUniques& u = s.uniques;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (types == nullptr || !s.world.world) return;
  // During the grace time the check timer does not advance either. With 10 grace minutes and a
  // check every 20 seconds, the first check comes 20 seconds after second 600.
  if (s.time.sessionSeconds < static_cast<double>(u.rules.graceMinutes) * 60.0) return;
  const uint32_t players = static_cast<uint32_t>(s.peerPositions.size()) + 1;
  // Index 0 is the hero and index n is peer n - 1. With two peers there are 3 players, so rotation
  // 4 gives index 1, the first peer.
  const uint32_t index = u.rotation % players;
  ++u.rotation;
  const Vector3 site = index == 0 ? s.hero.body.position : s.peerPositions[index - 1].position;
  const bool fight = UniqueFightRunning(s);
  u.checkTimer += kSimStep;
  if (u.checkTimer < u.rules.checkSeconds) return;
  u.checkTimer = 0.0f;
  // The timer has been reset already, so a check that falls due during a fight is dropped and not
  // made up the moment the fight ends.
  if (fight) return;

  // Floor keeps negative positions in their own block: x = -0.5 samples block -1, where a plain
  // cast would give 0.
  const TerrainColumnInfo column = s.creatures.terrain.Sample(*s.world.world, static_cast<int32_t>(std::floor(site.x)),
                                                              static_cast<int32_t>(std::floor(site.z)));
  UniqueSiteQuery q;
  q.biome = UniqueBiomeKey(column.biome);
  q.baseBiome = UniqueBiomeKey(column.baseBiome);
  q.hour = s.clock.hours;
  q.day = s.clock.day;
  q.wet = s.sky.weather.wetness > kWetWeather;
  q.y = site.y;
  // The same grid as in RecordUniqueFall. Both must use the rules' region size, or a recorded
  // defeat would be looked up in the wrong cell.
  const RegionCell cell = GridCellOf(site.x, site.z, u.rules.regionSize);
  q.regionX = cell.x;
  q.regionZ = cell.z;
  q.cosmic = u.cosmicStorm;
  CollectAmbientUniques(*types, q, u.tracker.defeats, u.rules, u.candidates);
  bool byStorm = false;
  const int32_t pick = PickAmbientUnique(
      *types, u.candidates, q.cosmic, u.rules, [&s] { return NextSessionRandom(s.randomState); }, byStorm);
  // A negative pick means that no candidate was chosen; the cast to an unsigned index below relies
  // on this return.
  if (pick < 0) return;
  UniqueSpawnContext context = SpawnContext(s);
  // The spawn comes first in the condition, so the storm is named only for a unique that really
  // appeared.
  if (SpawnUniqueAtSite(context, static_cast<uint32_t>(pick), site) && byStorm)
    u.messages.push_back("¡La Tormenta Cósmica despierta a " + (*types)[pick].name + "!");
  ShowMessages(s);
}

// --- The incursions.

uint32_t PlayersNear(const SessionState& s, const Vector3& point, float radius) {
  // With a server there is no hero to count, only the peers. The result is at least 1, so an
  // incursion always has health and loot for one player even when everyone has moved out of the
  // radius.
  uint32_t n = 0;
  if (s.app.server == nullptr && Length(s.hero.body.position - point) <= radius) ++n;
  for (const PeerPosition& p : s.peerPositions)
    if (Length(p.position - point) <= radius) ++n;
  return std::max(n, 1u);
}

// Spreads drops by up to one block either way on x and z: a draw of 0.25 gives -0.5. The two draws
// are separate statements so that x takes the first one and z the second.
Vector3 Scatter(SessionState& s, const Vector3& at, float height) {
  const float r1 = NextSessionRandom(s.randomState);
  const float r2 = NextSessionRandom(s.randomState);
  return Vector3{at.x + (r1 - 0.5f) * 2.0f, at.y + height, at.z + (r2 - 0.5f) * 2.0f};
}

// Each player near the fallen boss gets a reliquary batch of the dungeon
// loot for its level and the boss's own rewards.
void OpenReliquary(SessionState& s, const IncursionEvent& e, uint32_t players, const std::string& typeId) {
  if (s.app.itemContent == nullptr) return;
  const ItemContent& content = *s.app.itemContent;
  SessionIncursions& inc = s.uniques.incursions;
  const LootOrigin origin{std::max(e.level, 1), kRelicRank, 1, 0};
  uint32_t* state = &s.randomState;
  // Draws from the session's own random state through a pointer, so these rolls advance the same
  // sequence that RollLoot and Scatter use.
  const RandomSource random = [state] { return RandomUnitFloat(*state); };
  const LevelTier* tier = PickLevelTier(inc.relicLoot, std::max(e.level, 1));
  const auto reward = inc.rewards.find(typeId);
  for (uint32_t p = 0; p < players; ++p) {
    // A negative slot count is raised to 0, since the cast would otherwise ask for a huge vector.
    // With no slots the loot roll is skipped, but the boss's own rewards still drop.
    std::vector<ItemStack> slots(static_cast<size_t>(std::max(inc.group.relicSlots, 0)));
    if (tier != nullptr && !slots.empty()) RollLoot(tier->items, slots, s.randomState);
    for (const ItemStack& stack : slots) {
      // Slots the roll left empty and items the registry does not know are passed over.
      if (stack.IsEmpty() || content.items.Get(stack.id) == nullptr) continue;
      DropCreatureLoot(s.groundItems, content.items, content.rarity, random, Scatter(s, e.position, kRelicHeight),
                       stack.id, stack.count, origin);
    }
    // A boss type without a rewards entry gives the reliquary batch alone.
    if (reward == inc.rewards.end()) continue;
    for (uint16_t item : reward->second)
      DropCreatureLoot(s.groundItems, content.items, content.rarity, random, Scatter(s, e.position, kRewardHeight),
                       item, 1, origin);
  }
}

// Raises the boss's health for the group, then sets up the weather, music, marker and rumble that
// EndIncursion and ShakeForIncursion later wind down.
void StartIncursion(SessionState& s, const IncursionEvent& e, uint32_t players) {
  SessionIncursions& inc = s.uniques.incursions;
  const float f = IncursionHealthFactor(players, inc.group.groupHealth, inc.group.groupHealthMax);
  // A factor of 1 or less leaves the boss as it spawned. With 400 maximum health and a factor of
  // 1.5 it gets 600 and starts full.
  if (f > 1.0f) {
    if (CombatStats* stats = s.creatures.CombatStatsOf(e.bossId)) {
      stats->maxHealth *= f;
      stats->health = stats->maxHealth;
    }
  }
  PushHudMessage(s.hudMessages, "¡" + e.bossName + " ha despertado!");
  // Saved only while no incursion is active: a second start would otherwise store the incursion's
  // own rain as the weather to return to.
  if (!inc.active) inc.weatherBefore = s.sky.weather.mode;
  s.sky.weather.mode = kIncursionWeatherMode;
  KeepCombatMusic(kIncursionMusicSeconds);
  inc.markerX = static_cast<int32_t>(std::floor(e.position.x));
  inc.markerZ = static_cast<int32_t>(std::floor(e.position.z));
  MapMarker marker;
  marker.kind = static_cast<uint8_t>(MarkerKind::Named);
  marker.x = inc.markerX;
  marker.z = inc.markerZ;
  marker.label = e.bossName + " (incursión)";
  // Remembers whether the marker was really added, so that EndIncursion does not remove one this
  // incursion never placed.
  inc.markerPlaced = WorldMap::AddMarker(s.saving.map, marker);
  Log("Incursión: %s (nivel %d) en (%.0f, %.0f), %u jugadores, vida x%.2f", e.bossName.c_str(), e.level,
      static_cast<double>(e.position.x), static_cast<double>(e.position.z), players, static_cast<double>(f));
  inc.active = true;
  inc.rumble = kIncursionRumbleSeconds;
}

// Loot and the statistic belong to a win; weather and marker are put back after either outcome.
void EndIncursion(SessionState& s, const IncursionEvent& e, uint32_t players) {
  SessionIncursions& inc = s.uniques.incursions;
  const bool won = e.code == static_cast<uint8_t>(IncursionCode::Won);
  if (won) {
    const std::vector<CreatureType>* types = CreatureTypesOf(s);
    // The type id stays empty when the boss type is outside the list; it serves as the key for
    // both the rewards and the statistic.
    const std::string typeId = types != nullptr && e.bossType < types->size() ? (*types)[e.bossType].id : std::string();
    OpenReliquary(s, e, players, typeId);
    PushHudMessage(s.hudMessages, "¡" + e.bossName + " ha caído! El relicario de la incursión se abre");
    IncrementStatistic(s.counters, "boss", typeId);
  } else {
    PushHudMessage(s.hudMessages, e.bossName + " se ha retirado");
  }
  // Restored before active is cleared, because the flag tells that weatherBefore holds a saved
  // mode.
  if (inc.active) s.sky.weather.mode = inc.weatherBefore;
  if (inc.markerPlaced)
    WorldMap::RemoveMarker(s.saving.map, static_cast<uint8_t>(MarkerKind::Named), inc.markerX, inc.markerZ);
  inc.markerPlaced = false;
  inc.active = false;
  Log("Incursión: %s %s", e.bossName.c_str(), won ? "vencido" : "perdido");
}

// A boss below a quarter of its health calls one shower of meteors down
// around itself.
void WatchBossFury(SessionState& s) {
  SessionIncursions& inc = s.uniques.incursions;
  const int32_t boss = inc.state.bossId;
  const MeteorSettings& meteors = s.debris.meteorRules;
  // Remembering the last furious boss keeps this to one shower per boss, although the check runs
  // every frame. Fury seconds of 0 or less switch the shower off.
  if (boss == 0 || boss == inc.furiousBossId || !(meteors.furySeconds > 0.0f)) return;
  const CombatStats* stats = s.creatures.CombatStatsOf(boss);
  // Strictly below a quarter: at 400 maximum health, 100 does not trigger it and 99 does.
  if (stats == nullptr || !(stats->health < 0.25f * stats->maxHealth)) return;
  MeteorShower& shower = s.debris.shower;
  // A shower already running longer keeps its remaining time instead of being cut short.
  shower.timeLeft = std::max(meteors.furySeconds, shower.timeLeft);
  shower.nextMeteorTimer = 0.5f;
  shower.bossId = boss;
  inc.furiousBossId = boss;
  PushHudMessage(s.hudMessages, "¡La furia del jefe hace llover fuego!");
}

// The shake weakens with the time left: at 1.25 of 2.5 seconds it has half its strength. The last
// step may take the rumble below zero, which the first test treats as finished.
void ShakeForIncursion(SessionState& s, float dt) {
  SessionIncursions& inc = s.uniques.incursions;
  if (!(inc.rumble > 0.0f)) return;
  const float strength = std::min(1.0f, inc.rumble / kIncursionRumbleSeconds) * s.combat.juice.shakeExplosion * 0.7f;
  StartCameraShake(s.view, s.combat.juice, Vector3{0.0f, 1.0f, 0.0f}, strength);
  inc.rumble -= dt;
}

}  // namespace

// Starts from an empty map, so a file that cannot be read or has no rewards object leaves no old
// rewards behind.
void ReadIncursionRewards(const std::wstring& file, const ItemRegistry& items,
                          std::unordered_map<std::string, std::vector<uint16_t>>& rewards,
                          std::vector<std::string>& problems) {
  rewards.clear();
  data::JsonValue root;
  std::vector<std::string> reported;  // the rules' reader already said what is wrong with the file
  if (!ReadRuleObject(file, "world/incursions.json", root, reported)) return;
  const data::JsonValue* list = root.Find("rewards");
  if (list == nullptr || !list->IsObject()) return;
  for (size_t i = 0; i < list->items.size(); ++i) {
    const data::JsonValue& names = list->items[i];
    if (!names.IsArray()) continue;
    // An object's keys and items run in parallel, so the same index gives the boss type and its
    // list.
    const std::string& type = list->keys[i];
    std::vector<uint16_t>& ids = rewards[type];
    for (const data::JsonValue& name : names.items) {
      // A name that is no string takes the same path as an unknown item: 65535 marks a missing id,
      // and the entry is reported and skipped while the rest of the list is kept.
      const uint32_t id = name.IsString() ? items.FindById(name.text) : 65535u;
      if (id >= 65535u) {
        problems.push_back("world/incursions.json: el botín de '" + type + "' nombra '" +
                           (name.IsString() ? name.text : std::string("?")) + "', que no existe");
        continue;
      }
      ids.push_back(static_cast<uint16_t>(id));
    }
  }
}

void LoadUniqueAndIncursionRules(SessionState& s) {
  SessionUniques& u = s.uniques;
  // Everything starts over, including the started flag, the timers and the defeats, so this has to
  // run before StartUniques and not after it.
  u = SessionUniques{};
  const std::wstring mods = ModsFolder(s);
  if (mods.empty()) return;
  if (s.app.itemContent != nullptr)
    LoadUniqueRules(mods + L"\\world\\uniques.json", s.app.itemContent->items, u.rules, s.problems);
  SessionIncursions& inc = u.incursions;
  LoadIncursionRules(mods + L"\\world\\incursions.json", inc.rules, s.problems);
  LoadIncursionGroupSettings(mods, inc.group, s.problems);
  // The incursion rules above load without items; rewards and loot name items and need the
  // registry.
  if (s.app.itemContent == nullptr) return;
  const ItemRegistry& items = s.app.itemContent->items;
  ReadIncursionRewards(mods + L"\\world\\incursions.json", items, inc.rewards, s.problems);
  // The reliquary's loot; a world without the file opens empty reliquaries.
  const std::wstring loot = mods + L"\\world\\dungeon_loot.json";
  if (IsRegularFile(loot)) LoadDungeonLoot(inc.relicLoot, loot, items, s.problems);
}

// Needs the loaded rules, the world's info and the hordes in place, since it takes values from all
// three.
void StartUniques(SessionState& s) {
  SessionUniques& u = s.uniques;
  u.started = true;
  // The Crimson Moon keeps the same calendar as the uniques.
  s.sky.crimson.crimsonEvery = u.rules.crimsonEvery;
  s.sky.crimson.nightFrom = u.rules.nightFrom;
  s.sky.crimson.nightTo = u.rules.nightTo;
  s.use.later.offerAtAltar = OfferAtAltar;
  u.tracker.defeats = s.world.info.uniquesSlain;
  // The count of hordes stands for no boss horde. The loop lowers it to the first id that begins
  // with the prefix: with the second of three hordes it becomes 1, with none it stays 3.
  u.firstBossHorde = static_cast<uint32_t>(s.creatures.hordes.hordes.size());
  for (size_t i = 0; i < s.creatures.hordes.hordes.size(); ++i) {
    if (s.creatures.hordes.hordes[i].id.rfind("boss:", 0) == 0) {
      u.firstBossHorde = static_cast<uint32_t>(i);
      break;
    }
  }
  if (CreatureTypesOf(s) != nullptr && s.app.itemContent != nullptr)
    ResolveUniqueTriggers(u.tracker, *CreatureTypesOf(s), s.app.itemContent->items, s.problems);
}

TriggerResult WakeUniqueByOffering(SessionState& s, uint16_t item, const Vector3& point) {
  return WakeAt(s, static_cast<uint8_t>(UniqueTriggerKind::Altar), item, point);
}

// A blast has no item, so 0 is passed as what caused it.
void WakeUniqueNoItem(SessionState& s, const Vector3& centre) {
  WakeAt(s, static_cast<uint8_t>(UniqueTriggerKind::Explode), 0, centre);
}

void WakeUnique(SessionState& s, uint16_t item, const Vector3& position) {
  WakeAt(s, static_cast<uint8_t>(UniqueTriggerKind::Throw), item, position);
}

void WakeUniqueByBlock(SessionState& s, uint8_t block, const Vector3& position) {
  WakeAt(s, static_cast<uint8_t>(UniqueTriggerKind::Break), block, position);
}

// Stores the defeat under the type's id and its region cell with the current day. On false,
// returnDays is left untouched, so the caller must not read it.
bool RecordUniqueFall(SessionState& s, uint32_t typeIndex, const Vector3& centre, float& returnDays) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (!s.uniques.started || types == nullptr || typeIndex >= types->size() || (*types)[typeIndex].isUnique == 0)
    return false;
  const RegionCell cell = GridCellOf(centre.x, centre.z, s.uniques.rules.regionSize);
  RecordUniqueDefeat(s.uniques.tracker.defeats, (*types)[typeIndex].id, cell.x, cell.z, s.clock.day);
  returnDays = s.uniques.rules.respawnDays;
  return true;
}

// Fights whose type index lies outside the list are passed over, so they never count as a
// unique's.
bool UniqueFightRunning(const SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (types == nullptr) return false;
  for (const BossFight& f : s.bosses.tracker.fights)
    if (f.typeIndex < types->size() && (*types)[f.typeIndex].isUnique != 0) return true;
  return false;
}

void StepUniques(SessionState& s) {
  if (!s.world.world) return;
  // The storm is judged before the guard, so it also follows the weather on a guest, in a pause
  // and while the hero is dead, and the ambient check sees this step's answer.
  StepCosmicStorm(s);
  if (s.flags.isLanGuest || s.flags.paused || s.flags.dead) return;
  CheckAmbientUniques(s);
}

void RunIncursions(SessionState& s) {
  if (!s.world.world || s.flags.isLanGuest || s.flags.paused) return;
  if (s.app.server != nullptr && s.peerPositions.empty()) return;  // nobody to come for
  const float dt = s.time.simDtF;
  // The shake runs on frame time and before the next guard, so it fades out even when the hero is
  // dead or no simulated time has passed.
  ShakeForIncursion(s, s.time.frameDtF);
  if (s.flags.dead || !(dt > 0.0f) || CreatureTypesOf(s) == nullptr) return;
  SessionIncursions& inc = s.uniques.incursions;
  const Vector3 hero = s.hero.body.position;
  // Sampled 1.6 above the feet, near head height, so the light there decides and not the light at
  // the ground.
  const bool sheltered = SampleSkyLight(*s.world.world, hero.x, hero.y + 1.6f, hero.z) <= kRoofedSkyLight;
  const int32_t danger = s.creatures.terrain.Danger(hero, false);
  IncursionEvent e;
  if (UpdateIncursion(inc.state, inc.rules, *s.world.world, s.creatures, *CreatureTypesOf(s), hero, danger, sheltered,
                      e, dt)) {
    const uint32_t players = PlayersNear(s, e.position, inc.group.groupRadius);
    if (e.code == static_cast<uint8_t>(IncursionCode::Started)) {
      StartIncursion(s, e, players);
    } else {
      EndIncursion(s, e, players);
    }
  }
  // Comes after the update so that it looks at the boss the incursion state holds now.
  WatchBossFury(s);
}

}  // namespace game
