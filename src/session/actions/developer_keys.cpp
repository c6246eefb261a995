/*
 * Reads the developer keys once a frame and applies them to the session: view, flight, clock,
 * creatures, race, gear, bosses, hordes and weather. RunDeveloperKeys is the way in; outside
 * developer mode only the view key answers, while the race and weather notices go on fading. Each
 * handler consumes its own key and leaves at once when it was not pressed, except ChangeRace,
 * which then runs its notice down. Answers reach the player through the HUD header, the status
 * text or HUD messages. The boss and horde cycles keep their place between presses in
 * s.developerKeys.
 */
#include "session/actions/developer_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "app/settings.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/races.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "effects/weather_state.h"
#include "player/hero_stats.h"
#include "player/inventory.h"
#include "session/actions/inventory_panel.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/world/companion_step.h"
#include "session/world/vitals_hero.h"
#include "world/world.h"
#include "app/keymap.h"
#include "session/session_content.h"

namespace game {

namespace {

// These keys are read by fixed code through ConsumeKeyPress, while the actions in `slot` go
// through the key bindings.
constexpr uint8_t kF3 = 114, kF6 = 117, kF7 = 118, kF8 = 119, kF9 = 120;
constexpr int32_t kBigHordeLevel = 300;
constexpr float kThirdPersonDistance = 6.5f;
constexpr float kRaceLabelSeconds = 3.5f;
constexpr float kWeatherLabelSeconds = 2.5f;

namespace slot {
constexpr int kToggleView = KeyActionIndex("toggle_view");
constexpr int kToggleFly = KeyActionIndex("toggle_fly");
constexpr int kChangeRace = KeyActionIndex("change_race");
constexpr int kBestiary = KeyActionIndex("bestiary");
constexpr int kWeather = KeyActionIndex("weather");
constexpr int kAdvanceTime = KeyActionIndex("advance_time");
constexpr int kPauseTime = KeyActionIndex("pause_time");
// The build stops unless these six indices come out above zero, so they are checked before a key
// is ever pressed.
static_assert(kToggleFly > 0 && kChangeRace > 0 && kBestiary > 0 && kWeather > 0 && kAdvanceTime > 0 && kPauseTime > 0);
}  // namespace slot

// The dragon set of F8: each piece with the equipment position it goes to.
struct SetPiece {
  const char* item;
  EquipPosition position;
};
constexpr SetPiece kDragonSet[] = {
    {"dragon_helmet", EquipPosition::Helmet},  {"dragon_chest", EquipPosition::Chest},
    {"dragon_boots", EquipPosition::Boots},    {"archangel_wings", EquipPosition::Wings},
    {"dragon_shield", EquipPosition::Offhand},
};

// A LAN guest never has developer mode, whatever his own setting says. Missing settings count as
// off.
bool DeveloperMode(const SessionState& s) {
  return s.app.settings != nullptr && s.app.settings->settings.devMode && LanRoleOf(s.events.lan) != LanRole::Guest;
}

// The last step may leave the timer slightly below zero, where it then rests; readers should test
// for above zero, not for equality.
void CountDown(float& timer, float dt) {
  if (timer > 0.0f) timer -= dt;
}

// The danger level where the hero stands, as the world's generator sees it.
int32_t DangerAtHero(const SessionState& s) { return s.creatures.terrain.Danger(s.hero.body.position, false); }

// Built from the yaw alone instead of flattening the full look, so a hero looking straight down
// still gets a usable heading.
Vector3 HorizontalLook(const SessionState& s) {
  Vector3 d = DirectionFromYawPitch(s.view.camera.yaw, 0.0f);
  d.y = 0.0f;
  return d;
}

void ToggleView(SessionState& s, PlatformWindow& window) {
  if (!ConsumeBoundKey(s, window, slot::kToggleView)) return;
  s.view.thirdPerson = !s.view.thirdPerson;
  // Distance and flag change together: 6.5 behind the hero in third person, 0 in first.
  s.view.cameraDistance = s.view.thirdPerson ? kThirdPersonDistance : 0.0f;
}

void ToggleFlight(SessionState& s, PlatformWindow& window) {
  if (!ConsumeBoundKey(s, window, slot::kToggleFly)) return;
  s.hero.freeFlight = !s.hero.freeFlight;
  // Only switching flight on stops the hero. Switching it off leaves him the velocity he had.
  if (s.hero.freeFlight) s.hero.body.velocity = Vector3{};
}

void ClockKeys(SessionState& s, PlatformWindow& window) {
  if (ConsumeBoundKey(s, window, slot::kAdvanceTime)) AdvanceClock(s.clock, 2.0f);
  if (ConsumeBoundKey(s, window, slot::kPauseTime)) s.clock.stopped = !s.clock.stopped;
}

// One group of every creature kind stands in rows before the hero.
void Bestiary(SessionState& s, PlatformWindow& window) {
  // The key is consumed before the other checks, so the press is spent even when there is no world
  // or no creature list.
  if (!ConsumeBoundKey(s, window, slot::kBestiary)) return;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (types == nullptr || !s.world.world) return;
  s.creatures.LineUpTypes(*types, *s.world.world, s.hero.body.position, s.view.camera.yaw);
}

// The race notice of the HUD: the race's name and key, then what it changes.
void FillRaceNotice(SessionState& s) {
  HudHeaderView& header = s.hud.header;
  // Cleared first, so a race index outside the list leaves an empty title instead of the previous
  // race's name.
  header.raceTitle.clear();
  const CreatureDefs* defs = s.app.creatureDefs;
  if (defs == nullptr || s.saving.raceIndex >= defs->raceTypes.size()) return;
  const CreatureType& type = defs->raceTypes[s.saving.raceIndex];
  header.raceTitle = "Raza: " + type.name + "   [" + KeyLabel(BoundKey(s, slot::kChangeRace)) + "] cambiar";
  const RaceDef& race = FindRaceDef(defs->races, type.id);
  header.raceLine = RaceModifierLine(race.modifiers, race.traits);
}

// Every race body in turn; the hero's numbers follow the new race, keeping
// his share of health, mana and stamina.
void ChangeRace(SessionState& s, PlatformWindow& window) {
  HudHeaderView& header = s.hud.header;
  const CreatureDefs* defs = s.app.creatureDefs;
  // On frames without a press this still has work to do: it runs down the race notice.
  if (!ConsumeBoundKey(s, window, slot::kChangeRace)) {
    CountDown(header.raceTimer, s.time.frameDtF);
    return;
  }
  // An empty race list has to leave here, since the modulo below would divide by zero.
  if (defs == nullptr || defs->raceTypes.empty()) return;
  const auto count = static_cast<uint32_t>(defs->raceTypes.size());
  // The next save writes the new race into the hero's file.
  s.saving.raceIndex = (s.saving.raceIndex + 1) % count;
  // The race index must already be changed here, as FillRaceNotice reads it to name the new race.
  // The last of four races wraps to the first: (3 + 1) % 4 = 0.
  RefreshHeroStats(s);
  DressHeroModel(s);
  FillRaceNotice(s);
  // The press skips the countdown above, so this frame's time is taken off at once.
  header.raceTimer = kRaceLabelSeconds - s.time.frameDtF;
}

void CompanionKey(SessionState& s, PlatformWindow& window) {
  if (ConsumeKeyPress(window, kF6) && s.world.world) WakeCompanion(s);
}

// The level the worn gear glows at; with nothing worn, the held item's, so
// that the cycle moves on for a bare hero too.
uint8_t CurrentUpgrade(const SessionState& s) {
  // One worn piece is enough to answer with the level derived for the whole equipment, not with
  // that piece's own. That number is worked out elsewhere, so it is only as fresh as the last
  // stats refresh.
  for (const ItemStack& st : s.inventory.equipment)
    if (!st.IsEmpty()) return s.heroStats.derived.equipment.maxLevel;
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot];
  return held.IsEmpty() ? 0 : held.level;
}

void UpgradeKey(SessionState& s, PlatformWindow& window) {
  if (!ConsumeKeyPress(window, kF7)) return;
  // One level goes to all worn pieces and the held item, which evens out mixed gear: a derived
  // level of 9 puts everything at 11.
  const uint8_t level = NextDeveloperUpgrade(CurrentUpgrade(s));
  for (ItemStack& st : s.inventory.equipment)
    if (!st.IsEmpty()) st.level = level;
  ItemStack& held = s.inventory.slots[s.inventory.selectedSlot];
  if (!held.IsEmpty()) held.level = level;
  // Needed for the next press too: CurrentUpgrade reads the derived level, and a stale one would
  // repeat the same step.
  RefreshHeroStats(s);
  char text[128];
  std::snprintf(text, sizeof(text), "Mejora Varnhold: ¡Equipo y arma ajustados a +%u!", static_cast<unsigned>(level));
  s.statusText = text;
  s.statusTimer = 3.5f;
}

// Puts one piece on; a different item worn there goes back into the bag
// (what does not fit falls ahead of the hero) rather than being lost.
void WearPiece(SessionState& s, const ItemRegistry& items, const SetPiece& piece) {
  const uint32_t found = items.FindById(piece.item);
  // Item ids are 16 bits wide, so only the low half of the lookup is compared. A piece the
  // registry lacks leaves the worn item in place.
  if ((found & 0xFFFFu) == kNoItem) return;
  // Taken as a copy, because equipping writes over this slot and the old stack is still needed
  // afterwards.
  const ItemStack worn = s.inventory.equipment[static_cast<size_t>(piece.position)];
  EquipItemInSlot(items, s.inventory, static_cast<uint32_t>(piece.position), piece.item);
  // The same item already worn is not handed back; otherwise repeated presses would fill the bag
  // with copies.
  if (worn.IsEmpty() || worn.id == static_cast<uint16_t>(found)) return;
  StowOrDropAhead(s, worn);
}

void DragonSetKey(SessionState& s, PlatformWindow& window) {
  if (!ConsumeKeyPress(window, kF8)) return;
  if (s.app.itemContent != nullptr)
    for (const SetPiece& piece : kDragonSet) WearPiece(s, s.app.itemContent->items, piece);
  // One refresh after the whole set, not one per piece.
  RefreshHeroStats(s);
  s.statusText = "¡Set del Dragón, Escudo y Alas del Arcángel +15 equipados!";
  s.statusTimer = 4.0f;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test:
// "boss:x" passes, "a boss:x" does not.
bool IsBossHorde(const Horde& h) { return h.id.rfind("boss:", 0) == 0; }

// Both lists hold indices into hs.hordes in their original order, which gives the boss and horde
// keys a steady sequence to cycle through.
void SplitHordes(const HordeSystem& hs, std::vector<uint32_t>& regular, std::vector<uint32_t>& bosses) {
  for (size_t i = 0; i < hs.hordes.size(); ++i)
    (IsBossHorde(hs.hordes[i]) ? bosses : regular).push_back(static_cast<uint32_t>(i));
}

// The creature kind a boss horde is made of, or null.
const CreatureType* BossType(const Horde& horde, const std::vector<CreatureType>& types, uint32_t& index) {
  // The first unit alone decides the kind. `index` is written only on success, so the caller's
  // starting value stays otherwise.
  if (horde.units.empty() || horde.units.front().typeIndex >= types.size()) return nullptr;
  index = horde.units.front().typeIndex;
  return &types[index];
}

// A boss of the next kind: a flyer or swimmer as one creature at the hero,
// any other as a one-unit horde ahead of him.
void SpawnNextBoss(SessionState& s, uint32_t entry, const std::vector<CreatureType>& types) {
  HordeSystem& hs = s.creatures.hordes;
  World& world = *s.world.world;
  const Vector3 hero = s.hero.body.position;
  const Vector3 d = HorizontalLook(s);
  const int32_t level = DangerAtHero(s);
  uint32_t typeIndex = 0;
  const CreatureType* type = BossType(hs.hordes[entry], types, typeIndex);
  // A boss without a known kind counts as a ground creature and so takes the horde path below.
  const auto movement = type != nullptr ? static_cast<MovementType>(type->movementType) : MovementType::Ground;
  if (movement == MovementType::Air || movement == MovementType::Water) {
    // The heading comes from the flat look as atan2(x, z): looking along +z gives 0, along +x a
    // quarter turn. An id of 0 means nothing was spawned.
    const int32_t id =
        s.creatures.SpawnOne(types, world, typeIndex, hero, level, std::atan2(d.x, d.z), type->bossScale);
    if (id == 0)
      PushHudMessage(s.hudMessages, movement == MovementType::Water ? "No hay agua cerca para " + type->name
                                                                    : std::string("No hay sitio delante para el jefe"));
    return;
  }
  if (hs.SpawnAhead(world, types, &s.app.creatureDefs->combat, hero, entry, level, 1, d.x, d.z) == 0)
    PushHudMessage(s.hudMessages, "No hay sitio delante para el jefe");
}

// The creatures the host owns: a session that joined a host spawns none.
bool MaySpawn(const SessionState& s) { return !s.flags.isLanGuest && s.world.world && CreatureTypesOf(s) != nullptr; }

void BossKey(SessionState& s, PlatformWindow& window) {
  // The key is consumed first, so a press is spent even in a session that may not spawn.
  if (!ConsumeKeyPress(window, kF3) || !MaySpawn(s)) return;
  HordeSystem& hs = s.creatures.hordes;
  // Retiring forgets the hordes: their units go, the creatures stay.
  if (KeyHeld(window, kKeyShift)) {
    hs.DropUnits();
    PushHudMessage(s.hudMessages, "Jefes retirados");
    return;
  }
  std::vector<uint32_t> regular, bosses;
  SplitHordes(hs, regular, bosses);
  if (bosses.empty()) {
    PushHudMessage(s.hudMessages, "No hay jefes: ninguna especie lleva un bloque \"boss\"");
    return;
  }
  DeveloperKeysState& keys = s.developerKeys;
  // The counter itself is not wrapped, only its use: with three bosses, a count of 4 picks index
  // 1. An empty list has already returned above, so the modulo is never by zero.
  SpawnNextBoss(s, bosses[keys.bossCycle % bosses.size()], *CreatureTypesOf(s));
  // Moves on even when the spawn failed, so a boss that finds no room does not hold up the ones
  // after it.
  keys.bossCycle += 1;
}

void HordeKey(SessionState& s, PlatformWindow& window) {
  if (!ConsumeKeyPress(window, kF9) || !MaySpawn(s)) return;
  HordeSystem& hs = s.creatures.hordes;
  // Set ahead of the branches because each way out below writes its own status text.
  s.statusTimer = 3.5f;
  if (KeyHeld(window, kKeyShift)) {
    hs.DropUnits();
    s.statusText = "Horda retirada";
    return;
  }
  std::vector<uint32_t> regular, bosses;
  SplitHordes(hs, regular, bosses);
  if (regular.empty()) {
    s.statusText = "No hay hordas en mods/horde/hordes";
    return;
  }
  DeveloperKeysState& keys = s.developerKeys;
  const uint32_t index = regular[keys.hordeCycle % regular.size()];
  keys.hordeCycle += 1;
  const Horde& horde = hs.hordes[index];
  const int32_t level = DangerAtHero(s);
  // Ctrl sizes the horde for level 300 while its units keep the real level.
  const bool big = KeyHeld(window, kKeyCtrl);
  std::vector<LevelValue> points;
  for (const HordeCountPoint& p : hs.countByLevel) points.push_back({p.level, p.units});
  // Only the size is read at level 300 when Ctrl is held; `level` itself goes unchanged to
  // SpawnAhead.
  const int64_t units = PiecewiseValueAtLevel(points, big ? kBigHordeLevel : level, horde.countScale);
  const Vector3 d = HorizontalLook(s);
  // The count is clamped while still 64 bits wide. Cast directly, -1 would become 4294967295
  // units.
  const uint32_t spawned =
      hs.SpawnAhead(*s.world.world, *CreatureTypesOf(s), &s.app.creatureDefs->combat, s.hero.body.position, index,
                    level, static_cast<uint32_t>(std::clamp<int64_t>(units, 0, 65535)), d.x, d.z);
  char text[160];
  // The first count is what this press added; the one in brackets is the horde system's live
  // total. A very long horde name is cut at the buffer's end.
  std::snprintf(text, sizeof(text), "Horda: %s, nivel %d%s, +%u (%u en pie)", horde.name.c_str(),
                static_cast<int>(level), big ? " (tamaño de nivel 300)" : "", static_cast<unsigned>(spawned),
                static_cast<unsigned>(hs.liveUnits));
  s.statusText = text;
}

void WeatherKey(SessionState& s, PlatformWindow& window) {
  if (!ConsumeBoundKey(s, window, slot::kWeather)) return;
  uint8_t& mode = s.sky.weather.mode;
  // Writes straight into the session's weather through the reference; the last mode wraps round to
  // 0.
  mode = static_cast<uint8_t>((mode + 1) % kWeatherModeCount);
  HudHeaderView& header = s.hud.header;
  header.weatherName = std::string(WeatherModeLabel(mode));
  header.weatherTimer = kWeatherLabelSeconds - s.time.frameDtF;
}

}  // namespace

// Repeated presses run 0, 7, 9, 11, 13, 15, 20 and back to 0. A level between the steps starts
// again at 7, so 8 gives 7, and 20 or more gives 0.
uint8_t NextDeveloperUpgrade(uint8_t current) {
  switch (current) {
    case 7:
      return 9;
    case 9:
      return 11;
    case 11:
      return 13;
    case 13:
      return 15;
    case 15:
      return 20;
    default:
      return current < 20 ? 7 : 0;
  }
}

void RunDeveloperKeys(SessionState& s, PlatformWindow& window) {
  HudHeaderView& header = s.hud.header;
  // Outside the mode the other handlers are not called at all, so their key presses are left
  // unconsumed.
  if (!DeveloperMode(s)) {
    ToggleView(s, window);
    CountDown(header.raceTimer, s.time.frameDtF);
    // A weather notice shown when the mode was switched off still fades.
    CountDown(header.weatherTimer, s.time.frameDtF);
    return;
  }
  ToggleFlight(s, window);
  ClockKeys(s, window);
  ToggleView(s, window);
  Bestiary(s, window);
  ChangeRace(s, window);
  CompanionKey(s, window);
  UpgradeKey(s, window);
  BossKey(s, window);
  HordeKey(s, window);
  DragonSetKey(s, window);
  WeatherKey(s, window);
  // Only the weather notice is counted down here. ChangeRace already did so for the race notice,
  // and a second countdown would make it fade twice as fast.
  CountDown(header.weatherTimer, s.time.frameDtF);
}

}  // namespace game
