#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The world-shaping knobs of world/generation.json, read once per process.
struct GenerationSettings {
  uint8_t shape = 0;  // 0 normal, 1 island, 2 flat
  float edgeKm = 62.0f;
  float islandKm = 1.5f;
  int32_t flatHeight = 70;
  float zoneDistance = 1.0f;
  float reliefScale = 1.0f;
  float biomeSize = 1.0f;
  float temperatureShift = 0.0f;
  float humidityShift = 0.0f;
  bool caves = true;
  bool villages = true;
  bool cities = true;
  bool roads = true;
  bool structures = true;
  bool dungeons = true;

  // The process-wide settings; the first call loads the file, every later
  // call (from any thread) returns the same record.
  static const GenerationSettings* Get();
  // Messages of the load, for the start-up problem list.
  static const std::vector<std::string>& Problems();

  static bool IsDefault(const GenerationSettings& settings);
};

enum : uint8_t { kShapeNormal = 0, kShapeIsland = 1, kShapeFlat = 2 };

// Reads world/generation.json from its text into the settings; each bad key
// appends one message and leaves its field as it was.
void LoadWorldGenSettingsText(GenerationSettings& settings, std::string_view text, std::vector<std::string>& problems);

// Reads the file at a wide path; a missing file leaves the settings alone.
void LoadWorldGenSettings(GenerationSettings& settings, const std::wstring& widePath,
                          std::vector<std::string>& problems);

}  // namespace game
