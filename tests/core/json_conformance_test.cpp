// The reader and writer against files that other people and programs wrote:
// the JSON conformance suite and documents saved by Python's json module.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"

namespace {

namespace fs = std::filesystem;
using data::JsonError;
using data::JsonKind;
using data::JsonValue;
using data::ParseJson;

// An unreadable file comes back as an empty string, which the parser refuses, so it fails the
// tests that expect success.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Keeps the names that start with prefix; an empty prefix keeps them all. Directory order is not
// defined, so sorting gives the same sequence on each run, which matters where the first file
// serves as the reference.
std::vector<fs::path> Files(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

const fs::path kSuite = fs::path(GH_SHARED_DIR) / "testdata" / "json";

// The write, parse, write cycle must give back the same bytes.
void ExpectStableWrite(const JsonValue& v, const std::string& name) {
  // Texts are compared, not trees: the first output is the reference, so a value that the reader
  // and writer treat differently shows up as a changed byte.
  const std::string once = data::WriteJson(v);
  JsonValue again;
  JsonError e;
  // A failed assertion here leaves only this helper, so the calling loop goes on to its next file.
  ASSERT_TRUE(ParseJson(once, again, e)) << name << ": " << e.message << "\n" << once;
  EXPECT_EQ(data::WriteJson(again), once) << name;
}

TEST(JsonSuite, MustParse) {
  if (!fs::exists(kSuite)) GTEST_SKIP() << "no JSON conformance suite at " << kSuite;
  const auto files = Files(kSuite / "test_parsing", "y_");
  // Without a minimum count, an empty folder or a changed name pattern would let the loop pass
  // without checking anything.
  EXPECT_GT(files.size(), 90u);
  for (const fs::path& p : files) {
    JsonValue v;
    JsonError e;
    EXPECT_TRUE(ParseJson(Slurp(p), v, e)) << p.filename() << ": " << e.message;
    ExpectStableWrite(v, p.filename().string());
  }
}

TEST(JsonSuite, MustRefuse) {
  if (!fs::exists(kSuite)) GTEST_SKIP() << "no JSON conformance suite at " << kSuite;
  const auto files = Files(kSuite / "test_parsing", "n_");
  EXPECT_GT(files.size(), 180u);
  for (const fs::path& p : files) {
    JsonValue v;
    JsonError e;
    EXPECT_FALSE(ParseJson(Slurp(p), v, e)) << p.filename();
    EXPECT_FALSE(e.message.empty()) << p.filename();
    // Lines and columns count from 1, so a zero would mean that the reader refused the text
    // without recording where.
    EXPECT_GE(e.line, 1u) << p.filename();
    EXPECT_GE(e.column, 1u) << p.filename();
  }
}

// The cases the standard leaves open, decided by the game's own rules:
// numbers beyond a double are refused, lone surrogates become U+FFFD, bytes
// are not validated as UTF-8, UTF-16 is not JSON here, nesting stops at 64.
TEST(JsonSuite, ImplementationDefinedCases) {
  if (!fs::exists(kSuite)) GTEST_SKIP() << "no JSON conformance suite at " << kSuite;
  // Names listed here must be refused, and every other file with the i_ prefix must parse. A file
  // added to the suite is therefore expected to be accepted until it is listed.
  const std::set<std::string> refused = {
      "i_number_double_huge_neg_exp.json",  // 123.456e-789
      "i_number_huge_exp.json",             // 0.4e00669999999999999999999999999999999999999...
      "i_number_neg_int_huge_exp.json",     // -1e+9999
      "i_number_pos_double_huge_exp.json",  // 1.5e+9999
      "i_number_real_neg_overflow.json",    // -123123e100000
      "i_number_real_pos_overflow.json",    // 123123e100000
      "i_number_real_underflow.json",       // 123e-10000000
      "i_string_UTF-16LE_with_BOM.json",
      "i_string_utf16BE_no_BOM.json",
      "i_string_utf16LE_no_BOM.json",
      "i_structure_500_nested_arrays.json",
  };
  const auto files = Files(kSuite / "test_parsing", "i_");
  EXPECT_GT(files.size(), 30u);
  for (const fs::path& p : files) {
    const std::string name = p.filename().string();
    JsonValue v;
    JsonError e;
    const bool ok = ParseJson(Slurp(p), v, e);
    EXPECT_EQ(ok, refused.count(name) == 0) << name << ": " << e.message;
    if (ok) ExpectStableWrite(v, name);
  }
}

TEST(JsonSuite, LoneSurrogatesBecomeReplacementCharacters) {
  if (!fs::exists(kSuite)) GTEST_SKIP() << "no JSON conformance suite at " << kSuite;
  JsonValue v;
  JsonError e;
  // ["\uDADA"]
  ASSERT_TRUE(ParseJson(Slurp(kSuite / "test_parsing" / "i_string_1st_surrogate_but_2nd_missing.json"), v, e));
  ASSERT_EQ(v.items.size(), 1u);
  EXPECT_EQ(v.items[0].text, "�");
  // ["\uDd1e\uD834"]: a low half first, then a high half with nothing after.
  ASSERT_TRUE(ParseJson(Slurp(kSuite / "test_parsing" / "i_string_inverted_surrogates_U+1D11E.json"), v, e));
  // The halves are in the wrong order and cannot form a pair, so each becomes its own U+FFFD, two
  // in all.
  EXPECT_EQ(v.items[0].text, "��");
}

TEST(JsonSuite, TransformsAreStable) {
  if (!fs::exists(kSuite)) GTEST_SKIP() << "no JSON conformance suite at " << kSuite;
  const auto files = Files(kSuite / "test_transform", "");
  EXPECT_GT(files.size(), 20u);
  for (const fs::path& p : files) {
    const std::string name = p.filename().string();
    JsonValue v;
    JsonError e;
    const bool ok = ParseJson(Slurp(p), v, e);
    // [1E-999] underflows to zero: refused like any number out of range.
    EXPECT_EQ(ok, name != "number_1e-999.json") << name << ": " << e.message;
    if (ok) ExpectStableWrite(v, name);
  }
}

// Random trees of everything the tree writer can produce.
JsonValue RandomValue(std::mt19937& rng, int depth) {
  JsonValue v;
  // Kinds 0 to 3 are leaves, while 4 and 5 are containers and can be drawn only below depth 6.
  // That bounds the recursion: a value at depth 6 is always a leaf, far within the reader's
  // nesting limit.
  const int kind = static_cast<int>(rng() % (depth < 6 ? 6 : 4));
  switch (kind) {
    case 0:
      break;
    case 1:
      v.kind = JsonKind::Bool;
      v.boolean = rng() & 1;
      break;
    case 2: {
      v.kind = JsonKind::Number;
      // Two 32-bit draws fill the 64 bits of a double, which reaches tiny, huge and subnormal
      // numbers that ordinary arithmetic would seldom give.
      const uint64_t bits = (static_cast<uint64_t>(rng()) << 32) | rng();
      std::memcpy(&v.number, &bits, 8);
      // Infinity and NaN have no form in JSON and must be replaced. About half of the other
      // numbers are replaced too, by multiples of one eighth: a draw of 20 becomes 2.5.
      if (!std::isfinite(v.number) || rng() % 2) v.number = static_cast<int>(rng()) / 8.0;
      break;
    }
    case 3: {
      v.kind = JsonKind::String;
      const int len = static_cast<int>(rng() % 12);
      // All 256 byte values can turn up, so the writer has to cope with quotes, control characters
      // and bytes that are not valid UTF-8.
      for (int i = 0; i < len; ++i) v.text.push_back(static_cast<char>(rng() & 0xFF));
      break;
    }
    case 4: {
      v.kind = JsonKind::Array;
      const int n = static_cast<int>(rng() % 5);
      for (int i = 0; i < n; ++i) v.items.push_back(RandomValue(rng, depth + 1));
      break;
    }
    default: {
      v.kind = JsonKind::Object;
      const int n = static_cast<int>(rng() % 5);
      for (int i = 0; i < n; ++i) {
        // With only three possible names, duplicates are common, and an object with four keys must
        // have one. Keys and items grow together because the key at an index names the item at
        // that index.
        v.keys.push_back(std::string(1, static_cast<char>('a' + rng() % 3)));
        v.items.push_back(RandomValue(rng, depth + 1));
      }
    }
  }
  return v;
}

TEST(JsonRoundTrip, WriteParseWriteIsIdentical) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so the tree number
  // in a failure message leads back to the same tree.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    JsonValue v;
    v.kind = JsonKind::Object;
    v.keys.push_back("k");
    v.items.push_back(RandomValue(rng, 0));
    ExpectStableWrite(v, "random tree " + std::to_string(i));
  }
}

