/*
 * Checks the manifest that a scan of a mods folder yields: a hash and file count for each
 * top-level folder, plus totals kept apart for data and assets. Each fixture test builds a
 * throwaway tree on disk, scans it and compares the result with hashes from a second FNV-1a kept
 * here, with an earlier scan, or with the output of a Python script. Describe flattens a manifest
 * to text so that two of them can be compared whole. The tree is made before each test and removed
 * after it.
 */
#include "core/manifest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/files.h"
#include "core/paths.h"
#include "core/deep_tree.h"

namespace fs = std::filesystem;

namespace {

std::wstring W(const std::string& s) { return game::Utf8ToWide(s.data(), s.size()); }

// Reference FNV-1a 64, written out here so the test does not lean on the
// game's own hash.
struct RefFnv {
  // The standard FNV offset basis. A RefFnv that was fed nothing keeps this value, which is what
  // the tests expect for a folder without files.
  uint64_t h = 14695981039346656037ull;
  RefFnv& Bytes(std::string_view s) {
    // The unsigned char matters: a signed one would sign-extend bytes above 0x7F and disturb the
    // upper bits of h in the XOR.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return *this;
  }
  RefFnv& U64(uint64_t v) {
    // Feeds the lowest byte first whatever the host's byte order: 3 goes in as 03 and then seven
    // zero bytes.
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return *this;
  }
};

class ManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char tmpl[] = "/tmp/gh_mm_XXXXXX";
    root_ = mkdtemp(tmpl);
    mods_ = root_ / "mods";
    fs::create_directories(mods_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Overwrites a file that exists, which the change and undo steps below rely on. The temporary
  // stream closes at the end of its statement, so the bytes are on disk before a scan follows.
  void Put(const std::string& rel, const std::string& text) {
    fs::create_directories((mods_ / rel).parent_path());
    std::ofstream(mods_ / rel, std::ios::binary) << text;
  }
  game::ModsManifest Scan() { return game::ScanMods(W(mods_.string())); }
  void BasicTree() {
    Put("items/weapons.json", "{\"a\":1}\n");
    Put("items/sub/more.json", "[]\n");
    Put("models/tree.vox", "VOX 1");
    Put("readme.txt", "hola\n");
  }
  fs::path root_, mods_;
};

// The layout has to equal the script's output byte for byte. The name is appended outside buf, so
// its length is not bound by the 128 characters; the entry for files directly in mods has an empty
// name and its line starts with the bar.
std::string Describe(const game::ModsManifest& m) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%016llx %016llx %u\n", static_cast<unsigned long long>(m.dataHash),
                static_cast<unsigned long long>(m.assetHash), m.fileCount);
  std::string s = buf;
  for (const auto& e : m.folders) {
    std::snprintf(buf, sizeof buf, "|%016llx|%u|%d\n", static_cast<unsigned long long>(e.hash), e.fileCount,
                  e.isAssetFolder ? 1 : 0);
    s += e.name + buf;
  }
  return s;
}

TEST_F(ManifestTest, HashesFollowTheRules) {
  Put("a.txt", "x\r\ny");
  Put("items/b.json", "{}");
  Put("models/m.vox", "\r\n");
  game::ModsManifest m = Scan();
  ASSERT_EQ(m.folders.size(), 3u);
  // The explicit length 6 keeps the zero after the name; built from the bare literal, the string
  // would end before it.
  const uint64_t top = RefFnv().Bytes(std::string("a.txt\0", 6)).U64(3).Bytes("x\ny").h;
  const uint64_t items = RefFnv().Bytes(std::string("b.json\0", 7)).U64(2).Bytes("{}").h;
  const uint64_t models = RefFnv().Bytes(std::string("m.vox\0", 6)).U64(2).Bytes("\r\n").h;
  EXPECT_EQ(m.folders[0].name, "");
  EXPECT_EQ(m.folders[0].hash, top);
  EXPECT_EQ(m.folders[1].name, "items");
  EXPECT_EQ(m.folders[1].hash, items);
  EXPECT_EQ(m.folders[2].name, "models");
  EXPECT_TRUE(m.folders[2].isAssetFolder);
  EXPECT_EQ(m.folders[2].hash, models);
  // A total chains name and hash of each folder with no zero between them. The empty name adds no
  // bytes, and models is left out here because it counts towards assetHash alone.
  EXPECT_EQ(m.dataHash, RefFnv().Bytes("").U64(top).Bytes("items").U64(items).h);
  EXPECT_EQ(m.assetHash, RefFnv().Bytes("models").U64(models).h);
  EXPECT_EQ(m.fileCount, 3u);
}

