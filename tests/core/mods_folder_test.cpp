/*
 * Checks the helpers that find, list and count mod files, and the test a name must pass before it
 * may become part of a path. Most cases build a real tree in a temporary folder, since links and
 * malformed names have to come from the file system itself. Listings give the root, a backslash
 * and the name; the fixture cuts off the root so that expected values hold only the tail. The
 * override of the mods folder is shared state that outlives a test, so the test that sets it also
 * clears it.
 */
#include "core/mods_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/files.h"
#include "core/paths.h"
#include "core/deep_tree.h"

namespace fs = std::filesystem;

namespace {

std::wstring ModsFolderW(const std::string& s) { return game::Utf8ToWide(s.data(), s.size()); }
std::string U(const std::wstring& s) { return game::WideToUtf8(s.data(), s.size()); }

class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gh_mf_XXXXXX";
    root_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Makes missing parents too, so touching x.json/inner.json also creates a folder whose name
  // looks like a file's.
  void Touch(const fs::path& rel) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "x";
  }
  std::wstring Root() const { return ModsFolderW(root_.string()); }
  // Names relative to the root, with the separator the listing used.
  std::vector<std::string> Rel(const std::vector<std::wstring>& paths) const {
    std::vector<std::string> out;
    // Cuts by length, not by content, and leaves the separator in place: a file A.json comes out
    // as \A.json.
    for (const auto& p : paths) out.push_back(U(p.substr(Root().size())));
    return out;
  }
  fs::path root_;
};

// A star may match nothing, a question mark needs exactly one character, and letter case is
// ignored. r.*.bin refuses r.bin because the pattern needs two dots. A star in the name is a plain
// character, so a* does not match it.
TEST(Wildcard, Table) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* name;
    bool match;
  } cases[] = {
      {L"*.json", L"items.json", true},
      {L"*.json", L"ITEMS.JSON", true},
      {L"*.json", L"a.b.json", true},
      {L"*.json", L"items.json.tmp", false},
      {L"*.json", L"json", false},
      {L"*.json", L".json", true},
      {L"r.*.bin", L"r.0.0.bin", true},
      {L"r.*.bin", L"r.-3.12.bin", true},
      {L"r.*.bin", L"r.bin", false},
      {L"a?c", L"a.c", true},
      {L"a?c", L"ac", false},
      {L"*", L"", true},
      {L"*", L"anything", true},
      {L"", L"", true},
      {L"", L"a", false},
      {L"a*", L"*", false},
      {L"*a", L"*a", true},
      {L"**x", L"abx", true},
      {L"ITEMS.*", L"items.Json", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::WildcardMatch(c.pattern, c.name), c.match) << U(c.pattern) << " ~ " << U(c.name);
}

TEST_F(TempTree, ListsFilesSortedByCodePoint) {
  // A.json and a.json must be two files here, so the temporary folder has to be on a
  // case-sensitive file system.
  for (const char* n : {"b.json", "A.json", "a.json", "Z.json", "c.txt", "x.json/inner.json"}) Touch(n);
  fs::create_symlink(root_ / "c.txt", root_ / "link.json");
  fs::create_symlink(root_ / "x.json", root_ / "dirlink.json");
  // Capitals sort first, as Z is 0x5A and a is 0x61. The folder x.json and the link to it match
  // the pattern but are not files, while link.json is listed because its target is one.
  EXPECT_EQ(Rel(game::ListFiles(Root(), L"*.json")),
            (std::vector<std::string>{"\\A.json", "\\Z.json", "\\a.json", "\\b.json", "\\link.json"}));
  EXPECT_EQ(Rel(game::ListSubdirectories(Root())), (std::vector<std::string>{"\\dirlink.json", "\\x.json"}));
  EXPECT_TRUE(game::ListFiles(Root() + L"\\missing", L"*").empty());
  EXPECT_TRUE(game::ListSubdirectories(Root() + L"\\x.json").empty());
}

