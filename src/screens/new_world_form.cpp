/*
 * Runs the page on which a world is named, seeded and created, and computes the layout of the
 * worlds screen. Reset prepares the form; then, each frame, Update turns typed text, keys and
 * clicks into a focus change or an option row's action, and Draw refreshes the cached preview
 * lines before painting them. The focus lives in field, where 2 means the option list.
 */
#include "screens/new_world_form.h"

#include <algorithm>
#include <cmath>

#include "app/ui/batch.h"
#include "app/ui/input.h"
#include "core/set_aside.h"
#include "persist/world_info.h"
#include "persist/world_save.h"
#include "screens/menu_backdrop.h"
#include "screens/world_rows.h"
#include "core/translation.h"

namespace game {

namespace {

// Shares its index with kDifficultyKeys: one holds the shown name, the other the stored key. A new
// level goes into both, and into the 5 of the range checks and of the cycle in Update.
constexpr const char* kDifficultyNames[5] = {"Pacífico", "Normal", "Medio", "Difícil", "Hardcore"};
constexpr const char* kDifficultyKeys[5] = {"", "normal", "medium", "hard", "hardcore"};

bool HasText(const std::string& text) { return text.find_first_not_of(" \t") != std::string::npos; }

UiListRow ModeRow(bool creative) {
  if (creative) return {"Modo: creativo", "Fabricas sin materiales ni estación", true};
  return {"Modo: supervivencia", "Fabricar gasta materiales", true};
}

UiListRow DifficultyListRow(int32_t index) {
  return {DifficultyLabel(index),
          index == 0 ? "Cada personaje juega con la suya" : "Los personajes más suaves juegan aquí con ésta", true};
}

// Which text field a point of the left column falls on, or -1.
int32_t FieldAt(const WorldsLayout& l, float x, float y) {
  // The bands follow the places where Draw puts the fields, T and T + 80, so they have to move
  // together. A click in the gap from 58 to 80 hits neither field.
  if (x < l.columnLeft || x >= l.columnLeft + l.columnWidth) return -1;
  if (y >= l.listTop && y < l.listTop + 58) return 0;
  if (y >= l.listTop + 80 && y < l.listTop + 138) return 1;
  return -1;
}

}  // namespace

std::string DifficultyLabel(int32_t index) {
  return TrFormat("Dificultad mínima: {0}", {Tr(kDifficultyNames[index >= 0 && index < 5 ? index : 0])});
}

const char* MinDifficultyKey(int32_t index) { return kDifficultyKeys[index >= 0 && index < 5 ? index : 0]; }

WorldsLayout LayoutWorldsScreen(float lineHeight, float width, float height) {
  WorldsLayout l;
  l.width = width;
  l.height = height;
  l.line = lineHeight;
  l.headingTop = std::max(20.0f, 0.05f * height);
  l.listTop = l.headingTop + lineHeight + 120.0f;
  // 484 is the 380 action column, the 40 gap and 64 of margin. At width 1280 the column is capped
  // at 540, columnLeft is 160 and actionCentre is 930, which leaves 160 free on both sides.
  l.columnWidth = std::clamp(width - 484.0f, 380.0f, 540.0f);
  l.columnLeft = (width - l.columnWidth - 40.0f - 380.0f) / 2.0f;
  l.actionCentre = l.columnLeft + l.columnWidth + 40.0f + 190.0f;
  // At height 720 with a line of 18, listTop is 174 and 484 / 60 gives 8 rows. A low window can
  // make this negative, so the minimum of 3 is applied before the cast to unsigned.
  const float rows = std::trunc((height - lineHeight - l.listTop - 44.0f) / 60.0f);
  l.visibleRows = static_cast<uint32_t>(std::max(3.0f, rows));
  return l;
}

std::string SeedPreview(const std::string& seedText) {
  uint32_t seed = 0;
  if (!ParseSeedText(seedText, seed)) return "Semilla: al azar";
  const std::string number = std::to_string(seed);
  if (number == seedText) return TrFormat("Semilla: {0}", {number});
  return TrFormat("Semilla: {0}, calculada a partir del texto", {number});
}

void NewWorldForm::Reset(const std::wstring& savesFolder) {
  defaultName = DefaultWorldName(savesFolder);
  name.text = defaultName;
  seed.text.clear();
  creative = false;
  difficulty = 0;
  field = 0;
  optionsList.width = 380.0f;
  // Update acts on these rows by position, 0 to 3, so their order is fixed.
  optionsList.Assign({{"Crear y jugar", "", true}, ModeRow(false), DifficultyListRow(0), {"Cancelar", "", true}});
  optionsList.SetSelection(0);
  // A marker that differs from both fields as just reset, so the next UpdatePreviews builds both
  // lines.
  previewName = previewSeed = "\x01";
}

void NewWorldForm::UpdatePreviews(const std::wstring& savesFolder) {
  if (seed.text != previewSeed) {
    previewSeed = seed.text;
    seedLine = SeedPreview(seed.text);
  }
  if (name.text != previewName) {
    previewName = name.text;
    // The default name was worked out when the form opened: it may look at
    // up to 999 folders, too many for every typed character. Creating the
    // world works it out again.
    const std::string shown = HasText(name.text) ? name.text : defaultName;
    pathLine = TrFormat("Se guardará en saves/{0}", {LeafNameUtf8(MakeUniqueSaveFolder(savesFolder, shown))});
  }
}

FormOutcome NewWorldForm::Update(const std::wstring& savesFolder, UiInput input, const std::wstring& typed,
                                 const WorldsLayout& l, std::wstring& worldFolder, std::string& status) {
  // Keys are judged by the focus the frame began with. Otherwise the Enter that moves from the
  // seed to the options would also press "Crear y jugar" in the same frame.
  const int32_t startField = field;
  if (startField == 0) AppendTypedChars(name, typed.data(), typed.size());
  if (startField == 1) AppendTypedChars(seed, typed.data(), typed.size());
  if (input.back) return FormOutcome::Back;
  if (input.tab) field = (field + 1) % 3;

  UiInput listInput = input;
  const int32_t clicked = input.click ? FieldAt(l, input.mouseX, input.mouseY) : -1;
  if (startField < 2) {
    if (input.down || input.confirm) field = std::min(field + 1, 2);
    if (input.up && field > 0) field -= 1;
    if (clicked >= 0) field = clicked;
    listInput = MouseOnly(input);
  } else if (clicked >= 0) {
    field = clicked;
    listInput = MouseOnly(input);
  } else if (field != 2) {
    // Tab has just left the options, so the list gets no keys this frame.
    listInput = MouseOnly(input);
  }

  const int32_t row = optionsList.UpdateMouse(listInput, l.actionCentre, l.listTop);
  if (row == 3) return FormOutcome::Back;
  if (row == 1) {
    creative = !creative;
    optionsList.rows[1] = ModeRow(creative);
  } else if (row == 2) {
    difficulty = (difficulty + 1) % 5;
    optionsList.rows[2] = DifficultyListRow(difficulty);
  } else if (row == 0) {
    WorldInfo info;
    info.name = HasText(name.text) ? name.text : DefaultWorldName(savesFolder);
    uint32_t parsed = 0;
    if (ParseSeedText(seed.text, parsed)) {
      info.seed = parsed;
      info.seedText = seed.text;
    } else {
      // Without a usable seed text a random seed is drawn and seedText stays unset.
      info.seed = MakeRandomSeed();
    }
    info.generatorVersion = kCurrentGeneratorVersion;
    info.timeOfDay = 7.5f;
    info.creative = creative;
    info.minDifficulty = MinDifficultyKey(difficulty);
    std::string error;
    if (CreateWorld(savesFolder, info, worldFolder, error)) return FormOutcome::Created;
    status = TrFormat("No se pudo crear el mundo: {0}", {Tr(error)});
  }
  return FormOutcome::Stay;
}

void NewWorldForm::Draw(UiBatch& batch, const std::wstring& savesFolder, const WorldsLayout& l, double caretClock) {
  const float x0 = l.columnLeft;
  const float T = l.listTop;
  // With a line of 18 the frame is 226 high and ends at T + 210, 20 below the folder line.
  DrawMenuPanelFrame(batch, x0 - 16, T - 16, l.columnWidth + 32, 2 * l.line + 190);
  DrawMenuPanelFrame(batch, l.actionCentre - 206, T - 16, 412, optionsList.ContentHeight() + 32);
  DrawTextField(name, batch, "Nombre", "Mundo", field == 0, x0, T, l.columnWidth, caretClock);
  DrawTextField(seed, batch, "Semilla (opcional)", "Vacía: al azar", field == 1, x0, T + 80, l.columnWidth, caretClock);
  UpdatePreviews(savesFolder);
  batch.DrawTextShadowed(FitTextWithEllipsis(batch, seedLine, l.columnWidth).c_str(), Rgba(200, 230, 200), x0, T + 150,
                         1.0f);
  batch.DrawTextShadowed(FitTextWithEllipsis(batch, pathLine, l.columnWidth).c_str(), Rgba(180, 190, 200), x0,
                         T + 150 + l.line + 4, 1.0f);
  optionsList.Draw(batch, field == 2);
}

}  // namespace game
