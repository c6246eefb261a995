/*
 * Runs weapon sculpting from the key press at an anvil to the encoding of the finished voxels into
 * the weapon. RunSculptingStage opens the mode, then each frame checks the weapon, picks the face
 * under the pointer, applies the buttons and ends through ApplySculptResult. The voxels being
 * worked on live in the session's SculptSession and reach the inventory stack only at the end, or
 * a copy of the bag when a save asks for them. Material is paid when a voxel is glued and refunded
 * when it comes off, so the end has accounts to settle only if the weapon has left its slot.
 */
#include "session/actions/sculpting.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <string>

#include "app/key_bindings.h"
#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/window.h"
#include "audio/sound_system.h"
#include "content/items/item_content.h"
#include "content/items/recipes.h"
#include "core/vector_math.h"
#include "models/model_registry.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"
#include "session/support/hero_delivery.h"
#include "session/support/hud_layout.h"
#include "session/support/loot_rolls.h"
#include "session/world/vitals_hero.h"
#include "world/raycast.h"
#include "session/session_content.h"
#include "core/translation.h"

namespace game {

namespace {

// How far the pick ray goes beyond the gap between camera and eye.
constexpr float kAnvilReach = 5.5f;
constexpr float kAnvilEyeDistance = 6.0f;
constexpr float kDragOrbit = 0.01f;
constexpr float kClickTravel = 6.0f;  // a right press that moved less is a click
constexpr uint8_t kDigitOne = 49;
constexpr uint32_t kBreakSound = 23;
constexpr uint32_t kPlaceSound = 24;
// Indexed by rarity, 0 to 5; SculptCap clamps higher rarities to the last entry.
constexpr std::array<uint32_t, 6> kCapByRarity = {8, 16, 24, 32, 48, 48};
constexpr uint32_t kDwarfExtra = 6;
constexpr uint32_t kPanelColour = 0xbe120c0au;
constexpr uint32_t kTitleColour = 0xff78d6ffu;
constexpr uint32_t kChosenBarColour = 0x3c78d6ffu;
constexpr uint32_t kMissingColour = 0xff807878u;
constexpr uint32_t kChosenColour = 0xffc8f0ffu;
constexpr uint32_t kRowColour = 0xffe4dcdcu;
constexpr uint32_t kCountColour = 0xffffe6c8u;
constexpr uint32_t kTextShadow = 0xbe000000u;

// The HUD swatch of each material, red in the lowest byte.
constexpr std::array<uint32_t, 9> kSwatchColours = {0,           0xffb8aea8u, 0xff3c6896u, 0xff463a36u, 0xff3ac4f4u,
                                                    0xff286cffu, 0xffffe68cu, 0xfffff6e6u, 0xff3cf096u};

void PlaySound(uint32_t id, float volume) {
  audio::SoundSystem::Instance().Play(static_cast<audio::SoundId>(id), volume);
}

uint8_t PlaceKey(const SessionState& s) { return BoundKey(s, keyslot::kPlaceBlock); }

// Gives kNoItem without an item registry, which GlueVoxel takes as nothing to pay with and
// GiveBack as nothing to return.
uint16_t MaterialItem(const SessionState& s, uint8_t material) {
  const ItemRegistry* items = ItemsOf(s);
  return items ? static_cast<uint16_t>(SculptMaterialItemName(*items, material)) : kNoItem;
}

// A refund is no new find: it goes to the bag (or the ground) without
// counting as obtained, so gluing and taking off cannot farm the count.
void GiveBack(SessionState& s, uint16_t item, uint32_t count) {
  if (item == kNoItem || count == 0 || !ItemsOf(s)) return;
  ItemDeliveryContext back = HeroDelivery(s);
  back.counters = nullptr;
  GiveItemOrDrop(back, item, count);
}

// The forge opens on the place key when the hero, alive and free to act,
// holds a weapon and looks at an anvil within reach.
bool AnvilInSight(SessionState& s, Vector3i& cell) {
  if (!s.hand.worldInteraction || s.flags.dead || !s.world.world) return false;
  const ItemRegistry* items = ItemsOf(s);
  const uint32_t slot = s.inventory.selectedSlot;
  if (!items || slot >= s.inventory.slots.size()) return false;
  const ItemStack& held = s.inventory.slots[slot];
  const ItemDef* def = held.IsEmpty() ? nullptr : items->Get(held.id);
  if (!def || !def->IsWeapon()) return false;
  const Camera& c = s.view.camera;
  const Vector3 from = c.Position();
  const Vector3 eye = s.view.eyePosition;
  // The ray starts at the camera, so the gap to the eye is added: a camera 4 blocks behind the eye
  // casts 9.5 blocks.
  const float reach = Length(from - eye) + kAnvilReach;
  BlockRayHit hit;
  PickBlockRay(hit, *s.world.world, from, DirectionFromYawPitch(c.yaw, c.pitch), reach);
  if (!hit.hit || (hit.block != kAnvilBlock && hit.block != kTitanAnvilBlock)) return false;
  // The long ray of a distant camera could touch an anvil too far from the hero, so the hit point
  // is measured again from the eye. With the camera at the eye, the 5.5 reach is already the
  // tighter limit.
  if (Length(Vector3{hit.pointX, hit.pointY, hit.pointZ} - eye) > kAnvilEyeDistance) return false;
  cell = Vector3i{hit.cellX, hit.cellY, hit.cellZ};
  return true;
}

// Expects the selected slot to hold a weapon, as AnvilInSight has just checked; the slot is
// indexed here without another test. A weapon without a model leaves the mode closed.
void OpenForge(SessionState& s, const Vector3i& anvil) {
  SessionSculpting& f = s.sculpting;
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot];
  const uint16_t model = s.app.models ? s.app.models->ItemModelFor(held.id).modelId : kNoModelId;
  if (model == kNoModelId) {
    PushHudMessage(s.hudMessages, "Esta arma no se puede esculpir");
    return;
  }
  SculptSession& k = f.sculpt;
  DecodeSculptVoxels(held.sculpt, k.voxels);
  // The baseline that SettleLeftWeapon subtracts, so voxels from earlier sculpting are not
  // refunded as if bought in this one.
  f.entryVoxels = k.voxels;
  k.open = true;
  k.modelId = model;
  k.maxVoxels = SculptCap(held.rarity, HeroRaceId(s) == "dwarf");
  // The orbit's centre: the middle of the anvil's cell, 1.6 above its floor. An anvil at (10, 64,
  // -3) gives (10.5, 65.6, -2.5).
  k.target = Vector3{static_cast<float>(anvil.x) + 0.5f, static_cast<float>(anvil.y) + 1.6f,
                     static_cast<float>(anvil.z) + 0.5f};
  k.baseYaw = s.view.camera.yaw;
  k.hoverValid = false;
  // PlaceSculptCamera overwrites yaw and pitch while the forge is open; ApplySculptResult puts
  // these back.
  f.sculptSavedYaw = s.view.camera.yaw;
  f.sculptSavedPitch = s.view.camera.pitch;
  f.sculptSlot = s.inventory.selectedSlot;
  f.sculptWeaponId = held.id;
  f.sculptMode = true;
  PushHudMessage(s.hudMessages, TrFormat("Forja: 1-8 material, clic izq. pegar, clic der. quitar, arrastrar con der. o "
                                         "WASD girar, rueda acercar; {0} o Esc para terminar",
                                         {Tr(KeyLabel(PlaceKey(s)))}));
}

// Looks in the slot noted at opening, not the selected one, so a change of selection alone does
// not end the sculpting.
bool WeaponStillThere(const SessionState& s) {
  const SessionSculpting& f = s.sculpting;
  if (f.sculptSlot >= s.inventory.slots.size()) return false;
  const ItemStack& st = s.inventory.slots[f.sculptSlot];
  return st.id == f.sculptWeaponId && st.count > 0;
}

// The ray from the eye through the pointer.
Vector3 PointerRay(const SessionState& s, const PlatformWindow& window) {
  // At least 1, so that a window of zero size does not divide by zero.
  const float w = static_cast<float>(std::max<uint32_t>(1, window.width));
  const float h = static_cast<float>(std::max<uint32_t>(1, window.height));
  // Pixels become -1 to 1 across the window, with y flipped because window rows count downwards.
  // In an 800 by 600 window the pointer at (600, 150) gives nx 0.5 and ny 0.5.
  const float nx = 2.0f * static_cast<float>(window.mouseX) / w - 1.0f;
  const float ny = 1.0f - 2.0f * static_cast<float>(window.mouseY) / h;
  const Camera& c = s.view.camera;
  const float t = std::tan(c.fov / 2.0f);
  const Vector3 forward = DirectionFromYawPitch(c.yaw, c.pitch);
  const Vector3 right = RightFromYaw(c.yaw);
  const Vector3 up = CameraUpVector(c);
  // The tangent of half the field of view scales the vertical offset; the horizontal one is also
  // multiplied by width over height, since the field of view is the vertical angle.
  return Normalize(forward + right * (nx * t * w / h) + up * (ny * t));
}

// All eight keys are tried without stopping, so of several pressed in one frame the highest digit
// wins.
void ChooseMaterial(SessionState& s, PlatformWindow& window) {
  for (uint8_t i = 0; i < 8; ++i)
    if (ConsumeKeyPress(window, static_cast<uint8_t>(kDigitOne + i))) s.sculpting.sculptMaterial = i + 1;
}

void GlueVoxel(SessionState& s) {
  SessionSculpting& f = s.sculpting;
  const uint8_t material = f.sculptMaterial;
  const uint16_t item = MaterialItem(s, material);
  if (item == kNoItem || CountPlainItems(s.inventory, item) == 0) {
    PushHudMessage(s.hudMessages, "No llevas " + std::string(kSculptMaterials[material < 9 ? material : 0].name));
    return;
  }
  // Tested before adding: with a cap of 8, the voxel that makes eight is accepted and the next is
  // refused.
  if (f.sculpt.voxels.size() >= f.sculpt.maxVoxels) {
    PushHudMessage(s.hudMessages,
                   "Esta arma no admite más cubitos (" + std::to_string(f.sculpt.maxVoxels) + "; más con más rareza)");
    return;
  }
  // The item is taken only after AddVoxel succeeds, so a click that places nothing costs nothing.
  if (!s.app.models || !f.sculpt.AddVoxel(*s.app.models, material)) return;
  TakePlainItems(s.inventory, item, 1);  // only plain stacks pay: a rare cube stays a rare cube
  PlaySound(kPlaceSound, 0.7f);
}

void TakeVoxelOff(SessionState& s) {
  if (!s.app.models) return;
  // RemoveVoxel returns the material of the voxel it took off, or 0 when none came off; only a
  // real removal is refunded.
  const uint8_t material = s.sculpting.sculpt.RemoveVoxel(*s.app.models);
  if (material == 0) return;
  GiveBack(s, MaterialItem(s, material), 1);
  PlaySound(kBreakSound, 0.6f);
}

// A right drag turns the view; a press that hardly moved is a click.
void RightButton(SessionState& s, const PlatformWindow& window) {
  SessionSculpting& f = s.sculpting;
  const bool held = window.rightDown && !window.inputTaken;
  if (held) {
    // The first frame of a press starts the count afresh. sculptRightHeld still tells of the
    // previous frame here, because RunSculptingStage updates it after this call.
    if (!f.sculptRightHeld) f.sculptDrag = 0.0f;
    // Adds up absolute movement, not the net shift: 4 to the right and 4 back make 8, which is
    // over the click limit although the pointer has returned.
    f.sculptDrag += std::fabs(f.mouseDx) + std::fabs(f.mouseDy);
    f.sculpt.Orbit(f.mouseDx * kDragOrbit, f.mouseDy * kDragOrbit, 0.0f);
  } else if (f.sculptRightHeld && f.sculptDrag < kClickTravel) {
    TakeVoxelOff(s);
  }
}

// Per material, what this sculpt spent net: voxels it holds beyond those
// the weapon came with.
void SettleLeftWeapon(SessionState& s) {
  SessionSculpting& f = s.sculpting;
  // Counts now minus counts at opening. A material that went from 2 voxels to 5 has net 3 and
  // three items come back; one that went from 4 to 1 has net -3 and up to three items are taken
  // again.
  std::array<int32_t, 9> net{};
  for (const SculptVoxel& v : f.sculpt.voxels)
    if (v.material < 9) ++net[v.material];
  for (const SculptVoxel& v : f.entryVoxels)
    if (v.material < 9) --net[v.material];
  // Starts at 1 because material 0 stands for none.
  for (uint8_t m = 1; m < 9; ++m) {
    const uint16_t item = MaterialItem(s, m);
    if (net[m] > 0) GiveBack(s, item, static_cast<uint32_t>(net[m]));
    // Voxels of the weapon taken off were refunded while it left with
    // them: the refund goes back as far as the bag still holds it.
    for (int32_t k = net[m]; k < 0 && item != kNoItem && CountPlainItems(s.inventory, item) > 0; ++k)
      TakePlainItems(s.inventory, item, 1);
  }
}

}  // namespace

