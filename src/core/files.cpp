/*
 * Wraps the POSIX calls for files, folders, the clock and the console. Wide paths pass through
 * NativePath, and failures come back as false, a PathKind or a Spanish text. Text reading builds
 * on ReadFileBytes and adds the pulse count, the hook and the overlay. Writes that must survive a
 * crash go through WriteNewNative, which creates and flushes a new file; the atomic replacement
 * then renames it over the target and syncs the folder.
 */
#include "core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/paths.h"

namespace game {

// A code without a text of its own keeps its number in the message, so it can still be looked up.
std::string SystemErrorText(int code) {
  switch (code) {
    case ENOENT:
      return "no existe";
    case ENOTDIR:
      return "una parte de la ruta no es una carpeta";
    case EISDIR:
      return "es una carpeta";
    case EEXIST:
      return "ya existe";
    case EACCES:
    case EPERM:
      return "no hay permiso";
    case EROFS:
      return "el disco es de sólo lectura";
    case ENOSPC:
    case EDQUOT:
      return "no queda espacio en el disco";
    case ENAMETOOLONG:
      return "el nombre es demasiado largo";
    case ELOOP:
      return "hay un enlace donde debería ir el archivo";
    case EMFILE:
    case ENFILE:
      return "hay demasiados archivos abiertos";
    case EIO:
      return "error de lectura o escritura en el disco";
    case EBUSY:
      return "está en uso";
    default:
      return "error del sistema " + std::to_string(code);
  }
}

// Relaxed order is enough in CountPulse: the count is atomic, but it publishes no other data.
std::atomic<uint32_t> ReadPulseCount{0};
// ReadHook, ReadHookUser and MainThreadId are plain variables that CountPulse reads without a
// lock, so set them before other threads start reading text files.
ReadHookFn ReadHook = nullptr;
void* ReadHookUser = nullptr;
std::thread::id MainThreadId;

namespace {

TextOverlayFn g_textOverlay = nullptr;

// stat follows links, so a link to a folder looks like a folder here. Code that must see the link
// itself calls lstat.
bool StatNative(const std::string& native, struct stat& st) { return ::stat(native.c_str(), &st) == 0; }

void SleepMilliseconds(long ms) {
  // tv_nsec must stay below one second, so ms has to be 0 to 999. If a signal cuts the sleep
  // short, the loop goes on with the time left in rest.
  timespec want{0, ms * 1000000L};
  timespec rest{};
  while (nanosleep(&want, &rest) != 0 && errno == EINTR) want = rest;
}

// write may take fewer bytes than asked, so the loop moves on by n until nothing is left. An
// interrupted call is repeated; a return of 0 counts as failure and keeps the loop from spinning.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 1) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates `native` new with `mode` (O_EXCL|O_NOFOLLOW: never through a link
// or over anything already there), writes and flushes it. errno is kept for
// the caller on failure, and a half-written file is removed.
bool WriteNewNative(const std::string& native, const void* data, std::size_t size, unsigned mode, int& err) {
  const int fd =
      ::open(native.c_str(), O_WRONLY | O_CLOEXEC | O_CREAT | O_EXCL | O_NOFOLLOW, static_cast<mode_t>(mode));
  if (fd < 0) {
    err = errno;
    return false;
  }
  // An empty file skips the write, so data may be null when size is 0.
  bool ok = size == 0 || WriteAll(fd, data, size);
  // A write that returned 0 may leave errno at 0; EIO then stands in, so that a failure never
  // reports code 0. The code is taken now because close and unlink can change errno.
  if (!ok) err = errno != 0 ? errno : EIO;
  // The flush has to come before the caller's rename. Otherwise a power cut could leave the final
  // name on a file whose contents never reached the disk.
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  ::close(fd);
  if (!ok) ::unlink(native.c_str());
  return ok;
}

// With createNew an existing name is an error; without it the file is emptied and rewritten in
// place. The mode decides about old permissions: 0600 & 077 is 0, so the file is made private,
// while 0664 & 077 is 064 and leaves them alone.
bool WriteFileBytesMode(const std::wstring& path, const void* data, std::size_t size, bool createNew, bool sync,
                        unsigned mode, std::string* error) {
  const std::string native = NativePath(path);
  // A new file is never made through a link planted where it should go.
  int flags = O_WRONLY | O_CLOEXEC | O_CREAT | (createNew ? O_EXCL | O_NOFOLLOW : O_TRUNC);
  const int fd = ::open(native.c_str(), flags, static_cast<mode_t>(mode));
  if (fd < 0) {
    if (error) *error = "no se pudo crear " + native + " (" + SystemErrorText(errno) + ")";
    return false;
  }
  // A file that already existed keeps its old permissions through O_TRUNC:
  // a file meant to be private is made private whatever it was before.
  if (!createNew && (mode & 077) == 0) ::fchmod(fd, static_cast<mode_t>(mode));
  bool ok = size == 0 || WriteAll(fd, data, size);
  // Syncing is left to the caller, because fsync waits for the disk.
  if (ok && sync && ::fsync(fd) != 0) ok = false;
  ::close(fd);
  if (!ok && error) *error = "fallo al escribir " + native;
  return ok;
}

}  // namespace

bool IsRegularFile(const std::wstring& path) noexcept {
  struct stat st;
  return StatNative(NativePath(path), st) && S_ISREG(st.st_mode);
}

PathKind KindOfPath(const std::wstring& path) noexcept {
  const std::string native = NativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? PathKind::File : PathKind::Other;
  // errno is read before lstat can overwrite it. Asking for a/b.txt/c when b.txt is a file ends
  // here.
  if (errno == ENOTDIR) return PathKind::ParentNotFolder;
  return ::lstat(native.c_str(), &st) == 0 ? PathKind::Other : PathKind::Missing;  // a dangling link
}

bool IsDirectory(const std::wstring& path) noexcept {
  struct stat st;
  return StatNative(NativePath(path), st) && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::wstring& path) noexcept {
  const std::string native = NativePath(path);
  // EEXIST counts as success, so it does no harm if somebody else makes the folder first.
  return ::mkdir(native.c_str(), 0775) == 0 || errno == EEXIST;
}

bool CreateDirectories(const std::wstring& path) {
  if (path.empty()) return false;
  struct stat st;
  const std::string native = NativePath(path);
  if (StatNative(native, st) && S_ISDIR(st.st_mode)) return true;
  const std::wstring parent = ParentDirectory(path);
  // Parents are made first. With only a present, a/b/c recurses to b, which finds a, makes b and
  // returns, and then c is made. The test against path stops the recursion at a root that is its
  // own parent.
  if (!parent.empty() && parent != path && !CreateDirectories(parent)) return false;
  return ::mkdir(native.c_str(), 0775) == 0 || errno == EEXIST;
}

// Entries come in the order readdir gives them, unsorted. out is cleared even when the folder
// can't be opened.
bool ListDirectory(const std::wstring& path, std::vector<DirEntry>& out) {
  out.clear();
  const std::string native = NativePath(path);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return false;
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    DirEntry entry;
    entry.name = Utf8ToWide(e->d_name, std::strlen(e->d_name));
    if (e->d_type == DT_DIR) {
      entry.isDirectory = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      // Some file systems report DT_UNKNOWN, and DT_LNK says nothing about the target, so both are
      // looked up. A link to a folder ends up with isDirectory and isLink both set.
      const std::string child = native + "/" + e->d_name;
      struct stat st;
      entry.isDirectory = StatNative(child, st) && S_ISDIR(st.st_mode);
      struct stat lst;
      entry.isLink = ::lstat(child.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    }
    out.push_back(std::move(entry));
  }
  ::closedir(dir);
  return true;
}

// Deletes children before their folder, since rmdir takes only an empty one. A failure does not
// stop the rest from being deleted, and error keeps the last one met.
bool RemoveDirectoryTree(const std::string& nativePath, std::string& error) {
  bool result = true;
  DIR* dir = ::opendir(nativePath.c_str());
  if (!dir) {
    error = "no se pudo abrir " + nativePath;
    return false;
  }
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const std::string child = nativePath + "/" + e->d_name;
    struct stat st;
    // lstat does not follow links, so a link to a folder is unlinked itself and the folder it
    // points to is left alone.
    if (::lstat(child.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // The call stands before && result, so an earlier failure can't short-circuit it and leave
      // this subtree undeleted.
      result = RemoveDirectoryTree(child, error) && result;
    } else if (::unlink(child.c_str()) != 0) {
      error = "no se pudo borrar " + child;
      result = false;
    }
  }
  ::closedir(dir);
  if (::rmdir(nativePath.c_str()) != 0) {
    error = "no se pudo quitar " + nativePath;
    return false;
  }
  return result;
}

bool FolderLoopGuard::Enter(const std::wstring& folder) {
  struct stat st;
  if (!StatNative(NativePath(folder), st) || !S_ISDIR(st.st_mode)) return false;
  // Device and inode identify a folder whatever path leads to it. The second visit finds the pair
  // already in seen and returns false, which ends a walk caught in a loop of links.
  return seen.insert({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}).second;
}

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out, uint64_t maxSize) {
  out.clear();
  const std::string native = NativePath(path);
  // Opened without blocking, so a FIFO or a device put in a file's place
  // never holds the game; only a regular file is read.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  // fstat asks about the open descriptor, so the file checked is the one read, even if the path is
  // replaced meanwhile. A size equal to maxSize still passes.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    return false;
  }
  out.resize(static_cast<std::size_t>(st.st_size));
  if (out.empty()) {
    ::close(fd);
    return true;
  }
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 1) {
      if (n < 0 && errno == EINTR) continue;
      // End of file or a real error. If the file shrank after fstat, got falls short and the read
      // fails below with out empty, so a caller does not get half a file.
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

void SetTextOverlay(TextOverlayFn overlay) { g_textOverlay = overlay; }

void CountPulse() {
  ReadPulseCount.fetch_add(1, std::memory_order_relaxed);
  // The count goes up on whichever thread reads, but the hook runs on the main thread alone.
  // ReadFileText calls this before opening, so failed reads pulse too.
  if (ReadHook && std::this_thread::get_id() == MainThreadId) ReadHook(ReadHookUser);
}

bool ReadFileText(const std::wstring& path, std::string& out, uint64_t maxSize) {
  CountPulse();
  out.clear();
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes, maxSize)) return false;
  out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The overlay sees the complete text, and only after a successful read.
  if (g_textOverlay) g_textOverlay(path, out);
  return true;
}

