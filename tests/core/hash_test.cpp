/*
 * Checks the FNV-1a hashes against a table of outside vectors and a few fixed values. Each row
 * gives an input in hex with its expected 32-bit and 64-bit results, and the input is also hashed
 * in two pieces. The table test is skipped when its file is missing, while the fixed values are
 * always checked, two of them while compiling.
 */
#include "core/hash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Two digits make one byte, so "0aff" gives 0x0A and 0xFF. A leftover single digit is ignored, and
// the length check in the test would then catch it.
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

TEST(Hash, FnvVectorsFromOutside) {
  const std::string path = std::string(GH_SHARED_DIR) + "/testdata/hash/fnv1a_test_vectors.tsv";
  std::ifstream in(path);
  if (!in) GTEST_SKIP() << "no FNV-1a vectors at " << path;
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string index, length, hex, h32, h64;
    std::getline(fields, index, '\t');
    std::getline(fields, length, '\t');
    std::getline(fields, hex, '\t');
    std::getline(fields, h32, '\t');
    std::getline(fields, h64, '\t');
    const std::vector<unsigned char> bytes = FromHex(hex);
    ASSERT_EQ(bytes.size(), std::stoul(length)) << line;
    EXPECT_EQ(game::Fnv1a32(bytes.data(), bytes.size()), std::stoul(h32, nullptr, 16)) << index;
    EXPECT_EQ(game::Fnv1a64(bytes.data(), bytes.size()), std::stoull(h64, nullptr, 16)) << index;
    // Fed in two pieces, the running hash gives the same answer.
    const std::size_t half = bytes.size() / 2;
    // The third argument is the hash so far. Five bytes are split into two and three.
    EXPECT_EQ(game::Fnv1a64(bytes.data() + half, bytes.size() - half, game::Fnv1a64(bytes.data(), half)),
              std::stoull(h64, nullptr, 16));
    ++checked;
  }
  // Guards against a file that opens but holds few usable rows.
  EXPECT_GE(checked, 200);
}

TEST(Hash, ValueBytesLowestFirstAndFolding) {
  const unsigned char bytes[8] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(game::Fnv1a64U64(0x0102030405060708ull), game::Fnv1a64(bytes, 8));
  // Folding combines the upper and lower 32 bits with exclusive or.
  EXPECT_EQ(game::FoldHash32(0x1234567800000000ull | 0x9ABCDEF0ull), 0x12345678u ^ 0x9ABCDEF0u);
  static_assert(game::Fnv1a32(std::string_view("a")) == 0xE40C292Cu);
  static_assert(game::Fnv1a64(std::string_view("foobar")) == 0x85944171F73967E8ull);
}

}  // namespace
