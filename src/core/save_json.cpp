/*
 * Reads the game's JSON saves and takes checked values out of them. ReadJsonObjectFile loads the
 * text, parses it and insists on an object; the object it fills is what the version check and the
 * number getter then work on. Nothing is kept between calls. Mind the results: true means success
 * for the reader and the getter, but "too new" for the version check.
 */
#include "core/save_json.h"

#include <cstdio>

#include "core/files.h"
#include "core/paths.h"
#include "core/problems.h"

namespace data {

bool ReadJsonObjectFile(const std::wstring& path, JsonValue& out, std::string& error) {
  std::string text;
  if (!game::ReadFileText(path, text, kSaveJsonReadLimit)) {
    error = game::NativePath(path) + ": no se pudo leer";
    return false;
  }
  JsonError parseError;
  if (!ParseJson(text, out, parseError)) {
    // Two 10-digit numbers with their colons and space make 24 characters, so 32 hold the longest
    // position.
    char where[32];
    std::snprintf(where, sizeof where, ":%u:%u: ", parseError.line, parseError.column);
    error = game::NativePath(path) + where + parseError.message;
    return false;
  }
  if (!out.IsObject()) {
    error = game::NativePath(path) + ": se esperaba un objeto {...}";
    return false;
  }
  return true;
}

bool CheckFormatVersion(const JsonValue& object, int32_t knownVersion, std::string& error, std::string_view name) {
  const double v = object.GetNumber("formatVersion", 1.0);
  // Written as a negation so a NaN, which compares false, counts as not newer.
  if (!(v > static_cast<double>(knownVersion))) return false;
  // A version of 1e300 must not become an undefined conversion.
  error = std::string(name) + ": guardado con una versión más nueva del juego (formato " +
          std::to_string(ClampToUint32(v)) + ")";
  return true;
}

bool CheckFormatVersion(const JsonValue& object, int32_t knownVersion, std::string& error, const std::wstring& path) {
  return CheckFormatVersion(object, knownVersion, error, std::string_view(game::NativePath(path)));
}

bool GetIntInRange(const JsonValue& object, std::string_view key, double& out, double min, double max) {
  bool present = false;
  const double* v = NumberMemberInRange(&object, key, min, max, true, present);
  if (v == nullptr) return false;
  out = *v;
  return true;
}

}  // namespace data
