/*
 * Keeps repeated lines of one kind from filling the log. NetLog writes the first and counts the
 * later ones, and LogHeldBackLines must be called with the passing time, since only there does the
 * wait run down.
 */
#include "net/net_log.h"

#include <cstdarg>
#include <cstdio>

#include "core/log.h"

namespace game {

uint32_t TakeNetLogCount(uint32_t& count, float& wait, float dt) {
  // The wait stops at 0: a quiet hour leaves no debt of lines behind.
  wait = wait > dt ? wait - dt : 0.0f;
  if (wait > 0.0f || count == 0) return 0;
  const uint32_t n = count;
  count = 0;
  wait = kNetLogSeconds;
  return n;
}

void NetLog(NetLogLine* line, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needed, so 1024 or more means the text was cut.
  if (length >= static_cast<int>(sizeof text))
    text[Utf8CutLength(text, static_cast<size_t>(length), sizeof text - 1)] = 0;
  if (line == nullptr) {
    // Passed as an argument, so a percent sign in the text is not read as a format.
    Log("%s", text);
  } else if (line->count == 0 && line->wait <= 0.0f) {
    Log("%s", text);
    line->wait = kNetLogSeconds;
  } else {
    ++line->count;
    line->last = text;
  }
}

void LogHeldBackLines(NetLogLine& line, float dt) {
  if (const uint32_t n = TakeNetLogCount(line.count, line.wait, dt))
    Log("%s (la última de %u como esta en 10 s)", line.last.c_str(), n);
}

}  // namespace game
