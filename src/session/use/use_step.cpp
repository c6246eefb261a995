#include "session/use/use_step.h"

#include "app/key_bindings.h"
#include "app/settings.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "player/death.h"
#include "player/standing_spot.h"
#include "session/actions/peer_stall.h"
#include "session/use/use_step.h"
#include "session/frame/key_actions.h"
#include "session/pastimes/sleep.h"
#include "session/session_state.h"
#include "session/vehicles/vehicle_use.h"
#include "session/use/farming_use.h"
#include "session/use/furniture_placement.h"
#include "session/use/furniture_use.h"
#include "session/use/use_ray.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

uint8_t BoundKey(const SessionState& s, std::string_view action) {
  const int index = KeyActionIndex(action);
  if (index < 0) return 0;
  return s.app.settings ? s.app.settings->settings.keys[index] : static_cast<uint8_t>(KeyActionTable[index].defaultKey);
}

// No panel, menu or text box holds the keyboard and the pointer.
bool HasWorldInput(const SessionState& s) { return s.platform.window != nullptr && s.hand.worldInteraction; }

const ItemDef* HeldItem(const SessionState& s) {
  const ItemStack& held = SelectedStack(s.inventory);
  return s.app.itemContent && !held.IsEmpty() ? s.app.itemContent->items.Get(held.id) : nullptr;
}

const FurniturePiece* PieceAt(SessionState& s, const BlockRayHit& hit, const PlacedObject** object) {
  *object = nullptr;
  if (!s.app.itemContent || (hit.block != block::kFurniture && hit.block != block::kFurnitureLight)) return nullptr;
  *object = s.world.world->ObjectAt(hit.cellX, hit.cellY, hit.cellZ);
  return *object != nullptr ? FurnitureOfItem(s.app.itemContent->furniture, (*object)->item) : nullptr;
}

void ReadUseKeys(SessionState& s, bool useKeyPressed) {
  SessionUse& u = s.use;
  u.useKeyPressed = useKeyPressed && !s.flags.dead;
  u.useSpent = false;
  const ItemStack& held = SelectedStack(s.inventory);
  u.heldFurniture =
      s.app.itemContent && !held.IsEmpty() ? FurnitureOfItem(s.app.itemContent->furniture, held.id) : nullptr;
  if (!HasWorldInput(s)) return;
  if (ConsumeKeyPress(*s.platform.window, BoundKey(s, "rotate")) && u.heldFurniture != nullptr) {
    u.furnitureRotation = static_cast<uint8_t>((u.furnitureRotation + 1) & 3);
  }
}

// The hero stands up beside what he sat on.
void StandUp(SessionState& s) {
  SessionUse& u = s.use;
  s.hero.seated = false;
  u.inBed = false;
  PlacedObject* object = s.world.world ? s.world.world->ObjectAt(u.seatCell.x, u.seatCell.y, u.seatCell.z) : nullptr;
  if (object == nullptr) return;
  s.hero.body.position = FindStandingSpot(*s.world.world, *object);
  s.hero.body.velocity = Vector3{};
}

// The use key, moving or jumping, death or a hard hit in bed get the hero
// up; the press that got him up does nothing else.
void GetUpWhenAsked(SessionState& s) {
  if (!s.hero.seated) return;
  SessionUse& u = s.use;
  // The bed or seat was broken under him: the rest ends where he lies.
  PlacedObject* under = s.world.world->ObjectAt(u.seatCell.x, u.seatCell.y, u.seatCell.z);
  if (under == nullptr || !s.app.itemContent || FurnitureOfItem(s.app.itemContent->furniture, under->item) == nullptr) {
    s.hero.seated = false;
    u.inBed = false;
    return;
  }
  const PlatformWindow* w = s.platform.window;
  bool moving = false;
  if (w != nullptr && !w->inputTaken && !w->keysTaken) {
    for (std::string_view action : {"jump", "move_forward", "move_back", "move_left", "move_right"}) {
      moving = moving || KeyHeld(*w, BoundKey(s, action));
    }
  }
  const bool hurt = u.inBed && s.screens.hurtFlash > 0.3f;
  if (u.useKeyPressed || moving || s.flags.dead || hurt) {
    StandUp(s);
    u.useSpent = u.useKeyPressed;
  }
}

