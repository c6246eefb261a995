#include "session/frame/key_actions.h"

#include <algorithm>

#include "app/settings.h"
#include "app/window.h"
#include "session/frame/session_save.h"
#include "session/pause/pause_menu.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr uint8_t kEscape = 27;
constexpr float kPitchLimit = 1.55f;

const SettingsKeys& Keys(const SessionState& s) {
  static const SettingsKeys defaults = DefaultSettingsKeys();
  return s.app.settings ? s.app.settings->settings.keys : defaults;
}

// Esc opens the pause menu.
void OpenPause(SessionState& s, PlatformWindow& window) {
  if (!s.flags.menuOpen && ConsumeKeyPress(window, kEscape)) OpenPauseMenu(s, window);
}

void Save(SessionState& s, PlatformWindow& window) {
  if (!ConsumeKeyPress(window, Keys(s)[keyslot::kSave])) return;
  if (s.flags.noSave) {
    s.statusText = "Esta sesión no guarda (arrancada con --no-save)";
    s.statusTimer = 3.0f;
    return;
  }
  SaveSession(s, "Partida guardada");
}

void CaptureAndLook(SessionState& s, PlatformWindow& window) {
  const bool captureMouse = s.app.settings ? s.app.settings->settings.captureMouse : true;
  window.wantCapture = captureMouse && !s.flags.menuOpen && !s.flags.dead;
  window.SetMouseCaptured();
  window.uiScaleFactor = 1.0f;
  float dx = window.mouseDeltaX, dy = window.mouseDeltaY;
  window.mouseDeltaX = window.mouseDeltaY = 0.0f;
  if (window.inputTaken) dx = dy = 0.0f;
  if (s.flags.menuOpen) return;
  if (window.captured || (window.rightDown && !window.inputTaken)) {
    Camera& camera = s.view.camera;
    camera.yaw += dx * s.input.lookSensitivity;
    camera.pitch = std::clamp(camera.pitch + dy * s.input.lookSensitivity, -kPitchLimit, kPitchLimit);
  }
}

void ReadMovementIntent(SessionState& s, const PlatformWindow& window) {
  const SettingsKeys& keys = Keys(s);
  auto held = [&](int slot) { return KeyHeld(window, keys[slot]) ? 1.0f : 0.0f; };
  PlayerInput& in = s.input;
  if (s.flags.menuOpen) {
    in.moveForward = in.moveStrafe = 0.0f;
    in.jumpHeld = in.sprintHeld = false;
    return;
  }
  in.moveForward = held(keyslot::kForward) - held(keyslot::kBack);
  in.moveStrafe = held(keyslot::kRight) - held(keyslot::kLeft);
  in.jumpHeld = held(keyslot::kJump) != 0.0f;
  in.sprintHeld = held(keyslot::kSprint) != 0.0f && !s.vitals.exhausted && s.vitals.stamina > 0.0f;
}

}  // namespace

bool ConsumeKeyPress(PlatformWindow& window, uint8_t key) {
  if (key == 0 || window.inputTaken || window.keysTaken || !window.keyPressed[key]) return false;
  window.keyPressed[key] = 0;
  return true;
}

bool KeyHeld(const PlatformWindow& window, uint8_t key) { return key != 0 && !window.keysTaken && window.keyDown[key]; }

void RunKeyActions(SessionState& s) {
  PlatformWindow* window = s.platform.window;
  if (!window) return;
  OpenPause(s, *window);
  Save(s, *window);
  if (ConsumeKeyPress(*window, Keys(s)[keyslot::kToggleView])) s.view.thirdPerson = !s.view.thirdPerson;
  CaptureAndLook(s, *window);
  ReadMovementIntent(s, *window);
}

}  // namespace game
