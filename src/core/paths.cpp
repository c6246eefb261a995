/*
 * Converts between wide code-point text and UTF-8, splits paths, finds the running executable and
 * vets or rewrites names meant to be one path component. Text leaves through EncodeUtf8 and enters
 * through Utf8ToWide: NativePath swaps separators and then encodes, while ExecutablePath decodes
 * and then swaps them back. IsSafePathComponent only answers yes or no, whereas SanitizeFolderName
 * rewrites what it is given. Nothing is cached, so the executable's path is asked of the system on
 * each call.
 */
#include "core/paths.h"

#include <unistd.h>

namespace game {

// Each wide element is taken as one whole code point, with no pairing of surrogates. The
// three-byte form comes last because the test before it has already taken everything above FFFF:
// 20AC gives E2 82 AC.
std::string EncodeUtf8(const wchar_t* text, std::size_t count) {
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t c = static_cast<uint32_t>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c > 0xFFFF) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string WideToUtf8(const wchar_t* text, std::size_t count) { return EncodeUtf8(text, count); }

std::wstring Utf8ToWide(const char* bytes, std::size_t count) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  std::wstring out;
  out.reserve(count);
  std::size_t i = 0;
  while (i < count) {
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      out.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    // The lead byte gives the count of continuation bytes and the top bits of the value; each
    // continuation adds six more. C3 B1 starts at 3 and ends at (3 << 6) | 31 hex = F1.
    int need = 0;
    uint32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
      need = 1;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      need = 2;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      need = 3;
      value = lead & 0x07;
    } else {
      out.push_back(static_cast<wchar_t>(0xFFFD));
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      // The length test must come first, so a sequence cut off by the end of the input is never
      // read past. E2 82 41 stops at 41, giving one U+FFFD and then 'A'.
      if (j >= count || (p[j] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      value = (value << 6) | (p[j] & 0x3F);
    }
    if (!ok) {
      // Resume at the byte that broke the sequence, never past it.
      out.push_back(static_cast<wchar_t>(0xFFFD));
      i = j;
      continue;
    }
    out.push_back(static_cast<wchar_t>(value));
    i = j;
  }
  return out;
}

std::string NativePath(const std::wstring& path) {
  std::wstring copy = path;
  for (wchar_t& c : copy) {
    if (c == L'\\') c = L'/';
  }
  return EncodeUtf8(copy.data(), copy.size());
}

std::wstring ParentDirectory(const std::wstring& path) {
  // A trailing separator counts as the last one, so "a\b\" gives "a\b" and not "a".
  const std::size_t pos = path.find_last_of(L"\\/");
  if (pos == std::wstring::npos) return std::wstring();
  return path.substr(0, pos);
}

std::wstring DirectoryOrDot(const std::wstring& path) {
  if (!path.empty()) return ParentDirectory(path);
  std::wstring dir = ExecutableDirectory();
  if (dir.empty()) return L".";
  return dir;
}

std::wstring ExecutablePath() {
  char buffer[4096] = {};
  // readlink writes no terminator and returns the byte count, so that count is what bounds the
  // decoding below. An error returns -1 and ends as an empty path.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n < 1) return std::wstring();
  std::wstring path = Utf8ToWide(buffer, static_cast<std::size_t>(n));
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::wstring ExecutableDirectory() { return ParentDirectory(ExecutablePath()); }

bool IsSafePathComponent(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    const uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x20 || u == 0x7F || c == L'/' || c == L'\\') return false;
  }
  return true;
}

// The test runs on the decoded characters, not the bytes: C0 AF decodes to 2F, which is '/', and
// is refused.
bool IsSafePathComponent(const std::string& utf8Name) { return IsSafePathComponent(Utf8ToWide(utf8Name)); }

namespace {

void DropTrailingDotsAndSpaces(std::string& name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
}

bool IsReservedDeviceName(std::string_view stem) {
  static constexpr std::string_view kReserved[] = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
  };
  for (std::string_view r : kReserved) {
    // Equal length is required before comparing, which also keeps stem[i] in range. Only ASCII
    // letters are folded, so "nul" matches and "null" does not.
    if (r.size() != stem.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < r.size() && same; ++i) {
      char c = stem[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == r[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace

std::string SanitizeFolderName(std::string_view displayName) {
  constexpr std::string_view kBadCharacters = "\"<>:/\\|?*";
  std::string name;
  name.reserve(displayName.size());
  for (const char c : displayName) {
    // Compared as unsigned, since where char is signed the bytes of a multi-byte character would
    // be negative and be taken for control bytes.
    const unsigned char u = static_cast<unsigned char>(c);
    name.push_back(u < 32 || kBadCharacters.find(c) != std::string_view::npos ? '_' : c);
  }
  DropTrailingDotsAndSpaces(name);
  std::size_t lead = 0;
  while (lead < name.size() && name[lead] == ' ') ++lead;
  name.erase(0, lead);
  if (name.size() > 64) {
    name.resize(64);
    // A character the cut went through, or ended just after, goes whole.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
    // With 40 two-byte characters the cut leaves 64 bytes; the loop above drops the last
    // continuation byte and this its lead, leaving 62.
    if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
    // The cut may have left a dot or space at the end that was inside the name before.
    DropTrailingDotsAndSpaces(name);
  }
  if (name.empty()) name = "sin_nombre";
  // Tested last, on the final text, because trimming can uncover a reserved name: " con.txt"
  // becomes "con.txt", whose stem "con" matches, and ends as "_con.txt". Without a dot the whole
  // name is the stem.
  if (IsReservedDeviceName(std::string_view(name).substr(0, name.find('.')))) name.insert(0, 1, '_');
  return name;
}

}  // namespace game
