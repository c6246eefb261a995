/*
 * Reads and writes world.json, which holds a world's name, seed, clock and progress lists, and
 * starts new worlds. Reading fills a fresh WorldInfo and hands it over only when the file is
 * accepted; a bad optional field falls back to a default instead of refusing the world.
 * WriteWorldInfoJson only builds the text. CreateWorld makes the folder, settles the name and
 * passes an empty edit log to SaveWorld.
 */
#include "persist/world_info.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/files.h"
#include "core/hash.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "persist/world_save.h"

namespace game {

namespace {

// The remainders hold each field to its width, so the text has 16 characters and fits the buffer.
// The zero padding matters: ListSavedWorlds compares these texts as strings to put the latest
// first.
std::string LastSavedNow() {
  const LocalTime t = LocalTimeNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u", t.year % 10000, t.month % 100, t.day % 100, t.hour % 100,
                t.minute % 100);
  return buf;
}

// A whole hexadecimal number of at most 64 bits: digits only, at least one,
// no sign, prefix or spaces, leading zeros allowed.
bool ParseHex64(std::string_view text, uint64_t& out) {
  if (text.empty()) return false;
  uint64_t v = 0;
  bool significant = false;
  int digits = 0;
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
    significant = significant || d != 0;
    // Counting starts at the first digit that is not zero, so padding of any length is accepted. A
    // seventeenth significant digit is refused before the shift could push the top bits out.
    if (significant && ++digits > 16) return false;
    v = v << 4 | d;
  }
  out = v;
  return true;
}

// Only appends, so it expects the fresh `info` that ReadWorldInfo gives it. An entry without a
// usable id is skipped; one with a bad region or day keeps the defaults for those.
void ReadUniques(const data::JsonValue& root, WorldInfo& info) {
  const data::JsonValue* list = root.Find("uniquesSlain");
  if (list == nullptr || !list->IsArray()) return;
  for (const data::JsonValue& e : list->items) {
    if (!e.IsObject()) continue;
    const data::JsonValue* id = e.Find("id");
    if (id == nullptr || !id->IsString() || id->text.empty()) continue;
    UniqueDefeat u;
    u.id = id->text;
    double v = 0;
    if (data::GetIntInRange(e, "regionX", v, -1000000, 1000000)) u.regionX = static_cast<int32_t>(v);
    if (data::GetIntInRange(e, "regionZ", v, -1000000, 1000000)) u.regionZ = static_cast<int32_t>(v);
    if (data::GetIntInRange(e, "day", v, 0, 1000000000)) u.day = static_cast<uint32_t>(v);
    info.uniquesSlain.push_back(std::move(u));
  }
}

