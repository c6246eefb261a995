#pragma once

// What the log shares with the crash handler. The handler may run in any
// state the program is in (inside malloc, inside Log itself), so it reads
// only fixed-size memory and plain descriptors: no locks, no allocation.

#include <atomic>
#include <csignal>
#include <cstdint>

namespace game {

inline constexpr int kLogRingLines = 200;
// "[hh:mm:ss] " and a message of at most 1023 bytes.
inline constexpr int kLogLineBytes = 1040;

struct LogRing {
  char text[kLogRingLines][kLogLineBytes];
  // Length of each slot; 0 while the slot is being rewritten, so a handler
  // that reads a slot mid-write sees an empty line, never garbage length.
  std::atomic<uint32_t> length[kLogRingLines];
  std::atomic<uint32_t> next;   // slot the next line goes into
  std::atomic<uint32_t> count;  // lines held, at most kLogRingLines
};

extern LogRing g_logRing;
// Descriptor of registro.txt, -1 when the log has no file. Opened in append
// mode, so the handler's last line always lands at the end.
extern std::atomic<int> g_logFd;

// Called by StartLog: fixes the report's name and the marker's path in
// fixed buffers, picking a name no earlier report of that second has taken.
void PrepareCrashReport(const char* nativeLogFolder, const char* fileStamp);

}  // namespace game
