/*
 * Moves items between the world, the ground and the hero's inventory. DropDisplacedObjects turns
 * objects removed by edits into drops, and StepGroundItems advances the drops and handles those
 * that were picked up or burnt. Both work on the session's one groundItems store.
 */
#include "session/world/ground_items_step.h"

#include "audio/sound_system.h"
#include "content/items/item_content.h"
#include "player/ground_items.h"
#include "session/session_state.h"

namespace game {

namespace {

using audio::kSoundItemPickup;

}  // namespace

Vector3 CellDropPoint(const Vector3i& c) {
  return Vector3{static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.1f, static_cast<float>(c.z) + 0.5f};
}

void DropDisplacedObjects(SessionState& s) {
  if (!s.world.world) return;
  std::vector<RemovedObject> removed;
  // Swapping empties the world's list at once, so no removed object can spill its contents twice.
  removed.swap(s.world.world->placed.removed);
  OpenContainerState& open = s.inventoryScreen.container;
  for (const RemovedObject& r : removed) {
    const Vector3 at = CellDropPoint(Vector3i{r.cellX, r.cellY, r.cellZ});
    if (r.object.item != kNoItem) SpawnItemDrop(s.groundItems, at, r.object.item);
    for (const ItemStack& st : r.items)
      if (st.id != kNoItem && st.count != 0) DropItemStack(s.groundItems, at, st);
    if (open.open && open.cell == Vector3i{r.object.x, r.object.y, r.object.z}) open.open = false;
  }
}

void StepGroundItems(SessionState& s) {
  if (!s.world.world || s.app.itemContent == nullptr) return;
  const ItemRegistry& items = s.app.itemContent->items;
  const MotionBody& body = s.hero.body;
  const Vector3 centre{body.position.x, body.position.y + 0.5f * body.height, body.position.z};
  // The list may still hold picks from earlier steps, so only its growth counts; several items
  // picked up in one step share one sound.
  const size_t before = s.pickedList.size();
  UpdateItemDrops(s.groundItems, *s.world.world, centre, s.inventory, items, s.pickedList, 0.0f);
  for (const auto& burnt : s.groundItems.burned) {
    BurnInMagma(s, burnt.position);
    WakeUnique(s, burnt.id, burnt.position);
  }
  s.groundItems.burned.clear();
  // The frame's progress counts them and shows their notes.
  if (s.pickedList.size() == before) return;
  audio::SoundSystem::Instance().Play(kSoundItemPickup, 0.85f);
}

}  // namespace game
