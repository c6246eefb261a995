// Feeds one world generation file to the settings loader. Each bad key costs
// a message and keeps its field, so the settings must stay inside the ranges
// the terrain generator divides and multiplies by.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader_input.h"
#include "worldgen/gen_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  game::GenerationSettings settings;
  std::vector<std::string> problems;
  const std::string_view text = fuzz_input::AsText(bytes, size);
  game::LoadWorldGenSettingsText(settings, text, problems);
  fuzz_input::CheckProblems(problems, 0, text);
  if (settings.shape > game::kShapeFlat) std::abort();
  const float values[] = {settings.edgeKm,    settings.islandKm,         settings.zoneDistance, settings.reliefScale,
                          settings.biomeSize, settings.temperatureShift, settings.humidityShift};
  for (float v : values)
    if (!std::isfinite(v)) std::abort();
  if (!(settings.zoneDistance > 0.0f) || !(settings.biomeSize > 0.0f) || !(settings.edgeKm > 0.0f)) std::abort();
  if (settings.flatHeight < 0 || settings.flatHeight > 255) std::abort();
  return 0;
}
