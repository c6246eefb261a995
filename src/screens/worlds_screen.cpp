/*
 * Runs the worlds menu: a list of saved worlds beside its actions, a form for a new world and a
 * question before deleting one. RunWorldsScreen owns the loop; each frame it gathers input,
 * computes one layout, passes both to UpdateWorldsScreen and, unless that ended the screen, draws
 * with the same layout. The page field decides which update and drawing code runs, and ShowPage
 * changes it. Deleting goes through TrashSavedWorld, after which the list is read again from disk.
 */
#include "screens/worlds_screen.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "app/shell.h"
#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/ui/input.h"
#include "app/window.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/trash.h"
#include "render/device.h"
#include "render/ui_flush.h"
#include "screens/menu_backdrop.h"
#include "screens/menu_frame.h"
#include "screens/world_rows.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr float kWorldListWidth = 380.0f;
constexpr float kOpenFailSeconds = 6.0f;
constexpr float kDeleteSeconds = 5.0f;
constexpr float kCreateFailSeconds = 6.0f;

bool ValidSelection(const WorldsScreen& s) {
  return s.worldList.selected >= 0 && s.worldList.selected < static_cast<int32_t>(s.worlds.size());
}

// Null when nothing valid is selected. The pointer leads into s.worlds, so it must not be used
// after RefreshWorldList.
const SavedWorldEntry* SelectedWorld(const WorldsScreen& s) {
  return ValidSelection(s) ? &s.worlds[static_cast<size_t>(s.worldList.selected)] : nullptr;
}

void SetStatus(WorldsScreen& s, std::string text, float seconds) {
  s.status = std::move(text);
  s.statusTimer = seconds;
}

// A page that shows takes the pointer as it finds it: resting where the
// row that led there was, it chooses nothing on the new page until it moves
// ("Enviar a la papelera" stands under the spot of "Borrar").
void ShowPage(WorldsScreen& s, uint8_t page) {
  s.page = page;
  s.lastMouseX = s.lastMouseY = std::numeric_limits<float>::quiet_NaN();
  s.worldList.ForgetPointer();
  s.actionList.ForgetPointer();
  s.confirmList.ForgetPointer();
  s.form.optionsList.ForgetPointer();
}

void OpenDeletePage(WorldsScreen& s) {
  // "Cancelar" is selected first, so confirming without moving the selection deletes nothing.
  s.confirmList.SetSelection(0);
  ShowPage(s, kWorldsDeletePage);
}

