/*
 * Turns the session's state into the boxed lines at the edge of the HUD, each a text with a box
 * colour and a text colour. FillHeaderBoxes rebuilds the list: three boxes are put in
 * unconditionally, the others only while their condition holds. The optional helpers return false
 * and leave the caller's box untouched when they have nothing to show. Colours carry alpha in the
 * top byte, then blue, green and red.
 */
#include "session/draw/header_boxes.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "effects/sky_events.h"
#include "session/session_state.h"
#include "session/world/dungeon_runtime.h"

namespace game {

namespace {

constexpr uint32_t kHeaderPlainBox = 0xCD1C1612u;

// The night spans midnight, so the two tests are joined with "or": 5.9 and 20.0 are night, 6.0 and
// 19.9 are day.
bool HeaderNight(float hours) { return hours < 6.0f || hours >= 20.0f; }

HeaderBox HeaderLanBox(const SessionState& s) {
  const SessionLanDoor* lan = s.events.lan;
  const bool playing = lan != nullptr && lan->Role() != LanRole::None;
  return HeaderBox{lan != nullptr ? lan->StatusText() : std::string("Sin conexion"), kHeaderPlainBox,
                   playing ? 0xFF00FF7Cu : 0xFF28C8F0u};
}

HeaderBox HeaderDangerBox(const SessionState& s) {
  const int32_t level = s.creatures.terrain.Danger(s.hero.body.position, HeaderNight(s.clock.hours));
  // Default rules stand in when no creature definitions are loaded, so the colour can still be
  // chosen.
  ProgressionRules rules;
  if (s.app.creatureDefs != nullptr) rules = s.app.creatureDefs->progression;
  const uint32_t colour = DangerColour(level, s.experience.level, rules.trivialBelow, rules.easyBelow, rules.hardFrom,
                                       rules.deadlyFrom, s.time.sessionSeconds);
  return HeaderBox{"Peligro Nv " + std::to_string(level), kHeaderPlainBox, colour};
}

HeaderBox HeaderSeasonBox(const SessionState& s) {
  const SessionWeather& w = s.sky;
  std::string text = std::string(SeasonName(w.weather.season)) + " · día " + std::to_string(w.weather.dayInSeason + 1);
  // Both exposures can add their word, but only one colour fits: cold wins over sand.
  if (w.coldExposed) text += " · Frío";
  if (w.sandExposed) text += " · Arena";
  const uint32_t colour = w.coldExposed ? 0xFFFFC896u : w.sandExposed ? 0xFF6EBEE6u : 0xFFC8DCD2u;
  return HeaderBox{std::move(text), kHeaderPlainBox, colour};
}

bool HeaderFoodBox(const SessionState& s, HeaderBox& box) {
  const SessionHeroStats& v = s.heroStats;
  // Written as a negated test so that a NaN time also counts as no effect.
  if (!(v.foodEffectTime > 0.0f)) return false;
  std::string name = "Comida";
  if (s.app.itemContent != nullptr) {
    const ItemRegistry& items = s.app.itemContent->items;
    if (const ItemDef* food = items.Get(v.foodEffectItem)) name = food->name;
  }
  // The fraction is dropped before the split: 125.9 seconds become 125 and read "2:05".
  const auto seconds = static_cast<int32_t>(v.foodEffectTime);
  char clock[16];
  std::snprintf(clock, sizeof(clock), "%d:%02d", seconds / 60, seconds % 60);
  box = HeaderBox{name + " · " + clock, 0xDC142814u, 0xFF8CF0A0u};
  return true;
}

}  // namespace

bool SkyEventBox(const SkyEventState& sky, HeaderBox& box) {
  struct Colours {
    uint32_t box, text;
  };
  static constexpr Colours kNight[4] = {
      {0, 0}, {0xE13C1E19u, 0xFFFFF0DCu}, {0xE1232D0Au, 0xFFC8FF82u}, {0xE1120C41u, 0xFF6E82FFu}};
  static constexpr Colours kDay[5] = {{0, 0},
                                      {0xE6321423u, 0xFFFFD2F0u},
                                      {0xE10F282Du, 0xFF8CEBFFu},
                                      {0xE1372314u, 0xFFFFE6B4u},
                                      {0xE10C262Du, 0xFF78E1FFu}};
  const char* name = SkyEventName(sky);
  if (name == nullptr || name[0] == '\0') return false;
  // Both indices are kept inside their tables: the night one by its two low bits, the day one by
  // falling back to entry 0.
  const Colours c = sky.night ? kNight[sky.nightEvent & 3] : kDay[sky.dayEvent <= 4 ? sky.dayEvent : 0];
  box = HeaderBox{name, c.box, c.text};
  return true;
}

void FillHeaderBoxes(const SessionState& s, std::vector<HeaderBox>& boxes) {
  boxes.clear();
  boxes.push_back(HeaderLanBox(s));
  boxes.push_back(HeaderDangerBox(s));
  boxes.push_back(HeaderSeasonBox(s));
  if (s.sky.crimsonMoonUp) boxes.push_back(HeaderBox{"Luna Carmesí", 0xDC0C083Cu, 0xFF5A5AFFu});
  if (std::string line = DungeonHudLine(s); !line.empty())
    boxes.push_back(HeaderBox{std::move(line), 0xE10E161Eu, 0xFF8CC8F0u});
  // One box serves both helpers, since each replaces it whole before returning true.
  HeaderBox box;
  if (HeaderFoodBox(s, box)) boxes.push_back(box);
  if (SkyEventBox(s.sky.skyEvents, box)) boxes.push_back(box);
}

}  // namespace game
