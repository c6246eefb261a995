#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace game {

// The POSIX file layer. Every operation takes a wide path (see core/paths.h),
// turns it into a native path and makes plain system calls. Nothing here
// throws for an ordinary failure and nothing here logs: results say whether
// it worked and, where a caller needs words, a Spanish message is returned.

struct DirEntry {
  std::wstring name;  // the entry's own name, not a path
  bool isDirectory = false;
  // Whether the entry itself is a symbolic link. Walks that descend into
  // folders use this, or FolderLoopGuard, so a link can never lead them round
  // in a circle.
  bool isLink = false;
};

struct LocalTime {
  uint32_t year = 0;
  uint32_t month = 0;
  uint32_t day = 0;
  uint32_t hour = 0;
  uint32_t minute = 0;
  uint32_t second = 0;
  uint32_t millisecond = 0;
};

// Queries and folders. The operations marked noexcept end the program when
// memory runs out inside them rather than let an exception out.
bool IsRegularFile(const std::wstring& path) noexcept;
// What stands at a path (a link that leads nowhere is Other): for readers that must tell "no
// file yet" from "something else in the file's place".
enum class PathKind : uint8_t { Missing, File, Other, ParentNotFolder };
PathKind KindOfPath(const std::wstring& path) noexcept;
// What a save reader says of something other than a file in its file's place
// (a folder, a FIFO, a device): never taken for "no file yet".
inline constexpr const char* kNotAFileText = "no es un archivo (una carpeta u otra cosa ocupa su sitio)";
bool IsDirectory(const std::wstring& path) noexcept;
bool CreateDirectory(const std::wstring& path) noexcept;
bool CreateDirectories(const std::wstring& path);
bool ListDirectory(const std::wstring& path, std::vector<DirEntry>& out);
// Removes a folder and everything in it; links are removed as links, never
// followed. Takes a native path.
bool RemoveDirectoryTree(const std::string& nativePath, std::string& error);

// Remembers every folder a walk has entered by device and inode, so that a
// symbolic link back up the tree (or two links into each other) is entered
// once and never again. Enter answers false for a folder seen before or one
// that cannot be examined.
struct FolderLoopGuard {
  std::set<std::pair<uint64_t, uint64_t>> seen;
  bool Enter(const std::wstring& folder);
};

// What a failed system call's error number means, in Spanish words for the
// player (the C library's own text is English); an unknown number as
// "error del sistema N".
std::string SystemErrorText(int code);

// Reading and writing.
inline constexpr uint64_t kReadTextDefaultMax = 1048576;
bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out, uint64_t maxSize);
// Counts a read pulse, then reads the file and hands it to the data-file
// language overlay (when one is installed).
bool ReadFileText(const std::wstring& path, std::string& out, uint64_t maxSize);
bool ReadFileText(const std::wstring& path, std::string& out);
FILE* OpenFile(const std::wstring& path, const char* mode) noexcept;
bool WriteFileBytes(const std::wstring& path, const void* data, std::size_t size, bool createNew, bool sync,
                    std::string* error);
// Creates `path` as a new file (never through a link, never over anything
// already there), writes and flushes it; the Spanish reason in `why`.
bool WriteNewFileSynced(const std::wstring& path, const void* data, std::size_t size, std::string& why);
// A Spanish reason for a failed file operation's errno.
std::string FileErrorText(int err);
// Writes path + ".tmp" (made new, a stale one removed first), flushes it, renames it over the path (up to 5 tries,
// 20 ms apart) and flushes the folder: afterwards the file is wholly the old
// one or wholly the new one, whatever happens to the process meanwhile.
bool ReplaceFileAtomically(const std::wstring& path, const void* data, std::size_t size, std::string& error);
// The same with a mode for the new file (e.g. 0600 for a file that holds a
// password); the temporary file is made with that mode, so the secret is never
// readable by others, not even for a moment.
bool ReplaceFileAtomicallyWithMode(const std::wstring& path, const void* data, std::size_t size, unsigned mode,
                                   std::string& error);
void CopyFileContents(const std::wstring& source, const std::wstring& target);
bool DeleteFile(const std::wstring& path) noexcept;
bool RenamePath(const std::wstring& source, const std::wstring& target, bool syncFolder);
void RenameFile(const std::wstring& source, const std::wstring& target);
bool SyncDirectoryOf(const std::wstring& path, bool doSync) noexcept;

// The data-file language overlay: when installed, ReadFileText hands it
// every text it reads, with the path, and the overlay may replace the text.
using TextOverlayFn = void (*)(const std::wstring& path, std::string& text);
void SetTextOverlay(TextOverlayFn overlay);

// The read pulse: a count of loading steps, plus a hook that redraws the
// loading screen while data files are read. The hook runs only on the thread
// stored in MainThreadId.
using ReadHookFn = void (*)(void* user);
extern std::atomic<uint32_t> ReadPulseCount;
extern ReadHookFn ReadHook;
extern void* ReadHookUser;
extern std::thread::id MainThreadId;
void CountPulse();

// Clock.
LocalTime LocalTimeNow();

// Console of the dedicated server.
void ConsoleWrite(std::size_t size, const void* data) noexcept;
inline void ConsoleWrite(const std::string& text) noexcept { ConsoleWrite(text.size(), text.data()); }
void WriteStdout(const void* data, std::size_t size) noexcept;
enum class ConsoleLine : uint8_t { Line, TooLong, End };
// Reads one line of standard input without its line end. A line longer than
// 511 bytes is read to its end and refused whole (TooLong, empty text), so it
// can never turn into two commands.
ConsoleLine ConsoleReadLine(std::string& line);
// One line, or empty at end of input, on error or for a refused long line.
std::string ConsoleReadLine();

// Descriptors.
void CloseFileDescriptor(int* fd) noexcept;
void CloseSocketHolder(int* holder);

}  // namespace game