// Page 0: the two columns.
bool UpdateListPage(WorldsScreen& s, const UiInput& input, const WorldsLayout& l, WorldsScreenResult& result) {
  bool leave = input.back;
  const bool anyWorld = !s.worlds.empty();
  // With no worlds the focus cannot leave the action column.
  if ((input.tab || input.left || input.right) && anyWorld) s.focus = 1 - s.focus;

  s.worldList.width = l.columnWidth;
  s.worldList.visibleRows = l.visibleRows;
  // Where both lists stand this frame, for the mouse tests before they run.
  s.worldList.placed = s.actionList.placed = true;
  s.worldList.x = l.columnLeft;
  s.worldList.y = l.listTop;
  // UpdateMouse takes a centre while x is a left edge, so half the width is subtracted to put both
  // in the same place.
  s.actionList.x = l.actionCentre - s.actionList.width / 2;
  s.actionList.y = l.listTop;

  // The focus follows the pointer only when it moves; otherwise a resting mouse would undo each
  // change made with Tab or the arrows.
  if (PointerMoved(input, s.lastMouseX, s.lastMouseY)) {
    if (s.worldList.HitTest(input.mouseX, input.mouseY) >= 0) s.focus = 0;
    if (s.actionList.HitTest(input.mouseX, input.mouseY) >= 0) s.focus = 1;
  }
  // Only the focused column receives the full input, so one key press does not act on both.
  const int32_t worldRow =
      s.worldList.UpdateMouse(s.focus == 0 ? input : MouseOnly(input), l.columnLeft + l.columnWidth / 2, l.listTop);
  const int32_t actionRow =
      s.actionList.UpdateMouse(s.focus == 1 ? input : MouseOnly(input), l.actionCentre, l.listTop);

  // Read after the lists have run, so the delete label names the world selected in this frame.
  const SavedWorldEntry* selected = SelectedWorld(s);
  s.actionList.rows[kWorldDelete].label = selected ? "Borrar «" + selected->DisplayName() + "»" : "Borrar";

  // A world that loaded ends the screen at once, ahead of Back. One that did not only sets a
  // status, and the rest of the frame goes on.
  if (worldRow >= 0 && worldRow < static_cast<int32_t>(s.worlds.size())) {
    const SavedWorldEntry& entry = s.worlds[static_cast<size_t>(worldRow)];
    if (entry.status == LoadResult::Loaded) {
      result.exit = ScreenExit::Chosen;
      result.worldFolder = entry.path;
      return true;
    }
    SetStatus(s, TrFormat("Ese mundo no se puede abrir: {0}", {Tr(entry.error)}), kOpenFailSeconds);
  }
  // The delete key counts only with the focus on the worlds. It is ruled out of the create branch
  // so that, if both happen in one frame, the question opens and not the form.
  const bool deleteKey = input.deleteKey && s.focus == 0 && selected != nullptr;
  if (actionRow == kWorldCreate && !deleteKey) {
    s.form.Reset(s.savesFolder);
    ShowPage(s, kWorldsFormPage);
  } else if ((actionRow == kWorldDelete && selected != nullptr) || deleteKey) {
    OpenDeletePage(s);
  } else if (actionRow == kWorldBack) {
    leave = true;
  }
  // Tested last, so Back leaves the screen even if a page was opened in the same frame.
  if (leave) {
    result.exit = ScreenExit::Back;
    return true;
  }
  return false;
}

// Page 2: the question before the trash.
void UpdateDeletePage(WorldsScreen& s, const UiInput& input, const WorldsLayout& l) {
  // The 110 must match DrawDeletePage, which frames this list from 94, 16 pixels above it.
  const int32_t row = s.confirmList.UpdateMouse(input, l.width / 2, l.listTop + 110);
  if (input.back || row == 0) {
    ShowPage(s, kWorldsListPage);
    return;
  }
  if (row != 1) return;
  // Remembered so that the selection stays at the same index after the reload, where the next
  // world has moved up.
  const int32_t previous = s.worldList.selected;
  const SavedWorldEntry* entry = SelectedWorld(s);
  std::string error;
  if (entry != nullptr && TrashSavedWorld(*entry, s.savesFolder, error)) {
    // The message takes its name from the entry before the reload below replaces the vector it
    // lives in.
    SetStatus(s, TrFormat("{0} está en la papelera de reciclaje", {ShownQuote(entry->DisplayName())}), kDeleteSeconds);
  } else {
    SetStatus(s, TrFormat("No se pudo borrar: {0}", {Tr(error)}), kDeleteSeconds);
  }
  // Done after a failure too, so the list again matches what is on disk.
  RefreshWorldList(s.worlds, s.savesFolder, s.worldList, s.actionList, s.focus, previous);
  ShowPage(s, kWorldsListPage);
}

