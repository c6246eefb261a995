#include "screens/map_panel.h"

#include <algorithm>
#include <cmath>

#include "app/ui/batch.h"
#include "core/translation.h"
#include "render/block_palette.h"

namespace game {

namespace {

uint32_t ShadeChannel(uint8_t hundredths, float f) {
  const float v = static_cast<float>(hundredths) / 100.0f * f;
  if (v < 0.0f) return 0;
  if (v > 1.0f) return 255;
  return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

}  // namespace

uint32_t MapCellColour(uint8_t block, float f) {
  const PaletteEntry& p = kBlockPalette[block];
  return 0xFF000000u | ShadeChannel(p.b, f) << 16 | ShadeChannel(p.g, f) << 8 | ShadeChannel(p.r, f);
}

void MapScreenPoint(const MapView& v, float worldX, float worldZ, float& sx, float& sy) {
  sx = (worldX - v.centreX) * v.scale / 2.0f + v.width / 2.0f + v.x;
  sy = v.height / 2.0f + v.y - (worldZ - v.centreZ) * v.scale / 2.0f;
}

void DrawWorldMapCells(UiBatch& batch, const MapPixelLookup& pixels, const MapView& v) {
  const float cell = std::max(v.scale, 0.25f);
  const auto px0 = static_cast<int32_t>(std::floor((v.centreX - v.width / v.scale) / 2.0f));
  const auto columns = static_cast<int32_t>(std::ceil(v.width / cell)) + 2;
  const auto pzTop = static_cast<int32_t>(std::floor((v.centreZ + v.height / v.scale) / 2.0f));
  const auto rows = static_cast<int32_t>(std::ceil(v.height / cell)) + 2;
  const float left = v.x + v.width / 2.0f + (2.0f * static_cast<float>(px0) - v.centreX) * v.scale / 2.0f;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t pz = pzTop - r;
    const float ty = v.y + v.height / 2.0f - (2.0f * static_cast<float>(pz + 1) - v.centreZ) * v.scale / 2.0f;
    const float top = std::max(ty, v.y);
    const float bottom = std::min(ty + cell, v.y + v.height);
    if (!(bottom > top)) continue;
    bool open = false;
    float runStart = 0;
    uint32_t runColour = 0;
    auto close = [&](float end) {
      if (!open) return;
      const float a = std::max(runStart, v.x);
      const float b = std::min(end, v.x + v.width);
      if (b - a > 0.0f) batch.FillRect(runColour, a, top, b - a, bottom - top);
      open = false;
    };
    for (int32_t i = 0; i < columns; ++i) {
      const float sx = left + static_cast<float>(i) * cell;
      const MapPixel* p = pixels(px0 + i, pz);
      if (p == nullptr) {
        close(sx);
        continue;
      }
      float f = 1.0f;
      if (p->block == 8) {
        f = 1.05f - 0.04f * static_cast<float>(p->waterDepth);
      } else if (const MapPixel* n = pixels(px0 + i, pz + 1)) {
        f = n->height > p->height ? 0.8f : (n->height < p->height ? 1.12f : 1.0f);
      }
      const uint32_t colour = MapCellColour(p->block, f);
      if (open && colour == runColour) continue;
      close(sx);
      open = true;
      runStart = sx;
      runColour = colour;
    }
    close(left + static_cast<float>(columns) * cell);
  }
}

void DrawMapMarkers(UiBatch& batch, const MapView& v, const std::vector<MapPin>& pins, bool withLabels) {
  for (const MapPin& pin : pins) {
    float sx = 0, sy = 0;
    MapScreenPoint(v, pin.x, pin.z, sx, sy);
    if (!(v.x <= sx && sx < v.x + v.width && v.y <= sy && sy < v.y + v.height)) continue;
    const float half = pin.small ? 3.5f : 4.0f;
    batch.FillRect(0xC8000000u, sx - half - 1.0f, sy - half - 1.0f, 2.0f * half + 2.0f, 2.0f * half + 2.0f);
    batch.FillRect(pin.colour, sx - half, sy - half, 2.0f * half, 2.0f * half);
    if (!withLabels || pin.label.empty()) continue;
    const float w = batch.MeasureText(pin.label.c_str(), 0.8f);
    const float lh = batch.LineHeight() * 0.8f;
    const float tx = std::min(v.x + v.width - w - 2.0f, sx + half + 4.0f);
    const float ty = sy - lh / 2.0f;
    batch.FillRect(0x96000000u, tx - 2.0f, ty - 1.0f, w + 4.0f, lh + 2.0f);
    batch.DrawTextShadowed(pin.label.c_str(), 0xFFF0F0F0u, tx, ty, 0.8f);
  }
}

void CompassLetters(UiBatch& batch, float centreX, float centreY, float halfWidth, float halfHeight, float inset,
                    float textScale) {
  ScopedNoTranslation asIs;
  struct Letter {
    const char* text;
    float dx, dy;
    uint32_t colour;
  };
  const bool english = TranslationTable::Instance().english != 0;
  const Letter letters[4] = {{"N", 0, -1, 0xFF6478FFu},
                             {"S", 0, 1, 0xFFEBEBEBu},
                             {"E", 1, 0, 0xFFEBEBEBu},
                             {english ? "W" : "O", -1, 0, 0xFFEBEBEBu}};
  for (const Letter& l : letters) {
    const float r = l.dx == 0 ? halfHeight + inset : halfWidth + inset;
    const float w = batch.MeasureText(l.text, textScale);
    const float lh = batch.LineHeight() * textScale;
    const float lx = centreX + l.dx * r - w / 2.0f;
    const float ly = centreY + l.dy * r - lh / 2.0f;
    if (w + 6.0f > 0.0f && lh > 0.0f)
      batch.PushQuad(0xAA000000u, lx - 3.0f, ly, w + 6.0f, lh, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
    if (!batch.fontLoaded) continue;
    batch.DrawText(l.text, 0xBE000000u, lx + 1.0f, ly + 1.0f, textScale);
    batch.DrawText(l.text, l.colour, lx, ly, textScale);
  }
}

}  // namespace game
