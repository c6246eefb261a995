/*
 * Pins down the JSON reader's behaviour with tables of small texts: what it refuses and where, and
 * what bytes or doubles it produces. Each row goes through ParseJson, which fills a JsonValue on
 * success and a JsonError on refusal. Further tests cover the locale, the depth limit, reuse of
 * the output objects, and the lookups on a finished tree. The last test checks the UTF-8 validator
 * on its own and then on text that the reader decoded.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/json.h"

namespace {

using data::JsonError;
using data::JsonKind;
using data::JsonValue;
using data::ParseJson;

// Builds depth arrays inside one another around inner, so Nest(2, "1") is [[1]].
std::string Nest(int depth, std::string_view inner) {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// Lines and columns count from 1, and columns count bytes. The position is normally where reading
// stopped, but a number out of range is reported at its first character: in "[0, -1.8e308]" that
// is column 5. A byte order mark takes up three columns, so what follows it starts at column 4.
struct ErrorCase {
  std::string text;
  const char* message;
  uint32_t line;
  uint32_t column;
};

// One row per way the reader refuses a text, with every message it has.
const ErrorCase kErrorCases[] = {
    {"", "fin de archivo inesperado", 1, 1},
    {"   \n ", "fin de archivo inesperado", 2, 2},
    {"\xEF\xBB\xBF", "fin de archivo inesperado", 1, 4},
    {"[1,", "fin de archivo inesperado", 1, 4},
    {"{\"a\":", "fin de archivo inesperado", 1, 6},
    {"[", "fin de archivo inesperado", 1, 2},
    {Nest(66, ""), "anidamiento demasiado profundo", 1, 66},
    {Nest(65, "1"), "anidamiento demasiado profundo", 1, 66},
    {Nest(64, "{\"a\":1}"), "anidamiento demasiado profundo", 1, 70},
    {"\xEF\xBB\xBFx", "valor no reconocido", 1, 4},
    {"[1,]", "valor no reconocido", 1, 4},
    {"+1", "valor no reconocido", 1, 1},
    {".5", "valor no reconocido", 1, 1},
    {"'a'", "valor no reconocido", 1, 1},
    {"// c\n1", "valor no reconocido", 1, 1},
    {"NaN", "valor no reconocido", 1, 1},
    {"Infinity", "valor no reconocido", 1, 1},
    {"[1,2]]", "contenido sobrante tras el valor raíz", 1, 6},
    {"tru", "literal no reconocido", 1, 1},
    {"[trUe]", "literal no reconocido", 1, 2},
    {"fals", "literal no reconocido", 1, 1},
    {"nul", "literal no reconocido", 1, 1},
    {"[nulL]", "literal no reconocido", 1, 2},
    {"-", "número mal formado", 1, 2},
    {"-a", "número mal formado", 1, 2},
    {"[-.5]", "número mal formado", 1, 3},
    {"1.", "faltan decimales tras el punto", 1, 3},
    {"1.e5", "faltan decimales tras el punto", 1, 3},
    {"1e+", "exponente mal formado", 1, 4},
    {"1e", "exponente mal formado", 1, 3},
    {"1Ex", "exponente mal formado", 1, 3},
    {"1e400", "número fuera de rango", 1, 1},
    {"1e-400", "número fuera de rango", 1, 1},
    {"[0, -1.8e308]", "número fuera de rango", 1, 5},
    {"\"abc", "cadena sin cerrar", 1, 5},
    {"\"abc\\n", "cadena sin cerrar", 1, 7},
    {"\"a\tb\"", "carácter de control dentro de una cadena", 1, 3},
    {"\"a\nb\"", "carácter de control dentro de una cadena", 1, 3},
    {"\"\\", "escape incompleto", 1, 3},
    {"\"\\x\"", "secuencia de escape desconocida", 1, 3},
    {"\"\\U0041\"", "secuencia de escape desconocida", 1, 3},
    {"\"\\u12", "escape \\u incompleto", 1, 4},
    {"\"\\ud83d\\u12", "escape \\u incompleto", 1, 10},
    {"\"\\uZZZZ\"", "escape \\u con dígito no hexadecimal", 1, 4},
    {"\"\\u12Z4\"", "escape \\u con dígito no hexadecimal", 1, 4},
    {"\"\\ud83d\\u12Z4\"", "escape \\u con dígito no hexadecimal", 1, 10},
    {"{\"a\":1,}", "se esperaba el nombre de una clave entre comillas", 1, 8},
    {"{a:1}", "se esperaba el nombre de una clave entre comillas", 1, 2},
    {"{", "se esperaba el nombre de una clave entre comillas", 1, 2},
    {"{\"a\" 1}", "se esperaba ':' tras la clave", 1, 6},
    {"{\"a\"", "se esperaba ':' tras la clave", 1, 5},
    {"{\"a\":1 \"b\":2}", "se esperaba ',' o '}' en el objeto", 1, 8},
    {"{\"a\":1", "se esperaba ',' o '}' en el objeto", 1, 7},
    {"{\"a\":1]", "se esperaba ',' o '}' en el objeto", 1, 7},
    {"[1 2]", "se esperaba ',' o ']' en el array", 1, 4},
    {"[1", "se esperaba ',' o ']' en el array", 1, 3},
    {"[1}", "se esperaba ',' o ']' en el array", 1, 3},
    {"01", "contenido sobrante tras el valor raíz", 1, 2},
    {"nulls", "contenido sobrante tras el valor raíz", 1, 5},
    {"[truex]", "se esperaba ',' o ']' en el array", 1, 6},
    {"1 2", "contenido sobrante tras el valor raíz", 1, 3},
    {"{}\n\n  x", "contenido sobrante tras el valor raíz", 3, 3},
    // A carriage return before a line feed counts as a byte of its own line
    // and never shifts the next one.
    {"[\r\n1,\r\n\tx]", "valor no reconocido", 3, 2},
    // Multi-byte characters count byte by byte.
    {"[\"é\", x]", "valor no reconocido", 1, 8},
};

TEST(JsonReader, RefusesWithMessageAndPosition) {
  for (const ErrorCase& c : kErrorCases) {
    JsonValue v;
    JsonError e;
    // Both outputs are new for each row, so a message or position cannot be left over from the row
    // before.
    EXPECT_FALSE(ParseJson(c.text, v, e)) << c.text;
    EXPECT_EQ(e.message, c.message) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.column, c.column) << c.text;
  }
}

// The text includes its JSON quotes, and bytes is the decoded UTF-8. Both are std::string because
// a decoded string may contain a zero byte, which a plain C string would cut short.
struct StringCase {
  std::string text;
  std::string bytes;
};

const StringCase kStringCases[] = {
    {R"("")", ""},
    {R"("plain")", "plain"},
    {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
    {R"("\u00e9")", "\xC3\xA9"},
    {R"("\u00E9")", "\xC3\xA9"},
    {R"("\u0041\u07FF\u0800\uFFFF")", "A\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
    {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
    {R"("\ud83dx")", "\xEF\xBF\xBDx"},
    {R"("\ud83d")", "\xEF\xBF\xBD"},
    {R"("\ud83d\u0041")", "\xEF\xBF\xBD"},
    {R"("\ud83d\ud83d")", "\xEF\xBF\xBD"},
    {R"("\ud83d\n")", "\xEF\xBF\xBD\n"},
    {R"("\ude00")", "\xEF\xBF\xBD"},
    {R"("a\u0000b")", std::string("a\0b", 3)},
    // Bytes from 0x7F up are copied as they are, valid UTF-8 or not.
    {"\"\x7F\xC3\xA9\xFF\xC0\xAF\"", "\x7F\xC3\xA9\xFF\xC0\xAF"},
};

TEST(JsonReader, ReadsStrings) {
  for (const StringCase& c : kStringCases) {
    JsonValue v;
    JsonError e;
    ASSERT_TRUE(ParseJson(c.text, v, e)) << c.text << ": " << e.message;
    EXPECT_EQ(v.kind, JsonKind::String);
    EXPECT_EQ(v.text, c.bytes) << c.text;
  }
}

struct NumberCase {
  const char* text;
  double value;
};

// Numbers too small for a normal double are accepted as subnormals, while in the refusal table
// 1e-400, which would round to zero, is an error. A zero with an extreme exponent is still zero
// and is accepted. 9007199254740993 lies halfway between two doubles and takes the even one,
// ending in 992.
const NumberCase kNumberCases[] = {
    {"0", 0.0},
    {"-0", -0.0},
    {"7", 7.0},
    {"-12", -12.0},
    {"1.5", 1.5},
    {"0.1", 0.1},
    {"-0.000123", -0.000123},
    {"1e3", 1000.0},
    {"1E+3", 1000.0},
    {"25e-1", 2.5},
    {"0e999999", 0.0},
    {"-0.0e-999", -0.0},
    {"1e-320", 1e-320},
    {"4.9e-324", 4.9e-324},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"9007199254740993", 9007199254740992.0},  // ties to even
    {"123456789012345678901234567890", 1.2345678901234568e29},
    {"0.30000000000000004", 0.30000000000000004},
    {"2.2250738585072011e-308", 2.2250738585072011e-308},
    {"1e22", 1e22},
    {"1e23", 1e23},
    {"3.14159265358979323846264338327950288", 3.141592653589793},
};

TEST(JsonReader, ReadsNumbersCorrectlyRounded) {
  for (const NumberCase& c : kNumberCases) {
    JsonValue v;
    JsonError e;
    ASSERT_TRUE(ParseJson(c.text, v, e)) << c.text << ": " << e.message;
    EXPECT_EQ(v.kind, JsonKind::Number);
    uint64_t got, want;
    // The bits are compared because == treats 0.0 and -0.0 as equal, and the sign of zero must
    // survive.
    std::memcpy(&got, &v.number, 8);
    std::memcpy(&want, &c.value, 8);
    EXPECT_EQ(got, want) << c.text << " read as " << v.number;
  }
}

TEST(JsonReader, NumbersIgnoreTheLocale) {
  // A decimal comma in the process locale must not change what is read:
  // neither a number of a few digits nor one of many digits or a far
  // exponent, which the reader works out another way.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The name is copied at once because a later setlocale call may overwrite the string that the
  // pointer refers to.
  std::string saved = old ? old : "C";
  // The second locale is tried only when the first is not installed. When both fail the locale has
  // not changed, so the skip has nothing to restore.
  if (!std::setlocale(LC_ALL, "es_ES.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed (scripts/deps.sh test makes es_ES.UTF-8)";
  }
  JsonValue v;
  JsonError e;
  // A failure here does not leave the test, so the line that restores the locale still runs.
  EXPECT_TRUE(ParseJson("[1.25, 2.5e-30, 0.12345678901234567]", v, e)) << e.message;
  // Restored before the assertions below, because one that fails returns at once and would leave a
  // decimal comma in force for later tests.
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_EQ(v.items.size(), 3u);
  EXPECT_EQ(v.items[0].number, 1.25);
  EXPECT_EQ(v.items[1].number, 2.5e-30);
  EXPECT_EQ(v.items[2].number, 0.12345678901234567);
}

TEST(JsonReader, LiteralsAndContainers) {
  JsonValue v;
  JsonError e;
  ASSERT_TRUE(ParseJson(" \t\r\n{\"a\" : [true, false, null, {}, []], \"b\":{\"c\":\"d\"}} \n", v, e));
  // After a success the position is 0:0, which no refusal gives, since real positions start at 1.
  EXPECT_EQ(e.line, 0u);
  EXPECT_EQ(e.column, 0u);
  EXPECT_TRUE(e.message.empty());
  ASSERT_TRUE(v.IsObject());
  // The key at an index names the item at the same index, in the order of the text. Arrays use
  // items alone and leave keys empty.
  ASSERT_EQ(v.keys.size(), 2u);
  EXPECT_EQ(v.keys[0], "a");
  EXPECT_EQ(v.keys[1], "b");
  const JsonValue& a = v.items[0];
  ASSERT_TRUE(a.IsArray());
  ASSERT_EQ(a.items.size(), 5u);
  EXPECT_TRUE(a.keys.empty());
  EXPECT_TRUE(a.items[0].IsBool() && a.items[0].boolean);
  EXPECT_TRUE(a.items[1].IsBool() && !a.items[1].boolean);
  EXPECT_TRUE(a.items[2].IsNull());
  EXPECT_TRUE(a.items[3].IsObject() && a.items[3].items.empty());
  EXPECT_TRUE(a.items[4].IsArray() && a.items[4].items.empty());
  EXPECT_EQ(v.items[1].GetString("c", "?"), "d");
}

TEST(JsonReader, ByteOrderMarkAndScalarRoots) {
  JsonValue v;
  JsonError e;
  // The mark is skipped only as the very first bytes. One space before it, as in the last case
  // here, makes it an unknown value.
  ASSERT_TRUE(ParseJson("\xEF\xBB\xBF{\"a\":1}", v, e));
  EXPECT_EQ(v.GetNumber("a", 0), 1.0);
  ASSERT_TRUE(ParseJson("\"x\"", v, e));
  EXPECT_EQ(v.text, "x");
  ASSERT_TRUE(ParseJson(" 42 ", v, e));
  EXPECT_EQ(v.number, 42.0);
  // A mark in the middle is not whitespace.
  EXPECT_FALSE(ParseJson(" \xEF\xBB\xBF{}", v, e));
  EXPECT_EQ(e.message, "valor no reconocido");
}

TEST(JsonReader, DepthLimit) {
  JsonValue v;
  JsonError e;
  // Sixty-five empty arrays pass, but a value inside the 65th would be one level too deep, so with
  // content the limit is 64. Objects count like arrays: 63 arrays around {"a":1} also make 64
  // levels.
  EXPECT_TRUE(ParseJson(Nest(65, ""), v, e)) << e.message;
  EXPECT_TRUE(ParseJson(Nest(64, "1"), v, e)) << e.message;
  EXPECT_TRUE(ParseJson(Nest(63, "{\"a\":1}"), v, e)) << e.message;
  // Far deeper than the limit must fail cleanly, not exhaust the stack.
  EXPECT_FALSE(ParseJson(std::string(1000000, '['), v, e));
  EXPECT_EQ(e.message, "anidamiento demasiado profundo");
}

TEST(JsonReader, ParseResetsOutput) {
  JsonValue v;
  JsonError e;
  // The same two objects serve all three calls. The array from the first and the message from the
  // second must both be gone after the third.
  ASSERT_TRUE(ParseJson("{\"a\":[1,2,3]}", v, e));
  EXPECT_FALSE(ParseJson("x", v, e));
  ASSERT_TRUE(ParseJson("true", v, e));
  EXPECT_TRUE(v.IsBool());
  EXPECT_TRUE(v.items.empty());
  EXPECT_TRUE(v.keys.empty());
  EXPECT_TRUE(e.message.empty());
  EXPECT_EQ(e.line, 0u);
}

TEST(JsonValue, FindTakesTheFirstOfDuplicates) {
  JsonValue v;
  JsonError e;
  ASSERT_TRUE(ParseJson(R"({"a":1,"a":2,"":3,"ab":4})", v, e));
  // Duplicate keys are all kept in the tree, in order. Only the lookup prefers the first, so "a"
  // gives 1 while the 2 stays reachable by index.
  ASSERT_EQ(v.keys.size(), 4u);
  EXPECT_EQ(v.items[1].number, 2.0);
  ASSERT_NE(v.Find("a"), nullptr);
  EXPECT_EQ(v.Find("a")->number, 1.0);
  ASSERT_NE(v.Find(""), nullptr);
  EXPECT_EQ(v.Find("")->number, 3.0);
  EXPECT_EQ(v.Find("ab")->number, 4.0);
  EXPECT_EQ(v.Find("b"), nullptr);
  // The name searched for is two bytes long, the letter and a zero byte. It must not match "a", so
  // the comparison goes by length and does not stop at the zero.
  EXPECT_EQ(v.Find(std::string_view("a\0", 2)), nullptr);
}

TEST(JsonValue, GettersReturnFallbackOnOtherKinds) {
  JsonValue v;
  JsonError e;
  ASSERT_TRUE(ParseJson(R"({"s":"5","n":1,"b":true,"z":null})", v, e));
  // The getters never convert: the string "5" is not a number, and below the number 1 is not a
  // boolean. A null value gives the fallback just as a missing key does.
  EXPECT_EQ(v.GetNumber("s", -1), -1.0);
  EXPECT_EQ(v.GetNumber("n", -1), 1.0);
  EXPECT_EQ(v.GetBool("n", false), false);
  EXPECT_EQ(v.GetBool("b", false), true);
  EXPECT_EQ(v.GetString("n", "fb"), "fb");
  EXPECT_EQ(v.GetString("s", "fb"), "5");
  EXPECT_EQ(v.GetString("z", "fb"), "fb");
  EXPECT_EQ(v.GetString("missing", "fb"), "fb");

  JsonValue arr;
  ASSERT_TRUE(ParseJson(R"([{"s":"x"}])", arr, e));
  // Lookup by name works on objects only. It does not search the objects inside an array, so each
  // getter below returns its fallback.
  EXPECT_EQ(arr.Find("s"), nullptr);
  EXPECT_EQ(arr.GetString("s", "fb"), "fb");
  EXPECT_EQ(arr.GetNumber("s", 3), 3.0);
  EXPECT_EQ(arr.GetBool("s", true), true);
}

}  // namespace

namespace {

TEST(JsonText, WellFormedUtf8ForFileNames) {
  struct Case {
    std::string bytes;
    bool ok;
  };
  // The valid rows include the edges of what is allowed: U+D7FF and U+E000 on either side of the
  // surrogates, and U+10FFFF as the last character. The refused ones are overlong forms,
  // surrogates, values past the end, stray bytes and sequences cut short or broken by a plain
  // letter.
  const Case cases[] = {
      {"", true},
      {"espada_de_hierro.vox", true},
      {"cañón", true},
      {"€", true},
      {"😀", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\xED\x9F\xBF", true},      // U+D7FF
      {"\xEE\x80\x80", true},      // U+E000
      {"..\xC0\xAF"
       "etc",
       false},                      // overlong '/'
      {"\xC0\xAE\xC0\xAE", false},  // overlong ".."
      {"\xC1\xBF", false},
      {"\xE0\x80\xAF", false},  // three-byte overlong '/'
      {"\xE0\x9F\xBF", false},
      {"\xF0\x80\x80\xAF", false},  // four-byte overlong '/'
      {"\xF0\x8F\xBF\xBF", false},
      {"\xED\xA0\x80", false},  // surrogate U+D800
      {"\xED\xBF\xBF", false},
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"\x80", false},
      {"\xC3", false},
      {"\xE2\x82", false},
      {"\xC3\x41", false},
      {"\xE2\x82\x41", false},
  };
  for (const Case& c : cases) {
    // The bytes are printed through the test library because many rows are not text that a
    // terminal could show.
    EXPECT_EQ(data::IsWellFormedUtf8(c.bytes), c.ok) << testing::PrintToString(c.bytes);
  }
  // Whatever \u escapes the reader decodes is written in shortest form.
  JsonValue v;
  JsonError e;
  ASSERT_TRUE(ParseJson(R"("\u002f\u0000\u007f\u0080\u07ff\u0800\ud7ff\ue000\uffff\udbff\udfff\ud800")", v, e));
  EXPECT_TRUE(data::IsWellFormedUtf8(v.text));
}

}  // namespace
