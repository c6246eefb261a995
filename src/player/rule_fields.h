#pragma once

// The field readers of the player's rule files (player/vitals.json,
// player/pets.json, player/movement.json, player/thermals.json). A number
// within its range (bounds included) is stored; anything else keeps the
// default and adds the file's range message; an absent key says nothing.
// They share core's one range test with every other reader.

#include <string>
#include <vector>

#include "core/json.h"

namespace game {

// "<label>: '<key>' debe estar entre %g y %g; se usa el valor por defecto"
void ReadVitalsFloat(const data::JsonValue& object, const std::string& label, const char* key, float* target,
                     float minimum, float maximum, std::vector<std::string>& problems);

// "<label>: '<key>' debe estar entre <min> y <max>; se usa <kept>", the three
// numbers as the shortest text that reads back as the same float.
void ReadMovementFloat(const data::JsonValue& object, const std::string& label, const char* key, float* target,
                       float minimum, float maximum, std::vector<std::string>& problems);

struct ThermalsContext {
  std::vector<std::string>* problems = nullptr;
  std::string label;
};
// "<label>: <prefix>'<key>' debe estar entre %g y %g; se usa el valor por
// defecto"; the prefix names a source ("'campfire': ") or is empty.
void ReadThermalsFloat(const ThermalsContext& c, const data::JsonValue& object, const char* key, float* target,
                       float minimum, float maximum, const std::string& prefix);

}  // namespace game
