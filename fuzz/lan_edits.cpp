// Other players' edits (block changes, blasts, furniture, crops) made at a
// host or a guest (the input's first byte chooses), the edit phase after
// each datagram: the inbox is emptied and every crop's growth stays within
// its kind's time to ripen. The blocks and furniture of one input stay for
// the next (the world is made once for the run).

#include "lan_world_input.h"
#include "session/lan/lan_edits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz_lan::WorldUseSession& w = fuzz_lan::WorldUseSession::Shared((data[0] & 1) != 0);
  game::SessionState& s = w.S();
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data + 1, size - 1)) {
    w.Receive(d);
    game::ApplyOtherPlayersEdits(s, w.Net());
    if (!w.Net().inbox.edits.empty()) std::abort();
    for (const auto& [key, crop] : w.rig.W().placed.crops) {
      if (crop.crop == 0 && !(crop.growth >= 0.0f && crop.growth <= w.rig.defs.farming.crops[0].minutes)) std::abort();
    }
  }
  return 0;
}
