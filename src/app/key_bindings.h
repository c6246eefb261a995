#pragma once

// Keyboard actions, key codes and their names.
//
// Key codes are one byte in the Windows virtual-key numbering, shared by the
// window's input record, the player's bindings and the labels: 0 is no key,
// 'A'..'Z' are 65..90, '0'..'9' are 48..57, F1..F24 are 112..135, and the
// other keys carry the codes of NamedKeyTable.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace game {

struct KeyAction {
  std::string_view id;     // name in settings.json
  std::string_view label;  // shown to the player
  std::string_view group;  // section of the options screen
  uint32_t defaultKey;     // the binding keeps the low byte
};

inline constexpr int kKeyActionCount = 42;

// The row index is the index into UserSettings::keys.
inline constexpr KeyAction KeyActionTable[kKeyActionCount] = {
    {"move_forward", "Avanzar", "Movimiento", 87},
    {"move_back", "Retroceder", "Movimiento", 83},
    {"move_left", "Izquierda", "Movimiento", 65},
    {"move_right", "Derecha", "Movimiento", 68},
    {"jump", "Saltar", "Movimiento", 32},
    {"sprint", "Correr", "Movimiento", 16},
    {"sneak", "Agacharse (domar)", "Movimiento", 17},
    {"inventory", "Inventario y fabricar", "Objetos", 9},
    {"place_block", "Colocar bloque", "Objetos", 69},
    {"skills", "Árbol de habilidades", "Objetos", 78},
    {"mount", "Montar o bajarse", "Objetos", 82},
    {"rotate", "Girar el mueble", "Objetos", 84},
    {"drop_item", "Tirar el objeto de la mano", "Objetos", 81},
    {"map", "Mapa del mundo", "Objetos", 77},
    {"merchant", "Abrir o cerrar la tienda", "Objetos", 79},
    {"guide", "Mostrar u ocultar la guía", "Objetos", 85},
    {"codex", "Códice (diario y logros)", "Objetos", 74},
    {"hotbar_1", "Ranura 1", "Objetos", 49},
    {"hotbar_2", "Ranura 2", "Objetos", 50},
    {"hotbar_3", "Ranura 3", "Objetos", 51},
    {"hotbar_4", "Ranura 4", "Objetos", 52},
    {"hotbar_5", "Ranura 5", "Objetos", 53},
    {"hotbar_6", "Ranura 6", "Objetos", 54},
    {"hotbar_7", "Ranura 7", "Objetos", 55},
    {"hotbar_8", "Ranura 8", "Objetos", 56},
    {"hotbar_9", "Ranura 9", "Objetos", 57},
    {"toggle_view", "Primera o tercera persona", "Cámara y mundo", 86},
    {"toggle_fly", "Volar o caminar", "Cámara y mundo", 70},
    {"change_race", "Cambiar de raza", "Cámara y mundo", 67},
    {"bestiary", "Traer la fauna (bestiario)", "Cámara y mundo", 66},
    {"weather", "Cambiar el clima", "Cámara y mundo", 76},
    {"advance_time", "Adelantar 2 horas", "Cámara y mundo", 89},
    {"pause_time", "Parar o seguir la hora", "Cámara y mundo", 71},
    {"view_farther", "Ver más lejos", "Cámara y mundo", 187},
    {"view_nearer", "Ver más cerca", "Cámara y mundo", 189},
    {"save", "Guardar partida", "Sistema", 116},
    {"reload_mods", "Recargar mods", "Sistema", 115},
    {"screenshot", "Captura (con Mayús: con interfaz)", "Sistema", 123},
    {"switch_backend", "Cambiar DirectX 11 / OpenGL", "Sistema", 122},
    {"host_lan", "Abrir la partida a la LAN", "Sistema", 72},
    {"disconnect", "Desconectar de la LAN", "Sistema", 75},
    {"stickers", "Ruedita de stickers (mantener)", "Sistema", 90},
};

// The row of an action id, or -1.
constexpr int KeyActionIndex(std::string_view id) {
  for (int i = 0; i < kKeyActionCount; ++i)
    if (KeyActionTable[i].id == id) return i;
  return -1;
}

struct NamedKey {
  uint8_t code;
  std::string_view name;   // how settings.json writes the key
  std::string_view label;  // Spanish label; empty: ask the keyboard layout
};

