#pragma once

// players.json: where each hero who played this world stands, its bed, the
// settlements it discovered and its bounties, keyed by the hero's name.
// Each save replaces only the saving player's entry (which moves to the
// end); the others keep their order.

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/save_batch.h"

namespace game {

// The shape this game writes; a file of a newer one is read by no one here
// and never written over.
inline constexpr int32_t kPlayersFormatVersion = 1;

struct PlayerBounty {
  std::string unique;  // id of the unique creature
  int32_t level = 1;
  uint32_t day = 0;
  bool done = false;
};

struct PlayerWorldState {
  float position[3] = {0, 0, 0};
  float yaw = 0;
  float pitch = 0.35f;
  std::vector<uint64_t> discovered;  // settlement keys, in the order found
  bool hasBed = false;
  int32_t bed[3] = {0, 0, 0};
  std::vector<PlayerBounty> bounties;
};

struct PlayerEntry {
  std::string name;
  PlayerWorldState state;
};

// One member of "players". False when "position" is not three finite
// numbers (then `state` is untouched) or when yaw or pitch does not fit a
// finite float (then `state` has been filled).
bool ReadPlayerEntry(const data::JsonValue& entry, PlayerWorldState& state);

// The file's text with these entries, in order.
std::string WritePlayersJson(const std::vector<PlayerEntry>& entries);

// Rewrites worldFolder\players.json with `name`'s entry replaced and put
// last. A file there that cannot be read is moved aside first, as
// "players.json.damaged-YYYYMMDD-HHMMSS", so the other players' places are
// not lost; when even that fails nothing is written. Nothing is written
// either over a file of a newer game, nor where something that is not a
// file stands (a FIFO, a folder): false, with the file named in `error`.
// With a `batch`, the file is only staged in it (see core/save_batch.h).
bool SavePlayersJson(const std::wstring& worldFolder, const std::string& name, const PlayerWorldState& state,
                     std::string& error, SaveBatch* batch = nullptr);

// The session's read at start: `name`'s entry into `state` when there is
// one. A file that cannot be read is moved aside the same way and reported
// (the message begins with its path); a missing file or a bad entry leaves
// the defaults. A file of a newer game (or a damaged one that cannot be
// moved aside) is reported and left as it is, and `keepFile` says that no
// save is to write over it. True when `name`'s entry was read.
bool LoadPlayerState(const std::wstring& worldFolder, const std::string& name, PlayerWorldState& state,
                     std::vector<std::string>& problems, bool* keepFile = nullptr);

}  // namespace game
