#include "session/frame/play_settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/device.h"
#include "render/graphics_settings.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "world/section_mesh.h"

namespace game {

namespace {

// Light off or on changes every section's light, the corners' shade every
// face: relight and remesh all of them at once.
void RemeshEverything(SessionState& s) {
  World& world = *s.world.world;
  std::vector<SectionRef> all;
  all.reserve(world.store.columns.size() * kSectionsPerColumn);
  for (const auto& [key, column] : world.store.columns)
    for (uint32_t section = 0; section < kSectionsPerColumn; ++section) all.push_back(SectionRef{key, section});
  if (s.platform.device) world.RemeshSections(all, s.platform.device);
}

}  // namespace

void ApplyWorldSettings(SessionState& s, const UserSettings& settings) {
  World& world = *s.world.world;
  TerrainSettings terrain = TerrainSettingsFromUser(settings);
  // Nobody sees the dedicated server's far land: its jobs build no coarse
  // meshes.
  if (!DrawsFrames(s)) terrain.lodFrom = terrain.lodFarFrom = 0;
  // Which coarse meshes the jobs build: when that changes, the sections
  // already meshed are meshed again so the far land gets (or drops) them.
  auto coarseLevels = [&world] { return (world.meshing.lodFrom > 0) + (world.meshing.lodFarFrom > 0) * 2; };
  const int coarseBefore = coarseLevels();
  ApplyTerrainSettings(world, s.world.terrainPass, terrain);
  s.world.appliedTerrain = terrain;
  // The corners' shade is in the meshes too: a change remeshes them all.
  const bool cornerShading = LandCornerShading(settings);
  const bool shadingChanged = cornerShading != MeshAmbientOcclusion();
  SetMeshAmbientOcclusion(cornerShading);
  const uint8_t light = settings.graphicsEffects[2] ? 1 : 0;
  // The plant models are meshed with the same switch, at their next draw.
  if (shadingChanged) world.meshing.plantMeshesBuilt = 0;
  if (light != world.lighting.enabled || coarseLevels() != coarseBefore || shadingChanged) {
    world.lighting.enabled = light;
    RemeshEverything(s);
  }
}

void ApplyPlaySettings(SessionState& s) {
  if (!s.app.settings || !s.world.world) return;
  const UserSettings& settings = s.app.settings->settings;
  s.view.camera.fov = static_cast<float>(settings.fov) * 3.14159274f / 180.0f;
  s.input.lookSensitivity = settings.mouseSensitivity * 0.0025f;
  ApplyWorldSettings(s, settings);
  IRenderDevice* device = s.platform.device;
  if (!device) return;
  device->SetRenderScale(SceneRenderScale(settings));
  device->SetMinimalShading(settings.minimalShading);
  device->SetWaterProbe(static_cast<uint32_t>(std::max(settings.waterDebug, 0)));
  const GraphicsQuality quality = GraphicsQualityFromSettings(settings);
  if (std::memcmp(&quality, &s.world.appliedGraphics, sizeof quality) != 0) {
    device->SetQuality(quality);
    s.world.appliedGraphics = quality;
  }
  s.world.appliedFarLife = quality.farLife != 0;
}

}  // namespace game
