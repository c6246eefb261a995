#pragma once

// A file the game could not read is never deleted and never written over:
// it is moved (or copied) beside itself under a name that holds the local
// date and time it was set aside, so whoever wants to can still look at it
// or put it back. Each kind of file keeps its own name form; they share
// the stamp "YYYYMMDD-HHMMSS" and the rule for a name already taken.

#include <string>
#include <string_view>

namespace game {

// head + stamp + tail, e.g. L"...\\agua.bin.roto-" + "20261213-154005" + L"".
// When a file of that name exists, "-2", "-3"... go between the stamp and
// the tail, so two files set aside in the same second keep each other.
// Anything else squatting on the name (a folder) makes the move fail, and
// the caller then leaves the file where it is.
std::wstring FreeDatedName(std::wstring_view head, std::wstring_view tail);

// Moves `path` to FreeDatedName(head, tail) and flushes the folder. True
// with the new path in `movedTo`; false when the rename failed (the file
// then stays where it was).
bool MoveAsideDated(const std::wstring& path, std::wstring_view head, std::wstring_view tail, std::wstring& movedTo);

// The same, but the file stays in place and a copy goes aside: for a file
// that was read with losses and is about to be rewritten without them.
bool CopyAsideDated(const std::wstring& path, std::wstring_view head, std::wstring_view tail, std::wstring& copiedTo);

// The last component of a path (after the last '\' or '/'), as UTF-8: what
// messages show of a file that was set aside.
std::string LeafNameUtf8(const std::wstring& path);

}  // namespace game
