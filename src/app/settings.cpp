/*
 * Turns the text of settings.json into a UserSettings record and back, and decides when the file
 * on disk may be overwritten. Loading begins from a fresh record, so a member that is absent or
 * rejected leaves the default standing. Problems are collected as text lines for the caller and do
 * not stop the load, unless the text does not parse, is not an object or has an unusable
 * formatVersion. OpenSettingsFile must run before a save, because it stores the path and the
 * damaged flag that SaveUserSettings acts on.
 */
#include "app/settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/key_bindings.h"
#include "app/settings_keys.h"
#include "core/files.h"
#include "core/json.h"
#include "core/set_aside.h"

namespace game {

namespace {

using Problems = std::vector<std::string>;

constexpr std::string_view kPrefix = "settings.json: ";
constexpr std::string_view kUseDefaults = ". Se usan las opciones por defecto";

// Infinity equals its own truncation, so the finite test is what keeps it from counting as a whole
// number.
bool IsWhole(double v) { return std::isfinite(v) && v == std::trunc(v); }

// Numbers that go into an integer field are clamped while still doubles and
// only then truncated, so a 1e300 in the file can never reach an undefined
// conversion; NaN leaves the field alone.
void StoreClampedInt(const data::JsonValue* v, double lo, double hi, int32_t& field) {
  // With limits -1 and 16, 40 is stored as 16 and 3.7 as 3; a missing or non-numeric value changes
  // nothing and adds no warning.
  if (v == nullptr || !v->IsNumber() || std::isnan(v->number)) return;
  field = static_cast<int32_t>(std::trunc(std::fmin(std::fmax(v->number, lo), hi)));
}

// With limits 0 and 1, -0.3 becomes 0, so the file cannot produce the -1 that plantDensity and
// plantDistance hold by default; that value survives only when the member is absent or not a
// number.
void StoreClampedFloat(const data::JsonValue* v, double lo, double hi, float& field) {
  if (v == nullptr || !v->IsNumber() || std::isnan(v->number)) return;
  field = static_cast<float>(std::fmin(std::fmax(v->number, lo), hi));
}

// Silent counterpart of ReadSettingsSwitch: a value of the wrong type is ignored without a
// warning.
void StoreBool(const data::JsonValue* v, bool& field) {
  if (v != nullptr && v->IsBool()) field = v->boolean;
}

// A switch that must be true or false; anything else keeps the field's
// value (the default, as the record was just reset) and says which.
void ReadSettingsSwitch(const data::JsonValue& root, std::string_view key, bool& field, Problems& problems) {
  const data::JsonValue* v = root.Find(key);
  if (v == nullptr) return;
  if (v->IsBool()) {
    field = v->boolean;
    return;
  }
  SettingsWarning(problems, std::string(key) + " debe ser true o false; se usa " + (field ? "true" : "false"));
}

// to_chars writes no terminating zero, so the string is cut at r.ptr. The longest int64_t takes 20
// characters with its sign, which fits the 24 bytes.
std::string Decimal(int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Walks the members in file order instead of looking up known names, so that unknown ones can be
// reported too. keys[i] and items[i] belong to the same member.
void ReadGraphics(const data::JsonValue& graphics, UserSettings& s, Problems& problems) {
  for (size_t i = 0; i < graphics.keys.size(); ++i) {
    const std::string& name = graphics.keys[i];
    const data::JsonValue& v = graphics.items[i];
    if (name == "msaa") {
      // Checked against the exact list before the cast, so 3 or 2.5 is refused rather than rounded
      // to a neighbour.
      if (v.IsNumber() && (v.number == 0 || v.number == 2 || v.number == 4 || v.number == 8)) {
        s.msaa = static_cast<uint8_t>(v.number);
      } else {
        SettingsWarning(problems, "graphics.msaa debe ser 0, 2, 4 u 8; se deja en 0");
      }
      continue;
    }
    if (name == "horizonKm") {
      if (v.IsNumber() && IsWhole(v.number) && v.number >= 0 && v.number <= 4) {
        s.horizonKm = static_cast<uint8_t>(v.number);
      } else {
        SettingsWarning(problems, "graphics.horizonKm debe ser un entero de 0 a 4; se deja en 0");
      }
      continue;
    }
    // Stays -1 when no table row has this name. Otherwise it is the index shared by
    // GraphicsEffectTable and s.graphicsEffects.
    int row = -1;
    for (int e = 0; e < kGraphicsEffectCount; ++e) {
      if (GraphicsEffectTable[e].name == name) row = e;
    }
    if (row < 0) {
      SettingsWarning(problems, "el efecto gráfico " + QuoteName(name) + " no existe; se ignora");
    } else if (v.IsBool()) {
      s.graphicsEffects[row] = v.boolean;
    } else {
      SettingsWarning(problems, "graphics." + name + " debe ser true o false; se deja encendido");
    }
  }
}

}  // namespace

// Fills the keys from the binding table in place of the zeros of the member initializer, so
// assigning UserSettings() anywhere also restores the default keys.
UserSettings::UserSettings() : keys(DefaultSettingsKeys()) {}

void SettingsWarning(Problems& problems, std::string_view text) {
  std::string line(kPrefix);
  line += text;
  problems.push_back(std::move(line));
}

// Refuses where StoreClampedInt would clamp: with limits 50 and 110, a fov of 200 or 70.5 leaves
// the field as it was and the warning quotes that kept value. The range is tested on the double,
// so the cast cannot overflow.
void ReadSettingsInt(const data::JsonValue& root, std::string_view key, int32_t minimum, int32_t maximum,
                     int32_t& field, Problems& problems) {
  const data::JsonValue* v = root.Find(key);
  if (v == nullptr) return;
  if (v->IsNumber() && IsWhole(v->number) && v->number >= minimum && v->number <= maximum) {
    field = static_cast<int32_t>(v->number);
    return;
  }
  SettingsWarning(problems, std::string(key) + " debe ser un entero entre " + Decimal(minimum) + " y " +
                                Decimal(maximum) + "; se usa " + Decimal(field));
}

int LoadUserSettings(const char* text, size_t length, UserSettings& s, Problems& problems) {
  // Reset before anything can fail, so each early return of 2 leaves the defaults in the record.
  s = UserSettings();
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(std::string_view(text, length), root, error)) {
    SettingsWarning(problems, "línea " + Decimal(error.line) + ", columna " + Decimal(error.column) + ": " +
                                  error.message + std::string(kUseDefaults));
    return 2;
  }
  if (!root.IsObject()) {
    SettingsWarning(problems, "se esperaba un objeto {...}" + std::string(kUseDefaults));
    return 2;
  }
  // Checked before the other members are read, so a file in another format contributes none of its
  // values.
  const data::JsonValue* version = root.Find("formatVersion");
  if (version == nullptr || !version->IsNumber() || !IsWhole(version->number) || version->number < 1) {
    SettingsWarning(problems, "falta formatVersion o no es válido" + std::string(kUseDefaults));
    return 2;
  }
  if (version->number > 1) {
    // Capped before the conversion to int64_t, which would be undefined for a huge number: a
    // version of 1e300 is shown as 4294967295.
    const double shown = std::fmin(version->number, 4294967295.0);
    SettingsWarning(problems, "es de una versión más nueva del juego (formato " + Decimal(static_cast<int64_t>(shown)) +
                                  ")" + std::string(kUseDefaults));
    return 2;
  }