void DrawListPage(WorldsScreen& s, UiBatch& batch, const WorldsLayout& l) {
  const float T = l.listTop;
  // 82 is a 50-pixel space for the empty message plus 16 of frame above and below, the same 32 the
  // list adds to its content.
  const float worldsHeight = s.worlds.empty() ? 82.0f : s.worldList.ContentHeight() + 32;
  DrawMenuPanelFrame(batch, l.columnLeft - 16, T - 16, l.columnWidth + 32, worldsHeight);
  // 412 is the list width of 380 plus 16 on each side, and 206 is its half.
  DrawMenuPanelFrame(batch, l.actionCentre - 206, T - 16, 412, s.actionList.ContentHeight() + 32);
  if (s.worlds.empty()) {
    const char* empty = "Aún no hay mundos: crea el primero";
    const float tw = batch.MeasureText(empty, 1.0f);
    batch.DrawTextShadowed(empty, Rgba(210, 220, 230), l.columnLeft + (l.columnWidth - tw) / 2, T + (50 - l.line) / 2,
                           1.0f);
  }
  s.worldList.Draw(batch, s.focus == 0);
  s.actionList.Draw(batch, s.focus == 1);
  DrawFooterBar(batch, "Intro: jugar · Supr: borrar · Tab: cambiar de columna · Esc: volver", l.width, l.height);
}

void DrawDeletePage(WorldsScreen& s, UiBatch& batch, const WorldsLayout& l) {
  const SavedWorldEntry* entry = SelectedWorld(s);
  const std::string question =
      TrFormat("¿Enviar {0} a la papelera de reciclaje?", {ShownQuote(entry ? entry->DisplayName() : std::string())});
  const char* second = "Si te arrepientes, lo recuperas desde la papelera.";
  const float qw = batch.MeasureText(question.c_str(), 1.0f);
  const float sw = batch.MeasureText(second, 1.0f);
  // The wider of the two lines sets the panel, with 24 pixels on each side.
  const float panelW = std::max(qw, sw) + 48;
  const float T = l.listTop;
  // The height adds up as 14 above, a line, 8 between, a line and 14 below.
  DrawMenuPanelFrame(batch, (l.width - panelW) / 2, T, panelW, 2 * l.line + 36);
  batch.DrawTextShadowed(question.c_str(), Rgba(255, 255, 255), (l.width - qw) / 2, T + 14, 1.0f);
  batch.DrawTextShadowed(second, Rgba(190, 200, 210), (l.width - sw) / 2, T + 22 + l.line, 1.0f);
  DrawMenuPanelFrame(batch, l.width / 2 - 206, T + 94, 412, s.confirmList.ContentHeight() + 32);
  s.confirmList.Draw(batch, true);
  DrawFooterBar(batch, "Intro: elegir · Esc: cancelar", l.width, l.height);
}

// The status sits at the lower right, above the hint bar, so that it never
// covers the screenshot notice of the upper right.
void DrawStatusBox(UiBatch& batch, const std::string& status, const WorldsLayout& l) {
  // Cutting the text at the width less 72 keeps the box at least 36 from the left edge, unless the
  // screen is narrower than that.
  const std::string text = FitTextWithEllipsis(batch, status, std::max(l.width - 72.0f, 0.0f));
  const float tw = batch.MeasureText(text.c_str(), 1.0f);
  // With a line of 20 and a height of 720 the box spans 628 to 658, which is 12 above the bottom
  // strip of line + 30 that starts at 670.
  const float boxY = l.height - (l.line + 30.0f) - l.line - 22.0f;
  batch.FillRect(Rgba(18, 22, 28, 205), l.width - tw - 36.0f, boxY, tw + 24.0f, l.line + 10.0f);
  batch.DrawTextShadowed(text.c_str(), Rgba(240, 200, 40), l.width - tw - 24.0f, boxY + 5.0f, 1.0f);
}

std::string CountLine(size_t count) {
  if (count == 0) return "Tu primera aventura empieza aquí";
  if (count == 1) return "1 mundo guardado";
  return std::to_string(count) + " mundos guardados";
}

}  // namespace

const char* WorldsPageName(uint8_t page) {
  if (page == kWorldsFormPage) return "Mundo nuevo";
  if (page == kWorldsDeletePage) return "Borrar mundo";
  return "Mundos";
}

