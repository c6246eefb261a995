#include "session/world/ground_items_step.h"

#include "audio/sound_system.h"
#include "content/items/item_content.h"
#include "session/session_state.h"

namespace game {

namespace {

using audio::kSoundItemPickup;

}  // namespace

void StepGroundItems(SessionState& s) {
  if (!s.world.world || s.app.itemContent == nullptr) return;
  const ItemRegistry& items = s.app.itemContent->items;
  const MotionBody& body = s.hero.body;
  const Vector3 centre{body.position.x, body.position.y + 0.5f * body.height, body.position.z};
  const size_t before = s.pickedList.size();
  UpdateItemDrops(s.groundItems, *s.world.world, centre, s.inventory, items, s.pickedList, 0.0f);
  for (const auto& burnt : s.groundItems.burned) {
    s.stepSystems.debris->BurnInMagma(s, burnt.position);
    s.stepSystems.uniques->Wake(s, burnt.id, burnt.position);
  }
  s.groundItems.burned.clear();
  // The frame's progress counts them and shows their notes.
  if (s.pickedList.size() == before) return;
  audio::SoundSystem::Instance().Play(kSoundItemPickup, 0.85f);
}

}  // namespace game
