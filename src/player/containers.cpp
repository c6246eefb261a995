/*
 * Finds or makes item lists by cell, rolls a generated chest's loot on its first opening and
 * decides who may open a container in a LAN game. OpenContainer ties this together: a guest only
 * records and sends a request, while a host or a lone player goes on to fill the loot and then
 * show the panel. Item lists and looted marks share the world's ObjectIndex under the same cell
 * key.
 */
#include "player/containers.h"

#include <algorithm>

#include "content/items/rarity_rolls.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

namespace {

// An edit word keeps its cell in the bits above the low 8, so the shift compares cells whatever
// block was written. One edit at the cell is enough, even if a chest stands there again.
bool PlacedByPlayer(const World& world, const Vector3i& c) {
  if (c.y > kWorldHeight - 1) return false;
  const std::vector<uint32_t>* words = world.edits.log.Find(ColumnKeyOfBlock(c.x, c.z));
  if (words == nullptr) return false;
  const uint32_t lx = static_cast<uint32_t>(LocalOf(c.x)), lz = static_cast<uint32_t>(LocalOf(c.z));
  const uint32_t cell = EditWord(static_cast<uint32_t>(c.y), lz, lx, 0) >> 8;
  return std::any_of(words->begin(), words->end(), [cell](uint32_t w) { return (w >> 8) == cell; });
}

void DefaultSite(ChestLootContext& context, const Vector3i& c, ChestLootSite& site) {
  const uint8_t above = context.world->GetBlock(c.x, c.y + 1, c.z);
  site.table = IsWaterHolding(above) ? context.rules->underwaterTable : context.rules->defaultTable;
  site.level = context.dangerAt ? context.dangerAt(c.x, c.z) : 1;
  site.powerTier = 0;
}

}  // namespace

ContainerItems& ContainerWithSlotsAt(ObjectIndex& objects, int32_t x, int32_t y, int32_t z, uint32_t slots) {
  ContainerItems& list = objects.containers[MakeCellKey(x, y, z)];
  // Growth only: a list of 54 slots opened with 27 stays at 54, so no stack is cut off.
  if (list.size() < slots) list.resize(slots);
  return list;
}

ContainerItems& ContainerAt(ObjectIndex& objects, int32_t x, int32_t y, int32_t z) {
  return ContainerWithSlotsAt(objects, x, y, z, kChestSlots);
}

uint32_t FillChestLootOnce(ChestLootContext& context, const Vector3i& c) {
  if (context.rules == nullptr || context.rules->tables.empty()) return 0;
  World& world = *context.world;
  ObjectIndex& objects = world.placed.objects;
  const uint64_t key = MakeCellKey(c.x, c.y, c.z);
  if (objects.looted.count(key) != 0) return 0;
  if (world.GetBlock(c.x, c.y, c.z) != block::kChest) return 0;
  if (PlacedByPlayer(world, c)) return 0;
  if (const ContainerItems* existing = World::ContainerItemsAt(objects, c.x, c.y, c.z)) {
    if (std::any_of(existing->begin(), existing->end(), [](const ItemStack& s) { return !s.IsEmpty(); })) {
      // The mark keeps a chest found with items from being rolled later, once somebody has emptied
      // it.
      objects.looted.insert(key);
      return 0;
    }
  }
  ChestLootSite site;
  if (!context.site || !context.site(c, site)) DefaultSite(context, c, site);
  // Leaves before the looted mark is set, so the site is asked again at the next opening.
  if (site.skip) return 0;
  site.level = std::clamp(site.level, 1, 500);
  ContainerItems& slots = ContainerAt(objects, c.x, c.y, c.z);
  uint32_t placed = 0;
  const auto table = context.rules->tables.find(site.table);
  if (table != context.rules->tables.end()) {
    if (const LevelTier* tier = PickLevelTier(table->second, site.level))
      placed += RollLoot(tier->items, slots, *context.randomState);
  }
  // The exclusive list is rolled into the same slots, on top of what the table gave.
  if (!site.exclusiveKey.empty()) {
    const auto own = context.rules->exclusive.find(site.exclusiveKey);
    if (own != context.rules->exclusive.end()) placed += RollLoot(own->second, slots, *context.randomState);
  }
  // Comes after both rolls so that stacks from the exclusive list get a rarity too. All rolls
  // advance the same random state, so changing their order changes the loot a given state
  // produces.
  if (context.rarity != nullptr && context.items != nullptr) {
    const float power = RarityLuck(*context.rarity, {site.level, site.powerTier});
    RollContainerRarities(*context.rarity, *context.items, slots, site.level, power, *context.randomState);
  }
  // Set even when nothing was placed, for example when the table's name is unknown: a chest gets
  // one roll, not one per opening.
  objects.looted.insert(key);
  return placed;
}

