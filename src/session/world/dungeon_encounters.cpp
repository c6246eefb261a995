// The fights of sealed dungeon rooms: who defends a room, when the fight is
// won, the jailer and his key, the crypt of a fallen arena and the secret
// vaults. The frame's order is in dungeon_runtime.cpp.

#include <algorithm>
#include <cmath>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "content/items/rarity_rolls.h"
#include "player/containers.h"
#include "player/hero_stats.h"
#include "session/combat/combat_feel.h"
#include "session/combat/progress.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/world/dungeon_runtime.h"
#include "world/blocks.h"
#include "world/world.h"
#include "session/session_content.h"
#include "core/translation.h"

namespace game {

namespace {

// How long the combat music holds after a room closes.
constexpr float kRoomMusicSeconds = 8.0f;
// A vault broken farther than this from the hero is recorded silently.
constexpr float kVaultNoticeDistance = 24.0f;
// The jailer stands out: elite and a little larger.
constexpr uint32_t kJailerRank = 2;
constexpr float kJailerScale = 1.3f;
// The rarity luck of a crypt's and a vault's equipment: a rare find.
constexpr uint8_t kTreasureLuckRank = 3;

// Null while no creature definitions are loaded. MakeJailer then leaves the unit's stats as they
// were spawned.
const CombatRules* EncounterRules(const SessionState& s) {
  return s.app.creatureDefs != nullptr ? &s.app.creatureDefs->combat : nullptr;
}

// Skips 0 when the counter wraps: after 4294967295 the next id is 1, so a tag of 0 never belongs
// to a fight.
uint32_t NextGroupId(SessionDungeons& d) {
  const uint32_t id = d.nextGroupId;
  d.nextGroupId += 1;
  if (d.nextGroupId == 0) d.nextGroupId = 1;
  return id;
}

}  // namespace

// The cap applies before the escort share. A curve value of 9 under a room cap of 5 gives 5, and
// in an arena with an escort of 0.5 the result is ceil(2.5), which is 3.
uint32_t DungeonDefenderCount(const HordeSystem& hs, const Horde& horde, int32_t level, bool arena) {
  std::vector<LevelValue> points;
  points.reserve(hs.countByLevel.size());
  for (const HordeCountPoint& p : hs.countByLevel) points.push_back({p.level, p.units});
  const int64_t curve = PiecewiseValueAtLevel(points, level, horde.countScale);
  int64_t cap = static_cast<int64_t>(hs.roomCap);
  // A cap of zero or less counts as 1, which also keeps the bounds of the clamp below in order.
  if (cap <= 0) cap = 1;
  int64_t n = std::clamp<int64_t>(curve, 0, cap);
  if (arena) n = static_cast<int64_t>(std::ceil(static_cast<float>(n) * hs.bossEscort));
  return static_cast<uint32_t>(std::clamp<int64_t>(n, 0, 65535));
}

namespace {

// The first live unit of the group with a known type: a melee one before
// a ranged one.
HordeUnit* ChooseJailer(SessionState& s, uint32_t groupId) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  HordeUnit* first = nullptr;
  for (HordeUnit& u : s.creatures.hordes.units) {
    // MakeJailer indexes the type table with typeIndex and checks nothing, so units with an
    // unknown type have to be passed over here.
    if (u.removed || u.tag != groupId || u.typeIndex < 0) continue;
    if (types == nullptr || static_cast<size_t>(u.typeIndex) >= types->size()) continue;
    // A range of zero or less means melee and ends the search at once; the first ranged unit is
    // only remembered in case no melee one follows.
    if (u.range <= 0.0f) return &u;
    if (first == nullptr) first = &u;
  }
  return first;
}

// Turns an ordinary defender that has already spawned into the jailer and registers him as a key
// holder. UpdateKeyHolders follows him from then on. The unit's type index must be valid.
void MakeJailer(SessionState& s, const RoomEvent& e, HordeUnit& u) {
  const CreatureType& type = (*CreatureTypesOf(s))[static_cast<size_t>(u.typeIndex)];
  if (const CombatRules* rules = EncounterRules(s)) {
    const BaseStats& base = type.stats;
    // The stats are computed afresh from the type's base values, not from the unit's present ones,
    // so the rank is not stacked on earlier scaling. A level below 1 counts as 1.
    u.stats = ScaleCreatureStats(std::max(u.stats.level, 1), kJailerRank, *rules, base.health, base.armor, base.damage,
                                 base.regen);
  }
  u.scale = kJailerScale;
  // Width and height also start from the type, so the factor goes in once: a type 2.0 high becomes
  // 2.6.
  u.width = type.width * kJailerScale;
  u.height = type.height * kJailerScale;
  // The unit's position is the starting value, so the holder has a place for the key even if
  // CenterOf writes nothing.
  Vector3 centre = u.position;
  s.creatures.hordes.CenterOf(u.id, centre);
  s.dungeons.keyHolders.push_back({u.id, centre});
  PushHudMessage(s.hudMessages, e.name + ": el carcelero lleva la llave de la arena");
}

// The boss of an arena: a flyer or swimmer as one creature facing the hero,
// any other from its own one-unit horde. The units it spawned.
uint32_t SpawnArenaBoss(SessionState& s, const RoomEvent& e, uint32_t groupId, DungeonEncounter& fight) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  HordeSystem& hs = s.creatures.hordes;
  World& world = *s.world.world;
  const Vector3 centre{e.centerX, e.floorY, e.centerZ};
  const Vector3 hero = s.hero.body.position;
  // A boss that fights as a horde unit needs a horde of its own, found under the id "boss:"
  // followed by the boss's name.
  const int32_t hb = hs.FindHorde("boss:" + e.boss);
  if (types != nullptr) {
    const int32_t t = FindCreatureTypeIndex(*types, e.boss);
    if (t >= 0 && static_cast<size_t>(t) < types->size()) {
      const CreatureType& type = (*types)[static_cast<size_t>(t)];
      const auto movement = static_cast<MovementType>(type.movementType);
      // Only flyers and swimmers are spawned as single creatures, tracked by bossId. If that spawn
      // yields no positive id, control falls through to the boss's horde below.
      if (movement == MovementType::Air || movement == MovementType::Water) {
        // With the x difference first, a yaw of 0 looks along +z; a hero straight along +x gives a
        // quarter turn.
        const float yaw = std::atan2(hero.x - e.centerX, hero.z - e.centerZ);
        const int32_t id =
            s.creatures.SpawnOne(*types, world, static_cast<uint32_t>(t), centre, e.level, yaw, type.bossScale);
        if (id > 0) {
          fight.bossId = static_cast<uint32_t>(id);
          return 1;
        }
      }
    }
  }
  // Returning 0 does not yet give up the room: the caller still tries to spawn the escort.
  if (hb < 0 || types == nullptr) return 0;
  // The spread is 0.3 of the room's radius but at least 1: a radius of 10 gives 3, a radius of 2
  // gives 1.
  const uint32_t n = hs.SpawnHorde(world, *types, EncounterRules(s), centre, hero, hb, e.level, 1, groupId,
                                   std::max(0.3f * e.radius, 1.0f));
  // The escort shares this group id but is spawned later, so at this point the tag finds only the
  // boss. Spawning the escort first would let one of its units be taken for the boss.
  for (const HordeUnit& u : hs.units)
    if (!u.removed && u.tag == groupId) fight.bossUnit = u.id;
  return n;
}

