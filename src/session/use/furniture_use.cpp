/*
 * Carries out what a chest or placed piece does when used, and hands a grave's contents back to
 * the hero. UseFurniture picks the action from the piece's use number; the actions leave their
 * result in the session's use state and inventory screen, which other code reads afterwards. The
 * container, bounty board and merchant panels share one place beside the inventory, so opening one
 * clears the flags of the other two. Seats and beds share SitDown, which records where the hero is
 * held until he gets up.
 */
#include "session/use/furniture_use.h"

#include <string>

#include "content/items/furniture.h"
#include "content/items/item_content.h"
#include "core/log.h"
#include "player/containers.h"
#include "player/inventory.h"
#include "session/actions/economy_panels.h"
#include "persist/world_map.h"
#include "session/lan/lan_containers.h"
#include "session/pastimes/sleep.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/use/use_ray.h"
#include "session/world/chest_sites.h"
#include "session/world/lan_step.h"
#include "session/world/vitals_hero.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/translation.h"

namespace game {

namespace {

// Indexed by the piece's use number, the same value UseFurniture casts to FurnitureUse, so the
// order here must follow that enum. Entry 0 is null and shows no prompt.
constexpr const char* kUsePrompts[8] = {
    nullptr,    "sentarse", "abrir", "dormir", "ver las cacerías", "hacer una ofrenda", "recuperar tus cosas",
    "comerciar"};

Vector3i AnchorOf(const PlacedObject& o) { return Vector3i{o.x, o.y, o.z}; }

// Opens a container in the panel beside the inventory: a LAN guest asks
// its host first and opens it when the host grants it.
void OpenContainerPanel(SessionState& s, const Vector3i& cell, uint32_t slots, const std::string& title) {
  ChestLootContext loot = ChestLootOf(s);
  ContainerLan lan = ContainerLanOf(s);
  // The callback holds the session by reference, so the session must outlive any use of it.
  lan.refuse = [&s](const char* message) { PushHudMessage(s.hudMessages, message); };
  if (!OpenContainer(loot, lan, s.inventoryScreen.container, cell, slots, title)) return;
  ShowContainerPanel(s);
}

// A rider gets off his mount before he sits or lies down: the refusal (a
// whole sentence with a gap for the mount's name), or false when he rides
// nothing.
bool RefusedWhileRiding(SessionState& s, const char* refusal) {
  const PetRecord& pet = s.pets.pet;
  if (!pet.present || !pet.riding) return false;
  PushHudMessage(s.hudMessages, TrFormat(refusal, {pet.name}));
  return true;
}

// The hero rests over the cell he aimed at, but seatCell keeps the piece's anchor, by which the
// piece is found again when he gets up. On a bench anchored at x = 10 and aimed at in cell 11, he
// sits at x = 11.5 while seatCell.x stays 10.
void SitDown(SessionState& s, const PlacedObject& o, const BlockRayHit& hit, float height) {
  if (RefusedWhileRiding(s, "Bájate de {0} para sentarte")) return;
  SessionUse& u = s.use;
  s.hero.seated = true;
  u.seatCell = AnchorOf(o);
  u.seatPosition =
      Vector3{static_cast<float>(hit.cellX) + 0.5f, static_cast<float>(o.y), static_cast<float>(hit.cellZ) + 0.5f};
  u.seatHeight = height;
  // Stops any movement he had, so that he does not slide on from the seat.
  s.hero.body.velocity = Vector3{};
}

// The order matters: the bed becomes the respawn point before the mount and the hour are checked,
// so a hero who may not sleep yet still respawns here. The "use" count rises on each attempt, the
// "sleep" count only when he really lies down.
void LieDown(SessionState& s, const PlacedObject& o, const BlockRayHit& hit) {
  IncrementStatistic(s.counters, "use", "bed");
  s.respawn.hasBed = true;
  s.respawn.bedCell = AnchorOf(o);
  if (RefusedWhileRiding(s, "Bájate de {0} para acostarte")) return;
  if (!SleepConditionHolds(s)) {
    PushHudMessage(s.hudMessages, "Sólo se duerme al oscurecer (o con un temporal); reaparecerás en esta cama");
    return;
  }
  IncrementStatistic(s.counters, "sleep", "bed");
  // SitDown repeats the mount check, which has already passed above, so it cannot turn back here
  // and leave inBed set without a seat. Its height argument is fixed for beds; piece.seat is not
  // used.
  SitDown(s, o, hit, 0.45f);
  s.use.inBed = true;
  s.pastimes.rest.sleepTimer = 0;
  const bool lan = LanRoleOf(s.events.lan) != LanRole::None;
  PushHudMessage(s.hudMessages, lan ? "Te acuestas: se hará de día cuando estéis todos en la cama"
                                    : "Te acuestas. Reaparecerás en esta cama");
}

void OpenBountyBoard(SessionState& s, const PlacedObject& o) {
  SessionUse& u = s.use;
  u.bountyBoardOpen = true;
  u.bountyBoardCell = AnchorOf(o);
  OpenBountyBoardAt(s, u.bountyBoardCell);
  u.merchantOpen = false;
  // The container flag is dropped before the screen opens, so that the board does not share it
  // with a chest left open.
  s.inventoryScreen.container.open = false;
  s.inventoryScreen.open = true;
}

void OpenMerchantCounter(SessionState& s, const PlacedObject& o, const std::string& itemId) {
  SessionUse& u = s.use;
  u.merchantOpen = true;
  u.merchantCell = AnchorOf(o);
  u.bountyBoardOpen = false;
  s.inventoryScreen.container.open = false;
  constexpr std::string_view kPrefix = "merchant_counter_";
  // The kind is what follows the prefix: "merchant_counter_smith" gives "smith". Any other id,
  // also the empty one passed for an unknown item, gives an empty kind. It is set before the
  // counter is opened below.
  u.merchantKind = itemId.starts_with(kPrefix) ? itemId.substr(kPrefix.size()) : std::string();
  OpenMerchantCounterAt(s, u.merchantCell);
  s.inventoryScreen.open = true;
}

// Into the first free equipment slot that takes the item's kind.
bool WearFromGrave(Inventory& inventory, ItemStack& stack, uint8_t kind) {
  // When no slot is both free and fitting, the stack stays untouched and EmptyGrave tries the bags
  // with it. Gear already worn is not swapped out.
  for (uint32_t slot = 0; slot < 11; ++slot) {
    if (inventory.equipment[slot].IsEmpty() && EquipSlotAccepts(slot, kind)) {
      inventory.equipment[slot] = stack;
      stack.Clear();
      return true;
    }
  }
  return false;
}

// Whole into the first free slot of the main range and the bags in use.
bool StowWhole(Inventory& inventory, ItemStack& stack) {
  // The range is also cut at the end of the slot array, so a bag size larger than the array cannot
  // index past it.
  auto tryRange = [&](uint32_t from, uint32_t count) {
    for (uint32_t i = from; i < from + count && i < inventory.slots.size(); ++i) {
      if (inventory.slots[i].IsEmpty()) {
        inventory.slots[i] = stack;
        stack.Clear();
        return true;
      }
    }
    return false;
  };
  // The main range is slots 0 to 35, the backpack starts at 36 and the pouch at 90. With 9
  // backpack slots the second try covers 36 to 44; a later range is searched only when the earlier
  // ones are full.
  return tryRange(0, 36) || tryRange(36, inventory.backpackSlots) || tryRange(90, inventory.pouchSlots);
}

}  // namespace

// The context only borrows from the session through pointers and a captured reference, so it must
// not outlive it. Without item content, items and rarity keep their defaults.
ChestLootContext ChestLootOf(SessionState& s) {
  ChestLootContext loot;
  loot.world = s.world.world.get();
  loot.randomState = &s.randomState;
  loot.rules = &s.dungeons.chestLoot;
  loot.site = [&s](const Vector3i& c, ChestLootSite& site) { return ChestSiteAt(s, c, site); };
  if (s.app.itemContent) {
    loot.items = &s.app.itemContent->items;
    loot.rarity = &s.app.itemContent->rarity;
  }
  return loot;
}

void ShowContainerPanel(SessionState& s) {
  s.use.bountyBoardOpen = s.use.merchantOpen = false;
  s.inventoryScreen.open = true;
}

const char* UsePromptFor(uint8_t b, const FurniturePiece* piece) {
  if (b == block::kChest) return "abrir";
  // The use number is checked against the table's size before it serves as an index. A chest is
  // answered earlier because it is a plain block with no piece.
  if ((b != block::kFurniture && b != block::kFurnitureLight) || piece == nullptr || piece->use >= 8) return nullptr;
  return kUsePrompts[piece->use];
}

void OpenChest(SessionState& s, const Vector3i& cell) { OpenContainerPanel(s, cell, kChestSlots, "Cofre"); }

void OpenVehicleHold(SessionState& s, const Vector3i& cell, const std::string& title) {
  OpenContainerPanel(s, cell, kChestSlots, title);
}

// A case that ends in a mere refusal, such as an empty hand at the altar, still returns true: the
// press is spent and the caller does not go on to the held item. Only a use without a case returns
// false.
bool UseFurniture(SessionState& s, const PlacedObject& o, const FurniturePiece& piece, const BlockRayHit& hit) {
  const ItemDef* def = s.app.itemContent ? s.app.itemContent->items.Get(o.item) : nullptr;
  switch (static_cast<FurnitureUse>(piece.use)) {
    case FurnitureUse::Seat:
      SitDown(s, o, hit, piece.seat);
      return true;
    case FurnitureUse::Bed:
      LieDown(s, o, hit);
      return true;
    case FurnitureUse::Storage:
      // The title falls back to "Mueble" when the item is unknown or has no name.
      OpenContainerPanel(s, AnchorOf(o), piece.slots, def != nullptr && !def->name.empty() ? def->name : "Mueble");
      return true;
    case FurnitureUse::Bounty:
      OpenBountyBoard(s, o);
      return true;
    case FurnitureUse::Merchant:
      OpenMerchantCounter(s, o, def != nullptr ? def->id : std::string());
      return true;
    case FurnitureUse::Altar: {
      const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot];
      if (held.IsEmpty()) {
        PushHudMessage(s.hudMessages, "El altar pide una ofrenda en la mano");
      } else if (s.use.later.offerAtAltar) {
        const Vector3 point{static_cast<float>(o.x) + 0.5f, static_cast<float>(o.y) + 1.0f,
                            static_cast<float>(o.z) + 0.5f};
        s.use.later.offerAtAltar(s, AnchorOf(o), point);
      }
      return true;
    }
    case FurnitureUse::Tomb:
      UseGrave(s, o, piece);
      return true;
    default:
      return false;
  }
}

