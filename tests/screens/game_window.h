#pragma once

// The real executable under the test display, driven like a player: its
// window found by title, the focus given, keys typed with xdotool, and the
// files it leaves read back.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/display_lock.h"
#include "app/run_game.h"
#include "core/deadline.h"

namespace game::test {

inline std::string CaptureOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// While it lives, the test's own X commands (xdotool, xprop, import) go to
// `display` when one is named; the test's display again afterwards.
struct DisplayScope {
  std::string saved;
  bool had = false;
  bool changed = false;
  explicit DisplayScope(const std::string& display) {
    if (display.empty()) return;
    if (const char* d = std::getenv("DISPLAY")) saved = d, had = true;
    setenv("DISPLAY", display.c_str(), 1);
    changed = true;
  }
  ~DisplayScope() {
    if (!changed) return;
    if (had) {
      setenv("DISPLAY", saved.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  DisplayScope(const DisplayScope&) = delete;
  DisplayScope& operator=(const DisplayScope&) = delete;
};

// An Xvfb display of the test's own, for a game window that keeps its
// focus and its pointer all through the test and is captured alone; the
// server stops with the test. `name` is empty when Xvfb could not start.
struct PrivateDisplay {
  pid_t pid = -1;
  std::string name;
  PrivateDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      // Xvfb writes the number it chose to descriptor 3 once it listens.
      if (fds[1] != 3) {
        dup2(fds[1], 3);
        close(fds[1]);
      }
      close(fds[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 1), dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset",
             "+extension", "GLX", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    const auto end = ::game::test::DeadlineIn(std::chrono::seconds(30));
    while (pid > 0 && std::chrono::steady_clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1) break;
      if (c == '\n') {
        name = ":" + number;
        break;
      }
      number += c;
    }
    close(fds[0]);
  }
  ~PrivateDisplay() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
};

// A game started in a folder of its own, with the real mods beside it.
struct GameWindow {
  GameFolder folder;
  pid_t pid = -1;
  std::string window;  // X window id, decimal
  bool resized = false;
  int lock = -1;
  std::string display;  // an X display of its own (":N"); empty: the test's

  GameWindow() {
    folder.AddMods();
    rmdir((folder.path + "/mods").c_str());
    const std::string mods = std::string(GH_SOURCE_DIR) + "/mods";
    if (symlink(mods.c_str(), (folder.path + "/mods").c_str()) != 0) perror("symlink");
  }

  bool Start(std::vector<std::string> args = {}) {
    lock = LockDisplayInput();
    GameLaunch launch = GameLaunchIn(folder.exe, folder.path, std::move(args));
    launch.outPath = folder.path + "/.stdout";
    launch.errPath = folder.path + "/.stderr";
    if (!display.empty()) launch.set.push_back("DISPLAY=" + display);
    pid = SpawnGame(launch);
    return pid > 0;
  }

  // The window's title as xprop reads it, or empty.
  std::string Title() const {
    if (window.empty()) return std::string();
    DisplayScope on(display);
    const std::string prop = CaptureOutput("xprop -id " + window + " _NET_WM_NAME 2>/dev/null");
    const size_t open = prop.find('"');
    const size_t close = prop.rfind('"');
    if (open == std::string::npos || close <= open) return std::string();
    return prop.substr(open + 1, close - open - 1);
  }

  // Waits until the game's window carries `title`; the first time it also
  // finds the window and gives it the focus.
  bool WaitForTitle(const std::string& title, int seconds = 120) {
    DisplayScope on(display);
    const auto end = ::game::test::DeadlineIn(std::chrono::seconds(seconds));
    while (std::chrono::steady_clock::now() < end) {
      if (window.empty()) {
        const std::string ids = CaptureOutput("xdotool search --pid " + std::to_string(pid) + " 2>/dev/null");
        for (const std::string& id : SplitLines(ids)) {
          const std::string t = CaptureOutput("xprop -id " + id + " _NET_WM_NAME 2>/dev/null");
          if (t.find("Glimmerholt") != std::string::npos) window = id;
        }
      }
      if (!window.empty() && Title() == title) {
        if (!resized) {
          // A smaller window draws faster, so every key lands in a frame.
          const std::string command = "xdotool windowsize --sync " + window + " 800 600 >/dev/null 2>&1";
          if (std::system(command.c_str()) != 0) {
          }
          resized = true;
        }
        Focus();
        return true;
      }
      if (!Running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void Focus() const {
    DisplayScope on(display);
    const std::string command = "xdotool windowfocus --sync " + window + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

  // Keys one at a time, far enough apart to land in frames of their own
  // (a slow software renderer on a busy machine draws a few frames a second).
  void Keys(const std::string& keys) const {
    DisplayScope on(display);
    const std::string command = "xdotool key --delay 350 " + keys + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

  void Type(const std::string& text) const {
    DisplayScope on(display);
    const std::string command = "xdotool type --delay 60 '" + text + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

  bool Running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

  // For a failure's message: the window's title, or, without a window, what
  // the process runs and where it waits (a child stuck before its exec
  // still runs the test's own program).
  std::string Seen() const {
    if (!window.empty()) return "ventana «" + Title() + "»";
    const std::string proc = "/proc/" + std::to_string(pid);
    char exe[512] = {};
    const ssize_t n = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
    std::ifstream wchan(proc + "/wchan");
    std::string waits;
    std::getline(wchan, waits);
    return "sin ventana; proceso " + std::to_string(pid) + " ejecuta " + (n > 0 ? std::string(exe, n) : "?") +
           ", espera en " + (waits.empty() ? "?" : waits);
  }

  // The exit status, or -1 when the game outlived the deadline (then it is
  // killed).
  int Finish(int seconds = 60) {
    const auto end = ::game::test::DeadlineIn(std::chrono::seconds(seconds));
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
    return status;
  }

  ~GameWindow() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (lock >= 0) ::close(lock);
  }
};

// Skips the test without a display or the tools it drives the game with.
#define GH_NEED_GAME_DISPLAY()                                                           \
  do {                                                                                   \
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "sin pantalla (DISPLAY)";     \
    if (!::game::test::HaveTool("xdotool")) GTEST_SKIP() << "xdotool no está instalado"; \
    if (!::game::test::HaveTool("xprop")) GTEST_SKIP() << "xprop no está instalado";     \
  } while (0)

}  // namespace game::test
