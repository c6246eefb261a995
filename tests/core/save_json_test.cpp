/*
 * Checks how JSON save files are read, how formats and whole numbers are accepted, and how folder
 * names are made, against fixed inputs and exact Spanish messages. The file cases put real files
 * in a TempFolder, so an error is compared with the path in the system's own form; the others
 * parse short literals through Parsed. Out parameters are primed with a marker such as "untouched"
 * or 42 before a call, so a write on the wrong branch shows up as a changed marker.
 */
#include "core/save_json.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "core/paths.h"
#include "temp_folder.h"

namespace {

bool Put(const std::wstring& path, const std::string& text) {
  return game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr);
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void; on a parse failure
// the test goes on with whatever v holds.
data::JsonValue Parsed(const std::string& text) {
  data::JsonValue v;
  data::JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << text;
  return v;
}

TEST(SaveJson, ReadJsonObjectFileMessages) {
  TempFolder t;
  const std::wstring missing = t / L"nada.json";
  const std::wstring big = t / L"grande.json";
  const std::wstring empty = t / L"vacio.json";
  const std::wstring array = t / L"lista.json";
  const std::wstring number = t / L"numero.json";
  const std::wstring good = t / L"bien.json";
  // Well-formed JSON of 2 * 1048576 + 9 bytes, so the refusal can come from its size and not from
  // its syntax.
  ASSERT_TRUE(Put(big, "{\"a\": \"" + std::string(2 * 1048576, 'x') + "\"}"));
  ASSERT_TRUE(Put(empty, ""));
  ASSERT_TRUE(Put(array, "[]"));
  ASSERT_TRUE(Put(number, "12"));
  ASSERT_TRUE(Put(good, "{\"a\": 1}"));
  // The path in messages is written as the system opens it, with "/".
  struct Case {
    std::wstring path;
    std::string shown;
    std::string tail;  // after the path
  };
  const Case cases[] = {
      {missing, t.native + "/nada.json", ": no se pudo leer"},
      {big, t.native + "/grande.json", ": no se pudo leer"},
      {array, t.native + "/lista.json", ": se esperaba un objeto {...}"},
      {number, t.native + "/numero.json", ": se esperaba un objeto {...}"},
  };
  for (const Case& c : cases) {
    data::JsonValue v;
    std::string error;
    EXPECT_FALSE(data::ReadJsonObjectFile(c.path, v, error));
    EXPECT_EQ(error, c.shown + c.tail);
  }
  // An empty file is read, then fails to parse with a line and a column.
  data::JsonValue v;
  std::string error;
  EXPECT_FALSE(data::ReadJsonObjectFile(empty, v, error));
  const std::string emptyShown = t.native + "/vacio.json";
  // rfind with position 0 is a prefix test: it gives 0 when the error begins with the path.
  EXPECT_EQ(error.rfind(emptyShown, 0), 0u) << error;
  // DigitShape turns ":1:1:" into ":#:#:", and keeping five characters leaves the parser's wording
  // after the position free to change.
  EXPECT_EQ(DigitShape(error.substr(emptyShown.size())).substr(0, 5), ":#:#:") << error;
  error = "untouched";
  // Success must leave the error text alone, so a caller may not take an old message for a new
  // failure.
  ASSERT_TRUE(data::ReadJsonObjectFile(good, v, error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(v.GetNumber("a", 0), 1);
  // The game's own path does hold a backslash: the message turned it.
  EXPECT_NE(missing.find(L'\\'), std::wstring::npos);
}

TEST(SaveJson, NewerFormatsAreRefused) {
  struct Case {
    const char* text;
    int32_t known;
    bool refused;
    const char* format;
  };
  const Case cases[] = {
      {"{}", 1, false, ""},
      {"{\"formatVersion\": \"7\"}", 1, false, ""},
      {"{\"formatVersion\": 1}", 1, false, ""},
      {"{\"formatVersion\": 0}", 1, false, ""},
      {"{\"formatVersion\": -3}", 1, false, ""},
      {"{\"formatVersion\": 1.5}", 1, true, "1"},
      {"{\"formatVersion\": 2}", 1, true, "2"},
      {"{\"formatVersion\": 9.5}", 9, true, "9"},
      {"{\"formatVersion\": 10}", 9, true, "10"},
      // Huge numbers are clamped before they become integers.
      {"{\"formatVersion\": 1e300}", 9, true, "4294967295"},
  };
  for (const Case& c : cases) {
    std::string error = "untouched";
    // The fraction counts in the comparison but not in the message: 1.5 with known 1 is refused,
    // and the text still says format 1. The backslashes of the given path come out as "/".
    const bool refused = data::CheckFormatVersion(Parsed(c.text), c.known, error, std::wstring(L"\\x\\world.json"));
    EXPECT_EQ(refused, c.refused) << c.text;
    if (c.refused) {
      EXPECT_EQ(error,
                std::string("/x/world.json: guardado con una versión más nueva del juego (formato ") + c.format + ")");
    } else {
      EXPECT_EQ(error, "untouched");
    }
  }
}

TEST(SaveJson, GetIntInRange) {
  struct Case {
    const char* value;
    bool taken;
  };
  // Both ends of the range are allowed: 4294967295 is taken and 4294967296 is not. 7.0 counts as
  // whole, while the string "7" is not converted.
  const Case cases[] = {
      {"7", true},          {"7.0", true},         {"7.25", false},  {"-1", false},
      {"4294967295", true}, {"4294967296", false}, {"\"7\"", false}, {"null", false},
  };
  for (const Case& c : cases) {
    const data::JsonValue o = Parsed(std::string("{\"k\": ") + c.value + "}");
    double out = 42;
    EXPECT_EQ(data::GetIntInRange(o, "k", out, 0, 4294967295.0), c.taken) << c.value;
    if (!c.taken) {
      EXPECT_EQ(out, 42) << c.value;
    }
  }
  double out = 42;
  EXPECT_FALSE(data::GetIntInRange(Parsed("{}"), "k", out, 0, 10));
  EXPECT_EQ(out, 42);
}

TEST(SanitizeFolderName, Table) {
  const std::string cyrillic62 = std::string(62, 'a') + "\xD0\x96";  // the character ends at byte 64
  // The 64-byte limit falls between the two bytes of this character; half of it would be broken
  // UTF-8, so it goes whole and 63 bytes remain.
  const std::string cut63 = std::string(63, 'a') + "\xD0\x96";       // it begins at byte 64
  struct Case {
    std::string in;
    std::string out;
  };
  // Reserved device names are matched on the part before the first dot, whatever the case, so
  // Con.old gets an underscore while console and LPT10 do not. The last row needs trimming after
  // the cut: 60 letters and "  . " fill 64 bytes, and the end left by the cut is trimmed again.
  const Case cases[] = {
      {"  Mi mundo.  ", "Mi mundo"},
      {"a/b:c", "a_b_c"},
      {"...", "sin_nombre"},
      {"   ", "sin_nombre"},
      {"", "sin_nombre"},
      {"a\tb", "a_b"},
      {"x<>\"|?*\\y", "x_______y"},
      {"con", "_con"},
      {"Con.old", "_Con.old"},
      {"LPT1.x.y", "_LPT1.x.y"},
      {"console", "console"},
      {"COM0", "COM0"},
      {"LPT10", "LPT10"},
      {".hidden", ".hidden"},
      {"Ñandú\x7f", "Ñandú\x7f"},
      {std::string(70, 'q'), std::string(64, 'q')},
      {cyrillic62 + "zz", std::string(62, 'a')},
      {cut63 + "zz", std::string(63, 'a')},
      {std::string(60, 'a') + "  . " + "bbbbbbbbbb", std::string(60, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(game::SanitizeFolderName(c.in), c.out) << c.in;
}

}  // namespace
