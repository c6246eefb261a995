/*
 * The screenshot key and the fault report share one stored request, which TakeRequestedScreenshot
 * completes later in the frame. It has to be called on both sides of the interface flush, since
 * withHud decides which of the two calls acts.
 */
#include "session/pause/captures.h"

#include "app/shell.h"
#include "app/window.h"
#include "core/fault_report.h"
#include "player/hero.h"
#include "render/device.h"
#include "session/frame/key_actions.h"
#include "session/frame/session_save.h"
#include "session/session_state.h"
#include "world/world.h"
#include "app/keymap.h"

namespace game {

namespace {

// The device's frame and the folder the screenshots folder sits beside.
void PrepareRequest(SessionState& s) {
  // Filled in again before each use, so the lambda holds the current device pointer; with no
  // device it reports a failed read.
  ScreenshotRequest& r = s.captures.request;
  if (s.app.shell) r.modsFolder = s.app.shell->modsFolder;
  IRenderDevice* device = s.platform.device;
  r.readFrame = [device](std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height) {
    return device != nullptr && device->ReadPixels(pixels, width, height);
  };
}

}  // namespace

void ReadScreenshotKey(SessionState& s) {
  PlatformWindow* window = s.platform.window;
  if (!window || s.screens.optionsOpen) return;  // the options may be waiting for a key to bind
  if (!ConsumeBoundKey(s, *window, KeyActionIndex("screenshot"))) return;
  s.captures.request.requested = true;
  // Shift counts only while no screen has taken the input, so a picture asked for over one is
  // taken before the flush.
  s.captures.withHud = !window->inputTaken && window->keyDown[kKeyShift] != 0;
}

void FileFaultReportWhenAsked(SessionState& s) {
  if (!s.screens.faultReportRequested) return;
  // Cleared before the work starts, so one request files one report.
  s.screens.faultReportRequested = false;
  FaultReportInput in;
  in.savingOn = !s.flags.noSave;
  in.saveGame = [&s](const char* reason) { SaveSession(s, reason); };
  in.baseFolder = s.app.shell ? s.app.shell->baseFolder : std::wstring();
  in.worldFolder = s.world.folder;
  in.heroName = s.heroName;
  // The hero's file under the name its loader gives it, never the raw name.
  if (!s.charactersFolder.empty()) in.heroFile = HeroFilePath(s.charactersFolder, s.heroName);
  in.heroLevel = s.experience.level;
  // The seed of the loaded world comes first; the one in the world's info serves when none is
  // loaded.
  in.seed = s.world.world ? s.world.world->seed : s.world.info.seed;
  const Vector3& p = s.hero.body.position;
  in.x = p.x, in.y = p.y, in.z = p.z;
  PrepareRequest(s);
  WriteFaultReport(in, s.captures.request);
}

void TakeRequestedScreenshot(SessionState& s, bool interfaceFlushed) {
  ScreenshotRequest& r = s.captures.request;
  // With withHud set, the call before the flush returns here and the one after it takes the
  // picture; without it, the reverse.
  if (!r.requested || interfaceFlushed != s.captures.withHud) return;
  PrepareRequest(s);
  ReportFromPause(r);
  s.statusText = r.status;
  s.statusTimer = r.statusTime;
}

}  // namespace game