  ReadSettingsInt(root, "viewDistance", 2, 16, s.viewDistance, problems);
  ReadSettingsInt(root, "fov", 50, 110, s.fov, problems);

  StoreClampedInt(root.Find("waterDebug"), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                  s.waterDebug);
  StoreBool(root.Find("minimalShading"), s.minimalShading);
  StoreClampedInt(root.Find("simDistance"), -1, 16, s.simDistance);
  StoreClampedInt(root.Find("lodFrom"), -1, 16, s.lodFrom);
  StoreClampedInt(root.Find("lodFarFrom"), -1, 32, s.lodFarFrom);
  StoreBool(root.Find("caveCulling"), s.caveCulling);
  StoreBool(root.Find("meshAO"), s.meshAO);
  StoreClampedInt(root.Find("plantLevel"), -1, 3, s.plantLevel);
  StoreClampedInt(root.Find("critters"), 0, 2, s.critters);
  StoreClampedFloat(root.Find("plantDensity"), 0, 1, s.plantDensity);
  StoreClampedFloat(root.Find("plantDistance"), 0, 1, s.plantDistance);

  if (const data::JsonValue* v = root.Find("renderScale")) {
    // Set as soon as the member exists, even when its value is then refused and the scale stays at
    // 1.
    s.renderScaleFromFile = true;
    if (v->IsNumber() && v->number >= 0.5 && v->number <= 1.0) {
      // Rounds to steps of 0.05: 0.77 * 20 = 15.4 becomes 15, which gives 0.75.
      s.renderScale = static_cast<float>(std::round(v->number * 20.0) / 20.0);
    } else {
      SettingsWarning(problems, "renderScale debe estar entre 0.5 y 1; se usa 1");
    }
  }
  if (const data::JsonValue* v = root.Find("guiScale")) {
    // Zero means automatic and is tested apart, because values between 0 and 1 are refused.
    if (v->IsNumber() && v->number == 0.0) {
      s.guiScale = 0.0f;
    } else if (v->IsNumber() && v->number >= 1.0 && v->number <= 3.0) {
      // Rounds to quarter steps: 1.3 * 4 = 5.2 becomes 5, which gives 1.25.
      s.guiScale = static_cast<float>(std::round(v->number * 4.0) * 0.25);
    } else {
      SettingsWarning(problems, "guiScale debe ser 0 (automático) o estar entre 1 y 3; se usa automático");
    }
  }
  if (const data::JsonValue* v = root.Find("maxFps")) {
    bool ok = false;
    if (v->IsNumber()) {
      // Only these exact rates pass; 0 stands for no limit.
      for (int fps : {30, 60, 90, 120, 144, 0}) ok = ok || v->number == fps;
    }
    if (ok) {
      s.maxFps = static_cast<int32_t>(v->number);
    } else {
      SettingsWarning(problems, "maxFps debe ser 30, 60, 90, 120, 144 o 0 (sin límite); se usa 60");
    }
  }
  // The test on the double comes first, so the cast to float only sees values from 0.1 to 3.
  if (const data::JsonValue* v = root.Find("mouseSensitivity")) {
    // The bound is compared in single precision: the writer stores 0.2f as
    // "0.2", whose double lies just below 0.2f, and it must read back.
    if (v->IsNumber() && v->number >= 0.1 && v->number <= 3.0 && static_cast<float>(v->number) >= 0.2f) {
      s.mouseSensitivity = static_cast<float>(v->number);
    } else {
      SettingsWarning(problems, "mouseSensitivity debe estar entre 0.2 y 3; se usa 1");
    }
  }
  StoreBool(root.Find("mobileTuned"), s.mobileTuned);
  ReadSettingsSwitch(root, "captureMouse", s.captureMouse, problems);
  ReadSettingsSwitch(root, "wheelHotbar", s.wheelHotbar, problems);
  if (const data::JsonValue* v = root.Find("language")) {
    if (v->IsString() && (v->text == "auto" || v->text == "es" || v->text == "en")) {
      s.language = v->text;
    } else {
      SettingsWarning(problems, "language debe ser \"auto\", \"es\" o \"en\"; se usa \"auto\"");
    }
  }
  StoreBool(root.Find("discordPresence"), s.discordPresence);
  ReadSettingsSwitch(root, "devMode", s.devMode, problems);
  if (const data::JsonValue* v = root.Find("backend")) {
    if (v->IsString() && v->text == "d3d11") {
      s.backend = 0;
    } else if (v->IsString() && v->text == "opengl") {
      s.backend = 1;
    } else {
      SettingsWarning(problems, "backend debe ser \"d3d11\" u \"opengl\"; se usa d3d11");
    }
  }
  // An `audio` that is not an object is passed over without a warning, and a slot it lacks keeps
  // its default volume.
  if (const data::JsonValue* audio = root.Find("audio"); audio != nullptr && audio->IsObject()) {
    for (int i = 0; i < kVolumeCount; ++i) {
      StoreClampedFloat(audio->Find(kVolumeNames[i]), 0, 1, s.volumes[i]);
    }
  }
  if (const data::JsonValue* graphics = root.Find("graphics")) {
    if (graphics->IsObject()) {
      ReadGraphics(*graphics, s, problems);
    } else {
      SettingsWarning(problems, "graphics debe ser un objeto {...}; se usa la calidad alta");
    }
  }
  if (const data::JsonValue* keys = root.Find("keys")) {
    if (keys->IsObject()) {
      ReadSettingsKeys(*keys, s.keys, problems);
    } else {
      SettingsWarning(problems,
                      "keys debe ser un objeto {\"acción\": \"tecla\"}; se usan las teclas por "
                      "defecto");
    }
  }
  // Also returned when warnings were added: a refused member does not make the whole file
  // unusable, so the next save overwrites it without setting it aside.
  return 0;
}

std::string WriteUserSettingsJson(const UserSettings& s) {
  data::JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  // Must be a version LoadUserSettings accepts, which is 1 alone; otherwise the next start would
  // reject the game's own file.
  w.Int(1);
  w.Key("viewDistance");
  w.Int(s.viewDistance);
  w.Key("mouseSensitivity");
  w.Float(s.mouseSensitivity);
  w.Key("fov");
  w.Int(s.fov);
  w.Key("captureMouse");
  w.Bool(s.captureMouse);
  w.Key("mobileTuned");
  w.Bool(s.mobileTuned);
  w.Key("wheelHotbar");
  w.Bool(s.wheelHotbar);
  w.Key("language");
  w.String(s.language);
  w.Key("devMode");
  w.Bool(s.devMode);
  w.Key("guiScale");
  w.Float(s.guiScale);
  w.Key("maxFps");
  w.Int(s.maxFps);
  w.Key("discordPresence");
  w.Bool(s.discordPresence);
  w.Key("renderScale");
  w.Float(s.renderScale);
  w.Key("meshAO");
  w.Bool(s.meshAO);
  w.Key("plantLevel");
  w.Int(s.plantLevel);
  w.Key("critters");
  w.Int(s.critters);
  w.Key("minimalShading");
  w.Bool(s.minimalShading);
  w.Key("simDistance");
  w.Int(s.simDistance);
  w.Key("backend");
  // A backend value other than 1 is written as "d3d11".
  w.String(s.backend == 1 ? "opengl" : "d3d11");
  w.Key("audio");
  w.BeginObject();
  for (int i = 0; i < kVolumeCount; ++i) {
    w.Key(kVolumeNames[i]);
    w.Float(s.volumes[i]);
  }
  w.EndObject();
  w.Key("graphics");
  w.BeginObject();
  for (int i = 0; i < kGraphicsEffectCount; ++i) {
    w.Key(GraphicsEffectTable[i].name);
    w.Bool(s.graphicsEffects[i]);
  }
  // These two share the `graphics` object with the switches because ReadGraphics looks for them
  // there.
  w.Key("msaa");
  w.Int(s.msaa);
  w.Key("horizonKm");
  w.Int(s.horizonKm);
  w.EndObject();
  w.Key("keys");
  w.BeginObject();
  // Adds members only, so the object around them is opened and closed here.
  WriteSettingsKeys(w, s.keys);
  w.EndObject();
  w.EndObject();
  // A member of a local object is not moved implicitly on return, so std::move avoids copying the
  // whole text.
  return std::move(w.out);
}

// The new distance stays in the record even when the save fails.
bool SaveViewDistance(SettingsFile& file, int32_t distance, std::string& error) {
  file.settings.viewDistance = distance;
  return SaveUserSettings(file, error);
}

bool SaveUserSettings(SettingsFile& file, std::string& error) {
  // No path means settings are not kept on disk, which counts as success.
  if (file.path.empty()) return true;
  if (file.damaged) {
    // Set aside beside it as settings.dañado-YYYYMMDD-HHMMSS.json.
    const size_t slash = file.path.find_last_of(L"\\/");
    // Keeps the trailing separator, so the dated name can be appended directly; a path without a
    // folder gives an empty prefix.
    const std::wstring folder = slash == std::wstring::npos ? L"" : file.path.substr(0, slash + 1);
    std::wstring movedTo;
    // If the file has vanished since it was read there is nothing to preserve, and the save goes
    // ahead. If the move fails, the flag stays set and the next save tries again.
    if (IsRegularFile(file.path) && !MoveAsideDated(file.path, folder + L"settings.dañado-", L".json", movedTo)) {
      error = "no se pudo apartar el settings.json dañado; no se escribe encima";
      return false;
    }
    // Cleared once the unusable file is out of the way; otherwise the next save would set aside
    // the good file written below.
    file.damaged = false;
  }
  const std::string text = WriteUserSettingsJson(file.settings);
  return ReplaceFileAtomically(file.path, text.data(), text.size(), error);
}

bool OpenSettingsFile(SettingsFile& file, const std::wstring& path, Problems& problems) {
  file.damaged = false;
  file.path = path;
  file.settings = UserSettings();
  // Two answers in one: false for an empty path, since nothing is kept, and true for a path with
  // no file yet, which is a first run.
  if (path.empty() || !IsRegularFile(path)) return !path.empty();
  std::vector<uint8_t> bytes;
  // Begins as unusable, so a file that cannot be read is marked damaged just like one that cannot
  // be parsed.
  int result = 2;
  if (!ReadFileBytes(path, bytes, kSettingsReadLimit)) {
    SettingsWarning(problems, "no se pudo leer" + std::string(kUseDefaults));
  } else {
    result = LoadUserSettings(reinterpret_cast<const char*>(bytes.data()), bytes.size(), file.settings, problems);
  }
  file.damaged = result == 2;
  return false;
}

// The preset indexes the table unchecked and must be from 0 to kQualityPresetCount - 1. Options
// outside the preset, such as renderScale or maxFps, are left alone.
void ApplyQualityPreset(UserSettings& s, int preset) {
  const QualityPreset& p = kQualityPresets[preset];
  s.graphicsEffects = p.effects;
  s.msaa = p.msaa;
  s.horizonKm = p.horizonKm;
  s.viewDistance = p.viewDistance;
}

// At most one preset can match, since no two rows are equal; Alta and Ultra differ only in view
// distance, 12 against 14. A freshly built UserSettings matches Alta, and moving its view distance
// to 13 matches none.
bool MatchesQualityPreset(const UserSettings& s, int preset) {
  const QualityPreset& p = kQualityPresets[preset];
  return s.graphicsEffects == p.effects && s.msaa == p.msaa && s.horizonKm == p.horizonKm &&
         s.viewDistance == p.viewDistance;
}

void ApplyMediumQuality(UserSettings& s) { ApplyQualityPreset(s, kMediumQuality); }

}  // namespace game
