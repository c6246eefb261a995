/*
 * Reads the world-shaping settings from JSON, key by key, over the values a record already holds.
 * A missing key changes nothing, and a bad one adds a message and keeps the old value, so one
 * faulty entry does not stop the others; text that does not parse changes nothing at all. The
 * process-wide record is built once on first use and shared through Get and Problems, while the
 * public load functions fill any other record by the same rules.
 */
#include "worldgen/gen_settings.h"

#include <cstdio>

#include "core/json.h"
#include "worldgen/rule_files.h"

namespace game {

namespace {

constexpr const char* kSettingsLabel = "world/generation.json";

void LoadWorldGenSettingsFromMods(GenerationSettings& settings, std::vector<std::string>& problems) {
  std::string text;
  if (ReadRuleFile(L"\\world\\generation.json", kSettingsLabel, text, problems))
    LoadWorldGenSettingsText(settings, text, problems);
}

struct SettingsHolder {
  GenerationSettings settings;
  std::vector<std::string> problems;
};

SettingsHolder& SettingsHolderOf() {
  // Magic static: the first caller loads, callers on other threads wait.
  static SettingsHolder holder = [] {
    SettingsHolder h;
    LoadWorldGenSettingsFromMods(h.settings, h.problems);
    return h;
  }();
  return holder;
}

struct ReadContext {
  // Both members are references, so a context must not outlive the parsed root and the message
  // list.
  const data::JsonValue& root;
  std::vector<std::string>& problems;
};

void ReadNumberSetting(ReadContext& ctx, const char* key, float* value, double min, double max) {
  const data::JsonValue* v = ctx.root.Find(key);
  if (!v) return;
  // A value that is not a number becomes min - 1, which fails the range test, so both mistakes
  // share one message. Numbers out of range are rejected, not clamped: 3 for zoneDistance keeps
  // the old value rather than becoming 1.
  const double d = v->IsNumber() ? v->number : min - 1.0;
  if (d >= min && d <= max) {
    *value = static_cast<float>(d);
    return;
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s: '%s' debe ser un número entre %g y %g; se queda en %g", kSettingsLabel, key, min,
                max, static_cast<double>(*value));
  ctx.problems.emplace_back(buf);
}

void ReadBoolSetting(ReadContext& ctx, const char* key, bool* value) {
  const data::JsonValue* v = ctx.root.Find(key);
  if (!v) return;
  if (v->IsBool()) {
    *value = v->boolean;
    return;
  }
  ctx.problems.push_back(std::string(kSettingsLabel) + ": '" + key + "' debe ser true o false");
}

}  // namespace

void LoadWorldGenSettingsText(GenerationSettings& s, std::string_view text, std::vector<std::string>& problems) {
  data::JsonValue root;
  data::JsonError error;
  const bool parsed = data::ParseJson(text, root, error);
  if (!parsed || !root.IsObject()) {
    // Valid JSON whose root is not an object has no error position, so the message shows 0:0.
    const uint32_t line = parsed ? 0 : error.line;
    const uint32_t column = parsed ? 0 : error.column;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s:%u:%u: JSON inválido; el mundo de siempre", kSettingsLabel, line, column);
    problems.emplace_back(buf);
    return;
  }
  ReadContext ctx{root, problems};
  if (const data::JsonValue* shape = root.Find("shape")) {
    if (shape->IsString() && shape->text == "normal")
      s.shape = kShapeNormal;
    else if (shape->IsString() && shape->text == "island")
      s.shape = kShapeIsland;
    else if (shape->IsString() && shape->text == "flat")
      s.shape = kShapeFlat;
    else
      problems.push_back(std::string(kSettingsLabel) + ": 'shape' debe ser \"normal\", \"island\" o \"flat\"");
  }
  ReadNumberSetting(ctx, "edgeKm", &s.edgeKm, 0.5, 62);
  ReadNumberSetting(ctx, "islandKm", &s.islandKm, 0.2, 60);
  // Goes through a float because the shared reader writes floats. The cast back drops a fraction,
  // so 70.9 becomes 70.
  float flat = static_cast<float>(s.flatHeight);
  ReadNumberSetting(ctx, "flatHeight", &flat, 20, 170);
  s.flatHeight = static_cast<int32_t>(flat);
  // DistanceKm in the danger code divides by this value, so the lower bound must stay above zero.
  ReadNumberSetting(ctx, "zoneDistance", &s.zoneDistance, 0.02, 1);
  ReadNumberSetting(ctx, "reliefScale", &s.reliefScale, 0, 2.5);
  ReadNumberSetting(ctx, "biomeSize", &s.biomeSize, 0.25, 4);
  ReadNumberSetting(ctx, "temperatureShift", &s.temperatureShift, -1, 1);
  ReadNumberSetting(ctx, "humidityShift", &s.humidityShift, -1, 1);
  ReadBoolSetting(ctx, "caves", &s.caves);
  ReadBoolSetting(ctx, "villages", &s.villages);
  ReadBoolSetting(ctx, "cities", &s.cities);
  ReadBoolSetting(ctx, "roads", &s.roads);
  ReadBoolSetting(ctx, "structures", &s.structures);
  ReadBoolSetting(ctx, "dungeons", &s.dungeons);
}

void LoadWorldGenSettings(GenerationSettings& settings, const std::wstring& widePath,
                          std::vector<std::string>& problems) {
  std::string text;
  if (ReadRuleFileAt(widePath, kSettingsLabel, text, problems)) LoadWorldGenSettingsText(settings, text, problems);
}

const GenerationSettings* GenerationSettings::Get() { return &SettingsHolderOf().settings; }

const std::vector<std::string>& GenerationSettings::Problems() { return SettingsHolderOf().problems; }

// Exact comparison works because 62, 1 and 0 have exact float values, so a file that spells out
// the defaults still counts as default. islandKm and flatHeight take no part.
bool GenerationSettings::IsDefault(const GenerationSettings& s) {
  return s.shape == kShapeNormal && s.edgeKm == 62.0f && s.zoneDistance == 1.0f && s.reliefScale == 1.0f &&
         s.biomeSize == 1.0f && s.temperatureShift == 0.0f && s.humidityShift == 0.0f && s.caves && s.villages &&
         s.cities && s.roads && s.structures && s.dungeons;
}

}  // namespace game