bool ReadFileText(const std::wstring& path, std::string& out) { return ReadFileText(path, out, kReadTextDefaultMax); }

FILE* OpenFile(const std::wstring& path, const char* mode) noexcept {
  return std::fopen(NativePath(path).c_str(), mode);
}

bool WriteFileBytes(const std::wstring& path, const void* data, std::size_t size, bool createNew, bool sync,
                    std::string* error) {
  // 0664 is an upper limit for a new file: the process umask takes bits away.
  return WriteFileBytesMode(path, data, size, createNew, sync, 0664, error);
}

bool ReplaceFileAtomicallyWithMode(const std::wstring& path, const void* data, std::size_t size, unsigned mode,
                                   std::string& error) {
  // The temporary file sits beside its target, world.json.tmp for world.json, so the rename stays
  // in one folder and readers find either the old file or the new one whole. The name is fixed, so
  // a path takes one writer at a time.
  const std::wstring temp = path + L".tmp";
  const std::string nativeTemp = NativePath(temp);
  // A stale temporary file, or a link planted at its name, is removed and
  // the temporary file made new: nothing is ever written through a link.
  ::unlink(nativeTemp.c_str());
  int err = 0;
  if (!WriteNewNative(nativeTemp, data, size, mode, err)) {
    error = "no se pudo crear " + nativeTemp + " (" + FileErrorText(err) + ")";
    return false;
  }
  const std::string native = NativePath(path);
  // Up to five tries with 20 ms after each failed one, about 100 ms in all, before the temporary
  // file is dropped and the old target stays.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (::rename(nativeTemp.c_str(), native.c_str()) == 0) {
      // The rename is a change to the folder, so the folder is flushed too.
      SyncDirectoryOf(path, true);
      return true;
    }
    SleepMilliseconds(20);
  }
  error = "no se pudo sustituir " + NativePath(path);
  ::unlink(nativeTemp.c_str());
  return false;
}