// For example, a dwarf's weapon of rarity 2 takes 24 + 6 = 30, and a rarity of 9 is read as 5,
// giving 48.
uint32_t SculptCap(uint8_t rarity, bool dwarf) {
  return kCapByRarity[std::min<std::size_t>(rarity, kCapByRarity.size() - 1)] + (dwarf ? kDwarfExtra : 0);
}

void StartSculpting(SessionState& s) {
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (!mods.empty()) LoadSculptTuning(mods + L"\\equipment\\sculpt.json", s.sculpting.tuning, s.problems);
}

// Ends through the same path as the place key, so an open forge still writes its voxels or settles
// its material.
void FinishSculpting(SessionState& s) {
  if (s.sculpting.sculptMode) ApplySculptResult(s);
}

void ReleaseSculpting(SessionState& s) {
  SessionSculpting& f = s.sculpting;
  f.sculpt.ReleaseMeshes(s.platform.device);
  if (s.app.models) ReleaseSculptedModels(f.cache, *s.app.models, s.platform.device);
}

void RunSculptingStage(SessionState& s, PlatformWindow& window, bool click) {
  SessionSculpting& f = s.sculpting;
  if (!f.sculptMode) {
    Vector3i anvil;
    // The anvil is tested first, so the key press is consumed only when one is in sight and
    // otherwise stays available to later code.
    if (AnvilInSight(s, anvil) && ConsumeKeyPress(window, PlaceKey(s))) OpenForge(s, anvil);
    return;
  }
  // Comes before the clicks, so nothing more is glued or taken off once the hero is dead or the
  // weapon is gone.
  if (s.flags.dead || !WeaponStillThere(s)) {
    ApplySculptResult(s);
    return;
  }
  ChooseMaterial(s, window);
  // Must precede the clicks: AddVoxel and RemoveVoxel get no ray of their own and work from what
  // the session last picked.
  if (s.app.models) f.sculpt.PickFace(*s.app.models, s.view.camera.Position(), PointerRay(s, window));
  if (click) GlueVoxel(s);
  RightButton(s, window);
  const bool ending = ConsumeKeyPress(window, PlaceKey(s));
  // Stored after RightButton, which needs the previous frame's value to see a press begin or end,
  // and before ApplySculptResult, which clears it.
  f.sculptRightHeld = window.rightDown && !window.inputTaken;
  if (ending) ApplySculptResult(s);
}

