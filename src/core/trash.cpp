/*
 * Moves a file or folder into the desktop's trash by renaming it, never by copying its contents.
 * MoveToTrash makes the path absolute, finds the trash folder from the environment and creates its
 * "files" and "info" folders when needed. It then claims a free name by creating the info file,
 * and only after that renames the item into "files". If the rename fails, the info file is removed
 * again, so no record stays behind for an item that never moved.
 */
#include "core/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/files.h"

namespace game {

namespace {

// An existing folder counts as success. stat follows links, so a link to a folder is accepted,
// while a plain file of that name is not.
bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st {};
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path) {
  // The search starts at 1 to skip the leading slash: "/a/b/c" makes "/a" and "/a/b" here, and
  // "/a/b/c" after the loop.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (!MakeFolder(path.substr(0, slash))) return false;
  }
  return MakeFolder(path);
}

// The path as the trash info stores it: bytes outside the unreserved set
// written as %XX.
std::string EscapePath(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned, or the shift below would give a negative index for UTF-8 text: "ñ"
  // becomes "%C3%B1".
  for (const unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '!' || c == '*' || c == '\'' || c == '(' ||
                       c == ')';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Reason(int code) {
  switch (code) {
    case EXDEV:
      return "la papelera está en otro disco";
    case EACCES:
    case EPERM:
    case EROFS:
      return "no hay permiso para moverlo";
    case ENOENT:
      return "ya no existe";
    default:
      return SystemErrorText(code);
  }
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
  return std::string(buffer) + "/" + path;
}

}  // namespace

std::string DesktopTrashFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored and HOME is tried instead.
  if (data != nullptr && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/Trash";
  return std::string();
}

bool MoveToTrash(const std::string& nativePath, std::string& error) {
  // Trailing slashes are dropped next, because "link/" would make lstat follow the link, and the
  // base name would come out empty.
  std::string path = Absolute(nativePath);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    error = Reason(errno);
    return false;
  }
  const std::string trash = DesktopTrashFolder();
  if (trash.empty()) {
    error = "no se encuentra la papelera (falta HOME)";
    return false;
  }
  const std::string files = trash + "/files";
  const std::string info = trash + "/info";
  if (!MakeFolders(files) || !MakeFolders(info)) {
    error = "no se pudo preparar la papelera en " + trash;
    return false;
  }

  const std::string base = path.substr(path.rfind('/') + 1);
  const LocalTime now = LocalTimeNow();
  char date[32];
  std::snprintf(date, sizeof date, "%04u-%02u-%02uT%02u:%02u:%02u", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  const std::string record = "[Trash Info]\nPath=" + EscapePath(path) + "\nDeletionDate=" + date + "\n";

  // The info file is made first and exclusively: it reserves the name
  // against another program trashing something of the same name meanwhile.
  for (int n = 1; n < 10000; ++n) {
    // The first try keeps the plain name; "mundo" then becomes "mundo.2", "mundo.3" and so on.
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string infoPath = info + "/" + name + ".trashinfo";
    const std::string target = files + "/" + name;
    struct stat taken {};
    // An item can lie in "files" without an info file, and rename could replace it, so its name is
    // skipped too.
    if (::lstat(target.c_str(), &taken) == 0) continue;
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = "no se pudo escribir en la papelera: " + Reason(errno);
      return false;
    }
    const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      ::unlink(infoPath.c_str());
      error = "no se pudo escribir en la papelera";
      return false;
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
      // Saved first, since unlink may change errno.
      const int code = errno;
      ::unlink(infoPath.c_str());
      error = Reason(code);
      return false;
    }
    return true;
  }
  error = "la papelera no tiene un nombre libre para " + base;
  return false;
}

}  // namespace game
