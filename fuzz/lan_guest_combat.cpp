// Kill reports and blows from the host at a guest: each creature id counts
// once however often it comes, a fallen hero takes nothing more, and the
// hero's health stays finite.

#include <unordered_set>

#include "lan_creature_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_lan::CombatSession guest(game::LanRole::Guest);
  game::SessionState& s = guest.S();
  const size_t half = size / 2;
  std::vector<game::lan::UniqueDefeated> kills = fuzz_lan::Records<game::lan::UniqueDefeated>(data, half);
  std::unordered_set<uint32_t> ids;
  for (const auto& k : kills) {
    const uint32_t id = k.id;  // a copy: the record is packed
    ids.insert(id);
  }
  game::TakeKillReports(s, guest.Game().creatures, kills, 2, 0.25f);
  if (s.combat.sharedKillList.size() > ids.size() || !kills.empty()) std::abort();
  std::vector<game::lan::GuestHit> blows = fuzz_lan::Records<game::lan::GuestHit>(data + half, size - half);
  game::TakeDamageEvents(s, blows);
  const game::CombatStats& hero = s.heroStats.derived.combat;
  if (!std::isfinite(hero.health) || hero.health < 0.0f || !blows.empty()) std::abort();
  if (s.flags.dead != !(hero.health > 0.0f)) std::abort();
  return 0;
}
