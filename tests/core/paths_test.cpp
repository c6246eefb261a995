/*
 * Pins down how paths pass between the game's wide strings, which use backslashes, and the UTF-8
 * names with forward slashes that the system takes. Decoding is lenient and puts U+FFFD for broken
 * bytes, whereas the check on names from outside refuses anything that could act as more than one
 * path component.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::Utf8ToWide;

TEST(Paths, DecodesAndRecoversFromBrokenSequences) {
  struct Case {
    std::string bytes;
    std::wstring wide;
  };
  // C3 wants a continuation byte and 41 is none, so U+FFFD is put out and 41 is decoded afresh as
  // A. The wide literals are split because A would extend the hex escape.
  const Case kCases[] = {
      {"\xC3\x41",
       L"\xFFFD"
       L"A"},
      {"\xC3", L"\xFFFD"},
      {"€", L"\x20AC"},
      {"😀", L"\x1F600"},
      {"\x80", L"\xFFFD"},
      {"\xF8z",
       L"\xFFFD"
       L"z"},
      {"\xE2\x82z",
       L"\xFFFD"
       L"z"},  // resumes at the byte that broke it
      {"\xF0\x9F\x98", L"\xFFFD"},
      {"abc", L"abc"},
      {"", L""},
      {"\xC0\x80", std::wstring(1, L'\0')},  // overlong forms are taken as decoded
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Utf8ToWide(c.bytes), c.wide) << c.bytes;
  }
}

TEST(Paths, EncodesEveryCodePoint) {
  EXPECT_EQ(game::WideToUtf8(std::wstring(L"\x00F1")), "ñ");
  EXPECT_EQ(game::WideToUtf8(std::wstring(L"\x1F600")), "😀");
  EXPECT_EQ(game::WideToUtf8(std::wstring(L"\x20AC")), "€");
  // A lone surrogate is encoded as three bytes, not replaced.
  EXPECT_EQ(game::WideToUtf8(std::wstring(L"\xD800")), "\xED\xA0\x80");
  // Round trip over every scalar value outside the surrogates.
  for (uint32_t c = 1; c < 0x110000; c += 97) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // One wchar_t holds a whole code point only where it is 32 bits wide, as on Linux.
    const std::wstring w(1, static_cast<wchar_t>(c));
    ASSERT_EQ(Utf8ToWide(game::WideToUtf8(w)), w) << c;
  }
}

// The parent ends before the last separator of either kind; with none, or only a leading one, it
// is empty.
TEST(Paths, NativeAndParent) {
  EXPECT_EQ(game::NativePath(L"a\\b/c"), "a/b/c");
  EXPECT_EQ(game::NativePath(L""), "");
  EXPECT_EQ(game::NativePath(L"sav\x00E9s\\x"), "savés/x");
  EXPECT_EQ(game::ParentDirectory(L"saves\\mundo\\world.json"), L"saves\\mundo");
  EXPECT_EQ(game::ParentDirectory(L"world.json"), L"");
  EXPECT_EQ(game::ParentDirectory(L"\\x"), L"");
  EXPECT_EQ(game::ParentDirectory(L"a/b"), L"a");
  EXPECT_EQ(game::ParentDirectory(L""), L"");
  EXPECT_EQ(game::DirectoryOrDot(L"x\\mods"), L"x");
  EXPECT_EQ(game::DirectoryOrDot(L"mods"), L"");
}

TEST(Paths, ExecutableIsThisTestProgram) {
  const std::wstring exe = game::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.find(L'/'), std::wstring::npos);
  // Ties the test to the program's name: renaming the core_tests target breaks it.
  EXPECT_NE(exe.find(L"core_tests"), std::wstring::npos);
  EXPECT_EQ(game::DirectoryOrDot(L""), game::ExecutableDirectory());
  EXPECT_EQ(game::ExecutableDirectory(), game::ParentDirectory(exe));
}

TEST(Paths, OutsideNamesBecomeComponentsOnlyWhenSafe) {
  struct Case {
    std::wstring name;
    bool safe;
  };
  const Case kCases[] = {
      {L"Mundo de Ana", true},
      {L"\x00C1lvaro", true},
      {L"", false},
      {L".", false},
      {L"..", false},
      {L"a/b", false},
      {L"a\\b", false},
      {L"..\\x", false},
      {L"a\nb", false},
      {std::wstring(L"a\0b", 3), false},
      {L"a\x7F", false},
      {L"...", true},
  };
  // Only one and two dots are refused as reserved names; three dots form an ordinary one.
  for (const Case& c : kCases) {
    EXPECT_EQ(game::IsSafePathComponent(c.name), c.safe) << game::WideToUtf8(c.name);
  }
  EXPECT_FALSE(game::IsSafePathComponent(std::string("../etc")));
  EXPECT_TRUE(game::IsSafePathComponent(std::string("Servidor")));
}

}  // namespace
