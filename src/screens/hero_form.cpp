/*
 * Turns one frame's keys and clicks into changes of the creation form, draws that same state, and
 * builds and saves the hero it describes. UpdateHeroForm takes the keys first, then the clicks,
 * then the two buttons, since the keys decide what the buttons get to see. Clicks and drawing
 * share no rectangles: both measure from rowsTop with the same numbers, so a block moved in one
 * has to be moved in the other. The appearance choices run parallel to the options of the chosen
 * race, so a change of race must be followed by a reset of them.
 */
#include "screens/hero_form.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "app/ui/batch.h"
#include "content/creature_defs/creature_type.h"
#include "core/paths.h"
#include "core/translation.h"
#include "models/model_registry.h"
#include "player/death.h"
#include "player/player_rules.h"
#include "player/race_text.h"
#include "screens/menu_backdrop.h"
#include "app/ui/palette.h"

namespace game {

namespace {

// The fill and the unfocused outline that DrawBlock gives the race, appearance and difficulty
// boxes.
constexpr uint32_t kBoxFill = Rgba(20, 24, 32, 180);
constexpr uint32_t kBoxOutline = Rgba(80, 95, 115, 160);

// The colour each difficulty's label shows in; the rows are those of
// kDifficultyTable.
constexpr uint32_t kDifficultyColours[5] = {Rgba(140, 220, 150), palette::kAccent, palette::kAccent, palette::kAccent,
                                            Rgba(255, 110, 100)};

// Both the wrap in StepDifficulty and the clamps before kDifficultyTable is read rest on this, so
// it has to agree with the table's rows and with the five colours above.
constexpr uint32_t kDifficultyCount = 5;
// The race's box, below the form's top.
constexpr float kRaceBoxTop = 90;
// The box ends at 90 + 112 = 202 below the form's top, which is also where FormClick ends the
// race's band.
constexpr float kRaceBoxHeight = 112;

// Zero stands for a missing registry, a missing race list and an empty one alike, so StepRace has
// a single case to refuse.
uint32_t RaceCount(const ModelRegistry* models) {
  return models != nullptr && models->races != nullptr ? static_cast<uint32_t>(models->races->size()) : 0;
}

const CreatureType* FormType(const HeroForm& form, const ModelRegistry* models) {
  return models != nullptr ? CreatureTypeAt(*models, form.raceIndex) : nullptr;
}

// The upper end is left out, so two ranges that meet at a value never both match it.
bool InRange(float v, float from, float to) { return v >= from && v < to; }

// Moves to the next or previous race, wrapping at both ends: with 4 races, forward from 3 gives 0
// and back from 0 gives 3. The index is unsigned, so the step back from 0 is a case of its own;
// subtracting would give a huge number.
void StepRace(HeroForm& form, const ModelRegistry* models, int32_t step) {
  const uint32_t n = RaceCount(models);
  if (n == 0) return;
  if (step < 0) {
    form.raceIndex = form.raceIndex == 0 ? n - 1 : form.raceIndex - 1;
  } else {
    form.raceIndex = (form.raceIndex + 1) % n;
  }
  // The old choices belong to the former race's options, which may differ in number and in
  // colours.
  ResetFormAppearance(form, models);
}

// Adding 4 is a step back and adding 6 a step forward modulo 5, so the sum never goes below zero:
// back from 0 gives 4 % 5 = 4, forward from 4 gives 10 % 5 = 0.
void StepDifficulty(HeroForm& form, int32_t step) {
  form.difficulty = static_cast<uint8_t>((form.difficulty + (step < 0 ? 4u : 6u)) % kDifficultyCount);
}

// Each option has a row of 26 with 5 above the first and 5 below the last, so three options give
// 88. Without options the 34 leaves room for the one line that says so.
float AppearanceBoxHeight(const HeroForm& form, const ModelRegistry* models) {
  const size_t options = FormAppearanceOptions(form, models).size();
  return options == 0 ? 34.0f : 10.0f + 26.0f * static_cast<float>(options);
}

// Where the difficulty block starts, under the appearance box.
float DifficultyTop(const HeroForm& form, const ModelRegistry* models, const HeroesLayout& l) {
  // The appearance box starts at 234 and a gap of 10 follows it: with three options the block
  // starts 332 below rowsTop. The clicks and the drawing both ask here, so they move together when
  // the race changes.
  return l.rowsTop + 234 + AppearanceBoxHeight(form, models) + 10;
}

// Gives the frame's keys to the section that has the focus and moves the focus between sections.
// The caller passes `buttons` with up, down and confirm cleared; they are filled in here just when
// the focus is on the buttons or arrives there from the difficulty.
void FormKeys(HeroesScreen& s, const HeroScreenContext& ctx, const HeroFrameInput& input, UiInput& buttons) {
  HeroForm& f = s.form;
  const UiInput& in = input.ui;
  const uint32_t options = static_cast<uint32_t>(FormAppearanceOptions(f, ctx.models).size());
  // Tab comes before the switch, so the other keys of the same frame already go to the new
  // section. The cast needs the sections to be numbered 0 to 4 without gaps.
  if (in.tab) f.section = static_cast<HeroFormSection>((static_cast<uint8_t>(f.section) + 1) % 5);
  switch (f.section) {
    case HeroFormSection::Name:
      // Typed characters reach the name just while it has the focus; in the other sections they
      // are dropped.
      if (!input.typed.empty()) AppendTypedChars(f.name, input.typed.data(), input.typed.size());
      if (in.down || in.confirm) f.section = HeroFormSection::Race;
      break;
    case HeroFormSection::Race:
      if (in.left) StepRace(f, ctx.models, -1);
      if (in.right) StepRace(f, ctx.models, +1);
      if (in.down || in.confirm) {
        // Coming down from the race starts at the first row. Going back up from the difficulty
        // leaves the row as it was, so the user returns to the last one used.
        f.appearanceRow = 0;
        f.section = HeroFormSection::Appearance;
      } else if (in.up) {
        f.section = HeroFormSection::Name;
      }
      break;
    case HeroFormSection::Appearance:
      if (in.left) CycleFormAppearance(f, ctx.models, f.appearanceRow, -1);
      if (in.right) CycleFormAppearance(f, ctx.models, f.appearanceRow, +1);
      if (in.up) {
        // The row is unsigned, so the first row has to leave for the race instead of counting
        // down.
        if (f.appearanceRow == 0) {
          f.section = HeroFormSection::Race;
        } else {
          f.appearanceRow -= 1;
        }
      } else if (in.down) {
        // With three options, row 2 is the last (2 + 1 >= 3) and down goes on to the difficulty; a
        // race without options goes there at once.
        if (options == 0 || f.appearanceRow + 1 >= options) {
          f.section = HeroFormSection::Difficulty;
        } else {
          f.appearanceRow += 1;
        }
      } else if (in.confirm) {
        // Enter skips the remaining rows, from whichever row it is pressed on.
        f.section = HeroFormSection::Difficulty;
      }
      break;
    case HeroFormSection::Difficulty:
      if (in.left) StepDifficulty(f, -1);
      if (in.right) StepDifficulty(f, +1);
      if (in.up) {
        f.section = HeroFormSection::Appearance;
      } else if (in.down || in.confirm) {
        // The same key goes on to the buttons: Enter saves at once.
        f.section = HeroFormSection::Buttons;
        buttons.down = in.down;
        buttons.confirm = in.confirm;
      }
      break;
    case HeroFormSection::Buttons:
      // Up goes to the buttons too, not back to the difficulty; the focus leaves this section with
      // Tab or with a click on one of the blocks.
      buttons.up = in.up;
      buttons.down = in.down;
      buttons.confirm = in.confirm;
      break;
  }
}

// Finds the block under a click by its height and focuses it, then looks for an arrow inside it. A
// click in the gaps between blocks, or outside the list's column, changes nothing here.
void FormClick(HeroesScreen& s, const HeroScreenContext& ctx, const UiInput& in, const HeroesLayout& l) {
  HeroForm& f = s.form;
  if (!in.click || !InRange(in.mouseX, l.left, l.left + l.listW)) return;
  const float y0 = l.rowsTop;
  const float x = in.mouseX;
  const float y = in.mouseY;
  // Both heights are taken before any arrow is handled, so the bands match the race that was on
  // screen when the click came, even if the click changes it.
  const float h = AppearanceBoxHeight(f, ctx.models);
  const float d = DifficultyTop(f, ctx.models, l);
  if (InRange(y, y0, y0 + 58)) {
    f.section = HeroFormSection::Name;
  } else if (InRange(y, y0 + 68, y0 + 202)) {
    // The band runs from the label at 68 to the bottom of the box at 202, so a click on the label
    // focuses the race as well.
    f.section = HeroFormSection::Race;
    // The arrows are drawn at 98 with a size of 38 by 32, hence 98 to 130 down, and 12 to 50
    // across from either edge.
    if (InRange(y, y0 + 98, y0 + 130)) {
      if (InRange(x, l.left + 12, l.left + 50)) StepRace(f, ctx.models, -1);
      if (InRange(x, l.left + l.listW - 50, l.left + l.listW - 12)) StepRace(f, ctx.models, +1);
    }
  } else if (InRange(y, y0 + 212, y0 + 234 + h)) {
    f.section = HeroFormSection::Appearance;
    // Takes off the box's top and its margin of 5, then divides by the row height: a click 30
    // below the first row's top gives 30 / 26, row 1.
    const float row = std::trunc((y - y0 - 234 - 5) / 26);
    const auto options = static_cast<uint32_t>(FormAppearanceOptions(f, ctx.models).size());
    // The margin under the last row still lies inside the box: with three options a click 87 below
    // its top gives 82 / 26, row 3, which does not exist.
    if (row >= 0 && static_cast<uint32_t>(row) < options) {
      f.appearanceRow = static_cast<uint32_t>(row);
      // The same 0.4 of the width where DrawAppearanceBlock puts the back arrow; the forward arrow
      // keeps to the right edge, from 36 to 10 before it.
      const float back = l.left + 0.4f * l.listW;
      if (InRange(x, back, back + 26)) CycleFormAppearance(f, ctx.models, f.appearanceRow, -1);
      if (InRange(x, l.left + l.listW - 36, l.left + l.listW - 10)) {
        CycleFormAppearance(f, ctx.models, f.appearanceRow, +1);
      }
    }
  } else if (InRange(y, d, d + 76)) {
    // The 76 is the label's 22 plus the box's 54.
    f.section = HeroFormSection::Difficulty;
    if (InRange(y, d + 26, d + 52)) {
      if (InRange(x, l.left + 12, l.left + 42)) StepDifficulty(f, -1);
      if (InRange(x, l.left + l.listW - 42, l.left + l.listW - 12)) StepDifficulty(f, +1);
    }
  }
}

// Closing the form: back to the list, or out of the screen when no hero
// exists to list.
void CloseForm(HeroesScreen& s, bool atFrameEnd) {
  if (s.heroes.empty()) {
    // Leaving without a new hero hands back the name that was active already.
    s.result.heroName = s.activeName;
    s.done = true;
  } else if (atFrameEnd) {
    // Only a flag is raised, so the rest of the frame still runs as the form's; UpdateHeroForm
    // changes the mode at its end.
    s.closeFormAtFrameEnd = true;
  } else {
    s.mode = HeroScreenMode::List;
  }
}

// An empty text has no such character either, so it counts as blank.
bool OnlyBlanks(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

bool AnythingAt(const std::wstring& path) {
  struct stat st {};
  // lstat does not follow links, so a folder, or a link whose target is gone, also counts as
  // something there.
  return lstat(NativePath(path).c_str(), &st) == 0;
}

// The hover test takes the same x, y, w and h that are drawn, and glyphX and glyphY are offsets
// from the button's corner. A `frame` of 0 leaves the outline out.
void DrawArrowButton(UiBatch& batch, const char* glyph, float x, float y, float w, float h, float glyphX, float glyphY,
                     float mouseX, float mouseY, uint32_t frame) {
  const bool hovered = InRange(mouseX, x, x + w) && InRange(mouseY, y, y + h);
  batch.FillRect(hovered ? Rgba(45, 55, 70, 220) : Rgba(18, 22, 28, 205), x, y, w, h);
  if (frame != 0) batch.DrawFrameChecked(frame, x, y, w, h, 1.0f);
  batch.DrawTextShadowed(glyph, palette::kWhite, x + glyphX, y + glyphY, 1.0f);
}

void DrawBlock(UiBatch& batch, const char* label, bool focused, float x, float labelY, float boxY, float w, float h) {
  batch.DrawTextShadowed(label, focused ? palette::kAccent : palette::kWhite, x, labelY, 1.0f);
  batch.FillRect(kBoxFill, x, boxY, w, h);
  batch.DrawFrameChecked(focused ? palette::kAccent : kBoxOutline, x, boxY, w, h, 1.0f);
}

void DrawCentredText(UiBatch& batch, const char* text, uint32_t colour, float centreX, float y, float scale) {
  // The width is measured at the scale it is drawn in, or the text would sit off centre: 80 wide
  // around 300 starts at 260.
  batch.DrawTextShadowed(text, colour, centreX - batch.MeasureText(text, scale) / 2.0f, y, scale);
}

// Three cases share the box: a built-in race shows its description and modifiers, a race known
// just by its type shows modifiers in the description's place, and with no type at all the name
// stays "Desconocido" and nothing follows it.
void DrawRaceBlock(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l,
                   float mouseX, float mouseY) {
  const HeroForm& f = s.form;
  const float y0 = l.rowsTop;
  DrawBlock(batch, "Raza", f.section == HeroFormSection::Race, l.left, y0 + 68, y0 + kRaceBoxTop, l.listW,
            kRaceBoxHeight);
  const uint32_t arrowFrame = Rgba(140, 160, 180, 180);
  DrawArrowButton(batch, "<", l.left + 12, y0 + 98, 38, 32, 13, 7, mouseX, mouseY, arrowFrame);
  DrawArrowButton(batch, ">", l.left + l.listW - 50, y0 + 98, 38, 32, 13, 7, mouseX, mouseY, arrowFrame);
  const CreatureType* type = FormType(f, ctx.models);
  const BuiltinRace* race = type != nullptr ? FindRace(type->id) : nullptr;
  std::string name = "Desconocido";
  if (race != nullptr) {
    name = race->name;
  } else if (type != nullptr) {
    // A race of the mods' own: the name its file gives, and its modifiers.
    name = type->name.empty() ? type->id : type->name;
  }
  DrawCentredText(batch, name.c_str(), palette::kAccent, l.left + l.listW / 2, y0 + 105, 1.0f);
  // The description and the modifiers keep to their rooms in the race's box,
  // above its outline: a longer text (the English of some races' traits)
  // is drawn smaller rather than over the look's label below the box.
  const float textX = l.left + 14;
  const float textW = l.listW - 28;
  // One unit is kept for the outline, which puts the limit at 201. A built-in race's description
  // then has 40 units (136 to 176) and its modifiers 25; a race without a description has all 65
  // for its modifiers.
  const float boxInside = y0 + kRaceBoxTop + kRaceBoxHeight - 1;
  if (race == nullptr) {
    if (type == nullptr) return;
    const std::string modifiers = DescribeRaceModifiers(ctx.races, type->id, "");
    DrawWrappedTextInRoom(batch, modifiers.c_str(), Rgba(130, 230, 150), textX, y0 + 136, textW, boxInside - (y0 + 136),
                          3);
    return;
  }
  const std::string description(race->description);
  DrawWrappedTextInRoom(batch, description.c_str(), Rgba(210, 220, 230), textX, y0 + 136, textW, 176 - 136, 3);
  const std::string modifiers = DescribeRaceModifiers(ctx.races, type->id, race->summary);
  DrawWrappedTextInRoom(batch, modifiers.c_str(), Rgba(130, 230, 150), textX, y0 + 176, textW, boxInside - (y0 + 176),
                        3);
}

// Draws one row per option: its name, the back arrow, a swatch and name of the current choice, and
// the forward arrow.
void DrawAppearanceBlock(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l,
                         float mouseX, float mouseY) {
  const HeroForm& f = s.form;
  const float y0 = l.rowsTop;
  const bool focused = f.section == HeroFormSection::Appearance;
  const std::vector<AppearanceOption>& options = FormAppearanceOptions(f, ctx.models);
  DrawBlock(batch, "Aspecto", focused, l.left, y0 + 212, y0 + 234, l.listW, AppearanceBoxHeight(f, ctx.models));
  if (options.empty()) {
    batch.DrawTextShadowed("Esta raza aún no tiene opciones de aspecto", Rgba(150, 160, 175), l.left + 14, y0 + 243,
                           1.0f);
    return;
  }
  for (size_t i = 0; i < options.size(); ++i) {
    const AppearanceOption& option = options[i];
    // The same 234, 5 and 26 that FormClick divides by, so the row drawn is the row clicked.
    const float ry = y0 + 234 + 5 + 26 * static_cast<float>(i);
    const bool row = focused && i == f.appearanceRow;
    if (row) batch.FillRect(Rgba(34, 44, 58, 220), l.left + 2, ry, l.listW - 4, 24);
    batch.DrawTextShadowed(option.name.c_str(), row ? palette::kAccent : palette::kWhite, l.left + 14, ry + 5, 1.0f);
    const float backX = l.left + 0.4f * l.listW;
    DrawArrowButton(batch, "<", backX, ry + 1, 26, 22, 9, 3, mouseX, mouseY, 0);
    // An option without a stored choice is shown with its first one instead of reading past the
    // vector.
    const size_t choice = i < f.appearance.size() ? f.appearance[i] : 0;
    const float swatchX = backX + 34;
    if (choice < option.choiceColors.size()) {
      // The top byte is forced to full opacity whatever the colour holds there: 0x00336699 is
      // drawn as 0xFF336699.
      batch.FillRect(option.choiceColors[choice] | 0xFF000000u, swatchX, ry + 4, 16, 16);
      batch.DrawFrameChecked(Rgba(20, 22, 28), swatchX, ry + 4, 16, 16, 1.0f);
    }
    // Colours and names are separate lists that may differ in length, so each is checked by
    // itself; a choice without a name shows "?".
    const char* choiceName = choice < option.choiceNames.size() ? option.choiceNames[choice].c_str() : "?";
    batch.DrawTextShadowed(choiceName, Rgba(210, 220, 230), swatchX + 24, ry + 5, 1.0f);
    DrawArrowButton(batch, ">", l.left + l.listW - 36, ry + 1, 26, 22, 9, 3, mouseX, mouseY, 0);
  }
}

void DrawDifficultyBlock(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l,
                         float mouseX, float mouseY) {
  const HeroForm& f = s.form;
  const float d = DifficultyTop(f, ctx.models, l);
  DrawBlock(batch, "Dificultad", f.section == HeroFormSection::Difficulty, l.left, d, d + 22, l.listW, 54);
  DrawArrowButton(batch, "<", l.left + 12, d + 26, 30, 26, 11, 5, mouseX, mouseY, 0);
  DrawArrowButton(batch, ">", l.left + l.listW - 42, d + 26, 30, 26, 11, 5, mouseX, mouseY, 0);
  // Keeps the row inside both the table and the colours: a difficulty of 7 is shown as row 4.
  const uint32_t row = std::min<uint32_t>(f.difficulty, kDifficultyCount - 1);
  const float centre = l.left + l.listW / 2;
  const std::string label(kDifficultyTable[row].label);
  const std::string rule(kDifficultyTable[row].description);
  DrawCentredText(batch, label.c_str(), kDifficultyColours[row], centre, d + 31, 1.0f);
  DrawCentredText(batch, rule.c_str(), Rgba(190, 200, 212), centre, d + 56, 0.8f);
}

}  // namespace

// Hands out a reference into the registry's own type, so it is good for as long as that race list
// stays unchanged. The empty list is static because a reference to a local one would dangle.
const std::vector<AppearanceOption>& FormAppearanceOptions(const HeroForm& form, const ModelRegistry* models) {
  static const std::vector<AppearanceOption> kNone;
  const CreatureType* type = FormType(form, models);
  return type != nullptr ? type->appearance : kNone;
}

void ResetFormAppearance(HeroForm& form, const ModelRegistry* models) {
  form.appearance.assign(FormAppearanceOptions(form, models).size(), 0);
  form.appearanceRow = 0;
}

void CycleFormAppearance(HeroForm& form, const ModelRegistry* models, uint32_t option, int32_t step) {
  const std::vector<AppearanceOption>& options = FormAppearanceOptions(form, models);
  // The choices and the options are sized apart, so the index is checked against both.
  if (option >= form.appearance.size() || option >= options.size()) return;
  const auto n = static_cast<int32_t>(options[option].choiceColors.size());
  if (n < 1) return;
  const int32_t entry = form.appearance[option];
  // The remainder of a negative number is negative in C++, hence the second + n. With 5 colours,
  // back from 0 gives 4 and forward from 4 gives 0; even a step of -7 from 0 works: -2 % 5 = -2,
  // then + 5 gives 3.
  form.appearance[option] = static_cast<uint8_t>(((entry + step + n) % n + n) % n);
}

void InitHeroForm(HeroForm& form, const ModelRegistry* models) {
  // Starts from the defaults, so the name, the difficulty and the section are wiped along with the
  // race.
  form = HeroForm();
  if (models != nullptr && models->races != nullptr) {
    const int32_t human = FindCreatureTypeIndex(*models->races, "human");
    form.raceIndex = human >= 0 ? static_cast<uint32_t>(human) : 0;
  }
  ResetFormAppearance(form, models);
}

// Race and difficulty are left as the last visit to the form had them; the name, the choices and
// the focus start anew.
void OpenHeroForm(HeroesScreen& s, const HeroScreenContext& ctx) {
  // The offered name is in the interface's language; once saved it is the
  // hero's own name and stays as typed.
  s.form.name.text = Tr(kDefaultHeroName);
  ResetFormAppearance(s.form, ctx.models);
  s.form.section = HeroFormSection::Name;
  s.mode = HeroScreenMode::Create;
}

// The order matters: FormKeys fills `buttons` before UpdateMouse reads it, and the delayed close
// comes last, after a possible save.
void UpdateHeroForm(HeroesScreen& s, const HeroScreenContext& ctx, const HeroFrameInput& input, const HeroesLayout& l) {
  const UiInput& in = input.ui;
  if (in.back) CloseForm(s, true);
  // Closing without any heroes ends the whole screen, so the rest of the frame must not act on the
  // form.
  if (s.done) return;
  // The copy keeps the mouse but drops the keys, so that Enter in the name field, say, moves the
  // focus on without also pressing a button.
  UiInput buttons = in;
  buttons.up = buttons.down = buttons.confirm = false;
  FormKeys(s, ctx, input, buttons);
  FormClick(s, ctx, in, l);
  const int32_t pressed = s.formButtons.UpdateMouse(buttons, l.previewX + l.previewW / 2, l.formButtonsTop);
  // Button 0 saves and button 1 cancels; another result does nothing. A refused save leaves the
  // form open with what was typed.
  if (pressed == 0) SaveNewHero(s, ctx);
  if (pressed == 1) CloseForm(s, false);
  if (s.closeFormAtFrameEnd) {
    // Cleared whatever the mode, so the request cannot close a form opened later. A save in this
    // same frame has already gone to the list.
    s.closeFormAtFrameEnd = false;
    if (s.mode == HeroScreenMode::Create) s.mode = HeroScreenMode::List;
  }
}

// Checks the name, builds the hero, writes it and reads the list again. It returns true only after
// the file is written; each earlier return leaves a message and the mode as it was.
bool SaveNewHero(HeroesScreen& s, const HeroScreenContext& ctx) {
  const std::string typed = s.form.name.text;
  // Blank input falls back to the default name before the folder rules are applied. The result is
  // used for the check, the file and the later search alike.
  const std::string name = SanitizeFolderName(OnlyBlanks(typed) ? Tr(kDefaultHeroName) : typed);
  // A hero's file is its name: a new hero of a taken name would replace the
  // old one with everything it carried.
  if (AnythingAt(HeroFilePath(ctx.charactersFolder, name))) {
    s.message = "Ya existe un héroe con ese nombre";
    s.messageTimer = 5.0f;
    return false;
  }
  const CreatureType* type = FormType(s.form, ctx.models);
  // An empty registry takes the place of a missing one, so loading the kit, saving and listing can
  // take a reference.
  static const ItemRegistry kNoItems;
  const ItemRegistry& items = ctx.items != nullptr ? *ctx.items : kNoItems;
  Hero hero;
  hero.name = name;
  hero.race = type != nullptr ? type->id : "human";
  hero.appearance = s.form.appearance;
  hero.level = 1;
  hero.xp = 0;
  hero.selectedSlot = 0;
  // The file gets the table's key and not the row number, so the saved value does not hang on the
  // order of the rows.
  hero.difficulty = std::string(kDifficultyTable[std::min<uint32_t>(s.form.difficulty, kDifficultyCount - 1)].key);
  if (!ctx.modsFolder.empty()) {
    std::vector<std::string> warnings;  // a missing kit gives a hero without it
    LoadStartingKit(ctx.modsFolder + L"\\player\\starting_kit.json", items, hero.inventory, warnings);
  }
  std::string error;
  // Stands ahead of SaveHero so that nothing is written in this mode; a taken name has been
  // reported before this.
  if (ctx.noSave) {
    s.message = kHeroesNoSaveMessage;
    s.messageTimer = 5.0f;
    return false;
  }
  if (!SaveHero(ctx.charactersFolder, hero, items, error)) {
    s.message = TrFormat("Error al guardar personaje: {0}", {Tr(error)});
    s.messageTimer = 5.0f;
    return false;
  }
  // The list is read again from the folder, so the new hero's place is not known and is looked up
  // by name; the first entry stays selected if it is not found.
  s.heroes = ListHeroes(ctx.charactersFolder, items);
  s.selected = 0;
  for (size_t i = 0; i < s.heroes.size(); ++i) {
    if (s.heroes[i].name == name) {
      s.selected = static_cast<int32_t>(i);
      break;
    }
  }
  s.preview.selectedName.clear();
  SelectHero(s.preview, name);
  s.message = TrFormat("¡Héroe {0} creado y guardado con éxito!", {ShownQuote(name)});
  s.messageTimer = 4.0f;
  s.mode = HeroScreenMode::List;
  s.result.created = true;
  return true;
}

// Draws from the state without changing it. From rowsTop down come the name at 0, the race at 68,
// the appearance at 212, and the difficulty wherever the options end.
void DrawHeroForm(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l,
                  float mouseX, float mouseY) {
  DrawTextField(s.form.name, batch, "Nombre del Héroe", "Escribe tu nombre...", s.form.section == HeroFormSection::Name,
                l.left, l.rowsTop, l.listW, MenuBackdrop::Get().time);
  DrawRaceBlock(s, ctx, batch, l, mouseX, mouseY);
  DrawAppearanceBlock(s, ctx, batch, l, mouseX, mouseY);
  DrawDifficultyBlock(s, ctx, batch, l, mouseX, mouseY);
  s.formButtons.Draw(batch, s.form.section == HeroFormSection::Buttons);
}

}  // namespace game
