#pragma once
// A session without a window loop for the hand's actions: the flat world of
// the world tests (stone below 60, dirt 60..63, grass at 64), a device that
// does nothing, a small item registry of blocks and tools, and the hero
// standing on the grass at (16.5, 65, 16.5).
#include <memory>
#include <string>

#include "../render/null_render_device.h"
#include "../world/world_fixture.h"
#include "app/settings.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "player/inventory.h"
#include "session/session_state.h"
#include "world/blocks.h"
#include "world/raycast.h"

namespace game::test {

struct HandRig {
  SettingsFile settings;
  ItemContent content;
  CreatureDefs defs;
  AppContext app;
  GameStart start;
  PlatformWindow window;
  NullRenderDevice device;
  std::unique_ptr<SessionState> state;

  HandRig() {
    app.settings = &settings;
    app.itemContent = &content;
    app.creatureDefs = &defs;
    app.noSave = true;
    window.open = true;
    state = std::make_unique<SessionState>(app, start);
    state->platform.window = &window;
    state->platform.device = &device;
    state->world.world = MakeFlatWorld(1);
    state->hero.body.position = Vector3{16.5f, 65.0f, 16.5f};
    state->view.eyePosition = Vector3{16.5f, 66.6f, 16.5f};
    state->view.camera.SetPosition(state->view.eyePosition);
    state->hand.worldInteraction = true;
  }

  SessionState& S() { return *state; }
  World& W() { return *state->world.world; }
  ItemRegistry& Items() { return content.items; }

  // A plain item; when it places a block, breaking that block drops it.
  uint16_t AddItem(const std::string& id, uint8_t placesBlock = 0) {
    ItemDef def;
    def.id = id;
    def.name = id;
    def.placesBlock = placesBlock;
    const uint16_t n = content.items.Add(std::move(def));
    if (placesBlock != 0) content.items.blockDrops[placesBlock] = n;
    return n;
  }
  uint16_t AddTool(const std::string& id, uint8_t grade, uint8_t area = 1, uint16_t chain = 0) {
    ItemDef def;
    def.id = id;
    def.name = id;
    def.mineInterval = 0.3f;
    def.grade = grade;
    def.area = area;
    def.chain = chain;
    def.hasFastOn = true;
    def.fastOn.set();
    const uint16_t n = content.items.Add(std::move(def));
    return n;
  }
  void Hold(uint16_t id, uint16_t count = 1) {
    ItemStack& st = state->inventory.slots[state->inventory.selectedSlot];
    st.id = id;
    st.count = count;
  }
  // Every slot of the bag taken by something else.
  void FillInventory(uint16_t filler) {
    for (uint32_t i = 0; i < 36; ++i) {
      state->inventory.slots[i].id = filler;
      state->inventory.slots[i].count = 99;
    }
  }
  // The ray result of aiming at the top face of a cell.
  BlockRayHit TopOf(int32_t x, int32_t y, int32_t z) {
    BlockRayHit hit;
    hit.hit = 1;
    hit.cellX = x;
    hit.cellY = y;
    hit.cellZ = z;
    hit.normalY = 1;
    hit.pointX = static_cast<float>(x) + 0.5f;
    hit.pointY = static_cast<float>(y) + 1.0f;
    hit.pointZ = static_cast<float>(z) + 0.5f;
    hit.block = W().GetBlock(x, y, z);
    return hit;
  }
  // How many items of `id` lie on the ground.
  uint32_t OnGround(uint16_t id) const {
    uint32_t n = 0;
    for (const GroundItem& g : state->groundItems.items) n += g.id == id ? g.count : 0;
    return n;
  }
};

}  // namespace game::test
