#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// The game names every file by a wide path of code points whose separator is
// the backslash (`/` is accepted too wherever a path is split). NativePath is
// the one place where such a path becomes a POSIX path: for a system call,
// and wherever a path is shown or logged, so that what the player reads is a
// path the system opens as written.

std::string EncodeUtf8(const wchar_t* text, std::size_t count);
std::string WideToUtf8(const wchar_t* text, std::size_t count);
inline std::string WideToUtf8(const std::wstring& text) { return WideToUtf8(text.data(), text.size()); }
// Broken sequences become U+FFFD; decoding resumes at the byte that broke them.
std::wstring Utf8ToWide(const char* bytes, std::size_t count);
inline std::wstring Utf8ToWide(const std::string& bytes) { return Utf8ToWide(bytes.data(), bytes.size()); }

std::string NativePath(const std::wstring& path);
// Everything before the last separator; empty when there is none (or only a
// leading one).
std::wstring ParentDirectory(const std::wstring& path);
// ParentDirectory of a non-empty path; for an empty one the executable's
// folder, or "." when that is unknown.
std::wstring DirectoryOrDot(const std::wstring& path);
// The running executable with backslash separators; empty when unknown.
std::wstring ExecutablePath();
std::wstring ExecutableDirectory();

// A name that comes from outside (a hero, a server world) may become one path
// component only when it holds no separator, no control character or NUL and
// is not "." or "..". Empty names are refused too.
bool IsSafePathComponent(const std::wstring& name);
bool IsSafePathComponent(const std::string& utf8Name);

// A display name (a world's, a hero's) as a folder or file name: at most
// 64 bytes, no control bytes, no " < > : / \ | ? *, never empty ("sin_nombre"),
// no leading space, no trailing dot or space, and never a reserved device
// name before its first dot (those get a leading "_"). Cutting at 64 bytes
// drops a multi-byte character whole.
std::string SanitizeFolderName(std::string_view displayName);

}  // namespace game
