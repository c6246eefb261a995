// Range-checked reading of JSON members and the shape of their messages.

#include "core/problems.h"

#include "core/files.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace data {

namespace {

// Kind words of the messages: real numbers and whole numbers.
constexpr std::string_view kNumberWord = "número";
constexpr std::string_view kWholeWord = "entero";

// Builds the one message shape shared by the numeric readers, with bounds printed by
// FormatJsonNumber: "a.json: 'x' debe ser un entero entre 0 y 10".
void AddRangeProblem(ProblemList& problems, std::string_view context, std::string_view key, std::string_view kindWord,
                     double lower, double upper) {
  std::string m;
  m.reserve(context.size() + key.size() + 48);
  m.append(context);
  m.append(": '");
  m.append(key);
  m.append("' debe ser un ");
  m.append(kindWord);
  m.append(" entre ");
  m.append(FormatJsonNumber(lower));
  m.append(" y ");
  m.append(FormatJsonNumber(upper));
  problems.push_back(std::move(m));
}

// The member's number when it is one and lies in [lower, upper] (and is
// whole when asked); null after a message otherwise, or when absent.
const double* Accepted(const JsonValue* object, std::string_view key, std::string_view context, ProblemList& problems,
                       double lower, double upper, bool whole) {
  bool present = false;
  const double* v = NumberMemberInRange(object, key, lower, upper, whole, present);
  // A null result alone is not a fault; only a member that exists and was refused earns a message.
  if (v == nullptr && present) AddRangeProblem(problems, context, key, whole ? kWholeWord : kNumberWord, lower, upper);
  return v;
}

}  // namespace

const double* NumberMemberInRange(const JsonValue* object, std::string_view key, double lower, double upper, bool whole,
                                  bool& present) {
  // Cleared before any return, so the caller can rely on it even for a null object. It is set
  // again as soon as the member is found, before its value is judged.
  present = false;
  if (object == nullptr) return nullptr;
  const JsonValue* v = object->Find(key);
  if (v == nullptr) return nullptr;
  present = true;
  // The kind is checked before the number is looked at. Both bounds are inclusive, and a NaN fails
  // the comparisons and is refused.
  if (v->kind == JsonKind::Number && lower <= v->number && v->number <= upper &&
      (!whole || v->number == std::floor(v->number))) {
    // Points into the JSON tree itself, so it is good only while that tree is alive and unchanged.
    return &v->number;
  }
  return nullptr;
}

