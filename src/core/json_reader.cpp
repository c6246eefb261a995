// The strict JSON reader: one forward pass, recursive descent, stopping at
// the first fault with a Spanish message and its position.

#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "core/json.h"

namespace data {

// ParseJson puts a Reader over the caller's bytes, and Value picks a routine from the next byte;
// Array and Object call Value again one level deeper. They all share the cursor `pos`, and a false
// result goes straight up the calls, so what Fail wrote is what the caller gets. Children wait in
// scratch lists and move into their node when its bracket closes. The lookups here work on the
// finished tree: Find scans the keys in text order and compares length before bytes, and the typed
// getters rest on it.
const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind != JsonKind::Object) return nullptr;
  const std::size_t n = keys.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& k = keys[i];
    if (k.size() == key.size() && std::memcmp(k.data(), key.data(), key.size()) == 0) {
      return &items[i];
    }
  }
  return nullptr;
}

// A missing key and a value of another kind both give the fallback, so callers who must tell them
// apart use Find. The fallback's characters have to outlive the result too, since that same view
// is handed back.
std::string_view JsonValue::GetString(std::string_view key, std::string_view fallback) const {
  const JsonValue* v = Find(key);
  return v && v->kind == JsonKind::String ? std::string_view(v->text) : fallback;
}

// Nothing is converted: a member written as "5" in quotes is a String and gives the fallback.
double JsonValue::GetNumber(std::string_view key, double fallback) const {
  const JsonValue* v = Find(key);
  return v && v->kind == JsonKind::Number ? v->number : fallback;
}

bool JsonValue::GetBool(std::string_view key, bool fallback) const {
  const JsonValue* v = Find(key);
  return v && v->kind == JsonKind::Bool ? v->boolean : fallback;
}

namespace {

// Every message the reader can give; kept together so the texts stay exact.
constexpr const char* kEndOfText = "fin de archivo inesperado";
constexpr const char* kTooDeep = "anidamiento demasiado profundo";
constexpr const char* kBadValue = "valor no reconocido";
// For a t, f or n whose word does not follow: `nul` gives this text, while `x`, which starts no
// value at all, gives kBadValue.
constexpr const char* kBadLiteral = "literal no reconocido";
constexpr const char* kBadNumber = "número mal formado";
constexpr const char* kNoDecimals = "faltan decimales tras el punto";
constexpr const char* kBadExponent = "exponente mal formado";
constexpr const char* kOutOfRange = "número fuera de rango";
constexpr const char* kUnclosedString = "cadena sin cerrar";
constexpr const char* kControlInString = "carácter de control dentro de una cadena";
constexpr const char* kIncompleteEscape = "escape incompleto";
constexpr const char* kUnknownEscape = "secuencia de escape desconocida";
constexpr const char* kShortUnicode = "escape \\u incompleto";
constexpr const char* kBadUnicodeDigit = "escape \\u con dígito no hexadecimal";
constexpr const char* kExpectedKey = "se esperaba el nombre de una clave entre comillas";
constexpr const char* kExpectedColon = "se esperaba ':' tras la clave";
constexpr const char* kExpectedObjectEnd = "se esperaba ',' o '}' en el objeto";
constexpr const char* kExpectedArrayEnd = "se esperaba ',' o ']' en el array";
constexpr const char* kTrailing = "contenido sobrante tras el valor raíz";

// Byte classes: whitespace, and bytes a string copies as they are (neither
// quote, backslash nor control byte).
struct ByteTables {
  bool space[256] = {};
  bool plain[256] = {};
  constexpr ByteTables() {
    space[0x20] = space[0x09] = space[0x0A] = space[0x0D] = true;
    // Starting at 0x20 leaves the control bytes false, so a run in String stops at them. Bytes
    // from 0x80 up count as plain, which lets UTF-8 sequences through whole.
    for (int c = 0x20; c < 256; ++c) plain[c] = c != '"' && c != '\\';
  }
};
constexpr ByteTables kBytes;

// 10^0 .. 10^22 are exact doubles: the fast path multiplies or divides by them.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The state of one parse. It borrows the text and the error record, so both must outlive it. A
// routine is entered with `pos` on the first byte of its item and, on success, leaves it just past
// the last one; Hex4 is the exception and does not move it.
struct Reader {
  const unsigned char* s;
  std::size_t n;
  std::size_t pos;
  JsonError& error;
  // One scratch list of members per depth; index 0 is the root container.
  std::vector<JsonValue> scratchItems[kJsonMaxDepth + 1];
  // A parent's list is still open while its children are read, hence one list per depth. Indices
  // run from 0 to kJsonMaxDepth; Value refuses anything deeper before Array or Object could index
  // past the end.
  std::vector<std::string> scratchKeys[kJsonMaxDepth + 1];

