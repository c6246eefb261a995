/*
 * Checks how JSON settings are read when values or files are bad: numbers with bounds, conversions
 * that clamp, and files that must hold one object. A destination starts with a default, which
 * stays when the value is absent or refused, and each refusal adds a message to the caller's list
 * behind those already there. Messages are compared word for word, so rewording one in the game
 * means changing it here too. The file tests write real files into a folder of their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <limits>
#include <string>

#include "core/json.h"
#include "core/paths.h"
#include "core/problems.h"

namespace {

using data::JsonError;
using data::JsonValue;
using data::ProblemList;

// EXPECT does not stop the test, so v is returned even when parsing failed and later checks may
// then fail as well.
JsonValue Parse(const char* text) {
  JsonValue v;
  JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << e.message;
  return v;
}

// Whole numbers are written with all their digits and without a decimal part, even 1e21; fractions
// take a short form.
TEST(Problems, FormatJsonNumber) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"}, {-500.0, "-500"}, {1000000.0, "1000000"},           {0.5, "0.5"},    {0.2, "0.2"},
      {3.0, "3"}, {-0.25, "-0.25"}, {1e21, "1000000000000000000000"}, {1e-7, "1e-07"}, {4294967295.0, "4294967295"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(data::FormatJsonNumber(value), text);
  // 10 to the power 300 is a one followed by 300 zeros, hence 301 characters.
  EXPECT_EQ(data::FormatJsonNumber(1e300).size(), 301u);
}

TEST(Problems, AbsentOrNullChangesNothing) {
  const JsonValue v = Parse(R"({"a":1})");
  ProblemList problems;
  int32_t i = 7;
  // Covers having no object at all; the next call covers an object without the key. Both leave i
  // at 7 and report nothing.
  data::ReadIntInRange(nullptr, "a", i, "x.json", problems, 0, 10);
  data::ReadIntInRange(&v, "b", i, "x.json", problems, 0, 10);
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(problems.empty());
}

TEST(Problems, RangeMessages) {
  // Bounds are inclusive: 0 and 500 pass for 0 to 500, 501 does not. The string "5" is not
  // converted and true is not taken as 1. 2.5 fails as a whole number but passes as a plain one.
  const JsonValue v = Parse(R"({"s":"5","f":2.5,"big":501,"lo":0,"hi":500,"neg":-1,"b":true,"x":0.1})");
  struct Case {
    const char* key;
    bool whole;
    double lower, upper;
    bool accepted;
    const char* message;
  };
  const Case cases[] = {
      {"s", true, 0, 500, false, "tuning.json: 's' debe ser un entero entre 0 y 500"},
      {"f", true, 0, 500, false, "tuning.json: 'f' debe ser un entero entre 0 y 500"},
      {"big", true, 0, 500, false, "tuning.json: 'big' debe ser un entero entre 0 y 500"},
      {"lo", true, 0, 500, true, ""},
      {"hi", true, 0, 500, true, ""},
      {"neg", true, -500, 0, true, ""},
      {"b", false, 0, 1, false, "tuning.json: 'b' debe ser un número entre 0 y 1"},
      {"f", false, 0.2, 3, true, ""},
      {"x", false, 0.2, 3, false, "tuning.json: 'x' debe ser un número entre 0.2 y 3"},
      {"neg", false, -500, -2, false, "tuning.json: 'neg' debe ser un número entre -500 y -2"},
  };
  for (const Case& c : cases) {
    ProblemList problems{"earlier"};
    // None of the JSON values is 42, so a destination written despite a refusal would show.
    double d = 42;
    float f = 42;
    int32_t i = 42;
    uint32_t u = 42;
    // Each key in the table exists, so Find gives a value to read. For a string or boolean the
    // number is not used, as those cases are refused.
    const double want = v.Find(c.key)->number;
    if (c.whole) {
      data::ReadIntInRange(&v, c.key, i, "tuning.json", problems, c.lower, c.upper);
      data::ReadUintInRange(&v, c.key, u, "tuning.json", problems, c.lower, c.upper);
      EXPECT_EQ(i, c.accepted ? static_cast<int32_t>(want) : 42) << c.key;
      // Converting -1.0 to an unsigned type is undefined in C++, so the accepted negative case has
      // no expected value to compute here.
      if (c.lower >= 0) {
        EXPECT_EQ(u, c.accepted ? static_cast<uint32_t>(want) : 42u) << c.key;
      }
    } else {
      data::ReadDoubleInRange(&v, c.key, d, "tuning.json", problems, c.lower, c.upper);
      data::ReadFloatInRange(&v, c.key, f, "tuning.json", problems, c.lower, c.upper);
      EXPECT_EQ(d, c.accepted ? want : 42.0) << c.key;
      EXPECT_EQ(f, c.accepted ? static_cast<float>(want) : 42.0f) << c.key;
    }
    // Two readers run per case and each refusal adds one message: 1 + 2 = 3.
    ASSERT_EQ(problems.size(), c.accepted ? 1u : 3u) << c.key;
    EXPECT_EQ(problems[0], "earlier");
    if (!c.accepted) {
      EXPECT_EQ(problems[1], c.message);
      EXPECT_EQ(problems[2], c.message);
    }
  }
}

TEST(Problems, HugeNumbersNeverOverflowAConversion) {
  // Bounds wider than the destination must not let a conversion go wrong.
  const JsonValue v = Parse(R"({"n":1e300,"m":-1e300,"w":4294967296,"e":3e38,"g":1e39})");
  ProblemList problems;
  int32_t i = 0;
  uint32_t u = 0;
  float f = 0;
  // Infinite bounds let every finite number through the range check, so the clamp alone decides
  // the result.
  const double inf = std::numeric_limits<double>::infinity();
  data::ReadIntInRange(&v, "n", i, "c", problems, -inf, inf);
  EXPECT_EQ(i, std::numeric_limits<int32_t>::max());
  data::ReadIntInRange(&v, "m", i, "c", problems, -inf, inf);
  EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
  data::ReadUintInRange(&v, "n", u, "c", problems, -inf, inf);
  EXPECT_EQ(u, std::numeric_limits<uint32_t>::max());
  data::ReadUintInRange(&v, "m", u, "c", problems, -inf, inf);
  EXPECT_EQ(u, 0u);
  // 4294967296 is one more than a uint32_t can hold, so it becomes 4294967295.
  data::ReadUintInRange(&v, "w", u, "c", problems, 0, 1e20);
  EXPECT_EQ(u, std::numeric_limits<uint32_t>::max());
  // 1e39 exceeds the largest float, about 3.4e38, and is held to it; 3e38 below still fits.
  data::ReadFloatInRange(&v, "g", f, "c", problems, 0, 1e300);
  EXPECT_EQ(f, std::numeric_limits<float>::max());
  data::ReadFloatInRange(&v, "e", f, "c", problems, 0, 1e300);
  EXPECT_EQ(f, 3e38f);
  // Clamping is silent: a value within the bounds given is not reported even when the type cannot
  // hold it.
  EXPECT_TRUE(problems.empty());

  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(data::ClampToInt32(nan), 0);
  // The fraction is dropped towards zero, so -2.9 gives -2 and not -3.
  EXPECT_EQ(data::ClampToInt32(-2.9), -2);
  EXPECT_EQ(data::ClampToUint32(nan), 0u);
  EXPECT_EQ(data::ClampToUint32(-1e300), 0u);
  EXPECT_EQ(data::ClampToInt64(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(data::ClampToInt64(-1e300), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(data::ClampToInt64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
  // The literal is 2^53 + 1, which no double can hold; it has already been rounded to 2^53 before
  // the call.
  EXPECT_EQ(data::ClampToInt64(9007199254740993.0), 9007199254740992);
  EXPECT_EQ(data::ClampToUint64(1e300), std::numeric_limits<uint64_t>::max());
  // This is 2^64 - 2048, the largest double below 2^64, and must pass unclamped.
  EXPECT_EQ(data::ClampToUint64(18446744073709549568.0), 18446744073709549568ull);
  EXPECT_EQ(data::ClampToUint64(nan), 0u);
}

}  // namespace

namespace {

class JsonObjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs at the same time from sharing a folder.
    dir_ = std::filesystem::temp_directory_path() / ("gh_json_file_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Replaces an earlier file of the same name and returns the path in the wide form the loader
  // takes.
  std::wstring Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return game::Utf8ToWide(p.string());
  }

  std::filesystem::path dir_;
};

TEST_F(JsonObjectFile, MessagesNameTheFile) {
  struct Case {
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"{\"a\":1,}", "economy/prices.json:1:8: se esperaba el nombre de una clave entre comillas"},
      {"", "economy/prices.json:1:1: fin de archivo inesperado"},
      {"[]", "economy/prices.json:0:0: se esperaba un objeto"},
      {"\"texto\"", "economy/prices.json:0:0: se esperaba un objeto"},
      {"{\n  \"a\": [1,\n  2,,\n]}", "economy/prices.json:3:5: valor no reconocido"},
  };
  for (const Case& c : cases) {
    const std::wstring path = Write("prices.json", c.bytes);
    ProblemList problems{"antes"};
    JsonValue out;
    EXPECT_FALSE(data::LoadJsonObjectFile(path, "economy/prices.json", out, problems));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "antes");
    EXPECT_EQ(problems[1], c.message);
  }
}

TEST_F(JsonObjectFile, MissingOrTooLargeCannotBeRead) {
  ProblemList problems;
  JsonValue out;
  EXPECT_FALSE(
      data::LoadJsonObjectFile(game::Utf8ToWide((dir_ / "nada.json").string()), "items/nada.json", out, problems));
  // Valid JSON one byte past the 1 MiB limit.
  std::string big = "{\"a\":\"" + std::string(1048577 - 8, 'x') + "\"}";
  // Six characters before the letters and two after make the 8 subtracted above.
  ASSERT_EQ(big.size(), 1048577u);
  EXPECT_FALSE(data::LoadJsonObjectFile(Write("big.json", big), "items/big.json", out, problems));
  ASSERT_EQ(problems.size(), 2u);
  // An absent file and one over the limit get the same message, so it does not tell which it was.
  EXPECT_EQ(problems[0], "items/nada.json: no se pudo leer");
  EXPECT_EQ(problems[1], "items/big.json: no se pudo leer");

  // Index 6 is the first letter inside the string; removing it leaves valid JSON of exactly 1 MiB,
  // which is still accepted.
  big.erase(6, 1);
  ASSERT_EQ(big.size(), 1048576u);
  problems.clear();
  EXPECT_TRUE(data::LoadJsonObjectFile(Write("max.json", big), "items/max.json", out, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(out.GetString("a", "").size(), 1048576u - 8);
}

TEST_F(JsonObjectFile, LoadsAnObjectWithByteOrderMark) {
  ProblemList problems;
  JsonValue out;
  // The three bytes EF BB BF in front must be skipped, and CR LF taken as white space.
  const std::wstring path = Write("reglas.json", "\xEF\xBB\xBF{\r\n  \"vida\": 100\r\n}\r\n");
  ASSERT_TRUE(data::LoadJsonObjectFile(path, "rules/reglas.json", out, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(out.GetNumber("vida", 0), 100.0);
}

}  // namespace