// Only the removed flag counts here, not health: a unit holds its room shut until the horde system
// has marked it removed.
bool GroupStanding(const HordeSystem& hs, uint32_t groupId) {
  return std::any_of(hs.units.begin(), hs.units.end(),
                     [groupId](const HordeUnit& u) { return !u.removed && u.tag == groupId; });
}

// Notes, the first frame the boss is no longer up, whether it was slain.
void FollowBoss(SessionState& s, DungeonEncounter& f) {
  // The fate is settled once. Later frames must not judge again, because the boss's record may be
  // gone by then and a slain boss would turn into one that left.
  if (f.bossFate != 0) return;
  if (f.bossId != 0) {
    const int32_t id = static_cast<int32_t>(f.bossId);
    if (const CombatStats* stats = s.creatures.CombatStatsOf(id); stats != nullptr && stats->health > 0.0f) return;
    // A creature no longer in the list leaves this false, so a boss that vanished without a trace
    // of its death gets fate 2.
    bool slain = false;
    for (const Creature& c : s.creatures.creatures)
      if (c.id == id) slain = c.killed != 0 || c.stats.health <= 0.0f;
    f.bossFate = slain ? 1 : 2;
  } else if (f.bossUnit != 0) {
    const HordeSystem& hs = s.creatures.hordes;
    if (const HordeUnit* u = hs.FindUnit(f.bossUnit); u != nullptr) return;
    // The low 16 bits of a unit id are its slot: -65531 is 0xFFFF0005 unsigned, so slot 5. The
    // slot is read directly because FindUnit no longer returns the unit, and the full id is
    // compared so that another unit in the same slot is not mistaken for the boss.
    const size_t index = static_cast<uint32_t>(f.bossUnit) & 0xFFFFu;
    const bool slain = index < hs.units.size() && hs.units[index].id == f.bossUnit && hs.units[index].stats.health <= 0;
    f.bossFate = slain ? 1 : 2;
  }
}

