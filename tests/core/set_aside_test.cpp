/*
 * Checks that a file can be moved or copied aside under a dated name without losing any earlier
 * version. Each test writes a file in a TempFolder, calls MoveAsideDated or CopyAsideDated with
 * the text before and after the stamp, and reads the result through the path handed back. The
 * stamp comes from the clock, so names are compared by DigitShape and by length instead of by
 * value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "temp_folder.h"

namespace {

bool SetAsidePut(const std::wstring& path, const std::string& text) {
  return game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr);
}

std::string Get(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  if (!game::ReadFileBytes(path, bytes, 1 << 20)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

TEST(SetAside, EachFileKeepsItsNameFormAroundOneStamp) {
  TempFolder t;
  struct Case {
    const wchar_t* file;
    const wchar_t* head;  // after the folder
    const wchar_t* tail;
    const char* shape;
  };
  const Case cases[] = {
      {L"agua.bin", L"agua.bin.roto-", L"", "agua.bin.roto-#-#"},
      {L"settings.json", L"settings.dañado-", L".json", "settings.dañado-#-#.json"},
      {L"r.-1.2.bin", L"r.-1.2.bin.damaged-", L"", "r.-#.#.bin.damaged-#-#"},
  };
  for (const Case& c : cases) {
    const std::wstring path = t / c.file;
    ASSERT_TRUE(SetAsidePut(path, "datos"));
    std::wstring moved;
    ASSERT_TRUE(game::MoveAsideDated(path, t.wide + L"\\" + c.head, c.tail, moved));
    EXPECT_FALSE(game::IsRegularFile(path));
    EXPECT_EQ(Get(moved), "datos");
    const std::string leaf = game::LeafNameUtf8(moved);
    EXPECT_EQ(DigitShape(leaf), c.shape) << leaf;
    // The stamp is YYYYMMDD-HHMMSS.
    const std::string head = game::WideToUtf8(c.head);
    // The shape hides how many digits there are, so the length is checked too: 8 + 1 + 6 = 15 for
    // the stamp. It also shows that no "-2" was added. Both sides count UTF-8 bytes, so "ñ" is two
    // on each.
    EXPECT_EQ(leaf.size(), head.size() + 15 + game::WideToUtf8(c.tail).size());
  }
}

TEST(SetAside, ATakenNameGetsANumberAndNothingIsOverwritten) {
  TempFolder t;
  const std::wstring path = t / L"map.bin";
  std::vector<std::wstring> moved;
  for (int i = 0; i < 3; ++i) {
    // The move took the file away, so each round writes it again, with other contents to tell the
    // versions apart.
    ASSERT_TRUE(SetAsidePut(path, "v" + std::to_string(i)));
    std::wstring to;
    ASSERT_TRUE(game::MoveAsideDated(path, path + L".damaged-", L"", to));
    moved.push_back(to);
  }
  // Within one second the names are stamp, stamp-2, stamp-3; across a
  // second boundary they simply differ. Either way every version is kept.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(moved[i]), "v" + std::to_string(i));
  EXPECT_NE(moved[0], moved[1]);
  EXPECT_NE(moved[1], moved[2]);
  // Two more characters mean that both moves fell in one second. Across a second boundary the
  // lengths are equal and there is no suffix to check.
  if (moved[1].size() == moved[0].size() + 2) {
    EXPECT_EQ(moved[1].substr(moved[1].size() - 2), L"-2");
  }
}

TEST(SetAside, ACopyLeavesTheFileInPlace) {
  TempFolder t;
  const std::wstring path = t / L"players.json";
  ASSERT_TRUE(SetAsidePut(path, "{}"));
  std::wstring copy;
  ASSERT_TRUE(game::CopyAsideDated(path, path + L".copia-", L"", copy));
  EXPECT_EQ(Get(path), "{}");
  EXPECT_EQ(Get(copy), "{}");
  EXPECT_EQ(DigitShape(game::LeafNameUtf8(copy)), "players.json.copia-#-#");
}

TEST(SetAside, AMissingFileCannotBeSetAside) {
  TempFolder t;
  std::wstring out = L"unchanged";
  // With nothing to move or copy, the out path must stay as it was, so it means something only
  // after a true result.
  EXPECT_FALSE(game::MoveAsideDated(t / L"nada", t / L"nada.x-", L"", out));
  EXPECT_FALSE(game::CopyAsideDated(t / L"nada", t / L"nada.x-", L"", out));
  EXPECT_EQ(out, L"unchanged");
}

}  // namespace
