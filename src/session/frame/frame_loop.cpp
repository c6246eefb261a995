#include "session/lan/lan_frame.h"
#include "session/frame/frame_loop.h"

#include <algorithm>

#include "app/window.h"
#include "session/actions/hand_actions.h"
#include "session/actions/right_press.h"
#include "session/combat/progress.h"
#include "session/draw/camera_placement.h"
#include "session/draw/frame_sky.h"
#include "session/draw/labels.h"
#include "session/draw/render_frame.h"
#include "session/events/chat_events.h"
#include "session/frame/frame_pacing.h"
#include "session/frame/key_actions.h"
#include "session/frame/server_duties.h"
#include "session/frame/world_upkeep.h"
#include "session/pastimes/crops.h"
#include "session/pastimes/fishing_frame.h"
#include "session/pause/death_screen.h"
#include "session/pause/captures.h"
#include "session/pause/close_dialog.h"
#include "session/pause/modal_screens.h"
#include "session/pause/screen_overlays.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/world/debris_step.h"
#include "session/world/dungeon_runtime.h"
#include "session/world/fixed_step.h"
#include "session/world/hazards.h"
#include "session/world/streaming.h"
#include "session/vehicles/vehicle_step.h"
#include "session/world/uniques_step.h"
#include "session/world/vitals_hero.h"
#include "session/world/weather_step.h"
#include "session/world/world_clock.h"

namespace game {

namespace {

// 1. The window's events; false ends the loop with the window closed (and
// the game saved for it, or the player's leave to close without a save).
bool PumpWindowEvents(SessionState& s) {
  PlatformWindow* window = s.platform.window;
  const bool open = s.platform.pumpEvents ? s.platform.pumpEvents() : (window && window->PumpEvents());
  if (open) return true;
  if (KeepWindowForFailedSave(s)) return true;  // the save for the close failed: the player is asked
  s.flags.windowClosed = true;
  return false;
}

// 3. The frame's time, and the start of its work for the statistics. The
// keys are free again before anyone reads them: what a screen or a text box
// took holds for the rest of its own frame only, never into the next one,
// where the screen on top must find them.
void MeasureFrameTime(SessionState& s) {
  const int64_t now = s.platform.nowNs();
  s.time.frameDt = CappedFrameDt(now - s.time.frameStartNs);
  s.time.frameStartNs = now;
  s.time.workStartNs = s.platform.nowNs();
  if (PlatformWindow* window = s.platform.window) window->inputTaken = window->keysTaken = false;
}

// 9. The hero's actions: fishing, the hand (attacks, breaking, use and
// placement), food effects and crop growth.
void RunPlayerActions(SessionState& s) {
  KeepHeroGearCurrent(s);  // a slot the keys chose this frame arms this frame's blow
  RunRightPress(s);        // the rail lever, the water bucket and food close the input phase
  RunFishing(s);
  RunHandActions(s);
  RunFoodAndCrops(s);
}

// 5. Time bookkeeping.
void KeepTime(SessionState& s) {
  s.time.sessionSeconds += s.time.frameDt;
  s.time.stepAccumulator += s.time.simDt;
  s.time.cloudDrift += 1.6f * s.time.frameDtF;
}

// 11. The fixed steps of movement and simulation.
void StepSimulation(SessionState& s) {
  const int64_t start = s.platform.nowNs();
  KeepHeroGearCurrent(s);  // what came into the hand or onto the body since the last frame
  if (s.time.stepAccumulator >= kFixedStep) PrepareSteps(s);
  s.time.stepsThisFrame = RunFixedSteps(s.time.stepAccumulator, [&s] { RunOneStep(s); });
  s.stats.stepsMs = MsSince(s, start);
}

// 13. The world around the players and the frame's view.
void PlaceWorldAndView(SessionState& s) {
  ExchangeLanTraffic(s);
  PlaceCamera(s);
  const int64_t start = s.platform.nowNs();
  StreamWorld(s);
  s.stats.streamingMs = MsSince(s, start);
  BuildFrameView(s);
  UpdateWeatherAndSky(s);
  ComputeFrameSky(s);
}

// 18. The end of the frame.
bool EndFrame(SessionState& s) {
  if (s.flags.leaveRequested) return false;
  s.flags.menuOpenLastFrame = s.flags.menuOpen;
  return true;
}

}  // namespace

void RunWorldEvents(SessionState& s) {
  RunDungeons(s);
  RunTraps(s);
  RunIncursions(s);
  PlaceAskedBlock(s);
  AdvanceFallingThings(s);
  RunVehicleStep(s);
}

double CappedFrameDt(int64_t elapsedNs) { return std::min(kMaxFrameDt, static_cast<double>(elapsedNs) / 1e9); }

uint32_t RunFixedSteps(double& accumulator, const std::function<void()>& step) {
  uint32_t steps = 0;
  while (accumulator >= kFixedStep && steps < kMaxStepsPerFrame) {
    step();
    accumulator -= kFixedStep;
    ++steps;
  }
  if (steps == kMaxStepsPerFrame && accumulator >= kFixedStep) accumulator = 0.0;
  return steps;
}

void PrepareFrameLoop(SessionState& s) {
  s.flags.leaveRequested = s.flags.quitRequested = s.flags.restartRequested = false;
  s.flags.menuOpen = s.flags.menuOpenLastFrame = s.flags.paused = false;
  s.time = FrameTimes{};
  s.stats = FrameStatistics{};
  s.world.autosaveTimer = 0.0;
  s.view.camera.yaw = s.saving.player.yaw;  // where a saved hero last looked; else ahead and a little down
  s.view.camera.pitch = s.saving.player.pitch;
  s.time.sessionStartTime = s.platform.wallSeconds ? s.platform.wallSeconds() : 0;
  s.time.frameStartNs = s.platform.nowNs();
  PrepareHandActions(s);
}

bool RunFrame(SessionState& s) {
  if (!PumpWindowEvents(s)) return false;  // 1
  HandDeathOver(s);                        // 2
  MeasureFrameTime(s);                     // 3
  ReadScreenshotKey(s);
  RunMenusAndDeathScreen(s);  // 4
  FileFaultReportWhenAsked(s);
  KeepTime(s);             // 5
  RunChatAndLanEvents(s);  // 6
  TickWorldClock(s);
  RunServerDuties(s);
  KeepWorldUp(s);        // 7
  RunKeyActions(s);      // 8
  RunPlayerActions(s);   // 9
  RunWorldEvents(s);     // 10
  StepSimulation(s);     // 11
  RunProgress(s);        // 12
  PlaceWorldAndView(s);  // 13
  if (DrawsFrames(s)) {
    RenderWorld(s);  // 14
    DrawHud(s);
    DrawOverlays(s);  // 15
    TakeRequestedScreenshot(s, false);
    FlushInterface(s);  // 16
    TakeRequestedScreenshot(s, true);
  } else {
    TakeAnimationStep(s);  // the timers the drawing would have run down
    AgeDamageNumbers(s.combat.damageNumbers, s.time.frameDtF);
  }
  PresentAndPace(s);   // 17
  return EndFrame(s);  // 18
}

}  // namespace game