bool FightGoesOn(SessionState& s, const DungeonEncounter& f) {
  if (GroupStanding(s.creatures.hordes, f.groupId)) return true;
  // A horde boss carries the group's tag and was covered by the test above; only a boss spawned as
  // a creature needs its own health check.
  if (f.bossId == 0) return false;
  const CombatStats* stats = s.creatures.CombatStatsOf(static_cast<int32_t>(f.bossId));
  return stats != nullptr && stats->health > 0.0f;
}

// Rarity and affixes for the equipment of a filled chest.
void RollChestRarities(SessionState& s, ContainerItems& slots, int32_t level) {
  // Works on the items already in the slots, so it has to run after every loot roll for the chest.
  // Without item content the chest keeps its plain items.
  if (s.app.itemContent == nullptr) return;
  const RarityRules& rarity = s.app.itemContent->rarity;
  RollContainerRarities(rarity, s.app.itemContent->items, slots, level, RarityLuck(rarity, {level, kTreasureLuckRank}),
                        s.randomState);
}

// Null when the dungeon has no list of its own. The pointer leads into the session's chest loot,
// so it must not be kept across StartDungeons, which replaces that data.
const std::vector<LootEntry>* OwnLootOf(const SessionState& s, const DungeonPlan& plan) {
  if (plan.def == nullptr) return nullptr;
  const auto own = s.dungeons.chestLoot.exclusive.find(plan.def->id);
  return own != s.dungeons.chestLoot.exclusive.end() ? &own->second : nullptr;
}

// Hands out what a won fight earns. An ordinary room ends with a count and a message; an arena
// goes on to fill its crypt and grant experience.
void WinFight(SessionState& s, const DungeonEncounter& f) {
  IncrementStatistic(s.counters, "dungeon", "room");
  if (!f.arena) {
    PushHudMessage(s.hudMessages, "Sala despejada: se levantan las rejas");
    return;
  }
  uint32_t chests = 0;
  const auto& current = s.dungeons.tracker.currentPlan;
  // Filling needs the dungeon's plan, and the tracker's current plan serves only if its key
  // matches the fight's. Otherwise the count stays 0 and the message names no chests.
  if (current && current->cellKey == f.cellKey) chests = FillCryptChests(s, *current, f.level);
  IncrementStatistic(s.counters, "dungeon", "crypt");
  std::string text;
  if (chests == 1) {
    text = TrFormat("¡{0} vencida! Se abre la cripta con 1 cofre", {f.name});
  } else if (chests > 0) {
    text = TrFormat("¡{0} vencida! Se abre la cripta con {1} cofres", {f.name, std::to_string(chests)});
  } else {
    text = TrFormat("¡{0} vencida! Se abre la cripta", {f.name});
  }
  PushHudMessage(s.hudMessages, std::move(text));
  ExperienceContext context = HeroExperienceContext(s);
  // The experience grows with the level: 200 at level 10, and 20 at level 1 or below.
  GainExperience(context, 20u * static_cast<uint64_t>(std::max(f.level, 1)));
}

}  // namespace

