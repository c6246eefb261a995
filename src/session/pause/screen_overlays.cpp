/*
 * Paints the full-screen layers that cover the world and the HUD, back to front. DrawOverlays
 * gathers the batch, the font and the HUD size into one OverlayFrame and hands it to each layer:
 * sleep first, then the hit flash and the death screen, and last at most one of the close dialog,
 * the LAN leave dialog, the options or the pause menu. Nearly everything is read from the session,
 * but drawing also places the lists, moves the sleep fade on and counts the hit flash down, so it
 * belongs once in a frame.
 */
#include "session/pause/screen_overlays.h"

#include <algorithm>
#include <string>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/ui/widgets.h"
#include "app/window.h"
#include "screens/options_screen.h"
#include "session/events/lan_leave.h"
#include "session/pause/close_dialog.h"
#include "session/pause/death_screen.h"
#include "session/pastimes/sleep.h"
#include "session/pause/pause_menu.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"

namespace game {

namespace {

// Colours are packed alpha, blue, green, red from the high byte down: this is black at alpha 170,
// and 0x060428 is a dark red.
constexpr uint32_t kTitleShadow = 0xAA000000u;
constexpr float kSleepTop = 0.42f;    // of the height: the "Zzz..."
constexpr float kGetUpBelow = 68.0f;  // the line that says how to get up

// What the overlays draw with: the HUD batch in HUD units, and the title
// font (blank without a shell: the layout stays).
struct OverlayFrame {
  // Both are borrowed, so an OverlayFrame must not outlive the DrawOverlays call that made it.
  UiBatch& batch;
  const GlyphFont& font;
  float width = 0, height = 0;

