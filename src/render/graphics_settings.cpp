#include "render/graphics_settings.h"

#include <algorithm>

#include "render/terrain_detail.h"

namespace game {

GraphicsQuality GraphicsQualityFromSettings(const UserSettings& s) {
  GraphicsQuality q;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&q);
  for (int i = 0; i < kGraphicsEffectCount; ++i) bytes[i] = s.graphicsEffects[i] ? 1 : 0;
  q.msaa = s.msaa;
  q.horizonKm = s.horizonKm;
  return q;
}

namespace {

// The lowest preset's picture, at whatever view distance the player then
// chose: a player who picks "Baja" and moves the view to 6 still wants the
// light land and plants.
bool LowestPresetPicture(const UserSettings& s) {
  const QualityPreset& p = kQualityPresets[0];
  return s.graphicsEffects == p.effects && s.msaa == p.msaa && s.horizonKm == p.horizonKm;
}

}  // namespace

float SceneRenderScale(const UserSettings& s) {
  return LowestPresetPicture(s) ? std::min(s.renderScale, kLowestPresetRenderScale) : s.renderScale;
}

bool LandCornerShading(const UserSettings& s) { return s.meshAO && !LowestPresetPicture(s); }

TerrainSettings TerrainSettingsFromUser(const UserSettings& s) {
  TerrainSettings t;
  t.viewDistance = s.viewDistance;
  t.caveCulling = s.caveCulling;
  t.farLife = s.graphicsEffects[9];
  t.plantDensity = s.plantDensity;
  t.plantDistance = s.plantDistance;
  t.plantLevel = s.plantLevel;
  // -1 leaves the choice to the game; 0 and above are the player's own.
  const AutomaticTerrainDetail automatic = ChooseTerrainDetail(s.viewDistance, LowestPresetPicture(s));
  t.lodFrom = s.lodFrom < 0 ? automatic.lodFrom : s.lodFrom;
  t.lodFarFrom = s.lodFarFrom < 0 ? automatic.lodFarFrom : s.lodFarFrom;
  if (s.plantLevel < 0 && s.plantDensity < 0.0f) {
    t.plantDensity = automatic.plantDensity;
    if (s.plantDistance < 0.0f) t.plantDistance = automatic.plantDistance;
  }
  return t;
}

}  // namespace game
