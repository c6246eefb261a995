/*
 * Ends the device's frame, sleeps for as long as the frame limiter asks and turns the timings into
 * the window title's figures. PresentAndPace leads: its two clock readings split the frame into
 * work, up to its entry, and wait, which covers the present, the sleep and the presence update.
 * The sums gather in FrameStatistics until a quarter of a second is full.
 */
#include "session/frame/frame_pacing.h"

#include <algorithm>
#include <cstdio>

#include "app/presence.h"
#include "app/settings.h"
#include "app/window.h"
#include "core/paths.h"
#include "core/translation.h"
#include "render/device.h"
#include "screens/menu_frame.h"
#include "session/frame/frame_measure.h"
#include "session/session_state.h"

namespace game {

namespace {

// The LAN session's status line while it is idle; the LAN game replaces it.
constexpr const char* kLanIdleStatus = "Sin conexion";

double MsBetween(int64_t fromNs, int64_t toNs) { return static_cast<double>(toNs - fromNs) / 1e6; }

}  // namespace

// Leaves the sums and maxima in place when it answers true; the caller must reset them, since the
// title still needs maxFrameMs.
bool AddFrameStatistics(FrameStatistics& st, double frameDt, double workMs, double waitMs) {
  st.frameCount += 1;
  st.workMsSum += workMs;
  st.waitMsSum += waitMs;
  st.workMsMax = std::max(st.workMsMax, workMs);
  st.waitMsMax = std::max(st.waitMsMax, waitMs);
  st.titleTimer += frameDt;
  st.maxFrameMs = std::max(st.maxFrameMs, frameDt * 1000.0);
  if (st.titleTimer < 0.25) return false;
  const double n = static_cast<double>(st.frameCount);
  // Three frames of 0.1 s give 3 / 0.3 = 10 frames per second and 100 ms per frame.
  st.shownFps = n / st.titleTimer;
  st.shownFrameMs = st.titleTimer / n * 1000.0;
  st.shownWorkMs = st.workMsSum / n;
  st.shownWaitMs = st.waitMsSum / n;
  st.shownWaitMsMax = st.waitMsMax;
  st.shownWorkMsMax = st.workMsMax;
  return true;
}

std::string SessionTitle(double fps, double maxFrameMs, const std::string& lanStatus, bool menuOpen) {
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "Glimmerholt | FPS: %.0f (máx %.0f ms) | RED: ", fps, maxFrameMs);
  return numbers + lanStatus + (menuOpen ? " | PAUSA" : "");
}

void PublishPresence(SessionState& s) {
  s.stats.presenceTimer -= s.time.frameDt;
  if (s.stats.presenceTimer > 0.0) return;
  PresenceInfo info;
  info.details = Tr("Explorando el mundo");
  const std::string level = "1";
  const std::string mode = Tr("Solo");
  const std::string_view args[3] = {"", level, mode};
  info.state = TranslateKey("{0} · Nivel {1} · {2}", args, 3);
  info.startTime = s.time.sessionStartTime;
  UpdateRichPresence(info);
  // Set, not added to, so time beyond the second is dropped.
  s.stats.presenceTimer = 1.0;
}

void PresentAndPace(SessionState& s) {
  const int64_t t1 = s.platform.nowNs();
  if (s.platform.device) s.platform.device->EndFrame();
  PlatformWindow* window = s.platform.window;
  const int32_t maxFps = s.app.settings ? s.app.settings->settings.maxFps : 60;
  const bool focused = window ? window->focused : true;
  FrameLimiter& limiter = TheFrameLimiter();
  limiter.frameLimit = maxFps;
  // A fresh reading, so the time EndFrame took is already in it.
  const int64_t waitNs = PaceFrameAt(limiter, focused, s.platform.nowNs());
  if (waitNs > 0 && s.platform.sleep) s.platform.sleep(static_cast<double>(waitNs) / 1e9);
  PublishPresence(s);
  const int64_t t2 = s.platform.nowNs();
  FrameStatistics& st = s.stats;
  if (AddFrameStatistics(st, s.time.frameDt, MsBetween(s.time.workStartNs, t1), MsBetween(t1, t2))) {
    const std::string lanStatus = s.events.lan != nullptr ? s.events.lan->StatusText() : kLanIdleStatus;
    st.lastTitle = SessionTitle(st.shownFps, st.maxFrameMs, lanStatus, s.flags.menuOpen);
    if (window) window->SetTitle(Utf8ToWide(Tr(st.lastTitle)));
    // Starts the next quarter second; the shown values stay until it closes.
    st.maxFrameMs = st.waitMsMax = st.waitMsSum = st.workMsMax = st.workMsSum = st.titleTimer = 0.0;
    st.frameCount = 0;
  }
  // Comes after the second reading, so writing the log counts as neither work nor wait.
  MeasureFrame(s);
}

double MsSince(const SessionState& s, int64_t startNs) {
  return static_cast<double>(s.platform.nowNs() - startNs) / 1e6;
}

}  // namespace game
