/*
 * Reads single fields for the tuning loaders, with one function per file so that each message
 * names the right file. The number readers for floats share one helper and differ only in label,
 * range and ending. A rejected value leaves the target as the caller set it, so defaults must be
 * in place before the call. A null problem list drops the messages but not the reading.
 */
#include "session/support/tuning_fields.h"

#include "core/problems.h"

namespace game {

namespace {

// Stores the member when it is a number in [minimum, maximum]; otherwise,
// when present, adds label + key + tail.
void ReadLabelledFloat(const data::JsonValue* object, std::vector<std::string>* problems, const char* label,
                       const char* key, float* target, double minimum, double maximum, const char* tail) {
  if (!data::StoreFloatMember(object, key, *target, minimum, maximum) && problems != nullptr) {
    problems->push_back(std::string(label) + key + tail);
  }
}

// Each ending opens with the quote that closes the one at the end of the label: "world/time.json:
// '" + key + "' fuera de rango...".
constexpr char kKeptTail[] = "' fuera de rango; se usa el de siempre";
constexpr char kRangeTail[] = "' fuera de rango";

}  // namespace

void ReadJsonBool(const TuningContext& c, const char* key, bool* target) {
  if (c.object == nullptr) return;
  const data::JsonValue* v = c.object->Find(key);
  if (v == nullptr) return;
  // Only a JSON true or false is taken; a number such as 1 gets the message.
  if (v->IsBool()) {
    *target = v->boolean;
  } else if (c.problems != nullptr) {
    c.problems->push_back(std::string("combat/juice.json: '") + key + "' debe ser true o false");
  }
}

void ReadJuiceNumber(const TuningContext& c, const char* key, float* target, float maximum) {
  ReadLabelledFloat(c.object, c.problems, "combat/juice.json: '", key, target, 0, maximum, kKeptTail);
}

void ReadJsonFloatInRange(const TuningContext& c, const char* key, float* target, float minimum, float maximum) {
  ReadLabelledFloat(c.object, c.problems, "world/climate.json: '", key, target, minimum, maximum, kKeptTail);
}

void ReadTimeNumber(const TimeTuningContext& c, const char* key, float* target, float minimum, float maximum) {
  // Without a parsed file nothing is looked up, so one broken file doesn't add a message for each
  // field.
  if (c.fileParsed == nullptr || !*c.fileParsed) return;
  ReadLabelledFloat(c.object, c.problems, "world/time.json: '", key, target, minimum, maximum, kKeptTail);
}

void ReadIncursionsNumber(const TuningContext& c, const char* key, float* target, float minimum, float maximum) {
  ReadLabelledFloat(c.object, c.problems, "world/incursions.json: '", key, target, minimum, maximum, kRangeTail);
}

void ReadMeteorsNumber(const TuningContext& c, const char* key, float* target, float minimum, float maximum) {
  ReadLabelledFloat(c.object, c.problems, "world/meteors.json: '", key, target, minimum, maximum, kRangeTail);
}

void ReadTransportFare(const TuningContext& c, const char* key, uint64_t* target) {
  // Tells an absent key, which is silent, from a bad value, which is reported.
  bool present = false;
  const double* v = data::NumberMemberInRange(c.object, key, 0, 1000000, false, present);
  if (v != nullptr) {
    *target = static_cast<uint64_t>(*v);
  } else if (present && c.problems != nullptr) {
    c.problems->push_back(std::string("economy/transport.json: '") + key + "' debe ser un número de 0 a 1000000");
  }
}

void ReadIdList(const TuningContext& c, const char* key, std::vector<std::string>* list) {
  if (c.object == nullptr) return;
  const data::JsonValue* v = c.object->Find(key);
  if (v == nullptr) return;
  if (!v->IsArray()) {
    if (c.problems != nullptr)
      c.problems->push_back(std::string("world/climate.json: '") + key + "' debe ser una lista");
    return;
  }
  // Cleared only once the value is known to be an array, so a wrong kind keeps the default list
  // while an empty array empties it.
  list->clear();
  for (const data::JsonValue& e : v->items) list->push_back(e.IsString() ? e.text : std::string());
}

}  // namespace game
