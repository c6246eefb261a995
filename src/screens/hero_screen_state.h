#pragma once

// The heroes screen's records: what the menu loop hands it, where things
// stand on the screen this frame, and the state of one run (the hero list,
// the creation form and the turning figure beside them).

#include <cstdint>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/ui/input.h"
#include "app/ui/widgets.h"
#include "models/rig_pose.h"
#include "player/hero.h"
#include "player/hero_list.h"
#include "screens/menu_records.h"
#include "screens/menu_screenshot.h"

namespace game {

struct ModelRegistry;
struct ProgressionRules;
struct RaceRegistry;
class IRenderDevice;

struct HeroScreenContext {
  ScreenContext* menu = nullptr;
  ModelRegistry* models = nullptr;  // its race list gives the bodies the form offers
  const ItemRegistry* items = nullptr;
  const ProgressionRules* progression = nullptr;
  std::wstring charactersFolder;
  std::wstring modsFolder;
  std::string activeHeroName;  // empty when there is none
  const RaceRegistry* races = nullptr;
  std::string notice;  // shown on opening; empty for none
  // Under --no-save the program neither loads nor saves: heroes are shown
  // but none is written or deleted.
  bool noSave = false;
};

inline constexpr const char* kHeroesNoSaveMessage = "--no-save: esta sesión no guarda ni borra personajes";

enum class HeroScreenMode : uint8_t { List = 0, Create = 1, ConfirmDelete = 2 };
enum class HeroFormSection : uint8_t { Name = 0, Race = 1, Appearance = 2, Difficulty = 3, Buttons = 4 };

inline constexpr uint32_t kHeroNameBytes = 20;
inline constexpr const char* kDefaultHeroName = "Aventurero";

// The creation form; it keeps its values between openings in one run.
struct HeroForm {
  TextFieldValue name{kDefaultHeroName, kHeroNameBytes};
  uint32_t raceIndex = 0;
  std::vector<uint8_t> appearance;
  uint32_t appearanceRow = 0;
  uint8_t difficulty = 1;
  HeroFormSection section = HeroFormSection::Name;
};

// The figure in the preview panel.
struct HeroPreview {
  float yaw = 0.3f;
  bool dragging = false;
  float previousMouseX = 0.0f;
  RigAnimState anim;
};

// One frame of input: the interface keys and mouse, the characters typed,
// and whether the primary button is held for a drag (not consumed, not a
// press left over from the previous screen).
struct HeroFrameInput {
  UiInput ui;
  std::wstring typed;
  bool held = false;
};

// Where things stand on a screen of W x H units.
struct HeroesLayout {
  float width = 0, height = 0;
  float lineA = 18.0f;  // the batch's line height
  float titleHeight = 0;
  float top = 0;
  float listW = 0, previewW = 0;
  float left = 0, previewX = 0;
  float panelH = 0;
  float rowsTop = 0;
  float heroButtonsTop = 0;
  float formButtonsTop = 0;
  float deleteButtonsTop = 0;
  int32_t visibleRows = 1;
};

inline constexpr float kHeroRowHeight = 62.0f;
inline constexpr float kHeroRowPitch = 70.0f;

struct HeroesScreen {
  HeroScreenMode mode = HeroScreenMode::List;
  std::vector<HeroEntry> heroes;
  int32_t selected = 0;
  int32_t scroll = 0;
  bool buttonsFocus = false;
  float elapsed = 0.0f;
  float lastClickTime = -10.0f;
  std::string message;
  float messageTimer = 0.0f;
  HeroSelection preview;  // the selected hero, read whole for the figure and details
  HeroForm form;
  HeroPreview figure;
  MenuScreenshot shot;
  UiList heroButtons;
  UiList formButtons;
  UiList deleteButtons;
  // The active hero as the screen leaves it: the one that came in, or once
  // that one was deleted the first listed (start-up's name for no hero when
  // none is left), so that "Jugar" never brings a deleted hero back.
  std::string activeName;
  HeroesScreenResult result;
  bool done = false;
  bool closeFormAtFrameEnd = false;
};

}  // namespace game
