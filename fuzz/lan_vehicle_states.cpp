// Vehicle states from other players, at a host (each from the guest it
// came from, as its tick stamps them) or a guest, a frame between
// datagrams: every networked vehicle lives, at most 32 carry one tag, each
// stands where a finite number puts it, and the hero never rides a vehicle
// that is gone.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lan_share_input.h"
#include "session/lan/lan_vehicles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz_lan::SharePlay play(data[0]);
  game::SessionState& s = *play.state;
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data + 1, size - 1)) {
    if (game::lan::EntityState e; play.RecordIn(d, e)) play.game.net.inbox.entityStates.push_back(e);
    if (d.sender & 0x80) {  // the hero boards the newest vehicle
      const auto& all = s.vehicles.system.vehicles;
      s.vehicles.riding = all.empty() ? 0 : all.back().id;
      s.vehicles.seat = d.sender & 1;
    }
    s.time.frameDtF = static_cast<float>(d.sender & 0x3F) * 0.1f;
    game::ExchangeVehicles(s, play.game);
    if (!play.game.net.inbox.entityStates.empty()) std::abort();
    uint32_t perTag[256] = {};
    for (const auto& [id, record] : s.vehicles.net.records) {
      const game::Vehicle* v = s.vehicles.system.Find(id);
      if (v == nullptr) std::abort();
      if (!std::isfinite(v->position.x) || !std::isfinite(v->position.y) || !std::isfinite(v->position.z)) std::abort();
      if (++perTag[record.netId >> 24] > game::kMaxVehiclesPerPlayer) std::abort();
    }
    if (s.vehicles.riding != 0 && s.vehicles.system.Find(s.vehicles.riding) == nullptr) std::abort();
  }
  return 0;
}
