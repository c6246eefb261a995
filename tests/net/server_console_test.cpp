// The dedicated server's console: its questions on a pipe and on a
// terminal, the file it writes (read back by Python), the commands file
// and its refusals, and the pieces of the commands that only need the LAN
// session, a kick included over loopback.

#include "net/server_console.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/services.h"
#include "core/log.h"
#include "core/manifest.h"
#include "core/paths.h"
#include "lan_fixture.h"
#include "net/dedicated_server.h"
#include "net/server_commands.h"
#include "net/server_setup.h"
#include "persist/world_info.h"
#include "screens/game_window.h"
#include "server_child.h"

namespace game {
namespace {

using test::CountOf;
using test::Folder;
using test::InChild;
using test::InChildOnTerminal;

size_t LogCount(const std::string& part) {
  size_t n = 0;
  // Counts lines, not occurrences: a line holding `part` twice adds one. The log outlives a single
  // test, so callers compare with a count taken beforehand.
  for (const std::string& line : RecentLogLines()) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

TEST(ServerConsole, TrimLineCutsBothEndsAsItShould) {
  struct Case {
    const char* in;
    const char* returned;
    const char* left;  // what stays of the line itself
  };
  // Two results are checked: the returned text has both ends cut, while the line passed in loses
  // only its right end. On the left just spaces and tabs go; on the right CR and LF go too.
  const Case kCases[] = {
      {"  say hola \t\r\n", "say hola", "  say hola"},
      {"\t list", "list", "\t list"},
      {"\r\nstop", "\r\nstop", "\r\nstop"},  // a leading CR or LF stays
      {" \t \r", "", ""},
      {"", "", ""},
      {"say   tres", "say   tres", "say   tres"},
  };
  for (const Case& c : kCases) {
    // TrimLine shortens the string it is given, so it gets a copy that can be changed.
    std::string line = c.in;
    EXPECT_EQ(server::TrimLine(line), c.returned) << c.in;
    EXPECT_EQ(line, c.left) << c.in;
  }
}

TEST(ServerConsole, ControlCharactersNeverReachTheTerminal) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A control character becomes one question mark however many bytes it takes: C2 9B is two bytes
  // and one mark. The printable rest of an escape sequence stays as harmless text. Some literals
  // are split because a hex escape takes in every hex digit after it, so \x7f followed directly by
  // b would be read as one number.
  const Case kCases[] = {
      {"Ana\x1b[2J\x1b]0;x\x07", "Ana?[2J?]0;x?"},
      {"a\x7f"
       "b",
       "a?b"},
      {"c\xc2\x9b"
       "31m",
       "c?31m"},  // the one-character CSI of the C1 range
      {"d\x9b"
       "31m",
       "d\xef\xbf\xbd"
       "31m"},  // a lone byte is no character: shown as such
      {"Ñandú\tx\ny", "Ñandú?x?y"},
      {"Servidor «Ñu» ¡hola!", "Servidor «Ñu» ¡hola!"},
  };
  for (const Case& c : kCases) EXPECT_EQ(server::TerminalSafe(c.in), c.out);
}

TEST(ServerConsole, NumbersAreAskedAgainUntilOneFits) {
  struct Case {
    const char* typed;
    int value;
    size_t refusals;
  };
  // In the first case 0, 8, 3x and -1 are refused and the empty line gives 7, so the prompt shows
  // five times: once per refusal and once for the answer taken.
  const Case kCases[] = {
      {"0\n8\n3x\n-1\n\n", 7, 4},  // the empty answer takes the default
      {"3\n", 3, 0},
      {"1\n", 1, 0},
      {"7\n", 7, 0},
      {" 5 \n", 5, 0},
      {"", 7, 0},  // the end of input takes the default
  };
  for (const Case& c : kCases) {
    Folder f;
    // The child's exit code carries the number back, which works because the answers stay between
    // 1 and 7.
    const auto [code, out] = InChild(
        f, [] { return static_cast<int>(server::AskNumber("Máximo de jugadores", 7, 7)); }, c.typed);
    EXPECT_EQ(code, c.value) << c.typed;
    EXPECT_EQ(CountOf(out, "  Escribe un número de 1 a 7.\n"), c.refusals) << out;
    EXPECT_EQ(CountOf(out, "Máximo de jugadores (1-7) [7]: "), c.refusals + 1) << out;
  }
}

TEST(ServerConsole, YesAndNoTakeOnlyTheirWords) {
  struct Case {
    const char* typed;
    bool yes;
    size_t refusals;
  };
  // Words are matched whole and by their listed spellings, not by folding case: No, no, N and n
  // pass but NO is refused, and "sí, claro" fails although it starts with a yes. The empty line
  // takes the default, here no.
  const Case kCases[] = {
      {"Sí\n", true, 0},      {"sí\n", true, 0},
      {"si\n", true, 0},      {"Si\n", true, 0},
      {"S\n", true, 0},       {"s\n", true, 0},
      {"No\n", false, 0},     {"no\n", false, 0},
      {"n\n", false, 0},      {"N\n", false, 0},
      {"\n", false, 0},       {"Sii\nSí\n", true, 1},
      {"NO\nno\n", false, 1}, {"sí, claro\nyes\ns\n", true, 2},
  };
  for (const Case& c : kCases) {
    Folder f;
    const auto [code, out] = InChild(
        f, [] { return server::AskYesNo("¿PvP?", false) ? 1 : 0; }, c.typed);
    EXPECT_EQ(code, c.yes ? 1 : 0) << c.typed;
    EXPECT_EQ(CountOf(out, "  Responde S o N.\n"), c.refusals) << c.typed;
  }
}

// servidor.json as Python reads it: the members and the file's mode.
std::string PythonView(const std::string& path) {
  // The script sits inside double quotes on the shell's command line, so it uses single quotes
  // alone and nothing the shell would expand. Python keeps the members in file order, so the
  // printed list checks their order too.
  const std::string script =
      "import json,os,stat,sys\n"
      "p=sys.argv[1]\n"
      "d=json.load(open(p,encoding='utf-8'))\n"
      "print(oct(stat.S_IMODE(os.stat(p).st_mode)))\n"
      "print(list(d.keys()))\n"
      "print(d['world'],d['maxPlayers'],d['password'],d['difficulty'],d['pvp'])\n"
      "print(d['_comment'])\n";
  // Error output is joined in, so a file that Python cannot read shows its traceback in the failed
  // comparison.
  return test::CaptureOutput("python3 -c \"" + script + "\" '" + path + "' 2>&1");
}

int SetUpWithTheRealQuestions(const Folder& f) {
  GameServices services;
  FillServerDoors(services.server);
  ServerConfig config;
  return SetUpDedicatedServer(services, Utf8ToWide(f.path), config) ? 0 : 1;
}

TEST(ServerConsole, FirstRunOnATerminalMakesAWorldAndKeepsThePasswordUnseen) {
  if (!test::HaveTool("python3")) GTEST_SKIP() << "python3 no está instalado";
  Folder f;
  // A step waits for its prompt to show after the previous answer, so a refused answer needs the
  // same prompt listed again. Four refusals and the final 3 make five player steps.
  const std::vector<test::TerminalStep> steps = {
      {"Máximo de jugadores (1-7) [7]: ", "0"},
      {"Máximo de jugadores (1-7) [7]: ", "8"},
      {"Máximo de jugadores (1-7) [7]: ", "3x"},
      {"Máximo de jugadores (1-7) [7]: ", "-1"},
      {"Máximo de jugadores (1-7) [7]: ", "3"},
      {"Contraseña (vacío = sin contraseña): ", "clave-secreta"},
      {"Dificultad (1-5) [2]: ", "4"},
      {"¿PvP entre jugadores que lo acepten? (S/N) [N]: ", "Sii"},
      {"¿PvP entre jugadores que lo acepten? (S/N) [N]: ", "Sí"},
      {"Nombre del mundo nuevo [Servidor]: ", "Valle Alto"},
      {"Semilla (vacío = al azar): ", "12345"},
  };
  const auto [code, shown] = InChildOnTerminal(steps, [&f] { return SetUpWithTheRealQuestions(f); });
  EXPECT_EQ(code, 0) << shown;
  // A terminal normally echoes what is typed, so the password's absence shows that echo was off
  // while it was entered. The same text must still reach the file, as checked below.
  EXPECT_EQ(shown.find("clave-secreta"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\n=== Glimmerholt · Servidor ===\nPrimera vez: unas preguntas. Las respuestas se guardan en "
                       "servidor.json (bórralo para volver a empezar).\n\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(CountOf(shown, "  Escribe un número de 1 a 7.\n"), 4u) << shown;
  EXPECT_EQ(CountOf(shown, "  Responde S o N.\n"), 1u) << shown;
  EXPECT_NE(shown.find("Dificultad mínima del mundo: 1) Pacífico  2) Normal  3) Media  4) Difícil  5) Hardcore\n"),
            std::string::npos);
  EXPECT_NE(shown.find("Mundo creado: Valle Alto (semilla 12345)\nGuardado en servidor.json.\nArrancando el "
                       "servidor con el mundo «Valle Alto»... (escribe help para ver las órdenes)\n"),
            std::string::npos)
      << shown;

  // Answers are stored translated: difficulty 4 becomes hard and Sí becomes true. The mode 0600
  // matters because the password is kept as plain text.
  EXPECT_EQ(PythonView(f.path + "/servidor.json"),
            "0o600\n['_comment', 'world', 'maxPlayers', 'password', 'difficulty', 'pvp']\n"
            "Valle Alto 3 clave-secreta hard True\n" +
                std::string(kServerConfigComment) + "\n");
  WorldInfo info;
  std::string error;
  // The world is read back from its own folder, so the seed and the minimum difficulty are checked
  // where they were saved and not just in what the console printed.
  ASSERT_EQ(ReadWorldInfo(Utf8ToWide(f.path + "/saves/Valle Alto"), info, error), LoadResult::Loaded) << error;
  EXPECT_EQ(info.seed, 12345u);
  EXPECT_EQ(info.seedText, "12345");
  EXPECT_EQ(info.generatorVersion, 22u);
  EXPECT_EQ(info.minDifficulty, "hard");
}

TEST(ServerConsole, FirstRunThroughAPipeChoosesASavedWorld) {
  if (!test::HaveTool("python3")) GTEST_SKIP() << "python3 no está instalado";
  Folder f;
  WorldInfo info;
  info.name = "Prueba";
  info.seed = 7;
  info.generatorVersion = 22;
  std::wstring folder;
  std::string error;
  // The world must exist before the child starts, because the question about saved worlds depends
  // on finding it.
  ASSERT_TRUE(CreateWorld(Utf8ToWide(f.path + "/saves"), info, folder, error)) << error;
  // A list number out of range, a word, then the world; every other
  // question takes its default; "no" to PvP.
  const auto [code, out] = InChild(
      f, [&f] { return SetUpWithTheRealQuestions(f); }, "2\nx\n1\n\n\n\nno\n");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Mundos guardados:\n  1) Prueba  (Prueba)\nNúmero del mundo, o N para uno nuevo [N]: "),
            std::string::npos)
      << out;
  EXPECT_EQ(CountOf(out, "  Escribe un número de la lista o N.\n"), 2u) << out;
  // Choosing a saved world skips the name and seed questions, so no world may be created.
  EXPECT_EQ(out.find("Mundo creado"), std::string::npos) << out;
  // The two spaces between 7 and normal surround an empty password.
  EXPECT_EQ(PythonView(f.path + "/servidor.json"),
            "0o600\n['_comment', 'world', 'maxPlayers', 'password', 'difficulty', 'pvp']\n"
            "Prueba 7  normal False\n" +
                std::string(kServerConfigComment) + "\n");
}

// The commands file of one test, in a scratch folder.
struct CommandsFile {
  // Must stay the first member: `path` and `done` are built from it, and members are initialised
  // in the order they are declared.
  Folder folder;
  std::string path = folder.path + "/servidor_ordenes.txt";
  std::string done = folder.path + "/servidor_ordenes_hechas.txt";
  // Kept between calls, so that a refusal that repeats unchanged is logged once and not at each
  // look.
  std::string lastProblem;
  // The command queue is shared by the whole process; emptying it here keeps lines left by an
  // earlier test out of this one.
  CommandsFile() { TakeServerCommands(); }
  uint32_t Take() { return server::TakeCommandsFile(Utf8ToWide(path), lastProblem); }
};

TEST(ServerConsole, TheCommandsFileIsMovedThenReadLineByLine) {
  CommandsFile c;
  // An older done file is put in place first, to show that the move replaces it.
  c.folder.Write("servidor_ordenes_hechas.txt", "viejo\n");
  c.folder.Write("servidor_ordenes.txt", "say hola\r\n\r\n  \t\r\nlist\r\nsay   tres espacios  \r\n");
  // Five lines are written but 3 are queued: the empty one and the one with just spaces and a tab
  // are dropped. Trailing spaces and the CR are cut, while the spaces inside a line stay.
  EXPECT_EQ(c.Take(), 3u);
  const std::deque<std::string> lines = TakeServerCommands();
  EXPECT_EQ(lines, (std::deque<std::string>{"say hola", "list", "say   tres espacios"}));
  EXPECT_NE(access(c.path.c_str(), F_OK), 0);
  // The done file keeps the original bytes, CR LF and blank lines included, since it is the
  // commands file itself under another name.
  EXPECT_EQ(c.folder.Read("servidor_ordenes_hechas.txt"), "say hola\r\n\r\n  \t\r\nlist\r\nsay   tres espacios  \r\n");
  EXPECT_EQ(c.Take(), 0u);  // nothing is read twice
  EXPECT_TRUE(TakeServerCommands().empty());
  EXPECT_EQ(server::DoneCommandsPath(L"/a/servidor_ordenes.txt"), L"/a/servidor_ordenes_hechas.txt");
}

TEST(ServerConsole, ACommandsFileOthersCouldHaveWrittenIsNeverRun) {
  struct Case {
    const char* name;
    const char* logged;
    void (*prepare)(const CommandsFile&);
  };
  const Case kCases[] = {
      {"escribible por todos", "servidor_ordenes.txt lo puede escribir cualquiera: no se lee",
       [](const CommandsFile& c) { chmod(c.path.c_str(), 0666); }},
      {"de otro usuario", "servidor_ordenes.txt es de otro usuario (uid 65534): no se lee",
       [](const CommandsFile& c) {
         if (chown(c.path.c_str(), 65534, 65534) != 0) {
         }
       }},
      {"un enlace", "servidor_ordenes.txt no es un fichero normal: no se lee",
       [](const CommandsFile& c) {
         // The link leads to a file with the same owner and mode as an accepted one, so it is the
         // link itself that gets refused.
         rename(c.path.c_str(), (c.path + ".real").c_str());
         if (symlink((c.path + ".real").c_str(), c.path.c_str()) != 0) {
         }
       }},
      {"que no se puede mover", "no se pudo mover servidor_ordenes.txt a servidor_ordenes_hechas.txt",
       [](const CommandsFile& c) {
         // A file cannot be renamed over a directory, not even by root, so the move fails whoever
         // runs the test. Lines that could not be moved must not run, or they would run again at
         // the next look.
         mkdir(c.done.c_str(), 0755);
         std::ofstream(c.done + "/ocupa") << "x";
       }},
  };
  for (const Case& k : kCases) {
    // Only root can give a file to another user.
    if (std::string(k.name) == "de otro usuario" && geteuid() != 0) continue;
    CommandsFile c;
    c.folder.Write("servidor_ordenes.txt", "stop\n");
    // Sets a mode that is accepted whatever the umask, so the refusal comes from what `prepare`
    // changes.
    chmod(c.path.c_str(), 0644);
    k.prepare(c);
    // Earlier tests may have logged the same text, so the check is on the increase: one line for
    // three looks.
    const size_t before = LogCount(k.logged);
    // Looked at every second: never queued, logged once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Take(), 0u) << k.name;
    EXPECT_TRUE(TakeServerCommands().empty()) << k.name;
    EXPECT_EQ(LogCount(k.logged), before + 1) << k.name;
  }
}

TEST(ServerCommands, SplitsTheVerbAtTheFirstSpace) {
  struct Case {
    const char* line;
    const char* verb;
    const char* argument;
  };
  // Only the first space is removed: "say   hola" has three and its argument keeps two. The verb
  // keeps its case.
  const Case kCases[] = {
      {"say   hola", "say", "  hola"}, {"list", "list", ""}, {"", "", ""},
      {"kick ", "kick", ""},           {"HELP", "HELP", ""}, {"say a b", "say", "a b"},
  };
  for (const Case& c : kCases) {
    const server::CommandWords w = server::SplitCommand(c.line);
    EXPECT_EQ(w.verb, c.verb) << c.line;
    EXPECT_EQ(w.argument, c.argument) << c.line;
  }
}

// A host whose slots hold the named guests (an empty name: slot not in use
// though its player record still is).
void FillSlots(LanSession& host, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    // names[0] goes to slot 1, and slot 0 is left alone. An empty name clears the slot's flag but
    // not the player record's.
    host.slots[i + 1].inUse = names[i].empty() ? 0 : 1;
    CopyNameField(host.slots[i + 1].name, names[i].c_str());
    host.players[i + 1].inUse = 1;
  }
}

TEST(ServerCommands, TheListAndTheKickedNameFollowTheConnectedSlots) {
  LanSession host;
  FillSlots(host, {"Ana", "", "Beto", "ANA"});
  std::vector<uint32_t> connected;
  server::ConnectedSlots(host, connected);
  // Slot 2 is listed although its own flag is 0, because its player record is still in use.
  EXPECT_EQ(connected, (std::vector<uint32_t>{1, 2, 3, 4}));
  // A slot whose player record outlives it by a tick adds its empty name.
  EXPECT_EQ(server::PlayerListLine(host, connected, 5), "4/5 jugadores: Ana, , Beto, ANA\n");
  EXPECT_EQ(server::PlayerListLine(host, {}, 7), "0/7 jugadores\n");
  // With a single empty name the line ends after the count, without a colon.
  EXPECT_EQ(server::PlayerListLine(host, {2}, 7), "1/7 jugadores\n");
  struct Case {
    const char* argument;
    uint32_t slot;
  };
  // The whole name is compared without regard to case, so An does not find Ana. Slots 1 and 4 both
  // match "aNa" and the later one wins. 0 means nobody, and the empty argument gives it even
  // though slot 2 has an empty name.
  const Case kCases[] = {{"aNa", 4}, {"ANA", 4}, {"beto", 3}, {"BETO", 3}, {"", 0}, {"Carla", 0}, {"An", 0}};
  for (const Case& c : kCases) EXPECT_EQ(server::FindKickedSlot(host, connected, c.argument), c.slot) << c.argument;
  // With slot 4 left out of the list, the same name finds slot 1: the search keeps to the slots it
  // is handed.
  EXPECT_EQ(server::FindKickedSlot(host, {1, 2, 3}, "ana"), 1u);
}

TEST(ServerCommands, AKickedGuestIsToldAndItsSlotIsFreed) {
  LanSession host;
  LanSession guest;
  test::Host(host);
  test::Join(guest, test::HostAddress(host), "Ana");
  // The guest's own state is not enough: ConnectedSlots goes by the host's player records, so the
  // host must have filled in record 1 too.
  ASSERT_TRUE(test::TickUntil(host, {&guest}, [&] { return test::Connected(guest) && host.players[1].inUse; }));
  std::vector<uint32_t> connected;
  server::ConnectedSlots(host, connected);
  const uint32_t slot = server::FindKickedSlot(host, connected, "ANA");
  ASSERT_EQ(slot, 1u);
  server::KickGuest(host, slot);
  // Slot and record are free as soon as KickGuest returns, before another tick has run.
  EXPECT_EQ(host.slots[1].inUse, 0);
  EXPECT_EQ(host.players[1].inUse, 0);
  // The guest learns of the kick over the network, so both sides have to be ticked until the
  // notice arrives.
  EXPECT_TRUE(test::TickUntil(host, {&guest}, [&] { return std::string(guest.status) == "El servidor te ha echado"; }))
      << guest.status;
  EXPECT_EQ(guest.guestState, GuestState::Stopped);
  EXPECT_EQ(lan::GuestsInUse(host), 0u);
}

}  // namespace
}  // namespace game
