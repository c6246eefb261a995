// Shared ground items from other players, at a host (each from the guest
// it came from) or a guest, a frame between datagrams: the ground keeps at
// most one item per shared id, every received item lies at finite numbers
// with a life of 1 to 7200 s, and the inventory only grows when a verdict
// names this player.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "lan_share_input.h"
#include "player/ground_items.h"
#include "session/lan/lan_ground.h"

namespace {

uint32_t Carried(const game::Inventory& inventory) {
  uint32_t n = 0;
  for (const game::ItemStack& s : inventory.slots) n += s.IsEmpty() ? 0u : s.count;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz_lan::SharePlay play(data[0]);
  game::SessionState& s = *play.state;
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data + 1, size - 1)) {
    bool mayGain = false;
    if (game::lan::SharedObject o; play.RecordIn(d, o)) {
      mayGain = !play.Hosting() && o.action == game::kSharedTaken && o.slot == play.game.net.mySlot;
      play.game.net.inbox.sharedObjects.push_back(o);
    }
    const uint32_t before = Carried(s.inventory);
    s.time.frameDtF = static_cast<float>(d.sender & 0x3F) * 0.1f;
    game::ExchangeGroundObjects(s, play.game);
    if (!play.game.net.inbox.sharedObjects.empty()) std::abort();
    if (Carried(s.inventory) > before && !mayGain) std::abort();
    std::set<uint32_t> ids;
    for (const game::GroundItem& g : s.groundItems.items) {
      if (g.sharedId == 0 || !ids.insert(g.sharedId).second) std::abort();
      if (!std::isfinite(g.position.x) || !std::isfinite(g.position.y) || !std::isfinite(g.position.z)) std::abort();
      const bool ours = (g.sharedId >> 24) == play.game.OwnSlot() + 1u;
      if (!ours && (g.lifetime < game::kSharedLifeMin || g.lifetime > game::kSharedLifeMax)) std::abort();
    }
  }
  return 0;
}
