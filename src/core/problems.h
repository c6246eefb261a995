#pragma once

// The loaders' convention: a bad file or a bad value costs one Spanish
// message on the caller's problem list and the loader carries on with the
// value it already had. These are the shared tools that keep the messages
// uniform.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace data {

// One Spanish line per fault, in the order the loaders met them. Loaders
// only append.
using ProblemList = std::vector<std::string>;

// Range-checked getters. `context` is the place ("economy/prices.json" or
// "economy/prices.json: sources.discover") without the trailing ": ". A null
// object or an absent member changes nothing and says nothing; a member of
// another kind, out of [lower, upper] or (for the integer forms) not whole
// adds "<context>: '<key>' debe ser un <número|entero> entre <lower> y
// <upper>" and leaves `dest` as it was.
void ReadDoubleInRange(const JsonValue* object, std::string_view key, double& dest, std::string_view context,
                       ProblemList& problems, double lower, double upper);
void ReadFloatInRange(const JsonValue* object, std::string_view key, float& dest, std::string_view context,
                      ProblemList& problems, double lower, double upper);
void ReadUintInRange(const JsonValue* object, std::string_view key, uint32_t& dest, std::string_view context,
                     ProblemList& problems, double lower, double upper);
void ReadIntInRange(const JsonValue* object, std::string_view key, int32_t& dest, std::string_view context,
                    ProblemList& problems, double lower, double upper);

// The one range test every reader shares: the member's number when it is a
// number in [lower, upper] (and whole, when asked: floor(v) == v), else
// null. `present` tells an absent member (nothing to say) from a refused one
// (the caller words its own message).
const double* NumberMemberInRange(const JsonValue* object, std::string_view key, double lower, double upper, bool whole,
                                  bool& present);

// The same test stored into a float, saturating at the float range so a
// wide bound never makes the conversion undefined. False only for a member
// that is present and refused (the caller words the message).
bool StoreFloatMember(const JsonValue* object, std::string_view key, float& dest, double lower, double upper);

// A bound as the messages show it: whole numbers as plain integers
// ("-500", "1000000"), others in the shortest form that reads back ("0.2").
std::string FormatJsonNumber(double value);

// JSON numbers are doubles and a file may hold 1e300 where a count is due.
// These clamp in double precision first and convert after, so a huge,
// negative or NaN value never reaches an undefined conversion. Fractions
// are truncated toward zero; NaN gives 0.
int32_t ClampToInt32(double value);
uint32_t ClampToUint32(double value);
int64_t ClampToInt64(double value);
uint64_t ClampToUint64(double value);

// Reads a data file (through the language overlay, at most 1 MiB) whose
// root must be an object. On failure adds one message naming the file by
// `name` ("economy/prices.json: no se pudo leer", or
// "economy/prices.json:<line>:<column>: <parser message>") and returns false;
// the caller then keeps its defaults and does not look at `out`.
bool LoadJsonObjectFile(const std::wstring& path, std::string_view name, JsonValue& out, ProblemList& problems);

// The member `key` of `object` when it is an object. A null object or an
// absent member gives null silently; a member of another kind adds
// "<context>: '<key>' debe ser un objeto" and gives null.
const JsonValue* ReadJsonObjectMember(const JsonValue* object, std::string_view key, std::string_view context,
                                      ProblemList& problems);

}  // namespace data
