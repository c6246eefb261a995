#include "session/draw/scene_passes.h"

#include <algorithm>
#include <cmath>

#include "content/items/item_content.h"
#include "models/avatar.h"
#include "models/block_models.h"
#include "models/first_person.h"
#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "session/actions/sculpting.h"
#include "session/draw/burning_flames.h"
#include "session/draw/glows.h"
#include "session/draw/instanced_life.h"
#include "session/draw/peer_figures.h"
#include "session/draw/render_frame.h"
#include "session/pastimes/fishing_frame.h"
#include "session/session_state.h"
#include "session/vehicles/vehicle_drawing_pass.h"
#include "session/world/debris_step.h"
#include "session/world/effects_step.h"
#include "session/world/hazards.h"
#include "session/world/session_creatures.h"

namespace game {

namespace {

// The blocks drawn as models near the eye, then the hero: the whole figure
// in third person, else the snapshot alone (for the hands, the shadow and
// the effects at the weapon).
void DrawHeroAndBlockModels(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  ModelRegistry* models = s.app.models;
  if (!device || !models || !s.world.world) return;
  // The registry reads light and placed objects from the world only while
  // the session draws; the world goes away with the session.
  models->world = s.world.world.get();
  const Vector3 eye = s.view.camera.Position();
  DrawBlockModels(*models, device, s.world.terrainPass.nearModelBlocks, &eye);
  if (s.app.itemContent) {
    const Camera& c = s.view.camera;
    const MotionBody& body = s.hero.body;
    // His race's body, with what he wears and holds on it; its rarity glows.
    const ItemRegistry& items = s.app.itemContent->items;
    const uint32_t slot = s.inventory.selectedSlot;
    const bool holds = slot < s.inventory.slots.size() && !s.inventory.slots[slot].IsEmpty();
    const uint16_t heldItem = holds ? s.inventory.slots[slot].id : kNoItem;
    // A rider's figure sits up on his mount's back.
    const Vector3 at{body.position.x, body.position.y + s.hero.mountEyeOffset, body.position.z};
    PrepareSculptedHeld(s);
    const uint8_t figure = s.view.thirdPerson || s.sculpting.sculptMode ? 1 : 0;
    CharacterAppearance look = BuildEquipmentAppearance(*models, s.inventory, items);
    if (s.vehicles.riding != 0 && !s.vehicles.seatStands) look.ridePose = 1;  // sits in his vehicle
    DrawLocalAvatar(*models, device, s.saving.raceIndex, at, body.onGround, 0, heldItem, 0, items, figure, 0, look,
                    c.yaw, c.pitch, s.time.animDt, 0);
    // In first person the figure is not seen: what the world pass hangs
    // from the held item (the fishing line) starts at the hands' rod,
    // drawn only later over everything, not at the hidden figure's.
    if (!figure) RecordFirstPersonTip(*models, c.Position(), c.yaw, c.pitch);
  }
  models->world = nullptr;
}

// The piece in hand stands where the use key would put it down, turned as it
// would go, its light pulsing so it never passes for a piece already there.
// Only where it fits: a spot or a turn without room shows nothing, and the
// hint under the crosshair says to aim elsewhere.
void DrawPlacementPreview(SessionState& s) {
  const FurniturePlacement& p = s.use.placement;
  IRenderDevice* device = s.platform.device;
  ModelRegistry* models = s.app.models;
  if (!p.valid || !device || !models) return;
  const float light = 0.55f + 0.35f * static_cast<float>(std::sin(5.0 * s.time.sessionSeconds));
  DrawPlacedModel(*models, device, p.item, p.anchor.x, p.anchor.y, p.anchor.z, p.rotation, light);
}

}  // namespace

// The hero as last posed, in first person too: his shadow stays on the
// ground. A figure left from an earlier session, far from the hero, is not.
void DrawShadowCasters(SessionState& s) {
  DrawCreaturesInShadow(s);
  DrawVehiclesInShadow(s);
  DrawTraps(s, true);
  DrawPeerFigureShadows(s);
  IRenderDevice* device = s.platform.device;
  const ModelRegistry* models = s.app.models;
  if (!device || !models) return;
  const AvatarSnapshot& a = models->local.snapshot;
  const Vector3& at = s.hero.body.position;
  const float dx = a.position.x - at.x, dy = a.position.y - at.y, dz = a.position.z - at.z;
  if (!a.valid || !a.type || dx * dx + dy * dy + dz * dz > 64.0f) return;
  DrawRiggedModelIfAny(device, *models, *a.type, a.pose, a.position, a.held, 1.0f, a.variant, a.appearance.offhand,
                       a.appearance);
}
// The hands clear the depth under them, so they come after everything the
// terrain hides: drawn earlier, creatures, vehicles and clouds would show
// through the walls. At the forge the camera orbits the weapon: no hands.
void DrawFirstPersonHands(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  ModelRegistry* models = s.app.models;
  if (!device || !models || !s.world.world || !s.app.itemContent) return;
  if (s.view.thirdPerson || s.sculpting.sculptMode) return;
  models->world = s.world.world.get();
  const Camera& c = s.view.camera;
  Matrix4 camera;
  std::copy(s.view.viewProjection, s.view.viewProjection + 16, camera.m);
  DrawFirstPersonModel(*models, device, c.Position(), camera, c.yaw, c.pitch, s.view.aspect, c.fov);
  models->world = nullptr;
}

void DrawSceneObjects(SessionState& s) {
  DrawAmbientLife(s);
  DrawHeroAndBlockModels(s);
  DrawPeerFigures(s);
  DrawSculptView(s);
  DrawHeroFishingLine(s);
  DrawPlacementPreview(s);
  DrawCreaturesInMainPass(s);
  DrawVehiclesInMainPass(s);
  DrawTraps(s, false);
  AddBurningFlames(s);
  DrawEffects(s);
  EmitRaritySparks(s);
  if (s.heroStats.built) EmitSetAura(s, s.heroStats.derived.equipment.maxLevel);
  DrawDebrisAndShots(s);
  DrawThermalWisps(s);
}

}  // namespace game
