// The one writer of the game's JSON files. Saved files are compared byte for
// byte, so the layout here is fixed: two spaces per level, ", " inside
// compact containers, ": " after a key, one line feed after the root.

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "core/json.h"

namespace data {

namespace {

// Bytes that a string copies unchanged: everything but the quote, the
// backslash and the control bytes.
struct PlainTable {
  // Bytes from 0x80 up count as plain too, so UTF-8 text passes through unchanged and is not
  // checked here.
  bool plain[256] = {};
  constexpr PlainTable() {
    for (int c = 0x20; c < 256; ++c) plain[c] = c != '"' && c != '\\';
  }
};
constexpr PlainTable kPlain;

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

// Appends text in quotes, alternating between runs of plain bytes copied in one append and single
// bytes that need an escape. For a"b it copies a, writes the escaped quote, then copies b. Empty
// text gives just the two quotes.
void EscapeJsonString(std::string& out, std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  out.push_back('"');
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = i;
    while (run < n && kPlain.plain[s[run]]) ++run;
    // A run stops at the end or at a byte that needs escaping, so once the end is ruled out the
    // byte at i belongs to the switch below.
    if (run > i) {
      out.append(text.data() + i, run - i);
      i = run;
      if (i >= n) break;
    }
    const unsigned char c = s[i++];
    switch (c) {
      case '"':
        out.append("\\\"", 2);
        break;
      case '\\':
        out.append("\\\\", 2);
        break;
      case '\b':
        out.append("\\b", 2);
        break;
      case '\t':
        out.append("\\t", 2);
        break;
      case '\n':
        out.append("\\n", 2);
        break;
      case '\f':
        out.append("\\f", 2);
        break;
      case '\r':
        out.append("\\r", 2);
        break;
      // Only control bytes without a short form get here. They are below 0x20, which is why the
      // first two hex digits can be fixed zeros.
      default: {
        const char esc[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 15]};
        out.append(esc, 6);
      }
    }
  }
  out.push_back('"');
}

// Writes the shortest text that reads back as the same float. JSON has no NaN or infinity, so
// those become 0.
void AppendJsonFloat(std::string& out, float value) {
  // An unordered comparison catches NaN; the magnitude test the infinities.
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
    out.push_back('0');
    return;
  }
  char buf[48];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// Same rules as for floats, at double precision. The shortest form of a double needs at most 24