  bool Fail(const char* message, std::size_t at) {
    uint32_t line = 1;
    uint32_t column = 1;
    for (std::size_t i = 0; i < at && i < n; ++i) {
      if (s[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error.line = line;
    error.column = column;
    error.message = message;
    return false;
  }

  // May stop at the end of the text, so callers must test `pos` against `n` before they read a
  // byte.
  void SkipSpace() {
    while (pos < n && kBytes.space[s[pos]]) ++pos;
  }

  bool Value(JsonValue& v, int depth);
  bool Array(JsonValue& v, int depth);
  void Settle(JsonValue& v, int depth);
  bool Object(JsonValue& v, int depth);
  bool String(std::string& out);
  bool Unicode(std::string& out);
  bool Hex4(std::size_t at, unsigned& unit);
  bool Number(JsonValue& v);
  bool Literal(const char* word, std::size_t len);
};

// The depth test covers plain values as well as containers: a number inside 64 nested arrays is at
// depth 64 and passes, inside 65 it is at depth 65 and fails. This also bounds the recursion.
bool Reader::Value(JsonValue& v, int depth) {
  if (depth > kJsonMaxDepth) return Fail(kTooDeep, pos);
  if (pos >= n) return Fail(kEndOfText, pos);
  switch (s[pos]) {
    case '"':
      v.kind = JsonKind::String;
      return String(v.text);
    case '[':
      return Array(v, depth);
    case '{':
      return Object(v, depth);
    case 't':
      if (!Literal("true", 4)) return false;
      v.kind = JsonKind::Bool;
      v.boolean = true;
      return true;
    case 'f':
      if (!Literal("false", 5)) return false;
      v.kind = JsonKind::Bool;
      v.boolean = false;
      return true;
    case 'n':
      if (!Literal("null", 4)) return false;
      v.kind = JsonKind::Null;
      return true;
    // A leading '+' or '.' is not among these cases and ends as kBadValue.
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return Number(v);
    default:
      return Fail(kBadValue, pos);
  }
}

// The byte after the word is not looked at: in `truex` the word matches and the caller then
// refuses the `x`. `n - pos` cannot wrap, because Value has already checked that a byte is left.
bool Reader::Literal(const char* word, std::size_t len) {
  if (n - pos < len || std::memcmp(s + pos, word, len) != 0) return Fail(kBadLiteral, pos);
  pos += len;
  return true;
}

// Members are gathered in a scratch list kept per depth and moved into the
// node at its close, so each node allocates its lists once at their final
// size instead of growing them step by step. After a failure the parse ends
// and the reader with its scratch lists goes away; the partial tree is the
// caller's to discard.
void Reader::Settle(JsonValue& v, int depth) {
  std::vector<JsonValue>& items = scratchItems[depth];
  v.items.reserve(items.size());
  for (JsonValue& item : items) v.items.push_back(std::move(item));
  // Without this the next container at the same depth would inherit old members: in [[1],[2]] both
  // inner arrays use list 1. Clearing keeps the capacity for that next use.
  items.clear();
  // The kind must be set before Settle is called, as it decides whether the keys move too. Each
  // key was added just ahead of its item, so both lists have the same length here.
  if (v.kind == JsonKind::Object) {
    std::vector<std::string>& keys = scratchKeys[depth];
    v.keys.reserve(keys.size());
    for (std::string& key : keys) v.keys.push_back(std::move(key));
    keys.clear();
  }
}

bool Reader::Array(JsonValue& v, int depth) {
  ++pos;
  v.kind = JsonKind::Array;
  SkipSpace();
  // The empty array is settled before the loop, which insists on a value. That is why `[1,]`
  // fails: after the comma the bracket reaches Value, which does not know it.
  if (pos < n && s[pos] == ']') {
    ++pos;
    return true;
  }
  std::vector<JsonValue>& items = scratchItems[depth];
  for (;;) {
    SkipSpace();
    items.emplace_back();
    // The nested call appends only to lists of greater depth, so this one does not grow meanwhile
    // and the reference to its last element stays valid.
    if (!Value(items.back(), depth + 1)) return false;
    SkipSpace();
    // Text that ends after an item is reported as a missing ',' or ']'; text that ends right after
    // the '[' or a comma is reported by Value as an unexpected end.
    if (pos >= n) return Fail(kExpectedArrayEnd, pos);
    const unsigned char c = s[pos];
    if (c == ',') {
      ++pos;
      continue;
    }
    if (c == ']') {
      ++pos;
      Settle(v, depth);
      return true;
    }
    return Fail(kExpectedArrayEnd, pos);
  }
}

bool Reader::Object(JsonValue& v, int depth) {
  ++pos;
  v.kind = JsonKind::Object;
  SkipSpace();
  if (pos < n && s[pos] == '}') {
    ++pos;
    return true;
  }
  std::vector<JsonValue>& items = scratchItems[depth];
  std::vector<std::string>& keys = scratchKeys[depth];
  for (;;) {
    SkipSpace();
    // This also refuses a trailing comma: in `{"a":1,}` the '}' stands where a quoted key must be.
    if (pos >= n || s[pos] != '"') return Fail(kExpectedKey, pos);
    keys.emplace_back();
    if (!String(keys.back())) return false;
    SkipSpace();
    if (pos >= n || s[pos] != ':') return Fail(kExpectedColon, pos);
    ++pos;
    SkipSpace();
    items.emplace_back();
    if (!Value(items.back(), depth + 1)) return false;
    SkipSpace();
    if (pos >= n) return Fail(kExpectedObjectEnd, pos);
    const unsigned char c = s[pos];
    if (c == ',') {
      ++pos;
      continue;
    }
    if (c == '}') {
      ++pos;
      Settle(v, depth);
      return true;
    }
    return Fail(kExpectedObjectEnd, pos);
  }
}

// The caller has already seen the opening quote. `out` receives the decoded text, and may hold
// part of it after a failure.
bool Reader::String(std::string& out) {
  ++pos;  // the opening quote
  out.clear();
  for (;;) {
    // Copy the longest run of ordinary bytes in one go.
    std::size_t run = pos;
    while (run < n && kBytes.plain[s[run]]) ++run;
    if (run > pos) {
      out.append(reinterpret_cast<const char*>(s + pos), run - pos);
      pos = run;
    }
    // Points at the end of the text, not at the quote that was left open.
    if (pos >= n) return Fail(kUnclosedString, n);
    const unsigned char c = s[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    // The run stopped at a quote, a control byte or a backslash, so after these two tests only the
    // backslash is left. A raw line feed or tab inside a string fails here.
    if (c < 0x20) return Fail(kControlInString, pos);
    // A backslash.
    ++pos;
    if (pos >= n) return Fail(kIncompleteEscape, n);
    // `pos` moves past the escape letter, so Unicode starts on the first hex digit and the
    // unknown-escape error steps back by one to point at the letter.
    const unsigned char e = s[pos++];
    switch (e) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '/':
        out.push_back('/');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u':
        if (!Unicode(out)) return false;
        break;
      default:
        return Fail(kUnknownEscape, pos - 1);
    }
  }
}

// Reads four hex digits at `at` and leaves `pos` alone; the caller advances by 4. `unit` is
// written only on success. For 00E9 the value grows 0, 0, 0xE, 0xE9. Errors point at the first
// digit, whichever one is bad.
bool Reader::Hex4(std::size_t at, unsigned& unit) {
  if (n - at < 4) return Fail(kShortUnicode, at);
  unsigned u = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const unsigned char c = s[at + i];
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return Fail(kBadUnicodeDigit, at);
    }
    u = u << 4 | d;
  }
  unit = u;
  return true;
}

// Example: 0xE9 takes the two-byte branch and gives C3 A9. The last branch has no upper test
// because a surrogate pair yields at most 0x10FFFF.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// A lone half of a surrogate pair cannot be written as UTF-8: it becomes the
// replacement character rather than failing the whole file.
constexpr unsigned kReplacement = 0xFFFD;

bool Reader::Unicode(std::string& out) {
  unsigned u;
  if (!Hex4(pos, u)) return false;
  pos += 4;
  if (u >= 0xDC00 && u <= 0xDFFF) {
    AppendUtf8(out, kReplacement);
    return true;
  }
  if (u >= 0xD800 && u <= 0xDBFF) {
    // The bytes after the lone half are not consumed; String goes on with them as usual.
    if (n - pos < 2 || s[pos] != '\\' || s[pos + 1] != 'u') {
      AppendUtf8(out, kReplacement);
      return true;
    }
    pos += 2;
    unsigned low;
    if (!Hex4(pos, low)) return false;
    pos += 4;
    if (low >= 0xDC00 && low <= 0xDFFF) {
      // Each half carries ten bits. D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
    } else {
      AppendUtf8(out, kReplacement);
    }
    return true;
  }
  // An escaped zero also comes this way and is stored as a zero byte, so decoded text must be
  // handled by its length and not as a C string.
  AppendUtf8(out, u);
  return true;
}

inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Checks the JSON grammar while gathering mantissa and decimal exponent, then takes a fast exact
// route or hands the whole span to from_chars. 12.50 becomes mantissa 1250 with exponent -2, and
// 1250 / 100 gives 12.5.
bool Reader::Number(JsonValue& v) {
  const std::size_t start = pos;
  bool negative = false;
  if (s[pos] == '-') {
    negative = true;
    ++pos;
    if (pos >= n) return Fail(kBadNumber, pos);
  }
  // Digits are gathered into a 64-bit mantissa as long as they fit exactly
  // (19 digits); longer spans go to the general converter.
  uint64_t mantissa = 0;
  int digits = 0;  // significant digits gathered, leading zeros excluded
  int exp10 = 0;
  // Nothing more is read after a leading zero, so `012` yields 0 and leaves `12` for the caller to
  // refuse.
  if (s[pos] == '0') {
    ++pos;
  } else if (s[pos] >= '1' && s[pos] <= '9') {
    while (pos < n && IsDigit(s[pos])) {
      // Nineteen nines still fit in 64 unsigned bits; a twentieth digit might not.
      if (digits < 19) {
        mantissa = mantissa * 10 + (s[pos] - '0');
        ++digits;
      } else {
        ++digits;
        ++exp10;
      }
      ++pos;
    }
  } else {
    return Fail(kBadNumber, pos);
  }
  if (pos < n && s[pos] == '.') {
    ++pos;
    if (pos >= n || !IsDigit(s[pos])) return Fail(kNoDecimals, pos);
    // In 0.0015 the two zeros bring the exponent to -2 without counting as digits, then 1 and 5
    // make mantissa 15 and exponent -4.
    while (pos < n && IsDigit(s[pos])) {
      const unsigned d = s[pos] - '0';
      if (digits == 0 && d == 0) {
        --exp10;  // leading zeros of 0.000x only move the point
      } else if (digits < 19) {
        mantissa = mantissa * 10 + d;
        ++digits;
        --exp10;
      } else {
        // The digit is dropped from the mantissa without harm: with more than 19 digits the value
        // comes from from_chars, which reads the original span.
        ++digits;
      }
      ++pos;
    }
  }
  if (pos < n && (s[pos] == 'e' || s[pos] == 'E')) {
    ++pos;
    bool expNegative = false;
    if (pos < n && (s[pos] == '+' || s[pos] == '-')) {
      expNegative = s[pos] == '-';
      ++pos;
    }
    if (pos >= n || !IsDigit(s[pos])) return Fail(kBadExponent, pos);
    int e = 0;
    while (pos < n && IsDigit(s[pos])) {
      // Growth stops once `e` reaches 100000, so it stays below a million and cannot overflow,
      // while the remaining digits are still consumed.
      if (e < 100000) e = e * 10 + (s[pos] - '0');
      ++pos;
    }
    exp10 += expNegative ? -e : e;
  }

  // Exact mantissa and a power of ten that is itself exact: one correctly
  // rounded multiplication or division gives the correctly rounded result.
  if (digits <= 15) {
    // Fifteen digits stay below 2^53, so this conversion is exact.
    double value = static_cast<double>(mantissa);
    // A zero mantissa ends here whatever its exponent, so 0e999 is 0 and does not reach the range
    // check. `-0` keeps its sign as negative zero.
    if (exp10 == 0 || mantissa == 0) {
      v.kind = JsonKind::Number;
      v.number = negative ? -value : value;
      return true;
    }
    if (exp10 > 0 && exp10 <= 22) {
      value *= kExactPowers[exp10];
      v.kind = JsonKind::Number;
      v.number = negative ? -value : value;
      return true;
    }
    if (exp10 < 0 && exp10 >= -22) {
      // Dividing by 10 rounds once, whereas multiplying by 0.1, itself inexact, would round twice:
      // 3 / 10 gives the double nearest 0.3, 3 * 0.1 does not.
      value /= kExactPowers[-exp10];
      v.kind = JsonKind::Number;
      v.number = negative ? -value : value;
      return true;
    }
  }

  double value = 0.0;
  const char* first = reinterpret_cast<const char*>(s + start);
  const char* last = reinterpret_cast<const char*>(s + pos);
  // The span begins at the minus sign, so the result is already signed and `negative` is not
  // applied again.
  const std::from_chars_result r = std::from_chars(first, last, value);
  if (r.ec != std::errc() || r.ptr != last) {
    // Overflow to infinity or a non-zero span that underflows to zero.
    pos = start;
    return Fail(kOutOfRange, start);
  }
  v.kind = JsonKind::Number;
  v.number = value;
  return true;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The shortest-form ranges of each lead byte: the second byte's limits
    // rule out overlong forms, surrogates and values past U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    std::size_t len;
    // C0 and C1 are left out because they could only start overlong forms. Stray continuation
    // bytes and leads from F5 up fall through to the refusal as well.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      // E0 9F BF would spell U+07FF, which fits in two bytes; ED A0 80, barred by the next line,
      // would be the surrogate U+D800.
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Must come before the reads below, which would otherwise run past a sequence cut off at the
    // end.
    if (n - i < len) return false;
    if (s[i + 1] < low || s[i + 1] > high) return false;
    for (std::size_t k = 2; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

bool ParseJson(std::string_view text, JsonValue& out, JsonError& error) {
  // Clears the old tree before reading, so `text` must not be a view into a string held by `out`.
  out = JsonValue();
  error.line = 0;
  error.column = 0;
  error.message.clear();
  Reader r{reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0, error, {}, {}};
  // The mark is accepted only at the very start; anywhere else outside a string its bytes are
  // refused.
  if (r.n >= 3 && r.s[0] == 0xEF && r.s[1] == 0xBB && r.s[2] == 0xBF) r.pos = 3;
  r.SkipSpace();
  if (!r.Value(out, 0)) return false;
  r.SkipSpace();
  // Only one root value is allowed: `1 2` fails at column 3.
  if (r.pos != r.n) return r.Fail(kTrailing, r.pos);
  return true;
}

}  // namespace data
