#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace game {

// The game's log, informes/registro.txt under the base folder. Each start
// moves the previous run's file to registro_anterior.txt and writes a header
// line; every later line begins with the time of day in brackets. The last
// 200 lines also stay in memory for crash reports.

// Starts the log in <base>\informes and prepares the crash report's names.
void StartLog(const std::wstring& baseFolder);
// Appends one line; any thread, any time (before StartLog only the memory
// ring and the console echo see it). Messages longer than 1023 bytes are cut
// on a UTF-8 character boundary.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Local time now as 20250314_213005 (for file names) or 2025-03-14 21:30:05.
std::string FormatTimestamp(bool forFileName);
// <base>\informes; empty before StartLog.
std::wstring LogFolder();
// The dedicated server echoes every log line to standard output.
void SetLogConsoleEcho(bool on);
// "[tag] message\n" on the standard error stream, in one write.
void PrintTaggedLine(const wchar_t* message, std::size_t length, const std::wstring& tag);
inline void PrintTaggedLine(const std::wstring& message, const std::wstring& tag) {
  PrintTaggedLine(message.data(), message.size(), tag);
}
// The lines kept in memory, oldest first.
std::vector<std::string> RecentLogLines();
// The length to keep of a text of `length` bytes so that at most maxBytes
// remain and no UTF-8 character is split. Reads only the first maxBytes
// bytes, so the text may be a buffer already cut at maxBytes.
std::size_t Utf8CutLength(const char* text, std::size_t length, std::size_t maxBytes);

}  // namespace game
