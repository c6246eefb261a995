/*
 * Formats the missing-step message in one function and logs it from the other, through "%s" so
 * percent signs stay literal.
 */
#include "app/services.h"

#include "core/log.h"

namespace game {

std::string MissingStepLine(const char* step, const char* what) {
  return std::string(step) + ": esta versión todavía " + what;
}

void LogMissingStep(const char* step, const char* what) { Log("%s", MissingStepLine(step, what).c_str()); }

}  // namespace game
