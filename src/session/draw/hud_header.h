#pragma once

// The first group of the HUD: the performance overlay (developer mode), the
// minimap, the column of boxed header lines under it, the timed notices of
// the developer and view-distance keys, and the panel of load problems.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_keys.h"
#include "screens/map_panel.h"
#include "session/draw/hud_frame.h"
#include "session/frame/frame_measure.h"
#include "core/vector.h"

namespace game {

struct PerformanceView {
  bool openGl = true;
  float fps = 0, frameMs = 0;
  float workMs = 0, workMsMax = 0, waitMs = 0, waitMsMax = 0, gpuMs = -1;
  // Horde, fire, fish and fauna lines: shown while their first number is
  // above 0 (their systems fill them in).
  uint32_t hordeStanding = 0, hordeDrawn = 0;
  float hordeSimMs = 0, hordeDrawMs = 0;
  uint32_t burningBlocks = 0, fireCalls = 0;
  float fireMsA = 0, fireMsB = 0;
  size_t fishSchools = 0, fish = 0;
  size_t faunaSpecies = 0, faunaColonies = 0, critters = 0;
  int32_t viewDistance = 6;
  uint32_t meshedSections = 0;
  size_t loadedColumns = 0;
  bool loading = false;
  Vector3 position;
  float centreDistance = 0;
  std::string bandName = "-";
  int32_t dangerLevel = 0;
  float timeOfDay = 0;
  bool clockStopped = false;
  // The real frame time of the last whole second, then the frame's draws
  // and triangles and each pass's line: shown once a second has passed.
  MeasuredSecond measured;
};

struct HeaderBox {
  std::string text;
  uint32_t boxColour = 0;
  uint32_t textColour = 0;
};

struct HudHeaderView {
  const SettingsKeys* keys = nullptr;
  bool devMode = false;
  PerformanceView performance;
  bool mapOpen = false;
  bool inventoryOpen = false;  // the inventory's panels cover the performance panel: it is not drawn
  // The minimap: the explored map (null until there is one), its pins
  // (BuildMapPins without labels) and the view direction.
  const WorldMap* map = nullptr;
  std::vector<MapPin> mapPins;
  Vector3 heroPosition;
  float lookX = 0, lookZ = 1;  // horizontal view direction
  // The boxed lines in order: LAN status, danger, season, then the optional
  // ones (Crimson Moon, dungeon, food, sky event) of the systems that exist.
  std::vector<HeaderBox> boxes;
  // Timed notices (seconds left, 0 when hidden).
  float viewDistanceTimer = 0;
  float weatherTimer = 0;
  std::string weatherName;
  float raceTimer = 0;
  std::string raceTitle;  // "Raza: …   [C] cambiar"; empty: no notice
  std::string raceLine;   // the modifiers and traits
  const std::vector<std::string>* problems = nullptr;
};

// The guide panel's top: its usual place, or lower when more boxes stand
// at the right than the usual three and would be under it.
float GuidePanelTop(const HudHeaderView& view, float lineHeight);

// The height of the performance panel (its bottom is 12 + this).
float PerformancePanelHeight(const PerformanceView& view, float lineHeight);
// The lines of the measured second under the twelve: the real frame time,
// the frame's totals and one line for each pass that drew or took time.
uint32_t MeasuredLineCount(const MeasuredSecond& measured);
// Resident memory of this process in MiB from /proc/self/statm; 0 when unreadable.
double ResidentMemoryMb();
// "Primavera", "Verano", "Otoño", "Invierno"; empty beyond.
const char* SeasonName(uint8_t season);
// Header colour of a danger level against the hero's.
uint32_t DangerColour(int32_t level, int32_t heroLevel, int32_t trivialBelow, int32_t easyBelow, int32_t hardFrom,
                      int32_t deadlyFrom, double sessionSeconds);
// The race notice's second line: modifiers then traits; "Sin modificadores" when empty.
std::string RaceModifierLine(const float modifiers[5], const float traits[9]);

void DrawHudHeader(const HudFrame& frame, const HudHeaderView& view);

}  // namespace game