// characters, well within the buffer.
void AppendJsonDouble(std::string& out, double value) {
  if (!(std::fabs(value) <= std::numeric_limits<double>::max())) {
    out.push_back('0');
    return;
  }
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// Writes whatever must stand between the previous output and the next key or value, so each of
// those calls it first. A compact array comes out as [1, 2] and a compact object as { "a": 1 };
// other containers put every item on its own line.
void JsonWriter::Separator() {
  // The key has already placed the comma and the indent, so its value follows directly. The flag
  // is used up here, which lets the next key get a separator again.
  if (afterKey) {
    afterKey = false;
    return;
  }
  if (frames.empty()) return;
  Frame& top = frames.back();
  if (!top.empty) out.push_back(',');
  if (top.compact) {
    // A later item gets a space after its comma. A first item gets one only in an object, where it
    // stands after the opening brace.
    if (!top.empty || top.isObject) out.push_back(' ');
  } else {
    out.push_back('\n');
    // The open container is itself counted in frames, so items of the root are indented by two
    // spaces.
    out.append(2 * frames.size(), ' ');
  }
  top.empty = 0;
}

// The separator belongs to the parent, so it must be written before the new frame is pushed;
// afterwards it would take the indent and empty flag of the new container.
void JsonWriter::BeginObject(bool compact) {
  Separator();
  out.push_back('{');
  frames.push_back(Frame{1, static_cast<uint8_t>(compact), 1});
}

void JsonWriter::BeginArray(bool compact) {
  Separator();
  out.push_back('[');
  frames.push_back(Frame{0, static_cast<uint8_t>(compact), 1});
}

// The frame is popped before the indent is computed, which lines the closing bracket up with the
// line that opened the container. An empty container closes at once, as {} or []. A call with
// nothing open is ignored.
void JsonWriter::EndContainer(char closing) {
  if (frames.empty()) return;
  const Frame top = frames.back();
  frames.pop_back();
  if (!top.empty) {
    if (!top.compact) {
      out.push_back('\n');
      out.append(2 * frames.size(), ' ');
    } else if (top.isObject) {
      out.push_back(' ');
    }
  }
  out.push_back(closing);
  if (frames.empty()) out.push_back('\n');
}

// Must be followed by exactly one value, because afterKey silences the next separator whatever it
// is for.
void JsonWriter::Key(std::string_view name) {
  Separator();
  EscapeJsonString(out, name);
  out.append(": ", 2);
  afterKey = true;
}

void JsonWriter::String(std::string_view text) {
  Separator();
  EscapeJsonString(out, text);
}

// The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
// of room.
void JsonWriter::Int(int64_t value) {
  Separator();
  char buf[24];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void JsonWriter::Uint(uint64_t value) {
  Separator();
  char buf[24];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// Kept apart from Double because widening changes the text: 0.1f is written as 0.1, but as a
// double it would become 0.10000000149011612.
void JsonWriter::Float(float value) {
  Separator();
  AppendJsonFloat(out, value);
}

void JsonWriter::Double(double value) {
  Separator();
  AppendJsonDouble(out, value);
}

void JsonWriter::Bool(bool value) {
  Separator();
  if (value) {
    out.append("true", 4);
  } else {
    out.append("false", 5);
  }
}

void JsonWriter::Null() {
  Separator();
  out.append("null", 4);
}

namespace {

// A close upper guess of the text a tree becomes, so that writing a whole
// tree grows the output once instead of copying it over and over.
std::size_t EstimateTreeText(const JsonValue& v, std::size_t depth) {
  const std::size_t line = 2 * depth + 3;  // line feed, indent, comma
  switch (v.kind) {
    case JsonKind::Null:
    case JsonKind::Bool:
      return line + 5;
    case JsonKind::Number:
      // The longest shortest-form double, such as -2.2250738585072014e-308, has 24 characters.
      return line + 24;
    case JsonKind::String:
      // Allows one extra byte in eight for escapes, plus the two quotes. Text with many escapes
      // can exceed this, which merely costs another growth of the string.
      return line + v.text.size() + v.text.size() / 8 + 2;
    case JsonKind::Array:
    case JsonKind::Object: {
      std::size_t n = line + 2;
      for (const JsonValue& item : v.items) n += EstimateTreeText(item, depth + 1);
      // Four more bytes per key: two quotes, the colon and the space.
      for (const std::string& key : v.keys) n += key.size() + 4;
      return n;
    }
  }
  return line;
}

}  // namespace

// Writes a tree by recursion, one call level per level of nesting. It can also be called inside a
// container the caller has opened, or right after Key.
void JsonWriter::Value(const JsonValue& value) {
  // Nested calls find a frame open and skip this, so a tree written at the root is measured once
  // and not again at every level.
  if (frames.empty()) out.reserve(out.size() + EstimateTreeText(value, 0));
  switch (value.kind) {
    case JsonKind::Null:
      Null();
      break;
    case JsonKind::Bool:
      Bool(value.boolean);
      break;
    case JsonKind::Number:
      Double(value.number);
      break;
    case JsonKind::String:
      String(value.text);
      break;
    case JsonKind::Array:
      BeginArray(false);
      for (const JsonValue& item : value.items) Value(item);
      EndArray();
      break;
    case JsonKind::Object:
      BeginObject(false);
      // A hand-built tree may hold fewer names than values; write only pairs.
      for (std::size_t i = 0; i < value.items.size() && i < value.keys.size(); ++i) {
        Key(value.keys[i]);
        Value(value.items[i]);
      }
      EndObject();
      break;
  }
}

std::string WriteJson(const JsonValue& value) {
  JsonWriter w;
  w.Value(value);
  // The text is a member of a local, which a plain return would copy; the move hands over its
  // buffer.
  return std::move(w.out);
}

}  // namespace data