void RollContainerRarities(const RarityRules& rarity, const ItemRegistry& items, ContainerItems& slots, int32_t level,
                           float power, uint32_t& randomState) {
  const RandomSource random = [&randomState] { return RandomUnitFloat(randomState); };
  for (ItemStack& s : slots) {
    if (s.IsEmpty()) continue;
    if (const ItemDef* def = items.Get(s.id)) RollRarityIfEquipment(rarity, *def, s, level, 0, random, power);
  }
}

void PackContainerOpenRequest(uint8_t slot, const Vector3i& cell, uint8_t out[kContainerOpenRequestBytes]) {
  out[0] = 'G';
  out[1] = 'L';
  out[2] = 'M';
  out[3] = 'H';
  out[4] = 51;
  out[5] = 0;
  out[6] = slot;
  // Each coordinate goes out low byte first from offset 7, so y starts at 11 and z at 15. The
  // unsigned cast keeps negatives intact: -2 becomes FE FF FF FF.
  const int32_t xyz[3] = {cell.x, cell.y, cell.z};
  for (int k = 0; k < 3; ++k) {
    const auto v = static_cast<uint32_t>(xyz[k]);
    for (int b = 0; b < 4; ++b) out[7 + 4 * k + b] = static_cast<uint8_t>(v >> (8 * b));
  }
}

bool OpenContainer(ChestLootContext& loot, ContainerLan& lan, OpenContainerState& state, const Vector3i& cell,
                   uint32_t slots, const std::string& title) {
  if (lan.role == LanRole::Guest) {
    // Recorded even while unconnected, when nothing is sent. The assignment also sets both timers
    // back to 0.
    if (lan.pending != nullptr) *lan.pending = {true, cell, slots, title};
    if (lan.connected && lan.sendToHost) {
      uint8_t request[kContainerOpenRequestBytes];
      PackContainerOpenRequest(lan.ownSlot, cell, request);
      lan.sendToHost(request, kContainerOpenRequestBytes);
    }
    return false;
  }
  if (lan.role == LanRole::Host && lan.users != nullptr) {
    const uint64_t key = MakeCellKey(cell.x, cell.y, cell.z);
    const auto user = lan.users->find(key);
    // A container already recorded under the host's own slot passes, so the host can open it
    // again.
    if (user != lan.users->end() && user->second != lan.ownSlot) {
      if (lan.refuse) lan.refuse(kContainerInUse);
      return false;
    }
    (*lan.users)[key] = lan.ownSlot;
  }
  const uint32_t placed = FillChestLootOnce(loot, cell);
  // Contents are sent only when this opening placed loot, and before the host's panel state is
  // set.
  if (placed > 0 && lan.role == LanRole::Host && lan.sendContainerContents) lan.sendContainerContents(cell);
  ShowContainer(loot.world->placed.objects, state, cell, slots, title);
  return true;
}

void ShowContainer(ObjectIndex& objects, OpenContainerState& state, const Vector3i& cell, uint32_t slots,
                   const std::string& title) {
  ContainerWithSlotsAt(objects, cell.x, cell.y, cell.z, slots);
  state.open = true;
  state.cell = cell;
  state.slotCount = slots;
  state.title = title;
  state.justOpened = true;
}

}  // namespace game
