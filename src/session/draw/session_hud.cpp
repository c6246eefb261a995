#include <cmath>

#include "app/settings.h"
#include "app/ui/batch.h"
#include "app/window.h"
#include "core/vector_math.h"
#include "session/draw/hud.h"
#include "session/draw/render_frame.h"
#include "session/session_state.h"
#include "world/world.h"

namespace game {

namespace {

void FillPerformance(const SessionState& s, PerformanceView& p) {
  const FrameStatistics& st = s.stats;
  p.fps = static_cast<float>(st.shownFps);
  p.frameMs = static_cast<float>(st.shownFrameMs);
  p.workMs = static_cast<float>(st.shownWorkMs);
  p.workMsMax = static_cast<float>(st.shownWorkMsMax);
  p.waitMs = static_cast<float>(st.shownWaitMs);
  p.waitMsMax = static_cast<float>(st.shownWaitMsMax);
  if (s.world.world) p.viewDistance = s.world.world->store.viewDistance;
  p.position = s.hero.body.position;
  p.timeOfDay = s.clock.hours;
  p.clockStopped = s.clock.stopped;
}

}  // namespace

void DrawSessionHud(SessionState& s, UiBatch& batch) {
  const PlatformWindow& window = *s.platform.window;
  SessionHud& h = s.hud;
  HudFrame frame;
  BeginHudFrame(frame, batch, window, s.inventory, 0);
  frame.sessionSeconds = s.time.sessionSeconds;
  frame.frameDt = s.time.frameDtF;
  const UserSettings* settings = s.app.settings ? &s.app.settings->settings : nullptr;
  const SettingsKeys* keys = settings ? &settings->keys : nullptr;
  const bool devMode = settings && settings->devMode;

  HudHeaderView& header = h.header;
  header.keys = keys;
  header.devMode = devMode;
  if (devMode) FillPerformance(s, header.performance);
  header.heroPosition = s.hero.body.position;
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, 0.0f);
  header.lookX = look.x;
  header.lookZ = look.z;
  header.problems = &s.problems;

  HudStatusView& status = h.status;
  status.inventory = &s.inventory;
  status.vitals = &s.vitals;
  status.headUnderWater = s.view.eyeUnderWater;

  KeyHintsView& hints = h.hints;
  hints.keys = keys;
  hints.devMode = devMode;
  hints.seated = s.hero.seated;

  HudViews views;
  views.header = &header;
  views.status = &status;
  views.hints = keys ? &hints : nullptr;
  DrawHud(frame, views);
}

}  // namespace game