void EmptyGrave(SessionState& s, const PlacedObject& grave, const FurniturePiece& piece) {
  const PlacedObject o = grave;  // the index's own record goes with the tomb
  World& world = *s.world.world;
  const ItemRegistry* items = s.app.itemContent ? &s.app.itemContent->items : nullptr;
  // This is a reference to the grave's own stacks: the loop edits them in place, so whatever is
  // not moved out is simply still stored there.
  ContainerItems& stacks = ContainerWithSlotsAt(world.placed.objects, o.x, o.y, o.z, piece.slots);
  Inventory& inventory = s.inventory;
  bool left = false;
  for (ItemStack& stack : stacks) {
    if (stack.IsEmpty()) continue;
    const ItemDef* def = items != nullptr ? items->Get(stack.id) : nullptr;
    // Wearable items try the equipment slots first; when none is free they fall through to the
    // bags like the rest.
    if (def != nullptr && def->equipSlot != 0 && WearFromGrave(inventory, stack, def->equipSlot)) continue;
    // Only level 0 stacks may merge with others, since an upgraded item has to keep its level.
    // AddStack returns what did not fit: from 20 with room for 12, 8 stay in the grave.
    if (stack.level == 0 && items != nullptr) {
      const uint32_t rest = AddStack(inventory, stack, *items);
      stack.count = static_cast<uint16_t>(rest);
      if (rest == 0) stack.Clear();
    } else {
      StowWhole(inventory, stack);
    }
    left = left || !stack.IsEmpty();
  }
  RefreshHeroStats(s);  // gear worn straight from the tomb counts at once
  // The others' copies follow, also an emptied one: the tomb's removal then
  // finds nothing in it anywhere.
  ShareContainer(s, Vector3i{o.x, o.y, o.z});
  // With something left over, the tomb and its map marker stay, and a later use carries on with
  // the remaining stacks.
  if (left) {
    PushHudMessage(s.hudMessages, "No te cabe todo: lo demás sigue en la tumba");
    return;
  }
  // The edit has to come before the erase below, which takes this tomb's record back out of the
  // removed list, matched by its anchor cell.
  if (IRenderDevice* device = s.platform.device) world.EditBlock(o.x, o.y, o.z, block::kAir, *device);
  // The tomb's own item must not drop where it stood.
  std::erase_if(world.placed.removed,
                [&o](const RemovedObject& r) { return r.object.x == o.x && r.object.y == o.y && r.object.z == o.z; });
  LanOf(s).SendBlockChange(o.x, o.y, o.z, 0);
  // The marker goes only once the grave is empty, so the map keeps showing a tomb that still holds
  // something.
  WorldMap::RemoveMarker(s.saving.map, static_cast<uint8_t>(MarkerKind::Grave), o.x, o.z);
  Log("Partida: tumba de (%d, %d, %d) vaciada", o.x, o.y, o.z);
  PushHudMessage(s.hudMessages, "Recuperas tus cosas de la tumba");
  const Vector3 at{static_cast<float>(o.x) + 0.5f, static_cast<float>(o.y) + 0.5f, static_cast<float>(o.z) + 0.5f};
  PlayUseSound("item_pickup", at, 0.9f);
}

}  // namespace game
