// Start-up and shutdown in their order, with every door of the game's
// services recorded. Each run happens in a child process: start-up installs
// the crash handler and the log for the whole process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/services.h"
#include "screens/front_end_doors.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace {

// What one run leaves behind, gathered by Start after the child has ended, so a test can check a
// run that crashed as easily as one that returned. status is the raw value from waitpid: read it
// with WIFEXITED or WIFSIGNALED before taking a code or a signal out of it. calls holds the
// recorded door names in the order they were reached, err all of standard error, log the
// registro.txt of the run, and crashMarker whether ultimo_fallo.txt was written.
struct StartRun {
  int status = 0;
  std::vector<std::string> calls;
  std::string err;
  std::string log;
  bool crashMarker = false;
};

// How a run departs from the plain one. The defaults give a start where window and device are
// made, the loading screen stays open and the card's doors are left unset.
struct Options {
  bool windowFails = false;
  bool deviceFails = false;
  bool loadingClosed = false;
  // Fills the settings file's door and the door that fits a first start's
  // preset to the card, and the server's two doors.
  bool cardDoors = false;
  // "NAME=value" entries put into the child's environment after GLIMMERHOLT_DISCORD_IPC is removed
  // from it, so a test can bring that variable back.
  std::vector<std::string> env;
};

