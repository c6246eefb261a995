/*
 * Turns the JSON files of a mods folder's dungeons directory into a sorted list of definitions.
 * LoadDungeonDefs fills a process-wide list once through LoadDungeonDefsFrom, which reads each
 * file and hands its text to ParseDungeonDef. That function checks the fields one after another,
 * with small helpers for style, flood, biomes and theme, and stops at the first refusal. A refused
 * file adds one line to the problems and the others still load. Style has to be read before flood,
 * and the wall before the blocks that fall back to it.
 */
#include "structures/dungeon_defs.h"

#include <algorithm>
#include <mutex>

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/problems.h"
#include "world/block_names.h"
#include "world/blocks.h"
#include "worldgen/biomes.h"

namespace game {

namespace {

constexpr uint64_t kDungeonFileLimit = 262144;

// A member of the asked kind, or null: a value of another kind counts as
// absent.
const data::JsonValue* Member(const data::JsonValue& root, std::string_view key, data::JsonKind kind) {
  const data::JsonValue* v = root.Find(key);
  return v != nullptr && v->kind == kind ? v : nullptr;
}

int32_t Truncated(const data::JsonValue& root, std::string_view key, int32_t fallback) {
  const data::JsonValue* v = Member(root, key, data::JsonKind::Number);
  return v ? data::ClampToInt32(v->number) : fallback;
}

bool ParseStyle(const data::JsonValue& root, DungeonStyle& style) {
  const data::JsonValue* v = Member(root, "style", data::JsonKind::String);
  if (v == nullptr || v->text == "crypt") {
    style = DungeonStyle::Crypt;
  } else if (v->text == "mine") {
    style = DungeonStyle::Mine;
  } else if (v->text == "sunken") {
    style = DungeonStyle::Sunken;
  } else {
    return false;
  }
  return true;
}

// Needs the style already parsed, because a missing flood depends on it: sunken dungeons default
// to All, the others to None. An unknown word is refused, not defaulted.
bool ParseFlood(const data::JsonValue& root, DungeonStyle style, DungeonFlood& flood) {
  const data::JsonValue* v = Member(root, "flood", data::JsonKind::String);
  if (v == nullptr) {
    flood = style == DungeonStyle::Sunken ? DungeonFlood::All : DungeonFlood::None;
  } else if (v->text == "none") {
    flood = DungeonFlood::None;
  } else if (v->text == "arena") {
    flood = DungeonFlood::Arena;
  } else if (v->text == "all") {
    flood = DungeonFlood::All;
  } else {
    return false;
  }
  return true;
}

// Biome ids become bits, so ids 2 and 5 give 4 + 32 = 36, and a biome listed twice changes
// nothing. The shift needs ids below 64. A missing or empty list is refused, since a mask of 0
// would allow no biome.
bool ParseBiomes(const data::JsonValue& root, uint64_t& mask, std::string& reason) {
  const data::JsonValue* list = Member(root, "biomes", data::JsonKind::Array);
  if (list == nullptr || list->items.empty()) return reason = "falta 'biomes'", false;
  mask = 0;
  for (const data::JsonValue& e : list->items) {
    uint8_t id = 0;
    if (!e.IsString() || !BiomeIdFromKey(e.text, &id)) return reason = "bioma desconocido en 'biomes'", false;
    mask |= uint64_t{1} << id;
  }
  return true;
}

// The && chain runs top to bottom and stops at the first unknown block. The wall must come before
// wallAlt, ceiling and pillar, and ore before oreAlt, because each passes the value just parsed as
// its fallback: a theme naming just a wall gets that block for the ceiling too, while the floor
// stays cobblestone.
bool ParseTheme(const data::JsonValue& root, DungeonDef& d, std::string& reason) {
  static const data::JsonValue kEmpty = [] {
    data::JsonValue v;
    v.kind = data::JsonKind::Object;
    return v;
  }();
  const data::JsonValue* found = Member(root, "theme", data::JsonKind::Object);
  const data::JsonValue& theme = found ? *found : kEmpty;
  return ParseDungeonTheme(theme, "wall", block::kCobblestone, d.wall, reason) &&
         ParseDungeonTheme(theme, "wallAlt", d.wall, d.wallAlt, reason) &&
         ParseDungeonTheme(theme, "floor", block::kCobblestone, d.floor, reason) &&
         ParseDungeonTheme(theme, "ceiling", d.wall, d.ceiling, reason) &&
         ParseDungeonTheme(theme, "pillar", d.wall, d.pillar, reason) &&
         ParseDungeonTheme(theme, "light", block::kLantern, d.light, reason) &&
         ParseDungeonTheme(theme, "accent", block::kAir, d.accent, reason) &&
         ParseDungeonTheme(theme, "ore", block::kAir, d.ore, reason) &&
         ParseDungeonTheme(theme, "oreAlt", d.ore, d.oreAlt, reason);
}

}  // namespace

bool ParseDungeonTheme(const data::JsonValue& theme, std::string_view key, uint8_t fallback, uint8_t& block,
                       std::string& error) {
  const data::JsonValue* v = theme.Find(key);
  // A value that is not a string, such as a number, ends up as empty text and takes the fallback
  // without an error.
  const std::string_view text = v != nullptr && v->IsString() ? std::string_view(v->text) : std::string_view();
  if (text.empty()) {
    block = fallback;
    return true;
  }
  if (BlockIdFromName(text, block)) return true;
  error = "theme." + std::string(key) + ": bloque desconocido '" + std::string(text) + "'";
  return false;
}

bool ParseDungeonDef(std::string_view text, DungeonDef& d, std::string& reason) {
  d = DungeonDef{};
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error) || !root.IsObject()) return reason = "JSON inválido", false;
  const data::JsonValue* id = Member(root, "id", data::JsonKind::String);
  if (id == nullptr || id->text.empty()) return reason = "falta 'id'", false;
  d.id = id->text;
  d.name = root.GetString("name", d.id);
  d.faction = root.GetString("faction", "");
  d.boss = root.GetString("boss", "");
  d.level = Truncated(root, "level", 1);
  // Out-of-range sizes are pulled in silently, so 9 floors become 5 and 1 room becomes 2, whereas
  // a bad level or y refuses the file.
  d.floors = std::clamp(Truncated(root, "floors", 1), 1, 5);
  d.rooms = std::clamp(Truncated(root, "rooms", 6), 2, 14);
  if (const data::JsonValue* w = Member(root, "weight", data::JsonKind::Number)) {
    d.weight = data::ClampToInt32(std::clamp(w->number, 0.0, 1000.0));
  }
  if (!ParseStyle(root, d.style)) return reason = "'style' es crypt, mine o sunken", false;
  if (!ParseFlood(root, d.style, d.flood)) return reason = "'flood' es none, arena o all", false;
  d.y = Truncated(root, "y", 0);
  if (d.y != 0 && (d.y < 8 || d.y > 60)) return reason = "'y' debe estar entre 8 y 60", false;
  if (d.level < 1 || d.level > 500) return reason = "'level' debe estar entre 1 y 500", false;
  // Find is used here instead of Member so that a km of the wrong kind refuses the file rather
  // than passing as absent.
  if (const data::JsonValue* km = root.Find("km")) {
    if (!km->IsArray() || km->items.size() != 2 || !km->items[0].IsNumber() || !km->items[1].IsNumber()) {
      return reason = "'km' debe ser [mín, máx]", false;
    }
    d.kmMin = static_cast<float>(km->items[0].number);
    d.kmMax = static_cast<float>(km->items[1].number);
  }
  if (!ParseBiomes(root, d.biomes, reason)) return false;
  return ParseTheme(root, d, reason);
}