// The order matters: a code finds the first row that carries it.
inline constexpr NamedKey NamedKeyTable[] = {
    {32, "Space", "Espacio"},
    {9, "Tab", "Tabulador"},
    {13, "Enter", "Intro"},
    {8, "Backspace", "Retroceso"},
    {16, "Shift", "Mayús"},
    {17, "Ctrl", "Ctrl"},
    {20, "CapsLock", "Bloq Mayús"},
    {38, "Up", "Flecha arriba"},
    {40, "Down", "Flecha abajo"},
    {37, "Left", "Flecha izquierda"},
    {39, "Right", "Flecha derecha"},
    {45, "Insert", "Insert"},
    {46, "Delete", "Supr"},
    {36, "Home", "Inicio"},
    {35, "End", "Fin"},
    {33, "PageUp", "Re Pág"},
    {34, "PageDown", "Av Pág"},
    {96, "Num0", "Num 0"},
    {97, "Num1", "Num 1"},
    {98, "Num2", "Num 2"},
    {99, "Num3", "Num 3"},
    {100, "Num4", "Num 4"},
    {101, "Num5", "Num 5"},
    {102, "Num6", "Num 6"},
    {103, "Num7", "Num 7"},
    {104, "Num8", "Num 8"},
    {105, "Num9", "Num 9"},
    {107, "NumPlus", "Num +"},
    {109, "NumMinus", "Num -"},
    {106, "NumMultiply", "Num *"},
    {111, "NumDivide", "Num /"},
    {110, "NumDecimal", "Num ."},
    {187, "Plus", ""},
    {189, "Minus", ""},
    {188, "Comma", ""},
    {190, "Period", ""},
    {186, "Oem1", ""},
    {191, "Oem2", ""},
    {192, "Oem3", ""},
    {219, "Oem4", ""},
    {220, "Oem5", ""},
    {221, "Oem6", ""},
    {222, "Oem7", ""},
    {223, "Oem8", ""},
    {226, "Oem102", ""},
};

// Characters of the punctuation keys for labels when no keyboard layout can
// be asked: index = code - 186, 0 = none.
inline constexpr char OemFallbackChars[226 - 186 + 1] = {
    ';', '+', ',', '-', '.', '/', '`',  0,   0,    0, 0, 0, 0,   0,  // 186..199
    0,   0,   0,   0,   0,   0,   0,    0,   0,    0, 0, 0, 0,   0,  // 200..213
    0,   0,   0,   0,   0,   '[', '\\', ']', '\'', 0, 0, 0, '<',     // 214..226
};
static_assert(OemFallbackChars[219 - 186] == '[' && OemFallbackChars[226 - 186] == '<');

using KeyBindings = std::array<uint8_t, kKeyActionCount>;

// Every action bound to its default key.
KeyBindings DefaultKeyBindings();

// The text between « and », as the problem messages name things.
std::string QuoteName(std::string_view text);

// The settings name of a key; empty for a key without a name (0, F10, keys
// outside the tables).
std::string_view KeyDisplayName(uint8_t code);

// The code for a settings name, or -1 when the text names no usable key. The
// empty text is "no key" (0).
int KeyCodeFromName(std::string_view name);

// The text shown to the player for a key.
std::string KeyLabel(uint8_t code);

// The open window answers which character a key gives with Shift in the
// current keyboard layout (0 = cannot tell). Null while no window is open.
using KeyCharacterLookup = uint32_t (*)(uint8_t code);
void SetKeyCharacterHook(KeyCharacterLookup hook);
KeyCharacterLookup GetKeyCharacterHook();

// One member of the `keys` object of settings.json, in file order. `text` is
// null when the value is not a string.
struct KeyBindingMember {
  std::string_view name;
  const std::string_view* text;
};

// Receives each warning without the "settings.json: " prefix.
using KeyWarning = std::function<void(const std::string&)>;

// Reads the members of a `keys` object into the bindings (which start at
// whatever the caller holds, normally the defaults), then frees keys that
// two actions share.
void ReadKeyBindings(std::span<const KeyBindingMember> members, std::span<uint8_t, kKeyActionCount> keys,
                     const KeyWarning& warn);

// When two actions hold one key, the earlier keeps it; the later goes back to
// its default key when that is free, else loses its key.
void CleanSharedKeys(std::span<uint8_t, kKeyActionCount> keys, const KeyWarning& warn);

}  // namespace game
