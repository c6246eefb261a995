#pragma once

// The field readers of the session's tuning files (world/time.json,
// combat/juice.json, economy/transport.json, world/incursions.json,
// world/meteors.json, world/climate.json). Each looks up one key; a value
// of the right kind within its range (bounds included) is stored, anything
// else leaves the caller's default and adds the file's message. An absent
// key says nothing. The player's rule files have readers of their own
// (player/rule_fields.h); all share core's one range test.

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"

namespace game {

struct TuningContext {
  const data::JsonValue* object = nullptr;
  std::vector<std::string>* problems = nullptr;
};

// world/time.json reads nothing at all unless the file parsed.
struct TimeTuningContext {
  const bool* fileParsed = nullptr;
  const data::JsonValue* object = nullptr;
  std::vector<std::string>* problems = nullptr;
};

// "combat/juice.json: '<key>' debe ser true o false"
void ReadJsonBool(const TuningContext& c, const char* key, bool* target);
// 0 .. maximum; "combat/juice.json: '<key>' fuera de rango; se usa el de siempre"
void ReadJuiceNumber(const TuningContext& c, const char* key, float* target, float maximum);
// "world/climate.json: '<key>' fuera de rango; se usa el de siempre"
void ReadJsonFloatInRange(const TuningContext& c, const char* key, float* target, float minimum, float maximum);
// "world/time.json: '<key>' fuera de rango; se usa el de siempre"
void ReadTimeNumber(const TimeTuningContext& c, const char* key, float* target, float minimum, float maximum);
// "world/incursions.json: '<key>' fuera de rango"
void ReadIncursionsNumber(const TuningContext& c, const char* key, float* target, float minimum, float maximum);
// "world/meteors.json: '<key>' fuera de rango"
void ReadMeteorsNumber(const TuningContext& c, const char* key, float* target, float minimum, float maximum);
// Whole coins 0 .. 1000000 (truncated);
// "economy/transport.json: '<key>' debe ser un número de 0 a 1000000"
void ReadTransportFare(const TuningContext& c, const char* key, uint64_t* target);
// An array replaces the list (an element that is no string gives ""); any
// other value adds "world/climate.json: '<key>' debe ser una lista".
void ReadIdList(const TuningContext& c, const char* key, std::vector<std::string>* list);

// An integer field read through a float reader: its value as a float in,
// truncated toward zero back out.
template <typename Reader, typename Context>
void ReadWholeThroughFloat(Reader reader, const Context& c, const char* key, int32_t* target, float minimum,
                           float maximum) {
  float v = static_cast<float>(*target);
  reader(c, key, &v, minimum, maximum);
  *target = static_cast<int32_t>(v);
}

}  // namespace game