void ApplySculptResult(SessionState& s) {
  SessionSculpting& f = s.sculpting;
  // Makes a second call do nothing, so material cannot be settled twice and an old camera angle is
  // not restored.
  if (!f.sculptMode) return;
  f.sculptMode = false;
  if (WeaponStillThere(s)) {
    // Counts all voxels on the weapon, including those it had when the forge opened.
    const std::size_t n = f.sculpt.voxels.size();
    s.inventory.slots[f.sculptSlot].sculpt = EncodeSculptVoxels(f.sculpt.voxels);
    PushHudMessage(s.hudMessages, n > 0 ? "Arma esculpida: " + std::to_string(n) + " cubitos"
                                        : std::string("El arma queda como estaba"));
  } else {
    SettleLeftWeapon(s);
  }
  f.sculpt.open = false;
  f.sculptRightHeld = false;
  s.view.camera.yaw = f.sculptSavedYaw;
  s.view.camera.pitch = f.sculptSavedPitch;
  // Last, so that the statistics are worked out from the voxels just encoded.
  RefreshHeroStats(s);
}

void WriteOpenSculpt(const SessionState& s, Inventory& bag) {
  const SessionSculpting& f = s.sculpting;
  // The slot is checked against the saved bag as well as the live inventory, as the two are
  // separate objects. The session is const and only the bag changes.
  if (!f.sculptMode || !WeaponStillThere(s) || f.sculptSlot >= bag.slots.size()) return;
  bag.slots[f.sculptSlot].sculpt = EncodeSculptVoxels(f.sculpt.voxels);
}

