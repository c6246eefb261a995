#include "app/ui/font_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace game {

namespace {

std::string Native(const std::wstring& path) {
  std::string out;
  for (wchar_t wc : path) {
    auto c = static_cast<uint32_t>(wc == L'\\' ? L'/' : wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c > 0xFFFF) {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring Parent(const std::wstring& path) {
  const size_t at = path.find_last_of(L"\\/");
  if (at == std::wstring::npos || at == 0) return {};
  return path.substr(0, at);
}

std::wstring ExeDirectory() {
  char buf[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n < 1) return {};
  std::wstring path;
  for (ssize_t i = 0; i < n; ++i) path += static_cast<wchar_t>(buf[i] == '/' ? '\\' : buf[i]);
  return Parent(path);
}

bool IsDir(const std::wstring& path) {
  struct stat st {};
  return stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::wstring UiFindModsFolder() {
  const std::wstring exe = ExeDirectory();
  if (exe.empty()) return {};
  if (IsDir(exe + L"\\mods")) return exe + L"\\mods";
  const std::wstring up = Parent(exe) + L"\\mods";
  return IsDir(up) ? up : std::wstring();
}

std::wstring UiDirectoryOrDot(const std::wstring& path) {
  if (!path.empty()) return Parent(path);
  const std::wstring exe = ExeDirectory();
  return exe.empty() ? L"." : exe;
}

bool UiReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out, uint64_t maxSize) {
  out.clear();
  const int fd = open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxSize) {
    close(fd);
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = read(fd, out.data() + got, out.size() - got);
    if (n < 1) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace game