void ReadDungeons(const data::JsonValue& root, WorldInfo& info) {
  const data::JsonValue* list = root.Find("dungeonsCleared");
  if (list == nullptr || !list->IsArray()) return;
  for (const data::JsonValue& e : list->items) {
    if (!e.IsObject()) continue;
    const data::JsonValue* key = e.Find("key");
    const data::JsonValue* rooms = e.Find("rooms");
    ClearedDungeon d;
    if (key == nullptr || !key->IsString() || !ParseHex64(key->text, d.key)) continue;
    if (rooms == nullptr || !rooms->IsArray()) continue;
    for (const data::JsonValue& r : rooms->items) {
      // NaN fails the floor comparison, and the bounds make the cast to uint16_t exact. A bad room
      // is dropped without its dungeon.
      if (r.IsNumber() && r.number == std::floor(r.number) && r.number >= 0 && r.number <= 65535) {
        d.rooms.push_back(static_cast<uint16_t>(r.number));
      }
    }
    // A dungeon left with no valid room is not kept, which matches the writer, where such a
    // dungeon is skipped.
    if (!d.rooms.empty()) info.dungeonsCleared.push_back(std::move(d));
  }
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

// The "edits" total is counted from `log`, and ReadWorldInfo does not read it back. "lastSaved" is
// the moment of this call, not the value in `info`.
std::string WriteWorldInfoJson(const WorldInfo& info, const EditLog& log) {
  uint64_t edits = 0;
  for (const auto& [key, words] : log.columns) edits += words.size();
  data::JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  w.Int(kWorldFormatVersion);
  w.Key("name");
  w.String(info.name);
  w.Key("seed");
  w.Int(info.seed);
  if (!info.seedText.empty()) {
    w.Key("seedText");
    w.String(info.seedText);
  }
  w.Key("generatorVersion");
  w.Int(info.generatorVersion);
  w.Key("creative");
  w.Bool(info.creative);
  // Left out when empty, like the seed text, the cheats flag and the lists; the reader's fallbacks
  // give back the same values.
  if (!info.minDifficulty.empty()) {
    w.Key("minDifficulty");
    w.String(info.minDifficulty);
  }
  if (info.cheats) {
    w.Key("cheats");
    w.Bool(true);
  }
  w.Key("day");
  w.Int(info.day);
  if (!info.uniquesSlain.empty()) {
    w.Key("uniquesSlain");
    w.BeginArray();
    for (const UniqueDefeat& u : info.uniquesSlain) {
      w.BeginObject(true);
      w.Key("id");
      w.String(u.id);
      w.Key("regionX");
      w.Int(u.regionX);
      w.Key("regionZ");
      w.Int(u.regionZ);
      w.Key("day");
      w.Int(u.day);
      w.EndObject();
    }
    w.EndArray();
  }
  if (!info.dungeonsCleared.empty()) {
    w.Key("dungeonsCleared");
    w.BeginArray();
    for (const ClearedDungeon& d : info.dungeonsCleared) {
      if (d.rooms.empty()) continue;
      char key[24];
      // Written as text because a double could not hold all 64 bits exactly.
      std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(d.key));
      w.BeginObject(true);
      w.Key("key");
      w.String(key);
      w.Key("rooms");
      w.BeginArray(true);
      for (const uint16_t r : d.rooms) w.Int(r);
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();
  }
  w.Key("timeOfDay");
  w.Float(info.timeOfDay);
  w.Key("playSeconds");
  w.Double(info.playSeconds);
  w.Key("lastSaved");
  w.String(LastSavedNow());
  w.Key("edits");
  w.Uint(edits);
  w.EndObject();
  return std::move(w.out);
}

// NoFile and Refused are kept apart for ListSavedWorlds, which hides a plain folder but shows a
// damaged world. `info` is not touched unless the result is Loaded.
LoadResult ReadWorldInfo(const std::wstring& worldFolder, WorldInfo& info, std::string& error) {
  const std::wstring path = worldFolder + L"\\world.json";
  switch (KindOfPath(path)) {
    case PathKind::File:
      break;
    case PathKind::Missing:
    case PathKind::ParentNotFolder:
      return LoadResult::NoFile;
    case PathKind::Other:
      error = std::string("world.json ") + kNotAFileText;
      return LoadResult::Refused;
  }
  data::JsonValue root;
  if (!data::ReadJsonObjectFile(path, root, error)) return LoadResult::Refused;
  if (data::CheckFormatVersion(root, kWorldFormatVersion, error, path)) return LoadResult::Refused;
  double seed = 0;
  // A missing or bad seed refuses the whole file, unlike the fields read below it, which have
  // fallbacks.
  if (!data::GetIntInRange(root, "seed", seed, 0, 4294967295.0)) {
    error = NativePath(path) + ": falta la semilla o no es un entero de 32 bits";
    return LoadResult::Refused;
  }
  WorldInfo read;
  read.seed = static_cast<uint32_t>(seed);
  const data::JsonValue* name = root.Find("name");
  read.name = name != nullptr && name->IsString() ? name->text : std::string("Mundo");
  double v = 0;
  if (data::GetIntInRange(root, "generatorVersion", v, 0, 1000000000)) read.generatorVersion = static_cast<uint32_t>(v);
  const double time = root.GetNumber("timeOfDay", 7.5);
  // The range is tested on the double and excludes 24 itself; anything outside it becomes 7.5.
  read.timeOfDay = std::isfinite(time) && time >= 0 && time < 24 ? static_cast<float>(time) : 7.5f;
  // A value just under 24 may round up to 24 in single precision.
  if (!(read.timeOfDay < 24.0f)) read.timeOfDay = 7.5f;
  const double played = root.GetNumber("playSeconds", 0.0);
  read.playSeconds = std::isfinite(played) && played >= 0 ? played : 0.0;
  read.lastSaved.assign(root.GetString("lastSaved", ""));
  read.seedText.assign(root.GetString("seedText", ""));
  read.creative = root.GetBool("creative", false);
  read.minDifficulty.assign(root.GetString("minDifficulty", ""));
  read.cheats = root.GetBool("cheats", false);
  if (data::GetIntInRange(root, "day", v, 0, 1000000000)) read.day = static_cast<uint32_t>(v);
  ReadUniques(root, read);
  ReadDungeons(root, read);
  info = std::move(read);
  return LoadResult::Loaded;
}

// Fails only on blank text. Up to ten digits that fit 32 bits are the seed itself, so "007" is 7
// and "4294967295" is kept; "4294967296", "-5" and words are hashed instead. The outer blanks are
// cut first, so they do not change the hash.
bool ParseSeedText(std::string_view text, uint32_t& seed) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  bool digits = text.size() <= 10;
  uint64_t value = 0;
  for (std::size_t i = 0; i < text.size() && digits; ++i) {
    digits = text[i] >= '0' && text[i] <= '9';
    // For a character that is not a digit this adds a meaningless amount, but `digits` is false by
    // then, so the loop ends and the value is never used. Ten digits cannot overflow 64 bits.
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (digits && value <= 4294967295ull) {
    seed = static_cast<uint32_t>(value);
    return true;
  }
  seed = Fnv1a32(text);
  return true;
}

// Combines two readings of the monotonic clock with the process id, then mixes them so that close
// start times give seeds far apart. Each xor-shift and each odd multiplication modulo 2^64 can be
// reversed, so different inputs stay different until the final cut to 32 bits.
uint32_t MakeRandomSeed() {
  timespec a{}, b{};
  clock_gettime(CLOCK_MONOTONIC, &a);
  const double t = static_cast<double>(a.tv_sec) + static_cast<double>(a.tv_nsec) * 1e-9;
  const uint64_t n = static_cast<uint64_t>(t * 1e9);
  clock_gettime(CLOCK_MONOTONIC, &b);
  const uint64_t m = static_cast<uint64_t>(b.tv_sec) * 1000 + static_cast<uint64_t>(b.tv_nsec) / 1000000;
  uint64_t x = n ^ (m << 21) ^ static_cast<uint32_t>(::getpid());
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return static_cast<uint32_t>(x);
}

// The folder is chosen and created first, because the world's name may depend on the folder name
// it was given. `worldFolder` is set even when creation fails.
bool CreateWorld(const std::wstring& savesFolder, const WorldInfo& info, std::wstring& worldFolder,
                 std::string& error) {
  worldFolder = MakeUniqueSaveFolder(savesFolder, info.name);
  if (!CreateDirectories(worldFolder)) {
    error = "no se pudo crear " + NativePath(worldFolder);
    return false;
  }
  WorldInfo first = info;
  const std::string plain = SanitizeFolderName(info.name);
  const std::string leaf = LeafNameUtf8(worldFolder);
  // If the folder name is the cleaned world name plus an ending, the world's name takes the same
  // ending, so worlds of equal name can be told apart. With the name "Valle" and a folder "Valle
  // 2", the rest " 2" is added and the world is called "Valle 2".
  if (plain.size() < leaf.size() && leaf.starts_with(plain)) first.name = info.name + leaf.substr(plain.size());
  const EditLog none;
  return SaveWorld(worldFolder, first, none, error);
}

}  // namespace game
