// Feeds one players.json to the players reader. Whatever the file, reading
// a hero's place leaves it finite (or the defaults), a damaged file is moved
// aside so that the next save cannot write over it, a newer game's file is
// refused by the save and keeps its bytes, and a save of another hero keeps
// every place that could be read: each hero named in the file reads back
// the same before and after.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loader_input.h"
#include "persist/players_file.h"

namespace {

bool Same(const game::PlayerWorldState& a, const game::PlayerWorldState& b) {
  if (std::memcmp(a.position, b.position, sizeof a.position) != 0 || std::memcmp(&a.yaw, &b.yaw, sizeof a.yaw) != 0 ||
      std::memcmp(&a.pitch, &b.pitch, sizeof a.pitch) != 0 || a.discovered != b.discovered || a.hasBed != b.hasBed ||
      (a.hasBed && std::memcmp(a.bed, b.bed, sizeof a.bed) != 0) || a.bounties.size() != b.bounties.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.bounties.size(); ++i) {
    const game::PlayerBounty &x = a.bounties[i], &y = b.bounties[i];
    if (x.unique != y.unique || x.level != y.level || x.day != y.day || x.done != y.done) return false;
  }
  return true;
}

struct Read {
  bool found = false;
  bool keepFile = false;
  game::PlayerWorldState state;
};

Read ReadOne(const std::wstring& folder, const std::string& name) {
  Read r;
  r.state.position[0] = 1234.5f;
  std::vector<std::string> problems;
  r.found = game::LoadPlayerState(folder, name, r.state, problems, &r.keepFile);
  if (r.keepFile && (r.found || problems.empty())) std::abort();
  for (const std::string& p : problems)
    if (p.empty()) std::abort();
  if (!r.found && r.state.position[0] != 1234.5f) std::abort();
  if (!std::isfinite(r.state.position[0]) || !std::isfinite(r.state.position[1]) ||
      !std::isfinite(r.state.position[2]) || !std::isfinite(r.state.yaw) || !std::isfinite(r.state.pitch)) {
    std::abort();
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::wstring folder = fuzz_input::FreshFolder("mundo");
  fuzz_input::WriteInput("mundo/players.json", bytes, size);
  // The names the file holds, as the game's own parser sees them.
  std::vector<std::string> names = {"Ana"};
  data::JsonValue root;
  data::JsonError parseError;
  if (data::ParseJson(fuzz_input::AsText(bytes, size), root, parseError) && root.IsObject()) {
    if (const data::JsonValue* players = root.Find("players"); players != nullptr && players->IsObject()) {
      for (const std::string& key : players->keys)
        if (key != "Bea") names.push_back(key);
    }
  }
  std::vector<Read> before;
  for (const std::string& name : names) before.push_back(ReadOne(folder, name));

  game::PlayerWorldState bea;
  bea.position[1] = 70.25f;
  bea.hasBed = true;
  bea.bed[2] = -9;
  bea.discovered = {0xFFFFFFFFFFFFFFFFull, 0};
  bea.bounties.push_back({"troll", 3, 12, true});
  std::string error;
  if (before[0].keepFile) {
    // Left as it is: no save writes over it.
    std::string kept;
    if (game::SavePlayersJson(folder, "Bea", bea, error) || error.empty()) std::abort();
    if (!game::ReadFileText(folder + L"\\players.json", kept, size + 1) || kept != fuzz_input::AsText(bytes, size))
      std::abort();
    return 0;
  }
  if (!game::SavePlayersJson(folder, "Bea", bea, error)) std::abort();
  const Read beaBack = ReadOne(folder, "Bea");
  if (!beaBack.found || !Same(beaBack.state, bea)) std::abort();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Read after = ReadOne(folder, names[i]);
    if (after.found != before[i].found || (after.found && !Same(after.state, before[i].state))) std::abort();
  }
  return 0;
}