// Never replaces anything: a name already in use fails with the EEXIST text. why is set only on
// failure.
bool WriteNewFileSynced(const std::wstring& path, const void* data, std::size_t size, std::string& why) {
  int err = 0;
  if (WriteNewNative(NativePath(path), data, size, 0664, err)) return true;
  why = FileErrorText(err);
  return false;
}

std::string FileErrorText(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "sin permiso para escribir";
    case ENOSPC:
      return "el disco está lleno";
    case EDQUOT:
      return "se acabó la cuota de disco";
    case EROFS:
      return "el disco es de solo lectura";
    case EEXIST:
    case EISDIR:
      return "hay otra cosa con ese nombre (una carpeta)";
    case ENOTDIR:
      return "una parte de la ruta no es una carpeta";
    case ENOENT:
      return "la carpeta no existe";
    case ELOOP:
      return "es un enlace simbólico";
    case EIO:
      return "error de lectura o escritura del disco";
    default:
      return "error del sistema " + std::to_string(err);
  }
}

bool ReplaceFileAtomically(const std::wstring& path, const void* data, std::size_t size, std::string& error) {
  return ReplaceFileAtomicallyWithMode(path, data, size, 0664, error);
}

void CopyFileContents(const std::wstring& source, const std::wstring& target) {
  std::vector<uint8_t> bytes;
  // The source is read whole into memory, with no size limit, before the target is opened, so an
  // unreadable source leaves the target as it was.
  if (!ReadFileBytes(source, bytes, UINT64_MAX)) return;
  WriteFileBytes(target, bytes.data(), bytes.size(), false, false, nullptr);
}

