#pragma once

// The new-world page of the worlds screen: a name, an optional seed text,
// survival or creative, and the lowest difficulty heroes play the world at.
// "Crear y jugar" makes the world's folder and plays it at once.

#include <cstdint>
#include <string>

#include "app/ui/widgets.h"

namespace game {

struct UiBatch;

// "Dificultad mínima: " and the difficulty's name (0 peaceful .. 4
// hardcore; other values read as peaceful).
std::string DifficultyLabel(int32_t index);
// What a world stores for a minimum difficulty index: empty for none.
const char* MinDifficultyKey(int32_t index);

// Where the two columns of the worlds screen stand, in UI units.
struct WorldsLayout {
  float width = 0, height = 0;
  float line = 18;           // line height
  float headingTop = 0;      // G
  float listTop = 0;         // T
  float columnWidth = 0;     // w, the world column
  float columnLeft = 0;      // x0
  float actionCentre = 0;    // centre of the 380-wide action column
  uint32_t visibleRows = 3;  // world rows on screen
};
WorldsLayout LayoutWorldsScreen(float lineHeight, float width, float height);

enum class FormOutcome : uint8_t { Stay = 0, Back = 1, Created = 2 };

struct NewWorldForm {
  TextFieldValue name{std::string(), 32};
  TextFieldValue seed{std::string(), 32};
  UiList optionsList;
  bool creative = false;
  int32_t difficulty = 0;
  int32_t field = 0;  // 0 name, 1 seed, 2 the options

  // What the previews were worked out for, so the saves folder is looked
  // at again only when the typed texts change; the default name is the one
  // of the form's opening.
  std::string previewName = "\x01";
  std::string previewSeed = "\x01";
  std::string seedLine;
  std::string pathLine;
  std::string defaultName;

  // Fresh form for a new world: the first free "Mundo N", no seed,
  // survival, no minimum difficulty, focus on the name.
  void Reset(const std::wstring& savesFolder);
  // One frame: typed characters, keys and mouse. On Created the new world's
  // folder is in `worldFolder`; a failure leaves the form open and puts the
  // message in `status`.
  FormOutcome Update(const std::wstring& savesFolder, UiInput input, const std::wstring& typed,
                     const WorldsLayout& layout, std::wstring& worldFolder, std::string& status);
  // The two fields, the seed and folder previews and the options.
  void Draw(UiBatch& batch, const std::wstring& savesFolder, const WorldsLayout& layout, double caretClock);
  // Whether the keyboard types into a field this frame.
  bool Typing() const { return field < 2; }
  // The seed line and the folder line as drawn ("Semilla: ...", "Se
  // guardará en saves\...").
  void UpdatePreviews(const std::wstring& savesFolder);
};

// The seed line for what was typed as the seed.
std::string SeedPreview(const std::string& seedText);

}  // namespace game
