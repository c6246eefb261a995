/*
 * Reads and rewrites players.json, which maps each hero's name to a place, view angles, bed,
 * discovered keys and bounties. Loading picks out one hero's entry; saving parses the whole file,
 * carries the other heroes over as PlayerEntry values, appends the saving one and writes the text
 * built from that list. Both paths first ask ReadOrSetAside whether the file may be replaced, must
 * stay, or has been moved out of the way. Carried entries go through the same reader and writer as
 * the hero's own, so a save keeps just the fields these two know.
 */
#include "persist/players_file.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/save_batch.h"
#include "core/save_json.h"
#include "core/set_aside.h"

namespace game {

namespace {

// A JSON number as a float; past the float range it is no finite float.
float AsFloat(double v) {
  // The range tests come before the cast because converting a double outside float's range is
  // undefined in C++. NaN fails both tests and stays NaN, so callers still have to test with
  // isfinite.
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

// Takes 1 to 16 hex digits of either case, with no sign or prefix. Sixteen digits of 4 bits fill
// 64 bits exactly, so the shift never loses one. "1F" gives 1, then 1 << 4 | 15 = 31. `out` is
// written only on success.
bool ParseHexKey(std::string_view text, uint64_t& out) {
  if (text.empty() || text.size() > 16) return false;
  uint64_t v = 0;
  for (const char c : text) {
    uint32_t d = 0;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    v = v << 4 | d;
  }
  out = v;
  return true;
}

void ReadBounties(const data::JsonValue& entry, PlayerWorldState& state) {
  // Cleared before anything is checked, so a missing or malformed list means no bounties rather
  // than those `state` came in with.
  state.bounties.clear();
  const data::JsonValue* list = entry.Find("bounties");
  if (list == nullptr || !list->IsArray()) return;
  for (const data::JsonValue& e : list->items) {
    if (!e.IsObject()) continue;
    const std::string_view unique = e.GetString("unique", "");
    if (unique.empty()) continue;
    PlayerBounty b;
    b.unique.assign(unique);
    double v = 0;
    // When a check fails the member keeps its default (level 1, day 0) and the bounty still
    // counts; only an entry without a "unique" text is skipped.
    if (data::GetIntInRange(e, "level", v, 1, 100000)) b.level = static_cast<int32_t>(v);
    if (data::GetIntInRange(e, "day", v, 0, 1000000000)) b.day = static_cast<uint32_t>(v);
    b.done = e.GetBool("done", false);
    state.bounties.push_back(std::move(b));
  }
}

void ReadBed(const data::JsonValue& entry, PlayerWorldState& state) {
  state.hasBed = false;
  const data::JsonValue* bed = entry.Find("bed");
  if (bed == nullptr || !bed->IsArray() || bed->items.size() != 3) return;
  for (const data::JsonValue& v : bed->items) {
    // Infinity equals its own floor, so it is the range test that turns it away. The bounds also
    // keep the later cast inside int32_t.
    if (!v.IsNumber() || v.number != std::floor(v.number) || !(v.number > -100000000.0 && v.number < 100000000.0)) {
      return;
    }
  }
  // Copied only after all three numbers have passed, and the flag is set last, so hasBed is never
  // true over a half-read bed.
  for (int i = 0; i < 3; ++i) state.bed[i] = static_cast<int32_t>(bed->items[i].number);
  state.hasBed = true;
}

void WriteEntry(data::JsonWriter& w, const PlayerEntry& e) {
  w.Key(e.name);
  w.BeginObject(true);
  w.Key("position");
  w.BeginArray(true);
  for (const float p : e.state.position) w.Float(p);
  w.EndArray();
  w.Key("yaw");
  w.Float(e.state.yaw);
  w.Key("pitch");
  w.Float(e.state.pitch);
  if (e.state.hasBed) {
    w.Key("bed");
    w.BeginArray(true);
    for (const int32_t b : e.state.bed) w.Int(b);
    w.EndArray();
  }
  // An empty list is left out altogether; ReadPlayerEntry takes a missing one as empty, so nothing
  // is lost on the way back.
  if (!e.state.discovered.empty()) {
    w.Key("discovered");
    w.BeginArray(true);
    for (const uint64_t key : e.state.discovered) {
      char hex[24];
      // Keys are stored as text because a JSON number is held as a double, exact only up to 53
      // bits. No zeros are padded (31 becomes "1f"), and 16 digits plus the terminator fit the
      // buffer.
      std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(key));
      w.String(hex);
    }
    w.EndArray();
  }
  if (!e.state.bounties.empty()) {
    w.Key("bounties");
    w.BeginArray(true);
    for (const PlayerBounty& b : e.state.bounties) {
      w.BeginObject(true);
      w.Key("unique");
      w.String(b.unique);
      w.Key("level");
      w.Int(b.level);
      w.Key("day");
      w.Int(b.day);
      w.Key("done");
      w.Bool(b.done);
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
}

// An unreadable players.json goes aside rather than under the next save.
// False (with the message) when the file must stay as it is: written by a
// newer game (its places are kept for it, in a shape this one cannot write
// back), or unreadable and stuck.
bool ReadOrSetAside(const std::wstring& path, data::JsonValue& root, std::string& error, std::string* movedName) {
  // With no regular file there, `root` stays as the caller made it, without "players", and that
  // reads as nobody having played yet.
  if (!IsRegularFile(path)) return true;
  std::string readError;
  if (data::ReadJsonObjectFile(path, root, readError)) {
    // CheckFormatVersion returns true when it objects, with the reason in `error`, hence the
    // negation.
    if (!data::CheckFormatVersion(root, kPlayersFormatVersion, error, path)) return true;
    error += "; no se escribe encima";
    return false;
  }
  // Drops whatever the failed read left behind, so that after a successful move the callers start
  // from an empty list.
  root = data::JsonValue();
  std::wstring moved;
  // Success is reported only once the damaged file is out of the way, since SavePlayersJson goes
  // on to write at this same path.
  if (!MoveAsideDated(path, path + L".damaged-", L"", moved)) {
    error = readError + "; no se pudo apartar, no se escribe encima";
    return false;
  }
  if (movedName != nullptr) *movedName = readError + "; se ha apartado como " + LeafNameUtf8(moved);
  return true;
}

}  // namespace

// The position is gathered in `p` first, so a bad third number leaves `state` untouched. From
// there on `state` is overwritten field by field and the result may still be false, so a caller
// that needs all or nothing passes a copy, as LoadPlayerState does.
bool ReadPlayerEntry(const data::JsonValue& entry, PlayerWorldState& state) {
  const data::JsonValue* position = entry.Find("position");
  if (position == nullptr || !position->IsArray() || position->items.size() != 3) return false;
  float p[3];
  for (int i = 0; i < 3; ++i) {
    const data::JsonValue& v = position->items[i];
    // A value that is not a number becomes infinity, so the one isfinite test covers wrong types,
    // NaN and numbers too large for a float.
    p[i] = v.IsNumber() ? AsFloat(v.number) : INFINITY;
    if (!std::isfinite(p[i])) return false;
  }
  for (int i = 0; i < 3; ++i) state.position[i] = p[i];
  state.yaw = AsFloat(entry.GetNumber("yaw", 0.0));
  state.pitch = AsFloat(entry.GetNumber("pitch", 0.35));
  state.discovered.clear();
  if (const data::JsonValue* list = entry.Find("discovered"); list != nullptr && list->IsArray()) {
    for (const data::JsonValue& e : list->items) {
      uint64_t key = 0;
      // A malformed key is skipped alone; the rest keep their order.
      if (e.IsString() && ParseHexKey(e.text, key)) state.discovered.push_back(key);
    }
  }
  ReadBounties(entry, state);
  ReadBed(entry, state);
  return std::isfinite(state.yaw) && std::isfinite(state.pitch);
}

std::string WritePlayersJson(const std::vector<PlayerEntry>& entries) {
  data::JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  w.Int(kPlayersFormatVersion);
  w.Key("players");
  w.BeginObject();
  for (const PlayerEntry& e : entries) WriteEntry(w, e);
  w.EndObject();
  w.EndObject();
  // A member of a local object is not moved implicitly on return, so the explicit move saves
  // copying the whole text.
  return std::move(w.out);
}

// The file is rebuilt as a whole, so reading comes first, and a refusal from ReadOrSetAside ends
// the save before anything is written.
bool SavePlayersJson(const std::wstring& worldFolder, const std::string& name, const PlayerWorldState& state,
                     std::string& error, SaveBatch* batch) {
  const std::wstring path = worldFolder + L"\\players.json";
  data::JsonValue root;
  std::string moved;
  if (!ReadOrSetAside(path, root, error, &moved)) return false;
  if (!moved.empty()) Log("Guardar: %s", moved.c_str());
  std::vector<PlayerEntry> entries;
  if (const data::JsonValue* players = root.Find("players"); players != nullptr && players->IsObject()) {
    // A hero named twice is read from the first entry only; a later one
    // kept here would become his place after this save.
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < players->items.size(); ++i) {
      // A name is marked as seen before its entry is read, so even a first entry that proves
      // unusable keeps later duplicates out. The views point into `root`, which outlives the set
      // and is not changed here.
      if (players->keys[i] == name || !seen.insert(players->keys[i]).second) continue;
      PlayerEntry e;
      e.name = players->keys[i];
      if (ReadPlayerEntry(players->items[i], e.state)) entries.push_back(std::move(e));
    }
  }
  entries.push_back({name, state});
  const std::string text = WritePlayersJson(entries);
  if (!CreateDirectories(worldFolder)) {
    error = "no se pudo crear " + NativePath(worldFolder);
    return false;
  }
  return WriteSaveFile(batch, path, text.data(), text.size(), error);
}

bool LoadPlayerState(const std::wstring& worldFolder, const std::string& name, PlayerWorldState& state,
                     std::vector<std::string>& problems, bool* keepFile) {
  // Reset at once so that an earlier value in the caller's flag cannot survive a return that does
  // not set it.
  if (keepFile != nullptr) *keepFile = false;
  const std::wstring path = worldFolder + L"\\players.json";
  if (KindOfPath(path) == PathKind::Other) {
    // Not "no players yet": told, and set aside so that the save writes a
    // fresh file beside it rather than over it.
    std::string line = NativePath(path) + ": " + kNotAFileText;
    std::wstring moved;
    line += MoveAsideDated(path, path + L".damaged-", L"", moved) ? "; se ha apartado como " + LeafNameUtf8(moved)
                                                                  : std::string("; no se pudo apartar");
    problems.push_back(std::move(line));
    return false;
  }
  data::JsonValue root;
  std::string error, moved;
  if (!ReadOrSetAside(path, root, error, &moved)) {
    problems.push_back(error);
    if (keepFile != nullptr) *keepFile = true;
    return false;
  }
  // The load goes on after a successful move: `root` is empty by then, so the next lookup returns
  // false and the defaults stand.
  if (!moved.empty()) problems.push_back(moved);
  const data::JsonValue* players = root.Find("players");
  if (players == nullptr || !players->IsObject()) return false;
  const data::JsonValue* mine = players->Find(name);
  if (mine == nullptr) return false;
  // Works on a copy because ReadPlayerEntry can fill its target and then fail on yaw or pitch; the
  // caller's defaults are replaced only by a complete entry.
  PlayerWorldState read = state;
  if (!ReadPlayerEntry(*mine, read)) return false;
  state = std::move(read);
  return true;
}

}  // namespace game
