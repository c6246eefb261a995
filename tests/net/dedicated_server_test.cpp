/*
 * Checks the set-up and the start of a dedicated server, each run in a child process whose exit
 * code and printed text are compared. Callbacks in the services stand in for the set-up dialogue
 * and the game loop. Set-up fills a configuration, saves it as servidor.json in a temporary folder
 * and reports whether to start; running turns that configuration into a hosted game.
 */
#include "net/dedicated_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/shell.h"
#include "core/paths.h"
#include "server_child.h"

namespace {

using game::test::Folder;
using game::test::InChild;

TEST(DedicatedServer, FirstSetUpSavesAPrivateFileAndNeverPrintsThePassword) {
  Folder f;
  const auto [code, out] = InChild(f, [&] {
    game::GameServices services;
    services.server.firstTimeSetup = [](const std::wstring& saves, game::ServerConfig& config) {
      // The world name doubles as a check: without the saves folder in the argument it becomes
      // "mal", and the output below no longer matches.
      config.world = game::WideToUtf8(saves).find("saves") != std::string::npos ? "Valle" : "mal";
      config.password = "clave-secreta";
      config.maxPlayers = 3;
      return true;
    };
    game::ServerConfig config;
    return game::SetUpDedicatedServer(services, game::Utf8ToWide(f.path), config) ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // The whole output is compared, so a password printed anywhere in it would fail the test.
  EXPECT_EQ(out,
            "Guardado en servidor.json.\nArrancando el servidor con el mundo «Valle»... (escribe help "
            "para ver las órdenes)\n");
  struct stat st;
  ASSERT_EQ(stat((f.path + "/servidor.json").c_str(), &st), 0);
  // The file holds the password in plain text, so only its owner may read or write it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string file = f.Read("servidor.json");
  EXPECT_NE(file.find("\"password\": \"clave-secreta\""), std::string::npos);
  EXPECT_NE(file.find("\"maxPlayers\": 3"), std::string::npos);
}

TEST(DedicatedServer, CancelledOrUnsafeSetUpEndsStartUp) {
  // The last two names are confirmed by the set-up but contain path parts that would lead outside
  // a single folder under saves, so they must be turned down afterwards.
  for (const char* world : {"", "../x", "a/b"}) {
    Folder f;
    const auto [code, out] = InChild(f, [&] {
      game::GameServices services;
      services.server.firstTimeSetup = [world](const std::wstring&, game::ServerConfig& config) {
        config.world = world;
        return world[0] != 0;  // the empty one stands for a cancelled set-up
      };
      game::ServerConfig config;
      return game::SetUpDedicatedServer(services, game::Utf8ToWide(f.path), config) ? 0 : 1;
    });
    EXPECT_EQ(code, 1) << world;
    EXPECT_EQ(out.find("Arrancando"), std::string::npos) << world;
    // Nothing may be left on disk, or the next start would find a configuration that was never
    // accepted.
    EXPECT_TRUE(f.Read("servidor.json").empty()) << world;
  }
}

TEST(DedicatedServer, RunsTheWorldAsHostWithTheServerHero) {
  Folder f;
  const auto [code, out] = InChild(f, [&] {
    game::GameServices services;
    std::string seen;
    services.session.runGame = [&seen](game::AppContext& app, const game::GameStart& start) {
      // The result leaves the child only through its exit code, so all conditions are gathered in
      // one flag.
      if (app.server && app.server->world == "Valle" && start.mode == game::StartMode::Host &&
          start.heroName == "Servidor" && game::NativePath(start.worldPath) == "/srv/saves/Valle") {
        seen = "ok";
      }
      return game::SessionEnd::Quit;
    };
    services.server.commandsWatcher = [](const std::wstring&) {};
    game::Shell shell;
    shell.baseFolder = L"\\srv";
    game::AppContext app;
    app.shell = &shell;
    game::ServerConfig config;
    config.world = "Valle";
    game::RunDedicatedServer(services, app, config);
    return seen == "ok" ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // A normal quit ends without waiting for a key.
  EXPECT_EQ(out.find("Pulsa Intro"), std::string::npos);
}

}  // namespace
