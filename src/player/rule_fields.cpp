/*
 * Stores one number from a rule file or reports why it was refused. The three readers share
 * StoreInRange and differ only in how they word the message. The target must already hold its
 * default when a reader is called, because a refused value leaves it as it was.
 */
#include "player/rule_fields.h"

#include "content/items/effects.h"
#include "core/problems.h"

namespace game {

namespace {

bool StoreInRange(const data::JsonValue& object, const char* key, float* target, double minimum, double maximum) {
  return data::StoreFloatMember(&object, key, *target, minimum, maximum);
}

// Opens with the quote that closes the key, so callers append it straight after the bare key.
std::string DefaultRangeTail(double minimum, double maximum) {
  return "' debe estar entre " + FormatG(minimum) + " y " + FormatG(maximum) + "; se usa el valor por defecto";
}

std::string ShortFloat(float v) {
  std::string s;
  data::AppendJsonFloat(s, v);
  return s;
}

}  // namespace

void ReadVitalsFloat(const data::JsonValue& object, const std::string& label, const char* key, float* target,
                     float minimum, float maximum, std::vector<std::string>& problems) {
  if (StoreInRange(object, key, target, minimum, maximum)) return;
  problems.push_back(label + ": '" + key + DefaultRangeTail(minimum, maximum));
}

void ReadMovementFloat(const data::JsonValue& object, const std::string& label, const char* key, float* target,
                       float minimum, float maximum, std::vector<std::string>& problems) {
  if (StoreInRange(object, key, target, minimum, maximum)) return;
  // The target still holds the kept value here, so it can be printed as the one in use.
  problems.push_back(label + ": '" + key + "' debe estar entre " + ShortFloat(minimum) + " y " + ShortFloat(maximum) +
                     "; se usa " + ShortFloat(*target));
}

void ReadThermalsFloat(const ThermalsContext& c, const data::JsonValue& object, const char* key, float* target,
                       float minimum, float maximum, const std::string& prefix) {
  // The store comes first in the test, so a good value is still taken when there is no problem
  // list.
  if (StoreInRange(object, key, target, minimum, maximum) || c.problems == nullptr) return;
  c.problems->push_back(c.label + ": " + prefix + "'" + key + DefaultRangeTail(minimum, maximum));
}

}  // namespace game
