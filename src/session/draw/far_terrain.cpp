#include "session/draw/far_terrain.h"

#include <algorithm>

#include "app/settings.h"
#include "core/camera.h"
#include "render/device.h"
#include "session/session_state.h"

namespace game {

void StartFarTerrain(SessionState& s) {
  if (!s.world.world) return;
  s.world.farTerrain.Start(s.world.world->meshing.worker.pendingParams);
}

FarRing FarTerrainRing(int32_t viewDistance, uint8_t horizonKm) {
  if (horizonKm == 0) return {};
  FarRing ring;
  ring.inner = 32.0f * (static_cast<float>(viewDistance) - 0.5f);
  ring.outer = static_cast<float>(horizonKm) * 1000.0f + ring.inner;
  return ring;
}

void DrawFarTerrain(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  if (!s.world.world || !s.world.farTerrain.Running()) return;
  HorizonSystem& far = s.world.farTerrain;
  const uint8_t km = s.app.settings ? s.app.settings->settings.horizonKm : 0;
  const FarRing ring = FarTerrainRing(s.world.world->store.viewDistance, km);
  far.Update(s.hero.body.position, device, ring.inner, ring.outer);
  if (!device || km == 0 || far.Tiles().empty()) return;
  // The far camera looks the same way but reaches out to the horizon; its
  // near plane sits in the hole the loaded columns fill, which keeps the
  // depth precision for the distance.
  Camera farCamera = s.view.camera;
  farCamera.nearPlane = std::max(8.0f, far.HoleRadius() * 0.5f);
  farCamera.farPlane = ring.outer + 600.0f;
  float farViewProjection[16];
  Camera::ViewProjection(farViewProjection, farCamera, s.view.aspect);
  const Vector3 eye = s.view.camera.Position();
  device->SetCamera(farViewProjection, eye);
  far.Draw(device, farViewProjection, eye);
  device->ClearDepth();
  device->SetCamera(s.view.viewProjection, eye);
}

void StopFarTerrain(SessionState& s) {
  HorizonSystem& far = s.world.farTerrain;
  far.Update(s.hero.body.position, s.platform.device, 0.0f, 0.0f);
  far.Stop(s.platform.device);
}

}  // namespace game
