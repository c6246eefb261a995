#include "session/draw/banners.h"

#include <algorithm>
#include <cstdio>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/ui/translate.h"
#include "app/ui/widgets.h"
#include "session/actions/sculpting.h"
#include "session/draw/hud_messages.h"
#include "session/pause/screen_overlays.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr uint32_t kNoteBox = 0xCD1C1612u;
constexpr uint32_t kStatusColour = 0xFF00FF7Cu;
constexpr uint32_t kFailureColour = 0xFF5050FFu;
constexpr float kBannerScale = 3.0f;

}  // namespace

void DrawCornerNote(const HudFrame& f, const std::string& text, uint32_t colour, int linesUp, float clearOf) {
  if (f.batch == nullptr || text.empty()) return;
  UiBatch& batch = *f.batch;
  const float lh = f.lineHeight;
  const float top = linesUp == 0 ? f.uiHeight - lh - 22.0f : f.uiHeight - 2.0f * lh - 38.0f;
  // A note that would reach over the row at its left (the hotbar and the
  // health numbers of the same height) breaks into lines within the room
  // beside it; the lines above the last one rise from its place.
  const float room = f.uiWidth - 36.0f - 8.0f - clearOf;
  std::vector<std::string> lines{UiTr(text)};
  if (clearOf > 0.0f && batch.MeasureText(lines.front().c_str(), 1.0f) > room)
    lines = BreakLines(batch, lines.front(), std::max(room, 8.0f * batch.glyphWidth));
  float t = 0.0f;
  for (const std::string& line : lines) t = std::max(t, batch.MeasureText(line.c_str(), 1.0f));
  const float rise = static_cast<float>(lines.size() - 1) * lh;
  batch.FillRect(kNoteBox, f.uiWidth - t - 36.0f, top - rise, t + 24.0f, lh + 10.0f + rise);
  float y = top - rise + 5.0f;
  for (const std::string& line : lines) {
    batch.DrawTextShadowed(line.c_str(), colour, f.uiWidth - t - 24.0f, y, 1.0f);
    y += lh;
  }
}

bool DrawLevelBanner(const HudFrame& f, const GlyphFont* font, float& bannerTimer, int32_t level) {
  if (!(bannerTimer > 0.0f)) return false;
  bannerTimer -= f.frameDt;
  if (f.batch != nullptr && font != nullptr) {
    char text[32];
    std::snprintf(text, sizeof(text), "NIVEL %d", level);
    const float w = GlyphFont::MeasureText(*font, text, kBannerScale);
    GlyphFont::DrawText(*f.batch, *font, text, 0xFFFFF5EBu, 0xFFFFAA78u, 0xBE32140Au, (f.uiWidth - w) / 2.0f,
                        0.37f * f.uiHeight, kBannerScale);
  }
  return bannerTimer > 0.0f;
}

void DrawSessionCornerNotes(SessionState& s, const HudFrame& f) {
  const float clearOf = s.hud.status.rowRight;
  if (s.statusTimer > 0.0f) {
    DrawCornerNote(f, s.statusText, kStatusColour, 1, clearOf);
  } else if (!s.saving.failure.empty()) {
    // A save that failed stays on screen until one succeeds.
    DrawCornerNote(f, s.saving.failure, kFailureColour, 1, clearOf);
  }
}

void DrawSessionBanners(SessionState& s, const HudFrame& f) {
  const GlyphFont* font = s.app.shell != nullptr ? &s.app.shell->font : nullptr;
  const bool banner = DrawLevelBanner(f, font, s.experience.bannerTimer, s.experience.level);
  // With the inventory (and the panels beside it) open, below them; in
  // bed, below the lines over the sleeper ("Zzz...", how to get up), which
  // stand where the messages begin.
  float below = s.inventoryScreen.open
                    ? std::max(f.layout.panelY + f.layout.panelHeight, s.inventoryScreen.sidePanelBottom)
                    : 0.0f;
  if (s.use.inBed) below = std::max(below, SleepLinesBottom(f.uiHeight, f.lineHeight));
  // The forge's panel stands at the left where the messages begin, its own
  // hint among them: they keep to the middle beside it.
  const float clearOf = s.sculpting.sculptMode ? kSculptPanelRight : 0.0f;
  DrawHudMessages(f, s.hudMessages, banner, below, clearOf);
}

}  // namespace game
