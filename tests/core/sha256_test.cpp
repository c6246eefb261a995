// SHA-256 against the FIPS 180-2 examples and HMAC-SHA-256 against the test
// cases of RFC 4231 (published values, written out here by hand).

#include "core/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game {
namespace {

// Writes the high half of each byte first, as the published values do. A smaller bytes gives the
// front of the digest, for a truncated MAC.
std::string Hex(const Sha256Digest& d, size_t bytes = 32) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < bytes; ++i) {
    s += digits[d[i] >> 4];
    s += digits[d[i] & 15];
  }
  return s;
}

std::vector<uint8_t> Repeat(uint8_t byte, size_t n) { return std::vector<uint8_t>(n, byte); }

TEST(Sha256, PublishedExamples) {
  struct Case {
    std::string message;
    const char* digest;
  };
  // The lengths matter: 56 bytes leave no room in a 64-byte block for the end mark and the 8-byte
  // length (56 + 1 + 8 = 65), so the padding runs into a second block. The 112-byte message fills
  // one block and part of another.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
       "rstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Sha256Of(c.message.data(), c.message.size())), c.digest) << c.message;
}

TEST(Sha256, AMillionAsFedInUnevenPieces) {
  Sha256 h;
  const std::vector<uint8_t> a = Repeat('a', 1000);
  size_t fed = 0;
  // Piece sizes run 1, 2, up to 997 and start again, so the pieces meet the 64-byte blocks at
  // changing offsets. Two rounds feed 995006 bytes; the third stops at piece 100, cut to the last
  // 44. The largest piece still fits the 1000-byte buffer.
  for (size_t piece = 1; fed < 1000000; piece = piece % 997 + 1) {
    const size_t n = std::min(piece, 1000000 - fed);
    h.Update(a.data(), n);
    fed += n;
  }
  EXPECT_EQ(Hex(h.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HmacSha256, Rfc4231Cases) {
  struct Case {
    std::vector<uint8_t> key;
    std::string data;
    const char* mac;
    size_t bytes;  // case 5 is checked on its first 16 bytes
  };
  const std::string fifty_dd(50, '\xdd');
  const std::string fifty_cd(50, '\xcd');
  std::vector<uint8_t> key4;
  for (uint8_t i = 1; i <= 25; ++i) key4.push_back(i);
  // The 131-byte keys are longer than the 64-byte block and must be hashed first; the shorter ones
  // are filled up with zeros. Leaving out either path fails some rows.
  const Case cases[] = {
      {Repeat(0x0b, 20), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7", 32},
      {std::vector<uint8_t>{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843", 32},
      {Repeat(0xaa, 20), fifty_dd, "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe", 32},
      {key4, fifty_cd, "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b", 32},
      {Repeat(0x0c, 20), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b", 16},
      {Repeat(0xaa, 131), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54", 32},
      {Repeat(0xaa, 131),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
       "hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2", 32},
  };
  for (const Case& c : cases) {
    // The whole MAC is computed each time, and c.bytes limits only what is compared: 16 bytes give
    // 32 hex digits.
    EXPECT_EQ(Hex(HmacSha256(c.key.data(), c.key.size(), c.data.data(), c.data.size()), c.bytes), c.mac) << c.data;
  }
}

TEST(HmacSha256, ConstantTimeComparisonFindsEveryDifference) {
  uint8_t a[16] = {}, b[16] = {};
  EXPECT_TRUE(EqualInConstantTime(a, b, 16));
  // One byte differs at a time and is put back afterwards, so a comparison that skipped any
  // position would fail at that i. This checks the answers, not the time taken.
  for (int i = 0; i < 16; ++i) {
    b[i] = 1;
    EXPECT_FALSE(EqualInConstantTime(a, b, 16)) << i;
    b[i] = 0;
  }
}

}  // namespace
}  // namespace game