// Turns each room sealed this frame into a fight: boss first, then the faction's horde, both under
// one group id. UpdateDungeonEncounters watches that id to learn when the room is won.
void SpawnRoomDefenders(SessionState& s) {
  SessionDungeons& d = s.dungeons;
  HordeSystem& hs = s.creatures.hordes;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  for (const RoomEvent& e : d.events) {
    const uint32_t groupId = NextGroupId(d);
    DungeonEncounter fight{e.cellKey, e.room, groupId, e.arena, 0, e.level, e.name};
    uint32_t spawned = 0;
    if (e.arena && !e.boss.empty()) spawned = SpawnArenaBoss(s, e, groupId, fight);
    const int32_t h = hs.FindHorde(e.faction);
    if (h >= 0 && types != nullptr) {
      const uint32_t n = DungeonDefenderCount(hs, hs.hordes[static_cast<size_t>(h)], e.level, e.arena != 0);
      // Defenders keep a block away from the room's edge, with a spread of at least 1.5: a radius
      // of 6 gives 5, a radius of 2 gives 1.5.
      spawned += hs.SpawnHorde(*s.world.world, *types, EncounterRules(s), Vector3{e.centerX, e.floorY, e.centerZ},
                               s.hero.body.position, h, e.level, n, groupId, std::max(e.radius - 1.0f, 1.5f));
    }
    // With nobody to beat, no fight could ever end and lift the bars, so the room is reopened at
    // once and no encounter is stored.
    if (spawned == 0) {
      ReopenClearedRoom(d.tracker, e.cellKey, e.room, *s.world.world, *s.platform.device, d.gateChanges);
      if (h < 0) PushHudMessage(s.hudMessages, e.name + ": no hay horda '" + e.faction + "' en mods/horde/hordes");
      continue;
    }
    d.encounters.push_back(std::move(fight));
    if (e.holdsKey) {
      // The jailer is picked only after all spawning for the room is done, so the pointer into the
      // unit list is used before anything more is added to it.
      if (HordeUnit* jailer = ChooseJailer(s, groupId)) MakeJailer(s, e, *jailer);
    }
    PushHudMessage(s.hudMessages, e.name + (e.arena ? ": ¡la arena se cierra!" : ": ¡caen las rejas!"));
    KeepCombatMusic(kRoomMusicSeconds);
  }
}

// Ends the fights whose defenders are all gone. FollowBoss must run before FightGoesOn, so that
// the boss's fate is known by the time the fight is judged.
void UpdateDungeonEncounters(SessionState& s) {
  SessionDungeons& d = s.dungeons;
  for (size_t i = 0; i < d.encounters.size();) {
    DungeonEncounter& f = d.encounters[i];
    FollowBoss(s, f);
    if (FightGoesOn(s, f)) {
      ++i;
      continue;
    }
    // The fight is moved out first because erasing invalidates the reference. The index stays put,
    // as the next fight slides into this place.
    const DungeonEncounter done = std::move(f);
    d.encounters.erase(d.encounters.begin() + static_cast<std::ptrdiff_t>(i));
    // Only fate 2 denies the prize. An arena whose boss never spawned keeps fate 0 and is won by
    // beating the escort.
    if (done.arena && done.bossFate == 2) {
      // The boss was taken or went away: the arena opens without a prize
      // and waits, sealable again, for a boss to be beaten.
      ReleaseSealedRoom(d.tracker, done.cellKey, done.room, *s.world.world, *s.platform.device, d.gateChanges);
      PushHudMessage(s.hudMessages, done.name + ": el jefe se ha ido; la arena se abre sin botín");
      continue;
    }
    ReopenClearedRoom(d.tracker, done.cellKey, done.room, *s.world.world, *s.platform.device, d.gateChanges);
    WinFight(s, done);
  }
}

