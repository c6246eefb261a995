#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace data {
struct JsonValue;
struct JsonWriter;
}  // namespace data

namespace game {

// The `keys` member of settings.json: one key code per keyboard action.
inline constexpr int kSettingsKeyCount = 42;
using SettingsKeys = std::array<uint8_t, kSettingsKeyCount>;

// Every action on its default key.
SettingsKeys DefaultSettingsKeys();
// Reads a `keys` object in file order and frees keys that two actions share;
// warnings go to the problem list with the settings prefix.
void ReadSettingsKeys(const data::JsonValue& keysObject, SettingsKeys& keys, std::vector<std::string>& problems);
// The members of the `keys` object, one per action in table order.
void WriteSettingsKeys(data::JsonWriter& writer, const SettingsKeys& keys);

}  // namespace game
