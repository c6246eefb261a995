#include "session/start/terrain_loading.h"

#include "app/window.h"
#include "render/device.h"
#include "screens/loading_screen.h"
#include "session/lan/lan_start.h"
#include "session/session_state.h"
#include "session/support/terrain_loading.h"

namespace game {

bool ShowLoadingFrame(SessionState& s, const char* title, const char* text, float progress) {
  LoadingScreen& loading = s.loadingScreen;
  if (loading.stopped) return false;
  if (loading.menu.shell) {
    // A loading screen shows no world: like the menus it draws at the
    // window's own resolution, not on the world's smaller canvas, which the
    // next frame of play takes up again.
    if (s.platform.device) s.platform.device->SetRenderScale(1.0f);
    return DrawLoadingScreen(loading, title, text, progress);
  }
  // Without a screen to draw on, Esc held still leaves the loading.
  PlatformWindow* window = s.platform.window;
  return !(window && window->keyDown[27]);
}

bool ShowTerrainLoading(SessionState& s, const Vector3& position, const char* title, float from, float to) {
  if (!s.platform.device) return ShowLoadingFrame(s, title, "", to);
  TerrainLoadingContext context;
  context.world = s.world.world.get();
  context.device = s.platform.device;
  context.drawFrame = [&s](const char* frameTitle, const std::string& detail, float progress) {
    return ShowLoadingFrame(s, frameTitle, detail.c_str(), progress);
  };
  context.now = [&s] { return static_cast<double>(s.platform.nowNs()) / 1e9; };
  context.tickLan = [&s](double dt) { TickLanWhileLoading(s, dt); };
  return ShowTerrainLoading(context, position, title, from, to);
}

}  // namespace game
