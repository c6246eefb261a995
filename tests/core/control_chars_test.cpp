#include "core/control_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rule at both ends of each range: the last of C0 and the first text
// character, the last ASCII character, DEL, both ends of C1 and what
// follows it.
TEST(ControlChars, TheRuleReachesBothEndsOfEachRange) {
  struct Case {
    uint32_t code;
    bool control;
  };
  const Case kCases[] = {{0x00, true},  {0x0A, true},  {0x1B, true},    {0x1F, true},    {0x20, false},
                         {0x7E, false}, {0x7F, true},  {0x80, true},    {0x9B, true},    {0x9F, true},
                         {0xA0, false}, {0xD1, false}, {0x2028, false}, {0xFFFD, false}, {0x10FFFF, false}};
  for (const Case& c : kCases) EXPECT_EQ(game::IsControlCharacter(c.code), c.control) << std::hex << c.code;
}

TEST(ControlChars, OnlyAWholeShortestSequenceIsACharacter) {
  struct Case {
    std::string bytes;
    size_t length;  // 0: no character starts here
    uint32_t code;
  };
  const Case kCases[] = {
      {"a", 1, 'a'},
      {"\x7f", 1, 0x7F},
      {"\xc2\x80", 2, 0x80},
      {"\xc2\x9b", 2, 0x9B},
      {"\xc3\x91", 2, 0xD1},              // Ñ
      {"\xe2\x82\xac", 3, 0x20AC},        // €
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},  // the last code point
      {"\xf4\x90\x80\x80", 0, 0},         // past it
      {"\xc0\x80", 0, 0},                 // an overlong NUL
      {"\xe0\x80\xaf", 0, 0},             // an overlong '/'
      {"\xed\xa0\x80", 0, 0},             // a surrogate
      {"\x9b", 0, 0},                     // a stray continuation byte
      {"\xc2", 0, 0},                     // cut short
      {"\xe2\x82", 0, 0},                 // cut short
      {"\xc2\x41", 0, 0},                 // not followed by a continuation byte
      {"\xff", 0, 0},
  };
  for (const Case& c : kCases) {
    uint32_t code = 0;
    const size_t n = game::DecodeUtf8(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), code);
    EXPECT_EQ(n, c.length) << c.bytes.size() << " bytes from " << std::hex << (c.bytes[0] & 0xFF);
    if (n != 0) {
      EXPECT_EQ(code, c.code);
    }
  }
}

}  // namespace
