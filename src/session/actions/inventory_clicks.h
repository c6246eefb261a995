#pragma once

// Clicks on the inventory screen and the panels beside it: store all, bag
// tabs, sorting, the trash slot, wearing and taking off equipment, container
// slots, the crafting panel and the inventory's own slots; a stack dropped
// outside every panel lands ahead of the hero. Also the station mask: which
// crafting stations stand within reach.

#include <cstdint>
#include <functional>
#include <vector>

#include "player/counters.h"
#include "player/experience.h"
#include "session/draw/inventory_screen.h"
#include "player/item_delivery.h"

namespace game {

struct World;
struct ObjectIndex;

inline constexpr int32_t kSoundBlockBreak = 23;
inline constexpr int32_t kSoundCraftSuccess = 26;
inline constexpr int32_t kSoundUiClick = 28;

inline constexpr const char* kChestFullMessage = "El cofre está lleno: no cabe todo";
inline constexpr const char* kBackpackNotEmpty =
    "Vacía la mochila antes de quitártela (o cámbiala por una que quepa todo)";
inline constexpr const char* kPouchNotEmpty = "Vacía la bolsa antes de quitártela (o cámbiala por una más grande)";

struct InventoryClickContext {
  const HudFrame* frame = nullptr;  // layout and pointer of this frame
  Inventory* inventory = nullptr;
  const ItemRegistry* items = nullptr;
  InventoryScreenState* state = nullptr;
  ObjectIndex* objects = nullptr;  // the world's containers
  CraftingPanel* crafting = nullptr;
  const RecipeBook* recipes = nullptr;
  bool shift = false;
  std::vector<HudMessage>* messages = nullptr;
  std::function<void(int32_t sound, float volume)> playSound;
  // After equipment changed (the carry capacity is already updated).
  std::function<void()> refreshDerived;
  std::function<void(const ItemStack&)> dropAheadOfEye;
  // A trade panel or a bounty board beside the inventory takes the click
  // when it lies inside it; economy fills this in.
  int32_t tradeMode = 0;
  bool bountyBoardOpen = false;
  std::function<bool(float x, float y)> clickTradeOrBoard;
  // Crafting results.
  PlayerCounters* counters = nullptr;
  std::vector<PickupNote>* pickupNotes = nullptr;
  ExperienceContext* experience = nullptr;
  uint32_t craftXp = 0;  // per craft, from progression/xp.json
};

struct InventoryClickResult {
  bool handled = false;
  bool clearTypedText = false;  // the click focused the crafting search field
};

InventoryClickResult HandleInventoryClick(InventoryClickContext& context);

// Station codes by block id (0 for blocks that are no station), and the mask
// of the stations whose block centre lies within 3.5 of the eye.
uint32_t StationMaskAround(const World& world, float eyeX, float eyeY, float eyeZ);

// Slot s usable with the worn bags.
bool InventorySlotUsable(const Inventory& inventory, uint32_t slot);

}  // namespace game
