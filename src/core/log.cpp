/*
 * Builds each log line once and sends it to a ring in memory, to the log file and, if switched on,
 * to the console. StartLog sets the old file aside, opens a new one and publishes its descriptor;
 * lines logged earlier still reach the ring. One mutex keeps writers in order across all the
 * outputs and lets RecentLogLines copy a steady ring. The ring and the descriptor are atomic as
 * well because the crash handler reads them without that mutex.
 */
#include "core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "core/files.h"
#include "core/log_ring.h"
#include "core/paths.h"
#include "core/version.h"

namespace game {

// Static storage starts zeroed, so the ring is a valid empty one before any code runs.
LogRing g_logRing;
std::atomic<int> g_logFd{-1};

namespace {

std::mutex g_logMutex;
std::wstring g_logFolder;
bool g_consoleEcho = false;

// A write may take only part of the data, so it loops until all is out; one interrupted by a
// signal is tried again. On false, part of the data may already be in the file.
bool WriteAllFd(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 1) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Called with the log mutex held.
void PushRingLine(const char* line, std::size_t length) {
  // Lines from Log have at most 11 + 1023 = 1034 bytes and fit; the clamp protects the slot from
  // any longer one.
  if (length > static_cast<std::size_t>(kLogLineBytes)) length = kLogLineBytes;
  const uint32_t slot = g_logRing.next.load(std::memory_order_relaxed) % kLogRingLines;
  g_logRing.length[slot].store(0, std::memory_order_release);
  std::memcpy(g_logRing.text[slot], line, length);
  g_logRing.length[slot].store(static_cast<uint32_t>(length), std::memory_order_release);
  // Moves on only after the slot is complete. After slot 199 it returns to 0, and in a full ring
  // next is therefore also the oldest line.
  g_logRing.next.store((slot + 1) % kLogRingLines, std::memory_order_release);
  const uint32_t count = g_logRing.count.load(std::memory_order_relaxed);
  if (count < static_cast<uint32_t>(kLogRingLines)) {
    g_logRing.count.store(count + 1, std::memory_order_release);
  }
}

}  // namespace

// Steps back from the cut to the lead byte of the last character and checks whether the whole
// character fits. With the bytes 61 C3 A9 and a limit of 2, the lead C3 needs two bytes but only
// one fits, so the result is 1.
std::size_t Utf8CutLength(const char* text, std::size_t length, std::size_t maxBytes) {
  if (length <= maxBytes) return length;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t cut = maxBytes;
  // Find the start of the character that holds the last kept byte.
  std::size_t lead = cut;
  // A valid character has at most three continuation bytes; the bound keeps malformed text from
  // being walked back to its start.
  int back = 0;
  while (lead > 0 && back < 4 && (p[lead - 1] & 0xC0) == 0x80) {
    --lead;
    ++back;
  }
  // Nothing but continuation bytes, or a limit of zero: there is no lead byte to judge, so the cut
  // stays.
  if (lead == 0) return cut;
  const unsigned char c = p[lead - 1];
  std::size_t need = 1;
  if ((c & 0xE0) == 0xC0)
    need = 2;
  else if ((c & 0xF0) == 0xE0)
    need = 3;
  else if ((c & 0xF8) == 0xF0)
    need = 4;
  // A character that would run past the cut is dropped whole.
  if ((lead - 1) + need > cut) cut = lead - 1;
  return cut;
}

// Every field is padded to a fixed width. Log depends on that, since it takes the time of day from
// position 11 of the longer form.
std::string FormatTimestamp(bool forFileName) {
  const time_t now = std::time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  char buffer[40];
  std::snprintf(buffer, sizeof(buffer), forFileName ? "%04u%02u%02u_%02u%02u%02u" : "%04u-%02u-%02u %02u:%02u:%02u",
                static_cast<unsigned>(tm.tm_year + 1900), static_cast<unsigned>(tm.tm_mon + 1),
                static_cast<unsigned>(tm.tm_mday), static_cast<unsigned>(tm.tm_hour), static_cast<unsigned>(tm.tm_min),
                static_cast<unsigned>(tm.tm_sec));
  return buffer;
}

// Can be called again: the previous descriptor is closed and a new file begun. If the file cannot
// be opened, logging goes on without one and the crash report is still prepared.
void StartLog(const std::wstring& baseFolder) {
  const std::wstring folder = baseFolder + L"\\informes";
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logFolder = folder;
    CreateDirectory(folder);
    // Must come before the open below, which truncates registro.txt and would erase the previous
    // run's log.
    RenameFile(folder + L"\\registro.txt", folder + L"\\registro_anterior.txt");
    // The descriptor is withdrawn before it is closed, so a handler that loads it afterwards gets
    // -1 and not a closed or reused number.
    const int old = g_logFd.exchange(-1);
    if (old >= 0) ::close(old);
    const std::string path = NativePath(folder + L"\\registro.txt");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0664);
    if (fd >= 0) {
      long cpus = sysconf(_SC_NPROCESSORS_ONLN);
      if (cpus <= 0) cpus = 1;
      const long pages = sysconf(_SC_PHYS_PAGES);
      const long pageSize = sysconf(_SC_PAGESIZE);
      unsigned long long megabytes = 0;
      if (pages > 0 && pageSize > 0) {
        // Shifting by 20 turns bytes into units of 1048576: 4194304 pages of 4096 bytes give
        // 16384.
        megabytes = (static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize)) >> 20;
      }
      char header[256];
      const int n =
          std::snprintf(header, sizeof(header), "%s %s · %s · %s · %u núcleos · %llu MB de RAM\n", kGameName,
                        kGameVersion, FormatTimestamp(false).c_str(), "Linux", static_cast<unsigned>(cpus), megabytes);
      // Uses the length really stored, because snprintf returns the full length even when it had
      // to cut the text.
      if (n > 0) WriteAllFd(fd, header, std::strlen(header));
      // Published after the header is written, so the header stays the first line.
      g_logFd.store(fd);
    }
  }
  const std::string nativeFolder = NativePath(folder.empty() ? std::wstring(L".") : folder);
  PrepareCrashReport(nativeFolder.c_str(), FormatTimestamp(true).c_str());
}