void UpdateKeyHolders(SessionState& s) {
  SessionDungeons& d = s.dungeons;
  HordeSystem& hs = s.creatures.hordes;
  for (size_t i = 0; i < d.keyHolders.size();) {
    KeyHolder& k = d.keyHolders[i];
    // The holder's slot comes from the low 16 bits of the id; the checks below then make sure it
    // still holds this same unit, alive.
    const size_t index = static_cast<uint32_t>(k.unitId) & 0xFFFFu;
    if (k.unitId < 0 && index < hs.units.size()) {
      const HordeUnit& u = hs.units[index];
      if (!u.removed && u.id == k.unitId && u.stats.health > 0.0f) {
        // The centre is refreshed while the jailer lives, since it can no longer be asked for once
        // he is gone and the key must drop where he fell.
        hs.CenterOf(k.unitId, k.centre);
        ++i;
        continue;
      }
    }
    // Copied before the erase destroys the holder. He is dropped from the list even when no key
    // item exists, so the key is tried once.
    const Vector3 at = k.centre;
    d.keyHolders.erase(d.keyHolders.begin() + static_cast<std::ptrdiff_t>(i));
    if (s.app.itemContent == nullptr) continue;
    const uint32_t key = s.app.itemContent->items.FindById("dungeon_key");
    if (key == kNoItemIndex) continue;
    SpawnItemDrop(s.groundItems, at, static_cast<uint16_t>(key));
    PushHudMessage(s.hudMessages, "El carcelero suelta la Llave de calavera");
  }
}

// Works in passes: the level's tier for each empty chest, then the dungeon's own list, then
// rarities. The last pass has to see the items of both lists.
uint32_t FillCryptChests(SessionState& s, const DungeonPlan& plan, int32_t level) {
  World& world = *s.world.world;
  ObjectIndex& objects = world.placed.objects;
  std::vector<Vector3i> filled;
  const LevelTier* tier = PickLevelTier(s.dungeons.cryptLoot, level);
  for (const DungeonRoom& r : plan.rooms) {
    if (r.kind != DungeonRoomKind::Treasure) continue;
    // The scan starts one layer below the room's floor value: y0 = 10 and y1 = 14 visit layers 9
    // to 13.
    for (int32_t y = r.y0 - 1; y < r.y1; ++y)
      for (int32_t z = r.z0; z < r.z1; ++z)
        for (int32_t x = r.x0; x < r.x1; ++x) {
          // An existing container means the chest was filled or used before, and its contents are
          // left alone. ContainerAt below creates one, so a second call skips this chest.
          if (world.GetBlock(x, y, z) != block::kChest || World::ContainerItemsAt(objects, x, y, z) != nullptr)
            continue;
          ContainerItems& slots = ContainerAt(objects, x, y, z);
          if (tier != nullptr) RollLoot(tier->items, slots, s.randomState);
          filled.push_back({x, y, z});
        }
  }
  if (const std::vector<LootEntry>* own = OwnLootOf(s, plan)) {
    for (const Vector3i& c : filled) RollLoot(*own, ContainerAt(objects, c.x, c.y, c.z), s.randomState);
  }
  for (const Vector3i& c : filled) {
    RollChestRarities(s, ContainerAt(objects, c.x, c.y, c.z), level);
    // Filled once: the first opening adds nothing of its own.
    objects.looted.insert(MakeCellKey(c.x, c.y, c.z));
    // Sent last, so the peers receive the finished contents with rarities rolled.
    LanOf(s).SendContainer(world, c);
  }
  return static_cast<uint32_t>(filled.size());
}

