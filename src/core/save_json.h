#pragma once

// What every reader of the game's own JSON save files shares (the hero
// file, world.json, players, furniture, crops, boats): read a file whose
// root must be an object, refuse a file written by a newer format, and take
// a whole number only when it lies in its range. Nothing here logs; a
// failure is one Spanish message beginning with the file's path.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.h"

namespace game {

// What reading a save file came to: no such file (nothing changed), read
// (repairs reported), or refused (the reason in the caller's error text, the
// caller's record untouched, and the file never written over by a save).
enum class LoadResult : uint8_t { NoFile = 0, Loaded = 1, Refused = 2 };

}  // namespace game

namespace data {

// Save files are read whole; a bigger one counts as unreadable.
inline constexpr uint64_t kSaveJsonReadLimit = 1048576;

// True with the object in `out`. Otherwise `error` is the path followed by
// ": no se pudo leer", ":<line>:<column>: <parser message>" or
// ": se esperaba un objeto {...}", and `out` is not to be used.
bool ReadJsonObjectFile(const std::wstring& path, JsonValue& out, std::string& error);

// True when the file is too new to be read: "formatVersion" (a number;
// absent or not a number counts as 1) above `knownVersion`. `error` then
// holds "<path>: guardado con una versión más nueva del juego (formato N)".
// False leaves `error` untouched.
bool CheckFormatVersion(const JsonValue& object, int32_t knownVersion, std::string& error, const std::wstring& path);
// The same with the name messages use for text that did not come from a
// file (a LAN host's furniture).
bool CheckFormatVersion(const JsonValue& object, int32_t knownVersion, std::string& error, std::string_view name);

// True with the member in `out` when it is a whole number in [min, max];
// otherwise `out` keeps what the caller put there.
bool GetIntInRange(const JsonValue& object, std::string_view key, double& out, double min, double max);

}  // namespace data
