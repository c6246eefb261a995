/*
 * Runs the menu screen where saved heroes are listed, chosen, created or sent to the trash.
 * RunHeroesScreen loops over frames: it gathers input, computes a HeroesLayout from the current
 * size, lets UpdateHeroesScreen change the HeroesScreen state, then draws in two batches with the
 * posed figure between them. The state's mode decides which handler takes the input and which
 * content is drawn. Hit tests and drawing read the same layout, so they agree on where things are.
 * Leaving goes through Leave, which copies activeName into the result that is handed back.
 */
#include "screens/heroes_screen.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "app/shell.h"
#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/trash.h"
#include "models/model_registry.h"
#include "player/death.h"
#include "player/race_text.h"
#include "render/device.h"
#include "render/ui_flush.h"
#include "screens/damaged_row.h"
#include "screens/hero_form.h"
#include "screens/hero_preview.h"
#include "screens/menu_backdrop.h"
#include "screens/menu_frame.h"
#include "app/ui/palette.h"
#include "core/translation.h"

namespace game {

namespace {

// The values are positions in the lists that BuildButtons fills, and the update functions switch
// on them. Reordering the entries there without changing these would make a button do another
// one's work.
enum HeroButton : int32_t { kHeroPlayButton = 0, kHeroCreateButton = 1, kHeroDeleteButton = 2, kHeroBackButton = 3 };
enum DeleteButton : int32_t { kKeepButton = 0, kTrashButton = 1 };

constexpr uint32_t kMoreColour = Rgba(140, 160, 180);
// Longest time between two clicks on the same row for the second to choose the hero, measured on
// the screen's own elapsed clock.
constexpr float kDoubleClickSeconds = 0.35f;
constexpr uint32_t kDamagedColour = Rgba(235, 120, 110);
constexpr const char* kDamagedHeroLine = "Su archivo se deja tal cual: no se juega ni se guarda encima";

// Entry order must match HeroButton and DeleteButton. When the screen opens, the delete list has
// its keeping choice selected, not the trash.
void BuildButtons(HeroesScreen& s) {
  s.heroButtons.Assign({
      {"Jugar con este héroe", "Selecciona este personaje para explorar los mundos", true},
      {"Crear nuevo héroe", "Crea un nuevo personaje con nombre, raza y aspecto", true},
      {"Eliminar personaje", "Envía el héroe seleccionado a la papelera", true},
      {"Volver al Menú", "Regresa al menú principal sin cambios", true},
  });
  s.heroButtons.SetSelection(kHeroPlayButton);
  s.formButtons.Assign({
      {"Guardar Personaje", "Lo añade a la lista con su kit inicial", true},
      {"Cancelar", "Vuelve a la lista de personajes", true},
  });
  s.formButtons.SetSelection(0);
  s.deleteButtons.Assign({
      {"Cancelar", "Conserva el personaje y vuelve a la lista", true},
      {"Enviar a la papelera", "El personaje y todo su inventario; desde ella se puede recuperar", true},
  });
  s.deleteButtons.SetSelection(kKeepButton);
}

// A signed count lets callers compare it with int32_t indices and compute n - 1 on an empty list
// as -1 instead of a huge unsigned number.
int32_t HeroCount(const HeroesScreen& s) { return static_cast<int32_t>(s.heroes.size()); }

// Brings the selection back into range before using it as an index, then points the preview at
// that hero. An empty list leaves both untouched, because clamping to 0..-1 would have no valid
// answer.
void SelectShown(HeroesScreen& s) {
  const int32_t n = HeroCount(s);
  if (n == 0) return;
  s.selected = std::clamp(s.selected, 0, n - 1);
  SelectHero(s.preview, s.heroes[static_cast<size_t>(s.selected)].name);
}

// The result takes activeName as it stands now, so a caller that changes the active hero must do
// so first, as ChooseHero does. After a deletion, backing out also reports the replacement name
// and not the one the screen opened with.
void Leave(HeroesScreen& s) {
  s.result.heroName = s.activeName;
  s.done = true;
}

// Up, Down and Enter reach a button list only while it has the keyboard.
UiInput WithoutKeys(UiInput in) {
  // Only the copy is changed and its mouse fields stay, so the buttons can still be clicked while
  // the rows have the keyboard.
  in.up = in.down = in.confirm = false;
  return in;
}

float AreaCentre(const HeroesLayout& l) { return l.left + l.listW / 2.0f; }

// Moves the selection and scrolls just enough to follow it. The preview catches up on the next
// frame, when UpdateList calls SelectShown before coming here.
void ListKeys(HeroesScreen& s, const UiInput& in, const HeroesLayout& l) {
  const int32_t n = HeroCount(s);
  if (n == 0) return;
  if (in.up && s.selected > 0) {
    s.selected -= 1;
    s.scroll = std::min(s.scroll, s.selected);
  }
  if (in.down) {
    // Down on the last row hands the keyboard to the buttons instead of wrapping to the top.
    if (s.selected >= n - 1) {
      s.buttonsFocus = true;
    } else {
      s.selected += 1;
      // Puts the new selection on the bottom visible row. With 4 visible rows and scroll 0, moving
      // from row 3 to row 4 gives scroll 4 - 4 + 1 = 1, which shows rows 1 to 4.
      if (s.selected >= s.scroll + l.visibleRows) s.scroll = s.selected - l.visibleRows + 1;
    }
  }
  if (in.confirm) ChooseHero(s, s.selected);
}

// Tests only the rows on screen, the same range DrawList draws. Rows are 62 units tall on a pitch
// of 70, so a click in the 8-unit gap selects nothing.
void ListClick(HeroesScreen& s, const UiInput& in, const HeroesLayout& l) {
  if (!in.click || in.mouseX < l.left || in.mouseX >= l.left + l.listW) return;
  const int32_t n = HeroCount(s);
  const int32_t last = std::min(s.scroll + l.visibleRows, n);
  for (int32_t i = s.scroll; i < last; ++i) {
    const float rowTop = l.rowsTop + static_cast<float>(i - s.scroll) * kHeroRowPitch;
    if (in.mouseY < rowTop || in.mouseY >= rowTop + kHeroRowHeight) continue;
    s.buttonsFocus = false;
    // Both clicks must land on the same row: clicks at 2.00 s and 2.30 s choose the hero, while at
    // 2.00 s and 2.40 s the second merely selects again. lastClickTime starts at -10, so the first
    // click on the row selected at opening cannot count as a double one.
    if (i == s.selected && s.elapsed - s.lastClickTime < kDoubleClickSeconds) {
      ChooseHero(s, i);
      return;
    }
    s.selected = i;
    SelectHero(s.preview, s.heroes[static_cast<size_t>(i)].name);
    s.lastClickTime = s.elapsed;
    return;
  }
}

// Handles one frame of list mode in a fixed order: back, wheel, Tab, row keys, row clicks, then
// buttons. Back returns at once, so nothing else in that frame's input takes effect.
void UpdateList(HeroesScreen& s, const HeroScreenContext& ctx, const UiInput& in, const HeroesLayout& l) {
  if (in.back) {
    Leave(s);
    return;
  }
  const int32_t n = HeroCount(s);
  if (n > 0) {
    SelectShown(s);
    if (l.visibleRows < n && in.wheel != 0.0f) {
      // The wheel value is truncated toward zero, so 0.5 moves nothing and -1 moves the list one
      // row down. The upper bound n - visibleRows keeps the last page full; the enclosing test
      // ensures it is positive.
      s.scroll = std::clamp(s.scroll - static_cast<int32_t>(std::trunc(in.wheel)), 0, n - l.visibleRows);
    }
  }
  if (in.tab) s.buttonsFocus = !s.buttonsFocus;
  // Remembered before ListKeys runs, because a Down on the last row sets buttonsFocus. Reading the
  // flag again afterwards would let that same key press reach the buttons too.
  const bool rowsHaveKeys = !s.buttonsFocus;
  if (rowsHaveKeys) ListKeys(s, in, l);
  // ListKeys may have chosen a hero and finished the screen; going on could let a click in the
  // same frame choose a different one.
  if (s.done) return;
  ListClick(s, in, l);
  if (s.done) return;

  UiInput buttons = rowsHaveKeys ? WithoutKeys(in) : in;
  // Up on the first button gives the keyboard back to the rows. The key is then removed from the
  // copy so the button list does not act on it as well.
  if (!rowsHaveKeys && in.up && s.heroButtons.selected == kHeroPlayButton) {
    s.buttonsFocus = false;
    buttons.up = false;
  }
  switch (s.heroButtons.UpdateMouse(buttons, AreaCentre(l), l.heroButtonsTop)) {
    case kHeroPlayButton:
      if (n > 0) ChooseHero(s, s.selected);
      break;
    case kHeroCreateButton:
      OpenHeroForm(s, ctx);
      break;
    case kHeroDeleteButton:
      if (n > 0) {
        // The question shows under a pointer resting where "Eliminar
        // personaje" was: only a move after that may choose a button.
        s.deleteButtons.ForgetPointer();
        s.mode = HeroScreenMode::ConfirmDelete;
      }
      break;
    case kHeroBackButton:
      Leave(s);
      break;
    default:
      break;
  }
}

// Back and the first button both return to the list with the hero kept.
void UpdateConfirmDelete(HeroesScreen& s, const HeroScreenContext& ctx, const UiInput& in, const HeroesLayout& l) {
  if (in.back) {
    s.mode = HeroScreenMode::List;
    return;
  }
  switch (s.deleteButtons.UpdateMouse(in, AreaCentre(l), l.deleteButtonsTop)) {
    case kKeepButton:
      s.mode = HeroScreenMode::List;
      break;
    case kTrashButton:
      // DeleteHero sets the next mode itself: the list after a failure or while heroes remain, the
      // creation form when none is left.
      if (s.selected >= 0 && s.selected < HeroCount(s)) DeleteHero(s, ctx, s.selected);
      break;
    default:
      break;
  }
}

// The text is measured at the same scale 1.0 it is drawn with; changing just one of them would
// push the line off centre.
void DrawCentredLine(UiBatch& batch, const char* text, uint32_t colour, float centreX, float y) {
  batch.DrawTextShadowed(text, colour, centreX - batch.MeasureText(text, 1.0f) / 2.0f, y, 1.0f);
}

// Draws one row from its three text lines, 8, 26 and 44 units below the row's top. The row is
// placed relative to scroll, so i must be a valid index inside the visible range.
void DrawHeroRow(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l, int32_t i,
                 float mouseX, float mouseY) {
  const HeroEntry& e = s.heroes[static_cast<size_t>(i)];
  const float rowTop = l.rowsTop + static_cast<float>(i - s.scroll) * kHeroRowPitch;
  const bool selected = i == s.selected;
  // These are the bounds ListClick uses, with the right and bottom edges excluded, so the
  // highlighted row is the one a click would hit.
  const bool hovered =
      mouseX >= l.left && mouseX < l.left + l.listW && mouseY >= rowTop && mouseY < rowTop + kHeroRowHeight;
  uint32_t fill = Rgba(18, 22, 30, 195);
  uint32_t outline = Rgba(70, 85, 105, 160);
  const bool damaged = e.loadResult == LoadResult::Refused;
  uint32_t nameColour = damaged ? kDamagedColour : palette::kWhite;
  if (selected) {
    fill = Rgba(32, 54, 42, 235);
    outline = palette::kAccent;
    // A damaged hero keeps its warning colour even when selected; the fill and outline still show
    // the selection.
    nameColour = damaged ? kDamagedColour : palette::kAccent;
  } else if (hovered) {
    fill = Rgba(28, 34, 46, 220);
  }
  batch.FillRect(fill, l.left, rowTop, l.listW, kHeroRowHeight);
  batch.DrawFrameChecked(outline, l.left, rowTop, l.listW, kHeroRowHeight, 1.0f);
  batch.DrawTextShadowed(e.name.c_str(), nameColour, l.left + 12, rowTop + 8, 1.0f);
  const float afterName = l.left + 12 + batch.MeasureText(e.name.c_str(), 1.0f) + 4;
  // The damaged tag takes precedence, so a damaged hero that is also the active one is not marked
  // as active.
  if (damaged) {
    batch.DrawTextShadowed("[DAÑADO]", kDamagedColour, afterName, rowTop + 8, 1.0f);
  } else if (!s.activeName.empty() && e.name == s.activeName) {
    batch.DrawTextShadowed("[ACTIVO]", palette::kAccent, afterName, rowTop + 8, 1.0f);
  }
  if (!e.lastSaved.empty()) {
    batch.DrawTextShadowed(e.lastSaved.c_str(), Rgba(150, 165, 185),
                           l.left + l.listW - 12 - batch.MeasureText(e.lastSaved.c_str(), 1.0f), rowTop + 8, 1.0f);
  }
  // The 24 units taken off are the 12-unit margins at both sides of the row.
  const std::string detail = FitTextWithEllipsis(batch, HeroRowDetail(e, ctx.models), l.listW - 24);
  batch.DrawTextShadowed(detail.c_str(), damaged ? kDamagedColour : Rgba(190, 205, 220), l.left + 12, rowTop + 26,
                         1.0f);
  const std::string kit =
      FitTextWithEllipsis(batch,
                          damaged ? std::string(kDamagedHeroLine)
                                  : TrFormat("{0} objetos en mochila · {1} biomas pisados",
                                             {std::to_string(e.itemCount), std::to_string(e.biomeCount)}),
                          l.listW - 24);
  batch.DrawTextShadowed(kit.c_str(), Rgba(120, 220, 150), l.left + 12, rowTop + 44, 1.0f);
}

void DrawList(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l, float mouseX,
              float mouseY) {
  const int32_t n = HeroCount(s);
  const int32_t last = std::min(s.scroll + l.visibleRows, n);
  for (int32_t i = s.scroll; i < last; ++i) DrawHeroRow(s, ctx, batch, l, i, mouseX, mouseY);
  if (s.scroll > 0) DrawCentredLine(batch, "Más personajes arriba", kMoreColour, AreaCentre(l), l.rowsTop - 14);
  if (s.scroll + l.visibleRows < n) {
    // The line sits 10 units below the last row: the final pitch includes an 8-unit gap, and 2
    // more are added.
    DrawCentredLine(batch, "Más personajes abajo", kMoreColour, AreaCentre(l),
                    l.rowsTop + static_cast<float>(l.visibleRows) * kHeroRowPitch + 2);
  }
  s.heroButtons.Draw(batch, s.buttonsFocus);
}

// The warning box spans top + 36 to top + 216, which leaves 44 units before the buttons that
// LayoutHeroesScreen places at top + 260. Changing one means checking the other.
void DrawConfirmDelete(const HeroesScreen& s, UiBatch& batch, const HeroesLayout& l) {
  const float x = l.left + 16;
  batch.FillRect(Rgba(36, 18, 22, 220), l.left, l.top + 36, l.listW, 180);
  batch.DrawFrameChecked(Rgba(220, 80, 80, 200), l.left, l.top + 36, l.listW, 180, 1.0f);
  batch.DrawTextShadowed("ADVERTENCIA: EL PERSONAJE SE VA A LA PAPELERA", Rgba(240, 200, 40), x, l.top + 52, 1.0f);
  // An out-of-range selection gives an empty name instead of a bad index; UpdateConfirmDelete
  // makes the same check before deleting.
  const std::string name =
      s.selected >= 0 && s.selected < HeroCount(s) ? s.heroes[static_cast<size_t>(s.selected)].name : std::string();
  const std::string question = TrFormat("¿Seguro que deseas eliminar a {0}?", {ShownQuote(name)});
  batch.DrawTextShadowed(question.c_str(), palette::kWhite, x, l.top + 80, 1.0f);
  batch.DrawTextShadowed("Con su archivo se van a la papelera:", Rgba(210, 210, 210), x, l.top + 110, 1.0f);
  const uint32_t red = Rgba(230, 130, 130);
  batch.DrawTextShadowed("· Todo el nivel y la experiencia acumulada", red, l.left + 24, l.top + 132, 1.0f);
  batch.DrawTextShadowed("· Todos los objetos guardados en su mochila", red, l.left + 24, l.top + 152, 1.0f);
  batch.DrawTextShadowed("· El registro de biomas descubiertos por este héroe", red, l.left + 24, l.top + 172, 1.0f);
  batch.DrawTextShadowed("Si te arrepientes, lo recuperas desde la papelera.", Rgba(210, 210, 210), x, l.top + 194,
                         1.0f);
  s.deleteButtons.Draw(batch, true);
}

}  // namespace

// Derives positions from the size in menu units and the batch's line height, and keeps no state,
// so it can be called again each frame. At width 1280 the list is capped at 540 and the preview at
// 460, which gives left = (1280 - 1032) / 2 = 124 and previewX = 696.
HeroesLayout LayoutHeroesScreen(const UiBatch& batch, float width, float height) {
  HeroesLayout l;
  l.width = width;
  l.height = height;
  l.lineA = batch.LineHeight();
  l.titleHeight = std::max(0.025f * height, 14.0f);
  // Stacks the header's parts above the panels. At height 720 with an 18-unit line, titleHeight is
  // 18 and top is 131.5; the panel height then comes to 720 - 131.5 - 48 - 14 = 526.5.
  l.top = l.lineA + 10 + 59.5f + 8 + 4 + l.titleHeight + 14;
  l.listW = std::clamp(0.44f * width, 420.0f, 540.0f);
  l.previewW = std::clamp(0.36f * width, 320.0f, 460.0f);
  l.left = std::max(28.0f, (width - (l.listW + 32 + l.previewW)) / 2);
  l.previewX = l.left + l.listW + 32;
  l.panelH = std::max(400.0f, height - l.top - (l.lineA + 30) - 14);
  l.rowsTop = l.top + 16;
  // Four pitches less the gap after the last button, so the block's lower edge ends exactly 16
  // units above the panel's bottom.
  const float heroButtonsH = 4 * UiList::kRowPitch - (UiList::kRowPitch - UiList::kRowHeight);
  const float formButtonsH = 2 * UiList::kRowPitch - (UiList::kRowPitch - UiList::kRowHeight);
  l.heroButtonsTop = l.top + l.panelH - 16 - heroButtonsH;
  l.formButtonsTop = l.top + l.panelH - 16 - formButtonsH;
  l.deleteButtonsTop = l.top + 260;
  // The added 8 makes up for the gap the last row does not need: 272 free units hold (272 + 8) /
  // 70 = 4 rows, which is 4 * 70 - 8. The clamp keeps at least one row on short screens and at
  // most five on tall ones.
  l.visibleRows =
      std::clamp(static_cast<int32_t>(std::trunc((l.heroButtonsTop - 24 - l.rowsTop + 8) / kHeroRowPitch)), 1, 5);
  return l;
}

void OpenHeroesScreen(HeroesScreen& s, const HeroScreenContext& ctx) {
  // Everything from an earlier opening is dropped first, so the assignments below must stay after
  // this line.
  s = HeroesScreen();
  s.activeName = ctx.activeHeroName;
  s.result.heroName = ctx.activeHeroName;
  // ListHeroes is given a reference, so an empty registry stands in when the context has none.
  static const ItemRegistry kNoItems;
  const ItemRegistry& items = ctx.items != nullptr ? *ctx.items : kNoItems;
  s.heroes = ListHeroes(ctx.charactersFolder, items);
  s.preview.charactersFolder = ctx.charactersFolder;
  s.preview.items = ctx.items;
  // The first hero stays selected when there is no active name or the name is not in the list.
  s.selected = 0;
  if (!ctx.activeHeroName.empty()) {
    for (size_t i = 0; i < s.heroes.size(); ++i) {
      if (s.heroes[i].name == ctx.activeHeroName) {
        s.selected = static_cast<int32_t>(i);
        break;
      }
    }
  }
  if (!ctx.notice.empty()) {
    s.message = ctx.notice;
    s.messageTimer = 6.0f;
  }
  BuildButtons(s);
  InitHeroForm(s.form, ctx.models);
  s.heroButtons.width = 0;  // placed by the layout each frame
  s.mode = s.heroes.empty() ? HeroScreenMode::Create : HeroScreenMode::List;
}

// The button widths are set before the mode handlers run, since the lists take the mouse there
// without being passed a width.
bool UpdateHeroesScreen(HeroesScreen& s, const HeroScreenContext& ctx, const HeroFrameInput& input,
                        const HeroesLayout& l, float dt) {
  s.elapsed += dt;
  if (s.messageTimer > 0) s.messageTimer -= dt;
  s.heroButtons.width = l.listW - 32;
  s.deleteButtons.width = l.listW - 32;
  s.formButtons.width = std::min(l.previewW - 32, 380.0f);
  TurnHeroPreview(s.figure, l, input.ui.mouseX, input.held, dt);
  switch (s.mode) {
    case HeroScreenMode::List:
      UpdateList(s, ctx, input.ui, l);
      break;
    case HeroScreenMode::Create:
      UpdateHeroForm(s, ctx, input, l);
      break;
    case HeroScreenMode::ConfirmDelete:
      UpdateConfirmDelete(s, ctx, input.ui, l);
      break;
  }
  // Stored after TurnHeroPreview has used the old value, so the next frame's drag can be measured
  // from this position.
  s.figure.previousMouseX = input.ui.mouseX;
  return s.done;
}

// Either notice returning false stops the choice and keeps the screen open; both are given the
// status message and its timer.
void ChooseHero(HeroesScreen& s, int32_t index) {
  if (index < 0 || index >= HeroCount(s)) return;
  if (!HeroFallenNotice(s.heroes, s.message, s.messageTimer, index)) return;
  if (!HeroDamagedNotice(s.heroes, s.message, s.messageTimer, index)) return;
  s.result.chosen = true;
  // Must come before Leave, which copies this name into the result.
  s.activeName = s.heroes[static_cast<size_t>(index)].name;
  Leave(s);
}

void DeleteHero(HeroesScreen& s, const HeroScreenContext& ctx, int32_t index) {
  if (index < 0 || index >= HeroCount(s)) return;
  // A copy, because the list is replaced further down while the name is still needed for the
  // comparison and the final message.
  const std::string name = s.heroes[static_cast<size_t>(index)].name;
  const std::string path = NativePath(HeroFilePath(ctx.charactersFolder, name));
  auto fail = [&s](const std::string& reason) {
    s.message = TrFormat("Error al borrar: {0}", {Tr(reason)});
    s.messageTimer = 4.0f;
    s.mode = HeroScreenMode::List;
  };
  // Checked before the file is touched, so a session without saving never reaches the trash.
  if (ctx.noSave) {
    s.message = kHeroesNoSaveMessage;
    s.messageTimer = 4.0f;
    s.mode = HeroScreenMode::List;
    return;
  }
  // lstat: a link in the hero's place is not the hero's file, and the trash
  // would only take the link.
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fail("el archivo de personaje no existe");
    return;
  }
  std::string error;
  if (!MoveToTrash(path, error)) {
    fail(error);
    return;
  }
  static const ItemRegistry kNoItems;
  // The list is read again from the folder, so it also picks up other changes made there.
  s.heroes = ListHeroes(ctx.charactersFolder, ctx.items != nullptr ? *ctx.items : kNoItems);
  const int32_t n = HeroCount(s);
  // Deleting the last of three heroes leaves n = 2 and moves the selection from 2 to 1. Deleting
  // the only one gives -1, which the next line turns into 0.
  if (s.selected >= n) s.selected = n - 1;
  if (s.selected < 0) s.selected = 0;
  // The deleted hero can no longer be the one "Jugar" plays.
  if (name == s.activeName) s.activeName = FirstHeroName(s.heroes);
  // SelectShown is not called for an empty list, so without this the preview would keep the
  // deleted hero's name.
  s.preview.selectedName.clear();
  if (n > 0) {
    SelectShown(s);
    s.mode = HeroScreenMode::List;
  } else {
    s.mode = HeroScreenMode::Create;
  }
  s.message = TrFormat("Personaje {0} eliminado: está en la papelera", {ShownQuote(name)});
  s.messageTimer = 3.5f;
}

