// The horde files: horde/rules.json, whose values are taken only when the
// whole file is valid (a half-applied tuning would make hordes behave in
// ways nobody wrote), and one file per horde under horde/hordes, each
// accepted or rejected whole.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "content/creature_defs/creature_type.h"
#include "core/files.h"
#include "core/mods_folder.h"
#include "creatures/horde_system.h"

namespace game {

namespace {

constexpr std::string_view kRulesName = "horde/rules.json";

// A bound as printf's %g writes it (six significant digits, "1e+06"),
// always with a point, whatever the process locale says.
std::string FormatBound(double v) {
  // std::to_chars writes no terminating zero, so the string is cut at the end pointer it returns.
  // Six digits and an exponent fit well within 64 characters.
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

// Gives "prefix:line:column: message". Callers also come here when the text parsed but its root is
// not an object, which is what the fallback text for an empty message covers.
std::string ParseErrorMessage(std::string_view prefix, const data::JsonError& error) {
  std::string m(prefix);
  m += ':';
  m += std::to_string(error.line);
  m += ':';
  m += std::to_string(error.column);
  m += ": ";
  m += error.message.empty() ? std::string("se esperaba un objeto") : error.message;
  return m;
}

// Cuts after the last slash of either kind; a path with no slash is taken whole.
std::string FileNameOf(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\/");
  const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
  std::string out;
  for (wchar_t c : name) {
    // Horde file names are plain; anything wider is shown as '?' rather
    // than split into invalid bytes.
    out += (c > 0 && c < 0x80) ? static_cast<char>(c) : '?';
  }
  return out;
}

// countByLevel: [[level, units], ...], levels 1..500 strictly increasing,
// units 1..4000.
bool ParseCountByLevel(const data::JsonValue& value, std::vector<HordeCountPoint>& out) {
  // Pairs gather in a local list that replaces `out` only at the end, so a bad pair halfway leaves
  // the caller's list untouched.
  if (!value.IsArray() || value.items.empty()) return false;
  std::vector<HordeCountPoint> list;
  for (const data::JsonValue& pair : value.items) {
    if (!pair.IsArray() || pair.items.size() != 2 || !pair.items[0].IsNumber() || !pair.items[1].IsNumber())
      return false;
    const double level = pair.items[0].number, units = pair.items[1].number;
    // Written as negated ranges so that a NaN, which fails every comparison, is refused as well.
    if (!(level >= 1.0 && level <= 500.0) || !(units >= 1.0 && units <= 4000.0)) return false;
    // The fraction is dropped before the order is checked: levels 10.2 and 10.9 both become 10, so
    // the second is refused. Units keep their fraction.
    const int32_t whole = static_cast<int32_t>(level);
    if (!list.empty() && whole <= list.back().level) return false;
    list.push_back({whole, static_cast<float>(units)});
  }
  out = std::move(list);
  return true;
}

// A rule's name in the file and its bounds, both inclusive.
struct RuleKey {
  const char* key;
  double min, max;
};

}  // namespace

// Returns false only for a member that is present and is not a number within the inclusive bounds;
// that also adds a problem. A missing member, or a value that is not an object, counts as fine and
// leaves `out` as it was, so callers set their default in `out` first.
bool CheckedNumberMessage(const data::JsonValue& object, const char* key, float& out, const std::string& file,
                          std::vector<std::string>& problems, double min, double max) {
  if (!object.IsObject()) return true;
  const data::JsonValue* member = object.Find(key);
  if (member == nullptr) return true;
  if (member->IsNumber() && member->number >= min && member->number <= max) {
    out = static_cast<float>(member->number);
    return true;
  }
  // Built as a string: a long file name must never be cut short.
  std::string m = file;
  m += ": '";
  m += key;
  m += "' debe ser un número entre ";
  m += FormatBound(min);
  m += " y ";
  m += FormatBound(max);
  problems.push_back(std::move(m));
  return false;
}

// Values are read into a fresh HordeRules and reach `rules` only when the whole file passes. A key
// the file leaves out therefore takes its built-in default, not the value `rules` held before.
void ParseHordeRules(std::string_view text, HordeRules& rules, std::vector<std::string>& problems) {
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error) || !root.IsObject()) {
    problems.push_back(ParseErrorMessage(kRulesName, error));
    return;
  }
  const std::string file(kRulesName);
  HordeRules fresh;
  bool valid = true;
  if (const data::JsonValue* list = root.Find("countByLevel")) {
    if (!ParseCountByLevel(*list, fresh.countByLevel)) {
      problems.push_back(file +
                         ": 'countByLevel' debe ser [[nivel, unidades], ...] con niveles 1-500 en orden creciente y "
                         "entre 1 y 4000 unidades");
      valid = false;
    }
  }
  // The checker writes floats, so the three whole-number rules pass through float copies and are
  // converted back once everything is valid.
  float maxUnits = static_cast<float>(fresh.maxUnits);
  float fieldRadius = static_cast<float>(fresh.fieldRadius);
  float seekDistance = static_cast<float>(fresh.seekDistance);
  struct Slot {
    RuleKey range;
    float* value;
  };
  // Each slot points into `fresh` or at one of the float copies, never into `rules`, so a value
  // stored before a later key fails does no harm. A new rule needs its row here to be read from
  // the file.
  const Slot slots[] = {
      {{"maxUnits", 1, 16000}, &maxUnits},
      {{"rangedInterval", 0.2, 30}, &fresh.rangedInterval},
      {{"rangedWindup", 0, 5}, &fresh.rangedWindup},
      {{"rangeFactor", 0.2, 1}, &fresh.rangeFactor},
      {{"spawnDistance", 2, 120}, &fresh.spawnDistance},
      {{"spawnSpread", 1, 64}, &fresh.spawnSpread},
      {{"speedJitter", 0, 0.9}, &fresh.speedJitter},
      {{"veteranChance", 0, 1}, &fresh.veteranChance},
      {{"reach", 0.5, 8}, &fresh.reach},
      {{"attackInterval", 0.1, 30}, &fresh.attackInterval},
      {{"windup", 0, 5}, &fresh.windup},
      {{"separation", 0.1, 4}, &fresh.separation},
      {{"pushStrength", 0, 50}, &fresh.pushStrength},
      {{"fieldRadius", 8, 128}, &fieldRadius},
      {{"fieldRefresh", 0.05, 5}, &fresh.fieldRefresh},
      {{"floorRefresh", 0.2, 30}, &fresh.floorRefresh},
      {{"seekDistance", 0, 16}, &seekDistance},
      {{"farDistance", 4, 256}, &fresh.farDistance},
      {{"farStep", 0, 1}, &fresh.farStep},
      {{"drawDistance", 8, 512}, &fresh.drawDistance},
      {{"animDistance", 0, 512}, &fresh.animDistance},
      {{"roomCap", 1, 4000}, &fresh.roomCap},
      {{"bossEscort", 0, 1}, &fresh.bossEscort},
      {{"spawnClearance", 0, 32}, &fresh.spawnClearance},
  };
  // Goes on after a failure, so one load reports each bad number instead of only the first.
  for (const Slot& s : slots)
    if (!CheckedNumberMessage(root, s.range.key, *s.value, file, problems, s.range.min, s.range.max)) valid = false;
  if (!valid) return;
  // Conversion drops fractions: a fieldRadius of 20.9 becomes 20. The cap of 65535 keeps the count
  // within the 16 bits a unit id has for its index (see the 0xFFFF mask in horde_mirror.cpp).
  fresh.maxUnits = std::min<uint32_t>(static_cast<uint32_t>(maxUnits), 65535u);
  fresh.fieldRadius = static_cast<int32_t>(fieldRadius);
  fresh.seekDistance = static_cast<int32_t>(seekDistance);
  rules = std::move(fresh);
}

