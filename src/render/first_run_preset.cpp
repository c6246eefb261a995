/*
 * Matches the driver's renderer name against known software rasterizers and, on a hit, lowers,
 * saves and applies the settings; the name is empty until the device is initialised, so that must
 * come first.
 */
#include "render/first_run_preset.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/settings.h"
#include "core/log.h"
#include "render/device.h"
#include "render/graphics_settings.h"

namespace game {

namespace {

// Lower-case names that software GL drivers put in GL_RENDERER.
constexpr std::string_view kSoftwareRendererNames[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                       "gdi generic"};

constexpr int kLowQualityPreset = 0;

}  // namespace

bool IsSoftwareRenderer(std::string_view renderer) {
  std::string lower(renderer);
  // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
  // char may hold.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A substring is enough, so "llvmpipe (256 bits)" matches; an empty name matches nothing and
  // counts as a graphics card.
  return std::any_of(std::begin(kSoftwareRendererNames), std::end(kSoftwareRendererNames),
                     [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

std::string LowerFirstRunPresetForSoftware(SettingsFile& file, IRenderDevice& device) {
  const std::string renderer = device.RendererName();
  if (!IsSoftwareRenderer(renderer)) {
    Log("Primer arranque: %s -> preset %s", renderer.empty() ? "tarjeta desconocida" : renderer.c_str(), "Media");
    return {};
  }
  ApplyQualityPreset(file.settings, kLowQualityPreset);
  // Must follow the preset, whose own view distance would otherwise replace this one.
  file.settings.viewDistance = kSoftwareRendererViewDistance;
  std::string error;
  // A failed save is only logged; this session still gets the lower quality and the notice.
  if (!SaveUserSettings(file, error)) Log("No se pudieron guardar las opciones: %s", error.c_str());
  device.SetQuality(GraphicsQualityFromSettings(file.settings));
  Log("Primer arranque: %s -> preset %s", renderer.c_str(),
      std::string(kQualityPresets[kLowQualityPreset].name).c_str());
  return kSoftwareRendererNotice;
}

}  // namespace game
