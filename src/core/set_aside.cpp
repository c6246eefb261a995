/*
 * Puts a file, or a copy of it, under a dated name. MoveAsideDated and CopyAsideDated both ask
 * FreeDatedName for a name first and then act on it. They hand the new path back only after
 * success, so the caller's string is untouched on failure. LeafNameUtf8 shortens such a path for
 * messages.
 */
#include "core/set_aside.h"

#include <cstdio>
#include <cstdint>
#include <vector>

#include "core/files.h"
#include "core/paths.h"

namespace game {

std::wstring FreeDatedName(std::wstring_view head, std::wstring_view tail) {
  const LocalTime t = LocalTimeNow();
  char stamp[32];
  // The remainders hold each field to its width, so the stamp is 15 characters and fits the
  // buffer.
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.year % 10000, t.month % 100, t.day % 100,
                t.hour % 100, t.minute % 100, t.second % 100);
  std::wstring base(head);
  for (const char* c = stamp; *c != '\0'; ++c) base.push_back(static_cast<wchar_t>(*c));
  std::wstring name = base + std::wstring(tail);
  for (int n = 2; n < 1000 && IsRegularFile(name); ++n) {
    name = base + L"-" + std::to_wstring(n) + std::wstring(tail);
  }
  return name;
}

bool MoveAsideDated(const std::wstring& path, std::wstring_view head, std::wstring_view tail, std::wstring& movedTo) {
  const std::wstring target = FreeDatedName(head, tail);
  if (!RenamePath(path, target, true)) return false;
  movedTo = target;
  return true;
}

bool CopyAsideDated(const std::wstring& path, std::wstring_view head, std::wstring_view tail, std::wstring& copiedTo) {
  std::vector<uint8_t> bytes;
  // No size limit: a copy cut short would lose what it is meant to keep.
  if (!ReadFileBytes(path, bytes, UINT64_MAX)) return false;
  const std::wstring target = FreeDatedName(head, tail);
  // A fresh file only: a copy never replaces anything.
  if (!WriteFileBytes(target, bytes.data(), bytes.size(), true, true, nullptr)) return false;
  SyncDirectoryOf(target, true);
  copiedTo = target;
  return true;
}

std::string LeafNameUtf8(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return WideToUtf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

}  // namespace game