// A file that cannot be read adds a problem and leaves `rules` as they were.
void LoadHordeRules(const std::wstring& file, HordeRules& rules, std::vector<std::string>& problems) {
  std::string text;
  if (!ReadFileText(file, text)) {
    problems.push_back(std::string(kRulesName) + ": no se pudo leer");
    return;
  }
  ParseHordeRules(text, rules, problems);
}

// The horde is built locally and appended only after its last unit passes, so a rejected file adds
// nothing to `hordes`. Unlike the rules, it stops at the first problem. Creature types must be
// loaded before this runs, and their order must then stay put, because each unit stores its type's
// position in `types`.
bool ParseHordeFile(std::string_view text, const std::string& prefix, const std::vector<CreatureType>& types,
                    std::vector<Horde>& hordes, std::vector<std::string>& problems) {
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error) || !root.IsObject()) {
    problems.push_back(ParseErrorMessage(prefix, error));
    return false;
  }
  Horde horde;
  horde.id = std::string(root.GetString("id", ""));
  horde.name = std::string(root.GetString("name", horde.id));
  if (horde.id.empty()) {
    problems.push_back(prefix + ": falta 'id'");
    return false;
  }
  // The horde already in the list wins; a later file with the same id is refused.
  for (const Horde& h : hordes) {
    if (h.id == horde.id) {
      problems.push_back(prefix + ": horda '" + horde.id + "' repetida");
      return false;
    }
  }
  if (!CheckedNumberMessage(root, "countScale", horde.countScale, prefix, problems, 0.01, 20.0)) return false;
  const data::JsonValue* list = root.Find("units");
  if (list == nullptr || !list->IsArray() || list->items.empty()) {
    problems.push_back(prefix + ": falta la lista 'units'");
    return false;
  }
  for (const data::JsonValue& entry : list->items) {
    HordeUnitDef def;
    // An entry that is not an object is looked up under an empty name, so its fields are not read
    // here.
    def.mob = entry.IsObject() ? std::string(entry.GetString("mob", "")) : std::string();
    const int32_t index = FindCreatureTypeIndex(types, def.mob);
    if (index < 0) {
      problems.push_back(prefix + ": tropa desconocida '" + def.mob +
                         "' (tiene que estar en mods/factions o mods/mobs)");
      return false;
    }
    def.typeIndex = static_cast<uint32_t>(index);
    // Read as a float for the checker, then cut to a whole level: 10.9 becomes 10. Without the key
    // the unit is allowed from level 1.
    float fromLevel = 1.0f;
    if (!CheckedNumberMessage(entry, "weight", def.weight, prefix, problems, 0.001, 1000000.0)) return false;
    if (!CheckedNumberMessage(entry, "fromLevel", fromLevel, prefix, problems, 1.0, 500.0)) return false;
    def.fromLevel = static_cast<int32_t>(fromLevel);
    horde.units.push_back(std::move(def));
  }
  hordes.push_back(std::move(horde));
  return true;
}

// Adds to `hordes` without clearing it. When two files share an id, the order in which ListFiles
// returns them decides which one stays.
void LoadHordes(const std::wstring& folder, const std::vector<CreatureType>& types, std::vector<Horde>& hordes,
                std::vector<std::string>& problems) {
  for (const std::wstring& path : ListFiles(folder, L"*.json")) {
    // Messages name the file by this fixed relative path, whatever folder was passed in.
    const std::string prefix = "horde/hordes/" + FileNameOf(path);
    std::string text;
    if (!ReadFileText(path, text)) {
      problems.push_back(prefix + ": no se pudo leer");
      continue;
    }
    // The result can be ignored: a rejected file has already added its problem, and the remaining
    // files still get their turn.
    ParseHordeFile(text, prefix, types, hordes, problems);
  }
}

}  // namespace game