void UpdatePromptAndPreview(SessionState& s, const BlockRayHit& hit, bool inReach) {
  SessionUse& u = s.use;
  u.usePrompt = nullptr;
  u.placement = FurniturePlacement{};
  if (!HasWorldInput(s) || s.flags.dead || s.hero.seated || !inReach) return;
  if (u.heldFurniture != nullptr) {
    u.placement = PreviewPlacement(*s.world.world, *u.heldFurniture, SelectedStack(s.inventory).id, hit, s.hero.body,
                                   u.furnitureRotation);
    return;
  }
  const PlacedObject* object = nullptr;
  u.usePrompt = UsePromptFor(hit.block, PieceAt(s, hit, &object));
}

// Step 4's last case: the held item acts on the aimed block. False when it
// is neither a hoe nor a seed.
bool UseHeldItemOn(SessionState& s, const BlockRayHit& hit) {
  const ItemDef* item = HeldItem(s);
  const CreatureDefs* defs = s.app.creatureDefs;
  if (item == nullptr || defs == nullptr) return false;
  if (item->tillSize > 0) {
    TillGround(s, defs->farming, item->tillSize, hit);
    return true;
  }
  if (!item->crop.empty()) {
    const int64_t now = s.platform.wallSeconds ? s.platform.wallSeconds() : 0;
    PlantSeed(s, defs->farming, *item, hit, static_cast<uint64_t>(now > 0 ? now : 0));
    return true;
  }
  return false;
}

// True when the press was spent here.
bool RunUseAction(SessionState& s, const BlockRayHit& hit, bool inReach) {
  SessionUse& u = s.use;
  if (!u.useKeyPressed || u.useSpent) return u.useSpent;
  if (OpenPeerStallInSight(s)) return true;
  if (s.hero.seated) return true;
  if (const ItemDef* item = HeldItem(s); item != nullptr && !item->vehicle.empty() && s.vehicles.riding == 0) {
    PutDownVehicle(s, item->vehicle);
    return true;
  }
  if (inReach) {
    if (hit.block == block::kChest) {
      OpenChest(s, Vector3i{hit.cellX, hit.cellY, hit.cellZ});
      return true;
    }
    const PlacedObject* object = nullptr;
    const FurniturePiece* piece = PieceAt(s, hit, &object);
    if (piece != nullptr && UseFurniture(s, *object, *piece, hit)) return true;
    if (UseHeldItemOn(s, hit)) return true;
  }
  if (u.heldFurniture == nullptr) return false;
  if (!inReach) {
    // Nothing near enough is aimed at: the piece would fit, the hand
    // does not reach.
    PushHudMessage(s.hudMessages, "Demasiado lejos: apunta más cerca");
  } else if (!u.placement.valid) {
    PushHudMessage(s.hudMessages, "No cabe ahí");
  } else {
    PlaceHeldFurniture(s, u.placement);
  }
  return true;
}

}  // namespace

bool UseTarget(SessionState& s, bool useKeyPressed) {
  if (!s.world.world) return false;
  ReadUseKeys(s, useKeyPressed);
  RunRest(s);
  GetUpWhenAsked(s);
  BlockRayHit hit;
  const bool inReach = PickUseTarget(s, hit);
  UpdatePromptAndPreview(s, hit, inReach);
  return !s.flags.dead && RunUseAction(s, hit, inReach);
}

bool HoldHeroAtRest(SessionState& s) {
  if (!s.hero.seated) return false;
  MotionBody& body = s.hero.body;
  body.position = s.use.seatPosition;
  body.velocity = Vector3{};
  body.onGround = 1;
  // The eye comes down with the hero: a little above the seat, lower still
  // lying in bed.
  s.hero.seatEyeOffset = s.use.seatHeight - body.eyeHeight + (s.use.inBed ? 0.25f : 0.8f);
  return true;
}

}  // namespace game