// A name on disk whose bytes decode to a separator must never be joined to a
// path: C0 AF is an overlong form of '/'.
TEST_F(TempTree, OverlongNamesNeverBecomePaths) {
  fs::create_directories(root_ / "sub");
  Touch("sub/secret.json");
  Touch("plain.json");
  // One file name to the system, which splits only at the byte 2F. Decoded leniently it would read
  // ../sub/secret.json and point at another file.
  const std::string evil = root_.string() + "/..\xC0\xAFsub\xC0\xAFsecret.json";
  int fd = ::open(evil.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_EQ(::mkdir((root_.string() + "/a\xC0\xAF").c_str(), 0755), 0);
  // The loops allow a malformed name to be dropped or altered; what they forbid is a separator
  // inside the leaf. The + 1 steps over the one the listing put after the root.
  for (const std::wstring& p : game::ListFiles(Root(), L"*")) {
    std::wstring leaf = p.substr(Root().size() + 1);
    EXPECT_EQ(leaf.find_first_of(L"\\/"), std::wstring::npos) << U(p);
  }
  for (const std::wstring& p : game::ListSubdirectories(Root())) {
    std::wstring leaf = p.substr(Root().size() + 1);
    EXPECT_EQ(leaf.find_first_of(L"\\/"), std::wstring::npos) << U(p);
  }
  // The literal is split because the e of etc is a hex digit and would be read as part of the \xAF
  // escape.
  EXPECT_FALSE(
      game::IsSafeFileNameUtf8("..\xC0\xAF"
                               "etc"));
  // Three-byte and four-byte overlong forms of the same slash.
  EXPECT_FALSE(game::IsSafeFileNameUtf8("a\xE0\x80\xAF"));
  EXPECT_FALSE(game::IsSafeFileNameUtf8("a\xF0\x80\x80\xAF"));
  EXPECT_FALSE(game::IsSafeFileNameUtf8("a/b"));
  EXPECT_FALSE(game::IsSafeFileNameUtf8("a\\b"));
  EXPECT_FALSE(game::IsSafeFileNameUtf8(".."));
  EXPECT_FALSE(game::IsSafeFileNameUtf8(""));
  // The length 3 carries the embedded zero into the string, which a bare literal would cut to a.
  EXPECT_FALSE(game::IsSafeFileNameUtf8(std::string("a\0b", 3)));
  EXPECT_FALSE(game::IsSafeFileNameUtf8("\xED\xA0\x80"));  // a surrogate
  // A lead byte with no continuation after it.
  EXPECT_FALSE(game::IsSafeFileNameUtf8("\xC3"));
  EXPECT_TRUE(game::IsSafeFileNameUtf8("Ñandú 7"));
  EXPECT_TRUE(game::IsSafeFileNameUtf8("😀"));
}

TEST_F(TempTree, CountModFiles) {
  for (const char* n :
       {"items/a.json", "items/b.json", "items/c", "items/sub/d.json", "items/sub/.hidden", "models/m.vox"})
    Touch(n);
  const wchar_t* items[] = {L"items"};
  // All five files under items count, whatever their extension, including the hidden one in the
  // sub-folder. The last argument is the number of names in the array.
  EXPECT_EQ(game::CountModFiles(Root(), items, 1), 5u);
  const wchar_t* both[] = {L"items", L"missing", L"models"};
  EXPECT_EQ(game::CountModFiles(Root(), both, 3), 6u);
  const wchar_t* none[] = {L"missing"};
  EXPECT_EQ(game::CountModFiles(Root(), none, 1), 0u);
}

TEST_F(TempTree, CountModFilesSurvivesSymlinkLoops) {
  Touch("items/a.json");
  Touch("items/sub/b.json");
  // Both links resolve to items itself, so following either would count a.json and b.json again.
  fs::create_directory_symlink(root_ / "items", root_ / "items" / "sub" / "back");
  fs::create_directory_symlink(".", root_ / "items" / "self");
  const wchar_t* items[] = {L"items"};
  EXPECT_EQ(game::CountModFiles(Root(), items, 1), 2u);
}

// Deep enough that a walk recursing once per level would overflow the small
// stack it runs on here.
TEST_F(TempTree, CountModFilesWalksDeepFolders) {
  // A file at every hundredth of 800 levels makes 8, so a walk that stopped early would show a
  // smaller count.
  ASSERT_TRUE(testing_support::MakeDeepChain(root_.string() + "/items", 800, 100, "f"));
  const wchar_t* items[] = {L"items"};
  uint32_t count = 0;
  testing_support::RunOnSmallStack([&] { count = game::CountModFiles(Root(), items, 1); });
  EXPECT_EQ(count, 8u);
}

TEST_F(TempTree, ModsFolderOverride) {
  game::ModsFolderOverride() = Root();
  // EXPECT and not ASSERT, so that the override is cleared below even on a mismatch; otherwise
  // later calls would get a folder that has been deleted.
  EXPECT_EQ(game::FindModsFolder(), Root());
  game::ModsFolderOverride().clear();
}

}  // namespace
