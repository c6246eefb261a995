// The real executable under the test display: its window, its title and the
// events it takes while loading.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "run_game.h"
#include "core/deadline.h"

// Xlib's macros (Bool, None, Success) would break the test framework's
// headers, so Xlib comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Runs a shell command and answers what it printed.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A started copy of the game whose standard input stays open until Finish.
struct RunningGame {
  pid_t pid = -1;
  int input = -1;
  std::string outPath;

  RunningGame(const GameFolder& folder, std::vector<std::string> args) {
    outPath = folder.path + "/.stdout";
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    // The titles below are the Spanish ones, whatever this machine speaks.
    game::test::GameLaunch launch = game::test::GameLaunchIn(folder.exe, folder.path, std::move(args));
    launch.input = pipeFds[0];
    launch.closeInChild = pipeFds[1];
    launch.outPath = outPath;
    pid = game::test::SpawnGame(launch);
    close(pipeFds[0]);
    input = pipeFds[1];
  }

  // Waits for the process; kills it when it outlives the deadline.
  int Finish(std::chrono::seconds deadline) {
    if (input >= 0) close(input);
    input = -1;
    const auto end = ::game::test::DeadlineIn(deadline);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
    return status;
  }

  ~RunningGame() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (input >= 0) close(input);
  }
};

bool WaitForText(const GameFolder& folder, const std::string& file, const std::string& text,
                 std::chrono::seconds deadline) {
  const auto end = ::game::test::DeadlineIn(deadline);
  while (Clock::now() < end) {
    if (folder.Read(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string WindowName(Display* display, Window w) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return name;
}

class ExecutableWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "sin pantalla (DISPLAY): la prueba abre ventanas";
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) GTEST_SKIP() << "no se pudo abrir la pantalla " << std::getenv("DISPLAY");
    previousHandler_ = XSetErrorHandler(IgnoreXErrors);
  }
  void TearDown() override {
    if (display_ != nullptr) {
      XSetErrorHandler(previousHandler_);
      XCloseDisplay(display_);
    }
  }

  // The real mods folder, linked entry by entry, so that a test may add
  // files of its own beside it.
  static void LinkMods(const GameFolder& folder, const std::string& except = "") {
    folder.AddMods();
    const std::string mods = std::string(GH_SOURCE_DIR) + "/mods";
    for (const std::string& name : SplitLines(Capture("ls '" + mods + "'"))) {
      if (name == except) continue;
      const std::string from = mods + "/" + name;
      const std::string to = folder.path + "/mods/" + name;
      if (symlink(from.c_str(), to.c_str()) != 0) ADD_FAILURE() << "symlink " << to;
    }
  }

  Display* display_ = nullptr;
  int (*previousHandler_)(Display*, XErrorEvent*) = nullptr;
};

// The dedicated server makes its window too (the device needs one) but never
// shows it; while it waits for the admin after a world that did not open,
// the window is there to be read.
TEST_F(ExecutableWindow, ServerWindowIsTitledAndNeverShown) {
  GameFolder folder;
  LinkMods(folder);
  folder.Write("servidor.json", "{\"world\": \"Prueba\", \"password\": \"\", \"maxPlayers\": 4}");

  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
  RunningGame game(folder, {"--server"});
  ASSERT_GT(game.pid, 0);
  ASSERT_TRUE(WaitForText(folder, ".stdout", "Pulsa Intro para cerrar.", std::chrono::seconds(120)))
      << folder.Read(".stdout");

  // The windows created since the game started.
  std::vector<Window> created;
  while (XPending(display_) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
    if (e.type == CreateNotify) created.push_back(e.xcreatewindow.window);
  }
  Window gameWindow = 0;
  for (Window w : created) {
    if (WindowName(display_, w) == "Glimmerholt") gameWindow = w;
  }
  ASSERT_NE(gameWindow, 0u) << "no window titled Glimmerholt among " << created.size();

  // Read back by an outside tool too.
  const std::string id = std::to_string(gameWindow);
  const std::string prop = Capture("xprop -id " + id + " _NET_WM_NAME WM_NAME 2>&1");
  EXPECT_NE(prop.find("_NET_WM_NAME(UTF8_STRING) = \"Glimmerholt\""), std::string::npos) << prop;
  EXPECT_NE(prop.find("WM_NAME"), std::string::npos) << prop;
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(display_, gameWindow, &attributes));
  EXPECT_EQ(attributes.map_state, IsUnmapped);

  // One line from the admin ends the run.
  ASSERT_EQ(write(game.input, "\n", 1), 1);
  const int status = game.Finish(std::chrono::seconds(60));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Closing the window while start-up loads ends the run once loading is over,
// with status 0 and no menu. Thousands of empty item files keep the loading
// screen up long enough for the close to arrive while it shows.
TEST_F(ExecutableWindow, ClosingTheWindowWhileLoadingEndsWithoutMenu) {
  GameFolder folder;
  LinkMods(folder, "items");
  const std::string items = std::string(GH_SOURCE_DIR) + "/mods/items";
  mkdir((folder.path + "/mods/items").c_str(), 0775);
  for (const std::string& name : SplitLines(Capture("ls '" + items + "'"))) {
    const std::string from = items + "/" + name;
    const std::string to = folder.path + "/mods/items/" + name;
    if (symlink(from.c_str(), to.c_str()) != 0) ADD_FAILURE() << "symlink " << to;
  }
  for (int i = 0; i < 6000; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "mods/items/zz_relleno_%04d.json", i);
    folder.Write(name, "[]");
  }

  const Window root = DefaultRootWindow(display_);
  XSelectInput(display_, root, SubstructureNotifyMask);
  XSync(display_, False);
  const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);

  RunningGame game(folder, {"--no-save"});
  ASSERT_GT(game.pid, 0);
  Window gameWindow = 0;
  bool closeSent = false;
  std::vector<std::string> titles;
  int status = -1;
  const auto end = ::game::test::DeadlineIn(std::chrono::seconds(120));
  while (Clock::now() < end) {
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == CreateNotify && gameWindow == 0) {
        // Titles are read from here on; the first one may already be set.
        XSelectInput(display_, e.xcreatewindow.window, PropertyChangeMask);
        XSync(display_, False);
        const std::string name = WindowName(display_, e.xcreatewindow.window);
        if (name.rfind("Glimmerholt", 0) == 0) {
          gameWindow = e.xcreatewindow.window;
          titles.push_back(name);
        } else if (name.empty()) {
          gameWindow = e.xcreatewindow.window;
        }
      } else if (e.type == PropertyNotify && e.xproperty.window == gameWindow && e.xproperty.atom == netName) {
        const std::string name = WindowName(display_, gameWindow);
        if (titles.empty() || titles.back() != name) titles.push_back(name);
      } else if (e.type == MapNotify && e.xmap.window == gameWindow && !closeSent) {
        // What a window manager sends when the player clicks the close box.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = gameWindow;
        close.xclient.message_type = protocols;
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(deleteWindow);
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, gameWindow, False, NoEventMask, &close);
        XFlush(display_);
        closeSent = true;
      }
    }
    if (waitpid(game.pid, &status, WNOHANG) == game.pid) {
      game.pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(game.pid, -1) << "the game did not end";
  ASSERT_TRUE(closeSent) << "the game's window was never shown";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), "Glimmerholt");
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Glimmerholt · Cargando 0%"), titles.end()) << titles.back();
  const std::string log = folder.Read("informes/registro.txt");
  EXPECT_NE(log.find("Arranque: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Menú: "), std::string::npos) << log;
}

}  // namespace
