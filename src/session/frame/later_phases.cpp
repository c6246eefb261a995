#include "session/frame/later_phases.h"

#include "app/window.h"
#include "session/session_state.h"

namespace game {

void HandDeathOver(SessionState& s) {
  if (!s.flags.dead) s.flags.deathHandled = false;
}

// The pause menu proper comes with play session II; until then Esc opens
// and closes a plain pause, in which the simulation stands still alone.
void RunMenusAndDeathScreen(SessionState& s) {
  PlatformWindow* window = s.platform.window;
  if (!s.pauseShown || !window) return;
  if (window->keyPressed[27]) {
    window->keyPressed[27] = 0;
    s.pauseShown = false;
  }
}

void RunChatAndServerDuties(SessionState&) {}
void RunPlayerActions(SessionState&) {}
void RunWorldEvents(SessionState&) {}
void RunProgressEvents(SessionState&) {}
void ExchangeLanTraffic(SessionState&) {}
void UpdateWeatherAndSky(SessionState&) {}

}  // namespace game
