#include "render/graphics_settings.h"

namespace game {

GraphicsQuality GraphicsQualityFromSettings(const UserSettings& s) {
  GraphicsQuality q;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&q);
  for (int i = 0; i < kGraphicsEffectCount; ++i) bytes[i] = s.graphicsEffects[i] ? 1 : 0;
  q.msaa = s.msaa;
  q.horizonKm = s.horizonKm;
  return q;
}

TerrainSettings TerrainSettingsFromUser(const UserSettings& s) {
  TerrainSettings t;
  t.viewDistance = s.viewDistance;
  t.caveCulling = s.caveCulling;
  t.lodFrom = s.lodFrom;
  t.lodFarFrom = s.lodFarFrom;
  t.farLife = s.graphicsEffects[9];
  t.plantDensity = s.plantDensity;
  t.plantDistance = s.plantDistance;
  t.plantLevel = s.plantLevel;
  return t;
}

}  // namespace game