// Looks around each player for vaults whose cracked wall has been breached, records them as
// cleared and fills their chests. Peers' positions count only on a host.
void CheckDungeonVaults(SessionState& s) {
  SessionDungeons& d = s.dungeons;
  World& world = *s.world.world;
  std::vector<Vector3> positions;
  if (LanRoleOf(s.events.lan) == LanRole::Host) {
    std::vector<PeerPosition> peers;
    LanOf(s).PeerPositions(peers);
    for (const PeerPosition& p : peers) positions.push_back(p.position);
  }
  const Vector3 hero = s.hero.body.position;
  positions.push_back(hero);
  DungeonPlanList& plans = d.scratch;
  plans.clear();
  DungeonPlanList found;
  for (const Vector3& p : positions) {
    found.clear();
    FindDungeonPlans(d.tracker, world, static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.z)),
                     kRoomTrackRange, found);
    for (auto& plan : found) {
      // Two players near one dungeon both find its plan; comparing cell keys keeps a single copy,
      // so its vaults are examined once.
      const bool seen =
          std::any_of(plans.begin(), plans.end(), [&](const auto& q) { return q->cellKey == plan->cellKey; });
      if (plan && plan->def != nullptr && !seen) plans.push_back(std::move(plan));
    }
  }
  ObjectIndex& objects = world.placed.objects;
  for (const auto& plan : plans) {
    const std::vector<uint16_t>* cleared = nullptr;
    if (const auto c = d.tracker.cleared.find(plan->cellKey); c != d.tracker.cleared.end()) cleared = &c->second;
    // The index stays within 15 bits, leaving room for the vault bit in the 16-bit id.
    const size_t count = std::min<size_t>(plan->vaults.size(), 32767);
    for (size_t i = 0; i < count; ++i) {
      const DungeonVault& v = plan->vaults[i];
      const uint16_t id = static_cast<uint16_t>(kVaultIdBit | i);
      if (cleared != nullptr && std::find(cleared->begin(), cleared->end(), id) != cleared->end()) continue;
      if (world.GetBlock(v.spotX, v.spotY, v.spotZ) != block::kChest) continue;
      // One opening cell that is no longer cracked wall is enough to count the vault as broken
      // into.
      const bool whole = std::all_of(std::begin(v.opening), std::end(v.opening), [&](const PathCell& c) {
        return world.GetBlock(c.x, c.y, c.z) == block::kCrackedWall;
      });
      if (whole) continue;
      // Recorded before the container check, so a vault whose chest already has contents is not
      // looked at again either.
      RecordClearedRoom(d.tracker, plan->cellKey, id);
      // For the dungeon's first cleared room the lookup found no list; it is fetched now so the
      // remaining vaults are checked against it.
      if (cleared == nullptr) cleared = &d.tracker.cleared[plan->cellKey];
      if (World::ContainerItemsAt(objects, v.spotX, v.spotY, v.spotZ) != nullptr) continue;
      const int32_t level = std::max(plan->def->level, 1);
      ContainerItems& slots = ContainerAt(objects, v.spotX, v.spotY, v.spotZ);
      if (const LevelTier* tier = PickLevelTier(d.cryptLoot, level)) RollLoot(tier->items, slots, s.randomState);
      RollChestRarities(s, slots, level);
      objects.looted.insert(MakeCellKey(v.spotX, v.spotY, v.spotZ));
      LanOf(s).SendContainer(world, Vector3i{v.spotX, v.spotY, v.spotZ});
      const Vector3 chest{static_cast<float>(v.spotX) + 0.5f, static_cast<float>(v.spotY) + 0.5f,
                          static_cast<float>(v.spotZ) + 0.5f};
      const Vector3 dv{chest.x - hero.x, chest.y - hero.y, chest.z - hero.z};
      // Distance decides only the notice and the statistic, as the chest is filled either way. An
      // offset of (16, 0, 18) is about 24.1 blocks and stays silent.
      if (std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z) < kVaultNoticeDistance) {
        PushHudMessage(s.hudMessages, plan->def->name + ": ¡una cámara secreta!");
        IncrementStatistic(s.counters, "dungeon", "secret");
      }
    }
  }
}

}  // namespace game
