/*
 * Reads the light emitters from a JSON file into the table of block emissions. A fault in the file
 * as a whole leaves the caller's table untouched, while a bad entry is skipped and the rest still
 * load. Faults are reported as text in problems.
 */
#include "world/light_emitters.h"

#include <cmath>

#include "core/files.h"
#include "core/json.h"

namespace game {

namespace {
// Prefix for the messages; the file opened is the one in path.
constexpr const char* kName = "world/light.json";
}

// On success the table is replaced whole, so blocks the file does not list stop shining. Fill it
// with defaults beforehand, since early returns keep what is there.
void LoadLightEmitters(const std::wstring& path, BlockEmission table[256], std::vector<std::string>& problems,
                       const BlockIdLookup& blockIdFromName) {
  const std::string name = kName;
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(name + ": no se pudo leer; se usa la luz por defecto");
    return;
  }
  data::JsonValue root;
  data::JsonError err;
  if (!data::ParseJson(text, root, err)) {
    problems.push_back(name + ":" + std::to_string(err.line) + ":" + std::to_string(err.column) + ": " + err.message +
                       "; se usa la luz por defecto");
    return;
  }
  const data::JsonValue* emitters = root.Find("emitters");
  if (!emitters || !emitters->IsArray()) {
    problems.push_back(name + ": falta la lista 'emitters'; se usa la luz por defecto");
    return;
  }
  BlockEmission local[256];
  for (auto& e : local) e = BlockEmission{};
  for (const data::JsonValue& item : emitters->items) {
    std::string blockText;
    int id = -1;
    if (item.IsObject()) {
      if (const data::JsonValue* b = item.Find("block"); b && b->IsString()) blockText = b->text;
      if (!blockText.empty() && blockIdFromName) id = blockIdFromName(blockText);
    }
    // id is still -1 when the entry has no usable name or no lookup was given. Id 0 is air and may
    // not shine.
    if (id <= 0 || id > 255) {
      problems.push_back(name + ": emisor con un bloque que no existe ('" + blockText + "'); se salta");
      continue;
    }
    const double level = item.GetNumber("level", -1.0);
    // Written as a negated range so that NaN fails too; a missing level arrives as -1.
    if (!(level >= 1.0 && level <= 15.0) || level != std::floor(level)) {
      problems.push_back(name + ": '" + blockText + "': 'level' debe ser un entero de 1 a 15; se salta");
      continue;
    }
    uint8_t rgb[3] = {255, 190, 120};
    if (const data::JsonValue* c = item.Find("color")) {
      bool ok = c->IsArray() && c->items.size() == 3;
      if (ok)
        for (const data::JsonValue& v : c->items) ok = ok && v.IsNumber() && v.number >= 0.0 && v.number <= 255.0;
      if (ok) {
        // Fractions are cut off: 127.9 becomes 127.
        for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>(c->items[i].number);
      } else {
        problems.push_back(name + ": '" + blockText + "': 'color' debe ser [r, g, b] de 0 a 255; se usa el cálido");
      }
    }
    // Accepted levels are at least 1, so a level above 0 marks a block already set.
    if (local[id].level > 0) problems.push_back(name + ": '" + blockText + "' aparece dos veces; vale la última");
    local[id] = BlockEmission{static_cast<uint8_t>(level), rgb[0], rgb[1], rgb[2]};
  }
  for (int i = 0; i < 256; ++i) table[i] = local[i];
}

}  // namespace game
