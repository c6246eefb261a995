#include "session/draw/banners.h"

#include <algorithm>
#include <cstdio>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "session/draw/hud_messages.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr uint32_t kNoteBox = 0xCD1C1612u;
constexpr uint32_t kStatusColour = 0xFF00FF7Cu;
constexpr uint32_t kFailureColour = 0xFF5050FFu;
constexpr float kBannerScale = 3.0f;

}  // namespace

void DrawCornerNote(const HudFrame& f, const std::string& text, uint32_t colour, int linesUp) {
  if (f.batch == nullptr || text.empty()) return;
  UiBatch& batch = *f.batch;
  const float t = batch.MeasureText(text.c_str(), 1.0f);
  const float lh = f.lineHeight;
  const float top = linesUp == 0 ? f.uiHeight - lh - 22.0f : f.uiHeight - 2.0f * lh - 38.0f;
  batch.FillRect(kNoteBox, f.uiWidth - t - 36.0f, top, t + 24.0f, lh + 10.0f);
  batch.DrawTextShadowed(text.c_str(), colour, f.uiWidth - t - 24.0f, top + 5.0f, 1.0f);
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
  if (s.statusTimer > 0.0f) {
    DrawCornerNote(f, s.statusText, kStatusColour, 1);
  } else if (!s.saving.failure.empty()) {
    // A save that failed stays on screen until one succeeds.
    DrawCornerNote(f, s.saving.failure, kFailureColour, 1);
  }
}

void DrawSessionBanners(SessionState& s, const HudFrame& f) {
  const GlyphFont* font = s.app.shell != nullptr ? &s.app.shell->font : nullptr;
  const bool banner = DrawLevelBanner(f, font, s.experience.bannerTimer, s.experience.level);
  // With the inventory (and the panels beside it) open, below them.
  const float below = s.inventoryScreen.open
                          ? std::max(f.layout.panelY + f.layout.panelHeight, s.inventoryScreen.sidePanelBottom)
                          : 0.0f;
  DrawHudMessages(f, s.hudMessages, banner, below);
}

}  // namespace game
