#include "session/run_game.h"

#include <chrono>
#include <ctime>

#include "app/shell.h"
#include "app/window.h"
#include "core/log.h"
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

}  // namespace

SessionEnd RunGame(AppContext& app, const GameStart& start) {
  SessionState state(app, start);
  state.platform = ShellPlatform(app);
  return RunSession(state);
}

SessionEnd RunSession(SessionState& s) {
  // A dedicated server needs the LAN host and the console's commands to be
  // reached and stopped at all; until they exist it would run a world no
  // one can join and that only a kill ends. The shell then says the world
  // could not be opened and waits for Enter.
  if (s.app.server) {
    Log("Partida: esta versión todavía no sabe servir una partida en la LAN");
    return SessionEnd::BackToMenus;
  }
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