// Formatting happens before the lock is taken, so a slow format does not hold up other threads.
// The time is read under the lock, in the same order as the lines are written.
void Log(const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(message, sizeof(message), format, args);
  va_end(args);
  // vsnprintf keeps the first 1023 bytes of a longer message, perhaps half
  // a character; the cut steps back to the start of that character.
  const std::size_t length = n < 0 ? 0 : Utf8CutLength(message, static_cast<std::size_t>(n), 1023);

  std::lock_guard<std::mutex> lock(g_logMutex);
  const std::string stamp = FormatTimestamp(false);
  std::string line;
  // Twelve more bytes: the 11 of "[hh:mm:ss] " and the line feed.
  line.reserve(length + 12);
  line += '[';
  line.append(stamp, 11, std::string::npos);
  line += "] ";
  line.append(message, length);
  // Stored before the line feed is added, so the ring's lines carry none.
  PushRingLine(line.data(), line.size());
  line += '\n';
  const int fd = g_logFd.load();
  if (fd >= 0) WriteAllFd(fd, line.data(), line.size());
  if (g_consoleEcho) ConsoleWrite(line.size(), line.data());
}

std::wstring LogFolder() { return g_logFolder; }

void SetLogConsoleEcho(bool on) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_consoleEcho = on;
}

// Goes to standard error alone; neither the ring nor the log file receives it.
void PrintTaggedLine(const wchar_t* message, std::size_t length, const std::wstring& tag) {
  std::string text = "[" + WideToUtf8(tag) + "] " + WideToUtf8(message, length) + "\n";
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

std::vector<std::string> RecentLogLines() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  std::vector<std::string> lines;
  const uint32_t count = g_logRing.count.load();
  const uint32_t next = g_logRing.next.load();
  // Adding the ring size first keeps the unsigned subtraction from wrapping. With 3 lines and next
  // at 3 the first slot is 0; with a full ring and next at 5 it is 5.
  const uint32_t first = (next + kLogRingLines - count) % kLogRingLines;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t slot = (first + i) % kLogRingLines;
    lines.emplace_back(g_logRing.text[slot], g_logRing.length[slot].load());
  }
  return lines;
}

}  // namespace game
