// What the game shows, through the English overlay of mods/lang/en: the
// texts drawn with their numbers in, and every whole literal the code hands
// to the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "english_table.h"
#include "core/paths.h"
#include "core/translation.h"
#include "session/draw/hud_header.h"

namespace {

using namespace game;
namespace fs = std::filesystem;

class EnglishPlayTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> problems = test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  void TearDown() override { TranslationTable::Instance() = TranslationTable(); }
};

TEST_F(EnglishPlayTexts, DrawnTextsWithTheirNumbers) {
  struct Case {
    const char* spanish;
    const char* english;
  };
  const Case cases[] = {
      {"Peligro Nv 7", "Danger Lv 7"},
      {"Verano · día 2 · Frío", "Summer · day 2 · Cold"},
      {"Invierno · día 7 · Frío · Arena", "Winter · day 7 · Cold · Sand"},
      {"Luna Carmesí", "Crimson Moon"},
      {"Puntos: 3 libres de 5  (nivel 10; uno cada 2 niveles)", "Points: 3 free of 5  (level 10; levels per point: 2)"},
      {"Por rango: +12,5 % velocidad", "Per rank: +12.5 % speed"},
      {"-20 % daño por caída", "-20 % fall damage"},
      {"Pide 5 puntos en esta rama", "Needs points in this branch: 5"},
      {"Tu personaje ha caído para siempre. Sus cosas quedan en una tumba en (40, 40)",
       "Your hero has fallen for good. Their things lie in a tomb at (40, 40)"},
      {"Pacífico: no pierdes nada", "Peaceful: you lose nothing"},
      {"Nuevo bioma: Xyz  +50 EXP", "New biome: Xyz  +50 XP"},
      {"Glimmerholt | FPS: 4 (máx 250 ms) | RED: Sin conexion",
       "Glimmerholt | FPS: 4 (max 250 ms) | NET: Not connected"},
      {"Glimmerholt | FPS: 4 (máx 250 ms) | RED: Sin conexion | PAUSA",
       "Glimmerholt | FPS: 4 (max 250 ms) | NET: Not connected | PAUSED"},
      {"Despertando a la fauna", "Waking the wildlife"},
      {"No se pudo guardar: no se pudo escribir level.dat: el disco está lleno",
       "Could not save: could not write level.dat: the disk is full"},
      {"Un guardado de «Valle» se interrumpió; se ha terminado al arrancar y la partida está entera",
       "A save of «Valle» was interrupted; it was finished on start and the game is whole"},
      {"Pagas 3 de cobre. A bordo: E te baja", "You pay 3 copper. Aboard: E gets you off"},
      {"W empujar · S frenar · E bajarse", "W push · S brake · E get off"},
      {"Encargo cumplido: 1 de plata y 40 EXP", "Errand done: 1 silver and 40 XP"},
      {"Tus contratos (2 de 3)", "Your contracts (2 of 3)"},
      {"Cargando 50%", "Loading 50%"},
      {"Nuevo bioma: Bosque  +50 EXP", "New biome: Forest  +50 XP"},
      {"Cargando 50% | FPS: 60", "Loading 50% | FPS: 60"},
      {"¡Una viga! Agáchate (Ctrl) al pasar por debajo", "A beam! Crouch (Ctrl) to pass under it"},
      {"Puesto del jugador 3", "Player 3's stall"},
      {"El jugador 2 te compra Pan por 40 de cobre", "Player 2 buys Pan from you for 40 copper"},
      {"Compras Pan por 15 de cobre", "You buy Pan for 15 copper"},
      {"Esperando al vendedor...", "Waiting for the seller..."},
      {"El vendedor ya no está: te devuelven el dinero", "The seller has gone: you get your money back"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tr(c.spanish), c.english) << c.spanish;
}

// Every Spanish key of the interface's English stands once: a second line
// for the same text silently replaces the first one's English.
TEST_F(EnglishPlayTexts, NoInterfaceTextIsTranslatedTwice) {
  std::ifstream in(std::string(GH_SOURCE_DIR) + "/mods/lang/en/ui.json", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::set<std::string> keys;
  std::string line;
  size_t read = 0;
  while (std::getline(in, line)) {
    if (line.rfind("    \"", 0) != 0) continue;
    size_t end = 5;
    while (end < line.size() && (line[end] != '"' || line[end - 1] == '\\')) ++end;
    const std::string key = line.substr(5, end - 5);
    EXPECT_TRUE(keys.insert(key).second) << key;
    ++read;
  }
  EXPECT_GT(read, 1000u);
}

// The join screen and the level banner, as they are drawn: the title, the
// status line with its moving dots, a game's row (its details glued with
// " · "), the address field's hint and what a typed address answers.
TEST_F(EnglishPlayTexts, JoinScreenAndLevelBanner) {
  struct Case {
    const char* spanish;
    const char* english;
  };
  const Case cases[] = {
      {"Unirse a partida", "Join a game"},
      {"Buscando partidas en tu red local", "Looking for games on your local network"},
      {"Buscando partidas en tu red local...", "Looking for games on your local network..."},
      {"0/8 jugadores · 192.0.2.2:27015", "players: 0/8 · 192.0.2.2:27015"},
      {"3/4 jugadores · 10.0.0.7:27015 · otros modelos · dificultad mínima Difícil",
       "players: 3/4 · 10.0.0.7:27015 · other models · minimum difficulty Hard"},
      {"Otros mods en base, dragones, mar y 2 más · copia su carpeta mods",
       "Other mods: base, dragones, mar and 2 more · copy its mods folder"},
      {"192.168.1.20 o ip:puerto", "192.168.1.20 or ip:port"},
      {"Preguntando a 192.168.1.20...", "Asking 192.168.1.20..."},
      {"IP: puerto no válido", "IP: invalid port"},
      {"IP: no se encuentra «casa.local»", "IP: \"casa.local\" not found"},
      {"IP: la red no está lista", "IP: the network is not ready"},
      {"IP: escribe una IP", "IP: type an IP"},
      {"NIVEL 2", "LEVEL 2"},
      {"NIVEL 120", "LEVEL 120"},
      {"Conectando a 192.0.2.2:27015...", "Connecting to 192.0.2.2:27015..."},
      {"Conectando a Isla...", "Connecting to Isla..."},
      {"Error: puerto 27015 ocupado", "Error: port 27015 in use"},
      {"Rechazado: partida llena", "Refused: the game is full"},
      // The question before leaving a LAN game.
      {"No, seguir jugando", "No, keep playing"},
      // The purse over another player's stall.
      {"Llevas 0 de cobre", "You have 0 copper"},
      {"Llevas 2 de oro, 3 de plata y 40 de cobre", "You have 2 gold, 3 silver and 40 copper"},
      {"Llevas 3 de plata y 5 de cobre", "You have 3 silver and 5 copper"},
      {"Llevas 1 de oro y 2 de plata", "You have 1 gold and 2 silver"},
      {"Llevas 1 de oro y 7 de cobre", "You have 1 gold and 7 copper"},
      {"Llevas el título «Campeón»", "You wear the title \"Campeón\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Tr(c.spanish), c.english) << c.spanish;
}

// The whole literal at `at` (a '"' after blanks), when nothing is added
// to it; empty otherwise. Escapes are read as the compiler reads them.
std::string WholeLiteralAt(const std::string& code, size_t at) {
  while (at < code.size() && (code[at] == ' ' || code[at] == '\n')) ++at;
  if (at >= code.size() || code[at] != '"') return {};
  std::string text;
  size_t i = at + 1;
  for (; i < code.size() && code[i] != '"'; ++i) {
    if (code[i] != '\\' || i + 1 >= code.size()) {
      text += code[i];
      continue;
    }
    ++i;
    if (code[i] == 'n') {
      text += '\n';
    } else if (code[i] == 'u' && i + 4 < code.size()) {
      const uint32_t c = static_cast<uint32_t>(std::stoul(code.substr(i + 1, 4), nullptr, 16));
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
      i += 4;
    } else {
      text += code[i];
    }
  }
  ++i;
  while (i < code.size() && (code[i] == ' ' || code[i] == '\n')) ++i;
  // Literals side by side are one text: the next one carries on.
  if (i < code.size() && code[i] == '"') {
    const std::string rest = WholeLiteralAt(code, i);
    return rest.empty() ? std::string() : text + rest;
  }
  const bool ends = i < code.size() && (code[i] == ',' || code[i] == ';' || code[i] == ')' || code[i] == ':');
  return ends ? text : std::string();
}

// The text as snprintf hands it over, with a number in each conversion.
std::string WithNumbersIn(const std::string& format) {
  std::string text;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      text += format[i];
      continue;
    }
    if (format[i + 1] == '%') {
      text += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && (std::isdigit(static_cast<unsigned char>(format[j])) || format[j] == '.' ||
                                 format[j] == 'l' || format[j] == 'z' || format[j] == 'h'))
      ++j;
    if (j < format.size() && std::isalpha(static_cast<unsigned char>(format[j]))) {
      text += '7';
      i = j;
    } else {
      text += format[i];
    }
  }
  return text;
}

// A sentence or a label a player reads, as opposed to ids, file names and
// pieces glued to other text (those start or end on a blank or a mark).
bool ReadsAsShownText(const std::string& text) {
  size_t letters = 0;
  bool wide = false;
  for (unsigned char c : text) {
    if (std::isalpha(c)) ++letters;
    if (c >= 0x80) wide = true;
  }
  if (letters < 2) return false;
  const char first = text.front();
  if (first == ' ' || first == ':' || first == ',' || first == '.' || first == ';' || first == '@' || first == '/' ||
      first == '#')
    return false;
  if (text.rfind("' ", 0) == 0 || text.rfind("\xC2\xB7", 0) == 0 || text.back() == ' ' || text.back() == '\'')
    return false;
  return wide || text.find(' ') != std::string::npos || std::isupper(static_cast<unsigned char>(first));
}

// Every text the game's code hands to the screen as one whole literal has
// its English line: messages pushed onto the HUD, the status line, the
// loading screen and the chat, what panels and screens draw, what helpers
// return, and sentences kept in named constants; then any other whole
// literal that reads as Spanish. The walk covers every folder of src/.
// Messages glued in code from a name and the player's keys: the unique
// bosses' awakening, the mount's answers and the developer overlay's lines.
TEST_F(EnglishPlayTexts, GluedMessagesOfBossesMountsAndOverlay) {
  struct Case {
    const char* spanish;
    const char* english;
  };
  const Case cases[] = {
      {"¡La Tormenta Cósmica despierta a Leviathan!", "The Cosmic Storm awakens Leviathan!"},
      {"¡Leviathan ha despertado!", "Leviathan has awoken!"},
      {"Leviathan se ha retirado", "Leviathan has withdrawn"},
      {"Wolf no se puede montar", "Wolf can't be ridden"},
      {"Wolf está inconsciente", "Wolf is unconscious"},
      {"Acércate a Wolf para montar", "Get closer to Wolf to mount it"},
      {"Wolf vuelve a la naturaleza", "Wolf returns to the wild"},
      {"A lomos de Griffin: mantén Espacio para volar y Mayús para bajar en picado",
       "Riding Griffin: hold Space to fly and Shift to dive"},
      {"Ya tienes a Wolf: Mayús+R para dejarla libre", "You already have Wolf: Shift+R to set it free"},
      {"Horse se monta cuando es tuyo: agachado (Mayús) y con Apple en la mano se acerca; dale 3 con clic derecho y "
       "luego G para montar",
       "Horse can be ridden once it is yours: crouch (Shift) with Apple in hand and it comes closer; feed it 3 with "
       "right click, then G to mount"},
      {"INICIO 120 bloques  The Cradle  PELIGRO nv 3", "START blocks away: 120  The Cradle  DANGER lv 3"},
      {"VISTA 8  CHUNKS 40/60  (cargando)", "VIEW 8  CHUNKS 40/60  (loading)"},
      {"filas 1-12 de 40 (rueda)", "rows 1-12 of 40 (wheel)"},
      {"No llevas Hierro", "You carry no Iron"},
      {"Arma esculpida: 12 cubitos", "Weapon sculpted (cubes: 12)"},
      {"Esta arma no admite más cubitos (24; más con más rareza)",
       "This weapon takes no more cubes (24; more with higher rarity)"},
      {"3  Oro  x7", "3  Gold  x7"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tr(c.spanish), c.english) << c.spanish;
}

// Counts that may be one: the English wording holds for any count, the
// Spanish stays as it is.
TEST_F(EnglishPlayTexts, CountsReadRightForOne) {
  struct Case {
    const char* spanish;
    const char* english;
  };
  const Case cases[] = {
      {"Arma esculpida: 1 cubitos", "Weapon sculpted (cubes: 1)"},
      {"¡Has derrotado a Leviathan! Volverá en 1 días o con la Luna Carmesí",
       "You defeated Leviathan! Days until it returns: 1 (or at the Crimson Moon)"},
      {"Mundo recibido: 1 bloques que esta versión no conoce", "Received world: blocks this version does not know: 1"},
      {"Puntos: 1 libres de 1  (nivel 1; uno cada 1 niveles)", "Points: 1 free of 1  (level 1; levels per point: 1)"},
      {"Atrae el botín desde 1 bloques", "Pulls loot (reach in blocks: 1)"},
      {"Se lleva la veta o el árbol entero (hasta 1 bloques)", "Takes the whole vein or tree (block limit: 1)"},
      {"CUADRO 1 dibujos  1 k triángulos  GPU 0.5 ms", "FRAME draws 1  k triangles 1  GPU 0.5 ms"},
      {"  cielo  0.10 ms  1 dibujos  0.1 k tri", "  sky  0.10 ms  draws 1  0.1 k tri"},
      {"FUEGO 1 cubos  1 llamadas  0.01 + 0.02 ms", "FIRE blocks 1  calls 1  0.01 + 0.02 ms"},
      {"FAUNA 1 especies  1 colonias  1 bichitos (instanciados GPU)",
       "FAUNA species 1  colonies 1  critters 1 (GPU instanced)"},
      {"1 de 1 columnas", "columns: 1 of 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tr(c.spanish), c.english) << c.spanish;
}

// The race line of the header is put together from translated pieces, so
// every factor has the English decimal point; in Spanish it keeps commas.
TEST_F(EnglishPlayTexts, RaceLineNumbersFollowTheLanguage) {
  const float mods[5] = {1.2f, 1.05f, 1, 0.9f, 1};
  const float none[9] = {};
  EXPECT_EQ(RaceModifierLine(mods, none), "Health x1.2  Damage x1.05  Regen. x0.9");
  const float ones[5] = {1, 1, 1, 1, 1};
  EXPECT_EQ(RaceModifierLine(ones, none), "No modifiers");
  ScopedNoTranslation spanish;
  EXPECT_EQ(RaceModifierLine(mods, none), "Vida x1,2  Daño x1,05  Regen. x0,9");
}

// Set pieces worn and money carried both start "Llevas N de" in Spanish; each
// reads as itself in English and is unchanged in Spanish.
TEST_F(EnglishPlayTexts, SetPiecesAndMoneyKeepApart) {
  const std::string_view args[2] = {"2", "5"};
  EXPECT_EQ(TranslateKey("@piezas:Llevas {0} de {1}", args, 2), "Set pieces worn: 2 of 5");
  EXPECT_EQ(Tr("Llevas 1 de oro"), "You have 1 gold");
  TranslationTable& t = TranslationTable::Instance();
  t.english = 0;
  std::vector<std::string> problems;
  LoadLanguage(t, problems);
  EXPECT_EQ(TranslateKey("@piezas:Llevas {0} de {1}", args, 2), "Llevas 2 de 5");
  EXPECT_EQ(Tr("Llevas 1 de oro"), "Llevas 1 de oro");
}

TEST_F(EnglishPlayTexts, EveryWholeMessageOfThePlayCode) {
  // Where shown text goes; the first argument of the first group is the
  // screen or the state, so the text is the second.
  const char* const afterFirstArgument[] = {"PushHudMessage(", "ShowLoadingFrame(", "Announce(", "SetTradeStatus(",
                                            "DrawCentredLine("};
  // The rest hand the text over at once, or choose it with `?:`.
  const char* const atOnce[] = {
      "statusText = ",     "message = ", "hint = ", "prompt = ", "notice = ", "title = ", "label = ", "Say(", ".Text(",
      "DrawTextShadowed(", "DrawText(",  "return ", "Tr(",       "TrC(",      "? ",       " : ",      "] = "};
  // Whole literals that need no English line.
  const std::set<std::string> notShown = {
      // They read the same in English: the game's name, a solo game, "No",
      // the names of graphics interfaces.
      "Glimmerholt",
      "Solo",
      "No",
      "OpenGL 3.3",
      "DirectX 11",
      // Each language is offered under its own name.
      "English",
      "Español",
      // Default names a player owns once given (a hero, a world): kept in
      // saves and sent to peers as they are.
      "Aventurero",
      "Jugador",
      "Mundo",
      "Mundo de prueba",
      // Lines written only to the log or the crash report.
      "señal desconocida",
      "tarjeta desconocida",
      "uniéndose a la LAN",
      "mundo propio",
      "el personaje",
      "temporal fuerte",
      "precipitación",
      "GL: instancias por anillo mapeado (map)\n",
      "GL: instancias por glBufferData (orphan)\n",
      // Coordinates on the developer overlay.
      "X %.0f  Y %.0f  Z %.0f",
      // First line of the save journal file.
      "glimmerholt-diario 1\n",
  };
  // Files whose Spanish is still left as it is in English play: the
  // messages about broken or out-of-range data files that modders read on
  // the problem list, console-only and start-up failure text, and debugging
  // lines.
  const std::set<std::string> filesLeftSpanish = {
      // Data-file readers: their messages name the file, key and range.
      "item_def.cpp",
      "creature_roles.cpp",
      "farming.cpp",
      "creature_file.cpp",
      "fishing.cpp",
      "vox_file.cpp",
      "settings.cpp",
      "furniture.cpp",
      "wav.cpp",
      "dungeon_defs.cpp",
      "creature_rig.cpp",
      "region_file.cpp",
      "danger.cpp",
      "rarity.cpp",
      "goals.cpp",
      "water_file.cpp",
      "merchants.cpp",
      "equipment_sets.cpp",
      "boats_file.cpp",
      "prices.cpp",
      "model_files.cpp",
      "gen_settings.cpp",
      "ores.cpp",
      "model_registry.cpp",
      "horde_files.cpp",
      "creature_type.cpp",
      "creature_kinds.cpp",
      "recipes.cpp",
      "stall_rules.cpp",
      "hunts.cpp",
      "death.cpp",
      "session_tuning.cpp",
      // Graphics set-up and shader sources: the log only.
      "shader_sources.cpp",
      "shaders.cpp",
      "gl_api.cpp",
      "device.cpp",
      "shadow.cpp",
      // The log, the crash report and the fault report files.
      "log.cpp",
      "crash.cpp",
      "fault_report.cpp",
      // The dedicated server's console and the failures before any window
      // (the start-up dialog and the console).
      "dedicated_server.cpp",
      "server_setup.cpp",
      "server_console.cpp",
      "server_orders.cpp",
      "entry.cpp",
      "window.cpp",
      // Names the code compares, not shows: reserved device names, JSON
      // value kinds.
      "paths.cpp",
      "problems.cpp",
  };
  std::vector<std::string> spans;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(GH_SOURCE_DIR) / "src")) {
    const fs::path& path = entry.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string code = whole.str();
    std::set<std::string> found;  // once each, though several doors may find it
    for (const char* marker : afterFirstArgument) {
      for (size_t at = code.find(marker); at != std::string::npos; at = code.find(marker, at + 1)) {
        const size_t comma = code.find(',', at);
        if (comma != std::string::npos) found.insert(WholeLiteralAt(code, comma + 1));
      }
    }
    for (const char* marker : atOnce) {
      for (size_t at = code.find(marker); at != std::string::npos; at = code.find(marker, at + 1))
        found.insert(WholeLiteralAt(code, at + std::string(marker).size()));
    }
    // Named constants: `constexpr char kName[] = "..."` and
    // `constexpr const char* kName = "..."`.
    for (const char* marker : {"constexpr char k", "constexpr const char* k"}) {
      for (size_t at = code.find(marker); at != std::string::npos; at = code.find(marker, at + 1)) {
        const size_t equals = code.find(" = ", at);
        const size_t line = code.find('\n', at);
        if (equals != std::string::npos && equals < line) found.insert(WholeLiteralAt(code, equals + 3));
      }
    }
    // Beyond those doors, any whole literal that reads as Spanish, except
    // log lines and pieces glued to more text.
    if (filesLeftSpanish.count(path.filename().string()) == 0) {
      for (size_t at = code.find('"'); at != std::string::npos; at = code.find('"', at + 1)) {
        const size_t lineStart = code.rfind('\n', at) + 1;
        const std::string before = code.substr(lineStart, at - lineStart);
        const size_t close = code.find('"', at + 1);
        // A log line may carry on over the next lines of its call: a log
        // call before the literal whose statement has not ended yet.
        bool logged = false;
        for (const char* call : {"Log(", "LogDroppedDatagrams("}) {
          const size_t from = code.rfind(call, at);
          if (from != std::string::npos && code.find(");", from) > at) logged = true;
        }
        if (before.find("#include") != std::string::npos || logged || before.find("//") != std::string::npos ||
            before.find('\'') != std::string::npos) {
          at = code.find('\n', at);
          if (at == std::string::npos) break;
          continue;
        }
        size_t back = before.find_last_not_of(' ');
        const bool glued = back != std::string::npos && before[back] == '+';
        // The second half of two literals side by side was read with the first.
        const size_t previous = code.find_last_not_of(" \n", at - 1);
        const bool carriesOn = previous != std::string::npos && code[previous] == '"';
        const std::string literal = WholeLiteralAt(code, at);
        if (!glued && !carriesOn && LooksSpanish(literal)) found.insert(literal);
        // Step past the literal's closing quote.
        at = close;
        while (at != std::string::npos && code[at - 1] == '\\') at = code.find('"', at + 1);
        if (at == std::string::npos) break;
      }
    }
    for (const std::string& literal : found) {
      if (literal.empty() || notShown.count(literal) != 0) continue;
      const std::string spanish = WithNumbersIn(literal);
      if (!ReadsAsShownText(spanish)) continue;
      spans.push_back(spanish);
      EXPECT_NE(Tr(spanish), spanish) << path.filename().string() << ": " << spanish;
    }
  }
  EXPECT_GT(spans.size(), 300u);
}

}  // namespace
