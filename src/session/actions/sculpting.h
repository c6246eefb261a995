#pragma once

// Sculpting a weapon at an anvil: with a weapon in hand, the place key on
// an anvil opens the forge; the digit keys choose a material, a click glues
// a voxel of it onto the weapon (one item each), a short right click takes
// an added voxel off again (the item comes back), a right drag or the
// movement keys turn the view and the wheel brings it nearer. The place key
// or Esc ends it and writes the voxels into the weapon, whose look and
// statistics follow them.

#include <cstdint>
#include <vector>

#include "content/items/tooltips.h"
#include "models/sculpt_session.h"
#include "models/sculpted_weapons.h"
#include "session/support/world_tuning.h"

namespace game {

class PlatformWindow;
struct SessionState;
struct ItemStack;
struct Inventory;
struct UiBatch;
struct HudFrame;

inline constexpr uint8_t kAnvilBlock = 54;
inline constexpr uint8_t kTitanAnvilBlock = 160;

struct SessionSculpting {
  bool sculptMode = false;
  SculptSession sculpt;
  uint8_t sculptMaterial = 0;  // 1..8 once chosen
  uint32_t sculptSlot = 0;     // the hotbar slot of the weapon
  uint16_t sculptWeaponId = 0xFFFF;
  float sculptSavedYaw = 0.0f, sculptSavedPitch = 0.0f;
  bool sculptRightHeld = false;
  float sculptDrag = 0.0f;  // mouse travel of the current right press
  // The weapon's voxels when the forge opened: what it still carries when
  // it leaves the slot before the end.
  std::vector<SculptVoxel> entryVoxels;
  float mouseDx = 0.0f, mouseDy = 0.0f;  // the frame's mouse movement
  SculptModelCache cache;                // every drawer of sculpted weapons shares it
  SculptTuning tuning;                   // equipment/sculpt.json
  std::vector<SculptVoxel> heldVoxels;   // the held weapon's, decoded each frame
};

// The session's start: the tuning file, read once.
void StartSculpting(SessionState& state);
// The session's end: the forge is closed (the weapon keeps its voxels), the
// view's meshes and the cached variants go back.
void FinishSculpting(SessionState& state);
void ReleaseSculpting(SessionState& state);

// The most voxels a weapon of this rarity takes; dwarves get six more.
uint32_t SculptCap(uint8_t rarity, bool dwarf);

// The forge's stage of the frame, after the keys: opening, or the
// material keys, clicks, drags and the end while it is open.
void RunSculptingStage(SessionState& state, PlatformWindow& window, bool click);
// Ends the mode: writes the voxels into the weapon when it is still in its
// slot, or gives back what this sculpt spent when it is not; restores the
// view and works the hero's statistics out again.
void ApplySculptResult(SessionState& state);

// A save while the forge is open: the voxels glued so far go into the
// weapon of the saved bag (their material is already spent), the forge
// stays open.
void WriteOpenSculpt(const SessionState& state, Inventory& bag);

// Esc, the wheel and the movement keys while the forge is open.
void OrbitSculptByWheel(SessionState& state, float wheel);
void OrbitSculptByMovement(SessionState& state, float forward, float strafe);

// The camera at the orbit's eye, looking at the weapon.
void PlaceSculptCamera(SessionState& state);
// The weapon, its voxels, the frame and the ghost, in the world pass.
void DrawSculptView(SessionState& state);
// The material panel of the HUD, at the screen's left; what must keep clear
// of it reads its edges here.
void DrawSculptPanel(SessionState& state, UiBatch& batch);
inline constexpr float kSculptPanelLeft = 8.0f;
inline constexpr float kSculptPanelWidth = 250.0f;
inline constexpr float kSculptPanelRight = kSculptPanelLeft + kSculptPanelWidth;
// The held weapon's sculpted model for the figure and the hands this frame.
void PrepareSculptedHeld(SessionState& state);

// What a held sculpted weapon adds: each voxel its material's statistics,
// and the material's effects with chance (or value) times the voxel count,
// at most 1.
void AddSculptBonus(const SculptTuning& tuning, const ItemStack& held, EquipmentTotals& totals);

}  // namespace game