// Resets the pages, form and status, so a WorldsScreen can be opened again. The form keeps its
// text out of this visit because it is reset here as well as on "Crear mundo nuevo".
void OpenWorldsScreen(WorldsScreen& s, const std::wstring& savesFolder, const std::string& heading) {
  s.savesFolder = savesFolder;
  s.heading = heading;
  s.worldList.width = s.actionList.width = s.confirmList.width = kWorldListWidth;
  s.confirmList.Assign({{"Cancelar", "", true}, {"Enviar a la papelera", "Se puede recuperar desde allí", true}});
  s.form.Reset(savesFolder);
  s.status.clear();
  s.statusTimer = 0;
  ShowPage(s, kWorldsListPage);
  // The caller has already set the title for the list page, so the first frame does not set it
  // again.
  s.titledPage = kWorldsListPage;
  // Must come before the refresh, which moves the focus to the actions when there are no worlds.
  s.focus = 0;
  RefreshWorldList(s.worlds, savesFolder, s.worldList, s.actionList, s.focus, 0);
}

// Runs the code of the current page and returns true once the screen is over; result has its final
// value only then.
bool UpdateWorldsScreen(WorldsScreen& s, const UiInput& input, const std::wstring& typed, const WorldsLayout& l,
                        float dt, WorldsScreenResult& result) {
  s.caretClock += dt;
  if (s.statusTimer > 0) s.statusTimer -= dt;
  bool ended = false;
  if (s.page == kWorldsListPage) {
    ended = UpdateListPage(s, input, l, result);
  } else if (s.page == kWorldsFormPage) {
    std::wstring folder;
    std::string status;
    const FormOutcome outcome = s.form.Update(s.savesFolder, input, typed, l, folder, status);
    if (outcome == FormOutcome::Back) ShowPage(s, kWorldsListPage);
    if (outcome == FormOutcome::Created) {
      result.exit = ScreenExit::Chosen;
      result.worldFolder = folder;
      ended = true;
    }
    // Shown whatever the outcome was, so a form that stays open can still report a problem.
    if (!status.empty()) SetStatus(s, status, kCreateFailSeconds);
  } else {
    UpdateDeletePage(s, input, l);
  }
  return ended;
}

// The count is taken from the worlds at each call, so the subtitle follows a deletion without
// extra work.
WorldsHeading HeadingOf(const WorldsScreen& s) {
  if (s.page == kWorldsFormPage) return {"Mundo nuevo", "Nombre, semilla y modo de juego"};
  if (s.page == kWorldsDeletePage) return {"Borrar mundo", "Va a la papelera: se puede recuperar"};
  return {s.heading, CountLine(s.worlds.size())};
}

void DrawWorldsScreen(WorldsScreen& s, UiBatch& batch, const GlyphFont& font, const WorldsLayout& l) {
  const WorldsHeading heading = HeadingOf(s);
  DrawMenuTitle(batch, font, heading.title.c_str(), heading.subtitle.c_str(), l.width, l.headingTop, 3.0f);
  if (s.page == kWorldsListPage) DrawListPage(s, batch, l);
  if (s.page == kWorldsFormPage) {
    s.form.Draw(batch, s.savesFolder, l, s.caretClock);
    DrawFooterBar(batch, "Tab: siguiente campo · Intro: seguir · Esc: volver", l.width, l.height);
  }
  if (s.page == kWorldsDeletePage) DrawDeletePage(s, batch, l);
  // Drawn after the page so that it lies on top of it.
  if (s.statusTimer > 0) DrawStatusBox(batch, s.status, l);
  DrawMenuScreenshotToast(batch, s.shot, l.width);
}

