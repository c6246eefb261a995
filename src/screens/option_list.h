#pragma once

// The list of the options screen: the settings in three sections
// ("General", "Sonido", "Gráficos"), then one row per key binding grouped
// by the binding table's groups. Each row knows how its value reads, how it
// steps and what it says when it changes; every change is applied to the
// settings at once and written to settings.json at once. The options of the
// main menu and of the play session's pause menu share it.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace game {

struct SettingsFile;

// Row kinds: 0 a section header, 1 to 29 a setting, '$' a key binding.
enum OptionKind : uint8_t {
  kOptionHeader = 0,
  kOptionViewDistance = 1,
  kOptionMouseSensitivity = 2,
  kOptionFov = 3,
  kOptionGuiScale = 4,
  kOptionCaptureMouse = 5,
  kOptionWheelHotbar = 6,
  kOptionLanguage = 7,
  kOptionBackend = 8,
  kOptionDevMode = 9,
  kOptionDiscord = 10,
  kOptionMasterVolume = 11,
  kOptionMusicVolume = 12,
  kOptionCreaturesVolume = 13,
  kOptionEffectsVolume = 14,
  kOptionEnvironmentVolume = 15,
  kOptionQuality = 16,
  kOptionMaxFps = 17,
  kOptionSkyAmbient = 18,  // 18 to 25: the first eight graphics switches
  kOptionSunRays = 25,
  kOptionHorizon = 26,
  kOptionMsaa = 27,
  kOptionSunShadows = 28,
  kOptionFarLife = 29,
  kOptionKey = 36,
};

// The binding index of every row that is not a key row.
inline constexpr uint8_t kNoBinding = 42;

struct OptionRow {
  uint8_t kind = kOptionHeader;
  uint8_t bindingIndex = kNoBinding;
  const char* label = "";  // untranslated; drawn through the translation
};

// The options list and screen. `selected` -2 is the "Teclas por defecto"
// button, -3 the "Volver" button.
struct OptionsScreenState {
  SettingsFile* settings = nullptr;  // the values being edited and where they are saved
  std::vector<OptionRow> rows;
  int32_t selected = 1;
  int32_t scroll = 0;
  bool capturing = false;  // waiting for the new key of the selected binding row
  // The pointer of the last frame; NaN until the first, which takes it as
  // it finds it.
  float lastMouseX = std::numeric_limits<float>::quiet_NaN();
  float fitScale = 1.0f;   // the largest interface size that fits the window
  float autoScale = 1.0f;  // what the automatic interface size gives
  float lastMouseY = std::numeric_limits<float>::quiet_NaN();
  std::string notice;  // the last change's result, shown instead of the hint
  uint32_t noticeColour = 0;
};

inline constexpr int32_t kDefaultsButton = -2;
inline constexpr int32_t kBackButton = -3;

// Rows that step (Left, Right, a click on a half of the value box) rather
// than flip (any activation).
bool OptionSteps(uint8_t kind);

// Fills `state` with its initial values and the rows.
void BuildOptionList(OptionsScreenState& state, SettingsFile& settings);

// The text a row shows as its value; empty for a header.
std::string FormatOptionValue(const OptionsScreenState& state, const OptionRow& row);

// Changes the row's setting by `step` (-1 or +1; ignored by the rows that
// flip), applies it and reports it. A change that leaves the setting as it
// was does nothing and shows nothing.
void ApplyOptionChange(OptionsScreenState& state, const OptionRow& row, int step);

// Writes the settings and sets the notice to `text` (with a word that the
// change lasts only this session under --no-save), or to why it could not
// be saved.
void SaveOptions(OptionsScreenState& state, const std::string& text);

// The hint line of a row, or of a button.
const char* OptionHint(const OptionsScreenState& state, int32_t selected);

// How much a row's setting costs a frame on a machine without a graphics
// card ("coste bajo" ... "coste muy alto"); empty for rows that cost none.
const char* OptionCost(uint8_t kind);

// The graphics quality presets, in order; -1 when the settings match none.
int32_t MatchingQualityPreset(const OptionsScreenState& state);

}  // namespace game
