/*
 * Adapts the `keys` object of settings.json to the key binding code, which works on name and text
 * pairs instead of JSON values. Reading gathers the members and lets ReadKeyBindings fill the
 * array; writing goes through the action table.
 */
#include "app/settings_keys.h"

#include <span>
#include <string_view>
#include <type_traits>

#include "app/settings.h"
#include "core/json.h"

#include "app/key_bindings.h"

namespace game {

// The functions below pass one type where the other is expected, so a change to either must stop
// the build.
static_assert(std::is_same_v<SettingsKeys, KeyBindings>);

SettingsKeys DefaultSettingsKeys() { return DefaultKeyBindings(); }

void ReadSettingsKeys(const data::JsonValue& keysObject, SettingsKeys& keys, std::vector<std::string>& problems) {
  // Sized in full up front because members keep pointers to its elements, which growth would
  // invalidate. The views point into keysObject.
  std::vector<std::string_view> texts(keysObject.items.size());
  std::vector<KeyBindingMember> members;
  members.reserve(keysObject.items.size());
  for (size_t i = 0; i < keysObject.items.size(); ++i) {
    const data::JsonValue& v = keysObject.items[i];
    if (v.IsString()) texts[i] = v.text;
    // A null text marks a value that is not a string, so the member still reaches ReadKeyBindings
    // with its name.
    members.push_back({keysObject.keys[i], v.IsString() ? &texts[i] : nullptr});
  }
  ReadKeyBindings(members, std::span<uint8_t, kKeyActionCount>(keys),
                  [&problems](const std::string& text) { SettingsWarning(problems, text); });
}

void WriteSettingsKeys(data::JsonWriter& writer, const SettingsKeys& keys) {
  // One index serves both arrays: keys[i] is the key of the action in KeyActionTable[i].
  for (int i = 0; i < kSettingsKeyCount; ++i) {
    writer.Key(KeyActionTable[i].id);
    writer.String(KeyDisplayName(keys[i]));
  }
}

}  // namespace game
