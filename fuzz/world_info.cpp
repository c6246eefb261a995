// Feeds one world.json to the world description reader. A refused file
// says why and leaves the description alone; a read one has a time of day
// inside the day and a play time that is a number not below zero, and
// writing it and reading it again gives every field back the same.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loader_input.h"
#include "persist/world_info.h"

namespace {

bool Same(const game::WorldInfo& a, const game::WorldInfo& b) {
  if (a.name != b.name || a.seed != b.seed || a.seedText != b.seedText || a.generatorVersion != b.generatorVersion ||
      std::memcmp(&a.timeOfDay, &b.timeOfDay, sizeof a.timeOfDay) != 0 ||
      std::memcmp(&a.playSeconds, &b.playSeconds, sizeof a.playSeconds) != 0 || a.creative != b.creative ||
      a.day != b.day || a.minDifficulty != b.minDifficulty || a.cheats != b.cheats ||
      a.uniquesSlain.size() != b.uniquesSlain.size() || a.dungeonsCleared.size() != b.dungeonsCleared.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.uniquesSlain.size(); ++i) {
    const game::UniqueDefeat &x = a.uniquesSlain[i], &y = b.uniquesSlain[i];
    if (x.id != y.id || x.regionX != y.regionX || x.regionZ != y.regionZ || x.day != y.day) return false;
  }
  for (std::size_t i = 0; i < a.dungeonsCleared.size(); ++i) {
    if (a.dungeonsCleared[i].key != b.dungeonsCleared[i].key ||
        a.dungeonsCleared[i].rooms != b.dungeonsCleared[i].rooms)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::wstring folder = fuzz_input::FreshFolder("mundo");
  fuzz_input::WriteInput("mundo/world.json", bytes, size);
  game::WorldInfo info;
  info.name = "antes";
  info.day = 99;
  const game::WorldInfo before = info;
  std::string error;
  const game::LoadResult r = game::ReadWorldInfo(folder, info, error);
  if (r == game::LoadResult::Refused) {
    if (error.empty() || !Same(info, before)) std::abort();
    return 0;
  }
  if (r != game::LoadResult::Loaded) std::abort();
  if (!(info.timeOfDay >= 0 && info.timeOfDay < 24) || !std::isfinite(info.playSeconds) || info.playSeconds < 0)
    std::abort();
  for (const game::ClearedDungeon& d : info.dungeonsCleared)
    if (d.rooms.empty()) std::abort();
  for (const game::UniqueDefeat& u : info.uniquesSlain)
    if (u.id.empty()) std::abort();
  const std::string text = game::WriteWorldInfoJson(info, game::EditLog{});
  fuzz_input::WriteInput("mundo/world.json", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  game::WorldInfo again;
  if (game::ReadWorldInfo(folder, again, error) != game::LoadResult::Loaded || !Same(again, info)) std::abort();
  return 0;
}