void LoadDungeonDefsFrom(const std::wstring& modsFolder, DungeonTemplates& out) {
  out.defs.clear();
  out.problems.clear();
  if (modsFolder.empty()) return;
  for (const std::wstring& path : ListFiles(modsFolder + L"\\dungeons", L"*.json")) {
    // Problem lines show just the file name after the last separator of either kind: a path ending
    // in \dungeons\a.json is reported as mods/dungeons/a.json.
    const std::size_t cut = path.find_last_of(L"\\/");
    const std::string name = "mods/dungeons/" + WideToUtf8(cut == std::wstring::npos ? path : path.substr(cut + 1));
    std::string text;
    if (!ReadFileText(path, text, kDungeonFileLimit)) {
      out.problems.push_back(name + ": no se pudo leer");
      continue;
    }
    DungeonDef def;
    std::string reason;
    if (!ParseDungeonDef(text, def, reason)) {
      out.problems.push_back(name + ": " + reason);
      continue;
    }
    out.defs.push_back(std::move(def));
  }
  // Equal ids keep the order of their file names.
  std::stable_sort(out.defs.begin(), out.defs.end(),
                   [](const DungeonDef& a, const DungeonDef& b) { return a.id < b.id; });
}

const DungeonTemplates& LoadDungeonDefs() {
  static DungeonTemplates list;
  static std::once_flag once;
  std::call_once(once, [] { LoadDungeonDefsFrom(FindModsFolder(), list); });
  return list;
}

}  // namespace game
