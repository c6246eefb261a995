#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_keys.h"

namespace data {
struct JsonValue;
}

namespace game {

inline constexpr int kGraphicsEffectCount = 10;
inline constexpr int kVolumeCount = 5;

// The ten effect switches inside `graphics`, in the order they are written.
struct GraphicsEffectRow {
  std::string_view name;
  bool defaultOn;
};
inline constexpr GraphicsEffectRow GraphicsEffectTable[kGraphicsEffectCount] = {
    {"skyAmbient", true},  {"toneMapping", true},    {"blockLight", true},       {"leafSway", true},
    {"fancyWater", true},  {"sunReflections", true}, {"leafTranslucency", true}, {"sunRays", true},
    {"sunShadows", false}, {"farLife", false},
};

// Every effect switch as the table sets it.
constexpr std::array<bool, kGraphicsEffectCount> DefaultGraphicsEffects() {
  std::array<bool, kGraphicsEffectCount> on{};
  for (int i = 0; i < kGraphicsEffectCount; ++i) on[i] = GraphicsEffectTable[i].defaultOn;
  return on;
}

// Names of the volume slots inside `audio`, in slot order.
inline constexpr std::string_view kVolumeNames[kVolumeCount] = {"master", "music", "sfx", "creatures", "environment"};

// The player's options. Copying a record copies every field.
struct UserSettings {
  int32_t viewDistance = 12;
  float mouseSensitivity = 1.0f;
  int32_t fov = 70;
  uint8_t backend = 0;  // 0 "d3d11", 1 "opengl"
  bool captureMouse = true;
  bool wheelHotbar = true;
  std::string language = "auto";
  bool devMode = false;
  float guiScale = 0.0f;  // 0 = automatic
  float renderScale = 1.0f;
  bool mobileTuned = false;
  bool renderScaleFromFile = false;
  float plantDensity = -1.0f;
  float plantDistance = -1.0f;
  int32_t plantLevel = -1;
  int32_t critters = 2;
  bool minimalShading = false;
  int32_t waterDebug = 0;
  int32_t simDistance = -1;
  int32_t lodFrom = -1;
  int32_t lodFarFrom = -1;
  bool caveCulling = true;
  bool meshAO = true;
  std::array<float, kVolumeCount> volumes = {0.8f, 0.65f, 1.0f, 1.0f, 1.0f};
  std::array<bool, kGraphicsEffectCount> graphicsEffects = DefaultGraphicsEffects();
  uint8_t msaa = 0;
  uint8_t horizonKm = 0;
  int32_t maxFps = 60;
  bool discordPresence = true;
  SettingsKeys keys{};

  UserSettings();
};

// What start-up keeps: the values, where they are saved (empty: never) and
// whether the file on disk is unusable and must be set aside before the next
// write.
struct SettingsFile {
  UserSettings settings;
  std::wstring path;
  bool damaged = false;
};

// Size limit of settings.json when it is read.
inline constexpr uint64_t kSettingsReadLimit = 262144;

// Fills `settings` from the text of settings.json. 0: the file was usable
// (warnings may have been added); 2: it was not, and the record holds the
// defaults.
int LoadUserSettings(const char* text, size_t length, UserSettings& settings, std::vector<std::string>& problems);

// Writes settings.json. A damaged file is first moved aside under a dated
// name; when that fails nothing is written. True when the path is empty or
// the file was replaced.
bool SaveUserSettings(SettingsFile& file, std::string& error);
// The view distance the player chose in play, kept in the file at once.
bool SaveViewDistance(SettingsFile& file, int32_t distance, std::string& error);

// The start-up read: stores the path, resets the values, reads the file when
// there is one and marks it damaged when it was unusable. Returns true on a
// first run (no settings file yet).
bool OpenSettingsFile(SettingsFile& file, const std::wstring& path, std::vector<std::string>& problems);

// The file's text for a set of values (what SaveUserSettings writes).
std::string WriteUserSettingsJson(const UserSettings& settings);

void SettingsWarning(std::vector<std::string>& problems, std::string_view text);
void ReadSettingsInt(const data::JsonValue& root, std::string_view key, int32_t minimum, int32_t maximum,
                     int32_t& field, std::vector<std::string>& problems);

// The graphics quality presets, lowest first: the ten effect switches, the
// antialiasing, the far horizon and the view distance each one sets.
struct QualityPreset {
  std::string_view name;
  std::array<bool, kGraphicsEffectCount> effects;
  uint8_t msaa;
  uint8_t horizonKm;
  int32_t viewDistance;
};
inline constexpr int kQualityPresetCount = 6;
inline constexpr QualityPreset kQualityPresets[kQualityPresetCount] = {
    {"Baja", {false, false, false, false, false, false, false, false, false, false}, 0, 0, 8},
    {"Media", {true, true, true, true, false, false, false, false, false, false}, 0, 0, 10},
    {"Alta", {true, true, true, true, true, true, true, true, false, false}, 0, 0, 12},
    {"Ultra", {true, true, true, true, true, true, true, true, false, false}, 0, 0, 14},
    {"Titán", {true, true, true, true, true, true, true, true, false, true}, 4, 2, 16},
    {"Dioses", {true, true, true, true, true, true, true, true, true, true}, 8, 3, 16},
};
inline constexpr int kMediumQuality = 1;

// Sets all thirteen values of a preset.
void ApplyQualityPreset(UserSettings& settings, int preset);
// Whether the settings hold exactly the preset's thirteen values.
bool MatchesQualityPreset(const UserSettings& settings, int preset);

// The quality preset "Media" that a first run starts with.
void ApplyMediumQuality(UserSettings& settings);

}  // namespace game