int32_t ClampToInt32(double value) {
  // NaN is the one value unequal to itself. It would slip past both comparisons below and reach
  // the cast, which is undefined for it.
  if (!(value == value)) return 0;
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  // Both 32-bit limits are exact in a double, so the comparison can use the limit itself.
  // 2147483647.5 gives the maximum, and -2.9 falls through to the cast and gives -2.
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

uint32_t ClampToUint32(double value) {
  if (!(value > 0.0)) return 0;  // NaN too
  // The test above also turns negatives into 0, so the cast only sees values above 0 and below the
  // maximum; 0.7 truncates to 0.
  if (value >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

int64_t ClampToInt64(double value) {
  if (!(value == value)) return 0;
  // -2^63 is exact in a double; 2^63 is the first value past the top.
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  // The largest int64_t has no exact double, hence the comparison with 2^63 using >=. The next
  // double below it is 2^63 - 1024, which converts without overflow.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(value);
}

uint64_t ClampToUint64(double value) {
  if (!(value > 0.0)) return 0;
  // 2^64 is the first value that does not fit; the double just below it, 2^64 - 2048, still does.
  if (value >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(value);
}

std::string FormatJsonNumber(double value) {
  std::string out;
  // The finite test is needed because infinity equals its own floor and would otherwise be taken
  // for a whole number.
  if (std::isfinite(value) && value == std::floor(value)) {
    // Whole: every digit written out, never a point or an exponent.
    char buf[330];
    // The largest double has 309 digits, 310 characters with a sign, so the buffer holds any whole
    // value and the result's error code needs no look. No terminator is written; r.ptr marks the
    // end.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    out.assign(buf, r.ptr);
  } else {
    AppendJsonDouble(out, value);
  }
  return out;
}

void ReadDoubleInRange(const JsonValue* object, std::string_view key, double& dest, std::string_view context,
                       ProblemList& problems, double lower, double upper) {
  if (const double* v = Accepted(object, key, context, problems, lower, upper, false)) dest = *v;
}

bool StoreFloatMember(const JsonValue* object, std::string_view key, float& dest, double lower, double upper) {
  bool present = false;
  const double* v = NumberMemberInRange(object, key, lower, upper, false, present);
  // An absent member counts as success and leaves dest alone; only a refused one gives false.
  if (v == nullptr) return !present;
  // A bound past the float range would let a huge double through: keep
  // the conversion defined by saturating at the largest float.
  const double top = std::numeric_limits<float>::max();
  dest = static_cast<float>(*v > top ? top : *v < -top ? -top : *v);
  return true;
}

void ReadFloatInRange(const JsonValue* object, std::string_view key, float& dest, std::string_view context,
                      ProblemList& problems, double lower, double upper) {
  // Goes through StoreFloatMember instead of Accepted to get its saturating conversion, so the
  // message has to be added here.
  if (!StoreFloatMember(object, key, dest, lower, upper)) {
    AddRangeProblem(problems, context, key, kNumberWord, lower, upper);
  }
}

void ReadUintInRange(const JsonValue* object, std::string_view key, uint32_t& dest, std::string_view context,
                     ProblemList& problems, double lower, double upper) {
  if (const double* v = Accepted(object, key, context, problems, lower, upper, true)) {
    // A fraction such as 3.5 has already been refused, not truncated. The clamp matters only when
    // the caller's bounds are wider than the type: -1 allowed by a lower bound of -5 is stored as
    // 0.
    dest = ClampToUint32(*v);
  }
}

void ReadIntInRange(const JsonValue* object, std::string_view key, int32_t& dest, std::string_view context,
                    ProblemList& problems, double lower, double upper) {
  if (const double* v = Accepted(object, key, context, problems, lower, upper, true)) {
    dest = ClampToInt32(*v);
  }
}

bool LoadJsonObjectFile(const std::wstring& path, std::string_view name, JsonValue& out, ProblemList& problems) {
  std::string text;
  if (!game::ReadFileText(path, text)) {
    std::string m(name);
    m.append(": no se pudo leer");
    problems.push_back(std::move(m));
    return false;
  }
  JsonError error;
  // The kind is looked at only after a successful parse. Both failures share the message below,
  // told apart by whether the parser left a text of its own.
  if (ParseJson(text, out, error) && out.kind == JsonKind::Object) return true;
  // A document that parsed but is no object keeps the error's 0:0.
  std::string m(name);
  m.push_back(':');
  m.append(std::to_string(error.line));
  m.push_back(':');
  m.append(std::to_string(error.column));
  m.append(": ");
  m.append(error.message.empty() ? std::string_view("se esperaba un objeto") : std::string_view(error.message));
  problems.push_back(std::move(m));
  return false;
}

const JsonValue* ReadJsonObjectMember(const JsonValue* object, std::string_view key, std::string_view context,
                                      ProblemList& problems) {
  // Accepting null lets calls be chained: a missing section can be passed straight on to this
  // function or to the range readers, which then stay silent and keep their defaults.
  if (object == nullptr) return nullptr;
  const JsonValue* member = object->Find(key);
  if (member == nullptr) return nullptr;
  if (member->IsObject()) return member;
  problems.push_back(std::string(context) + ": '" + std::string(key) + "' debe ser un objeto");
  return nullptr;
}

}  // namespace data
