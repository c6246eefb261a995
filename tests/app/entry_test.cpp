// The real executable, started the way a player or a server admin starts it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/shell.h"
#include "core/paths.h"
#include "run_game.h"

namespace {

const std::string kNoMods =
    "No encuentro la carpeta «mods» junto a Glimmerholt.exe: sin ella el juego no tiene sus datos."
    "\n\nDescomprime el zip entero (clic derecho, «Extraer todo…») y abre Glimmerholt.exe "
    "de esa carpeta, con «mods» al lado. Si lo copiaste, copia la carpeta completa.";

const std::string kHeaderShape = "Glimmerholt Alfa #.#.#.# · #-#-# #:#:# · Linux · # núcleos · # MB de RAM";

TEST(Entry, WithoutModsTellsThePlayerAndEndsWithOne) {
  GameFolder game;
  const GameRun run = RunGameProgram(game, {});
  EXPECT_TRUE(run.Exited(1)) << run.status;
  EXPECT_EQ(run.err, "[Glimmerholt] " + kNoMods + "\n");
  EXPECT_EQ(run.out, "");
  // The log still opens beside the executable.
  const std::vector<std::string> log = SplitLines(game.Read("informes/registro.txt"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(DigitShape(log[0]), kHeaderShape);
  // The executable is named as the system opens it.
  EXPECT_EQ(log[1].substr(10), " Falta mods: no está junto a " + game.exe);
}

TEST(Entry, WithoutModsQuietOrOnTheServerConsole) {
  GameFolder game;
  const GameRun quiet = RunGameProgram(game, {}, {"GLIMMERHOLT_SIN_DIALOGOS=1"});
  EXPECT_TRUE(quiet.Exited(1));
  EXPECT_EQ(quiet.err, "");
  const GameRun server = RunGameProgram(game, {"--server"});
  EXPECT_TRUE(server.Exited(1));
  EXPECT_EQ(server.out, kNoMods + "\n");  // before any set-up question
  EXPECT_EQ(server.err, "");
  EXPECT_FALSE(game.Exists("servidor.json"));
}

TEST(Entry, EachStartKeepsThePreviousLog) {
  GameFolder game;
  game.AddMods();
  const GameRun spanish = RunGameProgram(game, {"--lang", "es"});
  ASSERT_TRUE(spanish.Exited(0)) << spanish.status << spanish.err;
  const std::string first = game.Read("informes/registro.txt");
  // The language comes from LANG when nothing else names one.
  const GameRun run = RunGameProgram(game, {}, {"LANG=es_ES.UTF-8"});
  ASSERT_TRUE(run.Exited(0)) << run.status << run.err;
  const std::string second = game.Read("informes/registro.txt");
  EXPECT_EQ(game.Read("informes/registro_anterior.txt"), first);
  const std::vector<std::string> lines = SplitLines(second);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(DigitShape(lines[0]), kHeaderShape);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(DigitShape(lines[i].substr(0, 11)), "[#:#:#] ") << lines[i];
  }
  EXPECT_NE(second.find("] Idioma: "), std::string::npos);
  EXPECT_NE(first.find("] Idioma: Español\n"), std::string::npos);  // --lang es
  EXPECT_NE(second.find("] Mods: "), std::string::npos);
  // Nothing is written under mods.
  EXPECT_FALSE(game.Exists("mods/informes"));
}

TEST(Entry, SaveFolderTakesTheLogAndIsMadeWhenMissing) {
  GameFolder game;
  game.AddMods();
  const std::string saves = game.path + "/datos/partidas";
  ASSERT_TRUE(RunGameProgram(game, {"--save-dir", "/nowhere", "--save-dir", saves}).Exited(0));
  EXPECT_TRUE(game.Exists("datos/partidas/informes/registro.txt"));
  EXPECT_FALSE(game.Exists("informes"));
}

// A save folder where nothing can be written: the player is told on the
// console (and on the menu), and the game plays on without saving.
TEST(Entry, ASaveFolderThatIsAFileSaysSoAndPlaysWithoutSaving) {
  GameFolder game;
  game.AddMods();
  game.Write("archivo", "no es una carpeta");
  const GameRun run = RunGameProgram(game, {"--save-dir", game.path + "/archivo"});
  EXPECT_TRUE(run.Exited(0)) << run.status << run.err;
  EXPECT_NE(run.err.find("[Glimmerholt] No se puede escribir en «" + game.path +
                         "/archivo» (es un archivo, no una carpeta): se juega sin guardar\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(game.Read("archivo"), "no es una carpeta");
}

TEST(Entry, SaveFolderProblems) {
  GameFolder game;
  game.Write("archivo", "x");
  const std::wstring base = game::Utf8ToWide(game.path);
  EXPECT_EQ(game::SaveFolderProblem(base), "");
  EXPECT_EQ(game::SaveFolderProblem(base + L"\\archivo\\dentro"),
            "No se puede escribir en «" + game.path +
                "/archivo/dentro» (la carpeta no existe ni se pudo crear): se "
                "juega sin guardar");
  ASSERT_EQ(mkdir((game.path + "/cerrada").c_str(), 0555), 0);
  chmod((game.path + "/cerrada").c_str(), 0555);
  if (geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(game::SaveFolderProblem(base + L"\\cerrada"),
              "No se puede escribir en «" + game.path + "/cerrada» (no hay permiso): se juega sin guardar");
  }
  chmod((game.path + "/cerrada").c_str(), 0755);
  // The probe leaves nothing behind.
  EXPECT_EQ(game.Read("archivo"), "x");
  EXPECT_TRUE(game::SaveFolderProblem(base + L"\\cerrada").empty());
  EXPECT_EQ(rmdir((game.path + "/cerrada").c_str()), 0);
}

TEST(Entry, ExportModelsRunsNothingElse) {
  GameFolder game;
  game.AddMods();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--export-models", "--server"},
                                               std::vector<std::string>{"--server", "--export-models"}}) {
    const GameRun run = RunGameProgram(game, args);
    EXPECT_TRUE(run.Exited(0));
    EXPECT_FALSE(game.Exists("informes"));
  }
  // As the value of --lang it is a language code, not an option.
  EXPECT_TRUE(RunGameProgram(game, {"--lang", "--export-models"}).Exited(0));
  EXPECT_TRUE(game.Exists("informes/registro.txt"));
}

// A crash writes its report; the next start announces it once and removes
// the marker.
TEST(Entry, CrashReportIsAnnouncedAtTheNextStart) {
  GameFolder game;
  game.AddMods();
  const GameRun crash = RunGameProgram(game, {"--forzar-fallo"});
  ASSERT_TRUE(crash.KilledBy(SIGSEGV)) << crash.status << crash.err;
  const std::string report = game.Read("informes/ultimo_fallo.txt");
  ASSERT_EQ(DigitShape(report), "fallo_#_#.txt");
  const std::string text = game.Read("informes/" + report);
  EXPECT_EQ(text.rfind("Glimmerholt Alfa 0.2.3.1: el juego se cerró de golpe\nError: acceso a memoria no válida\n\n"
                       "Últimas líneas del registro:\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("] --forzar-fallo: cayendo a propósito\n"), std::string::npos);
  const std::string crashedLog = game.Read("informes/registro.txt");
  EXPECT_NE(crashedLog.find("EL JUEGO SE CERRÓ DE GOLPE: informe " + report + "\n"), std::string::npos);

  const GameRun next = RunGameProgram(game, {});
  ASSERT_TRUE(next.Exited(0)) << next.status << next.err;
  EXPECT_FALSE(game.Exists("informes/ultimo_fallo.txt"));
  EXPECT_TRUE(game.Exists("informes/" + report));
  EXPECT_NE(game.Read("informes/registro.txt")
                .find("] Hubo un cierre de golpe en la sesión anterior: informes/" + report + "\n"),
            std::string::npos);
  ASSERT_TRUE(RunGameProgram(game, {}).Exited(0));
  EXPECT_EQ(game.Read("informes/registro.txt").find("Hubo un cierre"), std::string::npos);
}

TEST(Entry, ServerReadsItsFileAndNeverShowsThePassword) {
  GameFolder game;
  game.AddMods();
  game.Write("servidor.json",
             "{\"world\": \"Valle\", \"maxPlayers\": 12, \"password\": \"s3creto-muy-largo\", \"pvp\": \"yes\"}");
  chmod((game.path + "/servidor.json").c_str(), 0644);
  const GameRun run = RunGameProgram(game, {"--server"}, {}, "\n");
  EXPECT_TRUE(run.Exited(0)) << run.status;
  EXPECT_NE(run.out.find("Arrancando el servidor con el mundo «Valle»... (escribe help para ver las "
                         "órdenes)\n"),
            std::string::npos)
      << run.out;
  // The log is echoed on the console, the world that cannot be opened is
  // named, and the server waits for Enter.
  EXPECT_NE(run.out.find("] Servidor: no se pudo abrir el mundo «Valle» (mira servidor.json)\n"), std::string::npos);
  EXPECT_NE(run.out.find("Pulsa Intro para cerrar.\n"), std::string::npos);
  EXPECT_EQ(run.out.find("s3creto"), std::string::npos);
  EXPECT_EQ(game.Read("informes/registro.txt").find("s3creto"), std::string::npos);
  // A file that holds a password is kept from other users.
  struct stat st;
  ASSERT_EQ(stat((game.path + "/servidor.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Entry, ServerRefusesAWorldThatLeavesTheSavesFolder) {
  GameFolder game;
  game.AddMods();
  // No world can be made here: "saves" is a file.
  game.Write("saves", "no es una carpeta");
  for (const char* world : {"../fuera", "", "a/b", "..", "a\\\\b"}) {
    game.Write("servidor.json", std::string("{\"world\": \"") + world + "\"}");
    const GameRun run = RunGameProgram(game, {"--server"});
    // Not usable: the set-up questions run instead, on their defaults (the
    // input is empty), and the new world they ask for cannot be made, so
    // the server ends with 1 without ever touching the named folder.
    EXPECT_TRUE(run.Exited(1)) << world;
    EXPECT_NE(run.out.find("Primera vez: unas preguntas."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("No se pudo crear el mundo: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Arrancando"), std::string::npos) << world;
  }
}

}  // namespace

TEST(Entry, WithoutAnXDisplayItSaysWhy) {
  GameFolder game;
  game.AddMods();
  const GameRun run = RunGameProgram(game, {}, {"DISPLAY="});
  EXPECT_TRUE(run.Exited(1)) << run.status;
  EXPECT_NE(run.err.find("no hay pantalla X: la variable DISPLAY está vacía"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Error al inicializar la ventana."), std::string::npos) << run.err;
  EXPECT_NE(game.Read("informes/registro.txt").find("Ventana: no hay pantalla X"), std::string::npos);

  const GameRun wrong = RunGameProgram(game, {}, {"DISPLAY=:4321"});
  EXPECT_TRUE(wrong.Exited(1)) << wrong.status;
  EXPECT_NE(wrong.err.find("no se pudo abrir la pantalla X «:4321»"), std::string::npos) << wrong.err;
}
