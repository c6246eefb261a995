/*
 * Runs the main menu as a loop that pumps events, lays out, updates, draws and paces, until a row
 * is activated or the window closes. The layout is computed afresh for each frame and handed to
 * both UpdateMainMenu and DrawMainMenu, so the mouse hits what is drawn. MainMenu carries the
 * state between frames: the list, the focus, the timed message and the process id of the browser
 * launcher. That child process is started by ActivateWiki, polled once per update without
 * blocking, and handed to a waiting thread when it is replaced or the menu ends.
 */
#include "screens/main_menu.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/shell.h"
#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/ui/input.h"
#include "app/window.h"
#include "core/translation.h"
#include "core/version.h"
#include "render/device.h"
#include "render/ui_flush.h"
#include "screens/menu_backdrop.h"
#include "screens/menu_frame.h"

// POSIX leaves the declaration of this variable to the program. StartWikiOpener passes it on so
// that the child gets the game's environment.
extern char** environ;

namespace game {

namespace {

constexpr float kListWidth = 380.0f;
constexpr int32_t kRowCount = 6;
// While this runs, further activations of the button are ignored, so repeated clicks do not start
// a launcher each.
constexpr float kWikiCooldownSeconds = 1.5f;
constexpr float kMessageSeconds = 3.0f;
constexpr const char* kOpeningWiki = "Abriendo la wiki oficial en tu navegador...";
constexpr const char* kNoBrowser = "No se pudo abrir el navegador";
constexpr const char* kNotYet = "Todavía no disponible";
constexpr uint32_t kNoticeColour = Rgba(240, 200, 40);

// Left and top edges count as inside, right and bottom ones do not, so boxes that touch never both
// claim a point.
bool InsideBox(float x, float y, float left, float top, float w, float h) {
  return x >= left && x < left + w && y >= top && y < top + h;
}

// Replaces whatever message is showing and restarts its time. When the timer runs out the text
// stays stored; DrawMainMenu just stops drawing it.
void SetMessage(MainMenu& menu, std::string text, uint32_t colour) {
  menu.message = std::move(text);
  menu.messageColour = colour;
  menu.messageTimer = kMessageSeconds;
}

void ActivateWiki(MainMenu& menu) {
  if (menu.wikiCooldown > 0.0f) return;
  PlayUiSound(kUiSoundActivate, kUiSoundActivateVolume);
  // The menu remembers one process id only and StartWikiOpener overwrites it. A launcher still
  // running must be handed over first, or nobody would wait for it.
  ReleaseWikiOpener(menu);
  const bool started = StartWikiOpener(kWikiAddress, menu.wikiOpener);
  SetMessage(menu, started ? kOpeningWiki : kNoBrowser, kNoticeColour);
  // Set after a failed start too, so a held or repeated key cannot retry in every frame.
  menu.wikiCooldown = kWikiCooldownSeconds;
}

// A small open book on the wiki button.
void DrawWikiBook(UiBatch& batch, float ix, float iy) {
  batch.FillRect(Rgba(200, 70, 60), ix, iy, 9, 16);
  batch.FillRect(Rgba(220, 90, 70), ix + 10, iy, 9, 16);
  batch.FillRect(Rgba(245, 236, 210), ix + 2, iy + 2, 6, 12);
  batch.FillRect(Rgba(245, 236, 210), ix + 11, iy + 2, 6, 12);
  batch.FillRect(Rgba(120, 40, 30), ix + 9, iy - 1, 1, 18);
}

void DrawWikiButton(UiBatch& batch, const MainMenu& menu, const MainMenuLayout& l) {
  if (menu.wikiFocus) {
    batch.FillRect(Rgba(92, 64, 18, 240), l.wikiX, l.wikiY, l.wikiW, l.wikiH);
    batch.DrawFrameChecked(Rgba(255, 206, 110), l.wikiX, l.wikiY, l.wikiW, l.wikiH, 2.0f);
  } else {
    batch.FillRect(Rgba(26, 30, 40, 230), l.wikiX, l.wikiY, l.wikiW, l.wikiH);
    batch.DrawFrameChecked(Rgba(170, 140, 80, 220), l.wikiX, l.wikiY, l.wikiW, l.wikiH, 1.0f);
  }
  // The covers are 16 high, so subtracting 8 centres the book. It is 19 wide and ends at 33,
  // leaving 9 units before the label at 42.
  DrawWikiBook(batch, l.wikiX + 14, l.wikiY + l.wikiH / 2 - 8);
  batch.DrawTextShadowed(kWikiLabel, menu.wikiFocus ? Rgba(255, 240, 200) : Rgba(255, 255, 255), l.wikiX + 42,
                         l.wikiY + 9, 1.0f);
}

void DrawNotice(UiBatch& batch, const std::string& notice, const MainMenuLayout& l, float width) {
  if (notice.empty()) return;
  const std::string text = FitTextWithEllipsis(batch, notice, width - 64);
  const float tw = batch.MeasureText(text.c_str(), 1.0f);
  const float x = (width - tw - 32) / 2;
  // Leaves 12 units between the box and the title: with titleTop 90 and lineA 18 the box goes from
  // 46 to 78. On low screens it is held 6 units from the top edge instead.
  const float y = std::max(l.titleTop - l.lineA - 26, 6.0f);
  batch.FillRect(Rgba(18, 22, 28, 235), x, y, tw + 32, l.lineA + 14);
  batch.DrawFrameChecked(Rgba(240, 200, 40, 170), x, y, tw + 32, l.lineA + 14, 1.0f);
  batch.DrawTextShadowed(text.c_str(), kNoticeColour, x + 16, y + 7, 1.0f);
}

void DrawStatusLines(UiBatch& batch, const MainMenuState& state, const MainMenuLayout& l, float width) {
  // The lines stack upwards from the hint bar: each call of `line` draws at y and then moves y up.
  // The first one written is therefore the lowest, and an absent line leaves no gap.
  float y = l.hintBar - l.lineA - 8;
  auto line = [&](const char* text) {
    batch.DrawTextShadowed(text, kNoticeColour, width - batch.MeasureText(text, 1.0f) - 16, y, 1.0f);
    y -= l.lineA + 4;
  };
  if (state.noSave) line("--no-save: esta sesión no carga ni guarda");
  if (state.problemCount == 1) {
    line("1 problema al cargar: lo verás en la partida");
  } else if (state.problemCount > 1) {
    char text[96];
    std::snprintf(text, sizeof text, "%zu problemas al cargar: los verás en la partida", state.problemCount);
    line(text);
  }
}

}  // namespace

MainMenuLayout LayoutMainMenu(const UiBatch& batch, float width, float height) {
  MainMenuLayout l;
  l.width = width;
  l.lineA = batch.LineHeight();
  l.titleTop = std::max(0.09f * height, 28.0f);
  l.listTop = l.titleTop + l.lineA + 137;
  l.hintBar = height - (l.lineA + 30);
  // Counts 60 units per row and gives back 10, as the last row needs no gap after it. With lineA
  // 18 a height of 720 leaves 438.2 units, so 7 rows; a height of 480 leaves 219.8, so 3.
  l.fit = static_cast<int32_t>(std::trunc((l.hintBar - 24 - l.listTop + 10) / 60));
  // The label starts 42 units in, so 64 leaves 22 free on its right.
  l.wikiW = batch.MeasureText(kWikiLabel, 1.0f) + 64;
  l.wikiH = l.lineA + 18;
  l.wikiX = width - l.wikiW - 16;
  l.wikiY = l.hintBar + 6;
  return l;
}

// Rows are placed by their enum value, so the order of these statements does not matter, but
// kRowCount must cover the highest value in MainMenuRow. Texts and enabled flags are taken from
// `state` once, when the menu opens.
void BuildMainMenu(MainMenu& menu, const MainMenuState& state) {
  std::vector<UiListRow> rows(kRowCount);
  rows[kRowPlay] = {"Jugar", state.worldsLine, true};
  rows[kRowHeroes] = {"Personaje",
                      state.activeHeroName.empty() ? std::string("Crea o selecciona tu aventurero")
                                                   : TrFormat("Activo: {0} · Cambiar o crear", {state.activeHeroName}),
                      true};
  rows[kRowHostLan] = {"Crear partida en LAN", state.lanHost ? "Tu mundo, abierto a tu red local" : kNotYet,
                       state.lanHost};
  rows[kRowJoinLan] = {"Unirse a partida en LAN", state.lanJoin ? "Tu personaje viaja contigo" : kNotYet,
                       state.lanJoin};
  rows[kRowOptions] = {"Opciones", "Teclas, ratón, distancia de visión", true};
  rows[kRowQuit] = {"Salir", "", true};
  menu.entries.width = kListWidth;
  menu.entries.Assign(std::move(rows));
  menu.entries.SetSelection(kRowPlay);
  menu.messageColour = Rgba(124, 255, 0);
}

// `input` is a copy on purpose: whatever the wiki button or the focus logic uses up is cleared in
// it, and the list at the end sees only what remains. The order of the steps below decides who
// gets an event.
int32_t UpdateMainMenu(MainMenu& menu, UiInput input, const MainMenuLayout& l, float dt) {
  if (menu.messageTimer > 0) menu.messageTimer -= dt;
  if (menu.wikiCooldown > 0) menu.wikiCooldown -= dt;
  WatchWikiOpener(menu);

  UiList& list = menu.entries;
  // Passes on a fit of 3, 4 or 5 rows; when all six fit, or fewer than three would, it is 0.
  list.visibleRows = l.fit > 2 && l.fit < kRowCount ? static_cast<uint32_t>(l.fit) : 0;
  // Where the list stands this frame, for the focus to follow the mouse.
  list.placed = true;
  list.x = l.width / 2 - list.width / 2;
  list.y = l.listTop;

  // The menu opens under the pointer where the last screen left it (the
  // pause menu's leave row lies where "Salir" is): only a move after that
  // takes the focus or the selection.
  const bool moved = PointerMoved(input, menu.lastMouseX, menu.lastMouseY);
  const bool overWiki = InsideBox(input.mouseX, input.mouseY, l.wikiX, l.wikiY, l.wikiW, l.wikiH);
  const int32_t hovered = list.HitTest(input.mouseX, input.mouseY);

  bool focus = menu.wikiFocus;
  bool activate = false;
  if (input.tab) focus = !focus;
  // Moving onto the button takes the focus, and a click in the same frame also activates it. A
  // move onto a disabled row changes nothing, so the focus stays where it was.
  if (moved && overWiki) {
    focus = true;
    activate = input.click;
  } else if (moved && hovered >= 0 && list.rows[static_cast<size_t>(hovered)].enabled) {
    focus = false;
  }
  // With the button focused, Enter activates it and an arrow returns to the list. The keys are
  // cleared even then, so that arrow does not move the selection as well.
  if (focus) {
    if (input.confirm) activate = true;
    if (input.up || input.down) focus = false;
    input.confirm = input.up = input.down = false;
  }
  // A click without any movement still counts, for a pointer that already lay on the button when
  // the menu opened. The click is then cleared so the list cannot act on it too.
  if (input.click && overWiki && !moved) activate = true;
  if (activate) input.click = false;
  // Esc does not leave the menu; it selects "Salir", and the player still has to confirm.
  if (input.back) {
    list.SetSelection(kRowQuit);
    focus = false;
  }
  // Compared only after all the rules above, so a frame in which the focus changes and changes
  // back plays no sound.
  if (focus != menu.wikiFocus) PlayUiSound(kUiSoundMove, kUiSoundMoveVolume);
  menu.wikiFocus = focus;
  if (activate) ActivateWiki(menu);

  if (menu.wikiFocus) {
    // The list still follows the mouse and the wheel, never the keys.
    input.up = input.down = input.confirm = false;
  }
  return list.UpdateMouse(input, l.width / 2, l.listTop);
}

// kRowPlay has no case of its own: it returns the choice exactly as it is constructed, as would a
// row number outside the enum.
MainMenuChoice ChoiceForRow(int32_t row) {
  MainMenuChoice choice;
  switch (row) {
    case kRowHeroes:
      choice.heroes = true;
      break;
    case kRowHostLan:
      choice.mode = StartMode::Host;
      break;
    case kRowJoinLan:
      choice.mode = StartMode::Join;
      break;
    case kRowOptions:
      choice.options = true;
      break;
    case kRowQuit:
      choice.quit = true;
      break;
    default:
      break;
  }
  return choice;
}

void DrawMainMenu(UiBatch& batch, const GlyphFont& font, const MainMenu& menu, const MainMenuState& state,
                  const MainMenuLayout& l, float width, float height) {
  DrawMenuDecor(batch, width, height);
  const std::string subtitle = std::string(kGameVersion) + " · motor vóxel propio";
  DrawMenuTitle(batch, font, "GLIMMERHOLT", subtitle.c_str(), width, l.titleTop, 5.0f);
  // The panel is the list's 380 units plus 20 on each side, with 20 above and below the rows.
  DrawMenuPanelFrame(batch, width / 2 - 210, l.listTop - 20, 420, menu.entries.ContentHeight() + 40);
  menu.entries.Draw(batch, !menu.wikiFocus);
  DrawNotice(batch, state.notice, l, width);
  DrawFooterBar(batch, "Ratón, o flechas e Intro  ·  Tab: wiki", width, height);
  DrawWikiButton(batch, menu, l);
  DrawStatusLines(batch, state, l, width);
  if (menu.messageTimer > 0) DrawMenuToast(batch, menu.message, menu.messageColour, width);
}

bool StartWikiOpener(const char* address, pid_t& opener) {
  // Cleared first, so a failed start never leaves an earlier process id in `opener`.
  opener = -1;
  // The argument vector takes pointers to non-const char, hence the local array and string in
  // place of literals. Both outlive the spawn call.
  char program[] = "xdg-open";
  std::string argument = address;
  char* argv[] = {program, argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser's chatter stays out of the game's console.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // Looks the program up in PATH and reports failure through its return value, not through errno.
  // A true result means only that the child was started; how it ended is learned in
  // WatchWikiOpener.
  const int failed = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  opener = pid;
  return true;
}

void WatchWikiOpener(MainMenu& menu) {
  if (menu.wikiOpener <= 0) return;
  int status = 0;
  // With WNOHANG this returns at once: 0 while the child runs, its id when it has ended and is now
  // reaped, or -1 on an error, which is treated below as a failed opening.
  const pid_t done = waitpid(menu.wikiOpener, &status, WNOHANG);
  if (done == 0) return;
  // Forgotten as soon as it is reaped, since the system may give the same number to another
  // process.
  menu.wikiOpener = -1;
  // xdg-open answers non-zero when no browser would take the address, and
  // posix_spawnp lets the child report an exec failure as 127.
  if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    SetMessage(menu, kNoBrowser, kNoticeColour);
  }
}

void ReleaseWikiOpener(MainMenu& menu) {
  if (menu.wikiOpener <= 0) return;
  const pid_t pid = menu.wikiOpener;
  menu.wikiOpener = -1;
  // The thread owns a copy of the id and never touches the menu, which may be gone long before the
  // browser launcher ends. The field was cleared first so that WatchWikiOpener does not wait for
  // the same child.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

MainMenuChoice RunMainMenu(MainMenuState& state) {
  MainMenuChoice quit;
  quit.quit = true;
  Shell* shell = state.shell;
  PlatformWindow* window = shell != nullptr ? shell->window : nullptr;
  if (window == nullptr) return quit;
  ClearPendingInput(*window);
  window->SetTitle(ScreenTitle("Menú"));
  MainMenu menu;
  BuildMainMenu(menu, state);
  int64_t previous = MonotonicNanoseconds();
  // Starts as quit, so leaving the loop through a closed window needs no further handling.
  MainMenuChoice choice = quit;
  for (;;) {
    float dt = 0;
    MenuUnits units;
    const MenuFrame frame = BeginMenuFrame(*window, previous, dt, units);
    if (frame == MenuFrame::Closed) break;
    if (frame == MenuFrame::Skipped) continue;
    MenuScreenshotKey(menu.screenshot, *window, false, 0.0f);
    UiBatch& batch = shell->ui;
    const MainMenuLayout layout = LayoutMainMenu(batch, units.width, units.height);
    const int32_t row = UpdateMainMenu(menu, UiInput::BeginFrame(*window, false), layout, dt);
    if (row >= 0) {
      choice = ChoiceForRow(row);
      break;
    }
    // Without a device the frame is not drawn, but input was already handled and the loop is still
    // paced.
    if (IRenderDevice* device = shell->device) {
      MenuBackdrop::Get().Draw(*device, shell->backdropUi, shell->stars, static_cast<float>(window->width),
                               static_cast<float>(window->height));
      batch.Reset();
      DrawMainMenu(batch, shell->font, menu, state, layout, units.width, units.height);
      batch.scale = units.FlushScale();
      FlushUiBatch(batch, device);
      // Taken after the flush so that the menu is in the picture. The message is set only now and
      // shows from the next frame on, which keeps it out of this picture.
      if (menu.screenshot.requested) {
        TakeMenuScreenshot(menu.screenshot, *device, state.screenshot);
        SetMessage(menu, menu.screenshot.message, Rgba(124, 255, 0));
      }
      device->EndFrame();
    }
    PaceMenuFrame(*window);
  }
  // The menu is a local object, so this is the last chance to pass on a launcher that is still
  // running.
  ReleaseWikiOpener(menu);
  LeaveScreen(*window);
  return choice;
}

}  // namespace game
