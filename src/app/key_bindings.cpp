/*
 * Turns key names from the settings into one-byte codes and back, builds the labels the player
 * sees, and keeps two actions from holding the same key. Settings text flows through
 * ReadKeyBindings, which looks up each member with KeyCodeFromName and ends in CleanSharedKeys;
 * problems go to the warning callback as Spanish text. Names, codes and defaults come from
 * constant tables. The only mutable state here is the layout hook, which KeyLabel asks about
 * punctuation keys.
 */
#include "app/key_bindings.h"

namespace game {

namespace {

// F10 is left out on purpose: it opens the window menu on some desktops, so
// it can neither be named nor bound.
constexpr std::string_view kFunctionKeyNames[24] = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "",    "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
};

// The character tables of letters and digits, so a code can give its name as
// a view that outlives the call.
constexpr char kLetterDigitChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

KeyCharacterLookup g_keyCharacterHook = nullptr;

bool IsLetter(unsigned c) { return c >= 65 && c <= 90; }
bool IsDigit(unsigned c) { return c >= 48 && c <= 57; }
bool IsFunctionKey(unsigned c) { return c >= 112 && c <= 135 && c != 121; }

const NamedKey* FindNamedKey(uint8_t code) {
  for (const NamedKey& k : NamedKeyTable) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

// Handles code points up to 0x7FF, which is enough because callers pass at most 255. For 0xF1 (ñ),
// 0xF1 >> 6 is 3 and the low six bits are 0x31, so the bytes are 0xC3 0xB1.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool UsableLabelChar(uint32_t c) { return c >= 33 && c <= 255 && c != 127; }

}  // namespace

std::string QuoteName(std::string_view text) {
  std::string out = "«";
  out += text;
  out += "»";
  return out;
}

KeyBindings DefaultKeyBindings() {
  KeyBindings keys{};
  for (int i = 0; i < kKeyActionCount; ++i) keys[i] = static_cast<uint8_t>(KeyActionTable[i].defaultKey & 0xFF);
  return keys;
}

// The view points into constant tables, so it stays valid. Code 67 gives index 10 + 67 - 65 = 12,
// which is "C"; code 121 finds the blank F10 entry and gives an empty name.
std::string_view KeyDisplayName(uint8_t code) {
  if (IsDigit(code)) return std::string_view(&kLetterDigitChars[code - 48], 1);
  if (IsLetter(code)) return std::string_view(&kLetterDigitChars[10 + code - 65], 1);
  if (code >= 112 && code <= 135) return kFunctionKeyNames[code - 112];
  const NamedKey* k = FindNamedKey(code);
  return k ? k->name : std::string_view();
}

// Matching is exact and case-sensitive: "W" gives 87 but "w" gives -1. "F5" is found at i = 4 and
// gives 116.
int KeyCodeFromName(std::string_view name) {
  if (name.empty()) return 0;
  if (name.size() == 1) {
    const unsigned c = static_cast<unsigned char>(name[0]);
    return (IsLetter(c) || IsDigit(c)) ? static_cast<int>(c) : -1;
  }
  for (int i = 0; i < 24; ++i) {
    if (!kFunctionKeyNames[i].empty() && kFunctionKeyNames[i] == name) return 112 + i;
  }
  for (const NamedKey& k : NamedKeyTable) {
    if (k.name == name) return k.code;
  }
  return -1;
}

std::string KeyLabel(uint8_t code) {
  if (code == 0) return "Sin tecla";
  // F10 fails IsFunctionKey and has no row in NamedKeyTable, so it ends as "?" below.
  if (IsLetter(code) || IsDigit(code) || IsFunctionKey(code)) return std::string(KeyDisplayName(code));
  const NamedKey* k = FindNamedKey(code);
  if (!k) return "?";
  if (!k->label.empty()) return std::string(k->label);
  // Punctuation keys differ between layouts: show what the player's keyboard
  // prints on that key with Shift.
  const uint32_t c = g_keyCharacterHook ? g_keyCharacterHook(code) : 0;
  std::string out;
  if (UsableLabelChar(c)) {
    AppendUtf8(out, c);
    return out;
  }
  // The layout did answer, but with something unfit to show, so the settings name is used instead
  // of a fallback character that might not match the keyboard.
  if (c != 0) return std::string(k->name);
  // These bounds keep the index inside OemFallbackChars. Without a hook, code 187 reads index 1
  // and is shown as "+".
  if (code >= 186 && code <= 226) {
    const uint32_t f = static_cast<unsigned char>(OemFallbackChars[code - 186]);
    if (f != 0 && UsableLabelChar(f)) {
      AppendUtf8(out, f);
      return out;
    }
  }
  return std::string(k->name);
}

void SetKeyCharacterHook(KeyCharacterLookup hook) { g_keyCharacterHook = hook; }
KeyCharacterLookup GetKeyCharacterHook() { return g_keyCharacterHook; }

// Actions that no member mentions keep the value the caller put in keys.
void ReadKeyBindings(std::span<const KeyBindingMember> members, std::span<uint8_t, kKeyActionCount> keys,
                     const KeyWarning& warn) {
  bool seen[kKeyActionCount] = {};
  for (const KeyBindingMember& m : members) {
    int row = -1;
    for (int i = 0; i < kKeyActionCount; ++i) {
      if (KeyActionTable[i].id == m.name) {
        row = i;
        break;
      }
    }
    if (row < 0) {
      warn("la acción " + QuoteName(m.name) + " no existe; se ignora");
      continue;
    }
    if (seen[row]) warn(QuoteName(m.name) + " aparece dos veces; vale la última");
    seen[row] = true;
    const KeyAction& action = KeyActionTable[row];
    const uint8_t def = static_cast<uint8_t>(action.defaultKey & 0xFF);
    if (!m.text) {
      warn("la tecla de " + QuoteName(action.label) + " debe ser un texto; se deja " + KeyLabel(def));
      keys[row] = def;
      continue;
    }
    // An empty text gives 0, so a player can leave an action without a key and no warning is
    // raised.
    const int code = KeyCodeFromName(*m.text);
    if (code < 0) {
      warn("la tecla " + QuoteName(*m.text) + " de " + QuoteName(action.label) +
           " no existe o no se puede usar; se deja " + KeyLabel(def));
      keys[row] = def;
      continue;
    }
    keys[row] = static_cast<uint8_t>(code);
  }
  // Sharing is checked only after all members are read. When a player swaps W and S, the first
  // member briefly clashes with the other action's default, and checking earlier would undo a
  // valid swap.
  CleanSharedKeys(keys, warn);
}

void CleanSharedKeys(std::span<uint8_t, kKeyActionCount> keys, const KeyWarning& warn) {
  // Before each step the nonzero keys in rows below i are already distinct, so one forward pass is
  // enough. If jump is set to W, it clashes with row 0 and returns to Space, provided no other row
  // holds Space.
  for (int i = 1; i < kKeyActionCount; ++i) {
    const uint8_t c = keys[i];
    if (c == 0) continue;
    int j = -1;
    for (int k = 0; k < i; ++k) {
      if (keys[k] == c) {
        j = k;
        break;
      }
    }
    if (j < 0) continue;
    const uint8_t d = static_cast<uint8_t>(KeyActionTable[i].defaultKey & 0xFF);
    bool defaultFree = d != 0;
    // Later rows count too, although they have not been checked yet; otherwise the restored
    // default could take a key the player gave to a later action.
    for (int k = 0; k < kKeyActionCount && defaultFree; ++k) {
      if (k != i && keys[k] == d) defaultFree = false;
    }
    std::string tail;
    if (defaultFree) {
      keys[i] = d;
      tail = " vuelve a " + KeyLabel(d);
    } else {
      keys[i] = 0;
      tail = " queda sin tecla";
    }
    const std::string labelI = QuoteName(KeyActionTable[i].label);
    warn(QuoteName(KeyActionTable[j].label) + " y " + labelI + " tenían la misma tecla (" + KeyLabel(c) + "); " +
         labelI + tail);
  }
}

}  // namespace game
