#include "session/frame/key_actions.h"

#include <algorithm>
#include <cmath>

#include "app/key_bindings.h"
#include "audio/sound_system.h"
#include "app/settings.h"
#include "app/window.h"
#include "content/items/item_content.h"
#include "player/inventory.h"
#include "session/actions/developer_keys.h"
#include "session/actions/economy_panels.h"
#include "session/actions/inventory_panel.h"
#include "session/actions/peer_stall.h"
#include "session/draw/camera_placement.h"
#include "session/actions/skill_panel.h"
#include "session/actions/sticker_wheel.h"
#include "session/actions/sculpting.h"
#include "session/actions/stall.h"
#include "session/frame/session_save.h"
#include "session/events/chat_input.h"
#include "session/events/lan_leave.h"
#include "session/lan/lan_start.h"
#include "session/pause/pause_menu.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "world/world.h"
#include "app/keymap.h"

namespace game {

namespace {

constexpr uint8_t kPadPlus = 107;
constexpr uint8_t kPadMinus = 109;
constexpr size_t kPetNameBytes = 40;  // a pet's name grows while at most 39 bytes long
constexpr uint32_t kCodexClickSound = 28;

// The hotbar wheel's unspent movement outlives the session: a half notch
// left at the end of one session counts in the next.
float hotbarWheelRest = 0.0f;

bool Pressed(const SessionState& s, PlatformWindow& window, int slot) { return ConsumeBoundKey(s, window, slot); }

bool InventoryOpen(const SessionState& s) { return s.inventoryScreen.open; }

// The death screen takes the keys: every panel that was open when the hero
// died closes, so none stays under it for Esc or a click to reach first.
// The trade and board panels go with the inventory they stand beside (the
// stack on the pointer back into the bag); sculpting, the chat and the
// pet-name box end by their own rules.
void CloseEveryPanel(SessionState& s) {
  SessionPanels& p = s.panels;
  if (InventoryOpen(s)) CloseInventory(s);
  s.inventoryScreen.container.open = false;
  s.use.bountyBoardOpen = s.use.merchantOpen = false;
  s.stall.tradePartner = -1;
  p.skillsOpen = false;
  p.codex.open = false;
  p.map.open = false;
}

float HudMouseX(const PlatformWindow& window) { return static_cast<float>(window.mouseX) * HudUnitsPerPixel(window); }
float HudMouseY(const PlatformWindow& window) { return static_cast<float>(window.mouseY) * HudUnitsPerPixel(window); }

// The pet-name box takes the keys like the chat box; Enter (or a typed
// line end) names the pet, with the offered name when nothing was typed.
void RunPetNameBox(SessionState& s, PlatformWindow& window) {
  PetNamingState& pet = s.panels.petNaming;
  if (!pet.open) return;
  const bool escape = ConsumeKeyPress(window, kKeyEscape);
  bool enter = ConsumeKeyPress(window, kKeyEnter);
  std::wstring typed;
  for (const wchar_t c : window.text) {
    if (c == 13 || c == 10)
      enter = true;
    else
      typed.push_back(c);
  }
  window.text.clear();
  TypeIntoLine(pet.text, typed, kPetNameBytes - 1);
  if (enter) {
    if (!pet.text.empty()) pet.name = pet.text;
    PushHudMessage(s.hudMessages, "¡" + pet.name + " es tu mascota!");
    pet.open = false;
  } else if (escape) {
    pet.open = false;
  }
  window.keysTaken = true;
}

// Esc closes one thing per press, the innermost first; with nothing open it
// opens the pause menu.
void HandleEscape(SessionState& s, PlatformWindow& window) {
  if (s.flags.menuOpen || !ConsumeKeyPress(window, kKeyEscape)) return;
  SessionPanels& p = s.panels;
  if (s.sculpting.sculptMode) {
    ApplySculptResult(s);
  } else if (p.codex.open) {
    p.codex.open = false;
  } else if (p.map.open) {
    p.map.open = false;
  } else if (p.petNaming.open) {
    p.petNaming.open = false;
  } else if (p.skillsOpen) {
    p.skillsOpen = false;
  } else if (InventoryOpen(s)) {
    CloseInventory(s);
  } else {
    OpenPauseMenu(s, window);
  }
}

void ReloadModsNotice(SessionState& s, PlatformWindow& window) {
  const uint8_t key = SessionKeys(s)[keyslot::kReloadMods];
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

// The map key while the hero lives, and while the map is open its drag,
// centring and keypad zoom (the wheel comes later with the other wheel
// uses).
void MapKeys(SessionState& s, PlatformWindow& window, bool skillsAtStart) {
  WorldMapState& map = s.panels.map;
  const Vector3& hero = s.hero.body.position;
  if (Pressed(s, window, keyslot::kMap) && !s.flags.dead && !InventoryOpen(s) && !s.panels.petNaming.open &&
      !skillsAtStart && !s.flags.menuOpen)
    ToggleWorldMap(map, hero.x, hero.z);
  if (!map.open) return;
  WorldMapInput in;
  in.centre = ConsumeKeyPress(window, kKeySpace);
  in.zoomIn = ConsumeKeyPress(window, kPadPlus) ? 1u : 0u;
  in.zoomOut = ConsumeKeyPress(window, kPadMinus) ? 1u : 0u;
  in.leftDown = window.leftDown && !window.inputTaken;
  in.mouseX = HudMouseX(window);
  in.mouseY = HudMouseY(window);
  UpdateWorldMap(map, in, hero.x, hero.z);
}

// The codex's tabs stacked on its left: tab i spans 200 x 40 units.
// The codex key opens and closes it while the hero lives (and has the
// achievements looked at again this frame); a click chooses a group or
// wears a title.
void CodexKeyAndClicks(SessionState& s, PlatformWindow& window, bool skillsAtStart) {
  SessionPanels& p = s.panels;
  if (Pressed(s, window, keyslot::kCodex) && !s.flags.dead && !InventoryOpen(s) && !p.petNaming.open &&
      !skillsAtStart && !p.map.open && !s.flags.menuOpen) {
    p.codex.open = !p.codex.open;
    s.economy.achievementState.lastRevision = 0;
  }
  if (!p.codex.open) return;
  CodexPanel& panel = p.codex.panel;
  panel = PlaceCodex(panel, HudWidth(window), HudHeight(window));
  const bool click = window.leftClicked;
  window.leftClicked = false;
  if (!click || window.inputTaken) return;
  const AchievementState& a = s.economy.achievementState;
  const CodexHit hit = CodexClick(panel, a.journal, a.rows, HudMouseX(window), HudMouseY(window));
  if (hit.kind == static_cast<uint8_t>(CodexHitKind::WearTitle)) WearCodexTitle(s, hit.index);
  audio::SoundSystem::Instance().Play(static_cast<audio::SoundId>(kCodexClickSound), 0.6f);
}

// Skills: the key toggles the panel (closing the inventory for it) while
// the hero lives; an open inventory keeps it shut.
void SkillsKey(SessionState& s, PlatformWindow& window) {
  SessionPanels& p = s.panels;
  if (!s.flags.dead && Pressed(s, window, keyslot::kSkills)) {
    if (p.skillsOpen) {
      p.skillsOpen = false;
    } else {
      if (InventoryOpen(s)) CloseInventory(s);
      p.skillsOpen = true;
    }
  }
  if (InventoryOpen(s)) p.skillsOpen = false;
}

void InventoryKey(SessionState& s, PlatformWindow& window) {
  if (!Pressed(s, window, keyslot::kInventory) || s.panels.map.open || s.flags.dead) return;
  if (InventoryOpen(s))
    CloseInventory(s);
  else
    OpenInventory(s);
}

void CaptureAndLook(SessionState& s, PlatformWindow& window) {
  const bool captureMouse = s.app.settings ? s.app.settings->settings.captureMouse : true;
  window.wantCapture = captureMouse && !s.flags.menuOpen && !s.panels.uiOpen && !s.flags.dead;
  window.SetMouseCaptured();
  window.uiScaleFactor = 1.0f;
  float dx = window.mouseDeltaX, dy = window.mouseDeltaY;
  window.mouseDeltaX = window.mouseDeltaY = 0.0f;
  if (window.inputTaken) dx = dy = 0.0f;
  s.sculpting.mouseDx = dx;  // the forge's drag turns its view
  s.sculpting.mouseDy = dy;
  if (MoveStickerPointer(s.stickers.wheel, dx, dy)) return;
  if (s.flags.menuOpen || s.panels.uiOpen) return;
  if (window.captured || (window.rightDown && !window.inputTaken)) TurnLook(s, dx, dy);
}

// The wheel goes to the first of: the codex's list, the map's zoom, the
// recipe list under the pointer, then the camera distance or the hotbar.
void Wheel(SessionState& s, PlatformWindow& window) {
  const float w = window.wheel;
  window.wheel = 0.0f;
  if (window.inputTaken || w == 0.0f) return;
  if (TurnStickerPage(s.stickers.wheel, static_cast<uint32_t>(s.stickers.set.size()), w)) return;
  if (s.sculpting.sculptMode) {
    OrbitSculptByWheel(s, w);
    return;
  }
  if (s.panels.codex.open) {
    const AchievementState& a = s.economy.achievementState;
    ScrollCodex(s.panels.codex.panel, a.journal, a.rows, w > 0.0f ? 1 : -1);
  }
  if (s.panels.map.open) {
    s.panels.map.scale = std::clamp(s.panels.map.scale * (w > 0.0f ? 1.25f : 0.8f), 0.5f, 12.0f);
    return;
  }
  if (InventoryOpen(s) && ScrollInventoryPanels(s, w)) return;
  const bool wheelHotbar = s.app.settings ? s.app.settings->settings.wheelHotbar : true;
  const bool ctrl = window.keyDown[kKeyCtrl] != 0;
  if (!wheelHotbar || ctrl) {
    ZoomCamera(s, w);
    return;
  }
  if (s.panels.uiOpen || s.flags.dead) return;
  hotbarWheelRest -= w;
  const int32_t n = static_cast<int32_t>(std::trunc(hotbarWheelRest));
  if (n == 0) return;
  hotbarWheelRest -= static_cast<float>(n);
  StepHotbarSlot(s.inventory, n);
}

void ViewDistanceKeys(SessionState& s, PlatformWindow& window) {
  int32_t delta = 0;
  if (Pressed(s, window, keyslot::kViewFarther)) delta = 1;
  if (Pressed(s, window, keyslot::kViewNearer)) delta = -1;
  if (delta == 0 || !s.world.world) return;
  World& world = *s.world.world;
  const int32_t view = world.SetViewDistance(world.store.viewDistance + delta);
  if (s.app.settings != nullptr) {
    std::string error;
    if (!SaveViewDistance(*s.app.settings, view, error)) {
      s.statusText = "No se pudieron guardar las opciones: " + error;
      s.statusTimer = 6.0f;
    }
  }
  s.hud.header.viewDistanceTimer = 2.5f - s.time.frameDtF;
}

// The host key opens the game to the LAN (again, while hosting); a guest's
// game is its host's to open.
void HostLanKey(SessionState& s, PlatformWindow& window) {
  if (LanRoleOf(s.events.lan) == LanRole::Guest) return;
  if (Pressed(s, window, keyslot::kHostLan)) OpenGameToLan(s);
}

// The disconnect key opens the dialog that closes or leaves the LAN game.
void DisconnectKey(SessionState& s, PlatformWindow& window) {
  if (LanRoleOf(s.events.lan) == LanRole::None || s.events.lanLeaveDialogOpen) return;
  if (Pressed(s, window, keyslot::kDisconnect)) OpenLanLeaveDialog(s, window);
}

// The hotbar keys; of several pressed in one frame the highest wins.
void HotbarKeys(SessionState& s, PlatformWindow& window) {
  if (s.sculpting.sculptMode) return;
  for (int i = 0; i < 9; ++i)
    if (Pressed(s, window, keyslot::kHotbar1 + i)) SelectHotbarSlot(s.inventory, static_cast<uint32_t>(i));
}

void ReadMovementIntent(SessionState& s, const PlatformWindow& window) {
  const SettingsKeys& keys = SessionKeys(s);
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
  if (s.sculpting.sculptMode) {
    // The forge holds the hero: the movement keys turn its view instead.
    OrbitSculptByMovement(s, in.moveForward, in.moveStrafe);
    in.moveForward = in.moveStrafe = 0.0f;
    in.jumpHeld = false;
  }
  in.sprintHeld = held(keyslot::kSprint) != 0.0f && !s.vitals.exhausted && s.vitals.stamina > 0.0f;
}

}  // namespace

const SettingsKeys& SessionKeys(const SessionState& s) {
  static const SettingsKeys defaults = DefaultSettingsKeys();
  return s.app.settings ? s.app.settings->settings.keys : defaults;
}

bool ConsumeBoundKey(const SessionState& s, PlatformWindow& window, int slot) {
  return ConsumeKeyPress(window, BoundKey(s, slot));
}

bool ConsumeKeyPress(PlatformWindow& window, uint8_t key) {
  if (key == 0 || window.inputTaken || window.keysTaken || !window.keyPressed[key]) return false;
  window.keyPressed[key] = 0;
  return true;
}

bool KeyHeld(const PlatformWindow& window, uint8_t key) { return key != 0 && !window.keysTaken && window.keyDown[key]; }

void RunKeyActions(SessionState& s) {
  PlatformWindow* window = s.platform.window;
  if (!window) return;
  SessionPanels& p = s.panels;
  const bool skillsAtStart = p.skillsOpen;
  if (s.flags.dead) CloseEveryPanel(s);
  RunChatBox(s, *window);
  RunPetNameBox(s, *window);
  TypeIntoInventorySearch(s);
  HandleEscape(s, *window);
  ReloadModsNotice(s, *window);
  Save(s, *window);
  CodexKeyAndClicks(s, *window, skillsAtStart);
  MapKeys(s, *window, skillsAtStart);
  InventoryKey(s, *window);
  SkillsKey(s, *window);
  p.uiOpen = InventoryOpen(s) || p.skillsOpen || p.petNaming.open || p.codex.open || p.map.open ||
             s.sculpting.sculptMode || s.events.chatOpen;
  CloseOutOfReachPanels(s);
  SettlePeerStalls(s, false);
  CloseOutOfReachPeerStall(s);
  RunStallCustomers(s);
  CloseOutOfReachMerchant(s);
  OpenChatOnEnter(s, *window);
  RunStickerWheel(s, *window);
  CaptureAndLook(s, *window);
  Wheel(s, *window);
  if (s.hud.header.viewDistanceTimer > 0.0f) s.hud.header.viewDistanceTimer -= s.time.frameDtF;
  // The guide key shows or hides the guide panel while no panel is open.
  if (!p.uiOpen && Pressed(s, *window, keyslot::kGuide)) ToggleGuide(s.saving.hero.guide);
  ViewDistanceKeys(s, *window);
  RunDeveloperKeys(s, *window);
  HotbarKeys(s, *window);
  HostLanKey(s, *window);
  DisconnectKey(s, *window);
  ReadMovementIntent(s, *window);
  RunStallKey(s, *window);
  s.hand.worldInteraction = !s.panels.uiOpen && !s.flags.menuOpen && !s.stall.stallOpen;
  // The click of the frame goes to the inventory screen while it is open.
  const bool click = window->leftClicked && !window->inputTaken;
  window->leftClicked = false;
  RunSculptingStage(s, *window, click);
  if (click && InventoryOpen(s)) ClickInventoryPanels(s);
  ClickSkillPanel(s, *window, click);
  if (InventoryOpen(s)) KeepInventoryPanels(s);
  window->text.clear();
}

}  // namespace game