TEST(JsonPython, FilesWrittenByPythonLoad) {
  const fs::path dir = fs::path(GH_SOURCE_DIR) / "tests" / "data" / "json";
  const auto files = Files(dir, "python_");
  // The exact count makes a missing sample file fail the test instead of quietly narrowing it.
  ASSERT_EQ(files.size(), 6u);
  std::string first;
  for (const fs::path& p : files) {
    const std::string name = p.filename().string();
    JsonValue v;
    JsonError e;
    ASSERT_TRUE(ParseJson(Slurp(p), v, e)) << name << ": " << e.line << ":" << e.column << " " << e.message;
    ASSERT_TRUE(v.IsObject()) << name;
    // The fallback differs from the expected value, so a missing key cannot pass. The same holds
    // for the other getters here.
    EXPECT_EQ(v.GetNumber("formatVersion", 0), 3.0) << name;
    EXPECT_EQ(v.GetString("nombre", ""), "Espada de hierro «afilada»") << name;
    const std::string desc(v.GetString("descripción", ""));
    EXPECT_NE(desc.find("Ñandú"), std::string::npos) << name;  // Ñandú
    EXPECT_NE(desc.find("龍"), std::string::npos) << name;     // 龍
    EXPECT_NE(desc.find("😀"), std::string::npos) << name;      // 😀
    EXPECT_EQ(v.GetNumber("daño", 0), 12.5) << name;
    EXPECT_EQ(v.GetNumber("peso", 0), 0.1) << name;
    EXPECT_EQ(v.GetNumber("grande", 0), 1e300) << name;
    // This is the smallest positive double, which a reader that flushed subnormals to zero would
    // lose.
    EXPECT_EQ(v.GetNumber("pequeño", 0), 5e-324) << name;
    // signbit also sees the sign of a negative zero, which a comparison with zero would miss. The
    // fallback of 1 is positive, so a missing key fails.
    EXPECT_TRUE(std::signbit(v.GetNumber("negativo", 1))) << name;
    EXPECT_EQ(v.GetNumber("entero", 0), -9007199254740992.0) << name;
    EXPECT_EQ(v.GetString("control", ""), "tab\there\nline \"quoted\" back\\slash \x01 \x1F \x7F") << name;
    // An empty string is a legal key and must be found like the others.
    EXPECT_EQ(v.GetString("", ""), "clave vacía") << name;
    const JsonValue* list = v.Find("lista");
    // The pointer is tested first, so a missing list fails the assertion instead of being
    // dereferenced.
    ASSERT_TRUE(list && list->IsArray() && list->items.size() == 8) << name;
    EXPECT_TRUE(list->items[4].IsNull());
    // Every layout gives the same tree: the rewritten texts agree.
    const std::string written = data::WriteJson(v);
    // The first file in sorted order sets the text that the others must match, so they all have to
    // keep the same key order as well as the same values.
    if (first.empty()) first = written;
    EXPECT_EQ(written, first) << name;
  }
}

}  // namespace