// Checks the entry in three steps before moving anything: it holds a world.json, it sits directly
// in the saves folder, and it is a real directory. Each refusal returns false with its own reason
// in error.
bool TrashSavedWorld(const SavedWorldEntry& entry, const std::wstring& savesFolder, std::string& error) {
  if (entry.path.empty() || !IsRegularFile(entry.path + L"\\world.json")) {
    error = "no es la carpeta de un mundo";
    return false;
  }
  // Only a folder of the saves folder itself goes, never what a link
  // points at nor anything elsewhere.
  const std::string name = entry.folderName;
  // The name is checked before the paths are compared. A name such as ".." would build a path that
  // matches an equally wrong entry.path, so equality alone would not prove a direct child.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
      NativePath(entry.path) != NativePath(savesFolder + L"\\" + Utf8ToWide(name))) {
    error = "no está en la carpeta saves";
    return false;
  }
  const std::string native = NativePath(entry.path);
  struct stat st {};
  // lstat describes a link itself, where stat would describe its target. st starts zeroed, so when
  // the call fails S_ISLNK is false and the general message is chosen.
  if (::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = S_ISLNK(st.st_mode) ? "es un enlace, no la carpeta de un mundo" : "no es la carpeta de un mundo";
    return false;
  }
  return MoveToTrash(native, error);
}

WorldsScreenResult RunWorldsScreen(ScreenContext& context, const std::wstring& savesFolder,
                                   const std::string& heading) {
  WorldsScreenResult result;
  // This is also the answer when there is no window to run in.
  result.exit = ScreenExit::WindowClosed;
  Shell* shell = context.shell;
  PlatformWindow* window = shell != nullptr ? shell->window : nullptr;
  if (window == nullptr) return result;
  ClearPendingInput(*window);
  window->SetTitle(ScreenTitle("Mundos"));
  WorldsScreen screen;
  OpenWorldsScreen(screen, savesFolder, heading);
  int64_t previous = MonotonicNanoseconds();
  for (;;) {
    float dt = 0;
    MenuUnits units;
    const MenuFrame frame = BeginMenuFrame(*window, previous, dt, units);
    if (frame == MenuFrame::Closed) {
      result.exit = ScreenExit::WindowClosed;
      break;
    }
    // A skipped frame neither updates nor draws.
    if (frame == MenuFrame::Skipped) continue;
    // While a form field takes text, both the screenshot key and the input reader are told, so
    // that typing can be kept apart from shortcuts.
    const bool typing = screen.page == kWorldsFormPage && screen.form.Typing();
    MenuScreenshotKey(screen.shot, *window, typing, dt);
    const UiInput input = UiInput::BeginFrame(*window, typing);
    const std::wstring typed = std::move(window->text);
    // A moved-from string may still hold text. Clearing it ensures that what was typed reaches the
    // form once.
    window->text.clear();
    UiBatch& batch = shell->ui;
    // Computed every frame, so a resized window takes effect at once and update and drawing agree
    // on positions.
    const WorldsLayout layout = LayoutWorldsScreen(batch.LineHeight(), units.width, units.height);
    // Ends before drawing, so the chosen or abandoned screen is not painted again.
    if (UpdateWorldsScreen(screen, input, typed, layout, dt, result)) break;
    // The window title is changed only when the page differs from the one last titled.
    if (screen.page != screen.titledPage) {
      window->SetTitle(ScreenTitle(WorldsPageName(screen.page)));
      screen.titledPage = screen.page;
    }
    // Without a device the menu still handles input, but draws nothing.
    if (IRenderDevice* device = shell->device) {
      // The backdrop is sized in window pixels, while the menu is laid out in units that
      // batch.scale converts at the flush.
      MenuBackdrop::Get().Draw(*device, shell->backdropUi, shell->stars, static_cast<float>(window->width),
                               static_cast<float>(window->height));
      batch.Reset();
      DrawMenuDecor(batch, units.width, units.height);
      DrawWorldsScreen(screen, batch, shell->font, layout);
      batch.scale = units.FlushScale();
      FlushUiBatch(batch, device);
      // Taken after the flush and before the frame ends, so the picture includes the menu.
      if (screen.shot.requested) TakeMenuScreenshot(screen.shot, *device, context.screenshot);
      device->EndFrame();
    }
    PaceMenuFrame(*window);
  }
  LeaveScreen(*window);
  return result;
}

}  // namespace game