TEST_F(ManifestTest, MatchesAnIndependentReckoning) {
  BasicTree();
  Put("B.txt", "b");
  Put("a.txt", "a\r\n");
  Put("Audio/Music/Theme.WAV", "RIFF\r\n");
  Put("items/Z.json", "{\r\n}");
  Put("items/a.json", "{}");
  Put("items/Thumbs.db", "junk");
  Put("items/.git/config", "hidden");
  Put("items/.hidden.json", "{}");
  Put("items/zz/deep/x.txt", "x");
  Put("lang/en/ui.json", "{}");
  Put("economy/prices.json~", "backup");
  fs::create_directories(mods_ / "vacio");
  // GH_SOURCE_DIR makes the script's path independent of the directory the tests are started from.
  const std::string script = std::string(GH_SOURCE_DIR) + "/tests/data/manifest/manifest_oracle.py";
  const std::string cmd = "python3 '" + script + "' '" + mods_.string() + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // popen only starts a shell, so a missing python3 shows up here as a failing exit status. Any
  // other failing exit, or no output, also ends in a skip.
  if (pclose(p) != 0 || out.empty()) GTEST_SKIP() << "python3 is not available to reckon the manifest";
  EXPECT_EQ(Describe(Scan()), out);
}

// Each case alters the tree, checks which of the two totals moved, and undoes the change. The
// cases run on one tree, so an undo must restore it exactly.
TEST_F(ManifestTest, WhatChangesTheHashesAndWhatDoesNot) {
  BasicTree();
  const game::ModsManifest before = Scan();
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
    bool dataChanges, assetChanges;
  };
  const std::vector<Case> cases = {
      {"CR LF in JSON", [&] { Put("items/weapons.json", "{\"a\":1}\r\n"); },
       [&] { Put("items/weapons.json", "{\"a\":1}\n"); }, false, false},
      {"CR LF in .vox", [&] { Put("models/tree.vox", "VOX\r\n1"); }, [&] { Put("models/tree.vox", "VOX 1"); }, false,
       true},
      {"letter case of a file in a sub-folder",
       [&] { fs::rename(mods_ / "items/weapons.json", mods_ / "items/Weapons.JSON"); },
       [&] { fs::rename(mods_ / "items/Weapons.JSON", mods_ / "items/weapons.json"); }, false, false},
      {"new name", [&] { fs::rename(mods_ / "items/weapons.json", mods_ / "items/armas.json"); },
       [&] { fs::rename(mods_ / "items/armas.json", mods_ / "items/weapons.json"); }, true, false},
      {"junk files",
       [&] {
         for (const char* n : {"items/thumbs.db", "Desktop.ini", "models/.DS_Store", "items/x.tmp", "y~"}) Put(n, "j");
       },
       [&] {
         // Must name the same files as the change step, or the leftovers would be present in the
         // cases that follow.
         for (const char* n : {"items/thumbs.db", "Desktop.ini", "models/.DS_Store", "items/x.tmp", "y~"})
           fs::remove(mods_ / n);
       },
       false, false},
      {"hidden folders",
       [&] {
         Put(".git/HEAD", "x");
         Put("items/.svn/x.json", "{}");
       },
       [&] {
         fs::remove_all(mods_ / ".git");
         fs::remove_all(mods_ / "items/.svn");
       },
       false, false},
      {"empty sub-folder", [&] { fs::create_directories(mods_ / "items/nada"); },
       [&] { fs::remove(mods_ / "items/nada"); }, false, false},
      {"a changed item", [&] { Put("items/sub/more.json", "[1]\n"); }, [&] { Put("items/sub/more.json", "[]\n"); },
       true, false},
  };
  for (const Case& c : cases) {
    c.change();
    game::ModsManifest after = Scan();
    EXPECT_EQ(after.dataHash != before.dataHash, c.dataChanges) << c.what;
    EXPECT_EQ(after.assetHash != before.assetHash, c.assetChanges) << c.what;
    c.undo();
    // Comparing the whole text also catches a wrong count or a leftover folder entry, which the
    // two totals alone could miss.
    EXPECT_EQ(Describe(Scan()), Describe(before)) << c.what;
  }
  // An empty top-level folder is listed with no files and the bare offset basis as its hash, yet
  // stays out of dataHash.
  fs::create_directories(mods_ / "vacio");
  game::ModsManifest withEmpty = Scan();
  EXPECT_EQ(withEmpty.dataHash, before.dataHash);
  EXPECT_EQ(withEmpty.fileCount, before.fileCount);
  ASSERT_EQ(withEmpty.folders.size(), before.folders.size() + 1);
  EXPECT_EQ(withEmpty.folders.back().name, "vacio");
  EXPECT_EQ(withEmpty.folders.back().fileCount, 0u);
  EXPECT_EQ(withEmpty.folders.back().hash, RefFnv().h);
}

