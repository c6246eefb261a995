/*
 * Runs the loop of the LAN game chooser: a pass gathers announcements, rebuilds the rows if the
 * games found differ from those shown, computes the layout, applies input and draws. The text
 * fields take input before the list does, so a key or click they use never reaches the rows. A
 * typed address becomes a query that is probed again and again; its answer enters the same list of
 * found games as the broadcasts, and the selection then moves to it. One layout serves both hit
 * testing and drawing within a frame, which keeps them in step.
 */
#include "screens/join_screen.h"

#include <algorithm>
#include <cmath>

#include "app/shell.h"
#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/ui/input.h"
#include "app/window.h"
#include "core/manifest.h"
#include "net/messages.h"
#include "render/device.h"
#include "render/ui_flush.h"
#include "screens/menu_backdrop.h"
#include "screens/menu_frame.h"

namespace game {

namespace {

constexpr uint32_t kWarningColour = Rgba(240, 200, 40);
constexpr uint32_t kStatusColour = Rgba(210, 222, 232);
constexpr uint32_t kFooterColour = Rgba(190, 200, 214);
// Seconds between probes of a typed address. It is well below kGameForgottenSeconds, so a lost
// answer or two does not drop the game from the list.
constexpr float kProbeSeconds = 1.0f;

bool ScanOpen(const JoinScreen& s) { return s.scan.socket.IsOpen(); }

void ServeFields(JoinScreen& s, UiInput& input, const std::wstring& typed, const JoinLayout& l) {
  if (input.click) {
    // These edges match the panel drawn by DrawJoinFields, cut at its middle. With a width of 800
    // and fieldW 320 the address takes 54 to 400 and the password 400 to 746. The band ends at
    // fieldsY + 70, where the footer text begins.
    const float left = l.width / 2 - l.fieldW - 26, middle = l.width / 2, right = l.width / 2 + l.fieldW + 26;
    const bool band = input.mouseY >= l.fieldsY - 12 && input.mouseY < l.fieldsY + 70;
    if (band && input.mouseX >= left && input.mouseX < middle) {
      s.focus = 1;
      input.click = false;
    } else if (band && input.mouseX >= middle && input.mouseX < right) {
      s.focus = 2;
      input.click = false;
    } else if (s.focus != 0) {
      // A click elsewhere only leaves the field. It is used up here so that it does not also
      // choose the row under the mouse.
      s.focus = 0;
      input.click = false;
    }
  }
  // The window ends a frame's typing at a Tab, so this frame's letters
  // were typed before it: they belong to the field that had the focus.
  if (s.focus != 0) {
    std::wstring chars;
    for (wchar_t c : typed) {
      // Tab, line feed and carriage return act as commands on this screen, so they are kept out of
      // the text.
      if (c != 9 && c != 10 && c != 13) chars += c;
    }
    TextFieldValue& field = s.focus == 1 ? s.addressField : s.passwordField;
    AppendTypedChars(field, chars.data(), chars.size());
  }
  if (input.tab) s.focus = static_cast<uint8_t>((s.focus + 1) % 3);
  // With no field focused the input goes on unchanged, and Back or Enter belongs to the list.
  if (s.focus == 0) return;
  if (input.back) {
    s.focus = 0;
  } else if (input.confirm && s.focus == 1) {
    // A zero timer makes RunQuery, called next in the same frame, probe at once. Clearing queried
    // stops SelectQueriedGame from matching the previous address until the new one resolves. An
    // empty field simply ends the running query.
    s.query = s.addressField.text;
    s.queryTimer = 0.0f;
    s.queryError.clear();
    s.queried = LanAddress{};
    s.focus = 0;
  } else if (input.confirm) {
    s.focus = 0;
  }
  // Only the mouse position survives. This also runs when Back or Enter has just dropped the focus
  // above, so the same press does not leave the screen or choose a row.
  input = UiInput{input.mouseX, input.mouseY};
}

// Resolves and probes the query once per kProbeSeconds, and goes on after an answer. A failure
// clears the query, which stops the retries, and leaves its error for the footer.
void RunQuery(JoinScreen& s, float dt) {
  s.queryTimer -= dt;
  if (s.query.empty() || s.queryTimer > 0.0f) return;
  s.queryTimer = kProbeSeconds;
  std::string error;
  LanAddress to;
  if (!ScanOpen(s) || !s.probe.IsOpen()) {
    error = "la red no está lista";
  } else if (ParseGameAddress(s.query, to, error)) {
    // As long as the answer, so that a host never sends more than it got.
    const lan::DiscoveryProbe probe = lan::Make<lan::DiscoveryProbe>();
    SendDatagram(s.probe.descriptor, lan::BytesOf(probe), sizeof probe, to);
    s.queried = to;
    return;
  }
  s.queryError = error;
  s.query.clear();
}

// The game the typed address found is selected when it first shows.
void SelectQueriedGame(JoinScreen& s, size_t countBefore) {
  // A zero ip means that no probe has gone out for this query yet. New games are appended, so with
  // 2 rows before and 3 now, index 2 is the one compared. Rows already seen are skipped so that
  // later refreshes leave the player's own selection alone.
  if (s.queried.ip == 0 || s.query.empty()) return;
  for (size_t i = 0; i < s.shown.size(); ++i) {
    const bool seenBefore = i < countBefore;
    if (!seenBefore && s.shown[i].ip == s.queried.ip && s.shown[i].port == s.queried.port) {
      s.list.SetSelection(static_cast<int32_t>(i));
    }
  }
}

void DrawJoinFields(JoinScreen& s, UiBatch& batch, const JoinLayout& l, float lineHeight) {
  DrawMenuPanelFrame(batch, l.width / 2 - l.fieldW - 26, l.fieldsY - 12, 2 * l.fieldW + 52, lineHeight + 2 + 92);
  DrawTextField(s.addressField, batch, "IP del servidor (Enter para buscarlo)", "192.168.1.20 o ip:puerto",
                s.focus == 1, l.width / 2 - l.fieldW - 10, l.fieldsY, l.fieldW, s.clock);
  // One star a byte: the password itself is never drawn.
  const TextFieldValue stars{std::string(s.passwordField.text.size(), '*'), s.passwordField.maxBytes};
  DrawTextField(stars, batch, "Contraseña (si el servidor la pide)", "sin contraseña", s.focus == 2, l.width / 2 + 10,
                l.fieldsY, l.fieldW, s.clock);
  std::string footer = "Tab: escribir una IP o la contraseña";
  uint32_t colour = kFooterColour;
  if (!s.queryError.empty()) {
    footer = "IP: " + s.queryError;
    colour = kWarningColour;
  } else if (!s.query.empty()) {
    footer = "Preguntando a " + s.query + "...";
  }
  batch.DrawTextShadowed(footer.c_str(), colour, (l.width - batch.MeasureText(footer.c_str(), 1.0f)) / 2,
                         l.fieldsY + 70, 1.0f);
}

void DrawJoinScreen(JoinScreen& s, UiBatch& batch, const GlyphFont& font, const JoinLayout& l,
                    const ModsManifest& localMods) {
  DrawMenuTitle(batch, font, "Unirse a partida", nullptr, l.width, l.titleY, 3.0f);
  uint32_t colour = kStatusColour;
  // The text is shortened before it is measured, so the centring uses what is really drawn.
  // JoinStatusLine also sets the colour used below.
  const std::string status = FitTextWithEllipsis(batch, JoinStatusLine(s, localMods, colour), l.width - 32);
  batch.DrawTextShadowed(status.c_str(), colour, (l.width - batch.MeasureText(status.c_str(), 1.0f)) / 2, l.top + 20,
                         1.0f);
  s.list.width = l.listW;
  DrawMenuPanelFrame(batch, (l.width - l.listW) / 2 - 16, l.listTop - 16, l.listW + 32, s.list.ContentHeight() + 32);
  s.list.Draw(batch, true);
  DrawJoinFields(s, batch, l, batch.LineHeight());
  DrawMenuScreenshotToast(batch, s.shot, l.width);
}

}  // namespace

JoinLayout LayoutJoinScreen(float lineHeight, float width, float height) {
  JoinLayout l;
  l.width = width;
  l.height = height;
  const float a = lineHeight + 2;
  l.titleY = std::max(0.06f * height, 20.0f);
  l.top = l.titleY + 80;
  l.listTop = l.top + a + 44;
  l.fieldsY = height - 110;
  l.listW = std::min(width - 64, 540.0f);
  // A row counts as 60 units. With height 600 and lineHeight 16, listTop is 178 and fieldsY 490,
  // so 282 / 60 gives 4 rows. The minimum of 2 also keeps a negative height from being cast to
  // unsigned.
  l.rowsShown = static_cast<uint32_t>(std::max(2.0f, std::trunc((l.fieldsY - 40 - l.listTop + 10) / 60)));
  l.fieldW = std::min(0.4f * width, 360.0f);
  return l;
}

void OpenJoinScreen(JoinScreen& s, const ModsManifest& localMods) {
  s.scan.socket.Open(lan::kDiscoveryPort, true);
  s.scan.buffer.resize(lan::kMaxDatagram);
  // The probe socket opens only if the discovery port did; RunQuery needs both.
  if (s.scan.socket.IsOpen()) s.probe.Open(0, false);
  RefreshServerList(s.list, s.shown, s.found, localMods);
}

void CloseJoinScreen(JoinScreen& s) {
  s.scan.socket.Close();
  s.probe.Close();
  // Assigning a fresh vector gives the memory back, which clear() would not.
  s.scan.buffer = std::vector<uint8_t>();
  s.found.clear();
  s.shown.clear();
}

std::string JoinStatusLine(const JoinScreen& s, const ModsManifest& localMods, uint32_t& colour) {
  colour = kStatusColour;
  if (!ScanOpen(s)) {
    colour = kWarningColour;
    return "No se pudo escuchar la red (puerto 27016 ocupado o bloqueado por el cortafuegos)";
  }
  if (s.shown.empty()) {
    // The dots change every half second: a clock of 1.6 gives three, and 2.0 starts again with
    // none.
    return "Buscando partidas en tu red local" + std::string(static_cast<size_t>(std::trunc(2 * s.clock)) % 4, '.');
  }
  // One game with matching mods is enough for the normal line; the advice about copying mods
  // appears when every listed game differs.
  for (const ServerEntry& e : s.shown) {
    if (DescribeModDifferences(e, localMods).empty()) return "Tu personaje viaja contigo; el mundo es del anfitrión";
  }
  return "Para jugar juntos hacen falta los mismos mods: copia la carpeta mods del anfitrión";
}

bool UpdateJoinScreen(JoinScreen& s, const UiInput& frameInput, const std::wstring& typed, const JoinLayout& l,
                      float dt, JoinScreenResult& result) {
  UiInput input = frameInput;
  ServeFields(s, input, typed, l);
  RunQuery(s, dt);
  s.list.visibleRows = l.rowsShown;
  s.list.width = l.listW;
  const int32_t row = s.list.UpdateMouse(input, l.width / 2, l.listTop);
  // Tested before the row, so Back wins when both come in one frame.
  if (input.back) {
    result.outcome = ScreenExit::Back;
    return true;
  }
  if (row < 0) return false;
  // The row after the last game is "Volver": with 3 games, index 3 goes back.
  if (static_cast<size_t>(row) >= s.shown.size()) {
    result.outcome = ScreenExit::Back;
    return true;
  }
  result.outcome = ScreenExit::Chosen;
  result.server = s.shown[static_cast<size_t>(row)];
  result.password = s.passwordField.text;
  return true;
}

JoinScreenResult RunJoinScreen(ScreenContext& context, const ModsManifest& localMods) {
  JoinScreenResult result;
  // The outcome until something else is decided, so a missing window and a closed one need no code
  // of their own.
  result.outcome = ScreenExit::WindowClosed;
  Shell* shell = context.shell;
  PlatformWindow* window = shell != nullptr ? shell->window : nullptr;
  if (window == nullptr) return result;
  JoinScreen screen;
  OpenJoinScreen(screen, localMods);
  ClearPendingInput(*window);
  window->SetTitle(ScreenTitle("Unirse"));
  int64_t previous = MonotonicNanoseconds();
  for (;;) {
    float dt = 0;
    MenuUnits units;
    const MenuFrame frame = BeginMenuFrame(*window, previous, dt, units);
    if (frame == MenuFrame::Closed) break;
    screen.clock += dt;
    if (ScanOpen(screen)) DiscoverGames(screen, dt);
    if (FoundDiffersFromShown(screen.found, screen.shown)) {
      // Taken before the refresh, which overwrites shown.
      const size_t before = screen.shown.size();
      RefreshServerList(screen.list, screen.shown, screen.found, localMods);
      SelectQueriedGame(screen, before);
    }
    // Skipped frames have already listened and aged the games, but they neither read input nor
    // send probes.
    if (frame == MenuFrame::Skipped) continue;
    UiBatch& batch = shell->ui;
    const JoinLayout layout = LayoutJoinScreen(batch.LineHeight(), units.width, units.height);
    MenuScreenshotKey(screen.shot, *window, screen.focus != 0, dt);
    const UiInput input = UiInput::BeginFrame(*window, screen.focus != 0);
    const std::wstring typed = std::move(window->text);
    // A moved-from string has unspecified contents; clearing it keeps old letters from being typed
    // again next frame.
    window->text.clear();
    if (UpdateJoinScreen(screen, input, typed, layout, dt, result)) break;
    if (IRenderDevice* device = shell->device) {
      MenuBackdrop::Get().Draw(*device, shell->backdropUi, shell->stars, static_cast<float>(window->width),
                               static_cast<float>(window->height));
      batch.Reset();
      DrawMenuDecor(batch, units.width, units.height);
      DrawJoinScreen(screen, batch, shell->font, layout, localMods);
      batch.scale = units.FlushScale();
      FlushUiBatch(batch, device);
      // Taken after the flush, so the picture includes the interface, and before the frame ends.
      if (screen.shot.requested) TakeMenuScreenshot(screen.shot, *device, context.screenshot);
      device->EndFrame();
    }
    PaceMenuFrame(*window);
  }
  CloseJoinScreen(screen);
  LeaveScreen(*window);
  // The server and password carry meaning only with Chosen, so every other outcome returns them
  // empty.
  if (result.outcome != ScreenExit::Chosen) {
    result.server = ServerEntry{};
    result.password.clear();
  }
  return result;
}

}  // namespace game
