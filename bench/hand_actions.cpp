// The hand at work in whole frames of a session in the generated world:
// how many frames pass before a broken or placed block shows in its
// section's new mesh, and what the key-action and hand steps cost a frame.
#include <benchmark/benchmark.h>

#include "content/items/item_content.h"
#include "session/session_rig.h"
#include "session/actions/block_breaking.h"
#include "session/actions/block_placing.h"
#include "session/actions/hand_actions.h"
#include "session/frame/key_actions.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "world/blocks.h"
#include "world/world.h"

namespace {

using namespace game;

// A hero hovering two blocks over his spawn, looking straight down, with
// stone blocks in the first hotbar slot.
struct HandSession {
  SessionRig rig;
  ItemContent content;

  HandSession() : rig(true) {
    rig.settings.settings.viewDistance = 4;
    rig.app.itemContent = &content;
    ItemDef stone;
    stone.id = "stone";
    stone.name = "Piedra";
    stone.placesBlock = block::kStone;
    content.items.Add(std::move(stone));
    SessionState& s = *rig.state;
    SetUpSession(s);
    PrepareFrameLoop(s);
    s.hero.freeFlight = true;
    for (int i = 0; i < 30; ++i) rig.Frame();
    // Two blocks over the ground, so that a plant's cell is never his own.
    s.hero.body.position.y += 2.0f;
    rig.Frame();
    s.view.camera.pitch = 1.55f;
    s.inventory.slots[0].id = 0;
    s.inventory.slots[0].count = 99;
  }
  ~HandSession() {
    rig.window.open = false;
    ShutDownSession(*rig.state);
  }
  // The mesh stamp of the section that shows a cell.
  uint32_t StampAt(int32_t x, int32_t y, int32_t z) const {
    const Column* column = rig.state->world.world->ColumnAt(x >> 5, z >> 5);
    return column ? column->sections[y >> 5].meshStamp : 0;
  }
};

// Alternately breaks the block under the hero and places it back; counts
// the frames from the one in which the hand acted to the first that shows
// the section's new mesh (1: the same frame).
void BM_EditShowsItsMesh(benchmark::State& bench) {
  HandSession h;
  SessionState& s = *h.rig.state;
  double frames = 0, worst = 0, edits = 0;
  bool breaking = true;
  for (auto _ : bench) {
    const BlockRayHit aim = AimHandRay(s, kHandReach);
    if (!aim.hit) {
      bench.SkipWithError("nothing under the hero");
      break;
    }
    const Vector3i cell = breaking
                              ? Vector3i{aim.cellX, aim.cellY, aim.cellZ}
                              : Vector3i{aim.cellX + aim.normalX, aim.cellY + aim.normalY, aim.cellZ + aim.normalZ};
    const uint8_t before = s.world.world->GetBlock(cell.x, cell.y, cell.z);
    const uint32_t stamp = h.StampAt(cell.x, cell.y, cell.z);
    s.hand.mineCooldown = 0.0f;
    s.hand.creativeMode = true;
    s.inventory.slots[0].count = 99;
    if (breaking)
      h.rig.window.leftDown = true;
    else
      h.rig.presses.push_back(69);  // E, the use key
    int n = 0;
    while (n < 10) {
      h.rig.Frame();
      ++n;
      h.rig.window.leftDown = false;
      if (s.world.world->GetBlock(cell.x, cell.y, cell.z) != before && h.StampAt(cell.x, cell.y, cell.z) != stamp)
        break;
    }
    frames += n;
    worst = std::max(worst, static_cast<double>(n));
    edits += 1;
    breaking = !breaking;
  }
  bench.counters["frames_mean"] = frames / std::max(1.0, edits);
  bench.counters["frames_worst"] = worst;
}
BENCHMARK(BM_EditShowsItsMesh)->Iterations(200)->Unit(benchmark::kMillisecond);

// The key-action step and the hand's step of one frame: hotbar keys, the
// wheel, movement held and the left button swinging at the ground.
void BM_KeyAndHandStep(benchmark::State& bench) {
  HandSession h;
  SessionState& s = *h.rig.state;
  PlatformWindow& w = h.rig.window;
  w.keyDown['W'] = 1;
  w.leftDown = true;
  s.time.frameDtF = 1.0f / 60.0f;
  uint32_t i = 0;
  for (auto _ : bench) {
    w.keyPressed['1' + (i % 9)] = 1;
    w.wheel = (i & 1) ? 1.0f : -1.0f;
    RunKeyActions(s);
    RunHandActions(s);
    ++i;
  }
}
BENCHMARK(BM_KeyAndHandStep)->Unit(benchmark::kMicrosecond);

// The hand's step in a frame in which it acts: a block broken under the
// hero, then placed back, each with its section relit and remeshed.
void BM_BreakThenPlace(benchmark::State& bench) {
  HandSession h;
  SessionState& s = *h.rig.state;
  s.hand.creativeMode = true;
  for (auto _ : bench) {
    s.hand.mineCooldown = 0.0f;
    s.inventory.slots[0].count = 99;
    const BlockRayHit aim = AimHandRay(s, kHandReach);
    if (!aim.hit) {
      bench.SkipWithError("nothing under the hero");
      break;
    }
    SwingAtBlock(s, aim);
    PlaceHeldBlock(s);
  }
}
BENCHMARK(BM_BreakThenPlace)->Unit(benchmark::kMicrosecond);

}  // namespace
