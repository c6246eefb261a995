#include "session/start/shutdown.h"

#include "app/window.h"
#include "core/log.h"
#include "render/device.h"
#include "session/actions/peer_stall.h"
#include "session/draw/far_terrain.h"
#include "session/frame/server_duties.h"
#include "session/frame/session_save.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/support/problem_log.h"
#include "session/support/save_game.h"

namespace game {

namespace {

void ReleasePointer(SessionState& s) {
  if (!s.platform.window) return;
  s.platform.window->wantCapture = false;
  s.platform.window->SetMouseCaptured();
}

}  // namespace

void SkipFrameLoop(SessionState& s) {
  ReleasePointer(s);
  s.flags.quitRequested = false;
  s.flags.restartRequested = false;
  s.flags.leaveRequested = true;
}

SessionEnd SessionResult(const SessionState& s) {
  if (s.flags.windowClosed) return SessionEnd::Quit;
  if (s.loadingScreen.stopped) return SessionEnd::Quit;
  if (s.flags.restartRequested) return SessionEnd::RunAgain;
  if (s.flags.quitRequested) return SessionEnd::Quit;
  return SessionEnd::BackToMenus;
}

SessionEnd ShutDownSession(SessionState& s) {
  ReleasePointer(s);          // 1
  FinishSculpting(s);         // an open forge writes its voxels into the weapon first
  SettlePeerStalls(s, true);  // purchases still unanswered are paid back before the save
  // 2, unless the window's close saved already or the player chose to close
  // without a save.
  if (!s.flags.loadCancelled && !s.screens.closingSaveDone) SaveSession(s, kSaveReasonPlayer);
  LogNewProblems(s);
  // A save that failed is still said on the menu the player goes back to.
  if (!s.saving.failure.empty()) s.app.notice = s.saving.failure;
  LeaveLanAndReleaseSystems(s);  // 3 to 6
  ReleaseSessionMeshes(s);
  World* world = s.world.world.get();
  if (world && s.platform.device) world->ReleaseMeshes(s.platform.device);  // 6, the terrain last
  // The render scale is the play's: the menus draw at full resolution.
  if (s.platform.device) s.platform.device->SetRenderScale(1.0f);
  const SessionEnd result = SessionResult(s);  // 7
  StopFarTerrain(s);                           // 8
  s.world.world.reset();                       // stops and joins the column workers before the world's data goes
  // Where the hero was saved, which for the server's own hero is not where
  // its body waits, high above.
  const Vector3 p = HeroPlaceToSave(s);
  Log("Partida: fin de la sesión en el mundo «%s», en (%.1f, %.1f, %.1f)", s.world.info.name.c_str(),
      static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
  return result;
}

}  // namespace game
