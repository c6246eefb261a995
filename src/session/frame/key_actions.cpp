#include "session/frame/key_actions.h"

#include <algorithm>
#include <cmath>

#include "app/key_bindings.h"
#include "app/settings.h"
#include "app/window.h"
#include "content/items/item_content.h"
#include "player/inventory.h"
#include "session/actions/horde_keys.h"
#include "session/actions/inventory_panel.h"
#include "session/frame/session_save.h"
#include "session/events/lan_leave.h"
#include "session/pause/pause_menu.h"
#include "session/session_state.h"
#include "world/world.h"

namespace game {

namespace {

constexpr uint8_t kEscape = 27;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kCtrl = 17;
constexpr uint8_t kPadPlus = 107;
constexpr uint8_t kPadMinus = 109;
constexpr float kPitchLimit = 1.55f;

// The hotbar wheel's unspent movement outlives the session: a half notch
// left at the end of one session counts in the next.
float hotbarWheelRest = 0.0f;

const SettingsKeys& Keys(const SessionState& s) {
  static const SettingsKeys defaults = DefaultSettingsKeys();
  return s.app.settings ? s.app.settings->settings.keys : defaults;
}

bool Pressed(const SessionState& s, PlatformWindow& window, int slot) { return ConsumeKeyPress(window, Keys(s)[slot]); }

bool InventoryOpen(const SessionState& s) { return s.inventoryScreen.open; }

// Esc closes one thing per press, the innermost first; with nothing open it
// opens the pause menu.
void HandleEscape(SessionState& s, PlatformWindow& window) {
  if (s.flags.menuOpen || !ConsumeKeyPress(window, kEscape)) return;
  if (s.panels.map.open) {
    s.panels.map.open = false;
  } else if (InventoryOpen(s)) {
    CloseInventory(s);
  } else {
    OpenPauseMenu(s, window);
  }
}

void ReloadModsNotice(SessionState& s, PlatformWindow& window) {
  const uint8_t key = Keys(s)[keyslot::kReloadMods];
  if (!ConsumeKeyPress(window, key)) return;
  s.statusText = "Recargar mods (" + KeyLabel(key) + ") aún no está hecho: llega con el hito de mods";
  s.statusTimer = 4.0f;
}

void Save(SessionState& s, PlatformWindow& window) {
  if (!Pressed(s, window, keyslot::kSave)) return;
  if (s.flags.noSave) {
    s.statusText = "Esta sesión no guarda (arrancada con --no-save)";
    s.statusTimer = 3.0f;
    return;
  }
  SaveSession(s, "Partida guardada");
}

float HudMouseX(const PlatformWindow& window) { return static_cast<float>(window.mouseX) * HudUnitsPerPixel(window); }
float HudMouseY(const PlatformWindow& window) { return static_cast<float>(window.mouseY) * HudUnitsPerPixel(window); }

// The map key, and while the map is open its drag, centring and keypad
// zoom (the wheel comes later with the other wheel uses).
void MapKeys(SessionState& s, PlatformWindow& window) {
  WorldMapState& map = s.panels.map;
  const Vector3& hero = s.hero.body.position;
  if (Pressed(s, window, keyslot::kMap) && !InventoryOpen(s) && !s.flags.menuOpen) ToggleWorldMap(map, hero.x, hero.z);
  if (!map.open) return;
  WorldMapInput in;
  in.centre = ConsumeKeyPress(window, kSpace);
  in.zoomIn = ConsumeKeyPress(window, kPadPlus) ? 1u : 0u;
  in.zoomOut = ConsumeKeyPress(window, kPadMinus) ? 1u : 0u;
  in.leftDown = window.leftDown && !window.inputTaken;
  in.mouseX = HudMouseX(window);
  in.mouseY = HudMouseY(window);
  UpdateWorldMap(map, in, hero.x, hero.z);
}

void InventoryKey(SessionState& s, PlatformWindow& window) {
  if (!Pressed(s, window, keyslot::kInventory) || s.panels.map.open) return;
  if (InventoryOpen(s))
    CloseInventory(s);
  else
    s.inventoryScreen.open = true;
}

void CaptureAndLook(SessionState& s, PlatformWindow& window) {
  const bool captureMouse = s.app.settings ? s.app.settings->settings.captureMouse : true;
  window.wantCapture = captureMouse && !s.flags.menuOpen && !s.panels.uiOpen && !s.flags.dead;
  window.SetMouseCaptured();
  window.uiScaleFactor = 1.0f;
  float dx = window.mouseDeltaX, dy = window.mouseDeltaY;
  window.mouseDeltaX = window.mouseDeltaY = 0.0f;
  if (window.inputTaken) dx = dy = 0.0f;
  if (s.flags.menuOpen || s.panels.uiOpen) return;
  if (window.captured || (window.rightDown && !window.inputTaken)) {
    Camera& camera = s.view.camera;
    camera.yaw += dx * s.input.lookSensitivity;
    camera.pitch = std::clamp(camera.pitch + dy * s.input.lookSensitivity, -kPitchLimit, kPitchLimit);
  }
}

// The wheel goes to the first of: the map's zoom, the recipe list under the
// pointer, then the camera distance or the hotbar.
void Wheel(SessionState& s, PlatformWindow& window) {
  const float w = window.wheel;
  window.wheel = 0.0f;
  if (window.inputTaken || w == 0.0f) return;
  if (s.panels.map.open) {
    s.panels.map.scale = std::clamp(s.panels.map.scale * (w > 0.0f ? 1.25f : 0.8f), 0.5f, 12.0f);
    return;
  }
  if (InventoryOpen(s) && ScrollInventoryPanels(s, w)) return;
  const bool wheelHotbar = s.app.settings ? s.app.settings->settings.wheelHotbar : true;
  const bool ctrl = window.keyDown[kCtrl] != 0;
  if (!wheelHotbar || ctrl) {
    s.view.cameraDistance = std::clamp(s.view.cameraDistance - 1.5f * w, 0.0f, 25.0f);
    s.view.thirdPerson = s.view.cameraDistance > 0.2f;
    return;
  }
  if (s.panels.uiOpen || s.flags.dead) return;
  hotbarWheelRest -= w;
  const int32_t n = static_cast<int32_t>(std::trunc(hotbarWheelRest));
  if (n == 0) return;
  hotbarWheelRest -= static_cast<float>(n);
  const int32_t slot = static_cast<int32_t>(s.inventory.selectedSlot);
  s.inventory.selectedSlot = static_cast<uint32_t>(((slot + n) % 9 + 9) % 9);
}

void ViewDistanceKeys(SessionState& s, PlatformWindow& window) {
  int32_t delta = 0;
  if (Pressed(s, window, keyslot::kViewFarther)) delta = 1;
  if (Pressed(s, window, keyslot::kViewNearer)) delta = -1;
  if (delta == 0 || !s.world.world) return;
  ColumnStore& store = s.world.world->store;
  const int32_t view = std::clamp(store.viewDistance + delta, 2, 16);
  if (view != store.viewDistance) {
    store.viewDistance = view;
    store.playerColumnX = store.playerColumnZ = kNoPlayerColumn;
  }
  if (s.app.settings != nullptr) {
    s.app.settings->settings.viewDistance = view;
    std::string error;
    if (!SaveUserSettings(*s.app.settings, error)) {
      s.statusText = "No se pudieron guardar las opciones: " + error;
      s.statusTimer = 6.0f;
    }
  }
  s.hud.header.viewDistanceTimer = 2.5f - s.time.frameDtF;
}

// The disconnect key opens the dialog that closes or leaves the LAN game.
void DisconnectKey(SessionState& s, PlatformWindow& window) {
  if (LanRoleOf(s.events.lan) == LanRole::None || s.events.lanLeaveDialogOpen) return;
  if (Pressed(s, window, keyslot::kDisconnect)) OpenLanLeaveDialog(s, window);
}

// The hotbar keys; of several pressed in one frame the highest wins.
void HotbarKeys(SessionState& s, PlatformWindow& window) {
  for (int i = 0; i < 9; ++i)
    if (Pressed(s, window, keyslot::kHotbar1 + i)) s.inventory.selectedSlot = static_cast<uint32_t>(i);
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
  window->keysTaken = false;
  if (s.flags.dead && InventoryOpen(s)) CloseInventory(s);
  TypeIntoInventorySearch(s);
  HandleEscape(s, *window);
  ReloadModsNotice(s, *window);
  Save(s, *window);
  MapKeys(s, *window);
  InventoryKey(s, *window);
  s.panels.uiOpen = InventoryOpen(s) || s.panels.map.open;
  CloseOutOfReachPanels(s);
  CaptureAndLook(s, *window);
  Wheel(s, *window);
  if (s.hud.header.viewDistanceTimer > 0.0f) s.hud.header.viewDistanceTimer -= s.time.frameDtF;
  ViewDistanceKeys(s, *window);
  HordeKey(s, *window);
  if (Pressed(s, *window, keyslot::kToggleView)) s.view.thirdPerson = !s.view.thirdPerson;
  HotbarKeys(s, *window);
  DisconnectKey(s, *window);
  ReadMovementIntent(s, *window);
  s.hand.worldInteraction = !s.panels.uiOpen && !s.flags.menuOpen;
  // The click of the frame goes to the inventory screen while it is open.
  const bool click = window->leftClicked && !window->inputTaken;
  window->leftClicked = false;
  if (click && InventoryOpen(s)) ClickInventoryPanels(s);
  if (InventoryOpen(s)) KeepInventoryPanels(s);
  window->text.clear();
}

}  // namespace game