void OrbitSculptByWheel(SessionState& s, float wheel) { s.sculpting.sculpt.Orbit(0.0f, 0.0f, -0.35f * wheel); }

void OrbitSculptByMovement(SessionState& s, float forward, float strafe) {
  const float dt = s.time.frameDtF;
  // Scaled by the frame's time so that the turning speed does not depend on the frame rate: full
  // strafe held for half a second turns by 0.8 in all.
  s.sculpting.sculpt.Orbit(1.6f * strafe * dt, -1.2f * forward * dt, 0.0f);
}

void PlaceSculptCamera(SessionState& s) {
  const SculptSession& k = s.sculpting.sculpt;
  const Vector3 eye = k.ViewEye();
  Camera& c = s.view.camera;
  c.SetPosition(eye);
  const Vector3 d = Normalize(k.target - eye);
  c.yaw = std::atan2(k.target.x - eye.x, k.target.z - eye.z);
  // Looking down is a positive pitch: d.y of -0.5 gives 30 degrees. The clamp keeps a rounding
  // error beyond 1 from making asin return NaN.
  c.pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f));
}

void DrawSculptView(SessionState& s) {
  if (!s.sculpting.sculptMode || !s.app.models || !s.platform.device) return;
  s.sculpting.sculpt.Update(s.platform.device, *s.app.models, s.sculpting.cache);
}

