/*
 * Pins the text that the JSON writer produces, byte for byte: layout, escapes, number forms and
 * whole trees. Most tests drive a JsonWriter by hand through Begin, Key, value and End calls and
 * compare its out buffer. Others go through ParseJson, reading random numbers back or writing a
 * parsed tree out again. Looped writer cases build a new writer each time, because out
 * accumulates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/json.h"

namespace {

using data::JsonError;
using data::JsonValue;
using data::JsonWriter;
using data::ParseJson;

TEST(JsonWriter, LayoutOfTheSavedFiles) {
  JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  w.Int(1);
  w.Key("pos");
  // Passing true selects the one-line layout. The ids array below is opened without it, so its
  // elements get a line each, indented two spaces per open level.
  w.BeginObject(true);
  w.Key("x");
  w.Int(1);
  w.Key("y");
  w.Int(2);
  w.EndObject();
  w.Key("rgb");
  w.BeginArray(true);
  w.Int(255);
  w.Int(128);
  w.Int(0);
  w.EndArray();
  w.Key("ids");
  w.BeginArray();
  w.String("a");
  w.String("b");
  w.EndArray();
  w.Key("flags");
  w.BeginObject();
  w.EndObject();
  w.EndObject();
  EXPECT_EQ(w.out,
            "{\n"
            "  \"formatVersion\": 1,\n"
            "  \"pos\": { \"x\": 1, \"y\": 2 },\n"
            "  \"rgb\": [255, 128, 0],\n"
            "  \"ids\": [\n"
            "    \"a\",\n"
            "    \"b\"\n"
            "  ],\n"
            "  \"flags\": {}\n"
            "}\n");
  // Closing the outermost container pops the last frame and also ends the text with a newline.
  EXPECT_TRUE(w.frames.empty());
}

TEST(JsonWriter, SmallContainers) {
  struct Case {
    // A lambda without captures converts to this plain pointer, so a table row can hold a call
    // sequence beside its text.
    void (*build)(JsonWriter&);
    const char* text;
  };
  const Case cases[] = {
      {[](JsonWriter& w) {
         w.BeginObject();
         w.EndObject();
       },
       "{}\n"},
      {[](JsonWriter& w) {
         w.BeginArray(true);
         w.EndArray();
       },
       "[]\n"},
      {[](JsonWriter& w) {
         w.BeginArray(true);
         w.Int(7);
         w.EndArray();
       },
       "[7]\n"},
      {[](JsonWriter& w) {
         w.BeginObject(true);
         w.Key("a");
         w.Int(1);
         w.Key("b");
         w.Int(2);
         w.EndObject();
       },
       "{ \"a\": 1, \"b\": 2 }\n"},
      {[](JsonWriter& w) {
         w.BeginArray();
         w.BeginArray(true);
         w.Bool(true);
         w.Bool(false);
         w.Null();
         w.EndArray();
         w.BeginObject(true);
         w.EndObject();
         // The closing character can be passed directly; the result is the same as EndArray.
         w.EndContainer(']');
       },
       "[\n  [true, false, null],\n  {}\n]\n"},
      // Closing with nothing open writes nothing.
      {[](JsonWriter& w) {
         w.EndObject();
         w.EndArray();
       },
       ""},
      // Separator alone, for a number text of the caller's own.
      {[](JsonWriter& w) {
         w.BeginArray(true);
         w.Separator();
         w.out += "1.50";
         w.Separator();
         w.out += "2";
         w.EndArray();
       },
       "[1.50, 2]\n"},
      {[](JsonWriter& w) {
         w.BeginObject();
         w.Key("n");
         // Right after a key no comma is due, so this adds none and the number follows the colon.
         w.Separator();
         w.out += "3";
         w.EndObject();
       },
       "{\n  \"n\": 3\n}\n"},
  };
  for (const Case& c : cases) {
    JsonWriter w;
    c.build(w);
    EXPECT_EQ(w.out, c.text);
  }
}

TEST(JsonWriter, EscapesOnlyWhatJsonNeeds) {
  std::string out;
  data::EscapeJsonString(out, "\t\"\\\x01");
  EXPECT_EQ(out, "\"\\t\\\"\\\\\\u0001\"");
  out.clear();
  data::EscapeJsonString(out, "a/b\x7F\xC3\xA9\x1F\b\f\n\r");
  EXPECT_EQ(out, "\"a/b\x7F\xC3\xA9\\u001F\\b\\f\\n\\r\"");
  out.clear();
  // The explicit length keeps the leading NUL; converting the bare literal would stop there and
  // give an empty string.
  data::EscapeJsonString(out, std::string("\0x", 2));
  EXPECT_EQ(out, "\"\\u0000x\"");
}

struct FloatCase {
  float value;
  const char* text;
};

TEST(JsonWriter, FloatsInShortestForm) {
  // The shorter notation wins: 1e-04 has five characters against six for 0.0001, while 0.00123
  // beats 1.23e-03. Infinities and NaN have no JSON form and become 0; negative zero keeps its
  // sign.
  const FloatCase cases[] = {
      {1.0f, "1"},
      {0.5f, "0.5"},
      {100.0f, "100"},
      {1e20f, "1e+20"},
      {0.0001f, "1e-04"},
      {0.00123f, "0.00123"},
      {0.1f, "0.1"},
      {16777216.0f, "16777216"},
      {1e-5f, "1e-05"},
      {-0.0f, "-0"},
      {-2.75f, "-2.75"},
      {std::numeric_limits<float>::infinity(), "0"},
      {-std::numeric_limits<float>::infinity(), "0"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {3.4028235e38f, "3.4028235e+38"},
  };
  for (const FloatCase& c : cases) {
    JsonWriter w;
    w.Float(c.value);
    EXPECT_EQ(w.out, c.text) << c.value;
  }
}

TEST(JsonWriter, IntegersInFull) {
  // A detour through double would round the maximum up to 9223372036854775808.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},
      {-1, "-1"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
  };
  for (const auto& [value, text] : cases) {
    JsonWriter w;
    w.Int(value);
    EXPECT_EQ(w.out, text);
  }
}

TEST(JsonWriter, ShortestFormsReadBack) {
  // Random bit patterns cover subnormals, huge and tiny magnitudes alike.
  std::mt19937_64 rng(12345);
  // The fixed seed makes a failing iteration repeatable.
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, 8);
    float f;
    const uint32_t fbits = static_cast<uint32_t>(bits >> 32);
    std::memcpy(&f, &fbits, 4);

    std::string text;
    data::AppendJsonDouble(text, d);
    JsonValue v;
    JsonError e;
    ASSERT_TRUE(ParseJson(text, v, e)) << text << ": " << e.message;
    if (std::isfinite(d)) {
      // Comparing bytes also catches a lost sign on zero, which == would accept.
      EXPECT_EQ(std::memcmp(&v.number, &d, 8), 0) << text;
    } else {
      // An exponent of all ones, about one draw in 2048, is an infinity or NaN.
      EXPECT_EQ(text, "0");
    }

    text.clear();
    data::AppendJsonFloat(text, f);
    ASSERT_TRUE(ParseJson(text, v, e)) << text << ": " << e.message;
    if (std::isfinite(f)) {
      // The digits are only enough for a float: 0.1f is written as 0.1, which parses to a
      // different double, and the bits agree again after narrowing.
      const float back = static_cast<float>(v.number);
      EXPECT_EQ(std::memcmp(&back, &f, 4), 0) << text;
    }
  }
}

TEST(JsonWriter, TreeWrittenExpandedWithDuplicates) {
  JsonValue v;
  JsonError e;
  ASSERT_TRUE(ParseJson(R"({"a":1,"a":[2.5,"x",null,true,{}],"b":{"c":[]}})", v, e));
  // Both members named a survive parsing in their order, and empty containers stay on one line
  // even in the expanded layout.
  EXPECT_EQ(data::WriteJson(v),
            "{\n"
            "  \"a\": 1,\n"
            "  \"a\": [\n"
            "    2.5,\n"
            "    \"x\",\n"
            "    null,\n"
            "    true,\n"
            "    {}\n"
            "  ],\n"
            "  \"b\": {\n"
            "    \"c\": []\n"
            "  }\n"
            "}\n");
  // Built by hand because JSON has no literal for infinity.
  JsonValue inf;
  inf.kind = data::JsonKind::Number;
  inf.number = std::numeric_limits<double>::infinity();
  EXPECT_EQ(data::WriteJson(inf), "0");
}

}  // namespace
