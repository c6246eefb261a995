#pragma once

// The JSON value tree, its strict reader and the streaming writer that makes
// every JSON file the game saves. Everything is UTF-8 bytes as read; numbers
// are doubles. Parse errors are Spanish texts with a 1-based line and a byte
// column, ready to be put on a problem list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {

enum class JsonKind : uint8_t {
  Null = 0,
  Bool = 1,
  Number = 2,
  String = 3,
  Array = 4,
  Object = 5,
};

// A plain value that owns its children. Only the field of its kind means
// anything. Objects keep their members in the order of the text, duplicate
// names included; `keys[i]` names `items[i]`.
struct JsonValue {
  JsonKind kind = JsonKind::Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<JsonValue> items;
  std::vector<std::string> keys;

  bool IsNull() const { return kind == JsonKind::Null; }
  bool IsBool() const { return kind == JsonKind::Bool; }
  bool IsNumber() const { return kind == JsonKind::Number; }
  bool IsString() const { return kind == JsonKind::String; }
  bool IsArray() const { return kind == JsonKind::Array; }
  bool IsObject() const { return kind == JsonKind::Object; }

  // The first member named `key`, or null when this is not an object or has
  // no such member.
  const JsonValue* Find(std::string_view key) const;
  // The member's value when it is of the asked kind, the fallback otherwise.
  // The returned view points into the tree.
  std::string_view GetString(std::string_view key, std::string_view fallback) const;
  double GetNumber(std::string_view key, double fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
};

// Where and why a parse stopped. Line 0 and column 0 with an empty message
// mean no parse error.
struct JsonError {
  uint32_t line = 0;
  uint32_t column = 0;
  std::string message;
};

// Deepest nesting the reader accepts: the root is depth 0.
inline constexpr int kJsonMaxDepth = 64;

// Reads one JSON document (optionally after a UTF-8 byte order mark and
// surrounded by whitespace) into `out`. On failure returns false and fills
// `error`; `out` then holds a partial tree to be thrown away.
bool ParseJson(std::string_view text, JsonValue& out, JsonError& error);

// Strings are kept as the file's bytes, unchecked. A text that becomes part
// of a file name must pass this first: it refuses overlong forms (C0 AF would
// decode to '/'), surrogates, code points past U+10FFFF and broken sequences.
bool IsWellFormedUtf8(std::string_view text);

// Appends `text` quoted and escaped the way the writer writes strings.
void EscapeJsonString(std::string& out, std::string_view text);

// Shortest text that reads back to the same value; non-finite values give
// "0". Floats and doubles each at their own precision.
void AppendJsonFloat(std::string& out, float value);
void AppendJsonDouble(std::string& out, double value);

// Streaming pretty-printer: two spaces per level, compact containers keep
// their items on one line, every file ends with the root's closing bracket
// and one line feed. The caller keeps the sequence well formed.
struct JsonWriter {
  struct Frame {
    uint8_t isObject = 0;
    uint8_t compact = 0;
    uint8_t empty = 1;
  };

  std::string out;
  std::vector<Frame> frames;
  bool afterKey = false;

  void BeginObject(bool compact = false);
  void BeginArray(bool compact = false);
  void EndObject() { EndContainer('}'); }
  void EndArray() { EndContainer(']'); }
  void EndContainer(char closing);
  void Key(std::string_view name);
  void String(std::string_view text);
  void Int(int64_t value);
  // Counters kept as unsigned 64-bit values may pass the signed range.
  void Uint(uint64_t value);
  void Float(float value);
  void Double(double value);
  void Bool(bool value);
  void Null();
  // What goes before an item: nothing after a key, otherwise the comma and
  // the line break or space of the open container. For callers that append
  // a number text of their own to `out`.
  void Separator();
  // Whole value tree, always in the expanded layout.
  void Value(const JsonValue& value);
};

// Convenience: the value tree written by a fresh writer.
std::string WriteJson(const JsonValue& value);

}  // namespace data
