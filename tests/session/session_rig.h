#pragma once

// A play session without a screen: a window that was never opened, a
// device that only counts meshes, a fake clock, the generated world and
// scripted keys.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "../render/null_render_device.h"
#include "app/context.h"
#include "app/settings.h"
#include "app/window.h"
#include "creatures/motion_body.h"
#include "session/frame/frame_loop.h"
#include "session/session_state.h"
#include "world/section_mesh.h"

namespace game {

constexpr int64_t kFrameNs = 16666667;

class CountingDevice : public NullRenderDevice {
 public:
  uint64_t next = 1;
  std::set<uint64_t> live;
  uint32_t frames = 0;
  // Vertices of the meshes made so far whose corner is shaded (not 3).
  uint64_t shadedCorners = 0;
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    for (const TerrainVertex& v : mesh.vertices) shadedCorners += ((v.packedData >> 21) & 3u) != 3u;
    MeshHandle h{next++, 0, static_cast<uint32_t>(mesh.indices.size())};
    live.insert(h.id);
    return h;
  }
  void DestroyMesh(MeshHandle& h) override {
    live.erase(h.id);
    h = {};
  }
  void EndFrame() override { ++frames; }
  // Where each model of the last frame stood (the matrix's translation),
  // in the sun's shadow map and in the view.
  std::vector<Vector3> modelsAt, shadowsAt;
  bool inShadowPass = false;
  void BeginFrame(float, float, float) override {
    modelsAt.clear();
    shadowsAt.clear();
  }
  void BeginShadowPass(const float*, float) override {
    inShadowPass = true;
    ++shadowPasses;
  }
  void EndShadowPass() override { inShadowPass = false; }
  void DrawModel(MeshHandle, const float* m, uint32_t) override {
    (inShadowPass ? shadowsAt : modelsAt).push_back(Vector3{m[12], m[13], m[14]});
    shadowDraws += inShadowPass ? 1 : 0;
  }
  // The sun's shadow passes begun and the draws made inside them, and the
  // quality and render scale the device was last given.
  uint32_t shadowPasses = 0, shadowDraws = 0;
  GraphicsQuality quality;
  float renderScale = 1.0f;
  void DrawMesh(MeshHandle, const Vector3&, float) override { shadowDraws += inShadowPass ? 1 : 0; }
  void DrawMeshInstanced(MeshHandle, const float*, uint32_t, float) override { shadowDraws += inShadowPass ? 1 : 0; }
  void DrawSwarm(MeshHandle, const SwarmInstance*, uint32_t) override { shadowDraws += inShadowPass ? 1 : 0; }
  void SetQuality(const GraphicsQuality& q) override { quality = q; }
  void SetRenderScale(float scale) override { renderScale = scale; }
  // The point lights of the last frame.
  std::vector<PointLight> pointLights;
  void SetPointLights(const PointLight* lights, uint32_t count) override { pointLights.assign(lights, lights + count); }
};

struct SessionRig {
  SettingsFile settings;
  AppContext app;
  GameStart start;
  PlatformWindow window;
  CountingDevice device;
  int64_t now = 1000000000;
  std::unique_ptr<SessionState> state;
  std::vector<uint8_t> presses;  // keys pressed in the next frame

  explicit SessionRig(bool noSave = true) {
    settings.settings.viewDistance = 3;
    settings.settings.maxFps = 0;
    app.settings = &settings;
    app.noSave = noSave;
    window.open = true;
    state = std::make_unique<SessionState>(app, start);
    SessionPlatform& p = state->platform;
    p.window = &window;
    p.device = &device;
    p.nowNs = [this] { return now; };
    p.sleep = [this](double seconds) { now += static_cast<int64_t>(seconds * 1e9); };
    p.wallSeconds = [] { return int64_t{1700000000}; };
    p.pumpEvents = [this] {
      window.PumpEvents();
      for (uint8_t k : presses) window.keyPressed[k] = 1;
      presses.clear();
      return window.open;
    };
  }

  bool Frame(int64_t ns = kFrameNs) {
    now += ns;
    return RunFrame(*state);
  }
  const MotionBody& Body() const { return state->hero.body; }
  bool InsideSolid() const {
    const MotionBody& b = Body();
    return BoxCollidesWithBlocks(*state->world.world, b.width, b.height, b.position.x, b.position.y, b.position.z);
  }
};

}  // namespace game