  void Title(const char* text, uint32_t top, uint32_t bottom, float y) const {
    const float w = GlyphFont::MeasureText(font, text, 4.0f);
    GlyphFont::DrawText(batch, font, text, top, bottom, kTitleShadow, (width - w) / 2.0f, y, 4.0f);
  }
  void Centred(const std::string& text, uint32_t colour, float y) const {
    batch.DrawText(text.c_str(), colour, (width - batch.MeasureText(text.c_str(), 1.0f)) / 2.0f, y, 1.0f);
  }
  void Veil(uint32_t colour) const { batch.FillRect(colour, 0.0f, 0.0f, width, height); }
};

void PlaceList(UiList& list, float centreX, float top) {
  list.placed = true;
  list.x = centreX - list.width / 2.0f;
  list.y = top;
}

void DrawDeathScreen(const SessionState& s, const OverlayFrame& f) {
  const float t = s.screens.deathScreenTime;
  f.Veil(DeathVeilColour(t));
  const bool fallen = s.flags.heroFallen;
  const float y = 0.36f * f.height;
  f.Title(fallen ? "HAS CAÍDO" : "HAS MUERTO", 0xFFD2DCFFu, 0xFF3C46DCu, y);
  const std::string& text = s.screens.deathText;
  f.Centred(text.empty() ? "No pierdes nada: reapareces en el punto de aparición del mundo" : text, 0xFFD7DCF0u,
            y + 88.0f);
  // The death shows at once, but the line naming the keys waits until the delay is over.
  if (t < kDeathChoiceDelay) return;
  const float spacing = f.batch.LineHeight() + 2.0f;
  f.Centred(fallen ? "Intro o clic: volver al menú" : "Intro o clic: reaparecer   ·   Esc: pausa", 0xFF28C8F0u,
            y + 88.0f + 2.0f * spacing);
}

// The save for the window's close failed: which file and why, then the
// question and its three answers.
void DrawCloseDialog(SessionState& s, const OverlayFrame& f) {
  f.Veil(0xC00C0806u);
  const float top = CloseDialogListTop(s, f.height);
  // At most 720 wide, with 20 free on each side of a narrow screen: a width of 640 gives 600, one
  // of 1280 gives 720.
  const float width = std::min(f.width - 40.0f, 720.0f);
  const float y = top - 190.0f;
  // A panel of its own, so that nothing the HUD shows reads through it.
  const float panelX = (f.width - width) / 2.0f - 20.0f, panelY = y - 16.0f;
  // The panel starts 206 above the list and ends 16 below it, so 120 units of answers make it 342
  // high.
  const float panelH = top + s.screens.closeDialog.ContentHeight() + 16.0f - panelY;
  f.batch.FillRect(0xF0120E0Cu, panelX, panelY, width + 40.0f, panelH);
  f.batch.DrawFrame(0xFF5050DCu, panelX, panelY, width + 40.0f, panelH, 1.0f);
  f.Centred("NO SE PUDO GUARDAR LA PARTIDA", 0xFF6E78F0u, y);
  DrawWrappedText(f.batch, s.saving.failure.c_str(), 0xFFE6E6FFu, (f.width - width) / 2.0f, y + 30.0f, width, 3.0f);
  f.Centred(s.screens.closeDialogLeaves ? "¿Salir al menú sin guardar? Lo hecho desde el último guardado se perdería"
                                        : "¿Cerrar el juego sin guardar? Lo hecho desde el último guardado se perdería",
            0xFFFFFFFFu, top - 34.0f);
  PlaceList(s.screens.closeDialog, f.width / 2.0f, top);
  s.screens.closeDialog.Draw(f.batch, true);
}

void DrawLanLeaveDialog(SessionState& s, const OverlayFrame& f) {
  f.Veil(0xA00C0806u);
  const float top = LanLeaveListTop(s, f.height);
  f.Centred(s.events.lanLeaveTitle, 0xFFFFFFFFu, top - 40.0f);
  PlaceList(s.events.lanLeaveList, f.width / 2.0f, top);
  s.events.lanLeaveList.Draw(f.batch, true);
}

// Asleep: the dark, the Zzz, how many lie in bed in a LAN game and how to
// get up.
void DrawSleepOverlay(const SessionState& s, const OverlayFrame& f) {
  const float fade = s.pastimes.rest.sleepFade;
  if (fade <= 0.0f) return;
  // Full sleep stops at alpha 235, short of opaque, so the world stays faintly visible.
  f.Veil(static_cast<uint32_t>(fade * 235.0f) << 24);
  // Once the hero is up, the veil goes on alone for as long as the fade lasts, without the lines.
  if (!s.use.inBed) return;
  const float y = kSleepTop * f.height;
  const char* zzz = "Zzz...";
  const float w = GlyphFont::MeasureText(f.font, zzz, 3.0f);
  GlyphFont::DrawText(f.batch, f.font, zzz, static_cast<uint32_t>(fade * 255.0f) << 24 | 0xFFE6E6u, 0xFFDCA096u,
                      kTitleShadow, (f.width - w) / 2.0f, y, 3.0f);
  const std::string& count = s.pastimes.rest.bedCountText;
  if (LanRoleOf(s.events.lan) != LanRole::None && !count.empty()) f.Centred(count, 0xFFECD6D2u, y + 46.0f);
  f.Centred("Muévete para levantarte", 0xFFBEA6A0u, y + kGetUpBelow);
}

void DrawPauseOverlay(SessionState& s, const OverlayFrame& f) {
  f.Veil(0x960C0806u);
  UiList& menu = s.screens.pauseMenu;
  // The same function places the rows for the mouse in ServePauseMenu; a top worked out
  // differently here would part the drawn rows from the clickable ones.
  const float top = PauseMenuTop(menu, f.height);
  f.Title("PAUSA", 0xFFFFFFFFu, 0xFFECD6BEu, top - 124.0f);
  f.Centred(PauseSubtitle(s.world.info, EffectiveDifficulty(s)), 0xFFEEE6DCu, top - 50.0f);
  if (LanRoleOf(s.events.lan) != LanRole::None)
    f.Centred("En red: la partida sigue en marcha", 0xFF28C8F0u, top - 28.0f);
  PlaceList(menu, f.width / 2.0f, top);
  menu.Draw(f.batch, true);
}

}  // namespace

uint32_t DeathVeilColour(float seconds) {
  // Half way, at 0.4 s, the alpha is 95; from 0.8 s on it stays at 190.
  const float fade = std::min(1.0f, seconds / 0.8f);
  return static_cast<uint32_t>(fade * 190.0f) << 24 | 0x060428u;
}

// Built from the constants DrawSleepOverlay uses, so the two move together: a height of 720 and
// lines of 16 end at 386.4.
float SleepLinesBottom(float hudHeight, float lineHeight) { return kSleepTop * hudHeight + kGetUpBelow + lineHeight; }

uint32_t HurtFlashColour(float secondsLeft) {
  // Half a second left gives alpha 90. The clamp keeps a long flash from spilling past the alpha
  // byte and a negative time from reaching the unsigned cast.
  const float alpha = std::clamp(secondsLeft * 180.0f, 0.0f, 255.0f);
  return static_cast<uint32_t>(alpha) << 24 | 0x1414C8u;
}

void DrawOverlays(SessionState& s) {
  // Comes before the early return, so the sleep fade moves on even in a session without a window
  // or HUD batch.
  AdvanceSleepFade(s);
  PlatformWindow* window = s.platform.window;
  UiBatch* batch = s.platform.hud;
  if (!window || !batch) return;
  static const GlyphFont kBlankFont;
  const OverlayFrame f{*batch, s.app.shell ? s.app.shell->font : kBlankFont, HudWidth(*window), HudHeight(*window)};
  SessionScreens& screens = s.screens;
  DrawSleepOverlay(s, f);
  if (screens.hurtFlash > 0.0f) {
    f.Veil(HurtFlashColour(screens.hurtFlash));
    // Counted in frame time, not simulated time, so the flash also fades while the game is paused.
    screens.hurtFlash -= s.time.frameDtF;
  }
  if (s.flags.dead && !s.flags.menuOpen) DrawDeathScreen(s, f);
  // The order is the priority: the question about a failed save covers the LAN dialog, and either
  // one covers the menus.
  if (screens.closeDialogOpen) {
    DrawCloseDialog(s, f);
  } else if (s.events.lanLeaveDialogOpen) {
    DrawLanLeaveDialog(s, f);
  } else if (s.flags.menuOpen && screens.optionsOpen) {
    f.Veil(0xAA0C0806u);
    DrawOptionsScreen(screens.options, *batch, f.font, f.width, f.height);
  } else if (s.flags.menuOpen) {
    DrawPauseOverlay(s, f);
  }
}

}  // namespace game