bool DeleteFile(const std::wstring& path) noexcept { return ::unlink(NativePath(path).c_str()) == 0; }

bool RenamePath(const std::wstring& source, const std::wstring& target, bool syncFolder) {
  if (::rename(NativePath(source).c_str(), NativePath(target).c_str()) != 0) return false;
  // SyncDirectoryOf returns true on every path, so the result tells whether the rename worked.
  return SyncDirectoryOf(target, syncFolder);
}

void RenameFile(const std::wstring& source, const std::wstring& target) {
  (void)::rename(NativePath(source).c_str(), NativePath(target).c_str());
}

bool SyncDirectoryOf(const std::wstring& path, bool doSync) noexcept {
  if (!doSync) return true;
  // Both separators count: a\b.txt gives a, b.txt gives the current folder, and /b.txt leaves an
  // empty string that becomes the root.
  const std::size_t pos = path.find_last_of(L"\\/");
  const std::wstring folder = pos == std::wstring::npos ? std::wstring(L".") : path.substr(0, pos);
  // A path whose only separator is its first character lives in the root.
  const std::string native = folder.empty() ? std::string("/") : NativePath(folder);
  const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  return true;
}

LocalTime LocalTimeNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t seconds = ts.tv_sec;
  struct tm tm {};
  localtime_r(&seconds, &tm);
  LocalTime t;
  // tm counts years from 1900 and months from 0, so 125 and 2 become 2025 and 3.
  t.year = static_cast<uint32_t>(tm.tm_year + 1900);
  t.month = static_cast<uint32_t>(tm.tm_mon + 1);
  t.day = static_cast<uint32_t>(tm.tm_mday);
  t.hour = static_cast<uint32_t>(tm.tm_hour);
  t.minute = static_cast<uint32_t>(tm.tm_min);
  t.second = static_cast<uint32_t>(tm.tm_sec);
  // Taken from the same clock reading as the seconds, so the two always belong together; the range
  // is 0 to 999.
  t.millisecond = static_cast<uint32_t>(ts.tv_nsec / 1000000);
  return t;
}

void ConsoleWrite(std::size_t size, const void* data) noexcept {
  if (size > 0) std::fwrite(data, 1, size, stdout);
  // Flushed on every call, so text shows at once even when stdout is a pipe and would be buffered.
  std::fflush(stdout);
}

void WriteStdout(const void* data, std::size_t size) noexcept { ConsoleWrite(size, data); }

ConsoleLine ConsoleReadLine(std::string& line) {
  line.clear();
  char buffer[512];
  if (!std::fgets(buffer, sizeof(buffer), stdin)) return ConsoleLine::End;
  std::size_t n = std::strlen(buffer);
  const bool complete = n > 0 && buffer[n - 1] == '\n';
  if (!complete && !std::feof(stdin)) {
    // A full buffer holds 511 characters. If the next one is the newline, or the input ends, the
    // line fitted exactly and is accepted.
    int c = std::fgetc(stdin);
    if (c != EOF && c != '\n') {
      // Too long for one command: swallow the rest of the line and refuse it
      // whole rather than let its tail arrive as a second command.
      while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
      }
      return ConsoleLine::TooLong;
    }
  }
  while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) --n;
  line.assign(buffer, n);
  return ConsoleLine::Line;
}

// Drops the status, so an empty line, the end of input and a line that is too long all return an
// empty string.
std::string ConsoleReadLine() {
  std::string line;
  ConsoleReadLine(line);
  return line;
}

// Takes the address so it can store -1 after closing; a second call then does nothing, instead of
// closing a number the system may have given to another file.
void CloseFileDescriptor(int* fd) noexcept {
  if (fd && *fd != -1) {
    ::close(*fd);
    *fd = -1;
  }
}

// Takes ownership of holder, which must come from new and must not be used afterwards. A negative
// value means there is no socket to close.
void CloseSocketHolder(int* holder) {
  if (!holder) return;
  if (*holder >= 0) ::close(*holder);
  delete holder;
}

}  // namespace game
