// Hit and status reports from guests at the host, half of each: the
// creatures' health and timers stay within their bounds, and no guest's
// reports wait beyond the next frame.

#include "lan_creature_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_lan::CombatSession host(game::LanRole::Host);
  game::LanSession& lan = host.Game().net;
  const size_t half = size / 2;
  lan.inbox.hitReports = fuzz_lan::Records<game::lan::HitReport>(data, half);
  std::vector<game::lan::StatusEffectReport> status =
      fuzz_lan::Records<game::lan::StatusEffectReport>(data + half, size - half);
  game::ApplyHitReports(host.S(), host.Game());
  fuzz_lan::CheckCreatures(host.S().creatures);
  game::ApplyStatusReports(host.S(), status);
  fuzz_lan::CheckCreatures(host.S().creatures);
  if (!lan.inbox.hitReports.empty() || !status.empty()) std::abort();
  if (host.S().combat.sharedKillList.size() > 8) std::abort();
  return 0;
}
