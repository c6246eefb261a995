/*
 * Checks how a list of mod folders is condensed into short lines of label and 32-bit fingerprint.
 * The folder entries are built by hand, so no files are read. Expected tags and the overflow
 * fingerprint are recomputed with a separate FNV-1a, so an error in the game's own hash cannot
 * cancel itself out here.
 */
#include "net/mod_summary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reference FNV-1a 64 of a byte string, independent of the game's hash.
uint64_t RefFnv(std::string_view s, uint64_t h = 0xCBF29CE484222325ull) {
  for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

game::ModFolderEntry Entry(std::string name, uint64_t hash, uint32_t files = 1, bool asset = false) {
  return {std::move(name), hash, files, asset};
}

TEST(ModSummary, LabelsAndFingerprints) {
  std::vector<game::ModFolderEntry> folders = {
      Entry("", 0x1111111122222222ull),    Entry("items", 0xFFFFFFFF00000000ull),
      Entry("models", 5, 3, true),         Entry("vacio", 6, 0),
      Entry("abcdefghijklmno", 7),          // 15 bytes: kept whole
      Entry("abcdefghijklmnop", 8),         // 16 bytes: cut and tagged
      Entry("año_muy_largo_de_verdad", 9),  // the cut falls after byte 10 whatever it splits
  };
  // Seven folders give five lines: "models" is dropped as an asset folder and "vacio" for having
  // no files, while the empty name keeps its line.
  std::vector<game::ModSummaryLine> lines = game::BuildModSummary(folders);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].label, "");
  EXPECT_EQ(lines[0].fingerprint, 0x11111111u ^ 0x22222222u);
  EXPECT_EQ(lines[1].label, "items");
  EXPECT_EQ(lines[1].fingerprint, 0xFFFFFFFFu);
  EXPECT_EQ(lines[2].label, "abcdefghijklmno");
  char tag[8];
  // The tag is the low 16 bits of the whole name's hash: 10 bytes kept, "~" and four hex digits
  // make 15.
  std::snprintf(tag, sizeof tag, "~%04x", static_cast<unsigned>(RefFnv("abcdefghijklmnop") & 0xFFFF));
  EXPECT_EQ(lines[3].label, std::string("abcdefghij") + tag);
  EXPECT_EQ(lines[3].label.size(), 15u);
  EXPECT_EQ(lines[4].label.substr(0, 10), std::string("año_muy_l"));
  EXPECT_EQ(lines[4].label.size(), 15u);
  EXPECT_EQ(lines[4].fingerprint, 9u);
}

TEST(ModSummary, OverflowLine) {
  auto make = [](int n) {
    std::vector<game::ModFolderEntry> v;
    for (int i = 0; i < n; ++i) v.push_back(Entry("m" + std::to_string(i), 1000u + static_cast<uint64_t>(i)));
    // The trailing asset folder must not count towards the limit, or forty mods would already
    // overflow.
    v.push_back(Entry("audio", 1, 5, true));
    return v;
  };
  EXPECT_TRUE(game::BuildModSummary({}).empty());
  auto forty = game::BuildModSummary(make(40));
  ASSERT_EQ(forty.size(), 40u);
  EXPECT_EQ(forty.back().label, "m39");

  auto many = make(41);
  auto lines = game::BuildModSummary(many);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[38].label, "m38");
  EXPECT_EQ(lines[39].label, "(más)");
  uint64_t h = 0xCBF29CE484222325ull;
  // With 41 mods the last line stands for m39 and m40, chaining each name and then its hash, low
  // byte first, into one running value.
  for (int i = 39; i < 41; ++i) {
    h = RefFnv(many[static_cast<size_t>(i)].name, h);
    std::string le;
    for (int b = 0; b < 8; ++b) le += static_cast<char>(many[static_cast<size_t>(i)].hash >> (8 * b));
    h = RefFnv(le, h);
  }
  EXPECT_EQ(lines[39].fingerprint, static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h));
}

}  // namespace