void DrawSculptPanel(SessionState& s, UiBatch& batch) {
  const SessionSculpting& f = s.sculpting;
  if (!f.sculptMode) return;
  batch.FillRect(kPanelColour, kSculptPanelLeft, 60.0f, kSculptPanelWidth, 258.0f);
  batch.DrawTextShadowed("Forja de escultura", kTitleColour, 16.0f, 68.0f, 1.0f);
  for (uint8_t i = 1; i <= 8; ++i) {
    // Rows are 22 apart, from 90 for material 1 to 244 for material 8, which leaves room for the
    // voxel count at 272.
    const float y = 90.0f + 22.0f * static_cast<float>(i - 1);
    const bool chosen = f.sculptMaterial == i;
    if (chosen) batch.FillRect(kChosenBarColour, 12.0f, y - 3.0f, 234.0f, 20.0f);
    batch.FillRect(kSwatchColours[i], 16.0f, y + 1.0f, 12.0f, 12.0f);
    const uint16_t item = MaterialItem(s, i);
    const uint32_t count = item == kNoItem ? 0 : CountPlainItems(s.inventory, item);
    const std::string line =
        std::to_string(i) + "  " + std::string(kSculptMaterials[i].name) + "  x" + std::to_string(count);
    // Having none of a material outranks being chosen, so a chosen row the hero cannot pay for
    // still looks missing; its bar shows the choice.
    const uint32_t colour = count == 0 ? kMissingColour : chosen ? kChosenColour : kRowColour;
    batch.DrawText(line.c_str(), kTextShadow, 37.0f, y + 1.0f, 1.0f);
    batch.DrawText(line.c_str(), colour, 36.0f, y, 1.0f);
  }
  const std::string voxels =
      "Cubitos: " + std::to_string(f.sculpt.voxels.size()) + " / " + std::to_string(f.sculpt.maxVoxels);
  batch.DrawTextShadowed(voxels.c_str(), kCountColour, 16.0f, 272.0f, 1.0f);
}

void PrepareSculptedHeld(SessionState& s) {
  ModelRegistry* models = s.app.models;
  if (!models) return;
  LocalAvatarState& local = models->local;
  // Cleared before the early returns, so a model from an earlier frame is not kept for an empty
  // hand or a plain weapon. It is set again only once the sculpted model has been asked for.
  local.sculptedItem = kNoItem;
  const uint32_t slot = s.inventory.selectedSlot;
  if (slot >= s.inventory.slots.size()) return;
  const ItemStack& held = s.inventory.slots[slot];
  if (held.IsEmpty() || held.sculpt.empty()) return;
  SessionSculpting& f = s.sculpting;
  DecodeSculptVoxels(held.sculpt, f.heldVoxels);
  SculptedModelFor(local.sculptedHeld, f.cache, *models, s.platform.device, models->ItemModelFor(held.id),
                   f.heldVoxels);
  local.sculptedItem = held.id;
}

void AddSculptBonus(const SculptTuning& tuning, const ItemStack& held, EquipmentTotals& totals) {
  std::vector<SculptVoxel> voxels;
  DecodeSculptVoxels(held.sculpt, voxels);
  std::array<uint32_t, 9> count{};
  for (const SculptVoxel& v : voxels)
    if (v.material < count.size()) ++count[v.material];
  for (std::size_t m = 1; m < count.size(); ++m) {
    const uint32_t n = count[m];
    if (n == 0) continue;
    const SculptMaterialTuning& t = tuning[m];
    // One addition per voxel, so three voxels add the material's statistics three times.
    for (uint32_t k = 0; k < n; ++k) AddScaledStats(totals.stats, t.stats, 1.0f, 1.0f);
    // Copied by value because it is scaled below and the shared tuning must stay as loaded. Each
    // effect is added once per material, not per voxel: with 5 voxels a chance of 0.25 would be
    // 1.25 and stops at 1, while a scaled value of 2 becomes 10 with its chance unchanged.
    for (HitEffect e : t.effects) {
      // A chance stops at certainty; a value grows with every voxel.
      if (t.scaleValue)
        e.value *= static_cast<float>(n);
      else
        e.chance = std::min(1.0f, e.chance * static_cast<float>(n));
      totals.effects.push_back(std::move(e));
    }
  }
}

}  // namespace game