// A damaged hero returns early with its load error. Otherwise the race name comes from the
// built-in races, falling back to the raw saved text, while the appearance needs the creature type
// from the models and gets null when that is not found.
std::string HeroRowDetail(const HeroEntry& e, const ModelRegistry* models) {
  if (e.loadResult == LoadResult::Refused) return DamagedRowDetail(e.loadError);
  const BuiltinRace* race = FindRace(e.race);
  const std::string raceName = race != nullptr ? std::string(race->name) : e.race;
  const CreatureType* type = nullptr;
  if (models != nullptr && models->races != nullptr) {
    const int32_t at = FindCreatureTypeIndex(*models->races, e.race);
    if (at >= 0) type = &(*models->races)[static_cast<size_t>(at)];
  }
  uint8_t difficulty = 0;
  // Unrecognised difficulty text is shown as difficulty 0.
  if (!ParseDifficulty(e.difficulty, difficulty)) difficulty = 0;
  return "Nv. " + std::to_string(e.level) + " · " + raceName + " · " + DescribeAppearance(type, e.appearance) + " · " +
         GetDifficultyInfo(difficulty) + (e.fallen ? " · CAÍDO" : "");
}

// Later calls cover earlier ones, so the backdrop decor comes first and the pedestal last. The
// list frame reaches 16 units past the column on both sides: with left 124 and width 540 it runs
// from 108 to 680, which leaves 16 before the preview panel.
void DrawHeroesUnderFigure(const HeroesScreen& s, UiBatch& batch, const GlyphFont& font, const HeroesLayout& l) {
  DrawMenuDecor(batch, l.width, l.height);
  const bool create = s.mode == HeroScreenMode::Create;
  DrawMenuTitle(batch, font, create ? "CREAR PERSONAJE" : "HÉROES Y PERSONAJES",
                create ? "Personaliza tu nuevo héroe para la aventura"
                       : "Selecciona tu héroe activo o crea uno nuevo para explorar",
                l.width, l.titleHeight, 3.5f);
  DrawMenuPanelFrame(batch, l.left - 16, l.top, l.listW + 32, l.panelH);
  DrawMenuPanelFrame(batch, l.previewX, l.top, l.previewW, l.panelH);
  DrawHeroPedestal(s, batch, l);
}

