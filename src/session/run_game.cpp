#include "session/run_game.h"

#include <chrono>
#include <ctime>

#include "app/shell.h"
#include "core/log.h"
#include "persist/world_info.h"
#include "app/window.h"
#include "session/frame/frame_loop.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"

namespace game {

namespace {

int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SessionPlatform ShellPlatform(const AppContext& app) {
  SessionPlatform p;
  if (app.shell) {
    p.window = app.shell->window;
    p.device = app.shell->device;
    p.hud = &app.shell->ui;
    p.sky = &app.shell->backdropUi;
    p.glow = &app.shell->overlayUi;
    p.stars = &app.shell->stars;
  }
  p.nowNs = &SteadyNowNs;
  p.sleep = &SleepPrecise;
  p.wallSeconds = [] { return static_cast<int64_t>(std::time(nullptr)); };
  return p;
}

// Whether a dedicated server's world is there to be served: a server never
// makes a new world in place of a misspelt one, nor plays one whose
// description it cannot read.
bool ServedWorldReadable(const std::wstring& worldFolder) {
  WorldInfo info;
  std::string error;
  if (ReadWorldInfo(worldFolder, info, error) == LoadResult::Loaded) return true;
  if (!error.empty()) Log("Servidor: %s", error.c_str());
  return false;
}

}  // namespace

SessionEnd RunGame(AppContext& app, const GameStart& start) {
  SessionState state(app, start);
  state.platform = ShellPlatform(app);
  return RunSession(state);
}

SessionEnd RunSession(SessionState& s) {
  // The shell then says the world could not be opened and waits for Enter.
  if (s.app.server != nullptr && !ServedWorldReadable(s.start.worldPath)) return SessionEnd::BackToMenus;
  SetUpSession(s);
  if (!s.flags.loadCancelled) {
    PrepareFrameLoop(s);
    while (RunFrame(s)) {
    }
  } else {
    SkipFrameLoop(s);
  }
  return ShutDownSession(s);
}

}  // namespace game
