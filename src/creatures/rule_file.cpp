/*
 * Parses a JSON file and accepts it when its root is an object, turning a failed read or parse
 * into one message on the caller's list.
 */
#include "creatures/rule_file.h"

#include <cstdio>

#include "core/files.h"

namespace game {

bool ReadRuleObject(const std::wstring& file, const char* label, data::JsonValue& root,
                    std::vector<std::string>& problems) {
  if (!IsRegularFile(file)) return false;
  std::string text;
  if (!ReadFileText(file, text)) {
    problems.push_back(std::string(label) + ": no se pudo leer");
    return false;
  }
  data::JsonError error;
  const bool parsed = data::ParseJson(text, root, error);
  if (parsed && root.IsObject()) return true;
  // A root that is no object is reported at the file's start.
  char where[48];
  // With label `x.json` and an array as root, the message reads `x.json:1:1: se esperaba un
  // objeto`.
  std::snprintf(where, sizeof(where), ":%u:%u: ", parsed ? 1u : error.line, parsed ? 1u : error.column);
  problems.push_back(std::string(label) + where + (parsed ? std::string("se esperaba un objeto") : error.message));
  return false;
}

}  // namespace game
