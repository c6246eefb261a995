/*
 * Draws the upper part of the HUD: the developer's performance panel, the minimap, the boxed
 * lines, the fading notices and the list of loading problems. DrawHudHeader runs these in order,
 * and later elements are placed from the computed height of earlier ones, so the functions that
 * predict a height have to agree with those that draw. The small text helpers that other HUD code
 * can call, for colours, season names and race modifiers, are here too. Colours are packed as
 * alpha, blue, green, red from the top byte down.
 */
#include "session/draw/hud_header.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "core/translation.h"
#include "content/creature_defs/races.h"
#include "player/race_text.h"
#include "session/draw/key_hints.h"
#include "app/ui/palette.h"

namespace game {

namespace {

constexpr uint32_t kPanel = 0xCD1C1612u;

// Writes the panel's rows from top to bottom; k is the next free row. With a line height of 18 the
// rows start at 20, 38, 56 and so on, so a skipped line leaves no gap.
struct Lines {
  UiBatch& b;
  float lineHeight;
  uint32_t k = 0;
  void Add(uint32_t colour, const char* text) {
    b.DrawTextShadowed(text, colour, 22.0f, 20.0f + static_cast<float>(k) * lineHeight, 1.0f);
    ++k;
  }
};

constexpr uint32_t kMeasuredColour = 0xFFB4E6FFu;

// Shared by the drawing and by MeasuredLineCount, so the panel's height and its rows cannot
// disagree about which passes appear. A pass without draws still shows from 0.005 ms, about the
// least that two decimals print as 0.01.
bool PassLineShown(const MeasuredSecond& m, uint32_t pass) {
  return m.passDraws[pass] > 0.0f || (m.timed && m.passGpuMs[pass] >= 0.005f);
}

// The real frame time, the frame's totals and a line per pass.
void DrawMeasuredLines(Lines& lines, const MeasuredSecond& m) {
  if (m.frames == 0) return;
  char t[256];
  std::snprintf(t, sizeof(t), "REAL %.1f ms  p90 %.1f  máx %.1f  (%.1f FPS)", static_cast<double>(m.medianMs),
                static_cast<double>(m.p90Ms), static_cast<double>(m.maxMs), static_cast<double>(m.fps));
  lines.Add(kMeasuredColour, t);
  if (!m.counted) return;
  // The totals take in every pass, also those too small to get a row of their own below.
  float draws = 0.0f, triangles = 0.0f, gpu = 0.0f;
  for (uint32_t p = 0; p < kRenderPassCount; ++p) {
    draws += m.passDraws[p];
    triangles += m.passTriangles[p];
    gpu += m.passGpuMs[p];
  }
  if (m.timed) {
    std::snprintf(t, sizeof(t), "CUADRO %.0f dibujos  %.0f k triángulos  GPU %.1f ms", static_cast<double>(draws),
                  static_cast<double>(triangles) / 1000.0, static_cast<double>(gpu));
  } else {
    std::snprintf(t, sizeof(t), "CUADRO %.0f dibujos  %.0f k triángulos  GPU sin medir", static_cast<double>(draws),
                  static_cast<double>(triangles) / 1000.0);
  }
  lines.Add(kMeasuredColour, t);
  for (uint32_t p = 0; p < kRenderPassCount; ++p) {
    if (!PassLineShown(m, p)) continue;
    const double k = static_cast<double>(m.passTriangles[p]) / 1000.0;
    if (m.timed) {
      std::snprintf(t, sizeof(t), "  %s  %.2f ms  %.0f dibujos  %.1f k tri", TrC(kRenderPassNames[p]),
                    static_cast<double>(m.passGpuMs[p]), static_cast<double>(m.passDraws[p]), k);
    } else {
      std::snprintf(t, sizeof(t), "  %s  %.0f dibujos  %.1f k tri", TrC(kRenderPassNames[p]),
                    static_cast<double>(m.passDraws[p]), k);
    }
    lines.Add(kMeasuredColour, t);
  }
}

void DrawPerformance(const HudFrame& f, const HudHeaderView& v) {
  const PerformanceView& p = v.performance;
  UiBatch& b = *f.batch;
  // The height is needed before any text, because the background has to lie under the rows. Any
  // row added here must also be counted in PerformancePanelHeight, under the same condition, or
  // the text will run out of the frame.
  const float h = PerformancePanelHeight(p, f.lineHeight);
  b.FillRect(kPanel, 12.0f, 12.0f, 440.0f, h);
  b.DrawFrame(palette::kBorder, 12.0f, 12.0f, 440.0f, h, 1.0f);
  Lines lines{b, f.lineHeight};
  char t[256];
  const std::string key = v.keys != nullptr ? ActionKeyLabel(*v.keys, "switch_backend") : std::string();
  std::snprintf(t, sizeof(t), "%s  [%s]", p.openGl ? "OpenGL 3.3" : "DirectX 11", key.c_str());
  lines.Add(0xFF00FF7Cu, t);
  std::snprintf(t, sizeof(t), "%.0f FPS  (%.1f ms)", p.fps, p.frameMs);
  lines.Add(0xFFFFFFFFu, t);
  std::snprintf(t, sizeof(t), "CPU %.1f ms (max %.1f)  PRESENT %.1f ms (max %.1f)  GPU %.1f ms", p.workMs, p.workMsMax,
                p.waitMs, p.waitMsMax, p.gpuMs);
  lines.Add(0xFFFFFFFFu, t);
  std::snprintf(t, sizeof(t), "RAM %.1f MB", ResidentMemoryMb());
  lines.Add(0xFFFFFFFFu, t);
  if (p.hordeStanding > 0) {
    std::snprintf(t, sizeof(t), "HORDA %u en pie  %u dibujadas  sim %.2f ms  dibujo %.2f ms", p.hordeStanding,
                  p.hordeDrawn, p.hordeSimMs, p.hordeDrawMs);
    lines.Add(0xFFFFFFFFu, t);
  }
  if (p.burningBlocks > 0) {
    std::snprintf(t, sizeof(t), "FUEGO %u cubos  %u llamadas  %.2f + %.2f ms", p.burningBlocks, p.fireCalls, p.fireMsA,
                  p.fireMsB);
    lines.Add(0xFFFFFFFFu, t);
  }
  // Each loaded column counts as six sections, so 100 columns with 450 meshed sections read
  // "450/600".
  std::snprintf(t, sizeof(t), "VISTA %d  CHUNKS %u/%zu%s", p.viewDistance, p.meshedSections, 6 * p.loadedColumns,
                p.loading ? "  (cargando)" : "");
  lines.Add(0xFFFFFFFFu, t);
  if (p.fishSchools > 0) {
    std::snprintf(t, sizeof(t), "CARDUMENES %zu  PECES %zu (instanciados GPU)", p.fishSchools, p.fish);
    lines.Add(0xFFF0DC64u, t);
  }
  if (p.faunaColonies > 0) {
    std::snprintf(t, sizeof(t), "FAUNA %zu especies  %zu colonias  %zu bichitos (instanciados GPU)", p.faunaSpecies,
                  p.faunaColonies, p.critters);
    lines.Add(0xFF96EB87u, t);
  }
  std::snprintf(t, sizeof(t), "X %.0f  Y %.0f  Z %.0f", p.position.x, p.position.y, p.position.z);
  lines.Add(0xFFFFFFFFu, t);
  std::snprintf(t, sizeof(t), "INICIO %.0f bloques  %s  PELIGRO nv %d", p.centreDistance, p.bandName.c_str(),
                p.dangerLevel);
  lines.Add(0xFF78D2FFu, t);
  // The whole part is the hour and the fraction is scaled to minutes, both cut down: 13.75 gives
  // 13:45.
  const auto hour = static_cast<int32_t>(p.timeOfDay);
  const auto minute = static_cast<int32_t>((p.timeOfDay - std::floor(p.timeOfDay)) * 60.0f);
  std::snprintf(t, sizeof(t), "HORA %02d:%02d%s", hour, minute, p.clockStopped ? "  (pausa)" : "");
  lines.Add(0xFF28C8F0u, t);
  DrawMeasuredLines(lines, p.measured);
}

void DrawMinimap(const HudFrame& f, const HudHeaderView& v) {
  UiBatch& b = *f.batch;
  // The map is 168 square with a margin of 12: in a HUD 1280 wide it starts at 1100. Its centre is
  // therefore x0 + 84 and 96, which the arrow and the compass letters use below.
  const float x0 = f.uiWidth - 168.0f - 12.0f;
  const MapView view{x0, 12.0f, 168.0f, 168.0f, v.heroPosition.x, v.heroPosition.z, 2.0f};
  // The darker square reaches 2 units past the map on each side and must come first, since the
  // map's own background covers its middle.
  b.PushQuad(0xAA000000u, x0 - 2.0f, 10.0f, 172.0f, 172.0f, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
  b.PushQuad(0xDC18120Eu, x0, 12.0f, 168.0f, 168.0f, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
  if (v.map != nullptr) DrawWorldMapImage(b, *v.map, view);
  DrawMapMarkers(b, view, v.mapPins, false);
  b.DrawArrowMarker(x0 + 84.0f, 96.0f, v.lookX, v.lookZ, 7.0f);
  // Drawn after the image and markers so that the border stays whole over them.
  b.DrawFrame(palette::kBorder, x0, 12.0f, 168.0f, 168.0f, 1.0f);
  CompassLetters(b, x0 + 84.0f, 96.0f, 84.0f, 84.0f, -8.0f, 0.75f);
  if (v.keys == nullptr) return;
  const std::string label = ActionKeyLabel(*v.keys, "map") + ": mapa";
  b.DrawTextShadowed(label.c_str(), 0xC8E6E1DCu, x0 + 168.0f - 3.0f - b.MeasureText(label.c_str(), 0.75f),
                     12.0f + 168.0f - 0.75f * f.lineHeight - 2.0f, 0.75f);
}

void DrawBox(const HudFrame& f, const HeaderBox& box, float y) {
  UiBatch& b = *f.batch;
  const float w = b.MeasureText(box.text.c_str(), 1.0f);
  // x is where the text starts; the box begins 12 to its left. For a text 100 wide in a HUD of
  // 1280, x is 1156 and the box runs from 1144 to 1268, which keeps a margin of 12 at the right.
  const float x = f.uiWidth - (w + 24.0f);
  b.FillRect(box.boxColour, x - 12.0f, y, w + 24.0f, f.lineHeight + 10.0f);
  b.DrawTextShadowed(box.text.c_str(), box.textColour, x, y + 5.0f, 1.0f);
}

// The top of the i-th box; each is a line and 10 high.
float BoxTop(size_t i, float top, float lh) {
  if (i == 0) return top + 12.0f;
  if (i == 1) return top + 18.0f + lh;
  // From here the step is a line and 14, which leaves 4 between boxes a line and 10 high. With a
  // top of 0 and a line height of 18, the third box starts at 66 and the fourth at 98.
  return top + 30.0f + 2.0f * lh + static_cast<float>(i - 2) * (lh + 14.0f);
}

// The boxes hang below the minimap, whose lower edge is at 12 + 168 = 180. The open map removes
// the minimap, so they move up to the top.
float BoxesTop(const HudHeaderView& v) { return v.mapOpen ? 0.0f : 180.0f; }

void DrawBoxes(const HudFrame& f, const HudHeaderView& v) {
  for (size_t i = 0; i < v.boxes.size(); ++i) DrawBox(f, v.boxes[i], BoxTop(i, BoxesTop(v), f.lineHeight));
}

// Full strength from 0.5 up, then a straight ramp down to nothing: 0.25 gives 0.5. Callers draw
// only while their timer is above 0, so the alpha made from it cannot go negative.
float Fade(float t) { return t < 0.5f ? 2.0f * t : 1.0f; }

void DrawNotice(const HudFrame& f, const std::string& text, float timer, float y) {
  UiBatch& b = *f.batch;
  const float fade = Fade(timer);
  const float w = b.MeasureText(text.c_str(), 1.0f);
  const float x = (f.uiWidth - (w + 28.0f)) * 0.5f;
  // The shift binds tighter than the "or", so the faded alpha lands in the top byte above the
  // fixed colour: a fade of 0.5 gives 100 of 255.
  b.FillRect(static_cast<uint32_t>(200.0f * fade) << 24 | 0x140F0Cu, x, y, w + 28.0f, f.lineHeight + 14.0f);
  b.DrawTextShadowed(text.c_str(), static_cast<uint32_t>(255.0f * fade) << 24 | 0xFFFFFFu, x + 14.0f, y + 7.0f, 1.0f);
}

// Each notice has its own fixed place, so one that ends does not move the others. The step of a
// line and 22 is the notice's height, a line and 14, plus a gap of 8.
void DrawNotices(const HudFrame& f, const HudHeaderView& v) {
  UiBatch& b = *f.batch;
  const float lh = f.lineHeight;
  char t[256];
  if (v.viewDistanceTimer > 0.0f && v.keys != nullptr) {
    const int32_t d = v.performance.viewDistance;
    std::snprintf(t, sizeof(t), "Distancia: %d chunks (%.0f bloques)   [%s/%s] cambiar", d,
                  (static_cast<float>(d) - 0.5f) * 32.0f, ActionKeyLabel(*v.keys, "view_farther").c_str(),
                  ActionKeyLabel(*v.keys, "view_nearer").c_str());
    DrawNotice(f, t, v.viewDistanceTimer, 0.2f * f.uiHeight + 2.0f * (lh + 22.0f));
  }
  if (v.weatherTimer > 0.0f && v.keys != nullptr) {
    std::snprintf(t, sizeof(t), "Clima: %s   [%s] cambiar", v.weatherName.c_str(),
                  ActionKeyLabel(*v.keys, "weather").c_str());
    DrawNotice(f, t, v.weatherTimer, 0.2f * f.uiHeight + lh + 22.0f);
  }
  if (v.raceTimer > 0.0f && !v.raceTitle.empty()) {
    const float fade = Fade(v.raceTimer);
    // Two lines share this box, so the wider one sets the width; both start at the same left edge.
    const float w = std::max(b.MeasureText(v.raceTitle.c_str(), 1.0f), b.MeasureText(v.raceLine.c_str(), 1.0f));
    const float x = (f.uiWidth - (w + 28.0f)) * 0.5f;
    const float y = 0.27f * f.uiHeight;
    b.FillRect(static_cast<uint32_t>(200.0f * fade) << 24 | 0x140F0Cu, x, y, w + 28.0f, 2.0f * lh + 18.0f);
    b.DrawTextShadowed(v.raceTitle.c_str(), static_cast<uint32_t>(255.0f * fade) << 24 | 0xFFFFFFu, x + 14.0f, y + 7.0f,
                       1.0f);
    b.DrawTextShadowed(v.raceLine.c_str(), static_cast<uint32_t>(255.0f * fade) << 24 | 0xFFD7BEu, x + 14.0f,
                       y + 11.0f + lh, 1.0f);
  }
}

// Under the key hints, between the side columns, each message cut to fit.
void DrawProblems(const HudFrame& f, const std::vector<std::string>& problems, float top) {
  if (problems.empty()) return;
  UiBatch& b = *f.batch;
  // Five messages at most are listed, while the heading gives the full number, so a longer list
  // can still be noticed.
  const size_t m = std::min<size_t>(problems.size(), 5);
  // Keeps 192 free on each side, the minimap's 168 and 12 on either side of it: 1280 leaves 896.
  // The floor of 120 keeps a usable width in a very narrow HUD.
  const float room = std::max(120.0f, f.uiWidth - 2.0f * 192.0f);
  std::vector<std::string> shown;
  float widest = 0.0f;
  for (size_t i = 0; i < m; ++i) {
    // Cut first and measured afterwards, so the box fits the text as shown. The 24 is the padding,
    // 12 on each side, added back in W.
    shown.push_back(FitTextWithEllipsis(b, problems[i], room - 24.0f));
    widest = std::max(widest, b.MeasureText(shown.back().c_str(), 1.0f));
  }
  char t[256];
  std::snprintf(t, sizeof(t), "Problemas al cargar: %zu", problems.size());
  // The heading is measured too, as it can be wider than short messages.
  widest = std::max(widest, b.MeasureText(t, 1.0f));
  const float W = widest + 24.0f;
  const float H = static_cast<float>(m + 1) * f.lineHeight + 12.0f;
  const float x = (f.uiWidth - W) * 0.5f;
  b.FillRect(0xDC101046u, x, top, W, H);
  b.DrawFrame(0xFF5050DCu, x, top, W, H, 1.0f);
  b.DrawTextShadowed(t, 0xFF9696FFu, x + 12.0f, top + 6.0f, 1.0f);
  for (size_t i = 0; i < m; ++i)
    b.DrawTextShadowed(shown[i].c_str(), 0xFFFFFFFFu, x + 12.0f, top + 6.0f + static_cast<float>(i + 1) * f.lineHeight,
                       1.0f);
}

}  // namespace

float PerformancePanelHeight(const PerformanceView& p, float lineHeight) {
  // The eight rows DrawPerformance writes unconditionally: backend, FPS, CPU, RAM, view, position,
  // start distance and hour. The tests below repeat the conditions of its optional rows.
  uint32_t n = 8;
  n += p.hordeStanding > 0 ? 1 : 0;
  n += p.burningBlocks > 0 ? 1 : 0;
  n += p.fishSchools > 0 ? 1 : 0;
  n += p.faunaColonies > 0 ? 1 : 0;
  n += MeasuredLineCount(p.measured);
  // The text starts 8 below the panel's top edge, and the 16 leaves as much under the last row.
  return static_cast<float>(n) * lineHeight + 16.0f;
}

// Follows the early returns of DrawMeasuredLines: no rows without frames, one for the frame time
// alone, and two plus the shown passes once the draws are counted.
uint32_t MeasuredLineCount(const MeasuredSecond& m) {
  if (m.frames == 0) return 0;
  if (!m.counted) return 1;
  uint32_t n = 2;
  for (uint32_t p = 0; p < kRenderPassCount; ++p) n += PassLineShown(m, p) ? 1 : 0;
  return n;
}

double ResidentMemoryMb() {
  // On Linux this file gives sizes in pages, the total first and the resident part second, so both
  // are read to reach the second. Where it cannot be opened or parsed the result is 0.
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0.0;
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(file, "%lu %lu", &size, &resident);
  std::fclose(file);
  if (read < 2) return 0.0;
  long page = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 on failure, hence the usual page size as a fallback. With pages of 4096
  // bytes, 2560 resident pages give 10 MB.
  if (page <= 0) page = 4096;
  return static_cast<double>(resident) * static_cast<double>(page) / 1048576.0;
}

const char* SeasonName(uint8_t season) {
  static constexpr const char* kNames[4] = {"Primavera", "Verano", "Otoño", "Invierno"};
  // A season out of range gives an empty text, not a null pointer, so callers can build a string
  // from it directly.
  return season < 4 ? kNames[season] : "";
}

uint32_t DangerColour(int32_t level, int32_t heroLevel, int32_t trivialBelow, int32_t easyBelow, int32_t hardFrom,
                      int32_t deadlyFrom, double sessionSeconds) {
  const int32_t diff = level - heroLevel;
  // The stricter limit is tested first on both sides: a difference that reaches deadlyFrom would
  // normally pass hardFrom as well, and one under trivialBelow would pass easyBelow.
  if (diff >= deadlyFrom) {
    // A red that pulses with the session time, about once every 0.79 seconds. s runs from 0 to 1,
    // so green moves between 40 and 100 and blue between 40 and 80 while red stays full.
    const double s = 0.5 + 0.5 * std::sin(8.0 * sessionSeconds);
    const auto g = static_cast<uint32_t>(40.0 + 60.0 * s);
    const auto bl = static_cast<uint32_t>(40.0 + 40.0 * s);
    return 0xFF000000u | bl << 16 | g << 8 | 0xFFu;
  }
  if (diff >= hardFrom) return 0xFF3C96FFu;
  if (diff <= trivialBelow) return 0xFFA0A0A0u;
  if (diff <= easyBelow) return 0xFF6EDC6Eu;
  return 0xFF78E6F5u;
}

std::string RaceModifierLine(const float modifiers[5], const float traits[9]) {
  static constexpr const char* kNames[5] = {"Vida", "Daño", "Armadura", "Regen.", "Velocidad"};
  // Our modifier order is health, damage, armour, regen, speed: the order of the names.
  // Each piece is put in the player's language before the pieces are joined, so every
  // number in the line carries that language's decimal mark.
  std::string line;
  for (uint32_t i = 0; i < 5; ++i) {
    std::string piece;
    AppendMultiplierText(piece, kNames[i], modifiers[i]);
    // A modifier that produced no text is left out, along with its separator.
    if (piece.empty()) continue;
    if (!line.empty()) line += "  ";
    line += Tr(piece);
  }
  for (uint32_t i = 0; i < kRaceTraitCount; ++i) {
    if (!(traits[i] > 0.0f)) continue;
    // Traits are set off by a dash, also from the modifiers before them; the first item of the
    // line gets no separator.
    if (!line.empty()) line += "  -  ";
    line += Tr(kRaceTraitTable[i].displayName);
  }
  if (line.empty()) return Tr("Sin modificadores");
  TranslationTable& table = TranslationTable::Instance();
  // The joined line is made of pieces that have already been through Tr, so it is reported to the
  // table as a produced text, only while English is on and not suspended.
  if (table.english && table.suspendCount == 0) table.AddProduced(line);
  return line;
}

float GuidePanelTop(const HudHeaderView& v, float lineHeight) {
  // Needed before the subtraction below, since size() - 1 would wrap round on an empty list.
  if (v.boxes.empty()) return kGuidePanelTop;
  const float bottom = BoxTop(v.boxes.size() - 1, BoxesTop(v), lineHeight) + lineHeight + 10.0f;
  // The panel moves down only when the boxes reach its usual place, and then stays 10 below the
  // last one.
  return std::max(kGuidePanelTop, bottom + 10.0f);
}

void DrawHudHeader(const HudFrame& f, const HudHeaderView& v) {
  if (v.devMode && !v.inventoryOpen) DrawPerformance(f, v);
  // The same flag moves the boxes up in BoxesTop, so the two must change together.
  if (!v.mapOpen) DrawMinimap(f, v);
  DrawBoxes(f, v);
  DrawNotices(f, v);
  // Below the two key-hint lines (and the overlay above them in developer mode).
  const float hintsBottom =
      (v.devMode ? 12.0f + PerformancePanelHeight(v.performance, f.lineHeight) : 0.0f) + 18.0f + 2.0f * f.lineHeight;
  if (v.problems != nullptr) DrawProblems(f, *v.problems, hintsBottom);
}

}  // namespace game