// B is 0x42 and a is 0x61, so B.txt comes first when names are compared as they stand. The hashed
// name is lowered in both places; only the order differs.
TEST_F(ManifestTest, OrderOfFiles) {
  Put("B.txt", "1");
  Put("a.txt", "2");
  Put("items/B.txt", "1");
  Put("items/a.txt", "2");
  game::ModsManifest m = Scan();
  ASSERT_EQ(m.folders.size(), 2u);
  // Directly in mods: wide-path order, B before a. In a folder: lowered names, a before b.
  EXPECT_EQ(
      m.folders[0].hash,
      RefFnv().Bytes(std::string("b.txt\0", 6)).U64(1).Bytes("1").Bytes(std::string("a.txt\0", 6)).U64(1).Bytes("2").h);
  EXPECT_EQ(
      m.folders[1].hash,
      RefFnv().Bytes(std::string("a.txt\0", 6)).U64(1).Bytes("2").Bytes(std::string("b.txt\0", 6)).U64(1).Bytes("1").h);
}

TEST_F(ManifestTest, FileOverTheLimitIsHashedAsUnreadable) {
  fs::create_directories(mods_ / "items");
  { std::ofstream(mods_ / "items/big.bin"); }
  // Extends the file to one byte past the limit without writing that much data from the test.
  fs::resize_file(mods_ / "items/big.bin", game::kModFileLimit + 1);
  game::ModsManifest m = Scan();
  ASSERT_EQ(m.folders.size(), 1u);
  // The byte 0xFF stands where size and content would go, so the length is 7 + 1 + 1 = 9. The file
  // still counts.
  EXPECT_EQ(m.folders[0].hash, RefFnv().Bytes(std::string("big.bin\0\xFF", 9)).h);
  EXPECT_EQ(m.folders[0].fileCount, 1u);
}

// Tells two outcomes apart: a path that is empty, absent or a regular file gives totals of zero,
// while an existing folder with nothing in it gives the offset basis.
TEST_F(ManifestTest, MissingOrEmptyFolders) {
  for (const std::wstring& path : {std::wstring(), W((root_ / "nope").string()), W((root_ / "file").string())}) {
    std::ofstream(root_ / "file") << "x";
    game::ModsManifest m = game::ScanMods(path);
    EXPECT_EQ(m.dataHash, 0u);
    EXPECT_EQ(m.assetHash, 0u);
    EXPECT_EQ(m.fileCount, 0u);
    EXPECT_TRUE(m.folders.empty());
  }
  game::ModsManifest empty = Scan();
  EXPECT_EQ(empty.dataHash, RefFnv().h);
  EXPECT_EQ(empty.assetHash, RefFnv().h);
  EXPECT_TRUE(empty.folders.empty());
}

// Whole names such as thumbs.db must match in full, and .tmp or ~ must end the name. A leading dot
// alone does not make a name junk for this filter.
TEST_F(ManifestTest, JunkFilter) {
  struct Case {
    const char* name;
    bool junk;
  } cases[] = {{"thumbs.db", true}, {".ds_store", true},  {"desktop.ini", true}, {"a.tmp", true},
               {"a~", true},        {"", false},          {".tmp", true},        {"thumbs.db.json", false},
               {".hidden", false},  {"a.tmp.json", false}};
  for (const Case& c : cases) EXPECT_EQ(game::IsJunkModFile(c.name), c.junk) << c.name;
}

TEST_F(ManifestTest, CollectSurvivesSymlinkLoopsAndDeepFolders) {
  Put("items/a.json", "{}");
  Put("items/sub/b.json", "{}");
  // This link and the next both lead back to items, so a walk that followed them would list the
  // same files again under longer paths.
  fs::create_directory_symlink(mods_ / "items", mods_ / "items/sub/loop");
  fs::create_directory_symlink("..", mods_ / "items/sub/up");
  std::vector<game::ModFileRecord> records;
  game::CollectModFiles(W((mods_ / "items").string()), "Pre/", records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].relativePath, "pre/a.json");
  EXPECT_EQ(records[1].relativePath, "pre/sub/b.json");

  // A chain of 800 folders with a file at the bottom, walked on a small stack.
  const std::string path = (mods_ / "deep").string();
  // With a step equal to the depth, only the last folder receives a file.
  ASSERT_TRUE(testing_support::MakeDeepChain(path, 800, 800, "F.txt"));
  records.clear();
  testing_support::RunOnSmallStack([&] { game::CollectModFiles(W(path), "", records); });
  ASSERT_EQ(records.size(), 1u);
  std::string expected;
  for (int i = 0; i < 800; ++i) expected += "d/";
  EXPECT_EQ(records[0].relativePath, expected + "f.txt");
  // Two files under items and one under deep; the links add none.
  game::ModsManifest m = Scan();
  EXPECT_EQ(m.fileCount, 3u);
}

}  // namespace