// A file that is missing or can't be opened reads as an empty string, the same as an empty file. A
// check that some text is absent therefore passes with no file at all; pair it with one that
// expects text.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Forks a child that fills the game's doors with recording lambdas and runs GlimmerholtMain in a
// fresh temporary folder, then reads the files it left. The results cross over through files and
// the exit status alone, since variables changed in the child are not seen by the parent.
StartRun Start(std::vector<std::string> args, const Options& options = {}) {
  // A writable array, because mkdtemp replaces the X's in place with the name it picked.
  char pattern[] = "/tmp/gh_start_XXXXXX";
  const std::string folder = mkdtemp(pattern);
  mkdir((folder + "/mods").c_str(), 0775);
  const std::string record = folder + "/calls";
  const pid_t child = fork();
  if (child == 0) {
    const int err = open((folder + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    const int out = open((folder + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    // Standard input is at its end from the beginning, so a read can't wait on the terminal that
    // runs the tests.
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    // Removed first, so that a value inherited from the machine running the tests can't turn
    // presence on; options.env is applied after it and may set it again.
    unsetenv("GLIMMERHOLT_DISCORD_IPC");
    // putenv keeps the pointer instead of copying the text. The strings belong to options, which
    // outlives the run because the child leaves through _exit without returning from Start.
    for (const std::string& e : options.env) putenv(const_cast<char*>(e.c_str()));
    const int rec = open(record.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Goes straight to the descriptor with write, with no buffer in the process, so the names
    // noted before a crash are still in the file. The newline travels in the same write as the
    // name, which the parent's splitting loop relies on.
    auto note = [rec](const char* name) {
      const std::string line = std::string(name) + "\n";
      (void)!write(rec, line.data(), line.size());
    };
    game::ModsFolderOverride() = game::Utf8ToWide(folder) + L"\\mods";
    // Only the addresses of these three bytes are used: non-null pointers that tell start-up the
    // window, device and loading screen were made. No such object lives there, so a door added
    // here must not look inside what it is handed.
    static char windowStandIn;
    static char deviceStandIn;
    static char loadingStandIn;
    game::PlatformWindow* window = reinterpret_cast<game::PlatformWindow*>(&windowStandIn);
    game::IRenderDevice* device = reinterpret_cast<game::IRenderDevice*>(&deviceStandIn);
    game::LoadingScreen* loading = reinterpret_cast<game::LoadingScreen*>(&loadingStandIn);
    bool audio = false;
    game::GameServices s;
    game::MenuScreenDoors menus;
    // Comes before the loading screen's doors are assigned below, so the recording versions are
    // the ones that stay.
    game::FillFrontEndDoors(s.frontEnd, menus);
    s.shell.loadSettings = [&](const std::wstring& path, bool firstRun, std::vector<std::string>&) {
      // The empty path is tested first, so a run without a settings file is noted as "no file"
      // whatever firstRun says.
      note(path.empty() ? "loadSettings(no file)" : firstRun ? "loadSettings(first run)" : "loadSettings");
      return game::StartupSettings();
    };
    s.shell.startPresence = [&](bool) { note("startPresence"); };
    s.shell.showMenuPresence = [&](const char*) { note("showMenuPresence"); };
    s.shell.stopPresence = [&] { note("stopPresence"); };
    s.audio.start = [&](const std::wstring&, const float*) {
      note("startAudio");
      audio = true;
    };
    s.audio.started = [&] { return audio; };
    s.audio.stop = [&] { note("stopAudio"); };
    s.shell.createWindow = [&](const std::wstring&) -> game::PlatformWindow* {
      // Noted before the result is chosen, so a failed attempt shows in the record too.
      note("createWindow");
      return options.windowFails ? nullptr : window;
    };
    s.shell.hideWindow = [&](game::PlatformWindow&) { note("hideWindow"); };
    s.shell.setResizeCallback = [&](game::PlatformWindow&, std::function<void(uint32_t, uint32_t)>) {
      note("setResizeCallback");
    };
    s.shell.setGuiScale = [&](game::PlatformWindow&, float) { note("setGuiScale"); };
    s.shell.destroyWindow = [&](game::PlatformWindow&) { note("destroyWindow"); };
    s.render.createDevice = [&](game::PlatformWindow&, const game::SettingsFile*) -> game::IRenderDevice* {
      note("createDevice");
      return options.deviceFails ? nullptr : device;
    };
    // Left out of the record on purpose of the lists: this door, drawLoadingScreen and
    // commandsWatcher note nothing, so how often they are called doesn't change the expected
    // sequences.
    s.render.resizeDevice = [&](uint32_t, uint32_t) {};
    s.render.uploadFont = [&](const game::GlyphFont&) {
      note("uploadFont");
      return true;
    };
    s.render.shutdownDevice = [&] { note("shutdownDevice"); };
    s.frontEnd.showLoadingScreen = [&](game::ScreenContext&, const std::wstring&, bool, std::vector<std::string>&) {
      note("showLoadingScreen");
      return loading;
    };
    s.frontEnd.drawLoadingScreen = [&](game::LoadingScreen&, const char*, float) {};
    s.frontEnd.loadingScreenClosed = [&](game::LoadingScreen&) { return options.loadingClosed; };
    s.content.loadDataFiles = [&](game::AppContext&, std::vector<std::string>& problems) -> uint32_t {
      note("loadDataFiles");
      // Numbered 0 to 44, five more than the forty the log lists: "problema 39" is the last one
      // shown and "problema 40" the first left out, while the total still says 45.
      for (int i = 0; i < 45; ++i) problems.push_back("problema " + std::to_string(i));
      return 0;
    };
    s.models.loadModels = [&](game::AppContext&, std::vector<std::string>&) { note("loadModels"); };
    s.models.prepareModels = [&](game::AppContext&) { note("prepareModels"); };
    s.session.firstHeroName = [&](const std::wstring&, game::AppContext&) {
      note("firstHeroName");
      return std::string("Ana");
    };
    s.session.loadHero = [&](const std::wstring&, const std::string&, game::AppContext&) {
      note("loadHero");
      return game::HeroSummary();
    };
    s.session.listSavedWorlds = [&](const std::wstring&) {
      note("listSavedWorlds");
      return game::SavedWorldsSummary();
    };
    menus.runMainMenu = [&](game::MainMenuState&) {
      note("runMainMenu");
      // Quitting at the first menu brings the run straight to shutdown, without entering runGame.
      game::MainMenuChoice quit;
      quit.quit = true;
      return quit;
    };
    s.server.commandsWatcher = [&](const std::wstring&) {};
    s.session.runGame = [&](game::AppContext&, const game::GameStart& start) {
      note(start.heroName == "Servidor" ? "runGame(server)" : "runGame");
      return game::SessionEnd::Quit;
    };
    static game::SettingsFile settingsFile;
    if (options.cardDoors) {
      s.shell.settingsFile = [&] { return &settingsFile; };
      s.render.fitFirstRunToTheCard = [&](game::SettingsFile&) {
        note("fitFirstRunToTheCard");
        return std::string("Sin tarjeta gráfica");
      };
      s.server.setUp = [&](const game::GameServices&, const std::wstring&, game::ServerConfig&) { return true; };
      s.server.run = [&](const game::GameServices&, game::AppContext&, game::ServerConfig&) { note("runServer"); };
    }
    std::vector<std::string> argStore = {"glimmerholt", "--save-dir", folder};
    for (const std::string& a : args) argStore.push_back(a);
    std::vector<char*> argv;
    // The pointers are taken only once argStore is complete; a later push_back could move the
    // strings and leave argv pointing at freed memory.
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int code = game::GlimmerholtMain(static_cast<int>(argStore.size()), argv.data(), s);
    // Present only when GlimmerholtMain came back, which tells a normal return from a crash or an
    // exit further in.
    note("returned");
    // _exit ends the child without running the exit handlers and static destructors it inherited
    // from the test program.
    _exit(code);
  }
  StartRun run;
  // Waits for the child to end, so the files below are complete when they are read.
  waitpid(child, &run.status, 0);
  std::string calls = Slurp(record);
  std::size_t start = 0;
  while (start < calls.size()) {
    // For "createWindow\ncreateDevice\n" the first newline is at 12, so the first name is
    // characters 0 to 11 and the next search starts at 13. A last line without its newline would
    // break this: end + 1 would wrap round to 0.
    const std::size_t end = calls.find('\n', start);
    run.calls.push_back(calls.substr(start, end - start));
    start = end + 1;
  }
  run.err = Slurp(folder + "/err");
  run.log = Slurp(folder + "/informes/registro.txt");
  struct stat st;
  // Has to be looked up, like the files above, before the folder is removed.
  run.crashMarker = stat((folder + "/informes/ultimo_fallo.txt").c_str(), &st) == 0;
  if (std::system(("rm -rf '" + folder + "'").c_str()) != 0) {
  }
  return run;
}

// Puts a space after each name, the last included, so a full expected string ends in a space.
// Searching for "a b" in the result then asks that b came directly after a, with nothing recorded
// between.
std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const std::string& c : calls) out += c + " ";
  return out;
}

// Compares the whole sequence, so an extra, missing or moved call fails. The new folder has no
// settings yet, hence "first run". Presence and audio stop first, then the device, and last the
// window it was made for.
TEST(StartupOrder, EveryStepInItsPlaceAndShutdownInReverse) {
  const StartRun run = Start({});
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  const std::vector<std::string> expected = {"loadSettings(first run)",
                                             "startPresence",
                                             "startAudio",
                                             "createWindow",
                                             "createDevice",
                                             "setGuiScale",
                                             "setResizeCallback",
                                             "uploadFont",
                                             "showLoadingScreen",
                                             "loadDataFiles",
                                             "loadModels",
                                             "prepareModels",
                                             "firstHeroName",
                                             "loadHero",
                                             "listSavedWorlds",
                                             "showMenuPresence",
                                             "runMainMenu",
                                             "stopPresence",
                                             "stopAudio",
                                             "shutdownDevice",
                                             "destroyWindow",
                                             "returned"};
  EXPECT_EQ(Joined(run.calls), Joined(expected));
  // The log counts every problem and lists the first forty.
  EXPECT_NE(run.log.find("] Mods: "), std::string::npos);
  EXPECT_NE(run.log.find(" (45 problemas al cargar)\n"), std::string::npos);
  EXPECT_NE(run.log.find("]   mods: problema 39\n"), std::string::npos);
  EXPECT_EQ(run.log.find("]   mods: problema 40\n"), std::string::npos);
  EXPECT_NE(run.log.find("] Arranque: Leyendo los datos "), std::string::npos);
  EXPECT_NE(run.log.find("] Gráficos: OpenGL 3.3\n"), std::string::npos);
  EXPECT_EQ(run.log.find("DirectX"), std::string::npos);
}

// Only what was made is taken down: without a window neither shutdownDevice nor destroyWindow is
// called, and without a device only destroyWindow is. Standard error is compared whole, so one
// more line printed there fails the test. Such an ending is not a crash and must leave no crash
// marker.
TEST(StartupOrder, WindowOrDeviceFailureStopsEverythingAndEndsWithOne) {
  Options windowFails;
  windowFails.windowFails = true;
  const StartRun window = Start({}, windowFails);
  ASSERT_TRUE(WIFEXITED(window.status) && WEXITSTATUS(window.status) == 1) << window.status;
  EXPECT_EQ(window.err, "[Glimmerholt Error] Error al inicializar la ventana.\n");
  EXPECT_EQ(Joined(window.calls),
            "loadSettings(first run) startPresence startAudio createWindow stopPresence stopAudio returned ");
  EXPECT_FALSE(window.crashMarker);

  Options deviceFails;
  deviceFails.deviceFails = true;
  const StartRun device = Start({}, deviceFails);
  ASSERT_TRUE(WIFEXITED(device.status) && WEXITSTATUS(device.status) == 1);
  EXPECT_EQ(device.err, "[Glimmerholt Error] No se pudo inicializar ni Direct3D 11 ni OpenGL 3.3.\n");
  EXPECT_EQ(Joined(device.calls),
            "loadSettings(first run) startPresence startAudio createWindow createDevice stopPresence stopAudio "
            "destroyWindow returned ");
  EXPECT_FALSE(device.crashMarker);
}

// The two runs differ only in the environment variable, so it alone accounts for presence starting
// in the second.
TEST(StartupOrder, TestModeLeavesPresenceOffUnlessAskedFor) {
  const StartRun quiet = Start({"--no-save"});
  EXPECT_EQ(Joined(quiet.calls).find("startPresence"), std::string::npos);
  EXPECT_EQ(Joined(quiet.calls).find("stopPresence"), std::string::npos);
  EXPECT_EQ(quiet.calls.front(), "loadSettings(no file)");
  Options asked;
  asked.env = {"GLIMMERHOLT_DISCORD_IPC=x"};
  const StartRun withPresence = Start({"--no-save"}, asked);
  EXPECT_NE(Joined(withPresence.calls).find("startPresence"), std::string::npos);
}

TEST(StartupOrder, WindowClosedWhileLoadingSkipsTheMenus) {
  Options closed;
  closed.loadingClosed = true;
  const StartRun run = Start({}, closed);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  EXPECT_EQ(Joined(run.calls).find("runMainMenu"), std::string::npos);
  // The loading screen reports closed from the first time it is asked, yet the models are still
  // prepared and the hero's name looked up. What is skipped comes after: loadHero, listSavedWorlds
  // and the menu.
  EXPECT_NE(Joined(run.calls).find("prepareModels firstHeroName stopPresence"), std::string::npos);
}

// The process must die of the signal itself, not exit with a code, and the log line and marker
// must already be on disk by then. With setGuiScale as the last call, neither the resize callback
// nor any shutdown step was reached.
TEST(StartupOrder, ForcedCrashComesRightAfterTheDevice) {
  const StartRun run = Start({"--forzar-fallo"});
  ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGSEGV) << run.status;
  EXPECT_EQ(run.calls.back(), "setGuiScale");
  EXPECT_TRUE(run.crashMarker);
  EXPECT_NE(run.log.find("] --forzar-fallo: cayendo a propósito\n"), std::string::npos);
}

}  // namespace

// A first start fits its preset to the card right after the device is made;
// a run without saving (never a first start) and the dedicated server do
// not.
TEST(StartupOrder, OnlyAPlayersFirstStartFitsThePresetToTheCard) {
  Options card;
  card.cardDoors = true;
  const StartRun first = Start({}, card);
  ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.status;
  EXPECT_NE(Joined(first.calls).find("createDevice setGuiScale fitFirstRunToTheCard setResizeCallback"),
            std::string::npos)
      << Joined(first.calls);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-save"}, std::vector<std::string>{"--server"}}) {
    const StartRun run = Start(args, card);
    EXPECT_EQ(Joined(run.calls).find("fitFirstRunToTheCard"), std::string::npos)
        << args[0] << ": " << Joined(run.calls);
    // Shows that the run got as far as making the device, so the missing fit isn't just a start
    // that ended early.
    EXPECT_NE(Joined(run.calls).find("createDevice"), std::string::npos) << args[0];
  }
}