void DrawHeroesOverFigure(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l,
                          float mouseX, float mouseY) {
  switch (s.mode) {
    case HeroScreenMode::List:
      DrawList(s, ctx, batch, l, mouseX, mouseY);
      break;
    case HeroScreenMode::Create:
      DrawHeroForm(s, ctx, batch, l, mouseX, mouseY);
      break;
    case HeroScreenMode::ConfirmDelete:
      DrawConfirmDelete(s, batch, l);
      break;
  }
  DrawHeroPreviewTexts(s, ctx, batch, l);
  DrawFooterBar(batch,
                s.mode == HeroScreenMode::Create
                    ? "Tab: cambiar sección · Flechas: navegar opciones · Intro: guardar · Esc: cancelar"
                    : "Flechas: elegir héroe · Intro / Doble clic: jugar · Esc: volver al menú",
                l.width, l.height);
  // The timer is allowed to run below zero, so visibility depends on this test and not on the
  // message being empty.
  if (s.messageTimer > 0) DrawHeaderTag(batch, s.message.c_str(), l.width, l.height);
  DrawMenuScreenshotToast(batch, s.shot, l.width);
}

HeroesScreenResult RunHeroesScreen(const HeroScreenContext& ctx) {
  HeroesScreenResult result;
  // The early returns below hand back the incoming hero unchanged.
  result.heroName = ctx.activeHeroName;
  Shell* shell = ctx.menu != nullptr ? ctx.menu->shell : nullptr;
  PlatformWindow* window = shell != nullptr ? shell->window : nullptr;
  if (window == nullptr) return result;
  ClearPendingInput(*window);
  window->SetTitle(ScreenTitle("Héroes y Personajes"));
  // Without a first creature type there is no body to offer or pose, so the screen does not open.
  if (ctx.models == nullptr || CreatureTypeAt(*ctx.models, 0) == nullptr) return result;
  HeroesScreen s;
  OpenHeroesScreen(s, ctx);
  // Seeds the drag position with the real pointer, so the first frame does not see a jump from 0.
  s.figure.previousMouseX = UiInput::BeginFrame(*window, false).mouseX;
  int64_t previous = MonotonicNanoseconds();
  for (;;) {
    float dt = 0;
    MenuUnits units;
    const MenuFrame frame = BeginMenuFrame(*window, previous, dt, units);
    if (frame == MenuFrame::Closed) {
      Leave(s);
      break;
    }
    if (frame == MenuFrame::Skipped) continue;
    // True only while the name field takes text; it is passed on so letters typed there can be
    // told apart from shortcuts.
    const bool typing = s.mode == HeroScreenMode::Create && s.form.section == HeroFormSection::Name;
    MenuScreenshotKey(s.shot, *window, typing, dt);
    HeroFrameInput input;
    input.ui = UiInput::BeginFrame(*window, typing);
    input.typed = window->text;
    // Cleared once taken, so the same characters are not typed again on the next frame.
    window->text.clear();
    input.held = window->leftDown && !window->inputTaken && !window->leftDownPrev;
    UiBatch& batch = shell->ui;
    const HeroesLayout layout = LayoutHeroesScreen(batch, units.width, units.height);
    // The layout is rebuilt first so input is tested against the current window size. A finished
    // screen leaves the loop before drawing another frame.
    if (UpdateHeroesScreen(s, ctx, input, layout, dt)) break;
    if (IRenderDevice* device = shell->device) {
      MenuBackdrop::Get().Draw(*device, shell->backdropUi, shell->stars, static_cast<float>(window->width),
                               static_cast<float>(window->height));
      batch.Reset();
      DrawHeroesUnderFigure(s, batch, shell->font, layout);
      batch.scale = units.FlushScale();
      // The figure goes straight to the device, so the first pass must be flushed before it to
      // stay behind. The batch is then reset, otherwise the panels would be drawn a second time
      // over the figure.
      FlushUiBatch(batch, device);
      DrawHeroFigure(s, ctx, device, layout, dt);
      batch.Reset();
      DrawHeroesOverFigure(s, ctx, batch, layout, input.ui.mouseX, input.ui.mouseY);
      batch.scale = units.FlushScale();
      FlushUiBatch(batch, device);
      // Taken after the second flush and before EndFrame, so the picture includes the figure and
      // both interface passes.
      TakeMenuScreenshot(s.shot, *device, ctx.menu->screenshot);
      device->EndFrame();
    }
    PaceMenuFrame(*window);
  }
  LeaveScreen(*window);
  return s.result;
}

// Content the application lacks becomes a null pointer in the context. The context borrows these
// objects, which only have to last until RunHeroesScreen returns, as the call blocks until then.
HeroesScreenResult RunHeroesScreenFor(ScreenContext& screen, AppContext& app, const std::string& heroName,
                                      const std::string& notice) {
  HeroScreenContext ctx;
  ctx.menu = &screen;
  ctx.models = app.models;
  ctx.items = app.itemContent != nullptr ? &app.itemContent->items : nullptr;
  ctx.progression = app.creatureDefs != nullptr ? &app.creatureDefs->progression : nullptr;
  ctx.races = app.creatureDefs != nullptr ? &app.creatureDefs->races : nullptr;
  const std::wstring base = screen.shell != nullptr ? screen.shell->baseFolder : std::wstring();
  ctx.charactersFolder = CharactersFolder(base);
  ctx.modsFolder = screen.shell != nullptr ? screen.shell->modsFolder : std::wstring();
  ctx.activeHeroName = heroName;
  ctx.notice = notice;
  ctx.noSave = app.noSave;
  return RunHeroesScreen(ctx);
}

}  // namespace game
